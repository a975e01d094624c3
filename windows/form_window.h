// A top-level window of the program with the common look: background colour,
// the picture at the top-left, the controls of its layout table, and the
// close control of the window manager's frame ending the program like "end".
// The controls stand on a surface that scrolls, with no border of its own,
// only when the window is smaller than the extent of its layout, and then to
// the focused control.
#pragma once

#include "form_layout.h"
#include "prepared_picture.h"

#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

// What a window is: its names, its picture, its size and its controls.
struct FormDesign {
    QString objectName;   // as the design names the window, e.g. "Form2"
    QString title;        // the window's title
    QString pictureName;  // the prepared picture drawn at the top-left
    QSize clientTwips;    // the size of the window when not maximised
    std::span<const form_layout::ControlSpec> controls;
    std::string_view endButton;  // the control that ends the program
};

// The window's picture, at its logical size, drawn from a copy at least as
// dense as the screen: the one at twice the density on a screen scaled above
// 1, the other elsewhere. It is a child of the surface like any control.
class WindowPicture : public QWidget {
public:
    WindowPicture(const QString& pictureName, QWidget* parent);

    // The pieces drawn at this widget's device pixel ratio, made once for each ratio.
    const std::vector<prepared_picture::Piece>& pieces();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString pictureName_;
    std::vector<prepared_picture::Piece> drawn_;
    qreal drawnRatio_ = 0;
};

// What a window's controls stand on: transparent over the window's background.
class FormSurface : public QWidget {
public:
    FormSurface(const QString& pictureName, QWidget* parent);

    WindowPicture* picture() const { return picture_; }

    // The extent of the layout: every visible child, the picture included.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    WindowPicture* picture_;
};

class FormWindow : public QWidget {
public:
    // Maximises and shows the window, then builds its controls: the window
    // manager maps the window while they are built, and the window is first
    // painted from the event loop with all of them in place. The focus goes
    // to the control lowest in the tab order.
    FormWindow(const FormDesign& design, std::function<void()> endProgram);
    ~FormWindow() override;

    const form_layout::Controls& controls() const { return controls_; }
    FormSurface* surface() const { return surface_; }

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitSurface(QSize windowSize);
    void MakeScrollArea();
    void ScrollToFocusedControl(QWidget* focused);

    QScrollArea* scrollArea_ = nullptr;
    FormSurface* surface_;
    std::function<void()> endProgram_;
    QMetaObject::Connection followFocus_;
    bool shownBefore_ = false;
    form_layout::Controls controls_;
};
