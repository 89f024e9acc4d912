#pragma once
// StreamChannel: a StreamTrack playing from one of its frames, with the clock that lets the
// timeline follow it.

#include "flash/audio/adpcm_decoder.h"
#include "flash/audio/channel.h"
#include "flash/audio/mp3_decoder.h"
#include "flash/audio/pcm_decoder.h"
#include "flash/audio/resampler.h"
#include "flash/audio/stream_track.h"

#include <memory>
#include <optional>

namespace flash::audio {

// The blocks of a track from a start frame on, decoded one after another. A run of frames
// without blocks is a pause in the sound: when the next block's frame lies later than the
// sound played so far reaches (beyond a tolerance for MP3 frames that do not fall on frame
// boundaries), silence fills the difference. MP3 blocks feed one decoder, so the bit
// stream continues across blocks; each ADPCM or PCM block stands alone.
class StreamDecoder final : public Decoder {
public:
    static Result<std::unique_ptr<StreamDecoder>> create(std::shared_ptr<StreamTrack const>, int start_frame);

    double rate() const override { return m_rate; }
    std::size_t read(std::span<StereoFrame> out) override;
    void restart() override;

private:
    StreamDecoder(std::shared_ptr<StreamTrack const>, std::size_t start_block);
    bool load_next_block();
    std::size_t read_block(std::span<StereoFrame> out);

    std::shared_ptr<StreamTrack const> m_track;
    std::size_t m_start_block;
    std::size_t m_next_block { 0 };
    double m_rate { 0 };
    double m_frames_per_timeline_frame { 0 };
    std::uint64_t m_emitted { 0 };        // frames given since the start frame's first sample
    std::uint64_t m_pending_silence { 0 };
    std::unique_ptr<Mp3Decoder> m_mp3;
    std::optional<AdpcmDecoder> m_adpcm;
    std::optional<PcmDecoder> m_pcm;
};

class StreamChannel final : public Channel {
public:
    static Result<std::unique_ptr<StreamChannel>> create(ChannelId, std::shared_ptr<StreamTrack const>,
                                                         int start_frame, StartOptions);

    // The timeline frame reached by the sound that has left the speakers: what was mixed,
    // less `output_latency` frames still in the output's buffer.
    StreamClock clock(std::uint64_t output_latency) const;

protected:
    std::size_t produce(std::span<StereoFrame> out) override;

private:
    StreamChannel(ChannelId, StartOptions, int start_frame, double frame_rate, std::unique_ptr<StreamDecoder>,
                  std::unique_ptr<Resampler>);

    int m_start_frame;
    double m_frame_rate;
    std::unique_ptr<StreamDecoder> m_decoder;
    std::unique_ptr<Resampler> m_resampler;
};

}
