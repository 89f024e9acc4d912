#include "flash/player/player.h"

#include <QImage>

namespace flash {

struct Player::Impl {
    PlayerState state { PlayerState::Empty };
    std::string failure_reason;
    PlayerCallbacks callbacks;
    ScaleMode scale_mode { ScaleMode::ShowAll };
    Quality quality { Quality::High };
    bool audio_enabled { true };
};

Player::Player()
    : m_impl(std::make_unique<Impl>())
{
}

Player::~Player() = default;

void Player::load_file(std::filesystem::path const&)
{
    m_impl->state = PlayerState::Failed;
    m_impl->failure_reason = "not implemented yet";
}

void Player::load_bytes(std::vector<std::uint8_t>, std::filesystem::path const&)
{
    m_impl->state = PlayerState::Failed;
    m_impl->failure_reason = "not implemented yet";
}

void Player::unload()
{
    m_impl->state = PlayerState::Empty;
    m_impl->failure_reason.clear();
}

void Player::rewind() { }
void Player::play() { }
void Player::stop() { }
void Player::goto_frame(int) { }
int Player::advance(std::chrono::nanoseconds) { return 0; }
void Player::tick() { }

void Player::set_scale_mode(ScaleMode mode) { m_impl->scale_mode = mode; }
void Player::set_quality(Quality quality) { m_impl->quality = quality; }

void Player::render(QImage& target)
{
    target.fill(QColor(255, 255, 255));
}

void Player::mouse_move(double, double) { }
void Player::mouse_down(double, double, MouseButton) { }
void Player::mouse_up(double, double, MouseButton) { }
void Player::mouse_leave() { }
void Player::key_down(int, char32_t) { }
void Player::key_up(int, char32_t) { }

void Player::set_audio_enabled(bool enabled) { m_impl->audio_enabled = enabled; }

std::size_t Player::mix_audio(std::span<std::int16_t> interleaved_stereo)
{
    std::fill(interleaved_stereo.begin(), interleaved_stereo.end(), std::int16_t { 0 });
    return interleaved_stereo.size() / 2;
}

void Player::set_callbacks(PlayerCallbacks callbacks) { m_impl->callbacks = std::move(callbacks); }

PlayerState Player::state() const { return m_impl->state; }
std::string Player::failure_reason() const { return m_impl->failure_reason; }
int Player::current_frame() const { return 0; }
int Player::frame_count() const { return 0; }
double Player::frame_rate() const { return 0; }
int Player::stage_width() const { return 0; }
int Player::stage_height() const { return 0; }
std::uint32_t Player::background_rgb() const { return 0xFFFFFF; }
int Player::swf_version() const { return 0; }

}
