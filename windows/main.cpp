#include "startup.h"
#include "windowset.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    startup::PrepareProcess();
    QApplication application(argc, argv);
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.brivatto.Brivatto"));
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    return QApplication::exec();
}
