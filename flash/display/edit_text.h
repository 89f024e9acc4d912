#pragma once
// EditText: a DefineEditText instance, or a field a script created. It keeps its text as
// formatted spans (from plain text in the field's format, or from the HTML subset) and lays them
// out again whenever text, format or box change. Embedded outlines draw when the field uses
// them; otherwise the text is device text, measured by the backend's DeviceFontMetrics.

#include "flash/display/characters.h"
#include "flash/display/display_object.h"
#include "flash/display/text_format.h"
#include "flash/display/text_layout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flash::display {

enum class AutoSize { None, Left, Center, Right };

class EditText final : public DisplayObject {
public:
    EditText(Stage&, std::shared_ptr<EditTextDefinition const>);

    // The definition of a field made by createTextField: device font, 12 points, black.
    static std::shared_ptr<EditTextDefinition const> script_definition(Rect bounds);

    EditTextDefinition const& definition() const { return *m_definition; }
    // The variable the field shows (DefineEditText's VariableName), UTF-8; empty when none.
    std::string const& variable_name() const { return m_definition->variable_name; }

    // The text as scripts read it: UTF-8, paragraphs separated by '\r'.
    std::string text() const;
    // Plain text in the field's format; '\r', '\n' and "\r\n" break lines.
    void set_text(std::string_view utf8);
    bool html() const { return m_html; }
    void set_html(bool html) { m_html = html; }
    // The HTML as last set (or the plain text, when none was).
    std::string const& html_source() const { return m_html_source; }
    void set_html_text(std::string_view utf8);
    // Plain text for a non-HTML field, HTML for an HTML one: how a field takes its initial
    // text and a bound variable's value.
    void set_value(std::string_view utf8);

    // The format new plain text gets (TextField.setNewTextFormat and the tag's defaults).
    TextFormat const& default_format() const { return m_format; }
    void set_default_format(TextFormat);

    // The field's box in its own coordinates (twips); auto-size moves and grows it.
    Rect const& box() const { return m_box; }
    void set_box(Rect);
    bool word_wrap() const { return m_word_wrap; }
    void set_word_wrap(bool);
    bool multiline() const { return m_multiline; }
    void set_multiline(bool multiline) { m_multiline = multiline; }
    bool password() const { return m_password; }
    void set_password(bool);
    AutoSize auto_size() const { return m_auto_size; }
    void set_auto_size(AutoSize);
    bool uses_embedded_fonts() const { return m_embed_fonts; }
    void set_embedded_fonts(bool);

    bool border() const { return m_border; }
    void set_border(bool border) { m_border = border; }
    Rgba border_color() const { return m_border_color; }
    void set_border_color(Rgba color) { m_border_color = color; }
    bool background() const { return m_background; }
    void set_background(bool background) { m_background = background; }
    Rgba background_color() const { return m_background_color; }
    void set_background_color(Rgba color) { m_background_color = color; }

    std::vector<TextSpan> const& spans() const { return m_spans; }
    // Formatted text as it is (TextField.setTextFormat rewrites the spans it covers).
    void set_spans(std::vector<TextSpan>);
    TextLayout const& layout() const { return m_layout; }

    Rect local_bounds() const override { return m_box; }
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    friend class Stage;

    void relayout();
    std::shared_ptr<Font const> embedded_font(TextFormat const&) const;

    std::shared_ptr<EditTextDefinition const> m_definition;
    TextFormat m_format;
    std::vector<TextSpan> m_spans;
    std::string m_html_source;
    TextLayout m_layout;
    Rect m_box;
    bool m_html { false };
    bool m_word_wrap { false };
    bool m_multiline { false };
    bool m_password { false };
    bool m_embed_fonts { false };
    AutoSize m_auto_size { AutoSize::None };
    bool m_border { false };
    bool m_background { false };
    Rgba m_border_color { 0, 0, 0, 255 };
    Rgba m_background_color { 255, 255, 255, 255 };
};

}
