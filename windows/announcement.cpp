#include "announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace announcement {
namespace {

// A hidden label of the notification role, named by its text: screen readers
// that know no announcement event speak a notification when it is shown.
class Announcer : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void Send(QWidget* source, const QString& text) {
    QAccessibleAnnouncementEvent announced(source, text);
    QAccessible::updateAccessibility(&announced);
}

#else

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

void Send(QWidget* source, const QString& text) {
    Announcer* announcer = AnnouncerOf(source->window());
    announcer->setText(text);
    // Shown to assistive technologies only: sighted users see the line where it is.
    QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#endif

}  // namespace

void Announce(QWidget* source, const QString& text) { Send(source, text); }

}  // namespace announcement

#include "announcement.moc"
