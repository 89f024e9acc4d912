/*
 * Reads a panel's bevel and border settings from its design and paints them. SetDesignProperty
 * maps the identifiers of BevelOuter and BevelInner through a fixed table, turns BorderStyle into
 * a flag and hands every other property to TControl. paintEvent reads those fields and draws the
 * border, the outer bevel and the inner bevel as nested one-pixel rings, then centres the caption
 * inside them.
 */
#include "vcl/panel.h"

#include <QPainter>
#include <map>

namespace vcl {

TPanel::TPanel(TComponent* owner)
    : WidgetControl<QWidget>(owner, 0)
{
    SetParentColorDefault(false);
}

void TPanel::SetDesignProperty(QString const& name, DesignValue const& value)
{
    // Built once and shared by every panel. Its keys are the only bevel identifiers a design may
    // use.
    static std::map<QString, TPanelBevel> const bevels {
        { QStringLiteral("bvNone"), TPanelBevel::bvNone },
        { QStringLiteral("bvLowered"), TPanelBevel::bvLowered },
        { QStringLiteral("bvRaised"), TPanelBevel::bvRaised },
        { QStringLiteral("bvSpace"), TPanelBevel::bvSpace },
    };
    if (name == QStringLiteral("BevelOuter") || name == QStringLiteral("BevelInner")) {
        // A name missing from the table goes to InvalidValue. The same table serves both bevel
        // properties, and the ternary below picks which field receives the value.
        auto const found = bevels.find(DesignIdent(*this, name, value));
        if (found == bevels.end())
            InvalidValue(name);
        (name == QStringLiteral("BevelOuter") ? m_bevel_outer : m_bevel_inner) = found->second;
    } else if (name == QStringLiteral("BorderStyle")) {
        QString const style = DesignIdent(*this, name, value);
        if (style != QStringLiteral("bsNone") && style != QStringLiteral("bsSingle"))
            InvalidValue(name);
        // Only the two listed identifiers are checked for. bsSingle sets the flag and bsNone
        // clears it.
        m_border = style == QStringLiteral("bsSingle");
    } else {
        TControl::SetDesignProperty(name, value);
    }
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    // Draws one ring along the current edge of area, light or dark per side, then shrinks area by
    // one pixel on each side. Each later ring and the caption therefore sit inside it. For a 50×50
    // panel with a border and a raised outer bevel, the caption gets a 46×46 rect.
    auto frame = [&](QColor top_left, QColor bottom_right) {
        painter.setPen(top_left);
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(bottom_right);
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        area.adjust(1, 1, -1, -1);
    };
    QPalette const& colours = palette();
    if (m_border)
        frame(Qt::black, Qt::black);
    // Outer bevel first, then inner. bvNone draws nothing and does not shrink the area.
    for (TPanelBevel bevel : { m_bevel_outer, m_bevel_inner }) {
        if (bevel == TPanelBevel::bvRaised)
            frame(colours.color(QPalette::Light), colours.color(QPalette::Dark));
        else if (bevel == TPanelBevel::bvLowered)
            frame(colours.color(QPalette::Dark), colours.color(QPalette::Light));
        else if (bevel == TPanelBevel::bvSpace)
            frame(colours.color(QPalette::Window), colours.color(QPalette::Window));
    }
    // The caption is drawn in whatever area the rings left. An empty caption skips the text pen
    // entirely.
    if (!Caption().isEmpty()) {
        painter.setPen(colours.color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter, Caption());
    }
}

}
