// The fills the design gives its controls, and a text colour that can be
// read on each of them under any palette.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace colours {

// What a control is filled with. Qt has no indexed system colours: the
// window's and the tooltip's background stand in for the two the design uses.
enum class Fill { Inherited, WindowBackground, TooltipBackground, Peach };

QColor FillColour(Fill fill, const QPalette& palette);

// The text colour the palette means to be read on fill.
QPalette::ColorRole PairedTextRole(Fill fill);

// Fills widget and gives it, and the children that inherit its palette, a
// text colour that reads on the fill. The fill is remembered, for ReapplyFill.
void ApplyFill(QWidget* widget, Fill fill);

// After a palette, style or theme change: widget inherits its palette again,
// as a theme may have set one on each widget, and its fill is chosen again
// from the colours it inherits now. Parents go before their children.
void ReapplyFill(QWidget* widget);

// The WCAG 2.x contrast ratio of two opaque colours: 1 for equal colours, 21
// for black on white.
double ContrastRatio(const QColor& first, const QColor& second);

// The least contrast at which normal-size text reads (WCAG 2.x, level AA).
inline constexpr double kReadableContrast = 4.5;

// The colour to draw text in on fill: paired, the colour the palette meant for
// that fill, when it reads on it; otherwise black or white, whichever reads
// better, as some colour schemes pair colours that cannot be read together.
QColor ReadableTextColour(const QColor& fill, const QColor& paired);

}  // namespace colours
