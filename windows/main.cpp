#include "windowset.h"

#include <QApplication>

#include <malloc.h>

int main(int argc, char* argv[]) {
    // Qt's helper threads would each get a malloc arena of their own; the
    // program allocates little, and one arena keeps its memory small.
    mallopt(M_ARENA_MAX, 1);
    QApplication application(argc, argv);
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.brivatto.Brivatto"));
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    return QApplication::exec();
}
