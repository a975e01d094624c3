#include "activation.h"

#include "display_server.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace activation {
namespace {

bool FocusOnAWindowGone() {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && !focused->handle();
}

}  // namespace

void Activate(QWidget* window) {
    if (display_server::IsWayland() && FocusOnAWindowGone()) return;
    window->activateWindow();
}

}  // namespace activation
