/*
 * Draws a label's caption on one line and, when AutoSize is on, sizes the label to fit that text.
 * Each change of font or caption, and the end of loading, remeasures the label and repaints it.
 */
#include "vcl/label.h"

#include <QFontMetrics>
#include <QPainter>

namespace vcl {

TLabel::TLabel(TComponent* owner)
    : WidgetControl<QWidget>(owner)
{
}

void TLabel::SetDesignProperty(QString const& name, DesignValue const& value)
{
    if (name == QStringLiteral("AutoSize"))
        m_auto_size = DesignBool(*this, name, value);
    else if (name == QStringLiteral("Transparent"))
        m_transparent = DesignBool(*this, name, value);
    else
        TControl::SetDesignProperty(name, value);
}

void TLabel::Loaded()
{
    TControl::Loaded();
    // Measuring follows the base class's Loaded, so the final font and caption are used.
    adjust_bounds();
}

void TLabel::ApplyFont()
{
    TControl::ApplyFont();
    adjust_bounds();
    update();
}

void TLabel::ApplyCaption()
{
    // The base class's ApplyCaption is not called; the label paints its caption itself.
    adjust_bounds();
    update();
}

void TLabel::adjust_bounds()
{
    if (!m_auto_size)
        return;
    QFontMetrics const metrics(FontToQFont(Font()));
    QRect const bounds = BoundsRect();
    // The width is the caption's advance and the height is the font's line height. An empty
    // caption gives width 0.
    SetBounds(QRect(bounds.topLeft(), QSize(metrics.horizontalAdvance(Caption()), metrics.height())));
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), ColorToQColor(Color()));
    painter.setFont(FontToQFont(Font()));
    painter.setPen(ColorToQColor(Font().Color));
    // One line from the top left; what does not fit the box is cut off.
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Caption());
}

}
