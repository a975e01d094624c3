// Hiding a window on Wayland only between two of its frames.
//
// Qt's Wayland client (6.4) receives frame callbacks on a thread of its own,
// and hiding a window destroys the callback still pending without the lock
// that thread holds: answered at that moment, the callback is destroyed twice
// and the program aborts. Elsewhere a window is hidden at once.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace between_frames {

// Whether hiding a window can race the compositor's answer to its last frame.
bool HidingRacesFrames();

// Runs action, which hides window, once no frame of the window waits for the
// compositor's answer. The window paints no more from now on; Qt holds an
// update back until the pending frame is answered, so the second update Qt
// delivers comes with no frame pending, as none was painted in between. A
// compositor that never answers (the window is out of sight) gets action run
// after a bound. Deleting this first cancels action, and the window paints again.
class BetweenFrames : public QObject {
public:
    BetweenFrames(QWidget* window, std::function<void()> action);
    ~BetweenFrames() override;
    BetweenFrames(const BetweenFrames&) = delete;
    BetweenFrames& operator=(const BetweenFrames&) = delete;

    QWidget* window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    std::function<void()> action_;
    int updates_ = 0;
};

}  // namespace between_frames
