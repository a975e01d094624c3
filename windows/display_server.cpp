#include "display_server.h"

#include <QGuiApplication>
#include <QLatin1String>

namespace display_server {

bool IsWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace display_server
