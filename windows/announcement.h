// A result told to assistive technologies without moving the focus, such as
// the result of a calculation, which appears in a label that takes no focus.
#pragma once

class QString;
class QWidget;

namespace announcement {

// Has a screen reader speak text once, as the answer of asker (the control
// that was pressed for it), and keeps text as asker's description, where the
// screen reader reads it again on a return to asker and when the user asks
// where they are. The same text twice is spoken twice.
void Answer(QWidget* asker, const QString& text);

}  // namespace announcement
