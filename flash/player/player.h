#pragma once
// flash::Player: the one door through which the window layer plays a movie.
// Everything behind it is engine-internal; nothing here throws.
//
// The player runs on the host's thread: the host calls advance() from its frame timer and
// render() when it paints, and passes on mouse and keys. Loading starts the movie playing at
// its first frame, as the historic control did when its movie was set.
//
// Sound: the player mixes. A window host plays audio_mixer() through a live output that pulls
// from it on a thread of its own (flash::audio::QtAudioOutput, library flash_audio_qt), so the
// host's thread never waits for the device; without a usable device that output keeps the
// mixer's clock on the wall clock, so that stream-synchronised movies keep their pace in
// silence. Headless runs and tests instead pull mix_audio() after each tick(), which makes
// their sound exact to the sample, or call set_audio_enabled(false) for silence on the wall clock.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QImage;

namespace flash::audio {
class Mixer;
}

namespace flash {

enum class PlayerState {
    Empty,    // no movie set
    Loading,  // a movie is set and being read
    Playing,
    Stopped,  // loaded, timeline not advancing
    Failed,   // the movie cannot play; failure_reason() says why
};

enum class ScaleMode { ShowAll, NoBorder, ExactFit, NoScale };
enum class Quality { Low, Medium, High, Best };

enum class MouseButton { Left, Right, Middle };

// What the movie asks of its host; every callback may be left empty.
struct PlayerCallbacks {
    std::function<void(std::string const& line)> trace;                            // trace() output
    std::function<void(std::string const& url, std::string const& target)> get_url; // after a user click only
    std::function<void(bool hand)> cursor;                                          // hand over active buttons
};

class Player {
public:
    Player();
    ~Player();
    Player(Player const&) = delete;
    Player& operator=(Player const&) = delete;

    // Loading. A failure leaves the player in the Failed state with a reason; it never throws.
    void load_file(std::filesystem::path const&);
    void load_bytes(std::vector<std::uint8_t> bytes, std::filesystem::path const& base_folder = {});
    void unload();

    // Timeline control of the root timeline, as the host's Rewind / Play operations use it.
    void rewind();   // back to frame 1, stopped, every sound silenced; no movie → nothing happens
    void play();
    void stop();     // also stops the root's stream sound
    void goto_frame(int frame_index_zero_based);   // keeps playing or stopped as it was

    // Advances by wall-clock time at the movie's frame rate (a stall is caught up by a few
    // frames at most) and returns the number of frames stepped. While a stream sound plays,
    // its clock sets the pace instead: frames are stepped to catch up with the sound when
    // rendering fell behind, and held while the sound has not reached the next frame.
    int advance(std::chrono::nanoseconds elapsed);
    // Steps exactly one frame (headless runs and tests).
    void tick();

    // Rendering into an image of the given size (the image's size is the viewport).
    void set_scale_mode(ScaleMode);
    void set_quality(Quality);
    void render(QImage& target);

    // Input in viewport pixel coordinates (the same space as the last rendered image; before the
    // first render, the stage at its own size). Only the left button acts on the movie. Keys
    // are desktop virtual-key codes (what Key.getCode answers) with the character they type.
    void mouse_move(double x, double y);
    void mouse_down(double x, double y, MouseButton);
    void mouse_up(double x, double y, MouseButton);
    void mouse_leave();
    void key_down(int key_code, char32_t character);
    void key_up(int key_code, char32_t character);

    // Lives as long as the player; a live output made on it must go first.
    audio::Mixer& audio_mixer();
    // Sound: interleaved 16-bit stereo at 44.1 kHz; returns the frames written (all of them).
    // Disabled audio mixes silence here (see above).
    void set_audio_enabled(bool);
    std::size_t mix_audio(std::span<std::int16_t> interleaved_stereo);
    // How long sound takes from mix_audio() to the speakers (the output's buffer). Stream clocks
    // subtract it, so that the pictures keep step with what is heard.
    void set_audio_latency(std::chrono::nanoseconds);

    void set_callbacks(PlayerCallbacks);

    PlayerState state() const;
    std::string failure_reason() const;
    int current_frame() const;   // zero-based
    int frame_count() const;
    double frame_rate() const;
    int stage_width() const;     // pixels
    int stage_height() const;
    std::uint32_t background_rgb() const;
    int swf_version() const;
    // What went wrong without stopping the movie (a bitmap that does not decode, a sound that
    // cannot play, an import that was refused), oldest first and bounded in number.
    std::vector<std::string> warnings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}
