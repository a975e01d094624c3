#include "form_window.h"

#include "colours.h"
#include "scaled_style.h"
#include "toolkit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The layout was drawn for an 8-point font: 11 pixels on a 96-dpi screen.
constexpr int kDesignPixelSize = 11;

// The application's font is the desktop's until a program sets its own.
twips::LayoutScale DesktopScaleNow() {
    const QFont desktopFont = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = desktopFont.pointSizeF() > 0 || !screen ? 96 : screen->logicalDotsPerInch();
    return twips::DesktopScale(desktopFont.pointSizeF(), desktopFont.pixelSize(), dpi);
}

// The focus moved by a key or a click, rather than given back with the window
// or set by the program.
bool MovedByTheUser(const QEvent* event) {
    if (event->type() != QEvent::FocusIn) return false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::MouseFocusReason:
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowPicture::WindowPicture(const QString& pictureName, twips::LayoutScale scale, QWidget* parent)
    : QWidget(parent), pictureName_(pictureName), scale_(scale) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    prepared_picture::Picture picture = prepared_picture::AtDensity(pictureName, devicePixelRatioF() * scale.factor());
    designSize_ = picture.size;
    setGeometry(QRect(QPoint(0, 0), scale.Scaled(picture.size)));
    // At another scale the pieces are drawn to size on the first paint.
    if (!scale.isOne()) return;
    drawn_ = std::move(picture.pieces);
    drawnRatio_ = picture.ratio;
}

void WindowPicture::setScale(twips::LayoutScale scale) {
    if (scale == scale_) return;
    scale_ = scale;
    resize(scale.Scaled(designSize_));
    drawn_.clear();
    drawnRatio_ = 0;
    update();
}

const std::vector<prepared_picture::Piece>& WindowPicture::pieces() {
    const qreal ratio = devicePixelRatioF();
    if (drawnRatio_ != ratio) {
        const qreal density = ratio * scale_.factor();
        prepared_picture::Picture picture = prepared_picture::AtDensity(pictureName_, density);
        // At a density such as 1.25 or 1.5, the denser copy scaled once to this size.
        if (picture.ratio != density && !picture.pieces.empty()) {
            const QPixmap scaled = prepared_picture::WholePixmap(picture).scaled(size() * ratio, Qt::IgnoreAspectRatio,
                                                                                 Qt::SmoothTransformation);
            picture.pieces = {{QRectF(QPointF(0, 0), QSizeF(size())), scaled}};
        } else if (!scale_.isOne()) {
            // Already as dense as wanted: only where the pieces go grows.
            for (prepared_picture::Piece& piece : picture.pieces) {
                piece.place = QRectF(piece.place.topLeft() * scale_.factor(), piece.place.size() * scale_.factor());
            }
        }
        drawn_ = std::move(picture.pieces);
        drawnRatio_ = ratio;
    }
    return drawn_;
}

void WindowPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Clipped to its own rectangle, not to what the opaque controls leave of
    // it, the picture is blended in one piece rather than span by span.
    painter.setClipRect(rect());
    for (const prepared_picture::Piece& piece : pieces()) {
        painter.drawPixmap(piece.place, piece.pixels, QRectF(piece.pixels.rect()));
    }
}

FormSurface::FormSurface(const QString& pictureName, twips::LayoutScale scale, QWidget* parent)
    : QWidget(parent), picture_(new WindowPicture(pictureName, scale, this)) {}

QSize FormSurface::extent() const {
    QRect extent;
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(this)) extent |= child->geometry();
    }
    return QRect(QPoint(0, 0), extent.bottomRight()).size();
}

QSize FormSurface::minimumSizeHint() const {
    constexpr int kEdgeGap = 8;
    return scrolls_ ? extent() + QSize(kEdgeGap, kEdgeGap) : extent();
}

void FormSurface::setScrolls(bool scrolls) {
    if (scrolls == scrolls_) return;
    scrolls_ = scrolls;
    updateGeometry();
}

FormWindow::FormWindow(const FormDesign& design, std::function<void()> endProgram)
    : desktopScale_(DesktopScaleNow()),
      layoutScale_(desktopScale_),
      surface_(new FormSurface(design.pictureName, desktopScale_, this)),
      endProgram_(std::move(endProgram)) {
    setObjectName(design.objectName);
    setWindowTitle(design.title);
    setWindowIcon(prepared_picture::WindowIcon());
    resize(desktopScale_.Pixels(design.clientTwips.width()), desktopScale_.Pixels(design.clientTwips.height()));
    colours::ApplyFill(this, colours::Fill::WindowBackground);
    QFont designFont = font();
    designFont.setPixelSize(desktopScale_.Scaled(kDesignPixelSize));
    setFont(designFont);
    // Only the window paints the background; the surface over it is transparent.
    surface_->setAutoFillBackground(false);

    setWindowState(windowState() | Qt::WindowMaximized);
    // The window asks to be mapped before anything on it is shown: the first
    // control shown starts the accessibility bridge, which can wait
    // milliseconds for the session bus, and the window manager maps the
    // window meanwhile. Nothing is painted before the controls are built.
    surface_->hide();
    show();
    surface_->show();
    controls_ = form_layout::BuildControls(surface_, design.controls, desktopScale_);
    // Each control and its parts, such as a drop-down's edit field, tell how they took the focus.
    for (QWidget* part : surface_->findChildren<QWidget*>()) part->installEventFilter(this);
    FitSurface(size());
    if (QWidget* first = controls_.lowestTab()) first->setFocus();
    followsLookChanges_ = true;
}

void FormWindow::EndProgramOn(QAbstractButton* button) {
    toolkit::OnClick(button, this, [this] { endProgram_(); });
}

void FormWindow::showEvent(QShowEvent* event) {
    // The window's size is only settled once the window manager has placed
    // it and the window is exposed: the surface is fitted then, before the
    // first paint.
    windowHandle()->installEventFilter(this);
    // Reading starts at the top-left, wherever the focus is.
    if (scrollArea_) {
        scrollArea_->horizontalScrollBar()->setValue(0);
        scrollArea_->verticalScrollBar()->setValue(0);
    }
    QWidget::showEvent(event);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose) FitSurface(size());
    if (MovedByTheUser(event) && watched->isWidgetType()) ScrollIntoView(static_cast<QWidget*>(watched));
    return QWidget::eventFilter(watched, event);
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    FitSurface(event->size());
    QWidget::resizeEvent(event);
}

void FormWindow::FitSurface(QSize windowSize) {
    // Most windows are maximised and fit: their layout is never measured
    // against a window before the window manager has settled its size.
    const bool exposed = windowHandle() && windowHandle()->isExposed();
    QSize extent = surface_->extent();
    if (fit_ == 1) desktopExtent_ = extent;
    const auto fitsIn = [windowSize](QSize size) {
        return size.width() <= windowSize.width() && size.height() <= windowSize.height();
    };
    if (exposed && (fit_ != 1 || !fitsIn(extent))) {
        FitLayout(windowSize);
        extent = surface_->extent();
    }
    // A window that shows every control needs no gap beside the last one.
    const bool fits = fitsIn(extent);
    surface_->setScrolls(exposed && !fits);
    const QSize layout = surface_->minimumSizeHint();
    if (!scrollArea_) {
        // The scroll area is made the first time an exposed window is smaller than its layout.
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

void FormWindow::FitLayout(QSize windowSize) {
    const auto fitsIn = [windowSize](QSize extent) {
        return extent.width() <= windowSize.width() && extent.height() <= windowSize.height();
    };
    const double across = double(windowSize.width()) / desktopExtent_.width();
    const double down = double(windowSize.height()) / desktopExtent_.height();
    // In hundredths, so that a window resized by a pixel is mostly not laid out again.
    double fit = std::clamp(std::floor(std::min(across, down) * 100) / 100, kSmallestFit, 1.0);
    if (fit == fit_) return;
    LayOut(desktopScale_ * fit);
    fit_ = fit;
    // Each control's rectangle is rounded on its own, and a caption may need more room at one size than at another.
    while (fit_ > kSmallestFit && !fitsIn(surface_->extent())) {
        fit_ = std::max(kSmallestFit, fit_ - 0.01);
        LayOut(desktopScale_ * fit_);
    }
}

void FormWindow::LayOut(twips::LayoutScale scale) {
    layoutScale_ = scale;
    QFont scaledFont = font();
    scaledFont.setPixelSize(std::max(1, scale.Scaled(kDesignPixelSize)));
    setFont(scaledFont);
    surface_->picture()->setScale(scale);
    form_layout::PlaceControls(controls_, surface_, scale);
    surface_->updateGeometry();
}

// Scroll bars show only once the layout has shrunk as far as it goes: they
// keep the size the desktop's font asks for.
void FormWindow::FollowScaleInScrollBars() {
    for (QScrollBar* bar : {scrollArea_->horizontalScrollBar(), scrollArea_->verticalScrollBar()}) {
        scaled_style::Apply(bar, QApplication::style(), desktopScale_);
    }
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
    FollowScaleInScrollBars();
}

void FormWindow::ScrollIntoView(QWidget* part) {
    if (!scrollArea_ || !part || !surface_->isAncestorOf(part)) return;
    // The whole control comes into view, not only the edit field of a drop-down.
    QWidget* control = part;
    while (control->parentWidget() != surface_ && !qobject_cast<QGroupBox*>(control->parentWidget())) {
        control = control->parentWidget();
    }
    // ensureWidgetVisible() would show only a text entry's cursor: show the whole box instead.
    constexpr int kScrollMargin = 8;
    const QPoint centre = control->mapTo(surface_, control->rect().center());
    scrollArea_->ensureVisible(centre.x(), centre.y(), control->width() / 2 + kScrollMargin,
                               control->height() / 2 + kScrollMargin);
}

void FormWindow::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange:
        case QEvent::ThemeChange:
            // Once, after the whole change: a theme may set each widget's palette in turn.
            if (followsLookChanges_ && !refreshing_ && !refreshPending_) {
                refreshPending_ = true;
                const auto refresh = [this] { RefreshLook(); };
                QMetaObject::invokeMethod(this, refresh, Qt::QueuedConnection);
            }
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

void FormWindow::RefreshLook() {
    refreshPending_ = false;
    refreshing_ = true;
    colours::ReapplyFill(this);
    // Parents come before their children, so each fill is chosen on its parent's new colours.
    for (QWidget* child : findChildren<QWidget*>()) colours::ReapplyFill(child);
    // A style measures its controls' insides its own way: captions are fitted
    // again and drop-downs choose their style again.
    form_layout::PlaceControls(controls_, surface_, layoutScale_);
    if (scrollArea_) FollowScaleInScrollBars();
    refreshing_ = false;
    FitSurface(size());
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // Only one window is ever shown: closing it must not leave a hidden program running.
    event->ignore();
    endProgram_();
}
