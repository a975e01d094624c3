// Renders each window, as a person sees it maximised, to OUTDIR: form1.png,
// form2.png and form3.png in the default palette, form1-dark.png ... in a dark
// one, and form1-scale2.png ... on a screen scaled by 2 (a second run of this
// program, which it starts itself). Run offscreen: QT_QPA_PLATFORM=offscreen.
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

#include <cstdio>

namespace {

// Large enough for every control of every window.
constexpr QSize kShotSize(760, 720);

bool Save(QWidget& window, const QDir& into, const QString& file) {
    window.showNormal();
    window.resize(kShotSize);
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

// This program once more, on a screen scaled by 2.
bool SaveScaledSet(const QString& outDir) {
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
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
    if (application.devicePixelRatio() > 1) return SaveSet(into, QStringLiteral("-scale2")) ? 0 : 1;

    bool saved = SaveSet(into, QString());
    QApplication::setPalette(DarkPalette());
    saved = SaveSet(into, QStringLiteral("-dark")) && saved;
    return SaveScaledSet(outDir) && saved ? 0 : 1;
}
