// Hiding windows where Qt's Wayland client races its frame callbacks.
//
// Qt's Wayland client before 6.5 receives frame callbacks on a thread of its
// own, and hiding a window destroys the callback still pending without the
// lock that thread holds: answered at that moment, the callback is destroyed
// twice and the program aborts. There a window, the message box and a
// drop-down's list go only between two of their frames. Elsewhere each goes at
// once, and nothing here runs.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QWidget;

namespace wayland_hiding {

// Whether hiding a window can race the compositor's answer to its last frame:
// Qt's Wayland client before 6.5.
bool HidingRacesFrames();

class BetweenFrames;

// One window's hiding.
class Hiding {
public:
    Hiding();
    ~Hiding();
    Hiding(const Hiding&) = delete;
    Hiding& operator=(const Hiding&) = delete;

    // Runs hide, which hides window, at once, or once no frame of the window
    // waits for the compositor's answer; the window then paints no more until
    // Release. Nothing starts while a hiding waits or is not released.
    void Hide(QWidget* window, std::function<void()> hide);
    // Whether a hiding is under way: waiting, or not released.
    bool Busy() const;
    // The window paints again, and a hiding still waiting is cancelled.
    void Release();

private:
    std::unique_ptr<BetweenFrames> between_;
};

// The windows on their way out of one window set.
class WindowsGoing {
public:
    WindowsGoing();
    ~WindowsGoing();
    WindowsGoing(const WindowsGoing&) = delete;
    WindowsGoing& operator=(const WindowsGoing&) = delete;

    // Called once the window is to go: where it goes only some frames later,
    // it takes no more input, as a box opened from it meanwhile would lose its
    // window, which some compositors (sway 1.7) do not survive. Disabled, it
    // runs no handler, even for a press already on its way.
    void Leaving(QWidget* window);
    // Hides the window, at once or between two of its frames.
    void Hide(QWidget* window);
    // A window on its way out that is wanted again stays, and paints again.
    void Keep(const QWidget* window);

private:
    std::vector<std::unique_ptr<BetweenFrames>> hides_;
};

// A drop-down's list, a window of its own.
class ListHiding {
public:
    // Runs hidePopup, the drop-down's own, at once or between two of the list's frames.
    void Hide(QComboBox* dropDown, std::function<void()> hidePopup);

private:
    Hiding closing_;
};

}  // namespace wayland_hiding
