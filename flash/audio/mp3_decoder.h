#pragma once
// MP3 through libmpg123 in feed mode. Mp3Decoder takes MP3 frames piece by piece (a DefineSound's
// data, or one stream block after another) and hands out stereo frames; Mp3SoundDecoder wraps it
// for a DefineSound, whose data starts with a signed 16-bit count of samples to skip.
//
// Gapless trimming is off: the skip counts in SWF files already cover the encoder's and the
// decoder's delay, as the historic player's decoder produced them.

#include "flash/audio/decoder.h"

#include <memory>
#include <vector>

struct mpg123_handle_struct;

namespace flash::audio {

class Mp3Decoder {
public:
    static Result<std::unique_ptr<Mp3Decoder>> create();
    ~Mp3Decoder();

    // Copies the bytes into the decoder's input queue.
    void feed(std::span<std::uint8_t const>);
    // Whether decoded frames are waiting (decodes the next MP3 frame when none are).
    bool has_output();
    // Writes decoded frames; 0 means every frame fed so far is out (or the data was broken).
    std::size_t read(std::span<StereoFrame> out);
    // Forgets all input and output, ready for the first frame of a new stream.
    void reset();

    // The MP3's own rate, known once a frame has been decoded (0 before).
    double rate() const { return m_rate; }
    bool failed() const { return m_failed; }

private:
    explicit Mp3Decoder(mpg123_handle_struct*);
    bool decode_next_frame();

    mpg123_handle_struct* m_handle { nullptr };
    std::vector<StereoFrame> m_frame;   // the last decoded MP3 frame
    std::size_t m_frame_read { 0 };     // how much of it read() has handed out
    double m_rate { 0 };
    int m_channels { 0 };
    bool m_failed { false };
};

class Mp3SoundDecoder final : public Decoder {
public:
    // `data` is DefineSound's: the skip count, then MP3 frames. `max_frames` caps the output
    // after the skip (0: no cap). Fails when the data holds no decodable frame.
    static Result<std::unique_ptr<Mp3SoundDecoder>> create(std::span<std::uint8_t const> data,
                                                           std::uint64_t max_frames);

    double rate() const override { return m_decoder->rate(); }
    std::size_t read(std::span<StereoFrame> out) override;
    void restart() override;

private:
    Mp3SoundDecoder(std::unique_ptr<Mp3Decoder>, std::span<std::uint8_t const> frames, int seek_samples,
                    std::uint64_t max_frames);
    bool fill();
    std::size_t read_fed(std::span<StereoFrame> out);

    std::unique_ptr<Mp3Decoder> m_decoder;
    std::span<std::uint8_t const> m_frames;
    std::size_t m_fed { 0 };
    int m_seek_samples { 0 };
    std::uint64_t m_max_frames { 0 };
    std::uint64_t m_frames_done { 0 };
};

}
