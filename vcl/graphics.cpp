/*
 * Converts the library's colours, fonts and cursors to Qt's, and looks up the names that designs
 * use for colours and cursors. Each name lookup goes through a static map built on first use and
 * gives nothing for an unknown name. Each conversion to Qt has a fallback for values it does not
 * list. FontToQFont takes its second family from FontFallback and uses QFontMetricsF to turn a
 * cell height into a character height.
 */
#include "vcl/graphics.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <cmath>
#include <map>

namespace vcl {

QColor ColorToQColor(TColor color)
{
    // A set top bit marks a system colour, and the palette of the moment decides it. clBtnFace and
    // any system index not listed here take the Button role.
    if ((color & clSystemColor) != 0) {
        QPalette const palette = QApplication::palette();
        switch (color) {
        case clWindow:
            return palette.color(QPalette::Base);
        case clWindowText:
            return palette.color(QPalette::WindowText);
        case clBtnText:
            return palette.color(QPalette::ButtonText);
        case clInfoBk:
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Button);
        }
    }
    // Red is the low byte and blue the high one, so clNavy (0x800000) gives QColor(0, 0, 128).
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::optional<TColor> ColorFromIdent(QString const& name)
{
    static std::map<QString, TColor> const colours {
        { QStringLiteral("clBlack"), clBlack },     { QStringLiteral("clMaroon"), clMaroon },
        { QStringLiteral("clGreen"), clGreen },     { QStringLiteral("clOlive"), clOlive },
        { QStringLiteral("clNavy"), clNavy },       { QStringLiteral("clPurple"), clPurple },
        { QStringLiteral("clTeal"), clTeal },       { QStringLiteral("clGray"), clGray },
        { QStringLiteral("clSilver"), clSilver },   { QStringLiteral("clRed"), clRed },
        { QStringLiteral("clLime"), clLime },       { QStringLiteral("clYellow"), clYellow },
        { QStringLiteral("clBlue"), clBlue },       { QStringLiteral("clFuchsia"), clFuchsia },
        { QStringLiteral("clAqua"), clAqua },       { QStringLiteral("clWhite"), clWhite },
        { QStringLiteral("clWindow"), clWindow },   { QStringLiteral("clWindowText"), clWindowText },
        { QStringLiteral("clBtnFace"), clBtnFace }, { QStringLiteral("clBtnText"), clBtnText },
        { QStringLiteral("clInfoBk"), clInfoBk },
    };
    // The match is exact and case-sensitive, so "clyellow" finds nothing.
    auto const found = colours.find(name);
    if (found == colours.end())
        return std::nullopt;
    return found->second;
}

QString FontFallback(QString const& face)
{
    static std::map<QString, QString> const fallbacks {
        { QStringLiteral("Arial"), QStringLiteral("Liberation Sans") },
        { QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei") },
        { QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei") },
        { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans") },
    };
    auto const found = fallbacks.find(face);
    // A face without an entry comes back unchanged.
    return found == fallbacks.end() ? face : found->second;
}

QFont FontToQFont(TFont const& font)
{
    QFont qfont;
    // Qt tries the families in order, so the design's face wins wherever it is installed. A face
    // without a fallback is simply listed twice.
    qfont.setFamilies({ font.Name, FontFallback(font.Name) });
    // A height of zero leaves QFont's default size.
    if (font.Height < 0) {
        qfont.setPixelSize(-font.Height);
    } else if (font.Height > 0) {
        // A cell height: the character height is what remains without the internal leading.
        qfont.setPixelSize(font.Height);
        QFontMetricsF const metrics(qfont);
        double const cell = metrics.ascent() + metrics.descent();
        // Scaling by Height / cell brings ascent plus descent close to Height. Font height 16
        // measuring 18.4 at 16 px gives 16 * 16 / 18.4 = 13.9, which rounds to 14. The size never
        // drops below 1.
        qfont.setPixelSize(std::max(1, int(std::lround(font.Height * font.Height / cell))));
    }
    qfont.setBold(font.has(TFontStyle::fsBold));
    qfont.setItalic(font.has(TFontStyle::fsItalic));
    qfont.setUnderline(font.has(TFontStyle::fsUnderline));
    qfont.setStrikeOut(font.has(TFontStyle::fsStrikeOut));
    return qfont;
}

std::optional<TCursor> CursorFromIdent(QString const& name)
{
    static std::map<QString, TCursor> const cursors {
        { QStringLiteral("crDefault"), crDefault }, { QStringLiteral("crArrow"), crArrow },
        { QStringLiteral("crCross"), crCross },     { QStringLiteral("crIBeam"), crIBeam },
        { QStringLiteral("crHourGlass"), crHourGlass }, { QStringLiteral("crHandPoint"), crHandPoint },
    };
    auto const found = cursors.find(name);
    if (found == cursors.end())
        return std::nullopt;
    return found->second;
}

Qt::CursorShape CursorToShape(TCursor cursor)
{
    // crDefault, crArrow and any number not listed give the arrow.
    switch (cursor) {
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

}
