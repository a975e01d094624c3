// Lines spoken by assistive technologies without moving the focus, such as
// a result that appears in a label, which takes no focus.
#pragma once

class QString;
class QWidget;

namespace announcement {

// Has a screen reader speak text now, as coming from source's window; the
// same text twice is spoken twice. Nothing is made before the first call.
void Announce(QWidget* source, const QString& text);

}  // namespace announcement
