#include "assets/draw/unit_pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace assets_draw {

namespace {

constexpr QRgb amber = 0xFFFFCC00;
constexpr QRgb pale_amber = 0xFFFFCF0F;
constexpr QRgb yellow = 0xFFFFFF00;
constexpr QColor oval_fill { 0, 102, 0 };
constexpr QColor oval_rim { 0, 75, 0 };

constexpr int picture_width = 90;
constexpr int oval_top = 2;
constexpr int glyph_top_row = 3;  // glyph ink stays within rows 3 to 14
constexpr int glyph_bottom_row = 14;
constexpr int glyph_pixel_size = 11;

// Four symbols share one column pattern; three- and two-symbol units spread over the width.
std::vector<Oval> four(QString a, QString b, QString c, QString d)
{
    return { { a, 1, 20 }, { b, 24, 43 }, { c, 47, 66 }, { d, 69, 88 } };
}

QFont glyph_font()
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(glyph_pixel_size);
    return font;
}

// The baseline is fixed per picture so that letters of one button sit on one line; it puts
// the span from an ascender's top to a descender's bottom in the middle of the oval.
int baseline_for(double oval_centre_y)
{
    QRect const box = QFontMetrics(glyph_font()).tightBoundingRect(QStringLiteral("bp"));
    return int(std::lround(oval_centre_y - (box.top() + box.bottom() + 1) / 2.0));
}

// Coverage of the outline per picture pixel, from an unhinted rendering at
// `supersample` times the size, averaged over each pixel's block.
constexpr int supersample = 8;

std::vector<double> coverage(QPainterPath const& outline, QSize size, double shift_x)
{
    QImage mask(size * supersample, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(supersample, supersample);
    painter.translate(shift_x, 0);
    painter.fillPath(outline, Qt::white);
    painter.end();
    std::vector<double> result(std::size_t(size.width() * size.height()));
    for (int y = 0; y < mask.height(); ++y) {
        uchar const* row = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            result[std::size_t(y / supersample * size.width() + x / supersample)] += row[x];
    }
    for (auto& value : result)
        value /= 255.0 * supersample * supersample;
    return result;
}

int solid_pixels(std::vector<double> const& cover)
{
    return int(std::count_if(cover.begin(), cover.end(), [](double c) { return c > 0.85; }));
}

// Thin stems that straddle two pixels would come out as two half-tone columns with no
// yellow at all, so the symbol is shifted by the fraction of a pixel that puts the most
// of its ink on whole pixels.
void draw_symbol(QImage& image, Oval const& oval, int baseline)
{
    QPainterPath outline;
    outline.addText(0, baseline, glyph_font(), oval.symbol);
    QRectF box = outline.boundingRect();
    int const oval_width = oval.last_column - oval.first_column + 1;
    double const room = oval_width - 5;
    if (box.width() > room) {
        QTransform narrow;
        narrow.scale(room / box.width(), 1.0);
        outline = narrow.map(outline);
        box = outline.boundingRect();
    }
    double dy = 0;
    if (box.top() < glyph_top_row)
        dy = std::ceil(glyph_top_row - box.top());
    else if (box.bottom() > glyph_bottom_row + 1)
        dy = std::floor(glyph_bottom_row + 1 - box.bottom());
    double const centre_x = oval.first_column + oval_width / 2.0;
    outline.translate(std::round(centre_x - box.center().x()), dy);

    std::vector<double> best;
    for (int step = -supersample / 2; step < supersample / 2; ++step) {
        auto cover = coverage(outline, image.size(), double(step) / supersample);
        if (best.empty() || solid_pixels(cover) > solid_pixels(best))
            best = std::move(cover);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            double const c = std::min(1.0, best[std::size_t(y * image.width() + x)]);
            if (c <= 0)
                continue;
            QColor const under = image.pixelColor(x, y);
            auto mix = [c](int from, int to) { return int(std::lround(from + (to - from) * c)); };
            image.setPixelColor(x, y, QColor(mix(under.red(), 255), mix(under.green(), 255), mix(under.blue(), 0)));
        }
}

void draw_oval(QPainter& painter, Oval const& oval, int height)
{
    QRectF const outer(oval.first_column, oval_top, oval.last_column - oval.first_column + 1, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(oval_rim);
    painter.drawEllipse(outer);
    painter.setBrush(oval_fill);
    painter.drawEllipse(outer.adjusted(1.0, 1.0, -1.0, -1.0));
}

}

std::vector<UnitPicture> const& unit_pictures()
{
    static std::vector<UnitPicture> const pictures = {
        { 1, 18, amber, four("i", "ɪ", "ɛ", "æ") },
        { 2, 18, amber, { { "ɑr", 2, 22 }, { "ɑ", 34, 53 }, { "ɔ", 66, 86 } } },
        { 3, 18, amber, four("ɔr", "ᴜ", "u", "ʌ") },
        { 4, 18, amber, { { "ɝ", 2, 20 }, { "ə", 35, 54 }, { "ɚ", 69, 87 } } },
        { 5, 18, amber, four("e", "aɪ", "au", "o") },
        { 6, 18, pale_amber, four("ɔɪ", "ɪr", "ɛr", "ᴜr") },
        { 7, 17, amber, four("p", "b", "t", "d") },
        { 8, 18, amber, four("k", "ɡ", "ʧ", "ʤ") },
        { 9, 18, amber, four("f", "v", "θ", "ð") },
        { 10, 18, amber, four("s", "z", "ʃ", "ʒ") },
        { 11, 18, amber, four("h", "m", "n", "ŋ") },
        { 12, 18, amber, { { "l", 14, 33 }, { "r", 55, 74 } } },
        { 13, 18, amber, { { "j", 5, 23 }, { "w", 36, 54 }, { "hw", 65, 83 } } },
    };
    return pictures;
}

QImage draw_unit_picture(UnitPicture const& picture)
{
    QImage image(picture_width, picture.height, QImage::Format_RGB32);
    image.fill(picture.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Ovals span rows 2 to 16 on an 18-row picture and rows 2 to 15 on unit 7's 17 rows.
    int const oval_height = picture.height - 3;
    double const centre_y = oval_top + oval_height / 2.0;
    int const baseline = baseline_for(centre_y);
    for (auto const& oval : picture.ovals)
        draw_oval(painter, oval, oval_height);
    painter.end();
    for (auto const& oval : picture.ovals)
        draw_symbol(image, oval, baseline);
    return image;
}

QImage draw_marker()
{
    constexpr QRgb olive = 0xFF8C8310;
    constexpr QRgb black = 0xFF000000;
    constexpr QRgb light = 0xFFF9F208;
    // Runs of columns per row, first to last; the second olive run is the upper slope.
    // -1 marks a row without that run.
    struct Row {
        int row;
        int olive_a[2];
        int olive_b[2];
        int black_run[2];
        int light_run[2];
    };
    static Row const rows[] = {
        { 2, { 6, 6 }, { -1, -1 }, { -1, -1 }, { -1, -1 } },
        { 3, { 6, 7 }, { -1, -1 }, { -1, -1 }, { -1, -1 } },
        { 4, { 6, 8 }, { -1, -1 }, { -1, -1 }, { -1, -1 } },
        { 5, { 6, 6 }, { 8, 9 }, { 7, 7 }, { -1, -1 } },
        { 6, { 6, 6 }, { 9, 10 }, { 7, 8 }, { -1, -1 } },
        { 7, { 6, 6 }, { 10, 11 }, { 7, 9 }, { 12, 12 } },
        { 8, { 6, 6 }, { -1, -1 }, { 7, 10 }, { 11, 12 } },
        { 9, { 6, 6 }, { -1, -1 }, { 7, 9 }, { 10, 11 } },
        { 10, { 6, 6 }, { -1, -1 }, { 7, 8 }, { 9, 10 } },
        { 11, { 6, 6 }, { -1, -1 }, { 7, 7 }, { 8, 9 } },
        { 12, { 6, 6 }, { -1, -1 }, { -1, -1 }, { 7, 8 } },
        { 13, { -1, -1 }, { -1, -1 }, { -1, -1 }, { 7, 7 } },
    };
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(yellow);
    auto paint_run = [&](int row, int const (&run)[2], QRgb colour) {
        for (int x = run[0]; run[0] >= 0 && x <= run[1]; ++x)
            image.setPixel(x, row, colour);
    };
    for (auto const& row : rows) {
        paint_run(row.row, row.olive_a, olive);
        paint_run(row.row, row.olive_b, olive);
        paint_run(row.row, row.black_run, black);
        paint_run(row.row, row.light_run, light);
    }
    return image;
}

}
