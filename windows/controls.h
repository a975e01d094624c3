// A window's controls are described by one table of ControlSpec rows, close
// to the window, and built here: geometry in twips, objectName as the design
// names the control, tab order from the tab positions, accessible names.
#pragma once

#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace controls {

enum class Kind { PushButton, Label, TextEntry, DropDown, OptionButton, Frame };

enum class Fill { Default, InactiveTitleText, TooltipBackground, Peach };

inline constexpr int kNoTab = -1;

struct ControlSpec {
    std::string_view name = {};  // objectName, e.g. "Label6(0)"
    Kind kind = Kind::Label;
    std::string_view caption = {};  // UTF-8
    int left = 0;                   // twips, relative to the window or the frame
    int top = 0;
    int width = 0;
    int height = 0;
    int tab = kNoTab;
    std::string_view frame = {};  // the frame holding the control
    Fill fill = Fill::Default;
    std::string_view labelledBy = {};  // the label naming a text entry or drop-down
    bool bordered = false;             // single-line border (result label)
    bool selected = false;             // option button selected at load
    bool hidden = false;
};

// A push button whose caption wraps at word boundaries inside its box.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A drop-down with an edit field where only picking from the list selects:
// typing clears the selection but keeps the typed text, Enter adds nothing.
class FrequencyDropDown : public QComboBox {
public:
    explicit FrequencyDropDown(QWidget* parent);
};

// The bordered result label. Its line wraps at word boundaries and, once the
// font is at the smallest captions take, also inside a word wider than the box
// (a long number); then it is drawn smaller still, so no digit is ever cut off.
// Its text, read by assistive technologies and copied, stays the whole line.
class ResultLabel : public QLabel {
    Q_OBJECT

public:
    explicit ResultLabel(QWidget* parent);

    // Shows line in the largest font it fits, up to the window's.
    void setLine(const QString& line);

    bool breaksInsideWords() const { return breaksInsideWords_; }
    // True when the line, broken inside words too, fits the caption box.
    bool brokenLineFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool breaksInsideWords_ = false;
};

// The controls of one window, by name.
class Controls {
public:
    template <class Widget>
    Widget* get(std::string_view name) const {
        return qobject_cast<Widget*>(byName_.value(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    }
    void add(QWidget* widget) { byName_.insert(widget->objectName(), widget); }
    QWidget* lowestTab() const { return lowestTab_; }
    void setLowestTab(QWidget* widget) { lowestTab_ = widget; }

private:
    QHash<QString, QWidget*> byName_;
    QWidget* lowestTab_ = nullptr;
};

// Creates every control of specs inside window, frames before their children.
Controls BuildControls(QWidget* window, std::span<const ControlSpec> specs);

// Where a control's caption is drawn, in the control's own coordinates.
QRect CaptionBox(const QWidget* control);

// True when the caption, wrapped at word boundaries, fits CaptionBox.
bool CaptionFits(const QWidget* control);

// Makes a caption that does not fit its box fit without clipping it, keeping
// the letters of its neighbours where it can: a label that shows no box grows
// to the right over empty background; otherwise the family's own narrower face
// is used where it has one; only then a smaller size.
void FitCaption(QWidget* control);

// How a picture is stored once prepared at build time: whole, or in bands of
// rows, each cut to the parts that are not fully transparent. A window's
// picture is mostly transparent background: in bands it takes about two
// fifths of the memory.
enum class PreparedCut { Whole, Bands };

// A picture as windows draw it, premultiplied, for the build to store as
// NAME.argb32, or NAME@2x.argb32 for its copy at twice the density: three
// 32-bit numbers (width, height, pieces), then each piece as four (left, top,
// width, height) and its rows. False if it could not be written.
bool WritePreparedPicture(const QImage& picture, PreparedCut cut, QIODevice& into);

// A piece of a picture: where it is drawn, and its pixels at the picture's density.
struct PicturePiece {
    QRectF place;  // logical pixels
    QPixmap pixels;
};

// What a window's controls stand on: transparent over the window's
// background, with the picture at its top-left at the picture's logical size.
// The picture is drawn from a copy at least as dense as the screen: the one
// at twice the density on a screen scaled above 1, the other elsewhere.
class FormSurface : public QWidget {
public:
    FormSurface(const QString& pictureName, QWidget* parent);

    // The pieces drawn for the picture at this surface's device pixel ratio,
    // made once for each ratio.
    const std::vector<PicturePiece>& picture();
    QRect pictureRect() const { return {QPoint(0, 0), pictureSize_}; }

    // The extent of the layout: the picture and every visible control.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString pictureName_;
    std::vector<PicturePiece> drawn_;
    qreal drawnRatio_ = 0;
    QSize pictureSize_;  // logical
};

// A top-level window with the common look: background colour, the picture at
// the top-left, and the frame's close control ending the program like "end".
// Its controls go on surface(), which scrolls, without a frame, only when the
// window is smaller than the extent of its layout, and then to the focused control.
class FormWindow : public QWidget {
public:
    FormWindow(const QString& objectName, const QString& caption, const QString& pictureName, QSize clientTwips,
               std::function<void()> endProgram);
    ~FormWindow() override;

    FormSurface* surface() const { return surface_; }

    // For controls added to surface() once the window is shown.
    void LayoutChanged();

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
};

}  // namespace controls
