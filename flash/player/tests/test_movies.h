#pragma once
// Movies built in code for the player tests, and small helpers to drive a Player headless:
// render at a size, pull sound, write movies into a temporary folder.

#include "flash/player/player.h"
#include "flash/swf/swf.h"

#include <QImage>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace flash::player::test {

// Device fonts and image IO need a QGuiApplication; tests run on the offscreen platform.
void ensure_gui_app();

inline constexpr Rgba red { 255, 0, 0, 255 };
inline constexpr Rgba green { 0, 160, 0, 255 };
inline constexpr Rgba blue { 0, 0, 255, 255 };
inline constexpr Rgba yellow { 255, 220, 0, 255 };
inline constexpr Rgba grey { 128, 128, 128, 255 };

swf::ShapeBuilder rectangle(double x, double y, double width, double height, Rgba);

// A 100 × 80 stage on grey: a red square at (10, 10) and a blue bar below it, one frame.
swf::Bytes still_movie(swf::Compression = swf::Compression::None);

// Frames 1..count, each showing its number as that many yellow squares in a row.
swf::Bytes counting_movie(int frames, double frame_rate = 12);

// A button of three looks — red up, green over, blue down — that is hit only inside a circle
// of radius 20 at the centre of its 60 × 60 square, at (x, y) in its parent.
swf::DefineButton three_state_button(std::uint16_t up, std::uint16_t over, std::uint16_t down, std::uint16_t hit);
struct ButtonParts {
    std::uint16_t up { 0 };
    std::uint16_t over { 0 };
    std::uint16_t down { 0 };
    std::uint16_t hit { 0 };
};
ButtonParts define_button_parts(swf::MovieBuilder&);

// A mono 16-bit sound at 44.1 kHz: a sine of `frequency` for `samples` samples.
swf::DefineSound tone(double frequency, std::uint32_t samples, double amplitude = 0.5);
swf::StartSound start_sound(std::uint16_t sound_id, swf::SoundInfo = {});

// A stream of uncompressed 44.1 kHz mono samples: the head, and one block per frame holding
// that frame's share of a sine of `frequency`.
swf::SoundStreamHead stream_head(double frame_rate);
swf::SoundStreamBlock stream_block(double frequency, int frame, double frame_rate, double amplitude = 0.5);

QImage render(Player&, int width, int height, ScaleMode = ScaleMode::ShowAll);
Rgba pixel(QImage const&, int x, int y);

// Pulls `frames` stereo frames; returns the left channel as floats (full scale 1.0).
std::vector<float> pull_left(Player&, std::size_t frames);
// Output frames in one frame of a movie at this rate (fractional frames carried by the caller).
std::size_t frames_per_tick(double frame_rate);

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    std::filesystem::path const& path() const { return m_path; }
    std::filesystem::path write(std::string const& name, swf::Bytes const&) const;

private:
    std::filesystem::path m_path;
};

}
