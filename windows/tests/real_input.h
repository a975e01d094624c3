// Real pointer and keyboard input, given through the display server so that
// the program gets it as a person's: through the compositor or the window
// manager, with the grabs and the focus they apply. One backend per server.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

#include <memory>

class RealInput {
public:
    virtual ~RealInput() = default;

    // Where the point at of widget is on the screen, in its device pixels, as
    // the server placed the window: a compositor tells no client where.
    virtual QPoint ScreenPixel(const QWidget* widget, QPoint at) = 0;
    virtual bool MoveTo(QPoint pixel) = 0;
    // The left button.
    virtual bool Press() = 0;
    virtual bool Release() = 0;
    // Presses and releases the key of an X keysym name: Return, Escape, Tab.
    virtual bool Key(const QString& keysym) = 0;
    // Types each character of an ASCII text, with Shift where the layout needs it.
    virtual bool Type(const QString& text) = 0;
};

// Through sway's virtual pointer and keyboard, with the virtual_input helper.
std::unique_ptr<RealInput> StartSwayInput(QString& error);
// Through the X server's XTEST extension, on the display of DISPLAY.
std::unique_ptr<RealInput> StartXTestInput(QString& error);
