// Keys and focus on a session of its own: typing into input fields, the caret, Tab order,
// and buttons that Tab and Enter work.

#include "flash/player/session.h"
#include "flash/player/text_editing.h"
#include "flash/render/device_fonts.h"
#include "signal_analysis.h"
#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::player::test {
namespace {

// Positions are in stage pixels. max_length is passed to the field unchanged.
struct FieldSpec {
    std::string name;
    double x;
    double y;
    bool read_only { false };
    bool multiline { false };
    std::optional<std::uint16_t> max_length;
};

// 60 × 20 input fields, named, where the specs put them.
std::shared_ptr<swf::Movie const> field_movie(std::vector<FieldSpec> const& fields, bool with_button = false)
{
    swf::MovieBuilder movie({ .width = 200, .height = 100, .frame_rate = 10 });
    std::uint16_t depth = 1;
    for (auto const& spec : fields) {
        swf::DefineEditText field;
        // The bounds are in twips: 60·20 = 1200 wide and 20·20 = 400 high, which is 60 × 20
        // pixels.
        field.bounds = { Twips(0), Twips(60 * 20), Twips(0), Twips(20 * 20) };
        field.read_only = spec.read_only;
        field.multiline = spec.multiline;
        field.max_length = spec.max_length;
        // 240 twips is 12 pixels.
        field.font_height = 240;
        auto id = movie.define(field);
        // Depths count up from 1 in the order given, and the button takes the next one, so the
        // stacking follows the spec list.
        movie.place(depth++, id, { .matrix = swf::translate_px(spec.x, spec.y), .name = spec.name });
    }
    if (with_button) {
        auto parts = define_button_parts(movie);
        auto button = movie.define(three_state_button(parts.up, parts.over, parts.down, parts.hit));
        // The button sits at (120, 40), between the top fields and a field at y 60, which the Tab
        // order test depends on.
        movie.place(depth++, button, { .matrix = swf::translate_px(120, 40), .name = "button" });
    }
    movie.show_frame();
    return std::make_shared<swf::Movie const>(movie.build());
}

// The fixture drives a Session directly, without a Player, so tests can send key and mouse events
// and read the keyboard's focus and caret.
class Keyboard : public testing::Test {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }

    void start(std::shared_ptr<swf::Movie const> movie)
    {
        auto library = display::Library::create(std::move(movie));
        // The sound library writes its warnings into the fixture's own vector.
        sounds = std::make_unique<SoundLibrary>(*library, warnings);
        context = std::make_unique<SessionContext>(SessionContext { library, *sounds, mixer, fonts, settings });
        session = std::make_unique<Session>(*context);
        // One step runs the first frame, so the placed fields exist before named() looks for them.
        session->step();
    }

    display::DisplayObject* named(std::string const& name)
    {
        return session->root().display_list().by_name(name, display::NameMatch::CaseSensitive);
    }

    // The named object is expected to be an edit text. A missing name yields a null pointer, which
    // is then dereferenced.
    std::string text(std::string const& name) { return static_cast<display::EditText*>(named(name))->text(); }

    void type(std::u32string const& characters)
    {
        for (char32_t c : characters) {
            // A lower-case letter is sent with its upper-case key code, so 'b' (98) goes as key 66
            // with character 'b'. Any other character uses its own code point as the key code.
            session->key_down(c >= 'a' && c <= 'z' ? static_cast<int>(c - 'a' + 'A') : static_cast<int>(c), c);
            session->key_up(c >= 'a' && c <= 'z' ? static_cast<int>(c - 'a' + 'A') : static_cast<int>(c), c);
        }
    }

    void press(int virtual_key)
    {
        // Keys that type nothing carry character 0.
        session->key_down(virtual_key, 0);
        session->key_up(virtual_key, 0);
    }

    // A click at stage pixels.
    void click(double x, double y)
    {
        // Stage pixels become twips here: click(20, 20) sends (400, 400).
        session->mouse_down(x * 20, y * 20);
        session->mouse_up(x * 20, y * 20);
    }

    // The members are destroyed in reverse order, so the session goes first, before the context,
    // sounds, mixer, fonts and settings it was built from.
    std::vector<std::string> warnings;
    audio::Mixer mixer;
    render::QtDeviceFonts fonts;
    PlayerSettings settings;
    std::unique_ptr<SoundLibrary> sounds;
    std::unique_ptr<SessionContext> context;
    std::unique_ptr<Session> session;
};

TEST_F(Keyboard, AClickFocusesAnInputFieldThatThenTakesTyping)
{
    start(field_movie({ { "first", 10, 10 } }));
    type(U"ab");
    // Nothing has focus yet, so the typing is lost.
    EXPECT_EQ(text("first"), "");
    // (20, 20) falls inside "first", which covers (10, 10) to (70, 30).
    click(20, 20);
    EXPECT_EQ(session->keyboard().focus(), named("first"));
    type(U"abc");
    EXPECT_EQ(text("first"), "abc");
    // A click on empty stage takes focus away, so the later 'd' is lost.
    click(150, 80);
    EXPECT_EQ(session->keyboard().focus(), nullptr);
    type(U"d");
    EXPECT_EQ(text("first"), "abc");
}

struct EditCase {
    std::string name;
    std::vector<std::variant<std::u32string, int>> keys;   // typed text, or a virtual key
    std::string text;
    std::size_t caret;
};

class KeyboardEdit : public Keyboard, public testing::WithParamInterface<EditCase> { };

TEST_P(KeyboardEdit, KeysEditTheTextAndMoveTheCaret)
{
    // The field is editable and multiline, with at most 6 characters.
    start(field_movie({ { "field", 10, 10, false, true, 6 } }));
    click(20, 20);
    for (auto const& key : GetParam().keys) {
        if (auto const* text = std::get_if<std::u32string>(&key))
            type(*text);
        else
            press(std::get<int>(key));
    }
    EXPECT_EQ(text("field"), GetParam().text);
    EXPECT_EQ(session->keyboard().caret(), GetParam().caret);
}

using namespace virtual_key;
// Enter in a multiline field inserts '\r'. In "home_and_end_of_a_line", Home goes to the start of
// the second line (index 3), X is inserted there, and End moves to the end of "Xcd" at 6. In
// "maximum_length", the last two of eight characters are dropped.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardEdit,
                         testing::Values(EditCase { "typing", { U"abc" }, "abc", 3 },
                                         EditCase { "insert_after_left", { U"abc", Left, Left, U"X" }, "aXbc", 2 },
                                         EditCase { "backspace", { U"abc", Left, Backspace }, "ac", 1 },
                                         EditCase { "backspace_at_start", { U"ab", Home, Backspace }, "ab", 0 },
                                         EditCase { "delete", { U"abc", Home, Delete }, "bc", 0 },
                                         EditCase { "delete_at_end", { U"abc", Delete }, "abc", 3 },
                                         EditCase { "right_stops_at_end", { U"ab", Right, Right }, "ab", 2 },
                                         EditCase { "enter_breaks_the_line", { U"ab", Enter, U"c" }, "ab\rc", 4 },
                                         EditCase { "home_and_end_of_a_line", { U"ab", Enter, U"cd", Home, U"X", End }, "ab\rXcd", 6 },
                                         EditCase { "maximum_length", { U"abcdefgh" }, "abcdef", 6 }),
                         [](auto const& info) { return info.param.name; });

TEST_F(Keyboard, ASingleLineFieldRefusesLineBreaks)
{
    start(field_movie({ { "field", 10, 10 } }));
    click(20, 20);
    type(U"a");
    press(Enter);
    type(U"b");
    // Enter adds nothing to a single-line field.
    EXPECT_EQ(text("field"), "ab");
}

TEST_F(Keyboard, AReadOnlyFieldTakesNeitherFocusNorTyping)
{
    start(field_movie({ { "field", 10, 10, true } }));
    click(20, 20);
    type(U"a");
    EXPECT_EQ(session->keyboard().focus(), nullptr);
    EXPECT_EQ(text("field"), "");
}

TEST_F(Keyboard, TabGoesThroughFieldsAndButtonsInReadingOrder)
{
    // By position: left (10, 10), right (100, 10), button (120, 40), lower (10, 60). Reading order
    // goes top to bottom and left to right, then wraps back to the first.
    start(field_movie({ { "lower", 10, 60 }, { "right", 100, 10 }, { "left", 10, 10 } }, true));
    std::vector<std::string> order;
    for (int i = 0; i < 5; ++i) {
        press(Tab);
        order.push_back(session->keyboard().focus()->name());
    }
    EXPECT_EQ(order, (std::vector<std::string> { "left", "right", "button", "lower", "left" }));
    // Holding Shift reverses Tab, so focus goes from "left" back to "lower".
    session->key_down(Shift, 0);
    press(Tab);
    EXPECT_EQ(session->keyboard().focus()->name(), "lower");
    session->key_up(Shift, 0);
    EXPECT_FALSE(session->keyboard().is_down(Shift));
}

TEST_F(Keyboard, EnterPressesAndReleasesAFocusedButton)
{
    swf::MovieBuilder movie({ .width = 200, .height = 100, .frame_rate = 10 });
    auto parts = define_button_parts(movie);
    auto button = movie.define(three_state_button(parts.up, parts.over, parts.down, parts.hit));
    swf::DefineButtonSound sounds_tag;
    sounds_tag.button_id = button;
    // The button has two sounds defined, and both must start when Enter presses and releases it.
    sounds_tag.sounds[2].sound_id = movie.define(tone(660, 2205));
    sounds_tag.sounds[3].sound_id = movie.define(tone(880, 2205));
    movie.add(sounds_tag);
    movie.place(1, button);
    movie.show_frame();
    start(std::make_shared<swf::Movie const>(movie.build()));

    press(Enter);
    // Without focus, Enter presses nothing and no channel starts.
    EXPECT_EQ(mixer.channel_count(), 0u);
    press(Tab);
    EXPECT_TRUE(session->keyboard().shows_focus_rectangle());
    press(Enter);
    // The buffer holds 2205 stereo frames, with left and right samples interleaved, hence ×2.
    std::vector<std::int16_t> mixed(2205 * 2);
    mixer.mix(mixed);
    auto left = audio::testing::left_channel(mixed);
    EXPECT_GT(audio::testing::tone_amplitude(left, 44100, 660), 0.3);
    EXPECT_GT(audio::testing::tone_amplitude(left, 44100, 880), 0.3);
}

TEST_F(Keyboard, TheCaretStandsAfterTheTextAndOnItsLine)
{
    start(field_movie({ { "field", 10, 10, false, true } }));
    auto& field = static_cast<display::EditText&>(*named("field"));
    auto empty = caret_line(field, 0, fonts);
    // An empty field puts the caret at the gutter.
    EXPECT_DOUBLE_EQ(empty.x, display::text_gutter_twips);
    click(20, 20);
    type(U"ab");
    auto after = caret_line(field, 2, fonts);
    // After "ab" the caret moves more than 100 twips (5 pixels) right and stays on the same line
    // within 40 twips.
    EXPECT_GT(after.x, empty.x + 100);
    EXPECT_NEAR(after.top, empty.top, 40);
    press(Enter);
    auto next_line = caret_line(field, 3, fonts);
    // After Enter, caret 3 starts the next line at the gutter, more than 200 twips lower.
    EXPECT_DOUBLE_EQ(next_line.x, display::text_gutter_twips);
    EXPECT_GT(next_line.top, after.top + 200);
    // A point takes the caret to the nearer side of the letter it falls on.
    double const x0 = caret_line(field, 0, fonts).x;
    double const x1 = caret_line(field, 1, fonts).x;
    double const x2 = caret_line(field, 2, fonts).x;
    double const y = after.top + 50;
    // Half way between carets 0 and 1 is the middle of 'a'. A point 5 twips to its left gives 0,
    // one 5 twips to its right gives 1, and the same holds for 'b'. On the second line, x0 gives
    // 3.
    EXPECT_EQ(caret_at(field, (x0 + x1) / 2 - 5, y, fonts), 0u);
    EXPECT_EQ(caret_at(field, (x0 + x1) / 2 + 5, y, fonts), 1u);
    EXPECT_EQ(caret_at(field, (x1 + x2) / 2 + 5, y, fonts), 2u);
    EXPECT_EQ(caret_at(field, x0, next_line.top + 50, fonts), 3u);
}

TEST_F(Keyboard, AFocusedFieldShowsItsCaretInTheFrame)
{
    Player player;
    player.load_bytes(swf::write_movie(*field_movie({ { "field", 10, 10 } }), swf::Compression::None));
    auto before = render(player, 200, 100);
    // Player takes stage pixels here, where the session in the fixture takes twips.
    player.mouse_down(20, 20, MouseButton::Left);
    player.mouse_up(20, 20, MouseButton::Left);
    auto after = render(player, 200, 100);
    // The caret: a line just inside the field's two-pixel gutter.
    EXPECT_EQ(pixel(before, 12, 18), (Rgba { 255, 255, 255, 255 }));
    // The field starts at x 10, so its two-pixel gutter puts the caret at x 12. Before the click
    // the field shows white there; after it, the caret shows black.
    EXPECT_EQ(pixel(after, 12, 18), (Rgba { 0, 0, 0, 255 }));
    // The field is empty, so nothing but the caret is drawn and x 40 stays white.
    EXPECT_EQ(pixel(after, 40, 18), (Rgba { 255, 255, 255, 255 }));
}

TEST(KeyPressCode, NamesPrintableCharactersAndTheEditingKeys)
{
    // Printable characters map to themselves, and editing keys map to fixed small codes. A key
    // with neither, such as Shift, gives 0, as does a non-ASCII character sent with key code 0.
    EXPECT_EQ(key_press_code(65, U'a'), 'a');
    EXPECT_EQ(key_press_code(65, U'A'), 'A');
    EXPECT_EQ(key_press_code(Space, U' '), ' ');
    EXPECT_EQ(key_press_code(Left, 0), 1);
    EXPECT_EQ(key_press_code(Enter, U'\r'), 13);
    EXPECT_EQ(key_press_code(Tab, U'\t'), 18);
    EXPECT_EQ(key_press_code(Escape, 0x1B), 19);
    EXPECT_EQ(key_press_code(Shift, 0), 0);
    EXPECT_EQ(key_press_code(0, U'好'), 0);
}

}
}
