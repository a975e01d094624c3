// The menu's start-up: its first painted frame is the finished menu, and on
// a screen not scaled its picture is drawn straight from the copy prepared
// at build time.
#include "controls.h"
#include "form1.h"
#include "test_support.h"
#include "windowset.h"

#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTest>
#include <QWindow>

using namespace test_support;

namespace {

// Records, at the menu's first paint, which of its controls were not there.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher() { QCoreApplication::instance()->installEventFilter(this); }

    bool painted = false;
    QStringList missingControls;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted && event->type() == QEvent::Paint && watched->objectName() == QStringLiteral("Form1")) {
            painted = true;
            const auto* menu = static_cast<QWidget*>(watched);
            for (const char* name : {"Command1", "Command2", "Command3", "Label1"}) {
                const auto* control = menu->findChild<QWidget*>(QString::fromLatin1(name));
                if (!control || !control->isVisible()) missingControls << QString::fromLatin1(name);
            }
        }
        return false;
    }
};

// Records the controls shown while their window was not yet on its way to the screen.
class ShowOrderWatcher : public QObject {
public:
    ShowOrderWatcher() { QCoreApplication::instance()->installEventFilter(this); }

    QStringList shownBeforeTheirWindow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        const auto* control = static_cast<QWidget*>(watched);
        const QWindow* window = control->window()->windowHandle();
        if (!control->isWindow() && !(window && window->isVisible())) {
            shownBeforeTheirWindow << control->window()->objectName() + QLatin1Char('/') + control->objectName();
        }
        return false;
    }
};

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstFrameIsTheFinishedMenu();
    void windowsAreMappedBeforeTheirControlsAreShown();
    void menuPictureIsDrawnFromItsPreparedCopy();
};

void StartupTest::firstFrameIsTheFinishedMenu() {
    FirstPaintWatcher watcher;
    RecordingPlatform recorder;
    WindowSet windows(recorder.platform());
    windows.Start();
    QTRY_VERIFY(watcher.painted);
    QCOMPARE(watcher.missingControls, QStringList());
    QCOMPARE(windows.form1()->focusWidget(), Control(windows.form1(), "Command1"));
    // The picture is in place too, over the window's background.
    const QImage png(QStringLiteral(":/assets/menu.png"));
    QImage expected(png.size(), QImage::Format_RGB32);
    expected.fill(windows.form1()->palette().color(QPalette::Window));
    QPainter(&expected).drawImage(0, 0, png);
    const QImage frame = windows.form1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(frame.copy(QRect(QPoint(0, 0), png.size())), expected);
}

// Showing the first control starts the accessibility bridge, which may wait
// for the session bus: the window manager is meanwhile mapping the window.
void StartupTest::windowsAreMappedBeforeTheirControlsAreShown() {
    ShowOrderWatcher watcher;
    RecordingPlatform recorder;
    WindowSet windows(recorder.platform());
    windows.Start();
    windows.ShowForm2();
    windows.ShowForm3();
    windows.ShowForm1();
    QCOMPARE(watcher.shownBeforeTheirWindow, QStringList());
}

// Not decoded, not converted, not copied: a copy left out of the build, or
// compressed, would silently cost the start-up the PNG's decoding.
void StartupTest::menuPictureIsDrawnFromItsPreparedCopy() {
    const qreal ratio = qApp->devicePixelRatio();
    if (ratio != 1 && ratio != 2) QSKIP("at other ratios the copy at twice the density is scaled");
    for (const char* name : {":/assets/icon-48.argb32", ":/assets/icon-48@2x.argb32", ":/assets/converter.argb32",
                             ":/assets/menu@2x.argb32", ":/assets/converter@2x.argb32"}) {
        QVERIFY2(QResource(QString::fromLatin1(name)).isValid(), name);
    }
    const QResource copy(ratio == 2 ? QStringLiteral(":/assets/menu@2x.argb32")
                                    : QStringLiteral(":/assets/menu.argb32"));
    QVERIFY(copy.isValid());
    QCOMPARE(copy.compressionAlgorithm(), QResource::NoCompression);

    RecordingPlatform recorder;
    WindowSet windows(recorder.platform());
    windows.Start();
    qsizetype drawnBytes = 0;
    for (const controls::PicturePiece& piece : windows.form1()->surface()->picture()) {
        const QImage pixels = piece.pixels.toImage();
        const uchar* first = pixels.constBits();
        QVERIFY(first >= copy.data() && first + pixels.sizeInBytes() <= copy.data() + copy.size());
        drawnBytes += pixels.sizeInBytes();
    }
    // Without the picture's transparent background.
    const QSize whole = windows.form1()->surface()->pictureRect().size();
    const auto wholeBytes = qsizetype(whole.width() * ratio) * qsizetype(whole.height() * ratio) * 4;
    QVERIFY(drawnBytes > 0 && drawnBytes < wholeBytes * 2 / 3);
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
