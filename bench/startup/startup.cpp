// How much longer the program takes than a bare Qt window to put its first
// maximised window on the screen, how much more memory it holds by then, and
// how long a click on the menu takes to show the painted converter.
//
// The parent starts a private X server with a window manager and, round
// after round in turns, the program's own binary and the two yardsticks of
// bare_window.cpp: an empty maximised window and one with a line of text (the
// floor of any window with text). Each is timed from just before its exec to
// the first frame the X server draws into its window (the first DAMAGE
// event), then killed; its peak resident memory comes from wait4. On a
// shared machine the absolute times prove little: the ratios are the figures.
//
//   bench_startup [rounds]       the parent, 30 rounds unless told
//   bench_startup child clicks   in the program's windows, built in this
//                                process: three click-to-painted times in ms
//                                (menu to converter, loading it; back to the
//                                menu; menu to the loaded converter),
//                                written to descriptor 3

#include "contenders.h"
#include "form1.h"
#include "form2.h"
#include "toolkit.h"
#include "windowset.h"
#include "x_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using bench::Clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// ------------------------------------------------------- the clicks child

constexpr int kPaintTimeoutMs = 10'000;
constexpr int kReportDescriptor = 3;

// Waits for the next paint of the top-level window with the given name, and
// for the rest of that pass (the controls, the flush to the screen) to end.
// It watches the whole application from its creation, so a paint delivered
// inside show() or click() itself, before the window is known, is not missed.
class PaintWaiter : public QObject {
public:
    explicit PaintWaiter(QString windowName) : windowName_(std::move(windowName)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Runs the event loop until then; false if no paint came in time.
    bool wait() {
        if (done_) return true;
        QTimer::singleShot(kPaintTimeoutMs, &loop_, [this] { loop_.exit(1); });
        return loop_.exec() == 0;
    }

    Clock::time_point paintedAt() const { return paintedAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && IsTheWindow(watched)) {
            seen_ = true;
            // The same pass goes on to paint the controls and flush: time it on the next loop iteration.
            QTimer::singleShot(0, this, [this] { Finish(); });
        }
        return false;  // let it paint
    }

private:
    bool IsTheWindow(const QObject* watched) const {
        return watched->isWidgetType() && static_cast<const QWidget*>(watched)->isWindow() &&
               watched->objectName() == windowName_;
    }

    void Finish() {
        paintedAt_ = Clock::now();
        done_ = true;
        loop_.quit();
    }

    QString windowName_;
    QEventLoop loop_;
    bool seen_ = false;
    bool done_ = false;
    Clock::time_point paintedAt_;
};

QAbstractButton* Button(QWidget* window, const char* name) {
    return window ? window->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
}

// From the click to the window's painted, in ms; -1 if it never painted.
double ClickToPainted(QAbstractButton* button, const QString& windowName) {
    if (!button) return -1;
    PaintWaiter painted(windowName);
    const Clock::time_point start = Clock::now();
    button->click();
    if (!painted.wait()) return -1;
    return Milliseconds(painted.paintedAt() - start);
}

// The program's start-up in this process, then the clicks; skips every
// destructor, as tearing the windows down is not measured.
[[noreturn]] void RunClicks(int& argc, char** argv) {
    QApplication application(argc, argv);
    PaintWaiter menuPainted(QStringLiteral("Form1"));
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    if (!menuPainted.wait()) std::_Exit(1);

    const QString menu = QStringLiteral("Form1");
    const QString converter = QStringLiteral("Form2");
    const double firstOpen = ClickToPainted(Button(windows.form1(), "Command1"), converter);
    const double back = ClickToPainted(Button(windows.form2(), "Command3"), menu);
    const double reopen = ClickToPainted(Button(windows.form1(), "Command1"), converter);
    dprintf(kReportDescriptor, "%.3f %.3f %.3f\n", firstOpen, back, reopen);
    std::_Exit(0);
}

// --------------------------------------------------------------- the parent

constexpr int kDefaultRounds = 30;
constexpr int kClickRuns = 7;
constexpr int kNice = -10;
constexpr double kTimeRatioTarget = 1.15;
constexpr double kMemoryRatioTarget = 1.15;
constexpr double kClickTargetMs = 16;
constexpr auto kFrameTimeout = std::chrono::seconds(10);

struct Contender {
    const char* name;
    std::string file;
    std::vector<std::string> arguments;
};

enum Role { kProgram, kBare, kLabel, kRoles };

std::array<Contender, kRoles> Contenders() {
    return {{
        {"program", kProgramFile, {"brivatto"}},
        {"bare", kBareWindowFile, {"bench_bare_window"}},
        {"label", kBareWindowFile, {"bench_bare_window", "label"}},
    }};
}

struct Sample {
    double firstFrameMs = 0;
    double peakKiB = 0;
};

// One start, from just before the exec to the first frame; the process is
// then killed and its peak memory read.
std::optional<Sample> Measure(bench::XSession& session, const Contender& contender) {
    session.Reset();
    const Clock::time_point start = Clock::now();
    const pid_t pid = bench::Spawn(contender.file, contender.arguments, bench::EnvironmentFor(session.display()));
    if (pid == -1) return std::nullopt;
    const std::optional<Clock::time_point> frame = session.WaitForFirstFrame(start + kFrameTimeout);
    kill(pid, SIGKILL);
    rusage usage{};
    int status = 0;
    while (wait4(pid, &status, 0, &usage) == -1 && errno == EINTR) {
    }
    session.Settle();
    if (!frame) return std::nullopt;
    return Sample{.firstFrameMs = Milliseconds(*frame - start), .peakKiB = static_cast<double>(usage.ru_maxrss)};
}

double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double weight = position - static_cast<double>(below);
    return values[below] * (1 - weight) + values[above] * weight;
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

struct Series {
    std::vector<double> ms;
    std::vector<double> kib;
    int failures = 0;
};

// A round's ratio against the bare window of the same round, for the spread.
struct Round {
    std::array<std::optional<Sample>, kRoles> samples;
};

const char* Verdict(bool withinTarget) { return withinTarget ? "ok" : "OVER"; }

void PrintRatio(const char* what, const std::vector<Round>& rounds, Role role, bool memory, double target) {
    std::vector<double> mine;
    std::vector<double> bare;
    std::vector<double> perRound;
    for (const Round& round : rounds) {
        const auto& sample = round.samples[role];
        const auto& yardstick = round.samples[kBare];
        if (sample) mine.push_back(memory ? sample->peakKiB : sample->firstFrameMs);
        if (yardstick) bare.push_back(memory ? yardstick->peakKiB : yardstick->firstFrameMs);
        if (sample && yardstick) {
            perRound.push_back(memory ? sample->peakKiB / yardstick->peakKiB
                                      : sample->firstFrameMs / yardstick->firstFrameMs);
        }
    }
    const double ratio = Median(bare) > 0 ? Median(mine) / Median(bare) : 0;
    std::printf("  %-30s %5.2f   rounds %4.2f (%4.2f-%4.2f, %4.2f-%4.2f)", what, ratio, Median(perRound),
                Quantile(perRound, 0.25), Quantile(perRound, 0.75), Quantile(perRound, 0.1), Quantile(perRound, 0.9));
    if (target > 0) std::printf("   <= %.2f %s", target, Verdict(ratio <= target));
    std::printf("\n");
}

void PrintStartup(const std::vector<Round>& rounds) {
    const std::array<Contender, kRoles> contenders = Contenders();
    std::printf("\n%-28s", "medians");
    for (const Contender& contender : contenders) std::printf(" %9s", contender.name);
    for (const bool memory : {false, true}) {
        std::printf("\n%-28s", memory ? "peak resident memory (MiB)" : "exec to first frame (ms)");
        for (int role = 0; role < kRoles; ++role) {
            std::vector<double> values;
            for (const Round& round : rounds) {
                if (const auto& sample = round.samples[role]) {
                    values.push_back(memory ? sample->peakKiB / 1024 : sample->firstFrameMs);
                }
            }
            std::printf(" %9.2f", Median(values));
        }
    }
    std::printf("\n\nagainst the bare window      ratio of medians; rounds: median (quartiles, 10-90 %%)\n");
    PrintRatio("time, program", rounds, kProgram, false, kTimeRatioTarget);
    PrintRatio("time, floor (one label)", rounds, kLabel, false, 0);
    PrintRatio("memory, program", rounds, kProgram, true, kMemoryRatioTarget);
    PrintRatio("memory, floor (one label)", rounds, kLabel, true, 0);
    int failures = 0;
    for (const Round& round : rounds) {
        for (const auto& sample : round.samples) failures += sample ? 0 : 1;
    }
    if (failures > 0) std::printf("  %d starts showed no frame within 10 s and are left out\n", failures);
}

// The clicks child once, on the private display: its three times, or none.
std::optional<std::array<double, 3>> MeasureClicks(const bench::XSession& session) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = bench::Spawn("/proc/self/exe", {"bench_startup", "child", "clicks"},
                                   bench::EnvironmentFor(session.display()), false, ends[1]);
    close(ends[1]);
    std::string text;
    char buffer[128];
    for (ssize_t count = 0; pid != -1 && (count = read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno != EINTR) break;
        if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
    }
    close(ends[0]);
    int status = 0;
    while (pid != -1 && waitpid(pid, &status, 0) == -1 && errno == EINTR) {
    }
    std::array<double, 3> times{};
    std::istringstream line(text);
    if (pid == -1 || !(line >> times[0] >> times[1] >> times[2])) return std::nullopt;
    return times;
}

void PrintClicks(const bench::XSession& session) {
    std::array<std::vector<double>, 3> times;
    for (int run = 0; run < kClickRuns; ++run) {
        if (const auto measured = MeasureClicks(session)) {
            for (std::size_t click = 0; click < times.size(); ++click) {
                // A window that never painted is left out rather than counted as fast.
                if ((*measured)[click] >= 0) times[click].push_back((*measured)[click]);
            }
        }
    }
    static constexpr std::array<const char*, 3> kClicks = {"menu -> converter, first time (loads it)",
                                                           "converter -> menu, back button",
                                                           "menu -> converter, already loaded"};
    std::printf("\nclick to painted window, measured inside the program (medians of %d runs):\n", kClickRuns);
    for (std::size_t click = 0; click < times.size(); ++click) {
        if (times[click].empty()) {
            std::printf("  %-44s  no paint seen\n", kClicks[click]);
            continue;
        }
        const double median = Median(times[click]);
        std::printf("  %-44s %7.2f ms   <= %.0f ms  %s\n", kClicks[click], median, kClickTargetMs,
                    Verdict(median <= kClickTargetMs));
    }
}

// Before the server starts, so that it, the window manager and every program
// measured inherit it: the other work on a shared machine then disturbs less.
std::string RaisePriority() {
    if (setpriority(PRIO_PROCESS, 0, kNice) == 0) return "nice " + std::to_string(kNice);
    return "unchanged (raising it needs privileges)";
}

int RunParent(int rounds) {
    const std::string priority = RaisePriority();
    bench::XSession session;
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "exec to first frame on a private Xvfb 1920x1080 under openbox (display %s), %d rounds\n"
        "priority: %s; the three starts of a round take turns in going first\n",
        session.display().c_str(), rounds, priority.c_str());
    std::fflush(stdout);

    const std::array<Contender, kRoles> contenders = Contenders();
    // The first starts meet cold caches: they are not counted.
    for (const Contender& contender : contenders) Measure(session, contender);

    static constexpr std::array<std::array<Role, kRoles>, 6> kOrders = {{{kProgram, kBare, kLabel},
                                                                         {kBare, kLabel, kProgram},
                                                                         {kLabel, kProgram, kBare},
                                                                         {kProgram, kLabel, kBare},
                                                                         {kLabel, kBare, kProgram},
                                                                         {kBare, kProgram, kLabel}}};
    std::vector<Round> measured(static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round) {
        for (const Role role : kOrders[static_cast<std::size_t>(round) % kOrders.size()]) {
            measured[static_cast<std::size_t>(round)].samples[role] = Measure(session, contenders[role]);
        }
    }
    PrintStartup(measured);
    PrintClicks(session);
    return 0;
}

std::optional<int> ParseRounds(std::string_view text) {
    int rounds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rounds);
    if (error != std::errc() || end != text.data() + text.size() || rounds < 1) return std::nullopt;
    return rounds;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string_view(argv[1]) == "child" && std::string_view(argv[2]) == "clicks") {
        RunClicks(argc, argv);
    }
    if (argc == 1) return RunParent(kDefaultRounds);
    if (argc == 2) {
        if (const std::optional<int> rounds = ParseRounds(argv[1])) return RunParent(*rounds);
    }
    std::fprintf(stderr, "usage: bench_startup [rounds]   (%d rounds unless told)\n", kDefaultRounds);
    return 2;
}
