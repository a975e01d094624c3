#include "announcement.h"

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleWidget>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#endif

namespace announcement {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Screen readers speak a change of the focused control's description as it
// is made: a new answer to a focused asker goes by that road alone, as an
// announcement too would have it spoken twice. Any other answer, the same
// again or to an asker pressed without the focus, is announced.
void Answer(QWidget* asker, const QString& text) {
    const bool changes = asker->accessibleDescription() != text;
    // Qt 6.8 tells of a description set again unchanged too.
    if (changes) asker->setAccessibleDescription(text);
    if (changes && asker->hasFocus()) return;
    QAccessibleAnnouncementEvent announced(asker, text);
    QAccessible::updateAccessibility(&announced);
}

#else

namespace {

// Qt before 6.8 has no announcement, and sends a change of description
// without the new text, which screen readers cannot speak. A hidden widget of
// the notification role is spoken when it is shown, by its label.
class Announcer : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// The announcer's text, in a label of no name inside it that labels it. Orca
// 43 brailles a notification from the labels in it that are showing and take
// part in no relation, and speaks of them only their names: the text is
// spoken once, as the notification's label, and brailled once.
class BrailleText : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

class BrailleTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit BrailleTextAccessible(BrailleText* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    using QAccessibleWidget::text;

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Showing to assistive technologies only, as its announcer is.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = false;
        return state;
    }

    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    int selectionCount() const override { return 0; }
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = 0;
    }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    QRect characterRect(int /*offset*/) const override { return {}; }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QString Shown() const { return static_cast<const BrailleText*>(widget())->text(); }
};

// Labelled by its text: Qt finds a label of a widget among its siblings only.
class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QList<QPair<QAccessibleInterface*, QAccessible::Relation> > relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        auto* text = widget()->findChild<BrailleText*>();
        if (text && (match & QAccessible::Label))
            related.append({QAccessible::queryAccessibleInterface(text), QAccessible::Label});
        return related;
    }
};

// Matched on the class, not the objectName: Qt makes and keeps an object's
// interface before a name could be set.
QAccessibleInterface* AnnouncerInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(Announcer::staticMetaObject.className()))
        return new NotificationAccessible(static_cast<Announcer*>(object));
    if (className == QLatin1String(BrailleText::staticMetaObject.className()))
        return new BrailleTextAccessible(static_cast<BrailleText*>(object));
    return nullptr;
}

// The window's announcer, made on its first announcement.
Announcer* AnnouncerOf(QWidget* window) {
    if (auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly)) return announcer;
    // Installed before the first announcer exists; Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(AnnouncerInterface);
    auto* announcer = new Announcer(window);
    announcer->hide();
    new BrailleText(announcer);
    return announcer;
}

}  // namespace

void Answer(QWidget* asker, const QString& text) {
    asker->setAccessibleDescription(text);
    Announcer* announcer = AnnouncerOf(asker->window());
    announcer->findChild<BrailleText*>()->setText(text);
    // Shown to assistive technologies only: sighted users see the line where it is.
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#endif

}  // namespace announcement

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "announcement.moc"
#endif
