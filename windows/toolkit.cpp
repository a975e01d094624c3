#include "toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QMessageBox>

#include <cstdlib>
#include <utility>

namespace toolkit {

LayoutScale DesktopScale(const QFont& desktopFont, double logicalDpi) {
    double points = desktopFont.pointSizeF();
    if (points <= 0 && desktopFont.pixelSize() > 0 && logicalDpi > 0)
        points = desktopFont.pixelSize() * 72 / logicalDpi;
    return LayoutScale(points > kDesignPointSize ? points / kDesignPointSize : 1);
}

void ShowMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void EndProgramNow() { std::_Exit(EXIT_SUCCESS); }

Platform DesktopPlatform() { return {ShowMessageBox, EndProgramNow}; }

bool MessageBoxOpen() { return QApplication::activeModalWidget() != nullptr; }

void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, context, [handler = std::move(handler)] {
        if (!MessageBoxOpen()) handler();
    });
}

}  // namespace toolkit
