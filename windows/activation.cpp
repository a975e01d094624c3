#include "activation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace activation {
namespace {

bool FocusOnAWindowGone() {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && !focused->handle();
}

bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

void Activate(QWidget* window) {
    if (OnWayland() && FocusOnAWindowGone()) return;
    window->activateWindow();
}

}  // namespace activation
