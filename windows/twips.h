// The design's units: twips to pixels, and the one factor a window is laid
// out larger or smaller than designed. Plain arithmetic, evaluated at compile
// time where it can be.
#pragma once

#include <QRect>
#include <QSize>

namespace twips {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Pixels(int twips) { return twips / kTwipsPerPixel; }
constexpr QRect PixelRect(int left, int top, int width, int height) {
    return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

// How much larger than designed a window is laid out: its positions, sizes,
// fonts and picture all grow or shrink by the one factor. At 1, exactly the
// design's pixels; the conversions then do no arithmetic in floating point.
class LayoutScale {
public:
    constexpr LayoutScale() = default;
    constexpr explicit LayoutScale(double factor) : factor_(factor > 0 ? factor : 1) {}

    constexpr double factor() const { return factor_; }
    constexpr bool isOne() const { return factor_ == 1; }

    // Design pixels, scaled and rounded half away from zero.
    constexpr int Scaled(int pixels) const {
        if (isOne()) return pixels;
        const double scaled = pixels * factor_;
        return static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    constexpr QSize Scaled(QSize pixels) const { return {Scaled(pixels.width()), Scaled(pixels.height())}; }
    constexpr int Pixels(int twips) const { return Scaled(twips::Pixels(twips)); }
    constexpr QRect PixelRect(int left, int top, int width, int height) const {
        return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
    }
    constexpr QRect Scaled(const QRect& pixels) const {
        return {Scaled(pixels.x()), Scaled(pixels.y()), Scaled(pixels.width()), Scaled(pixels.height())};
    }

    constexpr LayoutScale operator*(double by) const { return LayoutScale(factor_ * by); }
    constexpr bool operator==(const LayoutScale&) const = default;

private:
    double factor_ = 1;
};

// The design's font is Qt's built-in default, 9 points; a larger desktop
// font grows the layout by their ratio, a smaller one never shrinks it.
inline constexpr double kDesignPointSize = 9;

// The scale for a desktop font of pointSize points, or, where that is not
// above 0, of pixelSize pixels at logicalDpi: pointSize / 9, at least 1.
constexpr LayoutScale DesktopScale(double pointSize, int pixelSize, double logicalDpi) {
    const double points =
        pointSize > 0 ? pointSize : (pixelSize > 0 && logicalDpi > 0 ? pixelSize * 72 / logicalDpi : 0);
    return LayoutScale(points > kDesignPointSize ? points / kDesignPointSize : 1);
}

}  // namespace twips
