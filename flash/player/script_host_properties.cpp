// ScriptHost: display properties, native members of text fields, matrices and colours.

#include "flash/player/script_host.h"

#include "flash/display/transform.h"
#include "flash/player/script_units.h"
#include "flash/player/text_editing.h"

#include <cmath>
#include <numbers>

namespace flash::player {

namespace {

// Scripts give rotation in degrees. The matrix code needs radians. These two conversions are used
// only around the cos, sin and atan2 calls in transform_of and set_transform.
double degrees(double radians) { return radians * 180 / std::numbers::pi; }
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Finite doubles pass through, and booleans become 1 or 0. NaN, infinities, strings and every
// other kind give nullopt, so numeric setters ignore them and leave the property unchanged.
std::optional<double> number(avm1::PropertyValue const& value)
{
    if (auto const* n = std::get_if<double>(&value))
        return std::isfinite(*n) ? std::optional<double>(*n) : std::nullopt;
    if (auto const* b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    return std::nullopt;
}

// Only true or a nonzero, non-NaN double counts as true. A string, even a non-empty one, reads as
// false.
bool truthy(avm1::PropertyValue const& value)
{
    if (auto const* b = std::get_if<bool>(&value))
        return *b;
    if (auto const* n = std::get_if<double>(&value))
        return *n != 0 && !std::isnan(*n);
    return false;
}

// Only string values carry text. Any other kind gives an empty string, so setting a name to a
// number clears it.
std::string text_of(avm1::PropertyValue const& value)
{
    if (auto const* s = std::get_if<std::string>(&value))
        return *s;
    return {};
}

// Turns a multiplier into 8.8 fixed point, rounded and clamped to the int16 range. For example,
// 1.0 gives 256, 0.5 gives 128, and 200 clamps to 32767.
std::int16_t fixed_8_8(double value)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(value * 256), -32768L, 32767L));
}

// Packs the channels as 0xRRGGBB and drops alpha. For example, r 255, g 128, b 0 gives 16744448.
double rgb_value(Rgba color)
{
    return (color.r << 16) | (color.g << 8) | color.b;
}

// The inverse of rgb_value. The value is truncated, reduced to 32 bits, and bits 16–23, 8–15 and
// 0–7 become r, g and b, with alpha always 255. For example, -1 wraps to all ones and gives white.
Rgba rgba(double value)
{
    auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    return { static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits), 255 };
}

// The uppercase names are the ones quality_from matches against. An enumerator outside the four
// cases falls back to HIGH.
char const* quality_name(Quality quality)
{
    switch (quality) {
    case Quality::Low:
        return "LOW";
    case Quality::Medium:
        return "MEDIUM";
    case Quality::High:
        return "HIGH";
    case Quality::Best:
        return "BEST";
    }
    return "HIGH";
}

// Matching ignores case because the text is uppercased first. For example, "medium" gives Medium.
// Unknown text gives nullopt, which the Quality setter treats as no change.
std::optional<Quality> quality_from(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (auto quality : { Quality::Low, Quality::Medium, Quality::High, Quality::Best }) {
        if (text == quality_name(quality))
            return quality;
    }
    return std::nullopt;
}

// Collects names while walking up and stops before the object that has no parent, so the root's
// own name never appears. The names are reversed to run root first. For example, b inside a inside
// the root gives "/a/b". A null object or the root itself gives "/".
std::string slash_path(display::DisplayObject const* object)
{
    if (!object || !object->parent())
        return "/";
    std::vector<std::string> names;
    for (auto const* current = object; current && current->parent(); current = current->parent())
        names.push_back(current->name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path += "/" + *name;
    return path;
}

// The lowercase names match the strings set_native_member parses for autoSize. Any other value
// falls back to "none".
char const* auto_size_name(display::AutoSize size)
{
    switch (size) {
    case display::AutoSize::None:
        return "none";
    case display::AutoSize::Left:
        return "left";
    case display::AutoSize::Center:
        return "center";
    case display::AutoSize::Right:
        return "right";
    }
    return "none";
}

}

// Gives the script's view of a matrix: scales in percent and rotation in degrees. A matrix cannot
// tell a negative x scale from a 180° turn with a mirrored y. So the values the script last set
// are returned as long as the matrix is still exactly what set_transform built from them.
ScriptHost::Transform ScriptHost::transform_of(display::DisplayObject const& object) const
{
    auto const& m = object.matrix();
    if (auto found = m_transforms.find(object.id()); found != m_transforms.end()) {
        // Still the matrix the script left: its own numbers stand, rotation and flips included.
        Transform const& kept = found->second;
        // Rebuilds a, b, c and d the same way set_transform does and compares each within 1e-6.
        // Any outside change to the matrix falls through to decomposition.
        double const r = radians(kept.rotation);
        bool const same = std::abs(m.a - kept.x_scale / 100 * std::cos(r)) < 1e-6 && std::abs(m.b - kept.x_scale / 100 * std::sin(r)) < 1e-6
            && std::abs(m.c + kept.y_scale / 100 * std::sin(r)) < 1e-6 && std::abs(m.d - kept.y_scale / 100 * std::cos(r)) < 1e-6;
        if (same)
            return kept;
    }
    Transform transform;
    // Each scale is the length of its matrix column. For example, a 0 and b 2 gives x_scale 200
    // and rotation 90.
    transform.x_scale = std::hypot(m.a, m.b) * 100;
    transform.y_scale = std::hypot(m.c, m.d) * 100;
    // A negative determinant means the matrix mirrors, and the mirror is put on y. For example, a
    // -1 and d 1 gives x_scale 100, y_scale -100 and rotation 180.
    if (m.a * m.d - m.b * m.c < 0)
        transform.y_scale = -transform.y_scale;
    transform.rotation = degrees(std::atan2(m.b, m.a));
    return transform;
}

// Writes a, b, c and d from the scales and rotation and leaves the translation alone. For example,
// x_scale 50 with rotation 90 gives a near 0 and b 0.5. The values are remembered under the
// object's id so transform_of can return them unchanged later.
void ScriptHost::set_transform(display::DisplayObject& object, Transform const& transform)
{
    auto matrix = object.matrix();
    double const r = radians(transform.rotation);
    matrix.a = transform.x_scale / 100 * std::cos(r);
    matrix.b = transform.x_scale / 100 * std::sin(r);
    matrix.c = -transform.y_scale / 100 * std::sin(r);
    matrix.d = transform.y_scale / 100 * std::cos(r);
    object.set_matrix(matrix);
    object.set_transformed_by_script(true);
    m_transforms[object.id()] = transform;
}

// Properties that belong to the whole player are answered before the handle is resolved. The rest
// need a live object, and an unresolved handle gives an empty value.
avm1::PropertyValue ScriptHost::get_property(avm1::ClipHandle handle, avm1::DisplayProperty property)
{
    using P = avm1::DisplayProperty;
    switch (property) {
    case P::HighQuality:
        // Best reads as 2 and Low as 0. Both Medium and High read as 1.
        return m_context.settings.quality == Quality::Best ? 2.0 : (m_context.settings.quality == Quality::Low ? 0.0 : 1.0);
    case P::Quality:
        return std::string(quality_name(m_context.settings.quality));
    case P::FocusRect:
        return true;
    case P::SoundBufTime:
        return 5.0;
    default:
        break;
    }
    auto* target = object(handle);
    if (!target)
        return {};
    switch (property) {
    case P::X:
        // Translation is kept in twips. For example, tx 200 reads as 10 pixels.
        return target->matrix().tx / twips_per_pixel;
    case P::Y:
        return target->matrix().ty / twips_per_pixel;
    case P::XScale:
        return transform_of(*target).x_scale;
    case P::YScale:
        return transform_of(*target).y_scale;
    case P::Rotation:
        return transform_of(*target).rotation;
    case P::CurrentFrame: {
        auto* movie = clip(handle);
        // The frame reads as at least 1. Objects that are not movie clips report 1.
        return static_cast<double>(movie ? std::max(movie->current_frame(), 1) : 1);
    }
    case P::TotalFrames:
    // FramesLoaded reports the total, so every frame reads as loaded.
    case P::FramesLoaded: {
        auto* movie = clip(handle);
        return static_cast<double>(movie ? movie->total_frames() : 1);
    }
    case P::Alpha:
        // Turns 8.8 fixed point into percent. For example, 256 gives 100 and 128 gives 50.
        return target->color_transform().a_mult / 256.0 * 100;
    case P::Visible:
        return target->visible();
    case P::Width:
    case P::Height: {
        // Measured in the parent's space, so the current scale and rotation count. An empty box
        // reads as 0.
        auto box = target->bounds_in(target->parent());
        if (display::is_empty(box))
            return 0.0;
        return (property == P::Width ? box.width().value : box.height().value) / twips_per_pixel;
    }
    case P::Name:
        return target->name();
    case P::DropTarget: {
        // A zero drop target means none. An id that no longer resolves also gives an empty string.
        auto* dropped = m_drop_target ? object({ m_drop_target }) : nullptr;
        return dropped ? slash_path(dropped) : std::string {};
    }
    case P::Url:
        return std::string("file://") + (m_context.folder.empty() ? std::string() : m_context.folder.string() + "/");
    case P::XMouse:
    case P::YMouse: {
        auto local = global_to_local(handle, mouse_position());
        return property == P::XMouse ? local.x : local.y;
    }
    default:
        return {};
    }
}

// Quality settings need no target. Name and Visible accept any kind of value. All other properties
// need a finite number and silently ignore anything else.
void ScriptHost::set_property(avm1::ClipHandle handle, avm1::DisplayProperty property, avm1::PropertyValue const& value)
{
    using P = avm1::DisplayProperty;
    if (property == P::Quality) {
        if (auto quality = quality_from(text_of(value)))
            m_context.settings.quality = *quality;
        return;
    }
    if (property == P::HighQuality) {
        // A non-numeric value counts as 1. Values of 2 or more give Best, 1 up to 2 give High, and
        // below 1 give Low. For example, 1.5 gives High. This setter never chooses Medium.
        auto level = number(value).value_or(1);
        m_context.settings.quality = level >= 2 ? Quality::Best : (level >= 1 ? Quality::High : Quality::Low);
        return;
    }
    auto* target = object(handle);
    if (!target)
        return;
    if (property == P::Name) {
        target->set_name(text_of(value));
        return;
    }
    if (property == P::Visible) {
        target->set_visible(truthy(value));
        return;
    }
    auto n = number(value);
    if (!n)
        return;
    // The current transform is read first so only the one component named changes. The other two
    // keep the values the script gave.
    auto transform = transform_of(*target);
    switch (property) {
    case P::X:
    case P::Y: {
        // Only the translation changes, clamped to ±1e9 twips. The a to d entries are untouched,
        // so the remembered transform stays valid.
        auto matrix = target->matrix();
        (property == P::X ? matrix.tx : matrix.ty) = std::clamp(*n * twips_per_pixel, -1e9, 1e9);
        target->set_matrix(matrix);
        target->set_transformed_by_script(true);
        return;
    }
    case P::XScale:
        transform.x_scale = *n;
        break;
    case P::YScale:
        transform.y_scale = *n;
        break;
    case P::Rotation:
        // Keeps rotation within [-180, 180]. For example, 270 becomes -90 and 540 becomes 180.
        transform.rotation = std::remainder(*n, 360.0);
        break;
    case P::Width:
    case P::Height: {
        // The new size over the content's own size, turned as it is.
        auto box = target->local_bounds();
        if (display::is_empty(box))
            return;
        // The content's own size ignores the current scale, so the result does not compound. For
        // example, content 50 px wide with a width of 100 gives x_scale 200.
        double const own = (property == P::Width ? box.width().value : box.height().value) / twips_per_pixel;
        // Prevents division by zero for content with no extent.
        if (own <= 0)
            return;
        (property == P::Width ? transform.x_scale : transform.y_scale) = *n / own * 100;
        break;
    }
    case P::Alpha: {
        auto color = target->color_transform();
        // Turns percent into 8.8 fixed point. For example, 50 becomes 0.5 and then 128.
        color.a_mult = fixed_8_8(*n / 100);
        target->set_color_transform(color);
        target->set_transformed_by_script(true);
        return;
    }
    default:
        return;
    }
    // Only scale, rotation, width and height get here. They rebuild the matrix and record the new
    // transform.
    set_transform(*target, transform);
}

// Answers only for handles that resolve to text fields. Other handles and unknown names give
// nullopt.
std::optional<avm1::PropertyValue> ScriptHost::get_native_member(avm1::ClipHandle handle, std::string_view name)
{
    auto* text = field(handle);
    if (!text)
        return std::nullopt;
    if (name == "text")
        return text->text();
    if (name == "htmlText")
        return text->html() ? text->html_source() : text->text();
    if (name == "html")
        return text->html();
    if (name == "textColor")
        return rgb_value(text->default_format().color);
    if (name == "border")
        return text->border();
    if (name == "borderColor")
        return rgb_value(text->border_color());
    if (name == "background")
        return text->background();
    if (name == "backgroundColor")
        return rgb_value(text->background_color());
    if (name == "autoSize")
        return std::string(auto_size_name(text->auto_size()));
    if (name == "multiline")
        return text->multiline();
    if (name == "wordWrap")
        return text->word_wrap();
    if (name == "password")
        return text->password();
    if (name == "embedFonts")
        return text->uses_embedded_fonts();
    if (name == "variable")
        return text->variable_name().empty() ? avm1::PropertyValue {} : avm1::PropertyValue(text->variable_name());
    if (name == "type")
        return std::string(is_input_field(*text) ? "input" : "dynamic");
    if (name == "maxChars") {
        // The limit comes from the field's definition tag. No limit reads as an empty value.
        auto const& limit = text->definition().tag->max_length;
        return limit ? avm1::PropertyValue(static_cast<double>(*limit)) : avm1::PropertyValue {};
    }
    if (name == "length")
        return static_cast<double>(field_text(*text).size());
    if (name == "textWidth")
        return text->layout().text_width / twips_per_pixel;
    if (name == "textHeight")
        return text->layout().text_height / twips_per_pixel;
    // Scrolling is fixed: scroll reads 1, while hscroll and maxhscroll read 0.
    if (name == "scroll" || name == "hscroll" || name == "maxhscroll")
        return name == "scroll" ? 1.0 : 0.0;
    // Both read the count of laid-out lines, at least 1.
    if (name == "maxscroll" || name == "bottomScroll")
        return static_cast<double>(std::max<std::size_t>(text->layout().lines.size(), 1));
    return std::nullopt;
}

// Returns false when the handle is not a text field. Returns true when the member was written or
// can at least be read.
bool ScriptHost::set_native_member(avm1::ClipHandle handle, std::string_view name, avm1::PropertyValue const& value)
{
    auto* text = field(handle);
    if (!text)
        return false;
    if (name == "text") {
        text->set_text(text_of(value));
    } else if (name == "htmlText") {
        // The value is parsed as HTML only while html is on. Otherwise it is stored as plain text.
        if (text->html())
            text->set_html_text(text_of(value));
        else
            text->set_text(text_of(value));
    } else if (name == "html") {
        text->set_html(truthy(value));
    } else if (name == "textColor") {
        auto format = text->default_format();
        // A non-numeric colour becomes black.
        format.color = rgba(number(value).value_or(0));
        text->set_default_format(format);
        // The content is set again in its current form, HTML or plain, after the default format
        // changes.
        text->set_value(text->html() ? text->html_source() : text->text());
    } else if (name == "border") {
        text->set_border(truthy(value));
    } else if (name == "borderColor") {
        text->set_border_color(rgba(number(value).value_or(0)));
    } else if (name == "background") {
        text->set_background(truthy(value));
    } else if (name == "backgroundColor") {
        // A non-numeric background colour becomes white.
        text->set_background_color(rgba(number(value).value_or(0xFFFFFF)));
    } else if (name == "autoSize") {
        auto mode = text_of(value);
        // "left" or any truthy value (true or a nonzero number) gives Left. "center" and "right"
        // pick their modes, and anything else, false included, gives None.
        text->set_auto_size(mode == "left" || truthy(value) ? display::AutoSize::Left
                                : mode == "center"          ? display::AutoSize::Center
                                : mode == "right"           ? display::AutoSize::Right
                                                            : display::AutoSize::None);
    } else if (name == "multiline") {
        text->set_multiline(truthy(value));
    } else if (name == "wordWrap") {
        text->set_word_wrap(truthy(value));
    } else if (name == "password") {
        text->set_password(truthy(value));
    } else if (name == "embedFonts") {
        text->set_embedded_fonts(truthy(value));
    } else {
        // The others read as the field is; scripts cannot change them here.
        return get_native_member(handle, name).has_value();
    }
    return true;
}

// The a to d entries go out as they are, with the translation converted to pixels. A missing
// object gives a default matrix.
avm1::Matrix ScriptHost::matrix(avm1::ClipHandle handle)
{
    auto* target = object(handle);
    if (!target)
        return {};
    auto const& m = target->matrix();
    return { m.a, m.b, m.c, m.d, m.tx / twips_per_pixel, m.ty / twips_per_pixel };
}

void ScriptHost::set_matrix(avm1::ClipHandle handle, avm1::Matrix const& m)
{
    auto* target = object(handle);
    if (!target)
        return;
    // Translation is clamped to ±1e9 twips.
    target->set_matrix({ m.a, m.b, m.c, m.d, std::clamp(m.tx * twips_per_pixel, -1e9, 1e9), std::clamp(m.ty * twips_per_pixel, -1e9, 1e9) });
    target->set_transformed_by_script(true);
    // Forgetting the script's transform makes transform_of decompose this new matrix next time.
    m_transforms.erase(target->id());
}

// Multipliers go from 8.8 fixed point to fractions, so 256 becomes 1.0. Offsets pass as they are.
avm1::ColorTransform ScriptHost::color_transform(avm1::ClipHandle handle)
{
    auto* target = object(handle);
    if (!target)
        return {};
    auto const& c = target->color_transform();
    return { c.r_mult / 256.0, c.g_mult / 256.0, c.b_mult / 256.0, c.a_mult / 256.0, double(c.r_add), double(c.g_add), double(c.b_add), double(c.a_add) };
}

void ScriptHost::set_color_transform(avm1::ClipHandle handle, avm1::ColorTransform const& c)
{
    auto* target = object(handle);
    if (!target)
        return;
    // Offsets are rounded and clamped to ±255. Multipliers go through fixed_8_8, so 1.0 becomes
    // 256.
    auto offset = [](double value) { return static_cast<std::int16_t>(std::clamp(std::lround(value), -255L, 255L)); };
    target->set_color_transform({ fixed_8_8(c.red_multiplier), fixed_8_8(c.green_multiplier), fixed_8_8(c.blue_multiplier),
                                  fixed_8_8(c.alpha_multiplier), offset(c.red_offset), offset(c.green_offset),
                                  offset(c.blue_offset), offset(c.alpha_offset) });
    target->set_transformed_by_script(true);
}

}
