// Captions: each fits its box without clipping or covering a neighbour,
// reads on what it is drawn on under any palette, and the result line
// stays whole however long its number.
#include "captions.h"
#include "colours.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace test_support;

namespace {

QPalette FusionPalette() {
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// Fusion's palette with these colours, in the order of kRoles, in place of its
// own; an empty colour keeps Fusion's.
QPalette PaletteOf(const std::array<const char*, 8>& colours) {
    constexpr std::array<QPalette::ColorRole, 8> kRoles = {
        QPalette::Window, QPalette::WindowText, QPalette::Button,      QPalette::ButtonText,
        QPalette::Base,   QPalette::Text,       QPalette::ToolTipBase, QPalette::ToolTipText};
    QPalette palette = FusionPalette();
    for (std::size_t i = 0; i < kRoles.size(); ++i) {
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

QColor BackgroundUnder(const QWidget* control) {
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (widget->autoFillBackground() || widget->isWindow()) {
            return widget->palette().color(widget->backgroundRole());
        }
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
        const QRgb title =
            static_cast<QRgb>(frame->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, frame));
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
    form2.ui().rate->setText(QStringLiteral("12"));
    form2.ui().frequency->setCurrentIndex(0);
    form2.ui().calculate->click();
    Form3& form3 = windows.ShowForm3();
    form3.ui().rate->setText(QStringLiteral("1"));
    form3.ui().currentFrequency->setCurrentIndex(0);
    form3.ui().newFrequency->setCurrentIndex(5);
    form3.ui().calculate->click();
}

}  // namespace

class CaptionsTest : public QObject, protected WindowsFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyCaptionFitsItsBox();
    void captionsKeepTheSizeOfTheirNeighbours();
    void captionFitsWithoutCoveringAnything_data();
    void captionFitsWithoutCoveringAnything();
    void everyCaptionReadsOnItsBackground_data();
    void everyCaptionReadsOnItsBackground();
    void longResultIsWhollyInsideLabel1_data();
    void longResultIsWhollyInsideLabel1();
    void builtWindowsFollowALivePaletteChange();
};

void CaptionsTest::init() { MakeWindows(); }

void CaptionsTest::cleanup() {
    RemoveWindows();
    QApplication::setPalette(FusionPalette());
}

void CaptionsTest::everyCaptionFitsItsBox() {
    for (QWidget* window : QList<QWidget*>{&Open("Form1"), &Open("Form2"), &Open("Form3")}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            QVERIFY2(captions::CaptionFits(control),
                     qPrintable(window->objectName() + QLatin1Char('/') + control->objectName()));
            QVERIFY2(QFontInfo(control->font()).pixelSize() >= 9,
                     qPrintable(control->objectName() + QStringLiteral(" shrank below 9 px")));
        }
    }
}

void CaptionsTest::captionsKeepTheSizeOfTheirNeighbours() {
    windows_->Start();
    for (QWidget* window : QList<QWidget*>{windows_->form1(), &windows_->ShowForm2(), &windows_->ShowForm3()}) {
        const int windowSize = QFontInfo(window->font()).pixelSize();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            const QString where = window->objectName() + QLatin1Char('/') + control->objectName();
            QVERIFY2(captions::CaptionFits(control), qPrintable(where));
            QVERIFY2(QFontInfo(control->font()).pixelSize() == windowSize, qPrintable(where));
        }
    }
    // Too long for its box, the caption grows to the right over empty background.
    QWidget* tooLong = Control(windows_->form3(), "Label3");
    QCOMPARE(tooLong->geometry().topLeft(), QPoint(336, 16));
    QCOMPARE(tooLong->height(), 17);
    QVERIFY(tooLong->width() > 145);
    QCOMPARE(tooLong->font().stretch(), int(QFont::AnyStretch));
}

void CaptionsTest::captionFitsWithoutCoveringAnything_data() {
    QTest::addColumn<bool>("bordered");
    QTest::addColumn<QRect>("neighbour");  // empty: none
    QTest::addColumn<bool>("widens");
    QTest::newRow("empty background beside") << false << QRect(0, 40, 400, 17) << true;
    QTest::newRow("a neighbour beside") << false << QRect(150, 0, 60, 17) << false;
    QTest::newRow("a neighbour below only") << false << QRect(0, 20, 200, 17) << true;
    QTest::newRow("no other control as wide") << false << QRect(0, 20, 150, 17) << false;
    QTest::newRow("nothing else in the layout") << false << QRect() << false;
    QTest::newRow("a box with a border") << true << QRect(0, 40, 400, 17) << false;
}

void CaptionsTest::captionFitsWithoutCoveringAnything() {
    QFETCH(bool, bordered);
    QFETCH(QRect, neighbour);
    QFETCH(bool, widens);
    QWidget parent;
    QFont font = parent.font();
    font.setPixelSize(11);
    parent.setFont(font);
    parent.resize(400, 100);
    auto* label = new QLabel(QStringLiteral("Tasso effettivo in percentuale"), &parent);
    label->setWordWrap(true);
    if (bordered) label->setFrameStyle(QFrame::Box | QFrame::Plain);
    const QRect box(0, 0, 140, 17);
    label->setGeometry(box);
    if (!neighbour.isEmpty()) (new QWidget(&parent))->setGeometry(neighbour);
    QVERIFY(!captions::CaptionFits(label));

    captions::FitCaption(label, {});
    QVERIFY(captions::CaptionFits(label));
    QCOMPARE(label->geometry().topLeft(), box.topLeft());
    QCOMPARE(label->height(), box.height());
    QCOMPARE(label->width() > box.width(), widens);
    if (!neighbour.isEmpty()) QVERIFY(!label->geometry().intersects(neighbour));
    // Only into the room the layout has.
    QVERIFY(label->geometry().right() <= std::max(box.right(), neighbour.right()));
    if (widens) QCOMPARE(QFontInfo(label->font()).pixelSize(), 11);

    // Fitted again after its caption changed, it starts from its neighbours' letters.
    label->setGeometry(box);
    label->setText(QStringLiteral("Tasso"));
    captions::FitCaption(label, {});
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 11);
    QCOMPARE(label->geometry(), box);
}

void CaptionsTest::everyCaptionReadsOnItsBackground_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << FusionPalette();
    // One palette a row: window, window text, button, button text, base, text, tooltip base, tooltip text.
    // clang-format off
    // A dark desktop theme that leaves Qt's pale tooltip colours in place.
    QTest::newRow("dark") << PaletteOf({"#2d2d2d", "#f0f0f0", "#353535", "#f0f0f0", "#1e1e1e", "#f0f0f0", "#ffffdc", "#000000"});
    QTest::newRow("adwaita-like") << PaletteOf({"#f6f5f4", "#2e3436", "", "#2e3436", "", "#2e3436", "#6f6f6f", "#ffffff"});
    // A scheme whose tooltip text is as dark as its tooltip background.
    QTest::newRow("faulty tooltip") << PaletteOf({"", "", "", "", "", "", "#3f3f36", "#000000"});
    QTest::newRow("high contrast") << PaletteOf({"#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffffff", "#ffff00", "#000000"});
    // clang-format on
}

namespace {

// The lowest contrast of any visible caption of the windows shown so far, and where.
double LowestCaptionContrast(WindowSet& windows, QString& where, int& captions) {
    double lowest = 21;
    for (QWidget* window : QList<QWidget*>{windows.form1(), windows.form2(), windows.form3()}) {
        if (!window) continue;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window)) continue;
            const DrawnCaption drawn = CaptionColours(control);
            if (!drawn.text.isValid()) continue;
            ++captions;
            const double ratio = colours::ContrastRatio(drawn.text, drawn.background);
            if (ratio < lowest) {
                lowest = ratio;
                where =
                    QStringLiteral("%1/%2: %3 on %4")
                        .arg(window->objectName(), control->objectName(), drawn.text.name(), drawn.background.name());
            }
        }
    }
    return lowest;
}

}  // namespace

void CaptionsTest::everyCaptionReadsOnItsBackground() {
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    windows_->Start();
    ShowResults(*windows_);

    QString lowestCaption;
    int captions = 0;
    const double lowest = LowestCaptionContrast(*windows_, lowestCaption, captions);
    qInfo("lowest contrast %.2f:1 (%s) over %d captions", lowest, qPrintable(lowestCaption), captions);
    QVERIFY2(lowest >= colours::kReadableContrast, qPrintable(lowestCaption));
}

void CaptionsTest::longResultIsWhollyInsideLabel1_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("nominal");  // Form2 only
    QTest::addColumn<int>("digits");    // of the integer part
    QTest::addColumn<int>("smallestPixels");
    // The largest percent a double holds: 309 digits before the decimals.
    QTest::newRow("nominal-effective, largest") << "Form2"
                                                << "1.49e307" << false << 309 << 1;
    QTest::newRow("nominal-effective, largest negative") << "Form2"
                                                         << "-1.49e307" << false << 309 << 1;
    QTest::newRow("nominal-effective, 3e16") << "Form2"
                                             << "3.6e17" << true << 17 << 9;
    QTest::newRow("nominal-effective, 1e24") << "Form2"
                                             << "1.2e25" << true << 25 << 8;
    QTest::newRow("nominal-effective, 1e40") << "Form2"
                                             << "1.2e41" << true << 41 << 8;
    QTest::newRow("frequency, largest") << "Form3"
                                        << "1.79e308" << false << 309 << 1;
    QTest::newRow("frequency, 1e20") << "Form3"
                                     << "1e20" << false << 21 << 8;
}

void CaptionsTest::longResultIsWhollyInsideLabel1() {
    QFETCH(QString, form);
    QFETCH(QString, rate);
    QFETCH(bool, nominal);
    QFETCH(int, digits);
    QFETCH(int, smallestPixels);
    auto* converter = static_cast<converter::ConverterWindow*>(&Open(form));
    Type(converter->ui().rate, rate);
    if (auto* form2 = dynamic_cast<Form2*>(converter)) {
        QTest::mouseClick(nominal ? form2->ui().nominal : form2->ui().effective, Qt::LeftButton);
        Pick(form2->ui().frequency, 0);
    } else {
        for (QComboBox* dropDown : DropDowns(converter)) Pick(dropDown, 5);
    }
    converter->ui().calculate->click();
    QVERIFY(recorder_->messages.isEmpty());

    auto* result = converter->ui().result;
    const QString line = result->text();
    const QRegularExpression number(QStringLiteral("^-?(\\d+)\\") + QLocale::system().decimalPoint() +
                                    QStringLiteral("\\d\\d% "));
    const QRegularExpressionMatch match = number.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QCOMPARE(match.captured(1).size(), digits);
    QVERIFY2(captions::CaptionFits(result), qPrintable(line));
    QVERIFY2(result->font().pixelSize() >= smallestPixels, qPrintable(QString::number(result->font().pixelSize())));

    // What is read out and what is copied is still the whole line.
    QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), line);
    result->setSelection(0, static_cast<int>(line.size()));
    QCOMPARE(result->selectedText(), line);
    if (!qEnvironmentVariableIsEmpty("RESULT_SCREENSHOTS")) {
        result->grab().save(qEnvironmentVariable("RESULT_SCREENSHOTS") + QLatin1Char('/') +
                            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                            QStringLiteral(".png"));
    }

    // A short result afterwards is drawn at the window's size again.
    Type(converter->ui().rate, QStringLiteral("12"));
    converter->ui().calculate->click();
    QCOMPARE(result->font().pixelSize(), converter->font().pixelSize());
}

void CaptionsTest::builtWindowsFollowALivePaletteChange() {
    windows_->Start();
    ShowResults(*windows_);
    // Built before the change, the converters must choose their fills again;
    // the menu, shown again only now, too.
    const QPalette dark =
        PaletteOf({"#222020", "#ffffff", "#302f2e", "#ffffff", "#3d3d3d", "#ffffff", "#3f3f36", "#ffffff"});
    for (const QPalette& palette : {dark, FusionPalette()}) {
        QApplication::setPalette(palette);
        for (QWidget* window : QList<QWidget*>{windows_->form2(), windows_->form3()}) {
            QWidget* legend = Control(window, "Frame2");
            QTRY_COMPARE(legend->palette().color(QPalette::Window), palette.color(QPalette::ToolTipBase));
            QCOMPARE(window->palette().color(QPalette::Window), palette.color(QPalette::Window));
        }
        QTRY_COMPARE(windows_->form1()->palette().color(QPalette::Window), palette.color(QPalette::Window));
        QString where;
        int captions = 0;
        QVERIFY2(LowestCaptionContrast(*windows_, where, captions) >= colours::kReadableContrast, qPrintable(where));
    }
}

int main(int argc, char* argv[]) { return RunOnALargeScreen<CaptionsTest>(argc, argv); }

#include "captions_test.moc"
