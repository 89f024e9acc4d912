#pragma once
// Device fonts: the desktop fonts that stand in for the font names a movie asks for, and their
// measurements. Layout (DeviceFontMetrics) and drawing (QtCanvas) both go through here, so text
// is measured with the very font it is drawn with. Fonts need a QGuiApplication: without one,
// device text is neither drawn nor measured (every measure is 0).
//
//   _sans, Arial and unknown names   → Liberation Sans (DejaVu Sans where it lacks a glyph)
//   _serif, Times New Roman          → Liberation Serif
//   _typewriter, Courier New         → Liberation Mono
//   宋体 / SimSun and other Chinese names → WenQuanYi Zen Hei
//   CJK characters in any font        → WenQuanYi Zen Hei
// A name that is installed as it is is used as it is.

#include "flash/render/canvas.h"

#include <QFont>
#include <QStringList>

#include <string>

namespace flash::render {

QStringList device_font_families(std::string const& font_name);

// Whether fonts can be used at all (a QGuiApplication exists).
bool device_fonts_available();

class QtDeviceFonts final : public DeviceFontMetrics {
public:
    enum class Antialiasing { Off, On };

    // A font whose glyphs are `pixel_size` pixels of an image at `dpi` dots per inch.
    static QFont font(std::string const& font_name, double pixel_size, bool bold, bool italic, bool underline, int dpi,
                      Antialiasing = Antialiasing::On);

    LineMetrics line_metrics(std::string const& font_name, double size_twips, bool bold, bool italic) override;
    double advance_twips(std::string const& font_name, double size_twips, bool bold, bool italic, std::string const& utf8) override;
};

}
