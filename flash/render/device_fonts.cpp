/*
 * Maps Flash device-font names to Qt font families, builds QFonts from them and measures device
 * text with those fonts. device_font_families picks a primary family, then adds fallbacks;
 * QtDeviceFonts::font turns a pixel size into points for a given dpi. The two metrics methods ask
 * for a font as many pixels tall as the text is twips, measured against a 96-dpi image, so the
 * pixel results read directly as twips. Without a QGuiApplication they return zero metrics.
 */
#include "flash/render/device_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QImage>

#include <array>
#include <string_view>

namespace flash::render {

namespace {

constexpr char const* cjk_family = "WenQuanYi Zen Hei";

// Metrics come from a font as many pixels tall as the text is twips, at the resolution
// images have, so that no rounding to whole pixels creeps into layout.
constexpr int metrics_dpi = 96;

QPaintDevice const* metrics_device()
{
    static QImage const device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 96 / 0.0254 is about 3779.5, so the image reports 3780 dots per metre on both axes.
        int const dots_per_meter = qRound(metrics_dpi / 0.0254);
        image.setDotsPerMeterX(dots_per_meter);
        image.setDotsPerMeterY(dots_per_meter);
        return image;
    }();
    return &device;
}

struct FontAlias {
    std::string_view name;
    char const* family;
};

constexpr std::array aliases {
    FontAlias { "_sans", "Liberation Sans" },
    FontAlias { "_serif", "Liberation Serif" },
    FontAlias { "_typewriter", "Liberation Mono" },
    FontAlias { "Arial", "Liberation Sans" },
    FontAlias { "Times New Roman", "Liberation Serif" },
    FontAlias { "Courier New", "Liberation Mono" },
    FontAlias { "宋体", cjk_family },
    FontAlias { "SimSun", cjk_family },
    FontAlias { "新宋体", cjk_family },
    FontAlias { "黑体", cjk_family },
    FontAlias { "SimHei", cjk_family },
};

}

QStringList device_font_families(std::string const& font_name)
{
    QString primary;
    // The loop does not stop at a match, so if several aliases match case-insensitively, the last
    // one wins.
    for (auto const& alias : aliases) {
        if (QString::fromUtf8(alias.name.data(), qsizetype(alias.name.size())).compare(QString::fromStdString(font_name), Qt::CaseInsensitive) == 0)
            primary = QString::fromUtf8(alias.family);
    }
    if (primary.isEmpty()) {
        QString const requested = QString::fromStdString(font_name);
        // An empty or uninstalled family falls back to Liberation Sans.
        primary = !requested.isEmpty() && QFontDatabase::hasFamily(requested) ? requested : QStringLiteral("Liberation Sans");
    }
    QStringList families { primary };
    // Fallbacks follow the primary family in this order and are skipped when already present, so
    // Qt can take missing glyphs from them.
    for (char const* fallback : { "DejaVu Sans", cjk_family }) {
        if (!families.contains(QString::fromUtf8(fallback)))
            families.append(QString::fromUtf8(fallback));
    }
    return families;
}

bool device_fonts_available() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFont QtDeviceFonts::font(std::string const& font_name, double pixel_size, bool bold, bool italic, bool underline, int dpi,
                          Antialiasing antialiasing)
{
    QFont font;
    font.setFamilies(device_font_families(font_name));
    // Points are pixels × 72 / dpi. For example, 240 at 96 dpi gives 180 points, which is 240
    // pixels again at that resolution. The 0.01 floor keeps the size positive for zero or negative
    // input.
    font.setPointSizeF(std::max(pixel_size, 0.01) * 72.0 / dpi);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Unhinted outlines keep advances proportional to size, so layout holds at any zoom.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(antialiasing == Antialiasing::On ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

DeviceFontMetrics::LineMetrics QtDeviceFonts::line_metrics(std::string const& font_name, double size_twips, bool bold, bool italic)
{
    if (!device_fonts_available())
        return {};
    // size_twips goes in as the pixel size, so ascent, descent and leading come back in twips.
    QFontMetricsF const metrics(font(font_name, size_twips, bold, italic, false, metrics_dpi), metrics_device());
    return { metrics.ascent(), metrics.descent(), metrics.leading() };
}

double QtDeviceFonts::advance_twips(std::string const& font_name, double size_twips, bool bold, bool italic, std::string const& utf8)
{
    if (!device_fonts_available())
        return 0;
    QFontMetricsF const metrics(font(font_name, size_twips, bold, italic, false, metrics_dpi), metrics_device());
    return metrics.horizontalAdvance(QString::fromStdString(utf8));
}

}
