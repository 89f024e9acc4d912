/*
 * Holds a text field's state. The constructor takes its default format and flags from the
 * edit-text tag and its font, then sets the initial text. Every text setter ends in set_spans,
 * which caps the total length and lays the text out again. Box, wrap, password, auto-size and font
 * setters also lay it out again. Layout looks up an embedded font for each format, and auto-size
 * then resizes the box and lays the text out once more.
 */
#include "flash/display/edit_text.h"

#include "flash/display/html_text.h"
#include "flash/display/limits.h"
#include "flash/display/stage.h"
#include "flash/display/text_encoding.h"
#include "flash/display/transform.h"

#include <cmath>

namespace flash::display {

EditText::EditText(Stage& stage, std::shared_ptr<EditTextDefinition const> definition)
    : DisplayObject(ObjectKind::EditText, stage, definition->id)
    , m_definition(std::move(definition))
{
    // Each tag field overrides the default only when present; a font name is taken only if it is
    // non-empty.
    auto const& tag = *m_definition->tag;
    m_box = tag.bounds;
    if (auto const& font = m_definition->font) {
        if (!font->name().empty())
            m_format.font = font->name();
        m_format.bold = font->bold();
        m_format.italic = font->italic();
    }
    if (tag.font_height)
        m_format.size = *tag.font_height;
    if (tag.color)
        m_format.color = *tag.color;
    if (tag.layout) {
        m_format.align = tag.layout->align;
        m_format.left_margin = tag.layout->left_margin;
        m_format.right_margin = tag.layout->right_margin;
        m_format.indent = tag.layout->indent;
        m_format.leading = tag.layout->leading;
    }
    m_html = tag.html;
    m_word_wrap = tag.word_wrap;
    m_multiline = tag.multiline;
    m_password = tag.password;
    // The file's border flag asked for both a black frame and a white background.
    m_border = tag.border;
    m_background = tag.border;
    // Any auto-size flag in the tag maps to Left.
    m_auto_size = tag.auto_size ? AutoSize::Left : AutoSize::None;
    // Embedded outlines are used only if the tag asks for them, the field has a font, and that
    // font has glyphs.
    m_embed_fonts = tag.use_outlines && m_definition->font && m_definition->font->has_glyphs();
    // This must come after m_html is set, so that an HTML field parses its initial text as HTML.
    set_value(m_definition->initial_text);
}

std::shared_ptr<EditTextDefinition const> EditText::script_definition(Rect bounds)
{
    auto tag = std::make_shared<swf::DefineEditText>();
    tag->bounds = bounds;
    auto definition = std::make_shared<EditTextDefinition>();
    definition->tag = std::move(tag);
    return definition;
}

std::string EditText::text() const
{
    return utf32_to_utf8(plain_text(m_spans));
}

void EditText::set_text(std::string_view utf8)
{
    // The raw string becomes the HTML source even for plain text.
    m_html_source = utf8;
    std::u32string text;
    char32_t previous = 0;
    for (char32_t c : utf8_to_utf32(utf8)) {
        // "\r\n" becomes one '\n' and a lone '\r' becomes '\n': "a\r\nb\rc" gives "a\nb\nc".
        if (!(c == U'\n' && previous == U'\r'))
            text.push_back(c == U'\r' ? U'\n' : c);
        previous = c;
    }
    std::vector<TextSpan> spans;
    // Empty text gives no spans at all rather than one empty span.
    if (!text.empty())
        spans.push_back({ std::move(text), m_format });
    set_spans(std::move(spans));
}

void EditText::set_html_text(std::string_view utf8)
{
    m_html_source = utf8;
    set_spans(parse_html(utf8, m_format));
}

void EditText::set_value(std::string_view utf8)
{
    if (m_html)
        set_html_text(utf8);
    else
        set_text(utf8);
}

void EditText::set_spans(std::vector<TextSpan> spans)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // With a limit of M and spans of M−2 and 5 characters, the second is cut to 2, any later
        // spans are dropped, and one warning is logged.
        if (length + spans[i].text.size() > max_text_field_length) {
            spans[i].text.resize(max_text_field_length - length);
            spans.resize(i + 1);
            stage().warn("a text field's text was cut to " + std::to_string(max_text_field_length) + " characters");
            break;
        }
        length += spans[i].text.size();
    }
    m_spans = std::move(spans);
    relayout();
}

void EditText::set_default_format(TextFormat format)
{
    // No relayout happens here; the new format only affects text set later.
    m_format = std::move(format);
}

void EditText::set_box(Rect box)
{
    m_box = box;
    relayout();
}

void EditText::set_word_wrap(bool word_wrap)
{
    m_word_wrap = word_wrap;
    relayout();
}

void EditText::set_password(bool password)
{
    m_password = password;
    relayout();
}

void EditText::set_auto_size(AutoSize auto_size)
{
    m_auto_size = auto_size;
    relayout();
}

void EditText::set_embedded_fonts(bool embedded)
{
    m_embed_fonts = embedded;
    relayout();
}

std::shared_ptr<Font const> EditText::embedded_font(TextFormat const& format) const
{
    if (!m_embed_fonts)
        return nullptr;
    // The format's font name and style are tried first, then the definition's own font, which may
    // be null.
    if (auto named = library().font_by_name(format.font, format.bold, format.italic))
        return named;
    return m_definition->font;
}

void EditText::relayout()
{
    auto lookup = [this](TextFormat const& format) { return embedded_font(format); };
    auto lay_out = [&] {
        // Lines wrap at the box width, in twips.
        LayoutOptions options { static_cast<double>(m_box.width().value), m_word_wrap, m_password };
        m_layout = lay_out_text(m_spans, options, lookup, stage().font_metrics());
    };
    lay_out();
    // With auto-size off or no lines, the box keeps its size.
    if (m_auto_size == AutoSize::None || m_layout.lines.empty())
        return;
    auto twips = [](double value) { return Twips(static_cast<std::int32_t>(std::lround(value))); };
    // The height always fits the text plus a gutter above and below; word-wrapped fields keep
    // their width.
    m_box.y_max = m_box.y_min + twips(m_layout.text_height + 2 * text_gutter_twips);
    if (m_word_wrap)
        return;
    Twips width = twips(m_layout.text_width + 2 * text_gutter_twips);
    switch (m_auto_size) {
    case AutoSize::None:
    case AutoSize::Left:
        // None cannot reach here because of the early return; Left keeps the left edge and grows
        // to the right.
        m_box.x_max = m_box.x_min + width;
        break;
    case AutoSize::Right:
        // Right keeps the right edge and grows to the left.
        m_box.x_min = m_box.x_max - width;
        break;
    case AutoSize::Center: {
        // For a box from 0 to 1000 and a width of 400, the centre is 500, so x_min is 300 and
        // x_max is 700.
        Twips center((m_box.x_min.value + m_box.x_max.value) / 2);
        m_box.x_min = center - Twips(width.value / 2);
        m_box.x_max = m_box.x_min + width;
        break;
    }
    }
    // Alignment inside the new width; the lines themselves stay as they were.
    lay_out();
}

bool EditText::hit_test_local(double x, double y, HitVisibility) const
{
    // Any point inside the box hits, whether or not it covers a glyph, and visibility is not
    // considered.
    return contains(m_box, x, y);
}

}
