// The mixer driven the way the player drives it: actions at mixer positions, then the mixed
// output compared frame by frame with what each case predicts.

#include "flash/audio/mixer.h"

#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace flash::audio {
namespace {

constexpr int ramp_length = 1000;

// The ramp's left is i + 1 and its right -2(i + 1) (in 16-bit steps), so every output value
// tells which frame of the sound is playing. The loud sound is near full scale, + left, - right.
float ramp_left(int i) { return static_cast<float>(i + 1); }
float ramp_right(int i) { return static_cast<float>(-2 * (i + 1)); }
// Two loud sounds that overlap sum to 48000 on the left and -48000 on the right, beyond the 16-bit
// range, so the clipping case needs them to clamp to 32767 and -32768 rather than wrap.
constexpr float loud_value = 24000;

// Serializes signed samples as little-endian byte pairs, low byte first; the cast to unsigned
// before shifting gives the high byte of negatives without sign extension, e.g. -2 becomes bytes
// 0xfe, 0xff.
swf::Bytes pcm16(std::vector<std::int16_t> const& samples)
{
    swf::Bytes bytes;
    for (auto sample : samples) {
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xff));
        bytes.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(sample) >> 8) & 0xff));
    }
    return bytes;
}

// Wraps interleaved 16-bit samples in an uncompressed little-endian DefineSound tag; sample_count
// counts frames, so a stereo vector of 2000 values gives 1000.
std::shared_ptr<Sound const> make_sound(std::uint16_t id, std::uint8_t rate_code, bool stereo,
                                        std::vector<std::int16_t> const& samples)
{
    swf::DefineSound tag;
    tag.id = id;
    tag.spec = { swf::SoundFormat::UncompressedLittleEndian, rate_code, true, stereo };
    tag.sample_count = static_cast<std::uint32_t>(samples.size() / (stereo ? 2 : 1));
    tag.data = pcm16(samples);
    return Sound::create(std::move(tag)).release_value();
}

// Both sounds are stereo at rate code 3 with ramp_length frames, built from interleaved left/right
// values; the ramp has id 1 and the loud sound id 2.
struct Sounds {
    std::shared_ptr<Sound const> ramp;
    std::shared_ptr<Sound const> loud;

    Sounds()
    {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < ramp_length; ++i) {
            samples.push_back(static_cast<std::int16_t>(ramp_left(i)));
            samples.push_back(static_cast<std::int16_t>(ramp_right(i)));
        }
        ramp = make_sound(1, 3, true, samples);
        std::vector<std::int16_t> loud_samples;
        for (int i = 0; i < ramp_length; ++i) {
            loud_samples.push_back(static_cast<std::int16_t>(loud_value));
            loud_samples.push_back(static_cast<std::int16_t>(-loud_value));
        }
        loud = make_sound(2, 3, true, loud_samples);
    }
};

// What a step's action sees: `now` is the number of frames the run loop has mixed when the step
// fires, and `started` collects channel ids in start order so later steps can name a channel by
// its index, such as started[0].
struct Context {
    Mixer& mixer;
    Sounds& sounds;
    std::uint64_t now;
    std::vector<ChannelId>& started;

    // An `at` of 0 stands for `now`, so once time has passed a start can only be asked for at a
    // later, nonzero frame. A refused start records a fatal failure and returns from this helper
    // without pushing an id.
    void start(std::shared_ptr<Sound const> const& sound, swf::SoundInfo info = {}, std::uint64_t at = 0, OwnerId owner = 0)
    {
        auto id = mixer.start_sound(sound, info, { at ? at : now, owner });
        ASSERT_FALSE(id.is_error()) << id.error().to_string();
        started.push_back(id.value());
    }
};

// The action runs once the run loop has mixed exactly `position` frames; steps must be listed in
// rising position order, since the loop only mixes forward.
struct Step {
    std::uint64_t position;
    std::function<void(Context&)> action;
};

// One stretch of expected output: `count` frames of a sound from `from_frame`, placed at
// output frame `at`, under an envelope ramp and a transform.
struct Segment {
    enum class Source { Ramp, Loud } source;
    std::uint64_t at;
    int from_frame;
    int count;
    // The default transform leaves both sides as they are; the envelope factors default to 1,
    // meaning no fade.
    SoundTransform transform {};
    float envelope_left_from { 1 }, envelope_left_to { 1 };
    float envelope_right_from { 1 }, envelope_right_to { 1 };
};

struct MixerCase {
    char const* name;
    std::vector<Step> steps;
    std::vector<Segment> expected;
    // Every segment must end within `length` frames, since predict writes to out[at + k] without a
    // bound check of its own.
    std::uint64_t length { 4500 };
};

// Sums every segment into a zeroed buffer of test.length frames and clamps only after all segments
// are added, so overlapping sounds clip on their sum; two loud segments give 24000 + 24000 =
// 48000, which becomes 32767.
std::vector<StereoFrame> predict(MixerCase const& test)
{
    std::vector<StereoFrame> out(test.length);
    for (auto const& segment : test.expected) {
        for (int k = 0; k < segment.count; ++k) {
            int i = segment.from_frame + k;
            float left = segment.source == Segment::Source::Ramp ? ramp_left(i) : loud_value;
            float right = segment.source == Segment::Source::Ramp ? ramp_right(i) : -loud_value;
            // t runs from 0 up to (count - 1) / count, so the envelope approaches its `to` value
            // but never reaches it within the segment; with count 500 the last frame uses t =
            // 0.998.
            float t = static_cast<float>(k) / static_cast<float>(segment.count);
            left *= segment.envelope_left_from + (segment.envelope_left_to - segment.envelope_left_from) * t;
            right *= segment.envelope_right_from + (segment.envelope_right_to - segment.envelope_right_from) * t;
            auto const& m = segment.transform;
            auto& frame = out[segment.at + static_cast<std::uint64_t>(k)];
            // The envelope is applied before the transform: the transform mixes both
            // envelope-scaled inputs into each output side and scales the result by its volume.
            frame.left += m.volume * (m.left_to_left * left + m.right_to_left * right);
            frame.right += m.volume * (m.left_to_right * left + m.right_to_right * right);
        }
    }
    for (auto& frame : out) {
        frame.left = std::clamp(frame.left, -32768.0f, 32767.0f);
        frame.right = std::clamp(frame.right, -32768.0f, 32767.0f);
    }
    return out;
}

std::vector<std::int16_t> run(MixerCase const& test, Mixer& mixer, Sounds& sounds, std::vector<ChannelId>& started)
{
    // Two 16-bit values per frame, interleaved left then right.
    std::vector<std::int16_t> out(test.length * 2);
    std::uint64_t done = 0;
    for (auto const& step : test.steps) {
        // Uneven pulls, as an audio device makes them.
        while (done < step.position) {
            // Pulls of at most 333 frames put block boundaries at 333, 666 and so on, so a step at
            // frame 300 or 512 falls inside a block rather than on its edge.
            auto count = std::min<std::uint64_t>(step.position - done, 333);
            mixer.mix(std::span(out).subspan(done * 2, count * 2));
            done += count;
        }
        // Here done equals step.position, so the action's `now` is the step's frame.
        Context context { mixer, sounds, done, started };
        step.action(context);
    }
    // The last pull covers whatever remains up to test.length in one call.
    mixer.mix(std::span(out).subspan(done * 2));
    return out;
}

class MixerCases : public ::testing::TestWithParam<MixerCase> { };

TEST_P(MixerCases, ProducesThePredictedOutput)
{
    auto const& test = GetParam();
    Mixer mixer;
    Sounds sounds;
    std::vector<ChannelId> started;
    auto out = run(test, mixer, sounds, started);
    auto expected = predict(test);
    for (std::size_t i = 0; i < test.length; ++i) {
        // A tolerance of one 16-bit step leaves room for rounding when the mixer turns floats into
        // samples.
        ASSERT_NEAR(out[i * 2], expected[i].left, 1.0) << "left at frame " << i;
        ASSERT_NEAR(out[i * 2 + 1], expected[i].right, 1.0) << "right at frame " << i;
    }
}

// Sets only the volume; the routing stays at the default transform's values.
SoundTransform volume(float v)
{
    SoundTransform t;
    t.volume = v;
    return t;
}

SoundTransform panned(int pan)
{
    SoundTransform t;
    t.set_pan(pan);
    return t;
}

// The left output takes the right input and the right output takes half the left input: for ramp
// frame 0, with left 1 and right -2, the output is left -2 and right 0.5.
SoundTransform swapped()
{
    SoundTransform t;
    t.left_to_left = 0;
    t.right_to_left = 1;
    t.left_to_right = 0.5f;
    t.right_to_right = 0;
    return t;
}

// Starts from a default SoundInfo and lets the lambda change only the fields a case needs.
swf::SoundInfo info_with(std::function<void(swf::SoundInfo&)> const& change)
{
    swf::SoundInfo info;
    change(info);
    return info;
}

using S = Segment::Source;

// Each case lists the segments its steps should produce. In the sync_stop case the sync_stop start
// at 400 ends both ramp channels, giving 400 frames of the first and 300 of the one started at
// 100, while the loud channel plays on and the stopping start adds no sound of its own. In the
// transform change case the new volume is set after exactly 512 frames have been mixed, so it
// shows from frame 512, where the next pull begins.
INSTANTIATE_TEST_SUITE_P(
    Mixer, MixerCases,
    ::testing::Values(
        MixerCase { "starts_on_its_frame_inside_a_block",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, {}, 300); } } },
                    { { S::Ramp, 300, 0, ramp_length } } },
        MixerCase { "a_start_already_mixed_begins_at_once",
                    { { 700, [](Context& c) { c.start(c.sounds.ramp, {}, 10); } } },
                    { { S::Ramp, 700, 0, ramp_length } } },
        MixerCase { "in_and_out_points",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.in_point = 200; i.out_point = 600; })); } } },
                    { { S::Ramp, 0, 200, 400 } } },
        MixerCase { "out_point_past_the_end_plays_to_the_end",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.out_point = 9000; })); } } },
                    { { S::Ramp, 0, 0, ramp_length } } },
        MixerCase { "out_point_before_in_point_plays_nothing",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.in_point = 500; i.out_point = 400; })); } } },
                    {} },
        MixerCase { "loops_play_back_to_back",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.loop_count = 3; }), 10); } } },
                    { { S::Ramp, 10, 0, ramp_length }, { S::Ramp, 1010, 0, ramp_length }, { S::Ramp, 2010, 0, ramp_length } } },
        MixerCase { "loops_repeat_between_in_and_out",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.in_point = 100; i.out_point = 300; i.loop_count = 2; })); } } },
                    { { S::Ramp, 0, 100, 200 }, { S::Ramp, 200, 100, 200 } } },
        MixerCase { "loop_count_zero_plays_once",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.loop_count = 0; })); } } },
                    { { S::Ramp, 0, 0, ramp_length } } },
        MixerCase { "sync_stop_stops_every_channel_of_the_sound",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.start(c.sounds.ramp, {}, 100); c.start(c.sounds.loud, {}, 0); } },
                      { 400, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.sync_stop = true; })); } } },
                    { { S::Ramp, 0, 0, 400 }, { S::Ramp, 100, 0, 300 }, { S::Loud, 0, 0, ramp_length } } },
        MixerCase { "no_multiple_starts_nothing_while_the_sound_plays",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); } },
                      { 500, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.sync_no_multiple = true; })); } },
                      { 1500, [](Context& c) { c.start(c.sounds.ramp, info_with([](auto& i) { i.sync_no_multiple = true; })); } } },
                    { { S::Ramp, 0, 0, ramp_length }, { S::Ramp, 1500, 0, ramp_length } } },
        MixerCase { "envelope_fades_each_side_between_points",
                    { { 0, [](Context& c) {
                           c.start(c.sounds.ramp, info_with([](auto& i) {
                               // Each point is position, left level and right level, with 32768 as
                               // full level; the expected segments fade the left from 0 to 1 and
                               // the right from 1 to 0.5 over frames 0 to 500, then the left from
                               // 1 to 0.5 until 800, and after the last point both sides hold at
                               // 0.5.
                               i.envelope = std::vector<swf::SoundEnvelopePoint> { { 0, 0, 32768 }, { 500, 32768, 16384 }, { 800, 16384, 16384 } };
                           }));
                       } } },
                    { { S::Ramp, 0, 0, 500, {}, 0, 1, 1, 0.5f },
                      { S::Ramp, 500, 500, 300, {}, 1, 0.5f, 0.5f, 0.5f },
                      { S::Ramp, 800, 800, 200, {}, 0.5f, 0.5f, 0.5f, 0.5f } } },
        MixerCase { "envelope_counts_from_the_sound_start_past_the_in_point",
                    { { 0, [](Context& c) {
                           c.start(c.sounds.ramp, info_with([](auto& i) {
                               i.in_point = 400;
                               // The envelope positions count in the sound's own frames, so
                               // playback starts at frame 400 at full level and fades to silence
                               // by frame 600; the remaining 400 frames of the sound stay silent,
                               // which is why only 200 frames are expected.
                               i.envelope = std::vector<swf::SoundEnvelopePoint> { { 400, 32768, 32768 }, { 600, 0, 0 } };
                           }));
                       } } },
                    { { S::Ramp, 0, 400, 200, {}, 1, 0, 1, 0 } } },
        MixerCase { "channel_volume",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.mixer.set_transform(c.started[0], volume(0.5f)); } } },
                    { { S::Ramp, 0, 0, ramp_length, volume(0.5f) } } },
        MixerCase { "pan_left_silences_the_right",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.mixer.set_transform(c.started[0], panned(-100)); } } },
                    { { S::Ramp, 0, 0, ramp_length, panned(-100) } } },
        MixerCase { "pan_halfway_right",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.mixer.set_transform(c.started[0], panned(50)); } } },
                    { { S::Ramp, 0, 0, ramp_length, panned(50) } } },
        MixerCase { "transform_routes_across",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.mixer.set_transform(c.started[0], swapped()); } } },
                    { { S::Ramp, 0, 0, ramp_length, swapped() } } },
        MixerCase { "owner_and_master_transforms_multiply",
                    { { 0, [](Context& c) {
                           // The owner and master transforms are set before any frame of this step
                           // is mixed, so they apply from frame 0. Owner 7's channel gets the
                           // owner's half volume and then the master pan, while owner 8 has no
                           // owner transform and gets only the master pan.
                           c.start(c.sounds.ramp, {}, 0, 7);
                           c.start(c.sounds.ramp, {}, 2000, 8);
                           c.mixer.set_owner_transform(7, volume(0.5f));
                           c.mixer.set_master_transform(panned(-100));
                       } } },
                    { { S::Ramp, 0, 0, ramp_length, volume(0.5f).then(panned(-100)) },
                      { S::Ramp, 2000, 0, ramp_length, panned(-100) } } },
        MixerCase { "a_transform_change_applies_from_the_next_block",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); } },
                      { 512, [](Context& c) { c.mixer.set_transform(c.started[0], volume(0.25f)); } } },
                    { { S::Ramp, 0, 0, 512 }, { S::Ramp, 512, 512, 488, volume(0.25f) } } },
        MixerCase { "loud_sounds_clip_instead_of_wrapping",
                    { { 0, [](Context& c) { c.start(c.sounds.loud); c.start(c.sounds.loud, {}, 200); } } },
                    { { S::Loud, 0, 0, ramp_length }, { S::Loud, 200, 0, ramp_length } } },
        MixerCase { "stop_one_keeps_the_others",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.start(c.sounds.loud); } },
                      { 300, [](Context& c) { c.mixer.stop(c.started[1]); } } },
                    { { S::Ramp, 0, 0, ramp_length }, { S::Loud, 0, 0, 300 } } },
        MixerCase { "stop_owner",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp, {}, 0, 3); c.start(c.sounds.loud, {}, 0, 4); } },
                      { 300, [](Context& c) { c.mixer.stop_owner(4); } } },
                    { { S::Ramp, 0, 0, ramp_length }, { S::Loud, 0, 0, 300 } } },
        MixerCase { "stop_all",
                    { { 0, [](Context& c) { c.start(c.sounds.ramp); c.start(c.sounds.loud, {}, 100); } },
                      { 600, [](Context& c) { c.mixer.stop_all(); } } },
                    { { S::Ramp, 0, 0, 600 }, { S::Loud, 100, 0, 500 } } }),
    [](auto const& info) { return std::string(info.param.name); });

// The loud channel is stopped after 600 frames and reports nothing. The two ramps end on their own
// during the next 1000 frames, the first at frame 1000 and the second at 1100, and they are
// reported in that order, each with its owner. take_completions empties the queue, so a second
// call returns nothing.
TEST(Mixer, ReportsNaturalEndsButNotStops)
{
    Mixer mixer;
    Sounds sounds;
    auto first = mixer.start_sound(sounds.ramp, {}, { 0, 5 }).release_value();
    auto second = mixer.start_sound(sounds.ramp, {}, { 100, 6 }).release_value();
    auto stopped = mixer.start_sound(sounds.loud, {}, { 0, 7 }).release_value();
    std::vector<std::int16_t> out(2 * 600);
    mixer.mix(out);
    mixer.stop(stopped);
    EXPECT_TRUE(mixer.take_completions().empty());
    out.assign(2 * 1000, 0);
    mixer.mix(out);
    auto completions = mixer.take_completions();
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[0], (SoundCompletion { first, 5 }));
    EXPECT_EQ(completions[1], (SoundCompletion { second, 6 }));
    EXPECT_TRUE(mixer.take_completions().empty());
    EXPECT_FALSE(mixer.playing(first));
}

TEST(Mixer, TellsThePositionInsideTheSoundAndItsLength)
{
    Mixer mixer;
    Sounds sounds;
    swf::SoundInfo info;
    info.in_point = 100;
    auto id = mixer.start_sound(sounds.ramp, info, { 50, 0 }).release_value();
    std::vector<std::int16_t> out(2 * 300);
    mixer.mix(out);
    // The in point of 100 plus the 250 frames played since the start at frame 50, out of 300
    // mixed, gives 350.
    EXPECT_EQ(mixer.sound_position(id), 100u + 250u);
    EXPECT_TRUE(mixer.playing(id));
    EXPECT_TRUE(mixer.playing(*sounds.ramp));
    EXPECT_FALSE(mixer.playing(*sounds.loud));
    EXPECT_EQ(sounds.ramp->output_frames(), static_cast<std::uint64_t>(ramp_length));
    EXPECT_EQ(mixer.position(), 300u);
}

TEST(Mixer, PlaysLowRateSoundsForTheirTimeAtTheOutputRate)
{
    // 2756 mono samples at 5512.5 Hz last half a second; at the output rate, eight times higher,
    // that is 2756 * 8 = 22048 frames.
    std::vector<std::int16_t> samples(2756, 8000);
    auto sound = make_sound(3, 0, false, samples);   // 5512.5 Hz: 0.5 s
    EXPECT_EQ(sound->output_frames(), 22048u);
    Mixer mixer;
    ASSERT_FALSE(mixer.start_sound(sound, {}, {}).is_error());
    std::vector<std::int16_t> out(2 * 30000);
    mixer.mix(out);
    auto left = testing::left_channel(out);
    // Frame 11000 lies inside the sound and should carry its level of 8000 in 16-bit steps, within
    // two steps; frame 23000 lies past the sound's end and must be silent.
    EXPECT_NEAR(left[11000], 8000 / 32768.0, 2 / 32768.0);
    EXPECT_EQ(left[23000], 0.0f);
    EXPECT_EQ(mixer.take_completions().size(), 1u);
}

// The first ramp ends within the 1200 mixed frames, so a completion is pending when reset runs,
// and a second channel is still playing; reset must drop both, restore both transforms to the
// default, and keep the position at 1200.
TEST(Mixer, ResetClearsTransformsAndPendingCompletionsButKeepsTime)
{
    Mixer mixer;
    Sounds sounds;
    mixer.set_master_transform(volume(0.1f));
    mixer.set_owner_transform(9, volume(0.2f));
    ASSERT_FALSE(mixer.start_sound(sounds.ramp, {}, {}).is_error());
    std::vector<std::int16_t> out(2 * 1200);
    mixer.mix(out);
    ASSERT_FALSE(mixer.start_sound(sounds.ramp, {}, {}).is_error());
    mixer.reset();
    EXPECT_EQ(mixer.channel_count(), 0u);
    EXPECT_TRUE(mixer.take_completions().empty());
    EXPECT_EQ(mixer.master_transform(), SoundTransform {});
    EXPECT_EQ(mixer.owner_transform(9), SoundTransform {});
    EXPECT_EQ(mixer.position(), 1200u);
}

TEST(Mixer, RefusesStartsBeyondTheChannelLimit)
{
    Mixer mixer;
    Sounds sounds;
    std::size_t started = 0;
    Result<ChannelId> last = ChannelId {};
    // Starts channels until one is refused; every start that succeeds counts, so the channel count
    // must equal the number of successes, and the limit must lie above 32.
    while (!(last = mixer.start_sound(sounds.ramp, {}, {})).is_error())
        ++started;
    EXPECT_EQ(last.error().kind, ErrorKind::Limit);
    EXPECT_EQ(mixer.channel_count(), started);
    EXPECT_GT(started, 32u);
}

TEST(Mixer, UnsupportedSoundsAreRefusedAtDefinition)
{
    swf::DefineSound tag;
    tag.spec.format = swf::SoundFormat::Nellymoser;
    tag.data.assign(100, 0);
    auto sound = Sound::create(tag);
    ASSERT_TRUE(sound.is_error());
    EXPECT_EQ(sound.error().message, "Nellymoser sound is not supported");
    tag.spec.format = swf::SoundFormat::Mp3;
    // An MP3 claim of 0xffffffff frames must be refused as a Limit error from the header values
    // alone.
    tag.sample_count = 0xffffffffu;
    EXPECT_EQ(Sound::create(tag).error().kind, ErrorKind::Limit);
}

TEST(SoundTransform, PanRoundTripsThroughTheTransform)
{
    for (int pan : { -100, -40, 0, 25, 100 }) {
        SoundTransform transform;
        transform.set_pan(pan);
        EXPECT_EQ(transform.pan(), pan);
    }
}

TEST(Mixer, ControlCallsWhileAnotherThreadPullsStayConsistent)
{
    Mixer mixer;
    Sounds sounds;
    std::atomic<bool> done { false };
    // The puller mixes 300-frame blocks without pause until `done`, while the main thread below
    // makes control calls at the same time.
    std::thread puller([&] {
        std::vector<std::int16_t> out(2 * 300);
        while (!done)
            mixer.mix(out);
    });
    // Waits until the puller has mixed at least once, so the control calls really overlap with
    // mixing.
    while (mixer.position() == 0)
        std::this_thread::yield();
    std::vector<ChannelId> ids;
    std::size_t refused = 0;
    std::size_t failed = 0;
    for (int i = 0; i < 2000; ++i) {
        // Alternates between the two sounds and spreads the channels over owners 0 to 4, each
        // start set at the current mixer position.
        auto id = mixer.start_sound(i % 2 ? sounds.ramp : sounds.loud, {}, { mixer.position(), static_cast<OwnerId>(i % 5) });
        if (id.is_error()) {
            // A refusal at the channel limit is allowed; any other error counts as a failure, and
            // the test expects none.
            ++(id.error().kind == ErrorKind::Limit ? refused : failed);
            continue;
        }
        ids.push_back(id.value());
        // The id at the middle of the list may already be stopped or ended, so transform calls and
        // stops are also made on channels that are gone.
        mixer.set_transform(ids[ids.size() / 2], volume(0.5f));
        if (i % 7 == 0)
            mixer.stop(ids[ids.size() / 3]);
        if (i % 100 == 0)
            mixer.stop_owner(static_cast<OwnerId>(i % 5));
        mixer.take_completions();
    }
    done = true;
    puller.join();
    EXPECT_EQ(failed, 0u);
    // Each of the 2000 starts was either accepted or refused at the limit.
    EXPECT_EQ(ids.size() + refused, 2000u);
    EXPECT_LE(mixer.channel_count(), 256u);
}

}
}
