// The guard of a converter's rate field: what "calcola" computes is what the
// field shows, or the user is told why not, by whatever road the text came.
#pragma once

#include "messages.h"
#include "toolkit.h"

#include <QString>

#include <array>
#include <optional>

class QLineEdit;

namespace rate_entry {

// The longest rate the field holds: the default of Qt's entries, as in the drop-downs' edit fields.
inline constexpr int kMaxLength = 32767;

// Decimal separators other than the point, refused as the comma is: the comma,
// the Arabic decimal and thousands separators, the Arabic comma, the fullwidth
// comma and the two small commas.
inline constexpr std::array<char16_t, 7> kRefusedSeparators = {u',',      u'\u066b', u'\u066c', u'\u060c',
                                                               u'\uff0c', u'\ufe50', u'\ufe51'};

// Why the field would refuse text, or none when it would hold it once its
// invisible characters are removed: what looks like part of a number and is
// not read as one, that is the other decimal separators, other scripts'
// digits, raised and lowered digits and signs, marks on a digit, a sign or
// the point, and the replacement character; or a text over the limit. The
// signs that look like "-" and "+" are read as they look, and stay.
std::optional<QString> Refusal(const QString& text);

// True when the field could hold text as it is: nothing to refuse, nothing invisible.
bool Holds(const QString& text);

// Keeps the field to what Holds allows, by every road text arrives: typing,
// pastes, drops, input methods and the assistive technologies' edits. A typed
// character that is refused is left out; anything else with one is refused
// whole and the field keeps its text; either way the user is told why, once.
// Invisible characters are removed; typing at the limit simply stops.
void Guard(QLineEdit* entry, const toolkit::Platform& platform);

}  // namespace rate_entry
