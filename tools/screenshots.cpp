// Renders each window, as a person sees it maximised, to OUTDIR: form1.png,
// form2.png and form3.png in the default palette, form1-dark.png ... in a dark
// one, form1-16pt.png ... with a 16-point desktop font, form2-live-dark.png
// after a converter built in the light palette saw it change to the dark one,
// form2-Adwaita.png ... under each Adwaita style installed, and, in second
// runs of this program which it starts itself, form1-scale2.png ... on a
// screen scaled by 2 and form1-1366x768-125.png ... in the client area a
// 1366 x 768 screen at 125 % leaves. Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "windowset.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>

namespace {

// Large enough for every control of every window.
constexpr QSize kShotSize(760, 720);
// What a maximised window gets of a 1366 x 768 screen at 125 %, in logical pixels.
constexpr QSize kLaptopClient(1093, 595);

bool Save(QWidget& window, const QDir& into, const QString& file) {
    window.showNormal();
    // A larger layout needs a larger window.
    const qreal desktopFactor = static_cast<FormWindow&>(window).desktopScale().factor();
    window.resize(qEnvironmentVariableIsSet("BRIVATTO_SHOT_LAPTOP") ? kLaptopClient : kShotSize * desktopFactor);
    QApplication::processEvents();
    return window.grab().save(into.filePath(file));
}

// A dark desktop theme that leaves Qt's pale tooltip colours in place.
QPalette DarkPalette() {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    palette.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    return palette;
}

// The three windows, a worked example in each converter so the result line shows.
bool SaveSet(const QDir& into, const QString& suffix) {
    WindowSet windows({[](QWidget*, const QString&) {}, [] {}});
    windows.Start();
    bool saved = Save(windows.ShowForm1(), into, QStringLiteral("form1%1.png").arg(suffix));

    Form2& form2 = windows.ShowForm2();
    form2.controls().get<QLineEdit>(form2::kRate)->setText(QStringLiteral("12"));
    form2.controls().get<QComboBox>(form2::kFrequency)->setCurrentIndex(0);
    form2.controls().get<QPushButton>(form2::kCalculate)->click();
    saved = Save(form2, into, QStringLiteral("form2%1.png").arg(suffix)) && saved;

    Form3& form3 = windows.ShowForm3();
    form3.controls().get<QLineEdit>(form3::kRate)->setText(QStringLiteral("1"));
    form3.controls().get<QComboBox>(form3::kCurrentFrequency)->setCurrentIndex(0);
    form3.controls().get<QComboBox>(form3::kNewFrequency)->setCurrentIndex(5);
    form3.controls().get<QPushButton>(form3::kCalculate)->click();
    return Save(form3, into, QStringLiteral("form3%1.png").arg(suffix)) && saved;
}

// A converter built in the light palette, after the palette changed to the dark one.
bool SaveLiveDarkSwitch(const QDir& into) {
    WindowSet windows({[](QWidget*, const QString&) {}, [] {}});
    windows.Start();
    Form2& form2 = windows.ShowForm2();
    QApplication::processEvents();
    const QPalette light = QApplication::palette();
    QApplication::setPalette(DarkPalette());
    QApplication::processEvents();
    const bool saved = Save(form2, into, QStringLiteral("form2-live-dark.png"));
    QApplication::setPalette(light);
    return saved;
}

// A converter under each Adwaita style the machine has, its drop-downs as drawn there.
bool SaveAdwaitaConverters(const QDir& into) {
    bool saved = true;
    const QString fusion = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    for (const QString& style : {QStringLiteral("Adwaita"), QStringLiteral("Adwaita-HighContrast")}) {
        if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) continue;
        QApplication::setStyle(style);
        QApplication::setPalette(QApplication::style()->standardPalette());
        WindowSet windows({[](QWidget*, const QString&) {}, [] {}});
        windows.Start();
        Form3& form3 = windows.ShowForm3();
        form3.controls().get<QComboBox>(form3::kCurrentFrequency)->setCurrentIndex(0);
        saved = Save(form3, into, QStringLiteral("form3-%1.png").arg(style)) && saved;
    }
    QApplication::setStyle(fusion);
    QApplication::setPalette(palette);
    return saved;
}

// This program once more, with variable set to value.
bool SaveSetInAnotherRun(const QString& outDir, const QString& variable, const QString& value) {
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    scaled.setProcessEnvironment(environment);
    scaled.setProcessChannelMode(QProcess::ForwardedChannels);
    scaled.start(QApplication::applicationFilePath(), {outDir});
    return scaled.waitForFinished(60'000) && scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QDir into(outDir);
    if (qEnvironmentVariableIsSet("BRIVATTO_SHOT_LAPTOP"))
        return SaveSet(into, QStringLiteral("-1366x768-125")) ? 0 : 1;
    if (application.devicePixelRatio() > 1) return SaveSet(into, QStringLiteral("-scale2")) ? 0 : 1;

    bool saved = SaveSet(into, QString());
    saved = SaveLiveDarkSwitch(into) && saved;
    saved = SaveAdwaitaConverters(into) && saved;
    const QFont desktop = QApplication::font();
    QFont large = desktop;
    large.setPointSizeF(16);
    QApplication::setFont(large);
    saved = SaveSet(into, QStringLiteral("-16pt")) && saved;
    QApplication::setFont(desktop);
    QApplication::setPalette(DarkPalette());
    saved = SaveSet(into, QStringLiteral("-dark")) && saved;
    saved = SaveSetInAnotherRun(outDir, QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")) && saved;
    return SaveSetInAnotherRun(outDir, QStringLiteral("BRIVATTO_SHOT_LAPTOP"), QStringLiteral("1")) && saved ? 0 : 1;
}
