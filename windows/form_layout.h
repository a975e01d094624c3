// A window's controls are described by one table of ControlSpec rows, close
// to the window, and built here: geometry in twips, objectName as the design
// names the control, tab order from the tab positions, accessible names from
// the labels that name them.
#pragma once

#include "colours.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QString>
#include <QWidget>

#include <span>
#include <string_view>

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
// Entry i has descriptions[i], where there is one, as its accessible description.
class PickingDropDown : public QComboBox {
public:
    PickingDropDown(std::span<const std::string_view> entries, std::span<const std::string_view> descriptions,
                    QWidget* parent);
};

// A group box whose title is also text to assistive technologies: a screen
// reader's review of the window, which reads text and not the names of
// containers, then reads the title before the group's lines.
class TitledGroup : public QGroupBox {
    Q_OBJECT

public:
    TitledGroup(const QString& title, QWidget* parent);
};

// The controls of one window, by name.
class Controls {
public:
    template <class Widget = QWidget>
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

// Creates every control of specs inside parent, group boxes before their
// children, and fits the captions shown.
Controls BuildControls(QWidget* parent, std::span<const ControlSpec> specs);

}  // namespace form_layout
