/*
 * Encodes a clip to MP3 with lame in one pass: mono, a constant 48 kbit/s, input and output both
 * at voice_rate, and no VBR tag frame. The whole clip goes through one encode call and one flush
 * into a buffer sized to lame's output bound, and the buffer is then cut to the bytes actually
 * written. Any failed step throws VoiceError.
 */
#include "content/builder/mp3_encoder.h"

#include <lame/lame.h>

#include <memory>

namespace content {

flash::swf::Bytes encode_mp3(Clip const& clip)
{
    // The handle is owned by a unique_ptr, so lame_close runs on every throw below as well as on
    // return.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame)
        throw VoiceError("the MP3 encoder could not start");
    lame_set_in_samplerate(lame.get(), voice_rate);
    lame_set_out_samplerate(lame.get(), voice_rate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), 48);
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        throw VoiceError("the MP3 encoder refused its settings");
    // lame's own bound for its output: 1.25 × samples + 7200 bytes.
    flash::swf::Bytes mp3(clip.size() * 5 / 4 + 7200);
    int const written = lame_encode_buffer(lame.get(), clip.data(), clip.data(), static_cast<int>(clip.size()),
                                           mp3.data(), static_cast<int>(mp3.size()));
    if (written < 0)
        throw VoiceError("the MP3 encoder failed");
    // The flush writes its last frames straight after the encoded bytes, into whatever room the
    // first call left.
    int const flushed = lame_encode_flush(lame.get(), mp3.data() + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0)
        throw VoiceError("the MP3 encoder failed at the end");
    mp3.resize(static_cast<std::size_t>(written + flushed));
    return mp3;
}

}
