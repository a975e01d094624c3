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
//   bench_startup [rounds [program...]]
//                                the parent: 30 rounds of this build's program
//                                unless told; several binaries of the program
//                                (two builds of a change) are measured side by side
//   bench_startup child clicks   in the program's windows, built in this
//                                process: three click-to-painted times in ms
//                                (menu to converter, loading it; back to the
//                                menu; menu to the loaded converter),
//                                written to descriptor 3

#include "contenders.h"
#include "form1.h"
#include "form2.h"
#include "rounds.h"
#include "toolkit.h"
#include "windowset.h"
#include "x_session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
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
    const double firstOpen = ClickToPainted(windows.form1()->ui().toNominalEffective, converter);
    const double back = ClickToPainted(windows.form2() ? windows.form2()->ui().back : nullptr, menu);
    const double reopen = ClickToPainted(windows.form1()->ui().toNominalEffective, converter);
    dprintf(kReportDescriptor, "%.3f %.3f %.3f\n", firstOpen, back, reopen);
    std::_Exit(0);
}

// --------------------------------------------------------------- the parent

constexpr int kDefaultRounds = 30;
constexpr int kClickRuns = 7;
constexpr int kNice = -10;
constexpr double kTimeRatioTarget = 1.15;
constexpr double kMemoryRatioTarget = 1.15;
constexpr double kFloorMemoryRatioTarget = 1.04;
constexpr double kClickTargetMs = 16;
constexpr auto kFrameTimeout = std::chrono::seconds(10);

struct Contender {
    std::string name;
    std::string file;
    std::vector<std::string> arguments;
};

// The yardsticks first, then each program binary to measure.
constexpr std::size_t kBare = 0;
constexpr std::size_t kLabel = 1;
constexpr std::size_t kFirstProgram = 2;

std::vector<Contender> Contenders(const std::vector<std::string>& programs) {
    std::vector<Contender> contenders = {
        {"bare", kBareWindowFile, {"bench_bare_window"}},
        {"label", kBareWindowFile, {"bench_bare_window", "label"}},
    };
    for (std::size_t i = 0; i < programs.size(); ++i) {
        contenders.push_back(
            {programs.size() == 1 ? "program" : "program " + std::to_string(i + 1), programs[i], {"brivatto"}});
    }
    return contenders;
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

// One start of every contender, by contender.
using Round = std::vector<std::optional<Sample>>;

double Figure(const Sample& sample, bool memory) { return memory ? sample.peakKiB : sample.firstFrameMs; }

const char* Verdict(bool withinTarget) { return withinTarget ? "ok" : "OVER"; }

// Against a yardstick: the ratio of the medians, and the spread of the
// ratios within each round.
void PrintRatio(const std::string& what, const std::vector<Round>& rounds, std::size_t contender, std::size_t against,
                bool memory, double target) {
    std::vector<double> mine;
    std::vector<double> bare;
    std::vector<double> perRound;
    for (const Round& round : rounds) {
        const auto& sample = round[contender];
        const auto& yardstick = round[against];
        if (sample) mine.push_back(Figure(*sample, memory));
        if (yardstick) bare.push_back(Figure(*yardstick, memory));
        if (sample && yardstick) perRound.push_back(Figure(*sample, memory) / Figure(*yardstick, memory));
    }
    if (perRound.empty()) {
        std::printf("  %-26s no frame seen\n", what.c_str());
        return;
    }
    const double ratio = Median(mine) / Median(bare);
    // Three decimals: the margin to the target shows, even when it is small.
    std::printf("  %-26s %5.3f   rounds %5.3f (%5.3f-%5.3f, %5.3f-%5.3f)", what.c_str(), ratio, Median(perRound),
                Quantile(perRound, 0.25), Quantile(perRound, 0.75), Quantile(perRound, 0.1), Quantile(perRound, 0.9));
    if (target > 0) std::printf("   <= %.2f %s", target, Verdict(ratio <= target));
    std::printf("\n");
}

void PrintStartup(const std::vector<Contender>& contenders, const std::vector<Round>& rounds) {
    std::printf("\n%-28s", "medians");
    for (const Contender& contender : contenders) std::printf(" %10s", contender.name.c_str());
    for (const bool memory : {false, true}) {
        std::printf("\n%-28s", memory ? "peak resident memory (MiB)" : "exec to first frame (ms)");
        for (std::size_t contender = 0; contender < contenders.size(); ++contender) {
            std::vector<double> values;
            for (const Round& round : rounds) {
                if (const auto& sample = round[contender])
                    values.push_back(Figure(*sample, memory) / (memory ? 1024 : 1));
            }
            std::printf(" %10.2f", Median(values));
        }
    }
    std::printf("\n\nagainst the bare window    ratio of medians; per round: median (quartiles, 10-90 %%)\n");
    for (const bool memory : {false, true}) {
        const std::string kind = memory ? "memory, " : "time, ";
        for (std::size_t contender = kFirstProgram; contender < contenders.size(); ++contender) {
            PrintRatio(kind + contenders[contender].name, rounds, contender, kBare, memory,
                       memory ? kMemoryRatioTarget : kTimeRatioTarget);
        }
        PrintRatio(kind + "floor (one label)", rounds, kLabel, kBare, memory, 0);
    }
    // The floor holds what any window with text needs: the program may add little to it.
    std::printf("\nagainst the floor (one label)\n");
    for (const bool memory : {false, true}) {
        const std::string kind = memory ? "memory, " : "time, ";
        for (std::size_t contender = kFirstProgram; contender < contenders.size(); ++contender) {
            PrintRatio(kind + contenders[contender].name, rounds, contender, kLabel, memory,
                       memory ? kFloorMemoryRatioTarget : 0);
        }
    }
    int failures = 0;
    for (const Round& round : rounds)
        failures += static_cast<int>(std::count(round.begin(), round.end(), std::nullopt));
    if (failures > 0) std::printf("  %d starts showed no frame within 10 s and are left out\n", failures);
}

// The clicks child once, on the private display: its three times, or none.
std::optional<std::array<double, 3>> MeasureClicks(const std::vector<std::string>& environment) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = bench::Spawn("/proc/self/exe", {"bench_startup", "child", "clicks"}, environment, false, ends[1]);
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

void PrintClicks(const char* where, const std::vector<std::string>& environment) {
    std::array<std::vector<double>, 3> times;
    for (int run = 0; run < kClickRuns; ++run) {
        if (const auto measured = MeasureClicks(environment)) {
            for (std::size_t click = 0; click < times.size(); ++click) {
                // A window that never painted is left out rather than counted as fast.
                if ((*measured)[click] >= 0) times[click].push_back((*measured)[click]);
            }
        }
    }
    static constexpr std::array<const char*, 3> kClicks = {"menu -> converter, first time (loads it)",
                                                           "converter -> menu, back button",
                                                           "menu -> converter, already loaded"};
    std::printf("\nclick to painted window, timed inside the program, %s (medians of %d runs):\n", where, kClickRuns);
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

// Round r starts the contenders in turn from the r-th, backwards every other
// pass, so that none keeps the same neighbours or place.
std::vector<std::size_t> StartingOrder(std::size_t round, std::size_t count) {
    std::vector<std::size_t> order;
    if (count == 0) return order;
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i) order.push_back((round + i) % count);
    if ((round / count) % 2 == 1) std::reverse(order.begin(), order.end());
    return order;
}

int RunParent(int rounds, const std::vector<std::string>& programs) {
    const std::string priority = RaisePriority();
    bench::XSession session;
    std::string error;
    if (!session.Start(error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "exec to first frame on a private Xvfb 1920x1080 under openbox (display %s), %d rounds\n"
        "priority: %s; the starts of a round take turns in going first\n",
        session.display().c_str(), rounds, priority.c_str());
    for (std::size_t i = 0; i < programs.size(); ++i) std::printf("program %zu: %s\n", i + 1, programs[i].c_str());
    std::fflush(stdout);

    const std::vector<Contender> contenders = Contenders(programs);
    // The first starts meet cold caches: they are not counted.
    for (const Contender& contender : contenders) Measure(session, contender);

    std::vector<Round> measured(static_cast<std::size_t>(rounds), Round(contenders.size()));
    for (std::size_t round = 0; round < measured.size(); ++round) {
        for (const std::size_t contender : StartingOrder(round, contenders.size())) {
            measured[round][contender] = Measure(session, contenders[contender]);
        }
    }
    PrintStartup(contenders, measured);
    PrintClicks("on the X server", bench::EnvironmentFor(session.display()));
    std::vector<std::string> offscreen = bench::EnvironmentFor(session.display());
    offscreen.emplace_back("QT_QPA_PLATFORM=offscreen");
    PrintClicks("offscreen, with no window manager", offscreen);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string_view(argv[1]) == "child" && std::string_view(argv[2]) == "clicks") {
        RunClicks(argc, argv);
    }
    if (argc == 1) return RunParent(kDefaultRounds, {kProgramFile});
    const std::optional<int> rounds = bench::ParseRounds(argv[1]);
    if (!rounds) {
        std::fprintf(stderr,
                     "usage: bench_startup [rounds [program...]]   (%d rounds of this build's program unless told)\n",
                     kDefaultRounds);
        return 2;
    }
    std::vector<std::string> programs(argv + 2, argv + argc);
    if (programs.empty()) programs.emplace_back(kProgramFile);
    return RunParent(*rounds, programs);
}
