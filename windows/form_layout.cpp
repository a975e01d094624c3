#include "form_layout.h"

#include "captions.h"
#include "toolkit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace form_layout {
namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QLabel* MakeLabel(const ControlSpec& row, QWidget* parent) {
    auto* label = new QLabel(Text(row.caption), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QRadioButton* MakeOptionButton(const ControlSpec& row, QWidget* parent) {
    auto* option = new QRadioButton(Text(row.caption), parent);
    // Only the selected option of a group takes part in the tab order.
    const auto followSelection = [option](bool selected) {
        option->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(option, &QRadioButton::toggled, option, followSelection);
    option->setChecked(row.selected);
    followSelection(row.selected);
    return option;
}

QLineEdit* MakeTextEntry(QWidget* parent) {
    // Qt's default limit of 32767 characters, as in the drop-downs' edit fields: no rate
    // comes near it, and a huge paste cannot take the memory and time of a huge line.
    auto* entry = new QLineEdit(parent);
    // Qt's caret starts at no position, and its first move, as the entry first takes the focus,
    // is reported ahead of the focus: a screen reader takes it for the focus and says nothing.
    // Made now, before anything is shown, that move leaves the first visit spoken.
    entry->setCursorPosition(0);
    return entry;
}

QWidget* MakeControl(const ControlSpec& row, QWidget* parent) {
    switch (row.kind) {
        case Kind::PushButton: {
            auto* button = new captions::WrappingButton(Text(row.caption), parent);
            button->setAutoDefault(false);
            return button;
        }
        case Kind::Label:
            return MakeLabel(row, parent);
        case Kind::ResultLabel:
            return new captions::ResultLabel(parent);
        case Kind::TextEntry:
            return MakeTextEntry(parent);
        case Kind::DropDown:
            return new PickingDropDown(row.entries, row.entryDescriptions, parent);
        case Kind::OptionButton:
            return MakeOptionButton(row, parent);
        case Kind::GroupBox:
            return new QGroupBox(Text(row.caption), parent);
    }
    return nullptr;
}

bool TakesFocus(Kind kind) { return kind != Kind::Label && kind != Kind::ResultLabel && kind != Kind::GroupBox; }

void NameByLabel(QWidget* control, QLabel* label) {
    label->setBuddy(control);
    control->setAccessibleName(label->text());
}

void ChainTabOrder(std::span<const ControlSpec> specs, Controls& built) {
    std::vector<const ControlSpec*> focusable;
    for (const ControlSpec& row : specs) {
        if (TakesFocus(row.kind) && row.tab != kNoTab) focusable.push_back(&row);
    }
    std::sort(focusable.begin(), focusable.end(),
              [](const ControlSpec* a, const ControlSpec* b) { return a->tab < b->tab; });
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        QWidget::setTabOrder(built.get(focusable[i - 1]->name), built.get(focusable[i]->name));
    }
    if (!focusable.empty()) built.setLowestTab(built.get(focusable.front()->name));
}

}  // namespace

PickingDropDown::PickingDropDown(std::span<const std::string_view> entries,
                                 std::span<const std::string_view> descriptions, QWidget* parent)
    : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        addItem(Text(entries[i]));
        if (i < descriptions.size()) setItemData(int(i), Text(descriptions[i]), Qt::AccessibleDescriptionRole);
    }
    setCurrentIndex(-1);

    QLineEdit* edit = lineEdit();
    // Qt would select an entry whose text matches what was typed once editing ends.
    QObject::disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& typed) {
        if (currentIndex() == -1) return;
        const int cursor = edit->cursorPosition();
        setCurrentIndex(-1);
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    });
}

Controls BuildControls(QWidget* parent, std::span<const ControlSpec> specs) {
    Controls built;
    for (const ControlSpec& row : specs) {
        QWidget* control = MakeControl(row, row.group.empty() ? parent : built.get(row.group));
        control->setObjectName(Text(row.name));
        control->setGeometry(toolkit::PixelRect(row.left, row.top, row.width, row.height));
        colours::ApplyFill(control, row.fill);
        // Shown explicitly, as a control added to a window already shown stays hidden.
        control->setVisible(!row.hidden);
        built.add(control);
    }
    for (const ControlSpec& row : specs) {
        // Captions never shown need no fitting: the hidden NameTable is only read.
        QWidget* control = built.get(row.name);
        if (control->isVisibleTo(parent)) captions::FitCaption(control);
    }
    for (const ControlSpec& row : specs) {
        if (!row.labelledBy.empty()) NameByLabel(built.get(row.name), built.get<QLabel>(row.labelledBy));
    }
    ChainTabOrder(specs, built);
    return built;
}

}  // namespace form_layout
