/*
 * Implements every Host callback with no effect: queries answer with default-constructed handles,
 * points, rects and formats, or with zero, false, nullopt or empty containers. The body is
 * unchanged, so the interpreter sees a stage that has no clips and whose actions change nothing.
 */
#include "flash/avm1/null_host.h"

namespace flash::avm1 {

ClipHandle NullHost::level(int)
{
    return {};
}

ClipHandle NullHost::root_of(ClipHandle)
{
    return {};
}

// Gives -1 rather than 0, so a caller can tell that the handle is not on any level, while depth()
// still gives 0.
int NullHost::level_number(ClipHandle)
{
    return -1;
}

ClipHandle NullHost::parent(ClipHandle)
{
    return {};
}

ClipHandle NullHost::child_by_name(ClipHandle, std::string_view, bool)
{
    return {};
}

// Machine::enumerate asks exists() first, which is always false here, so display children never
// add names.
std::vector<ClipHandle> NullHost::children(ClipHandle)
{
    return {};
}

ClipHandle NullHost::child_at_depth(ClipHandle, int)
{
    return {};
}

// Always false, so every ClipHandle passed to this host counts as gone.
bool NullHost::exists(ClipHandle)
{
    return false;
}

DisplayKind NullHost::kind(ClipHandle)
{
    return DisplayKind::Other;
}

std::string NullHost::name(ClipHandle)
{
    return {};
}

int NullHost::depth(ClipHandle)
{
    return 0;
}

std::string NullHost::export_name(ClipHandle)
{
    return {};
}

int NullHost::swf_version(ClipHandle)
{
    return 0;
}

double NullHost::bytes_loaded(ClipHandle)
{
    return 0;
}

double NullHost::bytes_total(ClipHandle)
{
    return 0;
}

void NullHost::goto_frame(ClipHandle, int, AfterGoto)
{
}

void NullHost::play(ClipHandle)
{
}

void NullHost::stop(ClipHandle)
{
}

void NullHost::next_frame(ClipHandle)
{
}

void NullHost::prev_frame(ClipHandle)
{
}

int NullHost::current_frame(ClipHandle)
{
    return 0;
}

int NullHost::total_frames(ClipHandle)
{
    return 0;
}

int NullHost::frames_loaded(ClipHandle)
{
    return 0;
}

// An empty optional means no frame has that label, so label-based gotos find nothing to jump to.
std::optional<int> NullHost::frame_of_label(ClipHandle, std::string_view)
{
    return std::nullopt;
}

std::vector<std::span<std::uint8_t const>> NullHost::frame_actions(ClipHandle, int)
{
    return {};
}

PropertyValue NullHost::get_property(ClipHandle, DisplayProperty)
{
    return {};
}

void NullHost::set_property(ClipHandle, DisplayProperty, PropertyValue const&)
{
}

std::optional<PropertyValue> NullHost::get_native_member(ClipHandle, std::string_view)
{
    return std::nullopt;
}

// Returns false so the caller knows the member was not handled natively.
bool NullHost::set_native_member(ClipHandle, std::string_view, PropertyValue const&)
{
    return false;
}

Matrix NullHost::matrix(ClipHandle)
{
    return {};
}

void NullHost::set_matrix(ClipHandle, Matrix const&)
{
}

ColorTransform NullHost::color_transform(ClipHandle)
{
    return {};
}

void NullHost::set_color_transform(ClipHandle, ColorTransform const&)
{
}

ClipHandle NullHost::duplicate_clip(ClipHandle, std::string_view, int)
{
    return {};
}

ClipHandle NullHost::attach_movie(ClipHandle, std::string_view, std::string_view, int)
{
    return {};
}

ClipHandle NullHost::create_empty_movie_clip(ClipHandle, std::string_view, int)
{
    return {};
}

ClipHandle NullHost::create_text_field(ClipHandle, std::string_view, int, Rect)
{
    return {};
}

void NullHost::remove_clip(ClipHandle)
{
}

void NullHost::swap_depths(ClipHandle, int)
{
}

int NullHost::next_highest_depth(ClipHandle)
{
    return 0;
}

void NullHost::set_mask(ClipHandle, ClipHandle)
{
}

Rect NullHost::bounds(ClipHandle, ClipHandle)
{
    return {};
}

bool NullHost::hit_test_point(ClipHandle, Point, HitShape)
{
    return false;
}

bool NullHost::hit_test_clip(ClipHandle, ClipHandle)
{
    return false;
}

Point NullHost::local_to_global(ClipHandle, Point)
{
    return {};
}

Point NullHost::global_to_local(ClipHandle, Point)
{
    return {};
}

void NullHost::start_drag(ClipHandle, LockCenter, std::optional<Rect>)
{
}

void NullHost::stop_drag()
{
}

void NullHost::draw(ClipHandle, DrawCommand const&)
{
}

Point NullHost::mouse_position()
{
    return {};
}

void NullHost::set_mouse_visible(bool)
{
}

TextFormatData NullHost::text_format(ClipHandle, int, int)
{
    return {};
}

void NullHost::set_text_format(ClipHandle, TextFormatData const&, int, int)
{
}

TextFormatData NullHost::new_text_format(ClipHandle)
{
    return {};
}

void NullHost::set_new_text_format(ClipHandle, TextFormatData const&)
{
}

void NullHost::replace_selection(ClipHandle, std::string_view)
{
}

void NullHost::replace_text(ClipHandle, int, int, std::string_view)
{
}

Point NullHost::text_extent(TextFormatData const&, std::string_view)
{
    return {};
}

ClipHandle NullHost::focus()
{
    return {};
}

bool NullHost::set_focus(ClipHandle)
{
    return false;
}

TextSelection NullHost::selection()
{
    return {};
}

void NullHost::set_selection(int, int)
{
}

void NullHost::stop_all_sounds()
{
}

void NullHost::start_sound(SoundStart const&)
{
}

void NullHost::stop_sounds(ClipHandle, std::string_view)
{
}

SoundTransform NullHost::sound_transform(ClipHandle)
{
    return {};
}

void NullHost::set_sound_transform(ClipHandle, SoundTransform const&)
{
}

double NullHost::sound_duration_ms(SoundId, std::string_view)
{
    return 0;
}

double NullHost::sound_position_ms(SoundId)
{
    return 0;
}

bool NullHost::load_sound(SoundId, std::string_view, bool)
{
    return false;
}

Point NullHost::stage_size()
{
    return {};
}

// The only query here with a non-empty string default, so a script reading the scale mode gets
// "showAll" and not an empty string.
std::string NullHost::stage_scale_mode()
{
    return "showAll";
}

void NullHost::set_stage_scale_mode(std::string_view)
{
}

std::string NullHost::stage_align()
{
    return {};
}

void NullHost::set_stage_align(std::string_view)
{
}

void NullHost::toggle_quality()
{
}

void NullHost::open_url(std::string_view, std::string_view, HttpMethod)
{
}

void NullHost::load_movie(MovieTarget, std::string_view, HttpMethod)
{
}

void NullHost::unload_movie(MovieTarget)
{
}

std::optional<std::string> NullHost::load_text(ClipHandle, std::string_view)
{
    return std::nullopt;
}

void NullHost::variables_loaded(ClipHandle)
{
}

std::optional<std::string> NullHost::read_shared_object(std::string_view, std::string_view)
{
    return std::nullopt;
}

// False reports that nothing was stored; read_shared_object then keeps giving nullopt.
bool NullHost::write_shared_object(std::string_view, std::string_view, std::string_view)
{
    return false;
}

void NullHost::fscommand(std::string_view, std::string_view)
{
}

void NullHost::trace(std::string_view)
{
}

void NullHost::script_stopped(Error const&)
{
}

// Time is always 0, so elapsed-time values computed from it stay 0 however long a script runs.
double NullHost::time_ms()
{
    return 0;
}

// Always 0, so every value drawn through this source is the same and tests that use it repeat.
std::uint32_t NullHost::random_u32()
{
    return 0;
}

}
