// A private X server (Xvfb, 1920x1080) with a window manager (openbox) for
// the start-up benchmark, and the watch on it for the first frame a new
// program draws: the first X DAMAGE event on a window it created.
#pragma once

#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Starts file with arguments (argv[0] included) and environment, its standard
// input and output on /dev/null, standard error too unless keepMessages, and
// descriptor `pass` (if not -1) as descriptor 3. Returns the pid, or -1.
pid_t Spawn(const std::string& file, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, bool keepMessages = false, int pass = -1);

// This process's environment with the display variables replaced by DISPLAY=display.
std::vector<std::string> EnvironmentFor(const std::string& display);

// Ends a process started by Spawn and waits for it.
void Stop(pid_t pid);

class XSession {
public:
    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Starts the server and the window manager and connects to them; on
    // failure says why in error.
    bool Start(std::string& error);

    // ":N", for the DISPLAY of the programs measured.
    const std::string& display() const { return display_; }

    // Forgets every window seen so far; call just before starting a program.
    void Reset();

    // Waits until a window created by neither the window manager nor the
    // benchmark gets its first drawing; nullopt if none came by the deadline.
    std::optional<Clock::time_point> WaitForFirstFrame(Clock::time_point deadline);

    // Lets the window manager finish with the windows of a program that ended.
    void Settle();

private:
    bool StartServer(std::string& error);
    bool StartWindowManager(std::string& error);
    std::optional<xcb_window_t> WindowManagerCheckWindow();
    bool CreatedByOthers(xcb_window_t window) const;
    void Watch(xcb_window_t window);

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    uint32_t idMask_ = 0;
    uint32_t ownIdBase_ = 0;
    uint32_t windowManagerIdBase_ = 0;
    uint8_t damageNotify_ = 0;
    std::vector<uint32_t> damages_;
};

}  // namespace bench
