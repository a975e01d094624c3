// A top-level window of the program with the common look: background colour,
// the picture at the top-left, the controls of its layout table, and the
// close control of the window manager's frame ending the program like "end".
// The layout grows with the desktop's font (see twips::DesktopScale). In a
// window smaller than the layout it first shrinks, down to kSmallestFit of
// that size; the controls stand on a surface that scrolls, with no border of
// its own, only below that. A window that scrolls opens at the layout's
// top-left, and then follows the focus the user moves. Palette, style
// and theme changes are followed: each fill and its text colour are chosen again.
#pragma once

#include "form_layout.h"
#include "prepared_picture.h"

#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>
#include <vector>

class QAbstractButton;

// What a window is: its names, its picture, its size and its controls.
struct FormDesign {
    QString objectName;   // as the design names the window, e.g. "Form2"
    QString title;        // the window's title
    QString pictureName;  // the prepared picture drawn at the top-left
    QSize clientTwips;    // the size of the window when not maximised
    std::span<const form_layout::ControlSpec> controls;
};

// The window's picture, at its logical size times the layout's scale, drawn
// from a copy at least as dense as the screen and the scale together: the one
// at twice the density where their product is above 1, the other elsewhere.
// It is a child of the surface like any control.
class WindowPicture : public QWidget {
public:
    WindowPicture(const QString& pictureName, twips::LayoutScale scale, QWidget* parent);

    // Resized to the picture's logical size at scale, and drawn anew.
    void setScale(twips::LayoutScale scale);

    // The pieces drawn at this widget's device pixel ratio, made once for each ratio.
    const std::vector<prepared_picture::Piece>& pieces();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString pictureName_;
    QSize designSize_;
    twips::LayoutScale scale_;
    std::vector<prepared_picture::Piece> drawn_;
    qreal drawnRatio_ = 0;
};

// What a window's controls stand on: transparent over the window's background.
class FormSurface : public QWidget {
public:
    FormSurface(const QString& pictureName, twips::LayoutScale scale, QWidget* parent);

    WindowPicture* picture() const { return picture_; }

    // The extent of the layout: every visible child, the picture included.
    QSize extent() const;
    // The extent and, where the window scrolls, a little background beside
    // the last control, seen scrolled to its end. A window that shows every
    // control has nothing more to scroll to, not even by a pixel.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }
    void setScrolls(bool scrolls);

private:
    WindowPicture* picture_;
    bool scrolls_ = false;
};

class FormWindow : public QWidget {
public:
    // How far a layout shrinks to fit its window before the window scrolls.
    static constexpr double kSmallestFit = 0.80;

    // Maximises and shows the window, then builds its controls: the window
    // manager maps the window while they are built, and the window is first
    // painted from the event loop with all of them in place. The focus goes
    // to the control lowest in the tab order.
    FormWindow(const FormDesign& design, std::function<void()> endProgram);

    const form_layout::Controls& controls() const { return controls_; }
    FormSurface* surface() const { return surface_; }
    // The scale the desktop's font asks for, and the one laid out now: that
    // one shrunk to fit a small window.
    twips::LayoutScale desktopScale() const { return desktopScale_; }
    twips::LayoutScale layoutScale() const { return layoutScale_; }

    // Scrolls the whole control that part is or belongs to, such as a
    // drop-down's edit field, into view where the window scrolls.
    void ScrollIntoView(QWidget* part);

protected:
    // button, a window's "end", ends the program.
    void EndProgramOn(QAbstractButton* button);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitSurface(QSize windowSize);
    void FitLayout(QSize windowSize);
    void LayOut(twips::LayoutScale scale);
    void MakeScrollArea();
    // The scroll bars grow with the desktop's font.
    void FollowScaleInScrollBars();
    // Fills, captions and drop-down styles chosen again after the palette or style changed.
    void RefreshLook();

    twips::LayoutScale desktopScale_;
    twips::LayoutScale layoutScale_;
    // The fraction of desktopScale_ laid out, and the layout's extent at desktopScale_.
    double fit_ = 1;
    QSize desktopExtent_;
    QScrollArea* scrollArea_ = nullptr;
    FormSurface* surface_;
    std::function<void()> endProgram_;
    bool followsLookChanges_ = false;
    bool refreshPending_ = false;
    bool refreshing_ = false;
    form_layout::Controls controls_;
};
