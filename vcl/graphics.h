#pragma once
// Colours, fonts and cursors as the window library names them.

#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

namespace vcl {

// 24-bit colour with blue in the high byte ($00BBGGRR); values with the top bit set name a
// system colour by its index.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = TColor(0x80000000);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInfoBk = clSystemColor | 24;

// The colour to paint with; system colours follow the desktop's palette.
QColor ColorToQColor(TColor);
// A colour's name in designs ("clYellow"), or nothing for a colour without a name.
std::optional<TColor> ColorFromIdent(QString const&);

enum class TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles FontStyle(TFontStyle s) { return TFontStyles(s); }

inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int GB2312_CHARSET = 134;

// A font as designs describe it. A negative height is the character height in pixels without
// internal leading; a positive one the cell height.
struct TFont {
    QString Name = QStringLiteral("MS Sans Serif");
    int Height = -11;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;

    bool operator==(TFont const&) const = default;
    bool has(TFontStyle s) const { return (Style & TFontStyles(s)) != 0; }
};

// The Qt font for a design font. Faces missing on this desktop give way to metric-compatible
// or look-alike ones: Arial to Liberation Sans, 宋体 (SimSun) to WenQuanYi Zen Hei.
QFont FontToQFont(TFont const&);
// The family that stands in for a face, or the face itself.
QString FontFallback(QString const& face);

// Cursor numbers as designs give them.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crHandPoint = -21;
std::optional<TCursor> CursorFromIdent(QString const&);
Qt::CursorShape CursorToShape(TCursor);

}
