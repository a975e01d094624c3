#include "captions.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>

#include <algorithm>

namespace captions {
namespace {

// The layout was drawn for an 8-point font; a wider family may still not fit
// a caption in its box, and a clipped caption is worse than a narrower one.
constexpr int kSmallestPixelSize = 8;

// A result broken inside its number may need far less than a caption: a
// double has up to 309 integer digits.
constexpr int kSmallestResultPixelSize = 1;

void ShrinkUntilCaptionFits(QWidget* control, int smallestPixelSize) {
    QFont font = control->font();
    while (!CaptionFits(control) && font.pixelSize() > smallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        control->setFont(font);
    }
}

// Lines at word boundaries, and inside a word that is wider than width.
QTextLayout& LayOutBrokenLine(QTextLayout& layout, int width) {
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition({0, top});
        top += line.height();
    }
    layout.endLayout();
    return layout;
}

// Whether box, in the parent's coordinates, would cover another visible child
// of the parent (a control, or a window's picture) or leave the group box
// that holds it.
bool CoversSomething(const QWidget* control, const QRect& box) {
    const QWidget* parent = control->parentWidget();
    if (qobject_cast<const QGroupBox*>(parent) && !parent->contentsRect().contains(box)) return true;
    const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(siblings.begin(), siblings.end(), [&](const QWidget* sibling) {
        return sibling != control && sibling->isVisibleTo(parent) && sibling->geometry().intersects(box);
    });
}

// The right edge of the room a caption of control may take: that of its group
// box's inside, or that of the other controls and picture of the layout.
int RightOfTheRoom(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (qobject_cast<const QGroupBox*>(parent)) return parent->contentsRect().right();
    int right = control->geometry().right();
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling != control && sibling->isVisibleTo(parent)) right = std::max(right, sibling->geometry().right());
    }
    return right;
}

// A label without a border whose fill is the background under it shows no box:
// it can grow to the right over empty background in the room the layout has,
// as little as its caption needs to wrap within the box's height, drawn where
// the layout puts it and in the letters of its neighbours.
bool WidenOverEmptyBackground(QWidget* control) {
    auto* label = qobject_cast<QLabel*>(control);
    if (!label || label->frameShape() != QFrame::NoFrame) return false;
    if (label->palette().color(QPalette::Window) != label->parentWidget()->palette().color(QPalette::Window)) {
        return false;
    }
    const QRect box = label->geometry();
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    const int widest =
        std::min(box.width() - CaptionBox(label).width() + oneLine, RightOfTheRoom(label) - box.left() + 1);
    const auto fitsAt = [label, &box](int width) {
        label->setGeometry(QRect(box.topLeft(), QSize(width, box.height())));
        return CaptionFits(label);
    };
    if (widest <= box.width() || !fitsAt(widest)) {
        label->setGeometry(box);
        return false;
    }
    // The narrowest width that fits: a caption wraps into fewer lines as it widens.
    int fits = widest;
    for (int tooNarrow = box.width(); fits - tooNarrow > 1;) {
        const int middle = tooNarrow + (fits - tooNarrow) / 2;
        (fitsAt(middle) ? fits : tooNarrow) = middle;
    }
    const QRect wider(box.topLeft(), QSize(fits, box.height()));
    label->setGeometry(CoversSomething(label, wider) ? box : wider);
    return label->geometry() == wider;
}

// The family's own narrower face, where it has one; Qt would otherwise squeeze
// the outlines of the regular one, which reads worse than a smaller size.
bool UseNarrowerFace(QWidget* control) {
    const QFont regular = control->font();
    QFont narrower = regular;
    narrower.setStretch(QFont::SemiCondensed);
    const QFontInfo regularFace(regular);
    const QFontInfo narrowerFace(narrower);
    if (narrowerFace.family() == regularFace.family() && narrowerFace.styleName() == regularFace.styleName()) {
        return false;
    }
    control->setFont(narrower);
    if (CaptionFits(control)) return true;
    control->setFont(regular);
    return false;
}

// Return, or Enter on the keypad, with no other modifier.
bool IsReturn(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

QRect CaptionBox(const QWidget* control) {
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).adjusted(2, 1, -2, -1);
    }
    if (const auto* option = qobject_cast<const QRadioButton*>(control)) {
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        return option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->rect().adjusted(8, 0, -8, 0);
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    }
    return control->rect();
}

bool CaptionFits(const QWidget* control) {
    if (const auto* result = qobject_cast<const ResultLabel*>(control); result && result->breaksInsideWords()) {
        return result->brokenLineFits();
    }
    QString caption;
    int flags = Qt::TextWordWrap;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        caption = button->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        caption = group->title();
        flags = Qt::TextSingleLine;
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
        caption = label->text();
    }
    if (caption.isEmpty()) return true;
    const QRect box = CaptionBox(control);
    const QRect needed = control->fontMetrics().boundingRect(box, flags, caption);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

void FitCaption(QWidget* control, twips::LayoutScale scale) {
    // Any earlier fitting is undone: the caption or the scale may have changed.
    if (control->testAttribute(Qt::WA_SetFont)) control->setFont(QFont());
    if (CaptionFits(control) || WidenOverEmptyBackground(control) || UseNarrowerFace(control)) return;
    ShrinkUntilCaptionFits(control, std::max(1, scale.Scaled(kSmallestPixelSize)));
}

void WrappingButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.drawItemText(CaptionBox(this), Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                         QPalette::ButtonText);
}

// As Space: the button goes down on the press and clicks on the release; a
// held key repeats nothing.
void WrappingButton::keyPressEvent(QKeyEvent* event) {
    if (!IsReturn(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat()) setDown(true);
    event->accept();
}

void WrappingButton::keyReleaseEvent(QKeyEvent* event) {
    if (!IsReturn(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !isDown()) return;
    setDown(false);
    click();
}

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The result can be selected and copied with the mouse, yet takes no focus.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::NoFocus);
}

void ResultLabel::setLine(const QString& line) {
    setText(line);
    breaksInsideWords_ = false;
    FitCaption(this, scale_);
    if (CaptionFits(this)) return;
    // Too long for a line even at the captions' smallest size: a longer number is never drawn larger.
    breaksInsideWords_ = true;
    ShrinkUntilCaptionFits(this, kSmallestResultPixelSize);
}

void ResultLabel::setScale(twips::LayoutScale scale) {
    scale_ = scale;
    setLine(text());
}

bool ResultLabel::brokenLineFits() const {
    QTextLayout layout(text(), font());
    const QRect box = CaptionBox(this);
    return LayOutBrokenLine(layout, box.width()).boundingRect().height() <= box.height();
}

void ResultLabel::paintEvent(QPaintEvent* event) {
    // QLabel wraps at word boundaries only: a longer word would be clipped.
    if (!breaksInsideWords_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    QTextLayout layout(text(), font());
    const QRect box = CaptionBox(this);
    LayOutBrokenLine(layout, box.width()).draw(&painter, box.topLeft());
}

}  // namespace captions
