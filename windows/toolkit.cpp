#include "toolkit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>

#include <cstdlib>

namespace toolkit {

QColor InactiveTitleTextColour(const QPalette& palette) {
    // The window background: light and neutral in the usual themes, and the
    // colour the default text is designed to be read on.
    return palette.color(QPalette::Active, QPalette::Window);
}

QColor TooltipBackgroundColour(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::ToolTipBase);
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

}  // namespace toolkit
