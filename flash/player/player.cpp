/*
 * Puts a movie on screen behind the Player interface. Loading reads the bytes, builds the library,
 * sound library and session context, then starts a session that shows the first frame at once. The
 * host then drives time with advance or tick, draws with render and feeds mouse and key input;
 * each step gathers warnings (capped) and updates the hand cursor. A movie a script loads into
 * _level0 is only queued, and takes the player's place at the next step. clear tears down
 * everything a movie built, and is the first thing every load does.
 */
#include "flash/player/player.h"

#include "flash/audio/audio.h"
#include "flash/display/display.h"
#include "flash/player/frame_clock.h"
#include "flash/player/movie_loader.h"
#include "flash/player/overlay.h"
#include "flash/player/session.h"
#include "flash/player/sound_library.h"
#include "flash/player/viewport.h"
#include "flash/render/device_fonts.h"
#include "flash/render/qt_canvas.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <utility>

namespace flash {

namespace {

// Warnings kept for the host; a hostile movie could otherwise produce them without end.
constexpr std::size_t max_warnings = 256;

// While a stream sets the pace, frames stepped at once to catch up with it: a movie whose
// frames cost more than they last still loses time, but in bounded steps.
constexpr int max_stream_catch_up_frames = 30;

// How long the note about a stopped script stays over the frame.
constexpr double note_milliseconds = 4000;

// Anything outside the four named values renders at High.
render::Quality render_quality(Quality quality)
{
    switch (quality) {
    case Quality::Low:
        return render::Quality::Low;
    case Quality::Medium:
        return render::Quality::Medium;
    case Quality::High:
        return render::Quality::High;
    case Quality::Best:
        return render::Quality::Best;
    }
    return render::Quality::High;
}

}

struct Player::Impl {
    PlayerCallbacks callbacks;
    player::PlayerSettings settings;
    bool audio_enabled { true };
    bool loading { false };
    bool failed { false };
    std::string failure_reason;
    std::vector<std::string> warnings;
    bool hand_cursor { false };
    int viewport_width { 0 };
    int viewport_height { 0 };

    // The mixer outlives every session (its position never goes back); the pump lives inside
    // its lifetime.
    audio::Mixer mixer;
    std::unique_ptr<audio::WallClockPump> pump;
    render::QtDeviceFonts fonts;
    // Frames are drawn into an image of the player's own and copied out, so that one canvas
    // (and the bitmap copies it keeps between frames) serves whatever image the host passes.
    QImage frame;
    std::unique_ptr<render::QtCanvas> canvas;

    std::shared_ptr<display::Library const> library;
    std::unique_ptr<player::SoundLibrary> sounds;
    std::unique_ptr<player::SessionContext> context;
    std::unique_ptr<player::Session> session;
    // The loaded movie and its file size, queued by the context's callback until the next step.
    std::optional<std::pair<player::LoadedMovie, std::size_t>> replacement;
    player::FrameClock frame_clock;
    std::string note;              // over the frame while note_left_ms lasts
    // Counted down by one frame's length per step.
    double note_left_ms { 0 };

    void warn(std::string message)
    {
        // Messages past the cap are dropped.
        if (warnings.size() < max_warnings)
            warnings.push_back(std::move(message));
    }

    void clear()
    {
        // Dependents go first: the session before the context it was built from, the context
        // before the sound library and library it was given.
        replacement.reset();
        session.reset();
        context.reset();
        sounds.reset();
        library.reset();
        mixer.reset();
        note.clear();
        note_left_ms = 0;
        failed = false;
        failure_reason.clear();
        warnings.clear();
        // Tells the host the cursor is back to normal if it was a hand.
        set_hand_cursor(false);
    }

    void fail(Error const& error)
    {
        // The previous movie goes first, so a failed load leaves an empty player in the Failed
        // state.
        clear();
        failed = true;
        failure_reason = error.to_string();
    }

    void start_session()
    {
        // The old session is destroyed before the new one is built, so the two never exist
        // together.
        session.reset();
        session = std::make_unique<player::Session>(*context);
        frame_clock.reset();
        // The first frame shows at once, as the historic control showed it on load.
        step();
    }

    void step()
    {
        // The note lasts by frame time, not by wall time: at 12 frames per second, 4000 ms last 48
        // steps.
        note_left_ms = std::max(note_left_ms - frame_milliseconds(), 0.0);
        session->step();
        for (auto& warning : session->host().take_warnings())
            warn(std::move(warning));
        update_cursor();
    }

    // Clamped like FrameClock: a rate of 0 gives 1000 ms, 24 gives about 41.7 ms.
    double frame_milliseconds() const { return 1000 / std::clamp(library->frame_rate(), 1.0, 120.0); }

    void make_context(std::filesystem::path const& folder, std::size_t file_size)
    {
        // The callbacks capture this Impl, which owns the context and so outlives it.
        context = std::make_unique<player::SessionContext>(player::SessionContext {
            library, *sounds, mixer, fonts, settings, folder, file_size,
            [this](std::string const& line) {
                if (callbacks.trace)
                    callbacks.trace(line);
            },
            [this](std::string const& url, std::string const& window) {
                if (callbacks.get_url)
                    callbacks.get_url(url, window);
            },
            [this](std::string message) { warn(std::move(message)); },
            [this](std::string message) {
                // A stopped script becomes both a warning and the note shown over the frame.
                warn("a script was stopped: " + message);
                note = "A script in this movie was stopped: " + message;
                note_left_ms = note_milliseconds;
            },
            [this](player::LoadedMovie movie, std::size_t size) { replacement.emplace(std::move(movie), size); } });
    }

    void load(std::span<std::uint8_t const> bytes, std::filesystem::path const& folder)
    {
        auto loaded = player::load_movie(bytes, folder);
        if (loaded.is_error()) {
            fail(loaded.error());
            return;
        }
        // The byte count is passed on to the session context.
        start(std::move(loaded.value()), folder, bytes.size());
    }

    // In place of the frame after the one that asked for it: the movie a script loaded into
    // _level0 takes the whole player's place and shows its first frame; its folder stays the
    // first movie's.
    void apply_replacement()
    {
        if (!replacement)
            return;
        // Moved out and cleared before clear runs, which would otherwise discard it.
        auto [loaded, file_size] = std::move(*replacement);
        replacement.reset();
        // Copied before clear destroys the context that holds it.
        auto const folder = context->folder;
        // The old movie's warnings are cleared too; the list starts again with the new movie's.
        clear();
        start(std::move(loaded), folder, file_size);
    }

    void start(player::LoadedMovie loaded, std::filesystem::path const& folder, std::size_t file_size)
    {
        // Warnings in order: loader and importer, then library, then sounds.
        for (auto& warning : loaded.warnings)
            warn(std::move(warning));
        library = display::Library::create(loaded.movie);
        for (auto const& warning : library->warnings().messages())
            warn(warning);
        std::vector<std::string> sound_warnings;
        sounds = std::make_unique<player::SoundLibrary>(*library, sound_warnings);
        for (auto& warning : sound_warnings)
            warn(std::move(warning));
        // The frame rate is set before the session starts, so the first step's clock already runs
        // at the movie's pace.
        frame_clock.set_frame_rate(library->frame_rate());
        make_context(folder, file_size);
        start_session();
    }

    void set_hand_cursor(bool hand)
    {
        // The host hears only changes, not every update.
        if (hand == hand_cursor)
            return;
        hand_cursor = hand;
        if (callbacks.cursor)
            callbacks.cursor(hand);
    }

    void update_cursor() { set_hand_cursor(session && session->pointer().hand_cursor()); }

    // Twips to pixels; 0 while no movie is loaded.
    double stage_width() const { return library ? library->frame_size().width().value / 20.0 : 0; }
    double stage_height() const { return library ? library->frame_size().height().value / 20.0 : 0; }

    player::Viewport viewport() const
    {
        // Until render has reported a size, mouse points map through a default viewport.
        if (viewport_width <= 0 || viewport_height <= 0)
            return {};
        return player::compute_viewport(settings.scale_mode, stage_width(), stage_height(), viewport_width, viewport_height);
    }

    // Viewport pixels → stage twips.
    std::pair<double, double> stage_point(double x, double y) const
    {
        auto view = viewport();
        // The viewport maps pixels to stage pixels; times 20 gives twips.
        return { view.to_stage_x(x) * 20, view.to_stage_y(y) * 20 };
    }

    int steps_due(std::chrono::nanoseconds elapsed)
    {
        auto lead = session->host().lead_stream();
        if (!lead) {
            return frame_clock.advance(elapsed);
        }
        // The stream sets the pace; once it ends the frame clock starts afresh.
        frame_clock.reset();
        auto const* clip = session->stage().object(lead->clip);
        // A lead clip that is gone or not a movie clip gives no steps.
        if (!clip || clip->kind() != display::ObjectKind::MovieClip)
            return 0;
        int const timeline_frame = static_cast<display::MovieClip const*>(clip)->current_frame() - 1;
        // The timeline follows the stream: a stream at frame 10 with the clip on frame 5 (index 4)
        // gives 6 steps; a timeline ahead gives 0, and more than 30 behind gives 30.
        return std::clamp(lead->frame - timeline_frame, 0, max_stream_catch_up_frames);
    }
};

Player::Player()
    : m_impl(std::make_unique<Impl>())
{
}

Player::~Player() = default;

void Player::load_file(std::filesystem::path const& path)
{
    m_impl->clear();
    m_impl->loading = true;
    auto bytes = player::read_file(path);
    if (bytes.is_error())
        m_impl->fail(bytes.error());
    else
        m_impl->load(bytes.value(), path.parent_path());
    m_impl->loading = false;
}

void Player::load_bytes(std::vector<std::uint8_t> bytes, std::filesystem::path const& base_folder)
{
    m_impl->clear();
    m_impl->loading = true;
    m_impl->load(bytes, base_folder);
    m_impl->loading = false;
}

void Player::unload()
{
    m_impl->clear();
}

void Player::rewind()
{
    if (!m_impl->session)
        return;
    // The mixer is reset before the new session's first frame runs.
    m_impl->mixer.reset();
    m_impl->start_session();
    // start_session has already shown frame 1; the movie then waits there.
    m_impl->session->root().stop();
    // The first frame's own sounds started as it ran; a rewind leaves the movie silent.
    m_impl->mixer.stop_all();
}

void Player::play()
{
    if (m_impl->session)
        m_impl->session->root().play();
}

void Player::stop()
{
    if (m_impl->session)
        m_impl->session->root().stop();
}

void Player::goto_frame(int frame_index_zero_based)
{
    if (!m_impl->session)
        return;
    auto& root = m_impl->session->root();
    // Zero-based to the timeline's one-based frames; a negative index goes to the first frame, and
    // the movie keeps playing or stays stopped as before.
    root.goto_frame(std::max(frame_index_zero_based, 0) + 1, root.playing() ? display::AfterGoto::Play : display::AfterGoto::Stop);
    // Runs the actions the goto queued before control returns to the host.
    m_impl->session->run_queued();
    m_impl->update_cursor();
}

int Player::advance(std::chrono::nanoseconds elapsed)
{
    if (!m_impl->session)
        return 0;
    // Negative time is treated as none; the session gets milliseconds.
    m_impl->session->add_time(std::chrono::duration<double, std::milli>(std::max(elapsed, std::chrono::nanoseconds(0))).count());
    int const frames = m_impl->steps_due(elapsed);
    for (int i = 0; i < frames; ++i) {
        if (m_impl->replacement) {
            // The replacement takes the place of this step, and the rest of the due frames are
            // dropped.
            m_impl->apply_replacement();
            break;
        }
        m_impl->step();
    }
    // The number of frames that were due, even when a replacement ended the loop early.
    return frames;
}

void Player::tick()
{
    if (!m_impl->session)
        return;
    // One frame's worth of time, whatever wall time has passed.
    m_impl->session->add_time(m_impl->frame_milliseconds());
    if (m_impl->replacement)
        m_impl->apply_replacement();
    else
        m_impl->step();
}

void Player::set_scale_mode(ScaleMode mode) { m_impl->settings.scale_mode = mode; }
void Player::set_quality(Quality quality) { m_impl->settings.quality = quality; }

void Player::render(QImage& target)
{
    if (target.isNull())
        return;
    // Kept for mapping mouse points, so input uses the size of the last rendered image.
    m_impl->viewport_width = target.width();
    m_impl->viewport_height = target.height();
    if (!m_impl->session) {
        target.fill(Qt::white);
        return;
    }
    auto& frame = m_impl->frame;
    if (frame.size() != target.size()) {
        // The canvas was built on the old image, so it goes before that image is replaced.
        m_impl->canvas.reset();
        frame = QImage(target.size(), QImage::Format_ARGB32_Premultiplied);
        m_impl->canvas = std::make_unique<render::QtCanvas>(frame);
    }
    auto const view = m_impl->viewport();
    render::StageView stage_view { view.scale_x, view.scale_y, view.offset_x, view.offset_y };
    display::render_stage(m_impl->session->stage(), *m_impl->canvas, stage_view, render_quality(m_impl->settings.quality));
    player::draw_focus(frame, stage_view, m_impl->session->keyboard(), m_impl->fonts);
    if (m_impl->note_left_ms > 0)
        player::draw_note(frame, m_impl->note);
    QPainter painter(&target);
    // Source mode copies the frame's pixels, alpha included, instead of blending them over what
    // the target held.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, frame);
}

void Player::mouse_move(double x, double y)
{
    if (!m_impl->session)
        return;
    auto [stage_x, stage_y] = m_impl->stage_point(x, y);
    m_impl->session->mouse_move(stage_x, stage_y);
    m_impl->update_cursor();
}

void Player::mouse_down(double x, double y, MouseButton button)
{
    // Only the left button reaches the movie.
    if (!m_impl->session || button != MouseButton::Left)
        return;
    auto [stage_x, stage_y] = m_impl->stage_point(x, y);
    m_impl->session->mouse_down(stage_x, stage_y);
    m_impl->update_cursor();
}

void Player::mouse_up(double x, double y, MouseButton button)
{
    if (!m_impl->session || button != MouseButton::Left)
        return;
    auto [stage_x, stage_y] = m_impl->stage_point(x, y);
    m_impl->session->mouse_up(stage_x, stage_y);
    m_impl->update_cursor();
}

void Player::mouse_leave()
{
    if (!m_impl->session)
        return;
    m_impl->session->mouse_leave();
    m_impl->update_cursor();
}

void Player::key_down(int key_code, char32_t character)
{
    if (m_impl->session)
        m_impl->session->key_down(key_code, character);
}

void Player::key_up(int key_code, char32_t character)
{
    if (m_impl->session)
        m_impl->session->key_up(key_code, character);
}

audio::Mixer& Player::audio_mixer()
{
    return m_impl->mixer;
}

void Player::set_audio_enabled(bool enabled)
{
    if (enabled == m_impl->audio_enabled)
        return;
    m_impl->audio_enabled = enabled;
    // While audio is off, a WallClockPump is kept on the mixer; turning audio on destroys it.
    if (enabled)
        m_impl->pump.reset();
    else
        m_impl->pump = std::make_unique<audio::WallClockPump>(m_impl->mixer);
}

void Player::set_audio_latency(std::chrono::nanoseconds latency)
{
    // Clamped to between 0 and 10 seconds, then turned into a count of output samples: 0.05 s
    // becomes 0.05 × output_rate.
    auto const seconds = std::chrono::duration<double>(std::clamp(latency, std::chrono::nanoseconds(0), std::chrono::nanoseconds(std::chrono::seconds(10))));
    m_impl->mixer.set_output_latency(static_cast<std::uint64_t>(seconds.count() * audio::limits::output_rate));
}

std::size_t Player::mix_audio(std::span<std::int16_t> interleaved_stereo)
{
    if (m_impl->audio_enabled)
        m_impl->mixer.mix(interleaved_stereo);
    else
        std::fill(interleaved_stereo.begin(), interleaved_stereo.end(), std::int16_t { 0 });
    // Stereo frames: two samples each.
    return interleaved_stereo.size() / 2;
}

void Player::set_callbacks(PlayerCallbacks callbacks)
{
    m_impl->callbacks = std::move(callbacks);
}

PlayerState Player::state() const
{
    // Loading wins, then Failed, then Empty; only a live session reports Playing or Stopped.
    if (m_impl->loading)
        return PlayerState::Loading;
    if (m_impl->failed)
        return PlayerState::Failed;
    if (!m_impl->session)
        return PlayerState::Empty;
    return m_impl->session->root().playing() ? PlayerState::Playing : PlayerState::Stopped;
}

std::string Player::failure_reason() const { return m_impl->failure_reason; }

int Player::current_frame() const
{
    // One-based to zero-based, never below 0.
    return m_impl->session ? std::max(m_impl->session->root().current_frame() - 1, 0) : 0;
}

int Player::frame_count() const { return m_impl->session ? m_impl->session->root().total_frames() : 0; }
double Player::frame_rate() const { return m_impl->library ? m_impl->library->frame_rate() : 0; }
// Rounded to the nearest pixel.
int Player::stage_width() const { return static_cast<int>(m_impl->stage_width() + 0.5); }
int Player::stage_height() const { return static_cast<int>(m_impl->stage_height() + 0.5); }

std::uint32_t Player::background_rgb() const
{
    // White while no movie is loaded.
    if (!m_impl->library)
        return 0xFFFFFF;
    auto const color = m_impl->library->background();
    // Packed as 0xRRGGBB.
    return (std::uint32_t { color.r } << 16) | (std::uint32_t { color.g } << 8) | color.b;
}

int Player::swf_version() const { return m_impl->library ? m_impl->library->swf_version() : 0; }

std::vector<std::string> Player::warnings() const { return m_impl->warnings; }

}
