#include "colours.h"

#include <QGroupBox>
#include <QWidget>

#include <algorithm>

namespace colours {

QColor FillColour(Fill fill, const QPalette& palette) {
    switch (fill) {
        case Fill::WindowBackground:
            // Light and neutral in the usual themes, and the colour the
            // default text is designed to be read on.
            return palette.color(QPalette::Active, QPalette::Window);
        case Fill::TooltipBackground:
            return palette.color(QPalette::Active, QPalette::ToolTipBase);
        case Fill::Peach:
            return QColor(255, 224, 192);
        case Fill::Inherited:
            break;
    }
    return {};
}

QPalette::ColorRole PairedTextRole(Fill fill) {
    return fill == Fill::TooltipBackground ? QPalette::ToolTipText : QPalette::WindowText;
}

namespace {

constexpr char kFillProperty[] = "fill";

}  // namespace

void ApplyFill(QWidget* widget, Fill fill) {
    if (fill == Fill::Inherited) return;
    // Remembered, as the colours are the palette's of the moment.
    widget->setProperty(kFillProperty, int(fill));
    QPalette palette = widget->palette();
    const QColor background = FillColour(fill, palette);
    const QColor text = ReadableTextColour(background, palette.color(QPalette::Active, PairedTextRole(fill)));
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    // A group box's title is drawn in the Text colour; a group box holds no text entry.
    if (qobject_cast<QGroupBox*>(widget)) palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void ReapplyFill(QWidget* widget) {
    if (widget->testAttribute(Qt::WA_SetPalette)) widget->setPalette(QPalette());
    const QVariant fill = widget->property(kFillProperty);
    if (fill.isValid()) ApplyFill(widget, Fill(fill.toInt()));
}

namespace {

// x to the power 2.4, for x in [0, 1]: x squared times the fifth root of x
// squared, found by Newton's method from above. The math library's pow would
// bring its code and tables into memory at start-up, only for the colours.
double PowerTwoPointFour(double x) {
    const double square = x * x;
    if (square == 0) return 0;
    double root = 1;
    for (;;) {
        const double root4 = (root * root) * (root * root);
        const double next = (4 * root + square / root4) / 5;
        if (next >= root) break;
        root = next;
    }
    return square * root;
}

// Relative luminance of an sRGB colour, as WCAG 2.x defines it.
double RelativeLuminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : PowerTwoPointFour((channel + 0.055) / 1.055);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextColour(const QColor& fill, const QColor& paired) {
    if (ContrastRatio(fill, paired) >= kReadableContrast) return paired;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

}  // namespace colours
