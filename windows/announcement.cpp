#include "announcement.h"

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleWidget>
#include <QLabel>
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
// without the new text, which screen readers cannot speak. A hidden label of
// the notification role, named by its text, is spoken when it is shown.
class Announcer : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

class NotificationAccessible : public QAccessibleWidget {
public:
    explicit NotificationAccessible(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const Announcer*>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }
};

// Matched on the class, not the objectName: Qt makes and keeps an object's
// interface before a name could be set.
QAccessibleInterface* AnnouncerInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(Announcer::staticMetaObject.className())) return nullptr;
    return new NotificationAccessible(static_cast<Announcer*>(object));
}

// The window's announcer, made on its first announcement.
Announcer* AnnouncerOf(QWidget* window) {
    if (auto* announcer = window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly)) return announcer;
    // Installed before the first announcer exists; Qt keeps a factory once however often it is installed.
    QAccessible::installFactory(AnnouncerInterface);
    auto* announcer = new Announcer(window);
    announcer->hide();
    return announcer;
}

}  // namespace

void Answer(QWidget* asker, const QString& text) {
    asker->setAccessibleDescription(text);
    Announcer* announcer = AnnouncerOf(asker->window());
    announcer->setText(text);
    // Shown to assistive technologies only: sighted users see the line where it is.
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#endif

}  // namespace announcement

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "announcement.moc"
#endif
