#include "startup.h"
#include "windowset.h"

int main(int argc, char* argv[]) {
    startup::PrepareProcess();
    const std::unique_ptr<QApplication> application = startup::StartApplication(argc, argv);
    if (!application) return 1;
    // Lets the desktop match the windows to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.brivatto.Brivatto"));
    WindowSet windows(toolkit::DesktopPlatform());
    windows.Start();
    return QApplication::exec();
}
