// The thin layer over Qt that the windows rely on: twips to pixels, the
// stand-ins for the system colours and readable text on them, the message
// box, ending the program, handlers that wait for the box, and the guard of
// the rate entry fields.
#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractButton;
class QLineEdit;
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

// Refuses the comma typed into a rate field, with a message; every other
// character goes through.
class RateKeyFilter : public QObject {
public:
    RateKeyFilter(const Platform& platform, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Platform& platform_;
};

// Keeps the comma out of a rate field. A typed comma is filtered out before it
// reaches the field; anything else that would bring one in (a paste by any
// road, a drop, an input method) is refused whole and the field keeps its
// text. Either way the user is told to use the point, once.
void GuardRateEntry(QLineEdit* entry, const Platform& platform);

// True while one of the program's message boxes waits for its OK.
bool MessageBoxOpen();

// Runs handler on each click of button, except while a message box is open:
// the box holds back the mouse and the keys, but a click can come by another
// road, such as an assistive technology's press action.
void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler);

}  // namespace toolkit
