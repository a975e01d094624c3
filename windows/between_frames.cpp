#include "between_frames.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace between_frames {
namespace {

// Long, as hiding with a frame still pending is what races: a loaded
// compositor can take hundreds of milliseconds to answer.
constexpr int kFrameAnswerBoundMs = 1000;

}  // namespace

bool HidingRacesFrames() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

BetweenFrames::BetweenFrames(QWidget* window, std::function<void()> action)
    : window_(window), handle_(window->windowHandle()), action_(std::move(action)) {
    window_->setUpdatesEnabled(false);
    handle_->installEventFilter(this);
    handle_->requestUpdate();
    QTimer::singleShot(kFrameAnswerBoundMs, this, [this] { Run(); });
}

BetweenFrames::~BetweenFrames() {
    if (handle_) handle_->removeEventFilter(this);
    if (window_) window_->setUpdatesEnabled(true);
}

QWidget* BetweenFrames::window() const { return window_; }

bool BetweenFrames::eventFilter(QObject* watched, QEvent* event) {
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

void BetweenFrames::Run() {
    if (!action_) return;
    if (handle_) handle_->removeEventFilter(this);
    std::exchange(action_, nullptr)();
}

}  // namespace between_frames
