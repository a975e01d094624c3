#include "windowset.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    return QApplication::exec();
}
