#include "toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace toolkit {
namespace {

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

QColor InactiveTitleTextColour(const QPalette& palette) {
    // The window background: light and neutral in the usual themes, and the
    // colour the default text is designed to be read on.
    return palette.color(QPalette::Active, QPalette::Window);
}

QColor TooltipBackgroundColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::ToolTipBase);
}

namespace {

// x to the power 2.4, for x in [0, 1]: x squared times the fifth root of x
// squared, found by Newton's method from above. The math library's pow would
// bring its code and tables into memory at start-up, only for the colours.
double PowerTwoPointFour(double x) {
    const double square = x * x;
    if (square == 0) return 0;
    double root = 1;
    for (;;) {
        const double root4 = (root * root) * (root * root);
        const double next = (4 * root + square / root4) / 5;
        if (next >= root) break;
        root = next;
    }
    return square * root;
}

// Relative luminance of an sRGB colour, as WCAG 2.x defines it.
double RelativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : PowerTwoPointFour((channel + 0.055) / 1.055);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextColour(const QColor& fill, const QColor& paired) {
    if (ContrastRatio(fill, paired) >= kReadableContrast) return paired;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void EndProgramNow() { std::_Exit(EXIT_SUCCESS); }

Platform DesktopPlatform() { return {ShowMessageBox, EndProgramNow}; }

RateKeyFilter::RateKeyFilter(const Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

bool RateKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == QStringLiteral(",")) {
        platform_.showMessage(qobject_cast<QWidget*>(watched), kUsePointMessage);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void GuardRateEntry(QLineEdit* entry, const Platform& platform) {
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
                if (!MessageBoxOpen()) platform.showMessage(entry, kUsePointMessage);
            },
            Qt::QueuedConnection);
    });
}

bool MessageBoxOpen() { return QApplication::activeModalWidget() != nullptr; }

void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, context, [handler = std::move(handler)] {
        if (!MessageBoxOpen()) handler();
    });
}

}  // namespace toolkit
