// Renders each window, as a person sees it maximised, to OUTDIR/form1.png,
// form2.png and form3.png. Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "windowset.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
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

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const QDir into(QString::fromLocal8Bit(argv[1]));
    WindowSet windows({[](QWidget*, const QString&) {}, [] {}});
    windows.Start();
    bool saved = Save(windows.ShowForm1(), into, QStringLiteral("form1.png"));

    // A worked example in each converter, so the result line shows.
    Form2& form2 = windows.ShowForm2();
    form2.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("12"));
    form2.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(0);
    form2.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    saved = Save(form2, into, QStringLiteral("form2.png")) && saved;

    Form3& form3 = windows.ShowForm3();
    form3.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("1"));
    form3.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(0);
    form3.findChild<QComboBox*>(QStringLiteral("Combo2"))->setCurrentIndex(5);
    form3.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    saved = Save(form3, into, QStringLiteral("form3.png")) && saved;
    return saved ? 0 : 1;
}
