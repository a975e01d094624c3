// Renders each window, as a person sees it maximised, to OUTDIR: form1.png,
// form2.png and form3.png in the default palette, form1-dark.png ... in a dark
// one, form1-10.5pt.png ... and form1-16pt.png ... with a 10.5- and a 16-point
// desktop font, form2-live-dark.png
// after a converter built in the light palette saw it change to the dark one,
// form2-Adwaita.png ... under each Adwaita style installed, and, in second
// runs of this program which it starts itself, form1-scale2.png ... on a
// screen scaled by 2 and form1-1366x768-125.png ... in the client area a
// 1366 x 768 screen at 125 % leaves, with a 20-point desktop font, as a
// low-vision user's laptop has it. Run offscreen: QT_QPA_PLATFORM=offscreen.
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
#include <utility>

namespace {

// Large enough for every control of every window.
constexpr QSize kShotSize(760, 720);
// What a maximised window gets of a 1366 x 768 screen at 125 %, in logical pixels.
constexpr QSize kLaptopClient(1093, 595);

bool OnALaptop() { return qEnvironmentVariableIsSet("BRIVATTO_SHOT_LAPTOP"); }

// The window at the size it is shot at, before anything is typed into it.
template <class Window>
Window& Sized(Window& window) {
    window.showNormal();
    // A larger layout needs a larger window.
    const qreal desktopFactor = window.desktopScale().factor();
    window.resize(OnALaptop() ? kLaptopClient : kShotSize * desktopFactor);
    QApplication::processEvents();
    return window;
}

bool Save(QWidget& window, const QDir& into, const QString& file) {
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
    bool saved = Save(Sized(windows.ShowForm1()), into, QStringLiteral("form1%1.png").arg(suffix));

    Form2& form2 = Sized(windows.ShowForm2());
    form2.ui().rate->setText(QStringLiteral("12"));
    form2.ui().frequency->setCurrentIndex(0);
    form2.ui().calculate->click();
    saved = Save(form2, into, QStringLiteral("form2%1.png").arg(suffix)) && saved;

    Form3& form3 = Sized(windows.ShowForm3());
    form3.ui().rate->setText(QStringLiteral("1"));
    form3.ui().currentFrequency->setCurrentIndex(0);
    form3.ui().newFrequency->setCurrentIndex(5);
    form3.ui().calculate->click();
    return Save(form3, into, QStringLiteral("form3%1.png").arg(suffix)) && saved;
}

// A converter built in the light palette, after the palette changed to the dark one.
bool SaveLiveDarkSwitch(const QDir& into) {
    WindowSet windows({[](QWidget*, const QString&) {}, [] {}});
    windows.Start();
    Form2& form2 = Sized(windows.ShowForm2());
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
        Form3& form3 = Sized(windows.ShowForm3());
        form3.ui().currentFrequency->setCurrentIndex(0);
        saved = Save(form3, into, QStringLiteral("form3-%1.png").arg(style)) && saved;
    }
    QApplication::setStyle(fusion);
    QApplication::setPalette(palette);
    return saved;
}

QFont AtPoints(QFont font, double points) {
    font.setPointSizeF(points);
    return font;
}

// This program once more, with variables set to their values.
bool SaveSetInAnotherRun(const QString& outDir, const QList<std::pair<QString, QString>>& variables) {
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [variable, value] : variables) environment.insert(variable, value);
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
    const QFont desktop = QApplication::font();
    if (OnALaptop()) {
        QApplication::setFont(AtPoints(desktop, 20));
        return SaveSet(into, QStringLiteral("-1366x768-125")) ? 0 : 1;
    }
    if (application.devicePixelRatio() > 1) return SaveSet(into, QStringLiteral("-scale2")) ? 0 : 1;

    bool saved = SaveSet(into, QString());
    saved = SaveLiveDarkSwitch(into) && saved;
    saved = SaveAdwaitaConverters(into) && saved;
    for (const double points : {10.5, 16.0}) {
        QApplication::setFont(AtPoints(desktop, points));
        saved = SaveSet(into, QStringLiteral("-%1pt").arg(points)) && saved;
    }
    QApplication::setFont(desktop);
    QApplication::setPalette(DarkPalette());
    saved = SaveSet(into, QStringLiteral("-dark")) && saved;
    saved = SaveSetInAnotherRun(outDir, {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}) && saved;
    const bool laptop = SaveSetInAnotherRun(outDir, {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.25")},
                                                     {QStringLiteral("BRIVATTO_SHOT_LAPTOP"), QStringLiteral("1")}});
    return laptop && saved ? 0 : 1;
}
