// How much longer the program takes than a bare Qt window to put its first
// maximised window, painted, on the screen; how much more memory it holds by
// then; and how long a click on the menu takes to show the painted converter.
//
// One binary, two roles. Without arguments (or with a number of rounds) it is
// the parent: it starts itself again and again as a child, alternately
// running the program's own start-up and a bare window, and compares the
// medians. Both children are the same binary on the same Qt, so the ratio
// shows what the program's windows add; on a shared machine the absolute
// times prove little.
//
//   bench_startup [rounds]        the parent, 20 rounds unless told
//   bench_startup child program   one start-up of the program
//   bench_startup child bare      one start-up of a plain maximised QWidget
//
// A child writes its peak resident memory (KiB) as its first line once its
// window has painted; the program child then writes a second line with three
// click-to-painted times in ms: menu to converter (loading it), back to the
// menu, and menu to the already loaded converter.

#include "form1.h"
#include "form2.h"
#include "toolkit.h"
#include "windowset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// ---------------------------------------------------------------- the child

constexpr int kPaintTimeoutMs = 10'000;
const QString kBareWindowName = QStringLiteral("Bare");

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

void PrintPeakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);  // KiB on Linux
    std::fflush(stdout);
}

// Skips every destructor: tearing the windows down is not part of what is measured.
[[noreturn]] void ExitNow(int status) {
    std::fflush(stdout);
    std::_Exit(status);
}

// A plain window, maximised and shown the way the program shows its own.
[[noreturn]] void RunBare() {
    PaintWaiter painted(kBareWindowName);
    QWidget window;
    window.setObjectName(kBareWindowName);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.show();
    window.activateWindow();
    if (!painted.wait()) ExitNow(1);
    PrintPeakMemory();
    ExitNow(0);
}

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

// Exactly the program's start-up, then the clicks.
[[noreturn]] void RunProgram() {
    PaintWaiter menuPainted(QStringLiteral("Form1"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.brivatto.Brivatto"));
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    if (!menuPainted.wait()) ExitNow(1);
    PrintPeakMemory();

    const QString menu = QStringLiteral("Form1");
    const QString converter = QStringLiteral("Form2");
    const double firstOpen = ClickToPainted(Button(windows.form1(), "Command1"), converter);
    const double back = ClickToPainted(Button(windows.form2(), "Command3"), menu);
    const double reopen = ClickToPainted(Button(windows.form1(), "Command1"), converter);
    std::printf("%.3f %.3f %.3f\n", firstOpen, back, reopen);
    ExitNow(0);
}

int RunChild(int& argc, char** argv, std::string_view role) {
    if (role != "program" && role != "bare") {
        std::fprintf(stderr, "bench_startup: the child is \"program\" or \"bare\", not \"%s\"\n", argv[2]);
        return 2;
    }
    QApplication application(argc, argv);
    if (role == "program") RunProgram();
    RunBare();
}

// --------------------------------------------------------------- the parent

constexpr int kDefaultRounds = 20;
constexpr double kStartupRatioTarget = 1.3;
constexpr double kMemoryRatioTarget = 1.2;
constexpr double kClickTargetMs = 16;

struct ChildOutput {
    std::string text;
    std::optional<Clock::time_point> firstLineAt;
};

ChildOutput ReadUntilEnd(int fd) {
    ChildOutput output;
    char buffer[256];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        output.text.append(buffer, static_cast<std::size_t>(count));
        if (!output.firstLineAt && output.text.find('\n') != std::string::npos) output.firstLineAt = Clock::now();
    }
    return output;
}

// Starts this very binary as a child, its stdout into a new pipe; the child's
// messages go to /dev/null unless asked for. Returns the pid, or -1.
pid_t SpawnChild(const char* role, bool showMessages, int& readEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (!showMessages) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char program[] = "bench_startup";
    char child[] = "child";
    std::string roleText = role;
    char* const arguments[] = {program, child, roleText.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, arguments, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (pid == -1) {
        close(ends[0]);
    } else {
        readEnd = ends[0];
    }
    return pid;
}

bool EndedWell(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ChildReport {
    double startupMs = 0;
    double peakKiB = 0;
    std::vector<double> clickMs;  // the program's only: first open, back, reopen
};

// One child, timed from just before the spawn to its first line.
std::optional<ChildReport> MeasureChild(const char* role, bool showMessages) {
    const Clock::time_point start = Clock::now();
    int readEnd = -1;
    const pid_t pid = SpawnChild(role, showMessages, readEnd);
    if (pid == -1) return std::nullopt;
    const ChildOutput output = ReadUntilEnd(readEnd);
    close(readEnd);
    if (!EndedWell(pid) || !output.firstLineAt) return std::nullopt;

    ChildReport report;
    report.startupMs = Milliseconds(*output.firstLineAt - start);
    std::istringstream lines(output.text);
    if (!(lines >> report.peakKiB)) return std::nullopt;
    for (double clickMs = 0; lines >> clickMs;) report.clickMs.push_back(clickMs);
    return report;
}

struct Samples {
    std::vector<double> startupMs;
    std::vector<double> peakKiB;
    std::vector<std::vector<double>> clickMs;  // by click, then by child
    int failures = 0;
};

void Collect(Samples& samples, const char* role) {
    const std::optional<ChildReport> report = MeasureChild(role, false);
    if (!report) {
        ++samples.failures;
        return;
    }
    samples.startupMs.push_back(report->startupMs);
    samples.peakKiB.push_back(report->peakKiB);
    samples.clickMs.resize(std::max(samples.clickMs.size(), report->clickMs.size()));
    for (std::size_t click = 0; click < report->clickMs.size(); ++click) {
        // A window that never painted is left out rather than counted as fast.
        if (report->clickMs[click] >= 0) samples.clickMs[click].push_back(report->clickMs[click]);
    }
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without any display the children could not start: they get Qt's offscreen platform.
std::string ChoosePlatform() {
    if (IsSet("QT_QPA_PLATFORM")) return std::string("QT_QPA_PLATFORM=") + std::getenv("QT_QPA_PLATFORM");
    if (IsSet("WAYLAND_DISPLAY") || IsSet("DISPLAY")) {
        const char* display = IsSet("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY";
        return std::string("the display Qt picks, ") + display + "=" + std::getenv(display);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return "QT_QPA_PLATFORM=offscreen, as no display is set";
}

const char* Verdict(bool withinTarget) { return withinTarget ? "ok" : "OVER"; }

void PrintComparison(const char* what, const char* unit, double divisor, const std::vector<double>& program,
                     const std::vector<double>& bare, double ratioTarget) {
    const double programMedian = Median(program) / divisor;
    const double bareMedian = Median(bare) / divisor;
    const double ratio = bareMedian > 0 ? programMedian / bareMedian : 0;
    std::printf("%-34s %8.1f %-3s %8.1f %-3s %6.2f   <= %.2f  %s\n", what, programMedian, unit, bareMedian, unit, ratio,
                ratioTarget, Verdict(ratio <= ratioTarget));
}

void PrintClick(const char* what, const Samples& program, std::size_t click) {
    if (click >= program.clickMs.size() || program.clickMs[click].empty()) {
        std::printf("  %-44s  no paint seen\n", what);
        return;
    }
    const double median = Median(program.clickMs[click]);
    std::printf("  %-44s %7.2f ms   <= %.0f ms  %s\n", what, median, kClickTargetMs, Verdict(median <= kClickTargetMs));
}

void PrintResults(const Samples& program, const Samples& bare) {
    std::printf("\n%-34s %12s %12s %6s   %s\n", "medians", "program", "bare", "ratio", "target");
    PrintComparison("start-up to first painted window", "ms", 1, program.startupMs, bare.startupMs,
                    kStartupRatioTarget);
    PrintComparison("peak resident memory", "MiB", 1024, program.peakKiB, bare.peakKiB, kMemoryRatioTarget);
    std::printf("\nclick to painted window, in the program (medians):\n");
    PrintClick("menu -> converter, first time (loads it)", program, 0);
    PrintClick("converter -> menu, back button", program, 1);
    PrintClick("menu -> converter, already loaded", program, 2);
    std::printf("\nchildren measured: program %zu, bare %zu", program.startupMs.size(), bare.startupMs.size());
    if (program.failures + bare.failures > 0) {
        std::printf("; %d gave no report (run \"bench_startup child program\" or \"... child bare\" to see why)",
                    program.failures + bare.failures);
    }
    std::printf("\n");
}

int RunParent(int rounds) {
    const std::string platform = ChoosePlatform();
    std::printf("start-up of the program against a bare maximised window, %d rounds\nplatform: %s\n", rounds,
                platform.c_str());
    std::fflush(stdout);

    // The first children meet cold caches: their figures are dropped, and
    // their messages, if any, shown once.
    MeasureChild("program", true);
    MeasureChild("bare", true);

    Samples program;
    Samples bare;
    for (int round = 0; round < rounds; ++round) {
        // Swapping who goes first keeps a slow drift of the machine from favouring either.
        const bool programFirst = round % 2 == 0;
        Collect(programFirst ? program : bare, programFirst ? "program" : "bare");
        Collect(programFirst ? bare : program, programFirst ? "bare" : "program");
    }
    PrintResults(program, bare);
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
    if (argc == 3 && std::string_view(argv[1]) == "child") return RunChild(argc, argv, argv[2]);
    if (argc == 1) return RunParent(kDefaultRounds);
    if (argc == 2) {
        if (const std::optional<int> rounds = ParseRounds(argv[1])) return RunParent(*rounds);
    }
    std::fprintf(stderr, "usage: bench_startup [rounds]   (the parent, %d rounds unless told)\n", kDefaultRounds);
    return 2;
}
