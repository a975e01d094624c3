// The window and its surface: pictures as dense as the screen, a window
// that fits never scrolls, and a small one scrolls to every control, keeping
// focus and view as it shrinks.
#include "prepared_picture.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace test_support;

namespace {

// The picture as the window paints it over background, at its density.
QImage PaintedPicture(WindowPicture& picture, const QColor& background) {
    const qreal ratio = picture.devicePixelRatioF();
    QImage painted(picture.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(ratio);
    painted.fill(background);
    picture.render(&painted, QPoint(), QRegion(picture.rect()), QWidget::RenderFlags());
    return painted;
}

QImage OverBackground(const QImage& file, const QColor& background) {
    QImage expected(file.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(file.devicePixelRatio());
    expected.fill(background);
    QPainter(&expected).drawImage(0, 0, file);
    return expected;
}

QScrollArea* ScrollAreaOf(QWidget* window) { return Control<QScrollArea>(window, "Scroller"); }

// Where a control stands in the visible part of its window's scrolled surface.
QRect InView(QWidget* control) {
    QWidget* viewport = ScrollAreaOf(control->window())->viewport();
    return {control->mapTo(viewport, QPoint(0, 0)), control->size()};
}

bool FullyInView(QWidget* control) {
    return ScrollAreaOf(control->window())->viewport()->rect().contains(InView(control));
}

// A drop-down's focus sits in its edit field; the control is the drop-down.
QWidget* FocusedControl() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<QComboBox*>(focused->parentWidget())) return focused->parentWidget();
    return focused;
}

QSet<QString> FocusableControls(QWidget* window) {
    QSet<QString> names;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->objectName().isEmpty() && control->isVisibleTo(window) &&
            (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            names << control->objectName();
        }
    }
    return names;
}

void AddWindowRows() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"Form1", "Form2", "Form3"}) QTest::newRow(window) << window;
}

constexpr QSize kSmallWindow(640, 480);

}  // namespace

class FormWindowTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void picturesAreAsDenseAsTheScreen_data();
    void picturesAreAsDenseAsTheScreen();
    void maximisedOnALargeScreenNothingScrolls_data();
    void maximisedOnALargeScreenNothingScrolls();
    void tabBringsEveryControlIntoASmallWindow_data();
    void tabBringsEveryControlIntoASmallWindow();
    void lastControlsCanBeScrolledToAndClicked_data();
    void lastControlsCanBeScrolledToAndClicked();
    void shrinkingKeepsFocusAndView_data();
    void shrinkingKeepsFocusAndView();
};

void FormWindowTest::init() { MakeWindows(); }

void FormWindowTest::cleanup() { RemoveWindows(); }

void FormWindowTest::picturesAreAsDenseAsTheScreen_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("logicalSize");
    QTest::newRow("menu") << "Form1"
                          << ":/assets/menu" << QSize(400, 334);
    QTest::newRow("nominal-effective") << "Form2"
                                       << ":/assets/converter" << QSize(299, 280);
    QTest::newRow("frequency") << "Form3"
                               << ":/assets/converter" << QSize(299, 280);
}

void FormWindowTest::picturesAreAsDenseAsTheScreen() {
    QFETCH(QString, window);
    QFETCH(QString, picture);
    QFETCH(QSize, logicalSize);
    const qreal ratio = qApp->devicePixelRatio();
    FormWindow& form = Open(window);
    QCOMPARE(form.devicePixelRatioF(), ratio);

    const std::vector<prepared_picture::Piece>& drawn = form.surface()->picture()->pieces();
    QVERIFY(!drawn.empty());
    for (const prepared_picture::Piece& piece : drawn) {
        QVERIFY(qAbs(piece.pixels.width() - piece.place.width() * ratio) < 1);
        QVERIFY(qAbs(piece.pixels.height() - piece.place.height() * ratio) < 1);
    }
    QCOMPARE(form.surface()->picture()->size(), logicalSize);
    // At a whole ratio, drawn pixel for pixel as the file of that density, not from a scaled copy of another.
    if (ratio == 1 || ratio == 2) {
        const QString file = picture + (ratio == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        const QColor background = form.palette().color(QPalette::Window);
        QCOMPARE(PaintedPicture(*form.surface()->picture(), background), OverBackground(QImage(file), background));
    }

    // The window manager picks the icon's size; whole ratios have a file each.
    const qreal wholeRatio = std::ceil(ratio);
    const QPixmap icon = form.windowIcon().pixmap(QSize(48, 48), wholeRatio);
    QCOMPARE(icon.size(), QSize(48, 48) * wholeRatio);
    QCOMPARE(icon.devicePixelRatio(), wholeRatio);
}

void FormWindowTest::maximisedOnALargeScreenNothingScrolls_data() { AddWindowRows(); }

void FormWindowTest::maximisedOnALargeScreenNothingScrolls() {
    QFETCH(QString, window);
    if (qApp->devicePixelRatio() != 1) QSKIP("the large screen is measured at scale 1");
    FormWindow& form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QCOMPARE(form.frameGeometry().size(), QSize(1920, 1080));
    // A window that fits never gets a scroll area: no scroll bar and no
    // frame, not even for the first paint.
    QCOMPARE(form.findChild<QScrollArea*>(QStringLiteral("Scroller")), nullptr);
    for (const QScrollBar* bar : form.findChildren<QScrollBar*>()) QVERIFY(!bar->isVisible());
    // Every control stands in the window where the layout puts it on the surface.
    for (QWidget* control : form.surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QCOMPARE(control->mapTo(&form, QPoint(0, 0)), control->pos());
    }
}

void FormWindowTest::tabBringsEveryControlIntoASmallWindow_data() { AddWindowRows(); }

void FormWindowTest::tabBringsEveryControlIntoASmallWindow() {
    QFETCH(QString, window);
    FormWindow& form = Open(window);
    form.showNormal();
    form.resize(kSmallWindow);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_VERIFY(ScrollAreaOf(&form)->verticalScrollBar()->isVisible());

    const QSet<QString> focusable = FocusableControls(&form);
    QSet<QString> reached;
    for (int press = 0; press < focusable.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* control = FocusedControl();
        QVERIFY(control);
        reached << control->objectName();
        QVERIFY2(FullyInView(control), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                                      .arg(control->objectName())
                                                      .arg(InView(control).x())
                                                      .arg(InView(control).y())
                                                      .arg(control->width())
                                                      .arg(control->height())
                                                      .arg(ScrollAreaOf(&form)->viewport()->width())
                                                      .arg(ScrollAreaOf(&form)->viewport()->height())));
    }
    QCOMPARE(reached, focusable);
}

void FormWindowTest::lastControlsCanBeScrolledToAndClicked_data() { AddWindowRows(); }

void FormWindowTest::lastControlsCanBeScrolledToAndClicked() {
    QFETCH(QString, window);
    FormWindow& form = Open(window);
    form.showNormal();
    form.resize(kSmallWindow);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScrollBar* across = ScrollAreaOf(&form)->horizontalScrollBar();
    QScrollBar* down = ScrollAreaOf(&form)->verticalScrollBar();
    // Shrunk to fit as far as it goes, the layout is still taller than the window.
    QTRY_VERIFY(down->isVisible());
    QCOMPARE(form.layoutScale().factor(), FormWindow::kSmallestFit);
    // Scrolled as a person drags the scroll bars, each control comes fully into view.
    for (QWidget* control : form.surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(&form)) continue;
        across->setValue(control->x());
        down->setValue(control->y());
        QVERIFY2(FullyInView(control), qPrintable(control->objectName()));
    }
    // "end" is the last control of every window.
    QTest::mouseClick(Control(&form, converter::kEnd), Qt::LeftButton);
    QCOMPARE(recorder_->endRequests, 1);
}

void FormWindowTest::shrinkingKeepsFocusAndView_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"Form1", "Form2", "Form3"}) QTest::newRow(window) << window;
}

void FormWindowTest::shrinkingKeepsFocusAndView() {
    QFETCH(QString, window);
    if (qApp->devicePixelRatio() != 1) QSKIP("the large screen is measured at scale 1");
    FormWindow& form = Open(window);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.findChild<QScrollArea*>(QStringLiteral("Scroller")), nullptr);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && form.surface()->isAncestorOf(focused));
    QWidget* end = Control(&form, converter::kEnd);
    const QPoint endInWindow = end->mapTo(&form, QPoint(0, 0));

    form.showNormal();
    form.resize(640, 480);
    QTRY_VERIFY(form.findChild<QScrollArea*>(QStringLiteral("Scroller")));
    auto* scroller = form.findChild<QScrollArea*>(QStringLiteral("Scroller"));
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible());
    QCOMPARE(scroller->geometry(), form.rect());
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(scroller->horizontalScrollBar()->value(), 0);
    QCOMPARE(scroller->verticalScrollBar()->value(), 0);

    form.showMaximized();
    QTRY_COMPARE(form.frameGeometry().size(), QSize(1920, 1080));
    QTRY_VERIFY(!scroller->verticalScrollBar()->isVisible());
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    QCOMPARE(end->mapTo(&form, QPoint(0, 0)), endInWindow);
}

int main(int argc, char* argv[]) { return RunOnALargeScreen<FormWindowTest>(argc, argv); }

#include "form_window_test.moc"
