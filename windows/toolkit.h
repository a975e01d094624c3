// The thin layer over Qt that every window relies on: twips to pixels, what
// the windows ask of the platform, ending the program, and handlers that wait
// for a message box.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QAbstractButton;
class QFont;
class QObject;
class QWidget;

namespace toolkit {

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

    // Design pixels, scaled and rounded.
    constexpr int Scaled(int pixels) const {
        if (isOne()) return pixels;
        const double scaled = pixels * factor_;
        return static_cast<int>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    }
    constexpr QSize Scaled(QSize pixels) const { return {Scaled(pixels.width()), Scaled(pixels.height())}; }
    constexpr int Pixels(int twips) const { return Scaled(toolkit::Pixels(twips)); }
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

// The scale for the desktop's font: pointSize / 9, at least 1. A font sized in
// pixels is converted at the screen's logical dots per inch.
LayoutScale DesktopScale(const QFont& desktopFont, double logicalDpi);

// What the windows ask of the platform that tests must be able to replace.
struct Platform {
    // Modal: returns after the user pressed OK.
    std::function<void(QWidget* parent, const QString& text)> showMessage;
    // Stops the process at once; no window hears of it.
    std::function<void()> endProgram;
};

// The real thing: QMessageBox, and an immediate exit with status 0.
Platform DesktopPlatform();

[[noreturn]] void EndProgramNow();

// Runs handler on each click of button, except while a message box is open:
// the box holds back the mouse and the keys, but a click can come by another
// road, such as an assistive technology's press action.
void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler);

}  // namespace toolkit
