// Where Qt cannot show the windows, the program says why in one Italian line
// on the standard error and ends with status 1, instead of aborting with
// Qt's own text or crashing later: with no screen named, with one that cannot
// be opened, and (with servers of its own) on a screen of too few colours.
#include "messages.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kStartSeconds = 60;  // a loaded machine starts Qt slowly

// The program's environment: this one, without the variables that name a
// screen or a platform, plus the given ones.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir& runtime, const QStringList& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    for (const QString& setting : settings) {
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    }
    return environment;
}

// An X server of its own, on a screen of the given depth.
class XServer {
public:
    explicit XServer(int depth) {
        // Xvfb writes its display number to its standard output once it takes connections.
        server_.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
             QStringLiteral("1280x1024x%1").arg(depth), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(kStartSeconds * 1000)) return;
        while (!server_.canReadLine() && server_.waitForReadyRead(kStartSeconds * 1000)) {
        }
        const QByteArray number = server_.readLine().trimmed();
        if (!number.isEmpty()) display_ = QLatin1Char(':') + QString::fromLatin1(number);
    }
    ~XServer() {
        server_.terminate();
        server_.waitForFinished();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", or empty when the server did not start.
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

struct Ending {
    bool ended;
    int status;
    QString error;
};

// Runs the program in environment; an ending within waitSeconds, or a program still running then.
Ending RunProgram(const QProcessEnvironment& environment, int waitSeconds) {
    QProcess program;
    program.setProcessEnvironment(environment);
    // The program is built in the folder above the tests'.
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../brivatto"), {});
    const bool ended = program.waitForFinished(waitSeconds * 1000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    return {ended && program.exitStatus() == QProcess::NormalExit, program.exitCode(),
            QString::fromUtf8(program.readAllStandardError())};
}

}  // namespace

class StartupFailureTest : public QObject {
    Q_OBJECT

private slots:
    void noUsableScreenIsToldInOneLine_data();
    void noUsableScreenIsToldInOneLine();
    void tooFewColoursAreToldInOneLine_data();
    void tooFewColoursAreToldInOneLine();
};

void StartupFailureTest::noUsableScreenIsToldInOneLine_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("line");
    QTest::newRow("no screen named") << QStringList{} << messages::kNoScreen;
    // No X server listens on the last display number.
    QTest::newRow("an X display that is not there")
        << QStringList{QStringLiteral("DISPLAY=:65535")} << messages::ScreenNotOpened(QStringLiteral("DISPLAY=:65535"));
    QTest::newRow("Wayland asked for, no compositor")
        << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland"), QStringLiteral("WAYLAND_DISPLAY=nessuno")}
        << messages::ScreenNotOpened(QStringLiteral("QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY=nessuno"));
}

void StartupFailureTest::noUsableScreenIsToldInOneLine() {
    QFETCH(QStringList, settings);
    QFETCH(QString, line);
    const QTemporaryDir runtime;
    const Ending ending = RunProgram(ProgramEnvironment(runtime, settings), kStartSeconds);
    QVERIFY2(ending.ended, "the program did not end by itself");
    QCOMPARE(ending.error, line + QLatin1Char('\n'));
    QCOMPARE(ending.status, 1);
}

void StartupFailureTest::tooFewColoursAreToldInOneLine_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("line");  // none when the program runs
    QTest::newRow("8 bits") << 8 << messages::TooFewColours(8, 15);
    QTest::newRow("15 bits") << 15 << QString();
    QTest::newRow("16 bits") << 16 << QString();
}

void StartupFailureTest::tooFewColoursAreToldInOneLine() {
    QFETCH(int, depth);
    QFETCH(QString, line);
    const XServer server(depth);
    if (server.display().isEmpty()) QFAIL("Xvfb did not start (is the xvfb package installed?)");
    const QTemporaryDir runtime;
    const QProcessEnvironment environment =
        ProgramEnvironment(runtime, {QStringLiteral("DISPLAY=") + server.display()});
    if (line.isEmpty()) {
        // Still running a while after it started: it shows its menu.
        const Ending ending = RunProgram(environment, 3);
        QVERIFY2(!ending.ended, qPrintable(ending.error));
        return;
    }
    const Ending ending = RunProgram(environment, kStartSeconds);
    QVERIFY2(ending.ended, "the program did not end by itself");
    QCOMPARE(ending.error, line + QLatin1Char('\n'));
    QCOMPARE(ending.status, 1);
}

QTEST_GUILESS_MAIN(StartupFailureTest)
#include "startup_failure_test.moc"
