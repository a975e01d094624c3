// What a huge paste into a rate field costs, and what a full field costs: how
// long a 10 MB paste takes to be refused whole (the field holds at most 32767
// characters and cuts nothing), then a paste right at the limit, a "calcola",
// a Backspace and a typed digit on the full field, each until the window has
// repainted; how busy the program is while it idles with the cursor blinking;
// and how much more memory it holds than a converter that was never pasted into.
//
// One binary, two roles, as bench_startup. The parent starts itself as a
// child again and again, alternately an idle converter and one that takes
// the pastes, for each converter in turn, and compares the medians.
//
//   bench_paste [rounds]          the parent, 5 rounds unless told
//   bench_paste child idle Form2  open the converter, report its peak memory
//   bench_paste child paste Form3 open it, paste, time the actions, report
//
// A child prints one line: its peak resident memory in KiB, then, for a
// paste, the ms of the refused paste, the paste at the limit, calcola,
// Backspace and digit, the idle CPU %, and the length the field ends with.

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "rate_entry.h"
#include "rounds.h"
#include "toolkit.h"
#include "windowset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr qsizetype kPasteChars = qsizetype{10} * 1000 * 1000;
constexpr int kIdleMs = 1000;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// ---------------------------------------------------------------- the child

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The action, then everything it set off, its repaint included.
template <class Action>
double Timed(Action action) {
    const Clock::time_point start = Clock::now();
    action();
    QCoreApplication::processEvents();
    return MillisecondsSince(start);
}

void Key(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

[[noreturn]] void ExitNow(int status) {
    std::fflush(stdout);
    std::_Exit(status);
}

[[noreturn]] void RunChild(std::string_view role, std::string_view form) {
    WindowSet windows(toolkit::Platform{[](QWidget*, const QString&) {}, [] {}});
    windows.Start();
    converter::ConverterWindow* converter = nullptr;
    if (form == "Form2") {
        converter = &windows.ShowForm2();
    } else {
        converter = &windows.ShowForm3();
    }
    RunEventLoopFor(100);  // painted and settled
    QLineEdit* rate = converter->ui().rate;
    QApplication::setActiveWindow(converter);
    rate->setFocus();
    if (role == "idle") {
        RunEventLoopFor(kIdleMs);
        std::printf("%ld\n", PeakKiB());
        ExitNow(0);
    }

    // A frequency picked everywhere, so "calcola" calculates.
    for (QComboBox* dropDown : converter->findChildren<QComboBox*>()) dropDown->setCurrentIndex(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("1") + QString(kPasteChars - 1, QLatin1Char('2')));
    const double refused = Timed([rate] { rate->paste(); });
    if (!rate->text().isEmpty()) ExitNow(1);
    // Twos: the rate is huge, and "calcola" formats it whole.
    QGuiApplication::clipboard()->setText(QStringLiteral("1") + QString(rate_entry::kMaxLength - 1, QLatin1Char('2')));
    const double paste = Timed([rate] { rate->paste(); });
    QAbstractButton* calculate = converter->ui().calculate;
    const double calcola = Timed([calculate] { calculate->click(); });
    const double backspace = Timed([rate] { Key(rate, Qt::Key_Backspace, QString()); });
    const double digit = Timed([rate] { Key(rate, Qt::Key_5, QStringLiteral("5")); });
    const double cpuBefore = CpuSeconds();
    RunEventLoopFor(kIdleMs);
    const double idleCpuPercent = 100 * (CpuSeconds() - cpuBefore) * 1000 / kIdleMs;
    std::printf("%ld %.3f %.3f %.3f %.3f %.3f %.1f %lld\n", PeakKiB(), refused, paste, calcola, backspace, digit,
                idleCpuPercent, static_cast<long long>(rate->text().size()));
    ExitNow(0);
}

// --------------------------------------------------------------- the parent

constexpr int kDefaultRounds = 5;
constexpr double kActionTargetMs = 50;
constexpr double kMemoryTargetMiB = 64;

std::optional<std::vector<double>> MeasureChild(const char* role, const char* form) {
    int ends[2];
    if (pipe(ends) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string roleText = role;
    std::string formText = form;
    char program[] = "bench_paste";
    char child[] = "child";
    char* const arguments[] = {program, child, roleText.data(), formText.data(), nullptr};
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string output;
    char buffer[256];
    for (ssize_t count; spawned && (count = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(ends[0]);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    std::istringstream fields(output);
    std::vector<double> values;
    for (double value = 0; fields >> value;) values.push_back(value);
    return values;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char* Verdict(bool withinTarget) { return withinTarget ? "ok" : "OVER"; }

void MeasureForm(const char* form, int rounds) {
    std::vector<double> idlePeak;
    std::vector<std::vector<double>> pasted(8);
    for (int round = 0; round < rounds; ++round) {
        // Swapping who goes first keeps a slow drift of the machine from favouring either.
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                if (const auto idle = MeasureChild("idle", form); idle && !idle->empty())
                    idlePeak.push_back((*idle)[0]);
            } else if (const auto paste = MeasureChild("paste", form); paste && paste->size() == pasted.size()) {
                for (std::size_t i = 0; i < pasted.size(); ++i) pasted[i].push_back((*paste)[i]);
            }
        }
    }
    if (idlePeak.empty() || pasted[0].empty()) {
        std::printf("%s: no child reported (run \"bench_paste child paste %s\" to see why)\n", form, form);
        return;
    }
    const double idleMiB = Median(idlePeak) / 1024;
    const double pastedMiB = Median(pasted[0]) / 1024;
    std::printf(
        "\n%s, a 10 MB paste into Text2 refused, then one at the limit (medians of %zu and %zu children;"
        " the field then holds %.0f chars)\n",
        form, pasted[0].size(), idlePeak.size(), Median(pasted[7]));
    std::printf("  peak memory %8.1f MiB against %.1f MiB idle: %+.1f MiB, ratio %.2f   <= +%.0f MiB  %s\n", pastedMiB,
                idleMiB, pastedMiB - idleMiB, pastedMiB / idleMiB, kMemoryTargetMiB,
                Verdict(pastedMiB - idleMiB <= kMemoryTargetMiB));
    const char* actions[] = {"10 MB refused", "paste at limit", "calcola", "Backspace", "a digit typed"};
    for (std::size_t i = 0; i < 5; ++i) {
        const double ms = Median(pasted[i + 1]);
        std::printf("  %-14s %10.2f ms   <= %.0f ms  %s\n", actions[i], ms, kActionTargetMs,
                    Verdict(ms <= kActionTargetMs));
    }
    std::printf("  idle CPU with the cursor blinking: %.1f %%\n", Median(pasted[6]));
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

int RunParent(int rounds) {
    if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::printf("a 10 MB paste into the rate field, then one at its limit, %d rounds, platform %s\n", rounds,
                IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "from the display");
    std::fflush(stdout);
    MeasureForm("Form2", rounds);
    MeasureForm("Form3", rounds);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::string_view(argv[1]) == "child") {
        const std::string_view role = argv[2];
        const std::string_view form = argv[3];
        if ((role == "idle" || role == "paste") && (form == "Form2" || form == "Form3")) {
            QApplication application(argc, argv);
            RunChild(role, form);
        }
        std::fprintf(stderr, "bench_paste: child idle|paste Form2|Form3\n");
        return 2;
    }
    if (argc == 1) return RunParent(kDefaultRounds);
    if (argc == 2) {
        if (const std::optional<int> rounds = bench::ParseRounds(argv[1])) return RunParent(*rounds);
    }
    std::fprintf(stderr, "usage: bench_paste [rounds]   (the parent, %d rounds unless told)\n", kDefaultRounds);
    return 2;
}
