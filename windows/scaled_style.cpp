#include "scaled_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace scaled_style {
namespace {

// A copy of a style, made from its name, whose targets grow by one factor.
class ScaledStyle : public QProxyStyle {
public:
    ScaledStyle(const QString& baseName, twips::LayoutScale scale)
        : QProxyStyle(QStyleFactory::create(baseName)), scale_(scale) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        switch (metric) {
            case PM_ScrollBarExtent:
            case PM_ScrollBarSliderMin:
            case PM_RadioButtonLabelSpacing:
                return scale_.Scaled(base);
            default:
                return base;
        }
    }

    // The indicator of an option button keeps its left edge and its middle;
    // the caption moves right by what it grew.
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        const QRect base = QProxyStyle::subElementRect(element, option, widget);
        switch (element) {
            case SE_RadioButtonIndicator:
                return GrownIndicator(base);
            case SE_RadioButtonContents:
            case SE_RadioButtonFocusRect: {
                const QRect indicator = QProxyStyle::subElementRect(SE_RadioButtonIndicator, option, widget);
                return base.adjusted(GrownIndicator(indicator).width() - indicator.width(), 0, 0, 0);
            }
            case SE_RadioButtonClickRect:
                return base | subElementRect(SE_RadioButtonIndicator, option, widget);
            default:
                return base;
        }
    }

    // Indicators drawn at their designed size, under a painter that scales them.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorRadioButton) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        DrawScaled(element, option, option->rect, painter, widget);
    }

    // An option button from its parts as this style places them: a style
    // would place them itself.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_RadioButton || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton part(*button);
        part.rect = subElementRect(SE_RadioButtonIndicator, button, widget);
        drawPrimitive(PE_IndicatorRadioButton, &part, painter, widget);
        part.rect = subElementRect(SE_RadioButtonContents, button, widget);
        drawControl(CE_RadioButtonLabel, &part, painter, widget);
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = subElementRect(SE_RadioButtonFocusRect, button, widget);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }

    // The drop-down as the style draws it, then a grown arrow over the one drawn, on the same middle.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control != CC_ComboBox || !(option->subControls & SC_ComboBoxArrow)) return;
        DrawScaled(PE_IndicatorArrowDown, option, subControlRect(control, option, SC_ComboBoxArrow, widget), painter,
                   widget);
    }

private:
    QRect GrownIndicator(const QRect& indicator) const {
        QRect grown(indicator.topLeft(), scale_.Scaled(indicator.size()));
        grown.moveTop(indicator.center().y() - grown.height() / 2);
        return grown;
    }

    // The element drawn for place shrunk to the design's size, scaled back up to fill place.
    void DrawScaled(PrimitiveElement element, const QStyleOption* option, const QRect& place, QPainter* painter,
                    const QWidget* widget) const {
        QStyleOption designed(*option);
        const QSizeF size = QSizeF(place.size()) / scale_.factor();
        designed.rect = QRect(QPoint(0, 0), size.toSize());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(QRectF(place).center());
        painter->scale(scale_.factor(), scale_.factor());
        painter->translate(-QRectF(designed.rect).center());
        QProxyStyle::drawPrimitive(element, &designed, painter, widget);
        painter->restore();
    }

    twips::LayoutScale scale_;
};

}  // namespace

QStyle* ForScale(QStyle* base, twips::LayoutScale scale) {
    if (scale.isOne() || !base) return base;
    const QString name = QStringLiteral("ScaledStyle %1 %2").arg(base->name()).arg(scale.factor(), 0, 'g', 17);
    if (auto* style = qApp->findChild<QStyle*>(name, Qt::FindDirectChildrenOnly)) return style;
    auto* style = new ScaledStyle(base->name(), scale);
    style->setParent(qApp);
    style->setObjectName(name);
    return style;
}

void Apply(QWidget* widget, QStyle* base, twips::LayoutScale scale) {
    QStyle* wanted = ForScale(base, scale);
    if (widget->style() == wanted) return;
    // Null: the application's style again, and its changes followed.
    widget->setStyle(wanted == QApplication::style() ? nullptr : wanted);
}

}  // namespace scaled_style
