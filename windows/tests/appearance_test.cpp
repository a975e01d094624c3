// How the real windows look and reach under other palettes, scales and
// window sizes: captions readable on what they are drawn on, pictures as
// dense as the screen, every control reachable in a small window.
#include "controls.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "test_support.h"
#include "toolkit.h"
#include "windowset.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>

using namespace test_support;

namespace {

// The factory gives the style to the caller, who must delete it. The palette is returned by value
// and outlives it, and does not depend on the desktop the tests run on.
QPalette FusionPalette() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// Fusion's palette with these colours, in the order of kRoles, in place of its
// own; an empty colour keeps Fusion's.
QPalette PaletteOf(const std::array<const char*, 8>& colours) {
    // The rows of the caption test list their colours by position, so a change of order here must
    // be made in every row as well.
    constexpr std::array<QPalette::ColorRole, 8> kRoles = {
        QPalette::Window, QPalette::WindowText, QPalette::Button,      QPalette::ButtonText,
        QPalette::Base,   QPalette::Text,       QPalette::ToolTipBase, QPalette::ToolTipText};
    QPalette palette = FusionPalette();
    for (std::size_t i = 0; i < kRoles.size(); ++i) {
        // Every entry must be given, if only as an empty string: one left out of the list would be
        // a null pointer, and it is read here.
        if (*colours[i] != '\0') palette.setColor(kRoles[i], QColor(QString::fromLatin1(colours[i])));
    }
    return palette;
}

// The colour a control's caption is drawn in and the colour under it; an
// invalid text colour for a control without a caption.
struct DrawnCaption {
    QColor text;
    QColor background;
};

// Climbs from the control to the first widget that fills its own background, or to the window,
// which is where the colour behind a transparent control comes from.
QColor BackgroundUnder(const QWidget* control) {
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (widget->autoFillBackground() || widget->isWindow()) {
            // The role is asked of the widget, not assumed to be Window, because a widget may be
            // set to fill itself with another colour of the palette.
            return widget->palette().color(widget->backgroundRole());
        }
    }
    return {};
}

// The order of the tests matters: a push button is an abstract button too, but draws its caption
// on its own face, while the other buttons draw theirs on whatever lies behind them. Controls of
// other kinds give an invalid colour, and the caller skips them.
DrawnCaption CaptionColours(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty()) return {};
        return {button->palette().color(QPalette::ButtonText), button->palette().color(QPalette::Button)};
    }
    if (const auto* option = qobject_cast<const QAbstractButton*>(control)) {
        if (option->text().isEmpty()) return {};
        return {option->palette().color(QPalette::WindowText), BackgroundUnder(option)};
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        if (frame->title().isEmpty()) return {};
        // The style chooses the title's colour.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        // The style hint is an int that carries a packed colour, so it is turned back into an
        // unsigned QRgb before its channels are read.
        const QRgb title =
            static_cast<QRgb>(frame->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, frame));
        return {QColor::fromRgba(title), BackgroundUnder(frame)};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty()) return {};
        // The label's own role is used, so a label set to draw with the tooltip colours is
        // measured with those.
        return {label->palette().color(label->foregroundRole()), BackgroundUnder(label)};
    }
    return {};
}

// Each converter with a worked example, so that its result label has a caption.
void ShowResults(WindowSet& windows) {
    // Both converters need a rate and their frequencies before the button is clicked, or a message
    // would come instead of a result. Form2 gets 12 at row 0, 12 times a year; Form3 gets 1 and
    // goes from row 0 to row 5, from 12 times a year to once.
    Form2& form2 = windows.ShowForm2();
    Control<QLineEdit>(&form2, "Text2")->setText(QStringLiteral("12"));
    Control<QComboBox>(&form2, "Combo1")->setCurrentIndex(0);
    Control<QPushButton>(&form2, "Command1")->click();
    Form3& form3 = windows.ShowForm3();
    Control<QLineEdit>(&form3, "Text2")->setText(QStringLiteral("1"));
    Control<QComboBox>(&form3, "Combo1")->setCurrentIndex(0);
    Control<QComboBox>(&form3, "Combo2")->setCurrentIndex(5);
    Control<QPushButton>(&form3, "Command3")->click();
}

}  // namespace

// The contrast tests call the toolkit's functions directly; the others open the real windows. Both
// run with the fixture's windows made anew for each data row.
class AppearanceTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contrastRatioFollowsWcag_data();
    void contrastRatioFollowsWcag();
    void contrastRatioIsExactForEveryGrey();
    void readableTextColourKeepsAReadablePair_data();
    void readableTextColourKeepsAReadablePair();
    void everyCaptionReadsOnItsBackground_data();
    void everyCaptionReadsOnItsBackground();
    void captionsKeepTheSizeOfTheirNeighbours();
    void captionFitsWithoutCoveringAnything_data();
    void captionFitsWithoutCoveringAnything();
    void picturesAreAsDenseAsTheScreen_data();
    void picturesAreAsDenseAsTheScreen();
    void tabBringsEveryControlIntoASmallWindow_data();
    void tabBringsEveryControlIntoASmallWindow();
    void lastControlsCanBeScrolledToAndClicked_data();
    void lastControlsCanBeScrolledToAndClicked();
    void maximisedOnALargeScreenNothingScrolls_data();
    void maximisedOnALargeScreenNothingScrolls();
};

// The windows are made but not started, because the caption test has to set its palette before
// they are.
void AppearanceTest::init() { MakeWindows(); }

void AppearanceTest::cleanup() {
    RemoveWindows();
    // The palette belongs to the application and would outlast the test, so the next one would
    // start with the colours of this row.
    QApplication::setPalette(FusionPalette());
}

void AppearanceTest::contrastRatioFollowsWcag_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the highest
    // there is.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor("#6f6f6f") << QColor("#6f6f6f") << 1.0;
    // Just under and just over the 4.5:1 line on white.
    QTest::newRow("#777777 on white") << QColor("#777777") << QColor(Qt::white) << 4.48;
    QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
    // Channel 10 is 10 / 255 = 0.0392, just below the 0.03928 where the curve starts, so it is
    // divided by 12.92: 0.00304. On black that gives 0.05304 / 0.05 = 1.06.
    QTest::newRow("dark channel on the linear part") << QColor("#0a0a0a") << QColor(Qt::black) << 1.06;
}

void AppearanceTest::contrastRatioFollowsWcag() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // The expected ratios are written to two decimals, so half a unit of the second decimal is
    // allowed.
    QVERIFY2(qAbs(toolkit::ContrastRatio(first, second) - ratio) < 0.005,
             qPrintable(QString::number(toolkit::ContrastRatio(first, second))));
}

void AppearanceTest::contrastRatioIsExactForEveryGrey() {
    // Against the formula with the math library's pow, for each 8-bit grey on black and on white.
    const auto linear = [](double channel) {
        // Two pieces: a straight line for the darkest channels and a power curve above it. Running
        // through all 256 levels covers both and the step between them.
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    for (int level = 0; level < 256; ++level) {
        const QColor grey(level, level, level);
        // The three channels of a grey are equal and their weights add up to 1, so the luminance
        // is that of a single channel.
        const double luminance = linear(grey.redF());
        const double onBlack = (luminance + 0.05) / 0.05;
        const double onWhite = 1.05 / (luminance + 0.05);
        // The two values are divided, not subtracted, so the bound is relative and equally strict
        // at a ratio of 1 and at 21.
        QVERIFY2(qAbs(toolkit::ContrastRatio(grey, Qt::black) / onBlack - 1) < 1e-13, qPrintable(grey.name()));
        QVERIFY2(qAbs(toolkit::ContrastRatio(grey, Qt::white) / onWhite - 1) < 1e-13, qPrintable(grey.name()));
    }
}

void AppearanceTest::readableTextColourKeepsAReadablePair_data() {
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("paired");
    QTest::addColumn<QColor>("drawn");
    // White on #6f6f6f is about 5.0:1, above the 4.5 needed, so the paired colour is kept although
    // black or white is not being chosen afresh.
    QTest::newRow("readable pair kept") << QColor("#6f6f6f") << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("coloured pair kept") << QColor("#ffffdc") << QColor("#00008b") << QColor("#00008b");
    QTest::newRow("dark on dark: white") << QColor("#3f3f36") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("light on pale: black") << QColor("#ffffdc") << QColor("#f0f0f0") << QColor(Qt::black);
    // White on #777777 gives 4.48 and black 21 / 4.48 = 4.69, so black wins, if by little. The
    // paired #888888 is far too close to the fill to be kept.
    QTest::newRow("mid grey: the better of the two") << QColor("#777777") << QColor("#888888") << QColor(Qt::black);
}

// The function takes the fill and the text colour the palette pairs with it. The rows cover a pair
// that is kept, a replacement by white or by black, and a fill where the two are nearly equal.
void AppearanceTest::readableTextColourKeepsAReadablePair() {
    QFETCH(QColor, fill);
    QFETCH(QColor, paired);
    QFETCH(QColor, drawn);
    QCOMPARE(toolkit::ReadableTextColour(fill, paired), drawn);
}

void AppearanceTest::everyCaptionReadsOnItsBackground_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << FusionPalette();
    // One palette a row: window, window text, button, button text, base, text, tooltip base, tooltip text.
    // clang-format off
    // A dark desktop theme that leaves Qt's pale tooltip colours in place.
    QTest::newRow("dark") << PaletteOf({"#2d2d2d", "#f0f0f0", "#353535", "#f0f0f0", "#1e1e1e", "#f0f0f0", "#ffffdc", "#000000"});
    // The two empty entries are the button and the base, which stay as Fusion has them. The
    // tooltip is a dark one here, the reverse of the pale tooltip in the other themes.
    QTest::newRow("adwaita-like") << PaletteOf({"#f6f5f4", "#2e3436", "", "#2e3436", "", "#2e3436", "#6f6f6f", "#ffffff"});
    // A scheme whose tooltip text is as dark as its tooltip background.
    QTest::newRow("faulty tooltip") << PaletteOf({"", "", "", "", "", "", "#3f3f36", "#000000"});
    QTest::newRow("high contrast") << PaletteOf({"#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#ffff00", "#000000"});
    // clang-format on
}

void AppearanceTest::everyCaptionReadsOnItsBackground() {
    QFETCH(QPalette, palette);
    // Set before the windows start, so that colours worked out while they are built come from this
    // palette.
    QApplication::setPalette(palette);
    windows_->Start();
    ShowResults(*windows_);

    // Starts at the highest possible ratio, so the first caption below it takes its place. The
    // test goes through all three windows and judges the worst caption at the end, instead of
    // stopping at the first poor one.
    double lowest = 21;
    QString lowestCaption;
    int captions = 0;
    for (QWidget* window : QList<QWidget*>{windows_->form1(), windows_->form2(), windows_->form3()}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // isVisibleTo asks whether the control would show if its window did, so the windows
            // that are not on the screen at the moment are checked as well. Widgets without an
            // object name are passed over.
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            const DrawnCaption drawn = CaptionColours(control);
            if (!drawn.text.isValid()) continue;
            ++captions;
            const double ratio = toolkit::ContrastRatio(drawn.text, drawn.background);
            if (ratio < lowest) {
                lowest = ratio;
                lowestCaption =
                    QStringLiteral("%1/%2: %3 on %4")
                        .arg(window->objectName(), control->objectName(), drawn.text.name(), drawn.background.name());
            }
        }
    }
    // The log gives the lowest ratio and the number of captions even when the test passes, so a
    // palette that comes close to the limit, or a count that drops, can be noticed.
    qInfo("lowest contrast %.2f:1 (%s) over %d captions", lowest, qPrintable(lowestCaption), captions);
    QVERIFY2(lowest >= toolkit::kReadableContrast, qPrintable(lowestCaption));
}

void AppearanceTest::captionsKeepTheSizeOfTheirNeighbours() {
    windows_->Start();
    for (QWidget* window : QList<QWidget*>{windows_->form1(), &windows_->ShowForm2(), &windows_->ShowForm3()}) {
        // QFontInfo tells the size of the font really used, which may differ from the one asked
        // for.
        const int windowSize = QFontInfo(window->font()).pixelSize();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            const QString where = window->objectName() + QLatin1Char('/') + control->objectName();
            QVERIFY2(controls::CaptionFits(control), qPrintable(where));
            // A caption must fit at the full size of its window's letters: one that fits only
            // because its letters were made smaller fails here.
            QVERIFY2(QFontInfo(control->font()).pixelSize() == windowSize, qPrintable(where));
        }
    }
    // Too long for its box, the caption grows to the right over empty background.
    QWidget* tooLong = Control(windows_->form3(), "Label3");
    // The top left corner and the height stay those of the box, and only the width may pass its
    // 145 pixels. The stretch shows that the letters were not narrowed either.
    QCOMPARE(tooLong->geometry().topLeft(), QPoint(336, 16));
    QCOMPARE(tooLong->height(), 17);
    QVERIFY(tooLong->width() > 145);
    QCOMPARE(tooLong->font().stretch(), int(QFont::AnyStretch));
}

void AppearanceTest::captionFitsWithoutCoveringAnything_data() {
    QTest::addColumn<bool>("bordered");
    QTest::addColumn<QRect>("neighbour");  // empty: none
    QTest::addColumn<bool>("widens");
    QTest::newRow("empty background beside") << false << QRect() << true;
    // The box ends at x = 140 and the neighbour starts at 150 on the same line, so the 10 pixels
    // between them are not enough for the caption and the box must keep its width.
    QTest::newRow("a neighbour beside") << false << QRect(150, 0, 60, 17) << false;
    // The box is 17 high and this neighbour starts at y = 20, so it does not stand in the way of
    // growth to the right.
    QTest::newRow("a neighbour below only") << false << QRect(0, 20, 200, 17) << true;
    // A border makes the edge of the box visible, so it is left where it is even with nothing
    // beside it.
    QTest::newRow("a box with a border") << true << QRect() << false;
}

void AppearanceTest::captionFitsWithoutCoveringAnything() {
    QFETCH(bool, bordered);
    QFETCH(QRect, neighbour);
    QFETCH(bool, widens);
    QWidget parent;
    QFont font = parent.font();
    // The size is given in pixels, so it does not vary with the screen's resolution, and is set on
    // the parent, from which the label takes its font.
    font.setPixelSize(11);
    parent.setFont(font);
    parent.resize(400, 100);
    auto* label = new QLabel(QStringLiteral("Tasso effettivo in percentuale"), &parent);
    label->setWordWrap(true);
    if (bordered) label->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QRect box(0, 0, 140, 17);
    label->setGeometry(box);
    // The parent owns the neighbour and the label, and deletes both when the test returns.
    if (!neighbour.isEmpty()) (new QWidget(&parent))->setGeometry(neighbour);
    // The caption must be too long to begin with, or fitting it would have nothing to do and the
    // checks below would prove nothing.
    QVERIFY(!controls::CaptionFits(label));

    controls::FitCaption(label);
    QVERIFY(controls::CaptionFits(label));
    QCOMPARE(label->geometry().topLeft(), box.topLeft());
    QCOMPARE(label->height(), box.height());
    // Either the box widened, and then the letters keep their 11 pixels, or it kept its width, and
    // then the caption fits by its letters alone.
    QCOMPARE(label->width() > box.width(), widens);
    if (!neighbour.isEmpty()) QVERIFY(!label->geometry().intersects(neighbour));
    if (widens) QCOMPARE(QFontInfo(label->font()).pixelSize(), 11);

    // Fitted again after its caption changed, it starts from its neighbours' letters.
    label->setGeometry(box);
    label->setText(QStringLiteral("Tasso"));
    controls::FitCaption(label);
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 11);
    QCOMPARE(label->geometry(), box);
}

namespace {

// The picture as the surface paints it over background, at the surface's
// density, without the controls.
QImage PaintedPicture(controls::FormSurface& surface, const QColor& background) {
    const qreal ratio = surface.devicePixelRatioF();
    // The image has one pixel for each pixel of the screen. Its format is the one used in
    // OverBackground, as images of different formats could not be compared directly.
    QImage painted(surface.pictureRect().size() * ratio, QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(ratio);
    painted.fill(background);
    // The empty flags leave out both the child widgets and the window's background, so what is
    // painted is the surface's own drawing over the colour filled in above.
    surface.render(&painted, QPoint(), QRegion(surface.pictureRect()), QWidget::RenderFlags());
    return painted;
}

QImage OverBackground(const QImage& file, const QColor& background) {
    QImage expected(file.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(file.devicePixelRatio());
    expected.fill(background);
    // The painter is a temporary and ends with this statement, so the drawing is finished before
    // the image is returned. The image has the file's density, so each pixel of the file falls on
    // one pixel.
    QPainter(&expected).drawImage(0, 0, file);
    return expected;
}

}  // namespace

void AppearanceTest::picturesAreAsDenseAsTheScreen_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("logicalSize");
    QTest::newRow("menu") << "Form1"
                          << ":/assets/menu" << QSize(400, 334);
    // The two converters share one picture, so their rows differ only in the window.
    QTest::newRow("nominal-effective") << "Form2"
                                       << ":/assets/converter" << QSize(299, 280);
    QTest::newRow("frequency") << "Form3"
                               << ":/assets/converter" << QSize(299, 280);
}

void AppearanceTest::picturesAreAsDenseAsTheScreen() {
    QFETCH(QString, window);
    QFETCH(QString, picture);
    QFETCH(QSize, logicalSize);
    const qreal ratio = qApp->devicePixelRatio();
    controls::FormWindow& form = Open(window);
    QCOMPARE(form.devicePixelRatioF(), ratio);

    const std::vector<controls::PicturePiece>& drawn = form.surface()->picture();
    // The picture is held in pieces, and without this check the loop would accept a surface that
    // has none.
    QVERIFY(!drawn.empty());
    for (const controls::PicturePiece& piece : drawn) {
        // At a fractional scale the exact size may not be whole: 299 x 1.25 = 373.75. A difference
        // of less than one pixel is therefore allowed.
        QVERIFY(qAbs(piece.pixels.width() - piece.place.width() * ratio) < 1);
        QVERIFY(qAbs(piece.pixels.height() - piece.place.height() * ratio) < 1);
    }
    QCOMPARE(form.surface()->pictureRect().size(), logicalSize);
    // At a whole ratio, drawn pixel for pixel as the file of that density, not from a scaled copy of another.
    if (ratio == 1 || ratio == 2) {
        const QString file = picture + (ratio == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        const QColor background = form.palette().color(QPalette::Window);
        QCOMPARE(PaintedPicture(*form.surface(), background), OverBackground(QImage(file), background));
    }

    // The window manager picks the icon's size; whole ratios have a file each.
    const qreal wholeRatio = std::ceil(ratio);
    const QPixmap icon = form.windowIcon().pixmap(QSize(48, 48), wholeRatio);
    QCOMPARE(icon.size(), QSize(48, 48) * wholeRatio);
    QCOMPARE(icon.devicePixelRatio(), wholeRatio);
}

namespace {

// For windows that are too small for their contents: a window that fits has no scroll area, as the
// last test checks.
QScrollArea* ScrollAreaOf(QWidget* window) { return Control<QScrollArea>(window, "Scroller"); }

// Where a control stands in the visible part of its window's scrolled surface.
QRect InView(QWidget* control) {
    QWidget* viewport = ScrollAreaOf(control->window())->viewport();
    return {control->mapTo(viewport, QPoint(0, 0)), control->size()};
}

// The whole rectangle has to lie inside the visible part: a control cut at an edge counts as out
// of view.
bool FullyInView(QWidget* control) {
    return ScrollAreaOf(control->window())->viewport()->rect().contains(InView(control));
}

// A drop-down's focus sits in its edit field; the control is the drop-down.
QWidget* FocusedControl() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && qobject_cast<QComboBox*>(focused->parentWidget())) return focused->parentWidget();
    return focused;
}

// Takes the controls by name, as FocusedControl's result is recorded by name too, so that the two
// sets can be compared.
QSet<QString> FocusableControls(QWidget* window) {
    QSet<QString> names;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // The focus policy is a set of flags, so the Tab flag is picked out: a control that takes
        // the focus by click alone is not expected to be reached.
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

// Smaller than the windows' contents both ways: the menu's end button reaches to x = 664 + 81 =
// 745 and its credits to y = 680 + 25 = 705, so both scroll bars are needed.
constexpr QSize kSmallWindow(640, 480);

}  // namespace

void AppearanceTest::tabBringsEveryControlIntoASmallWindow_data() { AddWindowRows(); }

void AppearanceTest::tabBringsEveryControlIntoASmallWindow() {
    QFETCH(QString, window);
    controls::FormWindow& form = Open(window);
    // The windows open maximised, so they are put back to normal before the new size is asked for.
    form.showNormal();
    form.resize(kSmallWindow);
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The window system may apply the new size later, so the check is repeated until the scroll
    // bar shows. Only then is the small layout in place.
    QTRY_VERIFY(ScrollAreaOf(&form)->verticalScrollBar()->isVisible());

    const QSet<QString> focusable = FocusableControls(&form);
    QSet<QString> reached;
    // One press of Tab for each control. If one were visited twice, another would be missing from
    // the set at the end, as there are no presses to spare.
    for (int press = 0; press < focusable.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* control = FocusedControl();
        QVERIFY(control);
        reached << control->objectName();
        // Checked right after each press, as the window has to scroll by itself to the control
        // that took the focus. A failure tells where the control stands and how large the visible
        // part is.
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

void AppearanceTest::lastControlsCanBeScrolledToAndClicked_data() { AddWindowRows(); }

void AppearanceTest::lastControlsCanBeScrolledToAndClicked() {
    QFETCH(QString, window);
    controls::FormWindow& form = Open(window);
    form.showNormal();
    form.resize(kSmallWindow);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QScrollBar* across = ScrollAreaOf(&form)->horizontalScrollBar();
    QScrollBar* down = ScrollAreaOf(&form)->verticalScrollBar();
    QTRY_VERIFY(across->isVisible() && down->isVisible());
    // Scrolled as a person drags the scroll bars, each control comes fully into view.
    for (QWidget* control : form.surface()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children of the surface are taken, so their x and y are positions on the
        // surface and can be given to the scroll bars as they are.
        if (!control->isVisibleTo(&form)) continue;
        // A scroll bar limits the value to its range, so for controls near the right or lower edge
        // the surface goes as far as it can, which must be enough to show them whole.
        across->setValue(control->x());
        down->setValue(control->y());
        QVERIFY2(FullyInView(control), qPrintable(control->objectName()));
    }
    // "end" is the last control of every window.
    QTest::mouseClick(Control(&form, "Command2"), Qt::LeftButton);
    // Exactly one request: the click reached the button, and did so once.
    QCOMPARE(recorder_->endRequests, 1);
}

void AppearanceTest::maximisedOnALargeScreenNothingScrolls_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    // A twip count of 9960 is 9960 / 15 = 664 pixels, the left edge of the menu's end button.
    QTest::addColumn<QRect>("pixels");  // twips / 15, in the window's client area
    QTest::newRow("menu end") << "Form1"
                              << "Command2" << QRect(664, 576, 81, 49);
    QTest::newRow("menu credits") << "Form1"
                                  << "Label1" << QRect(24, 680, 537, 25);
    QTest::newRow("nominal-effective end") << "Form2"
                                           << "Command2" << QRect(656, 576, 89, 41);
    QTest::newRow("nominal-effective legend line") << "Form2"
                                                   << "Label2(5)" << QRect(544, 176, 129, 17);
    QTest::newRow("frequency rate") << "Form3"
                                    << "Text2" << QRect(336, 40, 145, 41);
    QTest::newRow("frequency end") << "Form3"
                                   << "Command2" << QRect(656, 576, 89, 49);
}

void AppearanceTest::maximisedOnALargeScreenNothingScrolls() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    // The sizes below are those of a screen 1920 x 1080 in Qt's own units, which a scale other
    // than 1 would change.
    if (qApp->devicePixelRatio() != 1) QSKIP("the large screen is measured at scale 1");
    controls::FormWindow& form = Open(window);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Opened without asking for any size, the window must come up maximised and fill the whole
    // screen, frame included.
    QVERIFY(form.windowState() & Qt::WindowMaximized);
    QCOMPARE(form.frameGeometry().size(), QSize(1920, 1080));
    // A window that fits never gets a scroll area: no scroll bar and no
    // frame, not even for the first paint.
    QCOMPARE(form.findChild<QScrollArea*>(QStringLiteral("Scroller")), nullptr);
    // Looks at every scroll bar in the window, those inside other controls too, and none may be
    // visible.
    for (const QScrollBar* bar : form.findChildren<QScrollBar*>()) QVERIFY(!bar->isVisible());
    QWidget* control = Control(&form, qPrintable(name));
    // Mapped to the window, so the comparison covers the offset of whatever holds the control as
    // well as its place in it.
    QCOMPARE(QRect(control->mapTo(&form, QPoint(0, 0)), control->size()), pixels);
}

// Takes the place of QTEST_MAIN because the last test counts on a screen of 1920 x 1080.
int main(int argc, char* argv[]) { return RunOnALargeScreen<AppearanceTest>(argc, argv); }

#include "appearance_test.moc"
