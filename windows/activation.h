// Asking the desktop to make a window the active one.
//
// Qt's Wayland client (6.4 at least) asks for the activation on behalf of the
// window that has the focus, and reads that window's surface without checking
// that it is still there. A message box just answered keeps the focus until
// the compositor moves it, while its platform window is already gone: asked
// then, the program would crash. The compositor gives the new window the
// keyboard by itself once the box has gone.
#pragma once

class QWidget;

namespace activation {

void Activate(QWidget* window);

}  // namespace activation
