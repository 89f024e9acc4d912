/*
 * Draws the player's own marks over a rendered frame: the caret line of a focused input field, the
 * rectangle around a focused button and a note band along the bottom. Positions come from stage
 * twips, mapped through the same StageView used for rendering.
 */
#include "flash/player/overlay.h"

#include "flash/player/text_editing.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace flash::player {

namespace {

// Twips to pixels, then the view's scale and offset: 200 twips at scale 2 with offset 10 lands at
// 200 / 20 * 2 + 10 = 30.
QPointF to_target(render::StageView const& view, double stage_x_twips, double stage_y_twips)
{
    return { stage_x_twips / 20 * view.scale_x + view.offset_x, stage_y_twips / 20 * view.scale_y + view.offset_y };
}

}

void draw_focus(QImage& target, render::StageView const& view, KeyboardInput const& keyboard, render::DeviceFontMetrics& metrics)
{
    auto* focused = keyboard.focus();
    if (!focused)
        return;
    QPainter painter(&target);
    if (focused->kind() == display::ObjectKind::EditText) {
        auto const& field = static_cast<display::EditText const&>(*focused);
        // The caret line is in the field's own coordinates; both ends go through its concatenated
        // matrix to the stage, then into the image.
        auto caret = caret_line(field, keyboard.caret(), metrics);
        auto const matrix = field.concatenated_matrix();
        auto top = to_target(view, matrix.map_x(caret.x, caret.top), matrix.map_y(caret.x, caret.top));
        auto bottom = to_target(view, matrix.map_x(caret.x, caret.bottom), matrix.map_y(caret.x, caret.bottom));
        // The caret takes the field's default text colour.
        auto const color = field.default_format().color;
        painter.setPen(QPen(QColor(color.r, color.g, color.b), 1));
        painter.drawLine(top, bottom);
        return;
    }
    // A field returned above, so this only ever frames a button.
    if (keyboard.shows_focus_rectangle()) {
        auto bounds = focused->bounds_in(nullptr);
        QRectF rect(to_target(view, bounds.x_min.value, bounds.y_min.value), to_target(view, bounds.x_max.value, bounds.y_max.value));
        painter.setPen(QPen(QColor(255, 255, 0), 2));
        painter.drawRect(rect);
    }
}

void draw_note(QImage& target, std::string const& text)
{
    if (text.empty() || target.isNull())
        return;
    QPainter painter(&target);
    QFont font;
    font.setFamilies({ QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Zen Hei") });
    // One twentieth of the image height, kept between 10 and 16 pixels: 240 rows give 12, 600 rows
    // give 16.
    font.setPixelSize(std::max(10, std::min(16, target.height() / 20)));
    painter.setFont(font);
    QFontMetrics const metrics(font);
    // The band is the font's line height plus 8 pixels.
    int const band = metrics.height() + 8;
    QRect const area(0, target.height() - band, target.width(), band);
    painter.fillRect(area, QColor(0, 0, 0, 180));
    painter.setPen(Qt::white);
    // Text longer than the band, less 6 pixels on each side, is cut with an ellipsis.
    painter.drawText(area.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, area.width() - 12));
}

}
