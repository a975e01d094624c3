#include "controls.h"

#include "rates.h"
#include "toolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QImageReader>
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

// A PNG of the resources, the format named: Qt would otherwise load every
// image plugin to ask it.
QPixmap ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

using PreparedHeader = std::array<quint32, 2>;  // width, height

// The copy of a picture prepared at build time, as it lies in the
// resources, uncompressed: drawn from there, not a pixel is copied.
QPixmap ReadPreparedPicture(const QString& pngPath) {
    QString path = pngPath;
    path.replace(path.lastIndexOf(QLatin1Char('.')), 4, QStringLiteral(".argb32"));
    const QResource prepared(path);
    const auto size = static_cast<std::size_t>(prepared.size());
    if (!prepared.isValid() || prepared.compressionAlgorithm() != QResource::NoCompression ||
        size < sizeof(PreparedHeader)) {
        return {};
    }
    PreparedHeader header{};
    std::memcpy(header.data(), prepared.data(), sizeof header);
    const auto [width, height] = header;
    const uchar* pixels = prepared.data() + sizeof header;
    if (size != sizeof header + std::size_t{width} * height * 4 || reinterpret_cast<quintptr>(pixels) % 4 != 0) {
        return {};
    }
    QPixmap picture = QPixmap::fromImage(
        QImage(pixels, int(width), int(height), int(width * 4), QImage::Format_ARGB32_Premultiplied));
    // As Qt reads it from a PNG's name.
    if (pngPath.endsWith(QStringLiteral("@2x.png"))) picture.setDevicePixelRatio(2);
    return picture;
}

// A picture of the resources: its copy prepared at build time, if it has
// one, or else the PNG.
QPixmap ReadPicture(const QString& pngPath) {
    QPixmap prepared = ReadPreparedPicture(pngPath);
    return prepared.isNull() ? ReadPng(pngPath) : prepared;
}

// The picture as dense as ratio, or denser, with its own device pixel ratio.
// By Qt's convention name@2x.png beside name.png holds the picture at twice
// the density, and Qt reads that ratio from the file's name.
QPixmap PictureFile(const QString& path, qreal ratio) {
    if (ratio > 1) {
        QString denser = path;
        denser.insert(path.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
        QPixmap picture = ReadPicture(denser);
        if (!picture.isNull()) return picture;
    }
    return ReadPicture(path);
}

// The icon in both densities; QIcon would ask every image plugin about each file.
QIcon WindowIcon() {
    QIcon icon;
    icon.addPixmap(ReadPicture(QStringLiteral(":/assets/icon-48.png")));
    icon.addPixmap(ReadPicture(QStringLiteral(":/assets/icon-48@2x.png")));
    return icon;
}

}  // namespace

bool WritePreparedPicture(const QImage& picture, QIODevice& into) {
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const PreparedHeader header = {quint32(pixels.width()), quint32(pixels.height())};
    bool written = into.write(reinterpret_cast<const char*>(header.data()), sizeof header) == sizeof header;
    for (int y = 0; written && y < pixels.height(); ++y) {
        const auto rowBytes = qint64(pixels.width()) * 4;
        written = into.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes) == rowBytes;
    }
    return written;
}

FormSurface::FormSurface(const QString& picturePath, QWidget* parent)
    : QWidget(parent),
      picturePath_(picturePath),
      drawn_(PictureFile(picturePath, devicePixelRatioF())),
      pictureSize_(drawn_.deviceIndependentSize().toSize()) {}

const QPixmap& FormSurface::picture() {
    const qreal ratio = devicePixelRatioF();
    if (drawn_.devicePixelRatio() != ratio) {
        drawn_ = PictureFile(picturePath_, ratio);
        // At a ratio such as 1.25 or 1.5, the denser file scaled down once.
        if (drawn_.devicePixelRatio() != ratio) {
            drawn_ = drawn_.scaled(pictureSize_ * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            drawn_.setDevicePixelRatio(ratio);
        }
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
    painter.drawPixmap(0, 0, picture());
}

FormWindow::FormWindow(const QString& objectName, const QString& caption, const QString& picturePath, QSize clientTwips,
                       std::function<void()> endProgram)
    : surface_(new FormSurface(picturePath, this)), endProgram_(std::move(endProgram)) {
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
