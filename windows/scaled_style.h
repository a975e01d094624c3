// The targets a pointer aims at, grown with the layout: a window laid out
// larger than designed draws its option indicators, its drop-downs' arrows and
// its scroll bars larger by the same scale, in the style it would use anyway.
#pragma once

#include "twips.h"

class QStyle;
class QWidget;

namespace scaled_style {

// The style that draws as base does with those targets grown by scale: base
// itself at scale 1, otherwise one kept by the application for each base style
// and scale.
QStyle* ForScale(QStyle* base, twips::LayoutScale scale);

// Gives widget the style ForScale(base, scale), or the application's own,
// with its changes followed, where that is the same.
void Apply(QWidget* widget, QStyle* base, twips::LayoutScale scale);

}  // namespace scaled_style
