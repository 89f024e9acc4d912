/*
 * Paints the square program icon with QPainter: a diagonal amber gradient, a single-colour bevel
 * on each side, a black frame, and the letters scaled to fit inside the frame. draw_program_icon
 * derives all geometry from the requested size. It calls draw_letters last, after antialiasing has
 * been switched on.
 */
#include "assets/draw/program_icon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace assets_draw {

namespace {

constexpr QColor field_light { 254, 233, 186 };
constexpr QColor field_dark { 247, 162, 12 };
constexpr QColor edge_light { 255, 248, 225 };
constexpr QColor edge_dark { 96, 52, 8 };
constexpr auto letters = "YB";

// The letters are scaled to fill most of the field whatever the size, keeping their shape.
void draw_letters(QPainter& painter, QRectF const& field)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setBold(true);
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, QString::fromLatin1(letters));
    QRectF const box = path.boundingRect();
    QRectF const target = field.adjusted(field.width() * 0.08, field.height() * 0.16,
                                         -field.width() * 0.08, -field.height() * 0.16);
    // The smaller ratio keeps the letters' proportions. Their path is built at 100 pixels, so
    // every icon size scales the same outline.
    double const scale = std::min(target.width() / box.width(), target.height() / box.height());
    QTransform place;
    // These steps apply to points in reverse order: the box centre moves to the origin, is scaled,
    // and then moves to the target centre.
    place.translate(target.center().x(), target.center().y());
    place.scale(scale, scale);
    place.translate(-box.center().x(), -box.center().y());
    painter.fillPath(place.map(path), Qt::black);
}

}

QImage draw_program_icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The bevel and the frame line never drop below one pixel. At size 16 both are 1, and at size
    // 48 the bevel is 2.
    double const bevel = std::max(1.0, size / 24.0);
    QRectF const tile(0, 0, size, size);

    QLinearGradient shade(tile.topLeft(), tile.bottomRight());
    shade.setColorAt(0.0, field_light);
    shade.setColorAt(1.0, field_dark);
    painter.fillRect(tile, shade);

    // Raised edge, lit from the upper left.
    painter.fillRect(QRectF(0, 0, size, bevel), edge_light);
    painter.fillRect(QRectF(0, 0, bevel, size), edge_light);
    // The dark sides are painted after the light ones, so the top-right and bottom-left corners
    // come out dark.
    painter.fillRect(QRectF(0, size - bevel, size, bevel), edge_dark);
    painter.fillRect(QRectF(size - bevel, 0, bevel, size), edge_dark);

    // Thin black frame two pixels inside the edge.
    double const inset = 2.0 * std::max(1.0, size / 32.0);
    double const line = std::max(1.0, size / 48.0);
    QRectF const frame(inset, inset, size - 2 * inset, size - 2 * inset);
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width(), line), Qt::black);
    painter.fillRect(QRectF(frame.left(), frame.bottom() - line, frame.width(), line), Qt::black);
    painter.fillRect(QRectF(frame.left(), frame.top(), line, frame.height()), Qt::black);
    painter.fillRect(QRectF(frame.right() - line, frame.top(), line, frame.height()), Qt::black);

    painter.setRenderHint(QPainter::Antialiasing);
    draw_letters(painter, frame.adjusted(line, line, -line, -line));
    painter.end();
    return image;
}

}
