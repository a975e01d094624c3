// The window and its surface: pictures as dense as the screen, a window
// that fits never scrolls, and a small one scrolls to every control, keeping
// focus and view as it shrinks.
#include "captions.h"
#include "colours.h"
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
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <map>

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

bool Scrolls(QWidget* window) {
    const QList<QScrollBar*> bars = window->findChildren<QScrollBar*>();
    return std::any_of(bars.begin(), bars.end(), [](const QScrollBar* bar) { return bar->isVisible(); });
}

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

// The mean difference of the colour channels of two images of one size.
double MeanDifference(const QImage& first, const QImage& second) {
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// The picture file, scaled to devicePixels, over background.
QImage FileOverBackground(const QString& file, QSize devicePixels, qreal ratio, const QColor& background) {
    const QImage source(file);
    QImage scaled = source.size() == devicePixels
                        ? source
                        : source.scaled(devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return OverBackground(scaled, background);
}

bool WithinOnePixel(int actual, int expected) { return std::abs(actual - expected) <= 1; }

// What a maximised window gets of a 1366 x 768 screen at 125 %, in logical pixels.
constexpr QSize kLaptopClient(1093, 595);

void SetDesktopPoints(double points) {
    QFont desktop = QApplication::font();
    desktop.setPointSizeF(points);
    QApplication::setFont(desktop);
}

QPoint ViewOrigin(QWidget* window) {
    const QScrollArea* scroller = ScrollAreaOf(window);
    return {scroller->horizontalScrollBar()->value(), scroller->verticalScrollBar()->value()};
}

// A low-vision user's laptop: a 20-point desktop font on that screen.
FormWindow& OnTheLaptop(FormWindow& form) {
    form.showNormal();
    form.resize(kLaptopClient);
    QApplication::setActiveWindow(&form);
    if (!QTest::qWaitForWindowActive(&form)) qFatal("%s never became active", qPrintable(form.objectName()));
    return form;
}

// The bounding box of what is drawn in within: pixels that stand out from
// background at 1.5:1, the contrast of a pale outline on its fill.
QRect DrawnBox(const QImage& image, const QRect& within, const QColor& background) {
    QRect drawn;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (colours::ContrastRatio(image.pixelColor(x, y), background) >= 1.5) drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn;
}

// The option indicator as drawn: left of the caption.
QSize DrawnIndicator(QRadioButton* option) {
    const QImage image = option->grab().toImage();
    const QRect beforeCaption(0, 0, captions::CaptionBox(option).left(), option->height());
    return DrawnBox(image, beforeCaption, image.pixelColor(0, 0)).size();
}

// The drop-down's arrow as drawn, in the part that holds it.
QSize DrawnArrow(QComboBox* dropDown) {
    const QImage image = dropDown->grab().toImage();
    QStyleOptionComboBox option;
    option.initFrom(dropDown);
    option.editable = true;
    const QRect part =
        dropDown->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, dropDown) &
        image.rect().adjusted(2, 2, -2, -2);
    // Within the part's own frame, the arrow stands out from the part's fill.
    const QRect inside = part.adjusted(3, 3, -3, -3);
    const QColor fill = image.pixelColor(inside.topLeft());
    return DrawnBox(image, inside, fill).size();
}

// Tab through every control and a turn of the wheel each way leave the surface at the window's top-left.
void StaysPut(FormWindow& form) {
    for (int press = 0; press < FocusableControls(&form).size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(form.surface()->mapTo(&form, QPoint(0, 0)), QPoint(0, 0));
    }
    QWidget* view = form.surface()->parentWidget();
    const QPointF centre = QRectF(view->rect()).center();
    for (const QPoint turn : {QPoint(0, -120), QPoint(-120, 0)}) {
        QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), turn, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QCOMPARE(form.surface()->mapTo(&form, QPoint(0, 0)), QPoint(0, 0));
    }
}

QString Where(const QWidget* control) {
    const QRect box = control->geometry();
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(control->objectName())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height());
}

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
    void layoutGrowsWithTheDesktopFont_data();
    void layoutGrowsWithTheDesktopFont();
    void smallScreensFitBeforeTheyScroll_data();
    void smallScreensFitBeforeTheyScroll();
    void aScrollingWindowOpensAtTheTopLeft_data();
    void aScrollingWindowOpensAtTheTopLeft();
    void whatCalculateGivesComesIntoView_data();
    void whatCalculateGivesComesIntoView();
    void captionsStayInsideTheLayout_data();
    void captionsStayInsideTheLayout();
    void targetsGrowWithTheLayout_data();
    void targetsGrowWithTheLayout();

private:
    QFont desktopFont_;
};

void FormWindowTest::init() {
    desktopFont_ = QApplication::font();
    MakeWindows();
}

void FormWindowTest::cleanup() {
    RemoveWindows();
    QApplication::setFont(desktopFont_);
}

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
    QTest::mouseClick(EndButton(form), Qt::LeftButton);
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
    QWidget* end = EndButton(form);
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

void FormWindowTest::layoutGrowsWithTheDesktopFont_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("logicalSize");
    for (const double points : {9.0, 11.0, 16.0}) {
        const QByteArray at = " at " + QByteArray::number(points) + " pt";
        QTest::newRow("menu" + at) << "Form1" << points << ":/assets/menu" << QSize(400, 334);
        QTest::newRow("nominal-effective" + at) << "Form2" << points << ":/assets/converter" << QSize(299, 280);
        QTest::newRow("frequency" + at) << "Form3" << points << ":/assets/converter" << QSize(299, 280);
    }
}

// The desktop's font, as a desktop sets the application's before any window
// is built, scales the whole layout: 11 pt by about 1.22, 16 pt by about 1.78.
void FormWindowTest::layoutGrowsWithTheDesktopFont() {
    QFETCH(QString, window);
    QFETCH(double, points);
    QFETCH(QString, picture);
    QFETCH(QSize, logicalSize);
    QFont desktop = QApplication::font();
    desktop.setPointSizeF(points);
    QApplication::setFont(desktop);
    FormWindow& form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const double desktopFactor = std::max(1.0, points / 9);
    QVERIFY(qFuzzyCompare(form.desktopScale().factor(), desktopFactor));
    // The screen may be too small for the scaled layout, which then shrinks to fit it.
    const twips::LayoutScale scale = form.layoutScale();
    QVERIFY2(scale.factor() <= desktopFactor && scale.factor() >= desktopFactor * FormWindow::kSmallestFit - 1e-9,
             qPrintable(QString::number(scale.factor())));
    const int pixelSize = qRound(11 * scale.factor());
    QCOMPARE(form.font().pixelSize(), pixelSize);

    for (const form_layout::Controls::Placed& placed : form.controls().placed()) {
        QWidget* control = placed.widget;
        const QRect expected = scale.Scaled(placed.design);
        const QRect actual = control->geometry();
        const QString where = QStringLiteral("%1: %2,%3 %4x%5, not %6,%7 %8x%9")
                                  .arg(control->objectName())
                                  .arg(actual.x())
                                  .arg(actual.y())
                                  .arg(actual.width())
                                  .arg(actual.height())
                                  .arg(expected.x())
                                  .arg(expected.y())
                                  .arg(expected.width())
                                  .arg(expected.height());
        if (scale.isOne()) {
            // Exactly today's: twips / 15, and a label widened over empty background keeps its left edge.
            QVERIFY2(actual.topLeft() == placed.design.topLeft() && actual.height() == placed.design.height() &&
                         actual.width() >= placed.design.width(),
                     qPrintable(where));
        }
        // A label without a box may grow to the right over empty background.
        const bool widened = qobject_cast<QLabel*>(control) && actual.width() > expected.width();
        QVERIFY2(WithinOnePixel(actual.x(), expected.x()) && WithinOnePixel(actual.y(), expected.y()) &&
                     WithinOnePixel(actual.height(), expected.height()) &&
                     (widened || WithinOnePixel(actual.width(), expected.width())),
                 qPrintable(where));
        if (!control->isVisibleTo(&form)) continue;
        QVERIFY2(captions::CaptionFits(control), qPrintable(control->objectName()));
        if (!control->testAttribute(Qt::WA_SetFont)) QCOMPARE(control->font().pixelSize(), pixelSize);
    }

    WindowPicture* drawn = form.surface()->picture();
    const QSize pictureSize = scale.Scaled(logicalSize);
    QCOMPARE(drawn->size(), pictureSize);
    const qreal ratio = form.devicePixelRatioF();
    for (const prepared_picture::Piece& piece : drawn->pieces()) {
        QVERIFY(qAbs(piece.pixels.width() - piece.place.width() * ratio) < 1);
        QVERIFY(qAbs(piece.pixels.height() - piece.place.height() * ratio) < 1);
    }
    // Drawn from the copy at twice the density wherever the scale and the
    // screen together ask for more than one: closer to it, scaled, than to the other copy.
    const bool dense = scale.factor() * ratio > 1;
    const QString right = picture + (dense ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
    const QString other = picture + (dense ? QStringLiteral(".png") : QStringLiteral("@2x.png"));
    const QSize devicePixels = (QSizeF(pictureSize) * ratio).toSize();
    const QColor background = form.palette().color(QPalette::Window);
    const QImage painted = PaintedPicture(*drawn, background);
    QCOMPARE(painted.size(), devicePixels);
    const double fromRight = MeanDifference(painted, FileOverBackground(right, devicePixels, ratio, background));
    const double fromOther = MeanDifference(painted, FileOverBackground(other, devicePixels, ratio, background));
    QVERIFY2(fromRight < fromOther,
             qPrintable(QStringLiteral("%1 from %2, %3 from %4").arg(fromRight).arg(right).arg(fromOther).arg(other)));
}

void FormWindowTest::smallScreensFitBeforeTheyScroll_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("client");
    for (const char* window : {"Form1", "Form2", "Form3"}) {
        const QByteArray name(window);
        QTest::newRow(name + " on 1366x768 at 125 %") << window << QSize(1093, 595);
        QTest::newRow(name + " on 1024x600") << window << QSize(1024, 570);
        QTest::newRow(name + " on 1920x1080 at 150 %") << window << QSize(1280, 720);
    }
}

void FormWindowTest::smallScreensFitBeforeTheyScroll() {
    QFETCH(QString, window);
    QFETCH(QSize, client);
    if (qApp->devicePixelRatio() != 1) QSKIP("the large screen is measured at scale 1");
    FormWindow& form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.showNormal();
    form.resize(client);
    QTRY_COMPARE(form.size(), client);
    QCOMPARE(form.findChild<QScrollArea*>(QStringLiteral("Scroller")), nullptr);
    QVERIFY(form.layoutScale().factor() >= FormWindow::kSmallestFit);
    for (QWidget* control : form.surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisibleTo(&form)) continue;
        const QRect inWindow(control->mapTo(&form, QPoint(0, 0)), control->size());
        QVERIFY2(form.rect().contains(inWindow), qPrintable(control->objectName()));
        QVERIFY2(captions::CaptionFits(control), qPrintable(control->objectName()));
    }
    // Fitted, often to a pixel of its edge, the layout stays put whatever the
    // focus or the wheel does, and so it does once the window has scrolled.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    StaysPut(form);
    if (QTest::currentTestFailed()) return;
    form.resize(kSmallWindow);
    QTRY_VERIFY(Scrolls(&form));
    form.resize(client);
    QTRY_VERIFY(!Scrolls(&form));
    StaysPut(form);
}

void FormWindowTest::aScrollingWindowOpensAtTheTopLeft_data() { AddWindowRows(); }

// Wherever the design's first focus is, reading starts at the top-left; the
// view follows the focus once a key moves it.
void FormWindowTest::aScrollingWindowOpensAtTheTopLeft() {
    QFETCH(QString, window);
    SetDesktopPoints(20);
    FormWindow& form = OnTheLaptop(Open(window));
    QTRY_VERIFY(ScrollAreaOf(&form)->verticalScrollBar()->isVisible());
    QVERIFY(ScrollAreaOf(&form)->horizontalScrollBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), form.controls().lowestTab());
    QCOMPARE(ViewOrigin(&form), QPoint(0, 0));
    if (window != QLatin1String("Form1")) {
        QLineEdit* rate = AsConverter(form).ui().rate;
        QVERIFY2(FullyInView(rate), qPrintable(Where(rate)));
    }

    QWidget* first = FocusedControl();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY2(FullyInView(FocusedControl()), qPrintable(Where(FocusedControl())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(FocusedControl(), first);
    QVERIFY2(FullyInView(first), qPrintable(Where(first)));

    // Shown again, it starts at the top-left again.
    ScrollAreaOf(&form)->horizontalScrollBar()->setValue(ScrollAreaOf(&form)->horizontalScrollBar()->maximum());
    ScrollAreaOf(&form)->verticalScrollBar()->setValue(ScrollAreaOf(&form)->verticalScrollBar()->maximum());
    form.hide();
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(ViewOrigin(&form), QPoint(0, 0));
}

void FormWindowTest::whatCalculateGivesComesIntoView_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("result");
    for (const char* window : {"Form2", "Form3"}) {
        const QByteArray name(window);
        QTest::newRow(name + ", a result") << window << "12" << true;
        QTest::newRow(name + ", a message") << window << "" << false;
    }
}

// Clicked where it stands in view, "calcola" brings the result's box into view
// whether it wrote a result or a message was shown.
void FormWindowTest::whatCalculateGivesComesIntoView() {
    QFETCH(QString, window);
    QFETCH(QString, rate);
    QFETCH(bool, result);
    SetDesktopPoints(20);
    converter::ConverterWindow& form = AsConverter(OnTheLaptop(Open(window)));
    QTRY_VERIFY(ScrollAreaOf(&form)->verticalScrollBar()->isVisible());
    form.ui().rate->setText(rate);
    for (QComboBox* dropDown : DropDowns(&form)) dropDown->setCurrentIndex(0);
    QPushButton* calculate = form.ui().calculate;
    QLabel* resultBox = form.ui().result;
    // Scrolled as a person would, to the button only.
    ScrollAreaOf(&form)->ensureWidgetVisible(calculate, 0, 0);
    QScrollBar* across = ScrollAreaOf(&form)->horizontalScrollBar();
    across->setValue(std::max(across->value(), calculate->x()));
    QVERIFY(FullyInView(calculate));
    QVERIFY(!FullyInView(resultBox));

    QTest::mouseClick(calculate, Qt::LeftButton);
    QCOMPARE(resultBox->text().isEmpty(), !result);
    QCOMPARE(recorder_->messages.size(), result ? 0 : 1);
    QVERIFY2(FullyInView(resultBox), qPrintable(QStringLiteral("%1 from %2,%3")
                                                    .arg(Where(resultBox))
                                                    .arg(ViewOrigin(&form).x())
                                                    .arg(ViewOrigin(&form).y())));
}

void FormWindowTest::captionsStayInsideTheLayout_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<double>("fit");
    for (const double points : {9.0, 10.0, 10.5, 11.0, 12.0, 13.0, 14.0, 15.5, 16.0, 18.0, 20.0}) {
        for (const double fit : {1.0, 0.95, 0.9, 0.87, 0.83, 0.8}) {
            QTest::addRow("%g pt, fit %g", points, fit) << points << fit;
        }
    }
}

// At any font size and fit, each caption wraps in its box or takes room the
// layout has beside it: never past the layout's other controls and picture,
// nor over a control it did not touch in the design.
void FormWindowTest::captionsStayInsideTheLayout() {
    QFETCH(double, points);
    QFETCH(double, fit);
    if (qApp->devicePixelRatio() != 1) QSKIP("the layout is measured at scale 1");
    SetDesktopPoints(points);
    for (const char* window : {"Form1", "Form2", "Form3"}) {
        FormWindow& form = Open(QString::fromLatin1(window));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.showNormal();
        const double fitNow = form.layoutScale().factor() / form.desktopScale().factor();
        const QSize whole = form.surface()->extent() / fitNow;
        form.resize(QSize(std::ceil(whole.width() * fit), std::ceil(whole.height() * fit)) + QSize(1, 1));
        QTRY_VERIFY(form.layoutScale().factor() <= form.desktopScale().factor() * fit + 1e-9);
        const std::vector<form_layout::Controls::Placed>& placed = form.controls().placed();
        for (const form_layout::Controls::Placed& control : placed) {
            QWidget* widget = control.widget;
            if (!widget->isVisibleTo(&form)) continue;
            const QString where =
                QStringLiteral("%1/%2 at %3").arg(window, Where(widget)).arg(form.layoutScale().factor());
            QVERIFY2(captions::CaptionFits(widget), qPrintable(where));
            int rightOfTheOthers = form.layoutScale().Scaled(control.design).right();
            for (const form_layout::Controls::Placed& other : placed) {
                if (other.widget == widget || other.widget->parentWidget() != widget->parentWidget() ||
                    !other.widget->isVisibleTo(&form)) {
                    continue;
                }
                rightOfTheOthers = std::max(rightOfTheOthers, other.widget->geometry().right());
                if (control.design.intersects(other.design)) continue;
                QVERIFY2(!widget->geometry().intersects(other.widget->geometry()),
                         qPrintable(where + QStringLiteral(" over ") + Where(other.widget)));
            }
            if (widget->parentWidget() == form.surface()) {
                rightOfTheOthers = std::max(rightOfTheOthers, form.surface()->picture()->geometry().right());
            } else {
                QVERIFY2(widget->parentWidget()->contentsRect().contains(widget->geometry()), qPrintable(where));
            }
            QVERIFY2(widget->geometry().right() <= rightOfTheOthers, qPrintable(where));
        }
    }
}

void FormWindowTest::targetsGrowWithTheLayout_data() {
    QTest::addColumn<QString>("style");
    for (const char* style : {"Fusion", "Adwaita", "Adwaita-HighContrast"}) QTest::newRow(style) << style;
}

// The option indicators, the drop-down's arrow and the scroll bars grow with
// the layout, as the captions beside them do: at 16 pt at least half as large
// again as at 9 pt.
void FormWindowTest::targetsGrowWithTheLayout() {
    QFETCH(QString, style);
    if (qApp->devicePixelRatio() != 1) QSKIP("drawn pixels are measured at scale 1");
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) QSKIP("style not installed");
    const QString before = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    QApplication::setStyle(style);
    QApplication::setPalette(QApplication::style()->standardPalette());
    struct Sizes {
        QSize indicator;
        QSize arrow;
        int bar = 0;
    };
    std::map<double, Sizes> measured;
    for (const double points : {9.0, 16.0, 20.0}) {
        SetDesktopPoints(points);
        MakeWindows();
        auto& form = static_cast<Form2&>(Open(QStringLiteral("Form2")));
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Sizes& sizes = measured[points];
        sizes.indicator = DrawnIndicator(form.ui().effective);
        sizes.arrow = DrawnArrow(form.ui().frequency);
        const double scale = form.layoutScale().factor();
        form.showNormal();
        form.resize(kSmallWindow);
        QTRY_VERIFY(ScrollAreaOf(&form)->verticalScrollBar()->isVisible());
        sizes.bar = ScrollAreaOf(&form)->verticalScrollBar()->width();
        qInfo("%s at %g pt, scale %.2f: indicator %dx%d, arrow %dx%d, scroll bar %d", qPrintable(style), points, scale,
              sizes.indicator.width(), sizes.indicator.height(), sizes.arrow.width(), sizes.arrow.height(), sizes.bar);
        RemoveWindows();
    }
    QApplication::setStyle(before);
    QApplication::setPalette(palette);
    const Sizes& small = measured[9];
    QVERIFY(!small.indicator.isEmpty() && !small.arrow.isEmpty() && small.bar > 0);
    for (const double points : {16.0, 20.0}) {
        const Sizes& large = measured[points];
        QVERIFY2(large.indicator.width() >= 1.5 * small.indicator.width() &&
                     large.indicator.height() >= 1.5 * small.indicator.height(),
                 qPrintable(QStringLiteral("indicator at %1 pt").arg(points)));
        QVERIFY2(large.arrow.width() >= 1.5 * small.arrow.width() && large.arrow.height() >= 1.5 * small.arrow.height(),
                 qPrintable(QStringLiteral("arrow at %1 pt").arg(points)));
        QVERIFY2(large.bar >= 1.5 * small.bar, qPrintable(QStringLiteral("scroll bar at %1 pt").arg(points)));
    }
}

int main(int argc, char* argv[]) { return RunOnALargeScreen<FormWindowTest>(argc, argv); }

#include "form_window_test.moc"
