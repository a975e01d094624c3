// A window's controls are described by one table of ControlSpec rows, close
// to the window, and built here: geometry in twips, objectName as the design
// names the control, tab order from the tab positions, accessible names from
// the labels that name them.
#pragma once

#include "colours.h"
#include "twips.h"
#include "wayland_hiding.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QRect>
#include <QString>
#include <QWidget>

#include <span>
#include <string_view>
#include <vector>

namespace form_layout {

enum class Kind { PushButton, Label, ResultLabel, TextEntry, DropDown, OptionButton, GroupBox };

inline constexpr int kNoTab = -1;

struct ControlSpec {
    std::string_view name = {};  // objectName, e.g. "Label6(0)"
    Kind kind = Kind::Label;
    std::string_view caption = {};  // UTF-8
    int left = 0;                   // twips, relative to the window or the group box
    int top = 0;
    int width = 0;
    int height = 0;
    int tab = kNoTab;
    std::string_view group = {};  // the group box holding the control
    colours::Fill fill = colours::Fill::Inherited;
    std::string_view labelledBy = {};                // the label naming a text entry or drop-down
    std::span<const std::string_view> entries = {};  // a drop-down's list, UTF-8
    // What each entry means, by index, told to assistive technologies (UTF-8).
    std::span<const std::string_view> entryDescriptions = {};
    bool selected = false;  // option button selected at load
    bool hidden = false;
};

// A drop-down with an edit field where only picking from the list selects:
// typing clears the selection but keeps the typed text, Enter adds nothing.
// A click anywhere on it opens the list; the keys still type into the field.
// Drawn in the application's style where that style shows its frame and arrow
// at the control's size, otherwise in Fusion, with the arrow grown with the layout. Entry i has descriptions[i],
// where there is one, as its accessible description.
class PickingDropDown : public QComboBox {
public:
    PickingDropDown(std::span<const std::string_view> entries, std::span<const std::string_view> descriptions,
                    QWidget* parent);
    ~PickingDropDown() override;

    // Chooses the style again, for the control's size and the application's
    // style now, its arrow grown with the layout's scale.
    void FollowStyle(twips::LayoutScale scale);

    // The list is a window of its own: where hiding it can race its last
    // frame, it goes between two frames, as the windows do.
    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    wayland_hiding::ListHiding listHiding_;
};

// A group box whose title is also text to assistive technologies: a screen
// reader's review of the window, which reads text and not the names of
// containers, then reads the title before the group's lines.
class TitledGroup : public QGroupBox {
    Q_OBJECT

public:
    TitledGroup(const QString& title, QWidget* parent);
};

// True when style draws a drop-down of dropDown's size with an arrow that can
// be seen: a pixel of the arrow's area at 3:1 or more against the edit field,
// as the active window shows it.
bool DrawsVisibleArrow(const QComboBox* dropDown, QStyle* style);

// The controls of one window, by name.
class Controls {
public:
    // The control the table names name, which must be a Widget. Each window
    // binds its controls by name once, right after building them: a table and
    // the code that binds it that disagree end the program there, at once.
    template <class Widget = QWidget>
    Widget* at(std::string_view name) const {
        QWidget* control = byName_.value(QString::fromUtf8(name.data(), qsizetype(name.size())));
        auto* typed = dynamic_cast<Widget*>(control);
        if (!typed) Mismatch(name, Widget::staticMetaObject.className(), control);
        return typed;
    }
    void add(QWidget* widget) { byName_.insert(widget->objectName(), widget); }
    QWidget* lowestTab() const { return lowestTab_; }
    void setLowestTab(QWidget* widget) { lowestTab_ = widget; }

    // A control with the rectangle its row gives it at scale 1, in pixels of its parent.
    struct Placed {
        QWidget* widget;
        QRect design;
    };
    void place(QWidget* widget, const QRect& design) { placed_.push_back({widget, design}); }
    const std::vector<Placed>& placed() const { return placed_; }

private:
    [[noreturn]] static void Mismatch(std::string_view name, const char* wanted, const QWidget* found);

    QHash<QString, QWidget*> byName_;
    QWidget* lowestTab_ = nullptr;
    std::vector<Placed> placed_;
};

// Creates every control of specs inside parent at scale, group boxes before
// their children, and fits the captions shown.
Controls BuildControls(QWidget* parent, std::span<const ControlSpec> specs, twips::LayoutScale scale);

// Lays the built controls out again at scale, in the font parent has now:
// positions, sizes, captions fitted anew and drop-downs' styles chosen again.
void PlaceControls(const Controls& controls, QWidget* parent, twips::LayoutScale scale);

}  // namespace form_layout
