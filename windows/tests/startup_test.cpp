// The menu's start-up: its first painted frame is the finished menu, on a
// screen not scaled its picture is drawn straight from the copy prepared at
// build time, and the pictures drawn later lie apart from it.
#include "form1.h"
#include "test_support.h"
#include "windowset.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResource>
#include <QTest>
#include <QWindow>

#include <link.h>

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
            const form1::Controls& menu = static_cast<const Form1*>(watched)->ui();
            for (const QWidget* control : std::initializer_list<const QWidget*>{menu.toNominalEffective, menu.end,
                                                                                menu.toFrequencyChange, menu.credits}) {
                if (!control->isVisible()) missingControls << control->objectName();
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

// Where the loaded segment of the program holding the address starts; 0 if none does.
quintptr SegmentHolding(const void* address) {
    struct Search {
        quintptr address;
        quintptr segment = 0;
    } search{reinterpret_cast<quintptr>(address)};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* wanted = static_cast<Search*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                const quintptr start = info->dlpi_addr + header.p_vaddr;
                if (header.p_type == PT_LOAD && wanted->address >= start && wanted->address < start + header.p_memsz) {
                    wanted->segment = start;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.segment;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void firstFrameIsTheFinishedMenu();
    void windowsAreMappedBeforeTheirControlsAreShown();
    void menuPictureIsDrawnFromItsPreparedCopy();
    void picturesDrawnLaterLieApartFromTheFirst();
};

void StartupTest::firstFrameIsTheFinishedMenu() {
    FirstPaintWatcher watcher;
    RecordingPlatform recorder;
    WindowSet windows(recorder.platform());
    windows.Start();
    QTRY_VERIFY(watcher.painted);
    QCOMPARE(watcher.missingControls, QStringList());
    QCOMPARE(windows.form1()->focusWidget(), windows.form1()->ui().toNominalEffective);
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
    for (const prepared_picture::Piece& piece : windows.form1()->surface()->picture()->pieces()) {
        const QImage pixels = piece.pixels.toImage();
        const uchar* first = pixels.constBits();
        QVERIFY(first >= copy.data() && first + pixels.sizeInBytes() <= copy.data() + copy.size());
        drawnBytes += pixels.sizeInBytes();
    }
    // Without the picture's transparent background.
    const QSize whole = windows.form1()->surface()->picture()->size();
    const auto wholeBytes = qsizetype(whole.width() * ratio) * qsizetype(whole.height() * ratio) * 4;
    QVERIFY(drawnBytes > 0 && drawnBytes < wholeBytes * 2 / 3);
}

// The pages read at start-up hold no picture that is drawn only later.
void StartupTest::picturesDrawnLaterLieApartFromTheFirst() {
#ifndef __x86_64__
    QSKIP("kept apart on x86-64 only");
#endif
    const quintptr first = SegmentHolding(QResource(QStringLiteral(":/assets/menu.argb32")).data());
    QVERIFY(first != 0);
    for (const char* name : {":/assets/icon-48.argb32", ":/assets/icon-48@2x.argb32"}) {
        QVERIFY2(SegmentHolding(QResource(QString::fromLatin1(name)).data()) == first, name);
    }
    for (const char* name : {":/assets/converter.argb32", ":/assets/menu@2x.argb32", ":/assets/converter@2x.argb32"}) {
        const quintptr later = SegmentHolding(QResource(QString::fromLatin1(name)).data());
        QVERIFY2(later != 0 && later != first, name);
    }
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
