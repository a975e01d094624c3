#include "toolkit.h"

#include "message_box.h"

#include <QAbstractButton>

#include <cstdlib>
#include <utility>

namespace toolkit {

void EndProgramNow() { std::_Exit(EXIT_SUCCESS); }

Platform DesktopPlatform() { return {message_box::Show, EndProgramNow}; }

void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    // A click Qt delivers late, such as an assistive press, still comes once the button is disabled.
    QObject::connect(button, &QAbstractButton::clicked, context, [button, handler = std::move(handler)] {
        if (!message_box::AnyOpen() && button->isEnabled()) handler();
    });
}

}  // namespace toolkit
