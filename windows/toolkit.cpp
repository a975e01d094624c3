#include "toolkit.h"

#include "between_frames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <utility>

namespace toolkit {
namespace {

using between_frames::BetweenFrames;
using between_frames::HidingRacesFrames;

// The message box, which on Wayland goes only between two of its frames, and
// comes again when the compositor gives the keyboard to a window behind it.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // Shows the box and returns once it is answered and gone. On Wayland not
    // exec(), which ends as soon as the box is hidden, as it is to come again.
    void Run() {
        if (!HidingRacesFrames()) {
            exec();
            return;
        }
        QEventLoop answered;
        loop_ = &answered;
        connect(this, &QDialog::finished, &answered, [this] {
            answered_ = true;
            QuitIfGone();
        });
        // Answered, the dialog closes its window at once, and Qt destroys it:
        // the answer waits until no frame of the box is pending.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            disconnect(buttons, &QDialogButtonBox::clicked, this, nullptr);
            connect(buttons, &QDialogButtonBox::clicked, this, [this] {
                if (closing_) return;
                again_.reset();
                closing_ = std::make_unique<BetweenFrames>(this, [this] {
                    hidingNow_ = true;
                    done(QMessageBox::Ok);
                    hidingNow_ = false;
                });
            });
        }
        show();
        answered.exec(QEventLoop::DialogExec);
        loop_ = nullptr;
    }

    void setVisible(bool visible) override {
        if (visible || hidingNow_ || !HidingRacesFrames()) {
            QMessageBox::setVisible(visible);
            QuitIfGone();
            return;
        }
        again_.reset();
        if (!closing_) closing_ = std::make_unique<BetweenFrames>(this, [this] { HideNow(); });
    }

    // Some Wayland compositors give the keyboard to the window behind the box
    // once it is clicked, where the box holds back every key, and refuse a
    // request to activate the box (sway only marks it urgent). They give the
    // keyboard to a window that comes on screen: the box comes again.
    void TakeBackTheKeyboard() {
        if (closing_ || again_ || !isVisible()) return;
        again_ = std::make_unique<BetweenFrames>(this, [this] {
            HideNow();
            show();
            // Painting again once this call is over.
            const auto paintAgain = [this] { again_.reset(); };
            QMetaObject::invokeMethod(this, paintAgain, Qt::QueuedConnection);
        });
    }

private:
    void HideNow() {
        hidingNow_ = true;
        hide();
        hidingNow_ = false;
    }

    void QuitIfGone() {
        if (loop_ && answered_ && !isVisible()) loop_->quit();
    }

    QEventLoop* loop_ = nullptr;
    bool answered_ = false;
    bool hidingNow_ = false;
    std::unique_ptr<BetweenFrames> closing_;
    std::unique_ptr<BetweenFrames> again_;
};

// Window managers draw a box's title in a font of their own, often bold and
// larger than the program's, and cut it where it does not fit between their
// buttons; some centre it, with room for their buttons on either side. Qt sizes
// the box for its text and button only: a row of the box's layout as wide as
// the title needs keeps it whole.
void LeaveRoomForTheTitle(QMessageBox& box) {
    constexpr double kSmallestTitlePoints = 11;
    constexpr double kButtonsBesideTheTitle = 4;
    constexpr double kButtonWidthInLines = 1.5;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontInfo shown(titleFont);
    if (shown.pointSizeF() < kSmallestTitlePoints) titleFont.setPointSizeF(kSmallestTitlePoints);
    const QFontMetrics title(titleFont);
    const int buttons = qRound(kButtonsBesideTheTitle * kButtonWidthInLines * title.height());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(title.horizontalAdvance(box.windowTitle()) + 2 * buttons, 0, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Screen readers speak a box's message from the labels in it that label
// nothing, and Orca 48 only from those of three words or more: the message is
// the box's description instead, and its label is the box's, so as not to be
// spoken twice.
void TellScreenReadersTheMessage(QMessageBox& box, const QString& text) {
    box.setAccessibleDescription(text);
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == text) label->setBuddy(&box);
    }
}

}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text) {
    // A transient child of the window, which the desktop places over it.
    MessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent ? parent->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    TellScreenReadersTheMessage(box, text);
    box.setWindowModality(Qt::ApplicationModal);
    LeaveRoomForTheTitle(box);
    if (HidingRacesFrames()) {
        QObject::connect(
            qGuiApp, &QGuiApplication::focusWindowChanged, &box,
            [&box](QWindow* focused) {
                if (focused && focused != box.windowHandle()) box.TakeBackTheKeyboard();
            },
            Qt::QueuedConnection);
    }
    box.Run();
}

void EndProgramNow() { std::_Exit(EXIT_SUCCESS); }

Platform DesktopPlatform() { return {ShowMessageBox, EndProgramNow}; }

bool MessageBoxOpen() { return QApplication::activeModalWidget() != nullptr; }

void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    // A click Qt delivers late, such as an assistive press, still comes once the button is disabled.
    QObject::connect(button, &QAbstractButton::clicked, context, [button, handler = std::move(handler)] {
        if (!MessageBoxOpen() && button->isEnabled()) handler();
    });
}

}  // namespace toolkit
