// The guard of a converter's rate field: rates are typed with the point, so
// the comma never gets in, and the user is told why.
#pragma once

#include "toolkit.h"

#include <QString>

class QLineEdit;

namespace rate_entry {

inline const QString kUsePointMessage =
    QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola");

// Keeps the comma out of entry. A typed comma is filtered out before it
// reaches the field; anything else that would bring one in (a paste by any
// road, a drop, an input method) is refused whole and the field keeps its
// text. Either way the user is told to use the point, once.
void Guard(QLineEdit* entry, const toolkit::Platform& platform);

}  // namespace rate_entry
