// The thin layer over Qt that every window relies on: what the windows ask of
// the platform, ending the program, and handlers that wait for a message box.
#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QObject;
class QWidget;

namespace toolkit {

// What the windows ask of the platform that tests must be able to replace.
struct Platform {
    // Modal: returns after the user pressed OK.
    std::function<void(QWidget* parent, const QString& text)> showMessage;
    // Stops the process at once; no window hears of it.
    std::function<void()> endProgram;
};

// The real thing: QMessageBox, and an immediate exit with status 0.
Platform DesktopPlatform();

[[noreturn]] void EndProgramNow();

// Runs handler on each click of button, except while a message box is open:
// the box holds back the mouse and the keys, but a click can come by another
// road, such as an assistive technology's press action.
void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler);

}  // namespace toolkit
