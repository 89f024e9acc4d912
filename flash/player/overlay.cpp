#include "flash/player/overlay.h"

#include "flash/player/text_editing.h"

#include <QImage>
#include <QPainter>

namespace flash::player {

namespace {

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
        auto caret = caret_line(field, keyboard.caret(), metrics);
        auto const matrix = field.concatenated_matrix();
        auto top = to_target(view, matrix.map_x(caret.x, caret.top), matrix.map_y(caret.x, caret.top));
        auto bottom = to_target(view, matrix.map_x(caret.x, caret.bottom), matrix.map_y(caret.x, caret.bottom));
        auto const color = field.default_format().color;
        painter.setPen(QPen(QColor(color.r, color.g, color.b), 1));
        painter.drawLine(top, bottom);
        return;
    }
    if (keyboard.shows_focus_rectangle()) {
        auto bounds = focused->bounds_in(nullptr);
        QRectF rect(to_target(view, bounds.x_min.value, bounds.y_min.value), to_target(view, bounds.x_max.value, bounds.y_max.value));
        painter.setPen(QPen(QColor(255, 255, 0), 2));
        painter.drawRect(rect);
    }
}

}
