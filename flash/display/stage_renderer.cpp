/*
 * Draws a stage into a Canvas by a recursive walk: render_stage begins the canvas, draws the root
 * and then each level in ascending number, and ends it. draw decides visibility and wraps an
 * object in its script mask; draw_object combines matrix and colour transform, opens a layer for a
 * blend mode or filters, and dispatches by object kind; draw_children opens and closes
 * clipping-layer masks as depths pass. Role::Mask marks drawing done only for coverage, so
 * visibility, script masks, layers and nested clipping are ignored and a text field draws only its
 * box. Every push_mask is followed by activate_mask and pop_mask, and every push_layer by
 * pop_layer.
 */
#include "flash/display/stage_renderer.h"

#include "flash/display/button.h"
#include "flash/display/edit_text.h"
#include "flash/display/movie_clip.h"
#include "flash/display/shape_object.h"
#include "flash/display/stage.h"
#include "flash/display/static_text.h"
#include "flash/display/text_encoding.h"
#include "flash/display/transform.h"

#include <algorithm>
#include <vector>

namespace flash::display {

namespace {

// Content draws what is seen; Mask draws the coverage between push_mask and activate_mask.
enum class Role { Content, Mask };

class StageRenderer {
public:
    StageRenderer(render::Canvas& canvas, render::Quality quality)
        : m_canvas(canvas)
        , m_quality(quality)
    {
    }

    void draw(DisplayObject const& object, Matrix const& parent_matrix, ColorTransform const& parent_color, Role role)
    {
        // A mask's coverage counts whether or not it is visible, as the historic player drew it.
        if (role == Role::Content && (!object.visible() || object.is_script_mask()))
            return;
        // Script masks apply only to content; a mask's own drawing is never masked again.
        auto const* mask = role == Role::Content ? object.script_mask() : nullptr;
        if (!mask) {
            draw_object(object, parent_matrix, parent_color, role);
            return;
        }
        // A script's mask may sit anywhere on the stage; it masks from where it is.
        m_canvas.push_mask();
        // The mask is placed with its own parent's concatenated matrix, not the masked object's,
        // and with no colour change; a mask without a parent sits at the stage origin.
        draw(*mask, mask->parent() ? mask->parent()->concatenated_matrix() : Matrix {}, ColorTransform {}, Role::Mask);
        m_canvas.activate_mask();
        draw_object(object, parent_matrix, parent_color, role);
        m_canvas.pop_mask();
    }

private:
    void draw_object(DisplayObject const& object, Matrix const& parent_matrix, ColorTransform const& parent_color, Role role)
    {
        // The object's matrix applies first and the parent's after it.
        Matrix matrix = parent_matrix * object.matrix();
        ColorTransform color = concatenate(parent_color, object.color_transform());
        // A mask's coverage never goes into a layer, so blend modes and filters affect content
        // only.
        bool layer = role == Role::Content && (object.blend_mode() != swf::BlendMode::Normal || !object.filters().empty());
        if (layer)
            m_canvas.push_layer(object.blend_mode(), object.filters());
        switch (object.kind()) {
        case ObjectKind::Shape:
            if (auto const& shape = static_cast<ShapeObject const&>(object).definition().shape)
                m_canvas.draw_shape(*shape, matrix, color);
            break;
        case ObjectKind::Morph:
            if (auto const& morph = static_cast<MorphObject const&>(object).definition().morph)
                m_canvas.draw_morph(*morph, object.ratio(), matrix, color);
            break;
        case ObjectKind::Bitmap:
            if (auto const& bitmap = static_cast<BitmapObject const&>(object).definition().bitmap) {
                // Bitmaps are smoothed only at High and Best quality.
                bool smooth = m_quality == render::Quality::High || m_quality == render::Quality::Best;
                m_canvas.draw_bitmap(*bitmap, matrix, color, smooth ? render::Smoothing::On : render::Smoothing::Off);
            }
            break;
        case ObjectKind::StaticText:
            draw_static_text(static_cast<StaticText const&>(object).definition(), matrix, color);
            break;
        case ObjectKind::EditText:
            draw_edit_text(static_cast<EditText const&>(object), matrix, color, role);
            break;
        case ObjectKind::MovieClip:
            // A clip's drawing-API shape is drawn beneath all of its children.
            if (auto const* drawing = static_cast<MovieClip const&>(object).drawing(); drawing && drawing->shape())
                m_canvas.draw_shape(*drawing->shape(), matrix, color);
            draw_children(*object.children(), matrix, color, role);
            break;
        case ObjectKind::Button:
            // Only the button's child list is drawn; its hit-area objects are not.
            draw_children(*object.children(), matrix, color, role);
            break;
        }
        if (layer)
            m_canvas.pop_layer();
    }

    void draw_children(DisplayList const& children, Matrix const& matrix, ColorTransform const& color, Role role)
    {
        std::vector<int> open_masks;   // clip depths of the masks in force, innermost last
        for (auto const& [depth, child] : children) {
            // A mask stays open while depths reach its clip depth; for example, a mask at depth 1
            // with clip depth 3 clips depths 2 and 3 and is popped before depth 4.
            while (!open_masks.empty() && open_masks.back() < depth) {
                m_canvas.pop_mask();
                open_masks.pop_back();
            }
            // Inside a mask's own content only coverage matters, so nested clipping is moot.
            if (child->clip_depth() > 0 && role == Role::Content) {
                m_canvas.push_mask();
                // The mask shares its siblings' matrix and colour transform.
                draw(*child, matrix, color, Role::Mask);
                m_canvas.activate_mask();
                open_masks.push_back(child->clip_depth());
                continue;
            }
            draw(*child, matrix, color, role);
        }
        // Masks whose clip depth lies past the last child are closed here, one pop for each still
        // open.
        for (std::size_t i = 0; i < open_masks.size(); ++i)
            m_canvas.pop_mask();
    }

    void draw_static_text(StaticTextDefinition const& text, Matrix const& matrix, ColorTransform const& color)
    {
        // The text's own matrix applies inside the object's matrix.
        Matrix text_matrix = matrix * text.matrix;
        std::vector<render::Canvas::GlyphPlacement> placements;
        for (auto const& run : text.runs) {
            // A run whose font is not set draws nothing.
            if (!run.font)
                continue;
            auto const& font = *run.font;
            if (!font.has_glyphs()) {
                // Device text keeps each glyph's position by drawing it on its own.
                for (auto const& glyph : run.glyphs) {
                    // Glyphs with no code point are skipped; a font without a name falls back to
                    // "_sans".
                    char32_t code_point = font.code_point(glyph.index);
                    if (code_point == 0)
                        continue;
                    render::DeviceTextRun device { {}, font.name().empty() ? "_sans" : font.name(), run.height,
                                                   font.bold(), font.italic(), false, run.color, glyph.x, run.baseline };
                    append_utf8(device.utf8, code_point);
                    m_canvas.draw_device_text(device, text_matrix, color);
                }
                continue;
            }
            // Glyph outlines are in em-square units; for example, a run 240 twips high in a font
            // with an em square of 1024 is scaled by 240 / 1024 = 0.234375.
            double scale = run.height / font.em_square();
            placements.clear();
            for (auto const& glyph : run.glyphs) {
                // Each glyph is scaled first and then moved to its x on the run's baseline;
                // indices with no outline are skipped.
                if (auto const* shape = font.glyph(glyph.index))
                    placements.push_back({ shape, Matrix::translate(glyph.x, run.baseline) * Matrix::scale(scale, scale) });
            }
            // Each run with at least one outline is drawn in a single draw_glyphs call in the
            // run's colour.
            if (!placements.empty())
                m_canvas.draw_glyphs(placements, run.color, text_matrix, color);
        }
    }

    void draw_edit_text(EditText const& field, Matrix const& matrix, ColorTransform const& color, Role role)
    {
        Rect const& box = field.box();
        if (role == Role::Mask) {
            // As a mask, a field covers its whole box whatever its text.
            m_canvas.draw_rect(box, Rgba {}, std::nullopt, matrix, color);
            return;
        }
        if (field.border() || field.background()) {
            std::optional<Rgba> fill;
            std::optional<Rgba> outline;
            if (field.background())
                fill = field.background_color();
            if (field.border())
                outline = field.border_color();
            m_canvas.draw_rect(box, fill, outline, matrix, color);
        }
        auto const& layout = field.layout();
        if (layout.lines.empty())
            return;
        // Text that does not fit the box is cut at its edges.
        bool overflows = layout.text_height + 2 * text_gutter_twips > box.height().value
            || layout.text_width + 2 * text_gutter_twips > box.width().value;
        if (overflows) {
            m_canvas.push_mask();
            // The clip rectangle uses no colour transform, so the field's alpha cannot weaken the
            // clip.
            m_canvas.draw_rect(box, Rgba {}, std::nullopt, matrix, ColorTransform {});
            m_canvas.activate_mask();
        }
        // Line and glyph positions are measured from the box's top-left corner.
        Matrix origin = matrix * Matrix::translate(box.x_min.value, box.y_min.value);
        std::vector<render::Canvas::GlyphPlacement> placements;
        for (auto const& line : layout.lines) {
            for (auto const& fragment : line.fragments) {
                auto const& format = *fragment.format;
                if (fragment.font) {
                    // Text size is the em height, so glyphs scale by size over the font's em
                    // square.
                    double scale = format.size / fragment.font->em_square();
                    placements.clear();
                    for (auto const& glyph : fragment.glyphs) {
                        if (auto const* shape = fragment.font->glyph(glyph.index))
                            placements.push_back({ shape, Matrix::translate(glyph.x, line.baseline) * Matrix::scale(scale, scale) });
                    }
                    if (!placements.empty())
                        m_canvas.draw_glyphs(placements, format.color, origin, color);
                    // Embedded text draws its own underline; device text passes the underline flag
                    // to the canvas instead.
                    if (format.underline)
                        draw_underline(fragment, line, origin, color);
                    continue;
                }
                render::DeviceTextRun device { utf32_to_utf8(fragment.text), format.font, format.size, format.bold, format.italic,
                                               format.underline, format.color, fragment.x, line.baseline };
                m_canvas.draw_device_text(device, origin, color);
            }
        }
        if (overflows)
            m_canvas.pop_mask();
    }

    void draw_underline(TextFragment const& fragment, TextLine const& line, Matrix const& origin, ColorTransform const& color)
    {
        // One pixel (or a twentieth of the size) thick, just under the baseline.
        auto const& format = *fragment.format;
        // For example, size 600 gives 30 twips and size 240 gives 20, the one-pixel minimum.
        double thickness = std::max(20.0, format.size / 20);
        // The bar starts one thickness below the baseline, leaving a gap of that height.
        double top = line.baseline + thickness;
        // Values are truncated to whole twips.
        auto twips = [](double value) { return Twips(static_cast<std::int32_t>(value)); };
        Rect bar { twips(fragment.x), twips(fragment.x + fragment.width), twips(top), twips(top + thickness) };
        m_canvas.draw_rect(bar, format.color, std::nullopt, origin, color);
    }

    render::Canvas& m_canvas;
    render::Quality m_quality;
};

}

void render_stage(Stage const& stage, render::Canvas& canvas, render::StageView const& view, render::Quality quality)
{
    // The canvas is cleared to the library's background colour before anything is drawn.
    canvas.begin(stage.library().background(), view, quality);
    StageRenderer renderer(canvas, quality);
    renderer.draw(stage.root(), Matrix {}, ColorTransform {}, Role::Content);
    // Levels run in ascending number, so a higher level draws over lower ones and the root.
    for (auto const& [number, level] : stage.upper_levels())
        renderer.draw(*level, Matrix {}, ColorTransform {}, Role::Content);
    canvas.end();
}

}
