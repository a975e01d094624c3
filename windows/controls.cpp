#include "controls.h"

#include "rates.h"
#include "toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QResizeEvent>
#include <QResource>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

namespace controls {
namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

QColor FillColour(Fill fill, const QPalette& palette) {
    switch (fill) {
        case Fill::InactiveTitleText:
            return toolkit::InactiveTitleTextColour(palette);
        case Fill::TooltipBackground:
            return toolkit::TooltipBackgroundColour(palette);
        case Fill::Peach:
            return QColor(255, 224, 192);
        case Fill::Default:
            break;
    }
    return {};
}

// The text colour the palette means to be read on each fill.
QPalette::ColorRole PairedTextRole(Fill fill) {
    return fill == Fill::TooltipBackground ? QPalette::ToolTipText : QPalette::WindowText;
}

// Fills the control and gives it, and the children that inherit its palette,
// a text colour that reads on the fill.
void ApplyFill(QWidget* widget, Fill fill) {
    if (fill == Fill::Default) return;
    QPalette palette = widget->palette();
    const QColor background = FillColour(fill, palette);
    const QColor text = toolkit::ReadableTextColour(background, palette.color(QPalette::Active, PairedTextRole(fill)));
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    // A frame's title is drawn in the Text colour; a frame holds no text entry.
    if (qobject_cast<QGroupBox*>(widget)) palette.setColor(QPalette::Text, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* MakeLabel(const ControlSpec& row, QWidget* parent) {
    QLabel* label = row.bordered ? new ResultLabel(parent) : new QLabel(parent);
    label->setText(Text(row.caption));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    if (row.bordered) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The result can be selected and copied with the mouse, yet takes no focus.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setFocusPolicy(Qt::NoFocus);
    }
    return label;
}

QRadioButton* MakeOptionButton(const ControlSpec& row, QWidget* parent) {
    auto* option = new QRadioButton(Text(row.caption), parent);
    // Only the selected option of a group takes part in the tab order.
    const auto followSelection = [option](bool selected) {
        option->setFocusPolicy(selected ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(option, &QRadioButton::toggled, option, followSelection);
    option->setChecked(row.selected);
    followSelection(row.selected);
    return option;
}

QWidget* MakeControl(const ControlSpec& row, QWidget* parent) {
    switch (row.kind) {
        case Kind::PushButton: {
            auto* button = new WrappingButton(Text(row.caption), parent);
            button->setAutoDefault(false);
            return button;
        }
        case Kind::Label:
            return MakeLabel(row, parent);
        case Kind::TextEntry:
            // Qt's default limit of 32767 characters, as in the drop-downs' edit fields: no rate
            // comes near it, and a huge paste cannot take the memory and time of a huge line.
            return new QLineEdit(parent);
        case Kind::DropDown:
            return new FrequencyDropDown(parent);
        case Kind::OptionButton:
            return MakeOptionButton(row, parent);
        case Kind::Frame:
            return new QGroupBox(Text(row.caption), parent);
    }
    return nullptr;
}

// The layout was drawn for an 8-point font; a wider family may still not fit
// a caption in its box, and a clipped caption is worse than a narrower one.
constexpr int kDesignPixelSize = 11;
constexpr int kSmallestPixelSize = 8;

void ShrinkUntilCaptionFits(QWidget* control, int smallestPixelSize = kSmallestPixelSize) {
    QFont font = control->font();
    while (!CaptionFits(control) && font.pixelSize() > smallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        control->setFont(font);
    }
}

// A result broken inside its number may need far less than a caption: a
// double has up to 309 integer digits.
constexpr int kSmallestResultPixelSize = 1;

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

bool TakesFocus(Kind kind) { return kind != Kind::Label && kind != Kind::Frame; }

void NameByLabel(QWidget* control, QLabel* label) {
    label->setBuddy(control);
    control->setAccessibleName(label->text());
}

void ChainTabOrder(std::span<const ControlSpec> specs, Controls& built) {
    std::vector<const ControlSpec*> focusable;
    for (const ControlSpec& row : specs) {
        if (TakesFocus(row.kind) && row.tab != kNoTab) focusable.push_back(&row);
    }
    std::sort(focusable.begin(), focusable.end(),
              [](const ControlSpec* a, const ControlSpec* b) { return a->tab < b->tab; });
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        QWidget::setTabOrder(built.get<QWidget>(focusable[i - 1]->name), built.get<QWidget>(focusable[i]->name));
    }
    if (!focusable.empty()) built.setLowestTab(built.get<QWidget>(focusable.front()->name));
}

}  // namespace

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

FrequencyDropDown::FrequencyDropDown(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    for (std::string_view entry : calc::FrequencyList) addItem(Text(entry));
    setCurrentIndex(-1);

    QLineEdit* edit = lineEdit();
    // Qt would select an entry whose text matches what was typed once editing ends.
    QObject::disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& typed) {
        if (currentIndex() == -1) return;
        const int cursor = edit->cursorPosition();
        setCurrentIndex(-1);
        edit->setText(typed);
        edit->setCursorPosition(cursor);
    });
}

Controls BuildControls(QWidget* window, std::span<const ControlSpec> specs) {
    Controls built;
    for (const ControlSpec& row : specs) {
        QWidget* parent = row.frame.empty() ? window : built.get<QWidget>(row.frame);
        QWidget* control = MakeControl(row, parent);
        control->setObjectName(Text(row.name));
        control->setGeometry(toolkit::PixelRect(row.left, row.top, row.width, row.height));
        ApplyFill(control, row.fill);
        // Shown explicitly, as a control added to a window already shown stays hidden.
        control->setVisible(!row.hidden);
        built.add(control);
    }
    for (const ControlSpec& row : specs) {
        // Captions never shown need no fitting: the hidden NameTable is only read.
        QWidget* control = built.get<QWidget>(row.name);
        if (control->isVisibleTo(window)) FitCaption(control);
    }
    for (const ControlSpec& row : specs) {
        if (!row.labelledBy.empty()) NameByLabel(built.get<QWidget>(row.name), built.get<QLabel>(row.labelledBy));
    }
    ChainTabOrder(specs, built);
    return built;
}

ResultLabel::ResultLabel(QWidget* parent) : QLabel(parent) {}

void ResultLabel::setLine(const QString& line) {
    setText(line);
    breaksInsideWords_ = false;
    FitCaption(this);
    if (CaptionFits(this)) return;
    // Too long for a line even at the captions' smallest size: a longer number is never drawn larger.
    breaksInsideWords_ = true;
    ShrinkUntilCaptionFits(this, kSmallestResultPixelSize);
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
    if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        return frame->rect().adjusted(8, 0, -8, 0);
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
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
        caption = frame->title();
        flags = Qt::TextSingleLine;
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
        caption = label->text();
    }
    if (caption.isEmpty()) return true;
    const QRect box = CaptionBox(control);
    const QRect needed = control->fontMetrics().boundingRect(box, flags, caption);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

namespace {

// The part of its parent that a control may not cover: its visible siblings
// and, on a window's surface, the picture.
bool CoversSomething(const QWidget* control, const QRect& box) {
    const QWidget* parent = control->parentWidget();
    if (const auto* surface = dynamic_cast<const FormSurface*>(parent)) {
        if (surface->pictureRect().intersects(box)) return true;
    } else if (!parent->contentsRect().contains(box)) {
        return true;
    }
    const QList<QWidget*> siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(siblings.begin(), siblings.end(), [&](const QWidget* sibling) {
        return sibling != control && sibling->isVisibleTo(parent) && sibling->geometry().intersects(box);
    });
}

// A label without a border whose fill is the background under it shows no box:
// it can grow to the right over empty background, its caption drawn where the
// layout puts it and in the letters of its neighbours.
bool WidenOverEmptyBackground(QWidget* control) {
    auto* label = qobject_cast<QLabel*>(control);
    if (!label || label->frameShape() != QFrame::NoFrame) return false;
    if (label->palette().color(QPalette::Window) != label->parentWidget()->palette().color(QPalette::Window)) {
        return false;
    }
    const QRect box = label->geometry();
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 1;
    const QRect wider(box.topLeft(), QSize(box.width() - CaptionBox(label).width() + oneLine, box.height()));
    if (wider.width() <= box.width() || CoversSomething(label, wider)) return false;
    label->setGeometry(wider);
    if (CaptionFits(label)) return true;
    label->setGeometry(box);
    return false;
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

}  // namespace

void FitCaption(QWidget* control) {
    // Any earlier fitting is undone: the caption may have changed.
    if (control->testAttribute(Qt::WA_SetFont)) control->setFont(QFont());
    if (CaptionFits(control) || WidenOverEmptyBackground(control) || UseNarrowerFace(control)) return;
    ShrinkUntilCaptionFits(control);
}

namespace {

// A picture, as read: its logical size, its density and its pieces.
struct Picture {
    QSize size;
    qreal ratio = 1;
    std::vector<PicturePiece> pieces;
};

// The 32-bit numbers and rows of a prepared picture, read in turn, never past its end.
class PreparedData {
public:
    PreparedData(const uchar* data, std::size_t size) : data_(data), size_(size) {}

    bool Read(std::span<quint32> numbers) {
        const uchar* at = Take(numbers.size_bytes());
        if (at) std::memcpy(numbers.data(), at, numbers.size_bytes());
        return at != nullptr;
    }
    const uchar* Take(std::size_t bytes) {
        if (size_ - offset_ < bytes) return nullptr;
        const uchar* at = data_ + offset_;
        offset_ += bytes;
        return at;
    }
    bool AtEnd() const { return offset_ == size_; }

private:
    const uchar* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

constexpr quint32 kLargestPreparedSide = 1 << 14;

// A picture of the resources, prepared at build time, as it lies there,
// uncompressed: drawn from there, not a pixel is copied. NAME holds the
// picture at one device pixel a pixel, NAME@2x at twice the density.
Picture ReadPreparedPicture(const QString& name, int ratio) {
    const QResource prepared(name + (ratio == 2 ? QStringLiteral("@2x.argb32") : QStringLiteral(".argb32")));
    if (!prepared.isValid() || prepared.compressionAlgorithm() != QResource::NoCompression) return {};
    PreparedData data(prepared.data(), static_cast<std::size_t>(prepared.size()));
    std::array<quint32, 3> header{};  // width, height, pieces
    if (!data.Read(header)) return {};
    const auto [width, height, pieceCount] = header;
    if (width > kLargestPreparedSide || height > kLargestPreparedSide) return {};
    const QRect whole(0, 0, int(width), int(height));
    if (whole.width() % ratio != 0 || whole.height() % ratio != 0) return {};
    Picture picture{whole.size() / ratio, qreal(ratio), {}};
    for (quint32 piece = 0; piece < pieceCount; ++piece) {
        std::array<quint32, 4> box{};  // left, top, width, height
        if (!data.Read(box) || box[0] > width || box[1] > height || box[2] > width || box[3] > height) return {};
        const QRect place{int(box[0]), int(box[1]), int(box[2]), int(box[3])};
        const uchar* pixels = data.Take(std::size_t{box[2]} * box[3] * 4);
        if (!pixels || !whole.contains(place) || place.left() % ratio != 0 || place.top() % ratio != 0 ||
            reinterpret_cast<quintptr>(pixels) % 4 != 0) {
            return {};
        }
        // Its device pixel ratio is left at 1: setting it would copy the pixels.
        const QPixmap drawn = QPixmap::fromImage(QImage(
            pixels, place.width(), place.height(), qsizetype(place.width()) * 4, QImage::Format_ARGB32_Premultiplied));
        picture.pieces.push_back({QRectF(QPointF(place.topLeft()) / ratio, QSizeF(place.size()) / ratio), drawn});
    }
    if (!data.AtEnd()) return {};
    return picture;
}

// The picture as dense as ratio, or denser: the copy at twice the density on a screen scaled above 1.
Picture PictureFile(const QString& name, qreal ratio) {
    if (ratio > 1) {
        Picture picture = ReadPreparedPicture(name, 2);
        if (!picture.size.isEmpty()) return picture;
    }
    return ReadPreparedPicture(name, 1);
}

// The picture's device pixels in one pixmap. Its device pixel ratio is left
// at 1, as setting it would copy the pixels.
QPixmap WholePixmap(const Picture& picture) {
    if (picture.pieces.size() == 1 && picture.pieces.front().place == QRectF(QPointF(0, 0), QSizeF(picture.size))) {
        return picture.pieces.front().pixels;
    }
    QPixmap whole((QSizeF(picture.size) * picture.ratio).toSize());
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    for (const PicturePiece& piece : picture.pieces) {
        painter.drawPixmap(QRectF(piece.place.topLeft() * picture.ratio, piece.place.size() * picture.ratio),
                           piece.pixels, QRectF(piece.pixels.rect()));
    }
    return whole;
}

// The icon in both densities, 48 and 96 device pixels: QIcon gives each
// screen the one it needs. QIcon would ask every image plugin about each file.
QIcon WindowIcon() {
    QIcon icon;
    for (const int ratio : {1, 2}) {
        icon.addPixmap(WholePixmap(ReadPreparedPicture(QStringLiteral(":/assets/icon-48"), ratio)));
    }
    return icon;
}

// Whether each column of a band of a picture holds anything not fully transparent.
std::vector<bool> VisibleColumns(const QImage& pixels, const QRect& band) {
    std::vector<bool> visible(std::size_t(pixels.width()), false);
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (qAlpha(row[x]) != 0) visible[std::size_t(x)] = true;
        }
    }
    return visible;
}

constexpr int kPreparedBandRows = 16;
// A gap at least this wide splits a band in two pieces.
constexpr int kPreparedGapColumns = 16;

// The parts of a band that hold something, split at wide transparent gaps.
void AddVisibleParts(const QImage& pixels, const QRect& band, std::vector<QRect>& pieces) {
    const std::vector<bool> visible = VisibleColumns(pixels, band);
    int left = -1;
    int right = -1;
    for (int x = 0; x <= pixels.width(); ++x) {
        const bool atEnd = x == pixels.width();
        if (!atEnd && !visible[std::size_t(x)]) continue;
        if (left >= 0 && (atEnd || x - right > kPreparedGapColumns)) {
            // From an even column, so that a copy at twice the density starts on a whole logical pixel.
            const int evenLeft = left - left % 2;
            pieces.emplace_back(evenLeft, band.top(), right - evenLeft + 1, band.height());
            left = -1;
        }
        if (atEnd) break;
        if (left < 0) left = x;
        right = x;
    }
}

std::vector<QRect> PreparedPieces(const QImage& pixels, PreparedCut cut) {
    if (cut == PreparedCut::Whole) return {pixels.rect()};
    std::vector<QRect> pieces;
    for (int top = 0; top < pixels.height(); top += kPreparedBandRows) {
        AddVisibleParts(pixels, QRect(0, top, pixels.width(), std::min(kPreparedBandRows, pixels.height() - top)),
                        pieces);
    }
    return pieces;
}

bool WriteNumbers(QIODevice& into, std::span<const quint32> numbers) {
    const auto bytes = qint64(numbers.size_bytes());
    return into.write(reinterpret_cast<const char*>(numbers.data()), bytes) == bytes;
}

}  // namespace

bool WritePreparedPicture(const QImage& picture, PreparedCut cut, QIODevice& into) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<QRect> pieces = PreparedPieces(pixels, cut);
    const std::array header = {quint32(pixels.width()), quint32(pixels.height()), quint32(pieces.size())};
    bool written = WriteNumbers(into, header);
    for (const QRect& piece : pieces) {
        const std::array box = {quint32(piece.left()), quint32(piece.top()), quint32(piece.width()),
                                quint32(piece.height())};
        written = written && WriteNumbers(into, box);
        for (int y = piece.top(); written && y <= piece.bottom(); ++y) {
            const auto rowBytes = qint64(piece.width()) * 4;
            const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y)) + qint64(piece.left()) * 4;
            written = into.write(row, rowBytes) == rowBytes;
        }
    }
    return written;
}

FormSurface::FormSurface(const QString& pictureName, QWidget* parent) : QWidget(parent), pictureName_(pictureName) {
    Picture picture = PictureFile(pictureName, devicePixelRatioF());
    pictureSize_ = picture.size;
    drawn_ = std::move(picture.pieces);
    drawnRatio_ = picture.ratio;
}

const std::vector<PicturePiece>& FormSurface::picture() {
    const qreal ratio = devicePixelRatioF();
    if (drawnRatio_ != ratio) {
        Picture picture = PictureFile(pictureName_, ratio);
        // At a ratio such as 1.25 or 1.5, the denser copy scaled down once.
        if (picture.ratio != ratio && !picture.pieces.empty()) {
            const QPixmap scaled =
                WholePixmap(picture).scaled(pictureSize_ * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            picture.pieces = {{QRectF(QPointF(0, 0), QSizeF(pictureSize_)), scaled}};
        }
        drawn_ = std::move(picture.pieces);
        drawnRatio_ = ratio;
    }
    return drawn_;
}

QSize FormSurface::minimumSizeHint() const {
    QRect extent = pictureRect();
    for (const QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisibleTo(this)) extent |= control->geometry();
    }
    // Scrolled to its end, the last control keeps a little of the background beside it.
    constexpr int kEdgeGap = 8;
    return extent.adjusted(0, 0, kEdgeGap, kEdgeGap).size();
}

void FormSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Clipped to its own rectangle, not to what the opaque controls leave of
    // the surface, the picture is blended in one piece rather than span by span.
    painter.setClipRect(pictureRect());
    for (const PicturePiece& piece : picture()) {
        painter.drawPixmap(piece.place, piece.pixels, QRectF(piece.pixels.rect()));
    }
}

FormWindow::FormWindow(const QString& objectName, const QString& caption, const QString& pictureName, QSize clientTwips,
                       std::function<void()> endProgram)
    : surface_(new FormSurface(pictureName, this)), endProgram_(std::move(endProgram)) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setWindowIcon(WindowIcon());
    resize(toolkit::Pixels(clientTwips.width()), toolkit::Pixels(clientTwips.height()));
    ApplyFill(this, Fill::InactiveTitleText);
    QFont designFont = font();
    designFont.setPixelSize(kDesignPixelSize);
    setFont(designFont);
    // Only the window paints the background; the surface over it is transparent.
    surface_->setAutoFillBackground(false);
    followFocus_ = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget*, QWidget* focused) { ScrollToFocusedControl(focused); });
}

// The controls, deleted after this, still move the focus as they go.
FormWindow::~FormWindow() { disconnect(followFocus_); }

void FormWindow::setVisible(bool visible) {
    if (!visible || shownBefore_) {
        QWidget::setVisible(visible);
        return;
    }
    shownBefore_ = true;
    // Shown the first time, the window asks to be mapped before its controls
    // are shown: the first control shown starts the accessibility bridge, which
    // can wait milliseconds for the session bus, and the window manager maps
    // the window meanwhile. Nothing is painted before the controls are shown.
    surface_->hide();
    QWidget::setVisible(true);
    surface_->show();
}

void FormWindow::showEvent(QShowEvent* event) {
    // The window's size is only settled once the window manager has placed
    // it and the window is exposed: the surface is fitted then, before the
    // first paint.
    windowHandle()->installEventFilter(this);
    QWidget::showEvent(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) FitSurface(size());
    return QWidget::eventFilter(watched, event);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    FitSurface(event->size());
    QWidget::resizeEvent(event);
}

void FormWindow::LayoutChanged() { FitSurface(size()); }

void FormWindow::FitSurface(QSize windowSize) {
    const QSize layout = surface_->minimumSizeHint();
    const bool fits = layout.width() <= windowSize.width() && layout.height() <= windowSize.height();
    if (!scrollArea_) {
        // Most windows are maximised and never need to scroll: the scroll
        // area is made the first time an exposed window is smaller than its layout.
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        if (fits || !exposed) {
            surface_->setGeometry(QRect(QPoint(0, 0), windowSize.expandedTo(layout)));
            return;
        }
        MakeScrollArea();
    }
    scrollArea_->setGeometry(QRect(QPoint(0, 0), windowSize));
    // Qt shows or hides scroll bars one turn of the event loop after a resize,
    // so a window first painted large enough would flash stale ones: where the
    // layout fits, they are turned off before that paint.
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    scrollArea_->setHorizontalScrollBarPolicy(policy);
    scrollArea_->setVerticalScrollBarPolicy(policy);
}

void FormWindow::MakeScrollArea() {
    auto* scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("Scroller"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFocusPolicy(Qt::NoFocus);
    scrollArea->setWidgetResizable(true);
    scrollArea->setGeometry(rect());
    // Moving the surface hides it for a moment, and Qt moves the focus on from
    // a hidden control: the focus comes back once it is moved, and the view
    // stays at the top-left, as a window that shrinks keeps its view.
    QWidget* focused = focusWidget();
    scrollArea->setWidget(surface_);
    scrollArea->viewport()->setAutoFillBackground(false);
    surface_->setAutoFillBackground(false);
    scrollArea->show();
    if (focused && surface_->isAncestorOf(focused)) focused->setFocus();
    // Only from now on does the view follow the focus.
    scrollArea_ = scrollArea;
}

void FormWindow::ScrollToFocusedControl(QWidget* focused) {
    if (!scrollArea_ || !focused || !surface_->isAncestorOf(focused)) return;
    // The whole control comes into view, not only the edit field of a drop-down.
    QWidget* control = focused;
    while (control->parentWidget() != surface_ && !qobject_cast<QGroupBox*>(control->parentWidget())) {
        control = control->parentWidget();
    }
    // ensureWidgetVisible() would show only a text entry's cursor: show the whole box instead.
    constexpr int kScrollMargin = 8;
    const QPoint centre = control->mapTo(surface_, control->rect().center());
    scrollArea_->ensureVisible(centre.x(), centre.y(), control->width() / 2 + kScrollMargin,
                               control->height() / 2 + kScrollMargin);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Only one window is ever shown: closing it must not leave a hidden program running.
    event->ignore();
    endProgram_();
}

}  // namespace controls
