// The thin layer over Qt that the windows rely on: twips to pixels, the
// stand-ins for the system colours and readable text on them, the message box, ending the program and
// the key filter of the rate entry fields.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QPalette;
class QWidget;

namespace toolkit {

inline constexpr int kTwipsPerPixel = 15;

constexpr int Pixels(int twips) { return twips / kTwipsPerPixel; }
constexpr QRect PixelRect(int left, int top, int width, int height) {
    return {Pixels(left), Pixels(top), Pixels(width), Pixels(height)};
}

// Qt has no indexed system colours; these stand in for the two the design uses.
QColor InactiveTitleTextColour(const QPalette& palette);  // system colour 19
QColor TooltipBackgroundColour(const QPalette& palette);  // system colour 24

// The WCAG 2.x contrast ratio of two opaque colours: 1 for equal colours, 21
// for black on white.
double ContrastRatio(const QColor& first, const QColor& second);

// The least contrast at which normal-size text reads (WCAG 2.x, level AA).
inline constexpr double kReadableContrast = 4.5;

// The colour to draw text in on fill: paired, the colour the palette meant for
// that fill, when it reads on it; otherwise black or white, whichever reads
// better, as some colour schemes pair colours that cannot be read together.
QColor ReadableTextColour(const QColor& fill, const QColor& paired);

inline const QString kApplicationTitle = QStringLiteral("Brivatto");

// What the windows ask of the platform that tests must be able to replace.
struct Platform {
    // Modal: returns after the user pressed OK.
    std::function<void(QWidget* parent, const QString& text)> showMessage;
    // Stops the process at once; no window hears of it.
    std::function<void()> endProgram;
};

// The real thing: QMessageBox, and an immediate exit with status 0.
Platform DesktopPlatform();

void ShowMessageBox(QWidget* parent, const QString& text);
[[noreturn]] void EndProgramNow();

inline const QString kUsePointMessage =
    QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola");

// Refuses the comma typed into a rate field, with a message; pasted text and
// every other character go through.
class RateKeyFilter : public QObject {
public:
    RateKeyFilter(const Platform& platform, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Platform& platform_;
};

}  // namespace toolkit
