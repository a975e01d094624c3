#include "message_box.h"

#include "display_server.h"
#include "wayland_hiding.h"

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

namespace message_box {
namespace {

// Some Wayland compositors give the keyboard to the window behind the box once
// it is clicked, where the box holds back every key, and refuse a request to
// activate the box (sway only marks it urgent). They give the keyboard to a
// window that comes on screen: there the box comes again.
bool KeyboardCanGoBehindTheBox() { return display_server::IsWayland(); }

// The box, with no icon and one OK button.
class Box : public QMessageBox {
public:
    Box(const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent) {}

    // Shows the box and returns once it is answered and gone. Where it is to
    // come again not exec(), which ends as soon as the box is hidden.
    void Run() {
        if (!KeyboardCanGoBehindTheBox()) {
            exec();
            return;
        }
        connect(
            qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* focused) {
                if (focused && focused != windowHandle()) TakeBackTheKeyboard();
            },
            Qt::QueuedConnection);
        QEventLoop answered;
        loop_ = &answered;
        connect(this, &QDialog::finished, &answered, [this] {
            answered_ = true;
            QuitIfGone();
        });
        // Answered, the dialog closes its window at once, and Qt destroys it:
        // the answer goes as the box's hiding goes.
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            disconnect(buttons, &QDialogButtonBox::clicked, this, nullptr);
            connect(buttons, &QDialogButtonBox::clicked, this, [this] {
                if (closing_.Busy()) return;
                again_.Release();
                closing_.Hide(this, [this] {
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
        if (visible || hidingNow_ || !loop_) {
            QMessageBox::setVisible(visible);
            QuitIfGone();
            return;
        }
        again_.Release();
        closing_.Hide(this, [this] { HideNow(); });
    }

private:
    void TakeBackTheKeyboard() {
        if (closing_.Busy() || again_.Busy() || !isVisible()) return;
        again_.Hide(this, [this] {
            HideNow();
            show();
            // Painting again once this call is over.
            QMetaObject::invokeMethod(
                this, [this] { again_.Release(); }, Qt::QueuedConnection);
        });
    }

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
    wayland_hiding::Hiding closing_;
    wayland_hiding::Hiding again_;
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

void Show(QWidget* parent, const QString& text) {
    // A transient child of the window, which the desktop places over it.
    Box box(text, parent ? parent->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    TellScreenReadersTheMessage(box, text);
    box.setWindowModality(Qt::ApplicationModal);
    LeaveRoomForTheTitle(box);
    box.Run();
}

bool AnyOpen() { return QApplication::activeModalWidget() != nullptr; }

}  // namespace message_box
