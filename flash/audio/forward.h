#pragma once
// Forward declarations of the audio module's types, for headers that only pass them around.

namespace flash::audio {

class Decoder;
class Mixer;
class Sound;
class StreamTrack;
class WallClockPump;
class WavWriter;
struct ChannelId;
struct SoundCompletion;
struct SoundTransform;
struct StartOptions;
struct StereoFrame;
struct StreamClock;

}
