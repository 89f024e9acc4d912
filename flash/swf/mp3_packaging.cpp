/*
 * Packs MP3 audio the way SWF sound tags carry it. split_mp3_frames walks frame headers and
 * returns spans into the caller's buffer, so that buffer must outlive the frames.
 * define_sound_data and stream_blocks copy those bytes into tag payloads, and stream_blocks times
 * every frame by the first frame's sample rate.
 */
#include "flash/swf/mp3_packaging.h"

#include <algorithm>

namespace flash::swf {

std::vector<Mp3Frame> split_mp3_frames(std::span<std::uint8_t const> data)
{
    // Bitrates in kbit/s by the header's 4-bit index, one table for MPEG 1 and one for MPEG 2 and
    // 2.5; indices 0 and 15 end the scan below, so only 1 to 14 are looked up.
    static constexpr int mpeg1_kbps[] { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
    static constexpr int mpeg2_kbps[] { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 };
    // Rows are MPEG 2.5, MPEG 2 and MPEG 1, columns the 2-bit rate index; index 3 ends the scan
    // before this table is used.
    static constexpr int rates[3][3] { { 11025, 12000, 8000 }, { 22050, 24000, 16000 }, { 44100, 48000, 32000 } };
    std::vector<Mp3Frame> frames;
    std::size_t at = 0;
    while (at + 4 <= data.size()) {
        // The header must begin with eleven set sync bits; anything else, such as a trailing tag
        // or junk, ends the list rather than being skipped over.
        if (data[at] != 0xff || (data[at + 1] & 0xe0) != 0xe0)
            break;
        int version = (data[at + 1] >> 3) & 3;   // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        int bitrate_index = data[at + 2] >> 4;
        int rate_index = (data[at + 2] >> 2) & 3;
        int padding = (data[at + 2] >> 1) & 1;
        // Reserved version, free or bad bitrate index and reserved rate index all stop the scan,
        // since no frame length can be worked out for them.
        if (version == 1 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3)
            break;
        bool mpeg1 = version == 3;
        int kbps = mpeg1 ? mpeg1_kbps[bitrate_index] : mpeg2_kbps[bitrate_index];
        int rate = rates[mpeg1 ? 2 : version == 2 ? 1 : 0][rate_index];
        // Example: MPEG 1 at 128 kbit/s and 44100 Hz gives 144 * 128 * 1000 / 44100 = 417 bytes,
        // or 418 with the padding bit.
        auto length = static_cast<std::size_t>((mpeg1 ? 144 : 72) * kbps * 1000 / rate + padding);
        // A last frame cut short by the end of the data is dropped, not returned partial.
        if (at + length > data.size())
            break;
        // MPEG 1 frames decode to 1152 samples, MPEG 2 and 2.5 frames to 576.
        frames.push_back({ data.subspan(at, length), mpeg1 ? 1152 : 576, rate });
        at += length;
    }
    return frames;
}

Bytes define_sound_data(std::span<std::uint8_t const> mp3, std::int16_t seek_samples)
{
    auto seek = static_cast<std::uint16_t>(seek_samples);
    Bytes data(mp3.size() + 2);
    // The seek count goes in as 16-bit two's complement, low byte first; -1 becomes 0xff 0xff.
    data[0] = static_cast<std::uint8_t>(seek & 0xff);
    data[1] = static_cast<std::uint8_t>(seek >> 8);
    std::copy(mp3.begin(), mp3.end(), data.begin() + 2);
    return data;
}

std::vector<SoundStreamBlock> stream_blocks(std::vector<Mp3Frame> const& frames, double frame_rate, int delay)
{
    std::vector<SoundStreamBlock> blocks;
    if (frames.empty())
        return blocks;
    // Samples per timeline frame, as a fraction; it is never rounded, so rounding error does not
    // build up across frames.
    double const per_frame = frames.front().rate / frame_rate;
    std::size_t next = 0;
    long decoded = 0;   // samples of the frames put in blocks so far
    // Example: 44100 Hz at 12 fps gives 3675 samples a frame; with 1152-sample frames and no
    // delay, block 0 takes three frames (3456 samples, seek 0) and block 1 three more, up to 6912,
    // with seek 3675 - 3456 = 219.
    for (int k = 0; next < frames.size(); ++k) {
        auto frame_start = static_cast<long>(delay + k * per_frame);
        auto frame_end = static_cast<long>(delay + (k + 1) * per_frame);
        long block_start = decoded;
        Bytes payload;
        int samples = 0;
        // A frame goes in only if it ends by this frame's end, so a block can take none and then
        // carries a sample count of 0.
        while (next < frames.size() && decoded + frames[next].samples <= frame_end) {
            payload.insert(payload.end(), frames[next].bytes.begin(), frames[next].bytes.end());
            decoded += frames[next].samples;
            samples += frames[next].samples;
            ++next;
        }
        // Cast to 16 bits, so a distance outside the signed 16-bit range wraps.
        auto seek = static_cast<std::int16_t>(frame_start - block_start);
        SoundStreamBlock block;
        // Block header: the sample count in 16 bits, then the seek, each low byte first, followed
        // by the MP3 bytes.
        block.data = { static_cast<std::uint8_t>(samples & 0xff), static_cast<std::uint8_t>(samples >> 8),
                       static_cast<std::uint8_t>(static_cast<std::uint16_t>(seek) & 0xff),
                       static_cast<std::uint8_t>(static_cast<std::uint16_t>(seek) >> 8) };
        block.data.insert(block.data.end(), payload.begin(), payload.end());
        blocks.push_back(std::move(block));
    }
    return blocks;
}

}
