// Which kind of display server the windows are on, asked where a Wayland
// compositor behaves unlike an X11 window manager.
#pragma once

namespace display_server {

// Qt's platform is one of its Wayland ones ("wayland", "wayland-egl"), not
// X11 or an offscreen one.
bool IsWayland();

}  // namespace display_server
