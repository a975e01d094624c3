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
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <memory>

using namespace test_support;

namespace {

QPalette FusionPalette() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

struct PaletteColours {
    QString window = {}, windowText = {}, button = {}, buttonText = {}, base = {}, text = {}, tooltipBase = {},
            tooltipText = {};
};

// Fusion's palette with the given colours in place of its own; empty keeps Fusion's.
QPalette PaletteOf(const PaletteColours& colours) {
    QPalette palette = FusionPalette();
    const std::pair<QPalette::ColorRole, const QString&> roles[] = {
        {QPalette::Window, colours.window},           {QPalette::WindowText, colours.windowText},
        {QPalette::Button, colours.button},           {QPalette::ButtonText, colours.buttonText},
        {QPalette::Base, colours.base},               {QPalette::Text, colours.text},
        {QPalette::ToolTipBase, colours.tooltipBase}, {QPalette::ToolTipText, colours.tooltipText},
    };
    for (const auto& [role, colour] : roles) {
        if (!colour.isEmpty()) palette.setColor(role, QColor(colour));
    }
    return palette;
}

// The colour a control's caption is drawn in and the colour under it; an
// invalid text colour for a control without a caption.
struct DrawnCaption {
    QColor text;
    QColor background;
};

QColor BackgroundUnder(const QWidget* control) {
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (widget->autoFillBackground() || widget->isWindow()) return widget->palette().color(widget->backgroundRole());
    }
    return {};
}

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
        const QRgb title = static_cast<QRgb>(frame->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, frame));
        return {QColor::fromRgba(title), BackgroundUnder(frame)};
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->text().isEmpty()) return {};
        return {label->palette().color(label->foregroundRole()), BackgroundUnder(label)};
    }
    return {};
}

// Each converter with a worked example, so that its result label has a caption.
void ShowResults(WindowSet& windows) {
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

class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void contrastRatioFollowsWcag_data();
    void contrastRatioFollowsWcag();
    void readableTextColourKeepsAReadablePair_data();
    void readableTextColourKeepsAReadablePair();
    void everyCaptionReadsOnItsBackground_data();
    void everyCaptionReadsOnItsBackground();

private:
    std::unique_ptr<RecordingPlatform> recorder_;
    std::unique_ptr<WindowSet> windows_;
};

void AppearanceTest::init() {
    recorder_ = std::make_unique<RecordingPlatform>();
    windows_ = std::make_unique<WindowSet>(recorder_->platform());
}

void AppearanceTest::cleanup() {
    windows_.reset();
    recorder_.reset();
    QApplication::setPalette(FusionPalette());
}

void AppearanceTest::contrastRatioFollowsWcag_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor("#6f6f6f") << QColor("#6f6f6f") << 1.0;
    // Just under and just over the 4.5:1 line on white.
    QTest::newRow("#777777 on white") << QColor("#777777") << QColor(Qt::white) << 4.48;
    QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
    QTest::newRow("dark channel on the linear part") << QColor("#0a0a0a") << QColor(Qt::black) << 1.06;
}

void AppearanceTest::contrastRatioFollowsWcag() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(toolkit::ContrastRatio(first, second) - ratio) < 0.005,
             qPrintable(QString::number(toolkit::ContrastRatio(first, second))));
}

void AppearanceTest::readableTextColourKeepsAReadablePair_data() {
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("paired");
    QTest::addColumn<QColor>("drawn");
    QTest::newRow("readable pair kept") << QColor("#6f6f6f") << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("coloured pair kept") << QColor("#ffffdc") << QColor("#00008b") << QColor("#00008b");
    QTest::newRow("dark on dark: white") << QColor("#3f3f36") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("light on pale: black") << QColor("#ffffdc") << QColor("#f0f0f0") << QColor(Qt::black);
    QTest::newRow("mid grey: the better of the two") << QColor("#777777") << QColor("#888888") << QColor(Qt::black);
}

void AppearanceTest::readableTextColourKeepsAReadablePair() {
    QFETCH(QColor, fill);
    QFETCH(QColor, paired);
    QFETCH(QColor, drawn);
    QCOMPARE(toolkit::ReadableTextColour(fill, paired), drawn);
}

void AppearanceTest::everyCaptionReadsOnItsBackground_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << FusionPalette();
    // A dark desktop theme that leaves Qt's pale tooltip colours in place.
    QTest::newRow("dark") << PaletteOf({.window = "#2d2d2d", .windowText = "#f0f0f0", .button = "#353535",
                                        .buttonText = "#f0f0f0", .base = "#1e1e1e", .text = "#f0f0f0",
                                        .tooltipBase = "#ffffdc", .tooltipText = "#000000"});
    QTest::newRow("adwaita-like") << PaletteOf({.window = "#f6f5f4", .windowText = "#2e3436", .buttonText = "#2e3436",
                                                .text = "#2e3436", .tooltipBase = "#6f6f6f", .tooltipText = "#ffffff"});
    // A scheme whose tooltip text is as dark as its tooltip background.
    QTest::newRow("faulty tooltip") << PaletteOf({.tooltipBase = "#3f3f36", .tooltipText = "#000000"});
    QTest::newRow("high contrast") << PaletteOf({.window = "#000000", .windowText = "#ffffff", .button = "#000000",
                                                 .buttonText = "#ffffff", .base = "#000000", .text = "#ffffff",
                                                 .tooltipBase = "#ffff00", .tooltipText = "#000000"});
}

void AppearanceTest::everyCaptionReadsOnItsBackground() {
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    windows_->Start();
    ShowResults(*windows_);

    double lowest = 21;
    QString lowestCaption;
    int captions = 0;
    for (QWidget* window : QList<QWidget*>{windows_->form1(), windows_->form2(), windows_->form3()}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            const DrawnCaption drawn = CaptionColours(control);
            if (!drawn.text.isValid()) continue;
            ++captions;
            const double ratio = toolkit::ContrastRatio(drawn.text, drawn.background);
            if (ratio < lowest) {
                lowest = ratio;
                lowestCaption = QStringLiteral("%1/%2: %3 on %4")
                                    .arg(window->objectName(), control->objectName(), drawn.text.name(),
                                         drawn.background.name());
            }
        }
    }
    qInfo("lowest contrast %.2f:1 (%s) over %d captions", lowest, qPrintable(lowestCaption), captions);
    QVERIFY2(lowest >= toolkit::kReadableContrast, qPrintable(lowestCaption));
}

QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
