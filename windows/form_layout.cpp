#include "form_layout.h"

#include "captions.h"
#include "scaled_style.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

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

// A group box as Qt presents it, a grouping named by its title that labels
// its controls, whose title is also its text.
class TitledGroupAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TitledGroupAccessible(TitledGroup* group) : QAccessibleWidget(group, QAccessible::Grouping) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? title() : QAccessibleWidget::text(kind);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Labelled) || title().isEmpty()) return related;
        for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            related.append({QAccessible::queryAccessibleInterface(child), QAccessible::Labelled});
        }
        return related;
    }

    QString text(int start, int end) const override { return title().mid(start, end - start); }
    int characterCount() const override { return int(title().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int selectionCount() const override { return 0; }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // On the screen, where the style draws the title.
    QRect characterRect(int offset) const override {
        if (offset < 0 || offset >= characterCount()) return {};
        const QRect box = TitleBox();
        const QFontMetrics metrics = widget()->fontMetrics();
        const QString before = title().left(offset);
        const QRect glyph(box.left() + metrics.horizontalAdvance(before), box.top(),
                          metrics.horizontalAdvance(title().at(offset)), box.height());
        return QRect(widget()->mapToGlobal(glyph.topLeft()), glyph.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point)) return offset;
        }
        return -1;
    }

private:
    const QGroupBox* group() const { return static_cast<const QGroupBox*>(widget()); }
    QString title() const { return group()->title(); }
    QRect TitleBox() const {
        QStyleOptionGroupBox option;
        option.initFrom(group());
        option.text = title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        return group()->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group());
    }
};

QAccessibleInterface* TitledGroupInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(TitledGroup::staticMetaObject.className())) return nullptr;
    return new TitledGroupAccessible(static_cast<TitledGroup*>(object));
}

QLineEdit* MakeTextEntry(QWidget* parent) {
    // Qt's default limit of 32767 characters, as in the drop-downs' edit fields: no rate
    // comes near it, and a huge paste cannot take the memory and time of a huge line.
    // A rate field's guard keeps the limit itself, so as to refuse what would be cut.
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
            return new TitledGroup(Text(row.caption), parent);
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
        QWidget::setTabOrder(built.at(focusable[i - 1]->name), built.at(focusable[i]->name));
    }
    if (!focusable.empty()) built.setLowestTab(built.at(focusable.front()->name));
}

// Captions never shown need no fitting: the hidden NameTable is only read.
void FitCaptions(const Controls& controls, QWidget* parent, twips::LayoutScale scale) {
    for (const Controls::Placed& placed : controls.placed()) {
        QWidget* control = placed.widget;
        if (!control->isVisibleTo(parent)) continue;
        if (auto* result = qobject_cast<captions::ResultLabel*>(control)) {
            result->setScale(scale);
        } else {
            captions::FitCaption(control, scale);
        }
    }
}

// One Fusion for every drop-down the application's style cannot draw, kept by the application.
QStyle* FallbackDropDownStyle() {
    const QString name = QStringLiteral("DropDownStyle");
    if (auto* style = qApp->findChild<QStyle*>(name, Qt::FindDirectChildrenOnly)) return style;
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    fusion->setParent(qApp);
    fusion->setObjectName(name);
    return fusion;
}

// Drop-downs and option buttons, whose arrows and indicators grow with the layout.
void FollowStyle(QWidget* control, twips::LayoutScale scale) {
    if (auto* dropDown = dynamic_cast<PickingDropDown*>(control)) {
        dropDown->FollowStyle(scale);
    } else if (qobject_cast<QRadioButton*>(control)) {
        scaled_style::Apply(control, QApplication::style(), scale);
    }
}

}  // namespace

TitledGroup::TitledGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    // Before the first group's interface is asked for; Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(TitledGroupInterface);
}

bool DrawsVisibleArrow(const QComboBox* dropDown, QStyle* style) {
    QStyleOptionComboBox option;
    option.initFrom(dropDown);
    // As the active window shows it, whether or not it is active yet: an
    // inactive window's arrow is paler in some styles.
    option.state |= QStyle::State_Active;
    option.palette.setCurrentColorGroup(QPalette::Active);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxArrow | QStyle::SC_ComboBoxEditField;
    QImage drawn(dropDown->size(), QImage::Format_RGB32);
    drawn.fill(dropDown->palette().color(QPalette::Window));
    {
        QPainter painter(&drawn);
        style->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, dropDown);
    }
    const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, dropDown);
    const QRect arrow =
        style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, dropDown) & drawn.rect();
    const QColor fieldColour = drawn.pixelColor(field.isEmpty() ? drawn.rect().center() : field.center());
    constexpr double kVisibleContrast = 3;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
        for (int x = arrow.left(); x <= arrow.right(); ++x) {
            if (colours::ContrastRatio(drawn.pixelColor(x, y), fieldColour) >= kVisibleContrast) return true;
        }
    }
    return false;
}

PickingDropDown::~PickingDropDown() = default;

void PickingDropDown::hidePopup() {
    listHiding_.Hide(this, [this] { QComboBox::hidePopup(); });
}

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
    // Qt opens an editable drop-down only from its arrow, which not every style shows.
    edit->installEventFilter(this);
}

// The field's click opens the list on its release: a list opened on the press
// would take that release for a click outside itself, and shut. Qt holds the
// release off only for a press on the arrow.
bool PickingDropDown::eventFilter(QObject* watched, QEvent* event) {
    const bool pressed = event->type() == QEvent::MouseButtonPress;
    if (watched != lineEdit() || (!pressed && event->type() != QEvent::MouseButtonRelease)) {
        return QComboBox::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return QComboBox::eventFilter(watched, event);
    if (pressed) {
        lineEdit()->setFocus(Qt::MouseFocusReason);
    } else if (lineEdit()->rect().contains(mouse->position().toPoint())) {
        showPopup();
    }
    return true;
}

void PickingDropDown::FollowStyle(twips::LayoutScale scale) {
    QStyle* desktop = QApplication::style();
    scaled_style::Apply(this, DrawsVisibleArrow(this, desktop) ? desktop : FallbackDropDownStyle(), scale);
}

void Controls::Mismatch(std::string_view name, const char* wanted, const QWidget* found) {
    const QString named = Text(name);
    if (!found) qFatal("No control %s in the table bound as a %s", qPrintable(named), wanted);
    qFatal("%s in %s is a %s, bound as a %s", qPrintable(named), qPrintable(found->window()->objectName()),
           found->metaObject()->className(), wanted);
}

Controls BuildControls(QWidget* parent, std::span<const ControlSpec> specs, twips::LayoutScale scale) {
    Controls built;
    for (const ControlSpec& row : specs) {
        QWidget* control = MakeControl(row, row.group.empty() ? parent : built.at<QGroupBox>(row.group));
        control->setObjectName(Text(row.name));
        control->setGeometry(scale.PixelRect(row.left, row.top, row.width, row.height));
        FollowStyle(control, scale);
        colours::ApplyFill(control, row.fill);
        // Shown explicitly, as a control added to a window already shown stays hidden.
        control->setVisible(!row.hidden);
        built.add(control);
        built.place(control, twips::PixelRect(row.left, row.top, row.width, row.height));
    }
    FitCaptions(built, parent, scale);
    for (const ControlSpec& row : specs) {
        if (!row.labelledBy.empty()) NameByLabel(built.at(row.name), built.at<QLabel>(row.labelledBy));
    }
    ChainTabOrder(specs, built);
    return built;
}

void PlaceControls(const Controls& controls, QWidget* parent, twips::LayoutScale scale) {
    for (const Controls::Placed& placed : controls.placed()) {
        placed.widget->setGeometry(scale.Scaled(placed.design));
        FollowStyle(placed.widget, scale);
    }
    FitCaptions(controls, parent, scale);
}

}  // namespace form_layout
