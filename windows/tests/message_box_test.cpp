// The message box under a real window manager: its whole title in the frame the
// window manager draws, at every font size, over the window it belongs to, and
// still the box the windows rely on: its text, one OK button, no icon, modal.
#include "test_support.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace test_support;

namespace {

// The frame the window manager draws around a window, as it tells it now.
QRect Frame(const QWidget* window) { return window->windowHandle()->frameGeometry(); }

// The band the window manager draws the title in, as on the screen.
QImage TitleBand(const QWidget* box) {
    const QRect frame = Frame(box);
    const QRect band(frame.left(), frame.top(), frame.width(), box->geometry().top() - frame.top());
    return box->screen()->grabWindow(0, band.x(), band.y(), band.width(), band.height()).toImage();
}

// The band once the window manager has drawn it anew: the same in two grabs in a row.
QImage SettledTitleBand(const QWidget* box) {
    QImage before = TitleBand(box);
    for (int grab = 0; grab < 30; ++grab) {
        QTest::qWait(100);
        QImage now = TitleBand(box);
        if (now == before) return now;
        before = std::move(now);
    }
    return before;
}

// The columns where two grabs of one size differ: where the title's letters are.
int DifferingColumns(const QImage& first, const QImage& second) {
    if (first.size() != second.size()) return -1;
    int columns = 0;
    for (int x = 0; x < first.width(); ++x) {
        for (int y = 0; y < first.height(); ++y) {
            if (first.pixel(x, y) != second.pixel(x, y)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// The band once the window manager has drawn it anew after a change from before.
QImage ChangedTitleBand(const QWidget* box, const QImage& before) {
    for (int grab = 0; grab < 50 && TitleBand(box) == before; ++grab) QTest::qWait(100);
    return SettledTitleBand(box);
}

// How wide the window manager draws a window's title, in columns.
int TitleInk(QWidget* box) {
    const QString title = box->windowTitle();
    const QImage withTitle = SettledTitleBand(box);
    box->setWindowTitle(QString());
    const QImage withoutTitle = ChangedTitleBand(box, withTitle);
    box->setWindowTitle(title);
    ChangedTitleBand(box, withoutTitle);
    return DifferingColumns(withTitle, withoutTitle);
}

// The title's width once two readings in a row agree: on a loaded machine the
// window manager can still be redrawing the frame, as for a change of focus,
// which changes the whole band.
int SettledTitleInk(QWidget* box) {
    constexpr int kReadings = 6;
    int before = TitleInk(box);
    for (int reading = 1; reading < kReadings; ++reading) {
        const int now = TitleInk(box);
        if (now == before) return now;
        before = now;
    }
    return before;
}

void SetDesktopPoints(double points) {
    QFont desktop = QApplication::font();
    desktop.setPointSizeF(points);
    QApplication::setFont(desktop);
}

}  // namespace

class MessageBoxTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init() { desktopFont_ = QApplication::font(); }
    void cleanup() {
        RemoveWindows();
        QApplication::setFont(desktopFont_);
    }
    void titleIsWholeAndTheBoxOverItsWindow_data();
    void titleIsWholeAndTheBoxOverItsWindow();

private:
    // Looks at the open box as the window manager shows it.
    void Inspect(QMessageBox* box, const FormWindow& window);
    static int WholeTitleInk(FormWindow& window);

    int wholeTitle_ = 0;

    QFont desktopFont_;
};

void MessageBoxTest::titleIsWholeAndTheBoxOverItsWindow_data() {
    QTest::addColumn<double>("points");
    for (const double points : {7.0, 9.0, 12.0, 20.0}) QTest::addRow("%g pt", points) << points;
}

void MessageBoxTest::titleIsWholeAndTheBoxOverItsWindow() {
    QFETCH(double, points);
    SetDesktopPoints(points);
    MakeWindowsWithRealMessageBoxes();
    FormWindow& form = Open(QStringLiteral("Form2"));
    QVERIFY(QTest::qWaitForWindowActive(&form));
    wholeTitle_ = WholeTitleInk(form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // "calcola" with no rate typed: the box waits for its OK while this looks at it.
    bool inspected = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        poll.stop();
        Inspect(box, form);
        inspected = true;
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(50);
    AsConverter(form).ui().calculate->click();
    QVERIFY(inspected);
}

void MessageBoxTest::Inspect(QMessageBox* box, const FormWindow& window) {
    QCOMPARE(box->text(), QStringLiteral("inserisci il tasso"));
    QCOMPARE(box->windowTitle(), QStringLiteral("Brivatto"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    // Framed by the window manager, inside the screen and over its window.
    QTRY_VERIFY(box->geometry().top() > Frame(box).top());
    QVERIFY(box->screen()->geometry().contains(Frame(box)));
    QVERIFY2(Frame(&window).contains(Frame(box).center()),
             qPrintable(QStringLiteral("box at %1,%2").arg(Frame(box).x()).arg(Frame(box).y())));

    // The title as wide as in a dialog wide enough for any title: none of it cut.
    const int shown = SettledTitleInk(box);
    qInfo("%g pt: box %dx%d, title %d columns of %d", QFontInfo(box->font()).pointSizeF(), box->width(), box->height(),
          shown, wholeTitle_);
    QVERIFY(wholeTitle_ > 0);
    QVERIFY2(shown >= wholeTitle_ - 2, qPrintable(QStringLiteral("%1 of %2 columns").arg(shown).arg(wholeTitle_)));
}

// A dialog of the window's, as wide as a title ever needs, its title drawn whole.
int MessageBoxTest::WholeTitleInk(FormWindow& window) {
    QDialog wide(&window);
    wide.setWindowTitle(message_box::kTitle);
    wide.resize(900, 100);
    wide.show();
    if (!QTest::qWaitForWindowActive(&wide, 15000)) return 0;
    return SettledTitleInk(&wide);
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "message_box_test.moc"
