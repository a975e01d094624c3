#include "real_input.h"

#include <QWidget>

// After Qt's headers: Xlib's macros (None, Bool, KeyPress) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Fake device events of the X server's own pointer and keyboard: the server
// delivers them as it delivers a person's, with the window manager's grabs.
class XTestInput final : public RealInput {
public:
    explicit XTestInput(Display* display) : display_(display) {}
    ~XTestInput() override { XCloseDisplay(display_); }
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // One screen at the origin.
    QPoint ScreenPixel(const QWidget* widget, QPoint at) override {
        return (QPointF(widget->mapToGlobal(at)) * widget->devicePixelRatio()).toPoint();
    }
    bool MoveTo(QPoint pixel) override {
        XTestFakeMotionEvent(display_, -1, pixel.x(), pixel.y(), CurrentTime);  // -1: the pointer's own screen
        return Handled();
    }
    bool Press() override { return Button(True); }
    bool Release() override { return Button(False); }

    bool Key(const QString& keysym) override {
        const KeySym symbol = XStringToKeysym(keysym.toLatin1().constData());
        return symbol != NoSymbol && TypeKeysym(symbol);
    }
    bool Type(const QString& text) override {
        for (const QChar character : text) {
            // The keysym of a Latin-1 character is its code.
            if (character.unicode() < 0x20 || character.unicode() > 0x7e || !TypeKeysym(character.unicode())) {
                return false;
            }
        }
        return true;
    }

private:
    bool Button(Bool down) {
        XTestFakeButtonEvent(display_, 1, down, CurrentTime);
        return Handled();
    }

    bool TypeKeysym(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code == 0) return false;
        // Shift where the key's first level gives another symbol.
        const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
        return Handled();
    }

    // Once the server has taken the events, as the next one must come after them.
    bool Handled() { return XSync(display_, False) != 0; }

    Display* display_;
};

}  // namespace

std::unique_ptr<RealInput> StartXTestInput(QString& error) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = QStringLiteral("no X display");
        return nullptr;
    }
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        error = QStringLiteral("the X server has no XTEST extension");
        return nullptr;
    }
    return std::make_unique<XTestInput>(display);
}
