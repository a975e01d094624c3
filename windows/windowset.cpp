#include "windowset.h"

#include "activation.h"
#include "display_server.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

namespace windowset {

// A window that is minimised or on another workspace is never exposed: after
// this long the old window goes anyway, so two windows are never left shown.
constexpr int kExposureBoundMs = 250;

// Qt on X11 counts a window exposed once it is mapped, which can be before
// the window manager has mapped the frame around it: a moment more lets the
// frame come up before the old window goes. A Wayland compositor shows a
// window with its frame once its first frame is in.
constexpr int kFrameSettleMs = 40;

int FrameSettleMs() { return display_server::IsWayland() ? 0 : kFrameSettleMs; }

// Calls done once, as soon as the window has come on screen and painted, or
// after the bound if it does not.
class ExposureWait : public QObject {
public:
    ExposureWait(QWindow* window, std::function<void()> done) : window_(window), done_(std::move(done)) {
        window_->installEventFilter(this);
        QTimer::singleShot(kExposureBoundMs, this, [this] { Finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            // The expose event paints the window: finish when that is done.
            QTimer::singleShot(FrameSettleMs(), this, [this] { Finish(); });
        }
        return false;
    }

private:
    void Finish() {
        if (!done_) return;
        window_->removeEventFilter(this);
        std::exchange(done_, nullptr)();
    }

    QWindow* window_;
    std::function<void()> done_;
};

}  // namespace windowset

WindowSet::WindowSet(toolkit::Platform platform) : platform_(std::move(platform)) {}

WindowSet::~WindowSet() = default;

void WindowSet::Start() { ShowForm1(); }

Form1& WindowSet::ShowForm1() { return Show(form1_); }
Form2& WindowSet::ShowForm2() { return Show(form2_); }
Form3& WindowSet::ShowForm3() { return Show(form3_); }

template <class Form>
Form& WindowSet::Show(std::unique_ptr<Form>& slot) {
    if (slot) going_.Keep(slot.get());
    const bool alreadyShown = slot && slot->isVisible();
    // A window loads maximised, and shows itself.
    if (!slot) slot = std::make_unique<Form>(*this, platform_);
    slot->setEnabled(true);
    slot->show();
    activation::Activate(slot.get());
    for (QWidget* window : OthersShown(slot.get())) going_.Leaving(window);
    HideOthersOnceOnScreen(slot.get(), alreadyShown);
    return *slot;
}

void WindowSet::HideOthersOnceOnScreen(QWidget* shown, bool alreadyShown) {
    // A newer switch overrules an older one still waiting: only its window stays.
    pendingSwitch_.reset();
    QWindow* handle = shown->windowHandle();
    // A window shown again must say anew that it is exposed: on X11 the
    // exposed state of a hidden window can be left over from before.
    if (alreadyShown && handle->isExposed()) {
        HideAllBut(shown);
        return;
    }
    pendingSwitch_ = std::make_unique<windowset::ExposureWait>(handle, [this, shown] { HideAllBut(shown); });
}

std::vector<QWidget*> WindowSet::OthersShown(const QWidget* shown) const {
    std::vector<QWidget*> others;
    for (QWidget* window : {static_cast<QWidget*>(form1_.get()), static_cast<QWidget*>(form2_.get()),
                            static_cast<QWidget*>(form3_.get())}) {
        if (window && window != shown && window->isVisible()) others.push_back(window);
    }
    return others;
}

void WindowSet::HideAllBut(const QWidget* shown) {
    for (QWidget* window : OthersShown(shown)) going_.Hide(window);
}
