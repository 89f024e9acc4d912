/*
 * StreamDecoder walks a StreamTrack's blocks from a start block. MP3 blocks go into one continuing
 * decoder, while each ADPCM or PCM block resets its decoder. Silence is inserted whenever the
 * sound has fallen behind a block's frame time. StreamChannel pulls that sound through a resampler
 * to the output rate and turns the frames it has played back into a timeline frame for its clock.
 * create calls restart before returning, because restart is what loads the first block and sets
 * the rate.
 */
#include "flash/audio/stream_channel.h"

#include "flash/audio/limits.h"

#include <algorithm>
#include <cmath>

namespace flash::audio {

namespace {

// MP3 blocks hold whole MP3 frames (up to 1152 samples), so a block's sound may begin up to
// that much before or after its frame's time without there being a pause.
constexpr double mp3_block_slack = 1152;

// The seek field is bytes 2–3, little-endian, read as signed 16-bit; add_block guarantees MP3
// blocks are at least 4 bytes. Bytes F0 FF give −16, which restart then clamps to 0.
int block_seek_samples(swf::Bytes const& data)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[2] | (data[3] << 8)));
}

}

Result<std::unique_ptr<StreamDecoder>> StreamDecoder::create(std::shared_ptr<StreamTrack const> track, int start_frame)
{
    // Only a frame that has its own block can start the stream; a frame between blocks gives −1.
    int index = track->block_index(start_frame);
    if (index < 0)
        return make_error(ErrorKind::Invalid, "no stream block at frame " + std::to_string(start_frame));
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(std::move(track), static_cast<std::size_t>(index)));
    auto const& encoding = decoder->m_track->head().stream;
    switch (encoding.format) {
    case swf::SoundFormat::Mp3:
        decoder->m_mp3 = TRY(Mp3Decoder::create());
        break;
    case swf::SoundFormat::Adpcm:
        // The ADPCM and PCM decoders start empty; load_next_block resets them onto each block's
        // data in turn.
        decoder->m_adpcm.emplace(encoding, std::span<std::uint8_t const> {}, 0);
        break;
    default:
        decoder->m_pcm.emplace(encoding, std::span<std::uint8_t const> {}, 0);
        break;
    }
    // For MP3 the rate comes from decoded output, so a rate still at 0 after restart means no
    // block yielded a frame.
    decoder->restart();
    if (decoder->m_rate == 0)
        return make_error(ErrorKind::Invalid, "MP3 stream holds no frame");
    return decoder;
}

StreamDecoder::StreamDecoder(std::shared_ptr<StreamTrack const> track, std::size_t start_block)
    : m_track(std::move(track))
    , m_start_block(start_block)
{
}

// Starting at a block skips that block's seek samples: where its frame's sound begins inside
// its first MP3 frame. At the track's first block the head's latency seek says the same for
// the encoder's delay, and the larger of the two applies.
void StreamDecoder::restart()
{
    m_next_block = m_start_block;
    m_emitted = 0;
    m_pending_silence = 0;
    if (m_mp3)
        m_mp3->reset();
    // The start block is never preceded by silence, because load_next_block checks timing only for
    // later blocks.
    load_next_block();
    if (m_mp3) {
        int seek = block_seek_samples(m_track->blocks()[m_start_block].data);
        if (m_start_block == 0)
            seek = std::max<int>(seek, m_track->head().latency_seek);
        // The clamp keeps negative seeks from skipping anything and caps large ones at the limit.
        skip(static_cast<std::uint64_t>(std::clamp(seek, 0, limits::max_seek_samples)));
        // This primes the MP3 decoder by feeding blocks until it has output or the blocks run out.
        while (!m_mp3->has_output() && load_next_block()) { }
        m_rate = m_mp3->rate();
    } else {
        m_rate = rate_from_code(m_track->head().stream.rate_code);
    }
    // Zeroed again after the seek, so the count begins at the first frame that read will return.
    m_emitted = 0;
    // At 22050 Hz and 12 timeline frames per second, this is 1837.5 decoder frames per timeline
    // frame.
    m_frames_per_timeline_frame = m_rate / m_track->frame_rate();
}

bool StreamDecoder::load_next_block()
{
    auto const& blocks = m_track->blocks();
    if (m_next_block >= blocks.size())
        return false;
    auto const& block = blocks[m_next_block];
    // A ratio of 0 still holds during the first restart's priming, so no silence is scheduled
    // there.
    if (m_next_block > m_start_block && m_frames_per_timeline_frame > 0) {
        double due = (block.frame - blocks[m_start_block].frame) * m_frames_per_timeline_frame;
        // Take a start block at frame 10 and this block at frame 14 at 1837.5 per frame: due is
        // 7350. With MP3 slack of 1837.5 + 1152 and 4000 frames emitted, 6989.5 < 7350 gives 3350
        // frames of silence. For PCM or ADPCM the slack is half a timeline frame.
        double slack = m_mp3 ? m_frames_per_timeline_frame + mp3_block_slack : m_frames_per_timeline_frame / 2;
        if (static_cast<double>(m_emitted) + slack < due)
            m_pending_silence = static_cast<std::uint64_t>(due) - m_emitted;
    }
    if (m_mp3)
        m_mp3->feed(std::span(block.data).subspan(4));
    else if (m_adpcm)
        m_adpcm->reset(block.data, m_track->head().samples_per_block);
    else
        m_pcm->reset(block.data, 0);
    ++m_next_block;
    return true;
}

std::size_t StreamDecoder::read_block(std::span<StereoFrame> out)
{
    if (m_mp3)
        return m_mp3->read(out);
    if (m_adpcm)
        return m_adpcm->read(out);
    return m_pcm->read(out);
}

std::size_t StreamDecoder::read(std::span<StereoFrame> out)
{
    std::size_t written = 0;
    // Pending silence is always emitted before more decoded sound. When the current block runs
    // dry, the next block is loaded, which may itself schedule silence for the next pass. The loop
    // ends early only when no blocks remain.
    while (written < out.size()) {
        if (m_pending_silence > 0) {
            auto count = static_cast<std::size_t>(std::min<std::uint64_t>(m_pending_silence, out.size() - written));
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(written), count, StereoFrame {});
            m_pending_silence -= count;
            m_emitted += count;
            written += count;
            continue;
        }
        auto got = read_block(out.subspan(written));
        written += got;
        m_emitted += got;
        if (written < out.size() && !load_next_block())
            break;
    }
    return written;
}

Result<std::unique_ptr<StreamChannel>> StreamChannel::create(ChannelId id, std::shared_ptr<StreamTrack const> track,
                                                            int start_frame, StartOptions start)
{
    // Read before `track` is moved into the decoder.
    double frame_rate = track->frame_rate();
    auto decoder = TRY(StreamDecoder::create(std::move(track), start_frame));
    // The resampler bridges the decoder's own rate, which only restart knows, to the fixed output
    // rate.
    auto resampler = TRY(Resampler::create(decoder->rate(), limits::output_rate));
    return std::unique_ptr<StreamChannel>(
        new StreamChannel(id, start, start_frame, frame_rate, std::move(decoder), std::move(resampler)));
}

StreamChannel::StreamChannel(ChannelId id, StartOptions start, int start_frame, double frame_rate,
                             std::unique_ptr<StreamDecoder> decoder, std::unique_ptr<Resampler> resampler)
    : Channel(id, start)
    , m_start_frame(start_frame)
    , m_frame_rate(frame_rate)
    , m_decoder(std::move(decoder))
    , m_resampler(std::move(resampler))
{
}

StreamClock StreamChannel::clock(std::uint64_t output_latency) const
{
    // Say 44100 frames were played, 4410 are still buffered, and the rate is 12 frames per second.
    // Then heard is 39690, and floor(39690 × 12 / 44100) = 10 gives start_frame + 10. When the
    // latency exceeds what was played, heard stays 0.
    auto heard = played() > output_latency ? played() - output_latency : 0;
    auto frames = std::floor(static_cast<double>(heard) * m_frame_rate / limits::output_rate);
    return { true, m_start_frame + static_cast<int>(frames) };
}

std::size_t StreamChannel::produce(std::span<StereoFrame> out)
{
    return m_resampler->process(*m_decoder, out);
}

}
