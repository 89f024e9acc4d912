/*
 * Builds an embedded DefineFont3 from FreeType faces. The constructor starts FreeType and opens
 * every font file into the Faces holder, which owns all handles and frees them on destruction. For
 * each distinct character of a text, font() takes the first face that maps it and loads its
 * unscaled, unhinted outline. It then walks that outline through OutlineWriter, whose static
 * callbacks turn FreeType's move, line, conic and cubic steps into SWF shape records: edges
 * relative to the pen, y flipped, scaled to the 20480-unit square, with the glyph's bounds tracked
 * along the way. Advances and bounds are collected into the font's layout alongside the glyphs,
 * one entry per code.
 */
#include "content/builder/glyph_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <set>

namespace content {

namespace swf = flash::swf;

namespace {

// Glyph coordinates, advances, bounds, ascent and descent are all scaled to this square, so they
// share units.
constexpr double em_square = 20480;   // DefineFont3 units

// Turns FreeType's outline walk into glyph records: y flipped (SWF y points down), coordinates
// scaled to the EM square; cubic pieces (not in TrueType faces, but possible) split into quadratics.
struct OutlineWriter {
    // Set per glyph to em_square / units_per_EM: for example a face with 2048 units per EM gives
    // 10.
    double scale { 1 };
    swf::ShapeOutline outline;
    // The last absolute point written; edge records store offsets from it.
    flash::Point pen {};
    // Stays true until a point is seen, so font() can give an outline-less glyph, such as a space,
    // an empty Rect.
    bool first { true };
    double min_x { 0 }, max_x { 0 }, min_y { 0 }, max_y { 0 };

    flash::Point point(FT_Vector const* v)
    {
        // Rounds to whole twips and negates y: a point at y = 100 font units with scale 10 becomes
        // −1000.
        flash::Point p { flash::Twips(static_cast<std::int32_t>(std::lround(v->x * scale))),
                       flash::Twips(static_cast<std::int32_t>(std::lround(-v->y * scale))) };
        double const x = p.x.value, y = p.y.value;
        // The first point seeds the bounds, so the origin is not counted unless the outline
        // reaches it.
        if (first) {
            min_x = max_x = x;
            min_y = max_y = y;
            first = false;
        }
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
        return p;
    }

    void move(flash::Point to)
    {
        swf::StyleChange change;
        change.move_to = to;
        // Only the first contour's move sets fill style 1; later moves only lift the pen and keep
        // the same fill.
        if (outline.records.empty())
            change.fill_style1 = 1;
        outline.records.emplace_back(change);
        pen = to;
    }

    void line(flash::Point to)
    {
        // Drops zero-length edges, which rounding or a contour's closing line back to its start
        // can produce.
        if (to == pen)
            return;
        outline.records.emplace_back(swf::StraightEdge { to.x - pen.x, to.y - pen.y });
        pen = to;
    }

    void curve(flash::Point control, flash::Point to)
    {
        // Stores the control point relative to the pen and the end point relative to the control
        // point, the SWF curved edge layout.
        outline.records.emplace_back(swf::CurvedEdge { control.x - pen.x, control.y - pen.y, to.x - control.x, to.y - control.y });
        pen = to;
    }

    static int on_move(FT_Vector const* to, void* self)
    {
        auto& w = *static_cast<OutlineWriter*>(self);
        w.move(w.point(to));
        // Returning 0 tells FreeType to go on with the walk; a nonzero value would stop it.
        return 0;
    }
    static int on_line(FT_Vector const* to, void* self)
    {
        auto& w = *static_cast<OutlineWriter*>(self);
        w.line(w.point(to));
        return 0;
    }
    static int on_conic(FT_Vector const* control, FT_Vector const* to, void* self)
    {
        auto& w = *static_cast<OutlineWriter*>(self);
        w.curve(w.point(control), w.point(to));
        return 0;
    }
    static int on_cubic(FT_Vector const* c1, FT_Vector const* c2, FT_Vector const* to, void* self)
    {
        // Split at the middle; each half becomes the quadratic whose control point is
        // (3 (P1 + P2) - (P0 + P3)) / 4, close enough at glyph sizes.
        auto& w = *static_cast<OutlineWriter*>(self);
        struct P { double x, y; };
        auto const at = [](flash::Point p) { return P { double(p.x.value), double(p.y.value) }; };
        auto const mid = [](P a, P b) { return P { (a.x + b.x) / 2, (a.y + b.y) / 2 }; };
        auto const twips = [](P p) {
            return flash::Point { flash::Twips(static_cast<std::int32_t>(std::lround(p.x))), flash::Twips(static_cast<std::int32_t>(std::lround(p.y))) };
        };
        auto const quad = [&](P p0, P p1, P p2, P p3) {
            w.curve(twips({ (3 * (p1.x + p2.x) - p0.x - p3.x) / 4, (3 * (p1.y + p2.y) - p0.y - p3.y) / 4 }), twips(p3));
        };
        // The pen is already in twips, so p0 is taken as is; the other three points go through
        // point(), which also widens the bounds.
        P const p0 = at(w.pen), p1 = at(w.point(c1)), p2 = at(w.point(c2)), p3 = at(w.point(to));
        // Splits the cubic at t = 0.5 by repeated midpoints: m is the point on the curve, and (p0,
        // a, ab, m) and (m, bc, c, p3) are the two halves.
        P const a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
        quad(p0, a, ab, m);
        quad(m, bc, c, p3);
        return 0;
    }
};

}

// Keeps FreeType types out of the header; the library handle and every opened face live here.
struct GlyphSource::Faces {
    FT_Library library { nullptr };
    std::vector<FT_Face> faces;

    ~Faces()
    {
        // Faces are freed before the library they were created from.
        for (FT_Face face : faces)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

GlyphSource::GlyphSource(std::vector<std::filesystem::path> const& files)
    : m_faces(std::make_unique<Faces>())
{
    // A throw here or in the loop still runs ~Faces through m_faces, which is already built, so
    // faces opened so far are freed.
    if (FT_Init_FreeType(&m_faces->library) != 0)
        throw FontError("FreeType could not start");
    for (auto const& file : files) {
        FT_Face face = nullptr;
        // Face index 0 takes the first face of a collection file such as .ttc.
        if (FT_New_Face(m_faces->library, file.c_str(), 0, &face) != 0)
            throw FontError("cannot open the font " + file.string());
        m_faces->faces.push_back(face);
    }
}

GlyphSource::~GlyphSource() = default;

swf::DefineFont GlyphSource::font(std::u16string const& text, std::string name) const
{
    // The set removes duplicates and sorts, so glyphs and codes come out in ascending code order
    // with one entry per character.
    std::set<char16_t> const characters(text.begin(), text.end());
    swf::DefineFont font;
    font.version = 3;
    font.wide_codes = true;
    font.name = std::move(name);
    swf::FontLayout layout;
    // Ascent and descent come from the first face even for glyphs taken from later ones; this
    // needs at least one face.
    FT_Face const main = m_faces->faces.front();
    double const main_scale = em_square / main->units_per_EM;
    layout.ascent = static_cast<std::int16_t>(std::lround(main->ascender * main_scale));
    // FreeType's descender is negative below the baseline, so it is negated into a positive
    // descent.
    layout.descent = static_cast<std::int16_t>(std::lround(-main->descender * main_scale));
    layout.leading = 0;
    for (char16_t c : characters) {
        // Line breaks get no glyph, and any other character must be found in some face.
        if (c == u'\n' || c == u'\r')
            continue;
        // A char index of 0 means the face has no glyph for c, so the search falls through to the
        // next face.
        auto const face_of = std::find_if(m_faces->faces.begin(), m_faces->faces.end(),
                                          [c](FT_Face face) { return FT_Get_Char_Index(face, c) != 0; });
        if (face_of == m_faces->faces.end())
            throw FontError("no font has the character U+" + std::to_string(static_cast<unsigned>(c)));
        FT_Face const face = *face_of;
        // NO_SCALE keeps the outline in font units so writer.scale is the only scaling; NO_HINTING
        // leaves the outline unchanged.
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            throw FontError("cannot load the outline of U+" + std::to_string(static_cast<unsigned>(c)));
        OutlineWriter writer;
        writer.scale = em_square / face->units_per_EM;
        // Shift and delta of 0 pass coordinates through unchanged to the callbacks.
        FT_Outline_Funcs const walk { &OutlineWriter::on_move, &OutlineWriter::on_line, &OutlineWriter::on_conic,
                                      &OutlineWriter::on_cubic, 0, 0 };
        FT_Outline_Decompose(&face->glyph->outline, &walk, &writer);
        font.glyphs.push_back(std::move(writer.outline));
        font.codes.push_back(c);
        // horiAdvance is in font units because of NO_SCALE, so it takes the same scale as the
        // outline.
        layout.advances.push_back(static_cast<std::int16_t>(std::lround(face->glyph->metrics.horiAdvance * writer.scale)));
        auto const twips = [](double v) { return flash::Twips(static_cast<std::int32_t>(std::lround(v))); };
        // The Rect takes x min, x max, y min, y max in that order; the y values are already
        // flipped.
        layout.bounds.push_back(writer.first ? flash::Rect {} : flash::Rect { twips(writer.min_x), twips(writer.max_x), twips(writer.min_y), twips(writer.max_y) });
    }
    font.layout = std::move(layout);
    return font;
}

std::vector<std::filesystem::path> lesson_font_files()
{
    // Fixed install paths in order of preference: the first face is tried first for every
    // character.
    return { "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc" };
}

}
