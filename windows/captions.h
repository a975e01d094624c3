// Captions drawn whole: a caption that does not fit its box is fitted without
// clipping it, buttons wrap theirs, and the result line breaks inside a long
// number rather than lose a digit.
#pragma once

#include "twips.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

class QWidget;

namespace captions {

// Where a control's caption is drawn, in the control's own coordinates.
QRect CaptionBox(const QWidget* control);

// True when the caption, wrapped at word boundaries, fits CaptionBox.
bool CaptionFits(const QWidget* control);

// Makes a caption that does not fit its box fit without clipping it, keeping
// the letters of its neighbours where it can: a label that shows no box grows
// to the right over empty background it covers nothing of; otherwise the
// family's own narrower face is used where it has one; only then a smaller
// size, down to the smallest a caption takes at scale.
void FitCaption(QWidget* control, twips::LayoutScale scale);

// A push button whose caption wraps at word boundaries inside its box, and
// that Return and Enter press as Space does, though no button is the default.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// The bordered result label. Its line wraps at word boundaries and, once the
// font is at the smallest captions take, also inside a word wider than the box
// (a long number); then it is drawn smaller still, so no digit is ever cut off.
// Its text, read by assistive technologies and copied, stays the whole line.
class ResultLabel : public QLabel {
    Q_OBJECT

public:
    explicit ResultLabel(QWidget* parent);

    // Shows line in the largest font it fits, up to the window's.
    void setLine(const QString& line);
    // The layout's scale, for the smallest size a caption takes; the line is fitted again.
    void setScale(twips::LayoutScale scale);

    bool breaksInsideWords() const { return breaksInsideWords_; }
    // True when the line, broken inside words too, fits the caption box.
    bool brokenLineFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool breaksInsideWords_ = false;
    twips::LayoutScale scale_;
};

}  // namespace captions
