// The program's message box: modal, titled with the program's name, its
// message told to screen readers, and room left for its title.
#pragma once

#include <QString>

class QWidget;

namespace message_box {

inline const QString kTitle = QStringLiteral("Brivatto");

// Returns after the user pressed OK.
void Show(QWidget* parent, const QString& text);

// True while one of the program's message boxes waits for its OK.
bool AnyOpen();

}  // namespace message_box
