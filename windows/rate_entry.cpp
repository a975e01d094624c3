#include "rate_entry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <utility>

namespace rate_entry {
namespace {

// Refuses the comma typed into a rate field, with a message; every other
// character goes through.
class RateKeyFilter : public QObject {
public:
    RateKeyFilter(const toolkit::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(",")) {
            platform_.showMessage(qobject_cast<QWidget*>(watched), kUsePointMessage);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const toolkit::Platform& platform_;
};

// Refuses every edit that would leave a comma in the field: QLineEdit then
// undoes it and reports inputRejected. It reports text cut at the length
// limit the same way, so the validator remembers which of the two it was.
class CommaRefusingValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& /*cursor*/) const override {
        refusedComma_ = text.contains(QLatin1Char(','));
        return refusedComma_ ? Invalid : Acceptable;
    }

    bool takeRefusal() { return std::exchange(refusedComma_, false); }

private:
    mutable bool refusedComma_ = false;
};

}  // namespace

void Guard(QLineEdit* entry, const toolkit::Platform& platform) {
    entry->installEventFilter(new RateKeyFilter(platform, entry));
    auto* validator = new CommaRefusingValidator(entry);
    entry->setValidator(validator);
    QObject::connect(entry, &QLineEdit::inputRejected, entry, [entry, validator, &platform] {
        if (!validator->takeRefusal()) return;
        // Told once the field has undone the edit: an input method's text is
        // refused before it is, and the box must not wait in the middle of it.
        // Like every handler, the message gives way to a box opened meanwhile.
        QMetaObject::invokeMethod(
            entry,
            [entry, &platform] {
                if (!toolkit::MessageBoxOpen()) platform.showMessage(entry, kUsePointMessage);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace rate_entry
