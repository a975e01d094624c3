#include "wayland_hiding.h"

#include "display_server.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QVersionNumber>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace wayland_hiding {
namespace {

// Long, as hiding with a frame still pending is what races: a loaded
// compositor can take hundreds of milliseconds to answer.
constexpr int kFrameAnswerBoundMs = 1000;

}  // namespace

// Asked of the Qt this run loaded, whose Wayland client is of the same
// version: a program built with an older Qt runs with a newer one too.
bool HidingRacesFrames() { return display_server::IsWayland() && QLibraryInfo::version() < QVersionNumber(6, 5); }

// Runs action, which hides window, once no frame of the window waits for the
// compositor's answer. The window paints no more from now on; Qt holds an
// update back until the pending frame is answered, so the second update Qt
// delivers comes with no frame pending, as none was painted in between. A
// compositor that never answers (the window is out of sight) gets action run
// after a bound. Deleting this first cancels action, and the window paints again.
class BetweenFrames : public QObject {
public:
    BetweenFrames(QWidget* window, std::function<void()> action)
        : window_(window), handle_(window->windowHandle()), action_(std::move(action)) {
        window_->setUpdatesEnabled(false);
        handle_->installEventFilter(this);
        handle_->requestUpdate();
        QTimer::singleShot(kFrameAnswerBoundMs, this, [this] { Run(); });
    }
    ~BetweenFrames() override {
        if (handle_) handle_->removeEventFilter(this);
        if (window_) window_->setUpdatesEnabled(true);
    }
    BetweenFrames(const BetweenFrames&) = delete;
    BetweenFrames& operator=(const BetweenFrames&) = delete;

    QWidget* window() const { return window_.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != handle_ || event->type() != QEvent::UpdateRequest) return false;
        // The first can come from a frame answered before the last one was
        // painted: the frame painted then may still be waiting.
        if (++updates_ < 2) {
            handle_->requestUpdate();
        } else {
            Run();
        }
        return true;  // nothing more to paint in a window that goes
    }

private:
    void Run() {
        if (!action_) return;
        if (handle_) handle_->removeEventFilter(this);
        std::exchange(action_, nullptr)();
    }

    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    std::function<void()> action_;
    int updates_ = 0;
};

Hiding::Hiding() = default;
Hiding::~Hiding() = default;

void Hiding::Hide(QWidget* window, std::function<void()> hide) {
    if (!HidingRacesFrames()) return hide();
    if (!between_) between_ = std::make_unique<BetweenFrames>(window, std::move(hide));
}

bool Hiding::Busy() const { return between_ != nullptr; }

void Hiding::Release() { between_.reset(); }

WindowsGoing::WindowsGoing() = default;
WindowsGoing::~WindowsGoing() = default;

void WindowsGoing::Leaving(QWidget* window) {
    if (HidingRacesFrames()) window->setEnabled(false);
}

void WindowsGoing::Hide(QWidget* window) {
    if (!HidingRacesFrames()) {
        window->hide();
        return;
    }
    if (std::any_of(hides_.begin(), hides_.end(), [window](const auto& hide) { return hide->window() == window; }))
        return;
    hides_.push_back(std::make_unique<BetweenFrames>(window, [window] {
        window->hide();
        window->setEnabled(true);
    }));
}

void WindowsGoing::Keep(const QWidget* window) {
    std::erase_if(hides_, [window](const auto& hide) { return hide->window() == window; });
}

void ListHiding::Hide(QComboBox* dropDown, std::function<void()> hidePopup) {
    QWidget* list = dropDown->view()->window();
    if (!list->isVisible() || list == dropDown->window()) return hidePopup();
    closing_.Hide(list, [this, dropDown, hidePopup = std::move(hidePopup)] {
        hidePopup();
        // Painting again once this call is over.
        QMetaObject::invokeMethod(
            dropDown, [this] { closing_.Release(); }, Qt::QueuedConnection);
    });
}

}  // namespace wayland_hiding
