/*
 * Builds one lesson into a zlib-compressed SWF movie. LessonMovie's constructor defines an
 * embedded font covering the lesson text, the fixed captions and printable ASCII, because every
 * text field refers to it. build() defines the background, title, tab and navigation buttons and
 * one sprite per page (an opening page plus one per lesson page), and places the shared chrome on
 * the root timeline. It then lays out a run of frames per page: a label, a script storing the page
 * number in the root variable "page", the page sprite at depth_page, one narration block per
 * frame, and a stop on the last frame. Tab and navigation scripts jump to those labels, the
 * navigation ones reading "page", while word and symbol cards play event sounds defined once per
 * phoneme string and pace.
 */
#include "content/builder/lesson_movie.h"

#include "content/builder/art.h"
#include "content/builder/kk_phonemes.h"
#include "content/builder/text_fields.h"
#include "flash/avm1/assembler.h"
#include "flash/swf/builder.h"
#include "flash/swf/compression.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace content {

namespace swf = flash::swf;
namespace avm1 = flash::avm1;

namespace {

// The fixed captions, in the lessons' own words.
constexpr char const* caption_intro_tab = "开始";
constexpr char const* caption_previous = "◀ 上一页";
constexpr char const* caption_replay = "再听一遍";
constexpr char const* caption_next = "下一页 ▶";
constexpr char const* caption_mouth = "口形";
constexpr char const* caption_tongue = "舌位";
constexpr char const* caption_pair = "对比";
constexpr char const* caption_listen = "点一下，听一听";

// Depths on the root timeline and in a page.
constexpr std::uint16_t depth_background = 1, depth_title = 2, depth_tabs = 10, depth_navigation = 60,
                        depth_page = 100;

// Frames a page stays in motion at least, and after its narration ends.
constexpr int min_page_frames = 18;
constexpr int tail_frames = 6;

constexpr double tab_top = 38, tab_height = 24, margin = 10;

// A piece laid over a button face, at its offset in pixels from the face's corner.
struct Item {
    std::uint16_t id;
    double x;
    double y;
};

// Labels are "p0" for the opening page and "p1" onward; step_script builds the same form at run
// time from "p" plus a number.
std::string page_label(std::size_t page)
{
    return "p" + std::to_string(page);
}

swf::Bytes assembled(avm1::Assembler& script)
{
    // An assembly failure becomes a SourceError, so the movie is never written with a broken
    // script.
    auto bytes = script.finish();
    if (bytes.is_error())
        throw SourceError("a lesson script did not assemble: " + bytes.error().to_string());
    return bytes.release_value();
}

class LessonMovie {
public:
    LessonMovie(Lesson const& lesson, std::u16string const& glyph_text, GlyphSource const& glyphs, SoundBank& sounds)
        : m_lesson(lesson)
        , m_sounds(sounds)
        , m_movie({ .width = stage_width, .height = stage_height, .frame_rate = lesson_frame_rate,
                    .background = palette::page_top, .version = lesson_swf_version })
    {
        // The font is defined before anything else, since field() passes m_font to every text
        // field.
        std::u16string text = glyph_text;
        for (char const* caption : { caption_intro_tab, caption_previous, caption_replay, caption_next, caption_mouth,
                                     caption_tongue, caption_pair, caption_listen })
            text += QString::fromUtf8(caption).toStdU16String();
        // Printable ASCII 0x20 to 0x7E is always included, covering the brackets around KK text
        // and any Latin letters.
        for (char16_t c = 0x20; c < 0x7f; ++c)
            text += c;
        m_font = m_movie.define(glyphs.font(text, "yinbiao Lesson Sans"));
    }

    swf::Bytes build()
    {
        // Everything is defined before the first place, so every id exists when it is placed;
        // there is one tab more than there are lesson pages, for the opening page.
        std::uint16_t const background = m_movie.define_shape(page_background(stage_width, stage_height));
        std::uint16_t const title = field(m_lesson.title, stage_width - 2 * margin, 26, { 17, palette::white });
        std::vector<std::uint16_t> tabs;
        for (std::size_t k = 0; k <= m_lesson.pages.size(); ++k)
            tabs.push_back(tab_button(k));
        auto const previous = navigation_button(caption_previous, previous_script());
        auto const replay = navigation_button(caption_replay, replay_script());
        auto const next = navigation_button(caption_next, next_script());
        std::vector<std::uint16_t> pages { intro_page() };
        for (std::size_t k = 0; k < m_lesson.pages.size(); ++k)
            pages.push_back(lesson_page(k));

        m_movie.place(depth_background, background);
        m_movie.place(depth_title, title, { .matrix = swf::translate_px(margin, 5) });
        for (std::size_t k = 0; k < tabs.size(); ++k)
            m_movie.place(static_cast<std::uint16_t>(depth_tabs + k), tabs[k], { .matrix = swf::translate_px(tab_x(k), tab_top) });
        double const nav_y = stage_height - 38;
        m_movie.place(depth_navigation, previous, { .matrix = swf::translate_px(margin, nav_y) });
        m_movie.place(depth_navigation + 1, replay, { .matrix = swf::translate_px((stage_width - nav_width) / 2, nav_y) });
        m_movie.place(depth_navigation + 2, next, { .matrix = swf::translate_px(stage_width - margin - nav_width, nav_y) });
        // One stream head before the first page's frames; page_frames then adds at most one block
        // per frame.
        swf::SoundStreamHead head;
        head.playback = { swf::SoundFormat::UncompressedLittleEndian, 2, true, false };
        head.stream = mp3_voice_spec;
        // One block per frame means the voice rate divided by the frame rate: for example 22050
        // samples a second at 24 frames gives 918.75, rounded to 919.
        head.samples_per_block = static_cast<std::uint16_t>(std::lround(voice_rate / lesson_frame_rate));
        head.latency_seek = 0;
        m_movie.add(head);
        for (std::size_t k = 0; k < pages.size(); ++k)
            page_frames(k, pages[k]);
        return m_movie.write(swf::Compression::Zlib);
    }

private:
    static constexpr double nav_width = 110, nav_height = 30;

    std::uint16_t field(std::string text, double width, double height, TextStyle const& style)
    {
        return m_movie.define(text_field(std::move(text), width, height, style, m_font));
    }

    // Shares the width left after margins and 4-pixel gaps between count tabs, capped at 64: with
    // 535 pixels and 6 tabs, (535 − 20 − 20) / 6 = 82.5, which becomes 64; with 10 tabs it is (515
    // − 36) / 10 = 47.9.
    double tab_width() const
    {
        auto const count = static_cast<double>(m_lesson.pages.size() + 1);
        return std::min(64.0, (stage_width - 2 * margin - 4 * (count - 1)) / count);
    }

    // Uses the same width and 4-pixel gap as tab_width, so tab k and the marker under it line up.
    double tab_x(std::size_t k) const { return margin + static_cast<double>(k) * (tab_width() + 4); }

    // A button of width × height: a face for each state, the items on top (pushed down a pixel
    // while pressed), a sound on press and a script on release.
    std::uint16_t button(std::array<std::uint16_t, 3> faces, std::vector<Item> const& items,
                         std::optional<std::uint16_t> sound, std::optional<swf::Bytes> script)
    {
        swf::DefineButton definition;
        definition.version = 2;
        auto const record = [](std::uint16_t id, std::uint16_t depth, double x, double y) {
            swf::ButtonRecord r;
            r.character_id = id;
            r.depth = depth;
            r.matrix = swf::translate_px(x, y);
            return r;
        };
        // Three face records at depth 1, one per state; only the Up record takes part in hit
        // testing, so the clickable area is the resting face's shape.
        for (int state = 0; state < 3; ++state) {
            auto face = record(faces[static_cast<std::size_t>(state)], 1, 0, 0);
            face.state_up = state == 0;
            face.state_over = state == 1;
            face.state_down = state == 2;
            face.state_hit_test = state == 0;
            definition.records.push_back(face);
        }
        // Each item appears twice at the same depth, from depth 2 up, above the face: once for Up
        // and Over, and once a pixel lower for Down.
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto const depth = static_cast<std::uint16_t>(2 + i);
            auto resting = record(items[i].id, depth, items[i].x, items[i].y);
            resting.state_up = resting.state_over = true;
            definition.records.push_back(resting);
            auto pressed = record(items[i].id, depth, items[i].x, items[i].y + 1);
            pressed.state_down = true;
            definition.records.push_back(pressed);
        }
        // The script runs on release with the pointer still over the button.
        if (script)
            definition.actions.push_back({ swf::button_condition::OverDownToOverUp, 0, std::move(*script) });
        auto const id = m_movie.define(std::move(definition));
        if (sound) {
            swf::DefineButtonSound sounds;
            sounds.button_id = id;
            // Slot 2 of a button's four sounds plays on the move from Over to Down, the press;
            // sync_no_multiple keeps a press from starting the sound again while it is still
            // playing.
            sounds.sounds[2].sound_id = *sound;
            sounds.sounds[2].info.sync_no_multiple = true;
            m_movie.add(sounds);
        }
        return id;
    }

    std::array<std::uint16_t, 3> card_faces(double width, double height)
    {
        return { m_movie.define_shape(card(width, height, Face::Up)), m_movie.define_shape(card(width, height, Face::Over)),
                 m_movie.define_shape(card(width, height, Face::Down)) };
    }

    std::uint16_t tab_button(std::size_t k)
    {
        double const width = tab_width();
        std::array<std::uint16_t, 3> faces { m_movie.define_shape(tab_face(width, tab_height, Face::Up)),
                                             m_movie.define_shape(tab_face(width, tab_height, Face::Over)),
                                             m_movie.define_shape(tab_face(width, tab_height, Face::Down)) };
        // Tab 0 opens the opening page; tab k opens lesson page k − 1, whose frames are labelled
        // "p" + k.
        std::string const caption = k == 0 ? caption_intro_tab : m_lesson.pages[k - 1].tab;
        auto const label = field(caption, width, tab_height, { 14, palette::ink, swf::TextAlign::Center });
        avm1::Assembler script(lesson_swf_version);
        // Play is needed because every page's frames end on a stop, so a jump alone would stay
        // halted on the label's frame.
        script.goto_label(page_label(k)).action(avm1::ActionCode::Play);
        return button(faces, { { label, 0, 2 } }, std::nullopt, assembled(script));
    }

    std::uint16_t navigation_button(char const* caption, swf::Bytes script)
    {
        auto const label = field(caption, nav_width, nav_height, { 14, palette::ink, swf::TextAlign::Center });
        return button(card_faces(nav_width, nav_height), { { label, 0, 5 } }, std::nullopt, std::move(script));
    }

    // gotoAndPlay("p" + (page + step)) on the root; a step back from the first page or on
    // from the last does nothing.
    swf::Bytes step_script(int step)
    {
        // Going back compares 0 < page, and going on compares page < pages.size(); if the
        // comparison is false the jump is skipped, which covers page 0 and the last page, which
        // has the number pages.size().
        avm1::Assembler script(lesson_swf_version);
        auto const skip = script.label();
        if (step != 0) {
            if (step < 0)
                script.push({ 0 }).push({ "page" }).action(avm1::ActionCode::GetVariable);
            else
                script.push({ "page" }).action(avm1::ActionCode::GetVariable).push({ static_cast<std::int32_t>(m_lesson.pages.size()) });
            script.action(avm1::ActionCode::Less2).action(avm1::ActionCode::Not).branch_if(skip);
        }
        // Pushes "p", then page + step; the second Add2 concatenates them into a label such as
        // "p3", and goto_frame2(true) jumps there and plays. Step 0 restarts the current page,
        // which replays its narration.
        script.push({ "p" }).push({ "page" }).action(avm1::ActionCode::GetVariable).push({ step })
            .action(avm1::ActionCode::Add2).action(avm1::ActionCode::Add2).goto_frame2(true).bind(skip);
        return assembled(script);
    }
    swf::Bytes previous_script() { return step_script(-1); }
    swf::Bytes next_script() { return step_script(1); }
    swf::Bytes replay_script() { return step_script(0); }

    std::uint16_t word_button(Word const& word, double width, double height)
    {
        // Cards narrower than 120 pixels get a smaller spelling, and the KK line sits right under
        // the spelling at word_size + 8.
        double const word_size = width < 120 ? 17 : 19;
        auto const spelling = field(highlighted_spelling(word), width, word_size + 8,
                                    { word_size, palette::ink, swf::TextAlign::Center, false, true });
        auto const kk = field("[" + word.kk + "]", width, 18, { 13, palette::soft_ink, swf::TextAlign::Center });
        // The sound comes from the KK transcription, so the card says exactly what it shows.
        auto const sound = event_sound(kk_to_phonemes(word.kk), word_pace);
        return button(card_faces(width, height), { { spelling, 0, 2 }, { kk, 0, word_size + 8 } }, sound, std::nullopt);
    }

    std::uint16_t symbol_button(Page const& page, double width, double height, double size)
    {
        auto const symbol = field(page.symbol, width, size * 1.3, { size, palette::symbol_ink, swf::TextAlign::Center });
        auto const sound = event_sound(page.sound, symbol_pace);
        // Centres the symbol's field of height size × 1.3 vertically on the card.
        return button(card_faces(width, height), { { symbol, 0, (height - size * 1.3) / 2 } }, sound, std::nullopt);
    }

    // The mouth moving into its shape, holding it, and back (or gliding from one shape to
    // another), over and over.
    std::uint16_t mouth_sprite(Movement<MouthShape> const& mouth)
    {
        // A nearly closed rest shape; a mouth with only a start morphs from rest to that shape and
        // back each cycle.
        MouthShape const rest { 0.05, 0.5, 0 };
        MouthShape const from = mouth.end ? mouth.start : rest;
        MouthShape const to = mouth.end ? *mouth.end : mouth.start;
        std::vector<std::uint16_t> pieces;
        for (auto& piece : mouth_morphs(from, to))
            pieces.push_back(m_movie.define(std::move(piece)));
        swf::SpriteBuilder sprite;
        for (int frame = 0; frame < motion_frames; ++frame) {
            // Maps the motion value onto the morph ratio range 0 to 65535: for example 0.5 gives
            // 32767.5, which rounds to 32768.
            auto const ratio = static_cast<std::uint16_t>(std::lround(motion(frame) * 65535));
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // Depth 1 + i keeps the order returned by mouth_morphs as the stacking order.
                auto const depth = static_cast<std::uint16_t>(1 + i);
                if (frame == 0)
                    sprite.place(depth, pieces[i], { .ratio = ratio });
                else
                    sprite.move(depth, { .ratio = ratio });
            }
            sprite.show_frame();
        }
        return m_movie.define_sprite(sprite);
    }

    // The tongue's dot, still or travelling with the mouth's glide.
    std::uint16_t tongue_sprite(Movement<TonguePlace> const& tongue)
    {
        auto const dot = m_movie.define_shape(tongue_dot());
        swf::SpriteBuilder sprite;
        auto const start = chart_point(tongue.start);
        auto const end = chart_point(tongue.end.value_or(tongue.start));
        for (int frame = 0; frame < motion_frames; ++frame) {
            // Without an end the dot stays at its start, but the sprite still runs the full 30
            // frames, like the mouth beside it.
            double const t = tongue.end ? motion(frame) : 0;
            auto const matrix = swf::translate_px(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t);
            if (frame == 0)
                sprite.place(1, dot, { .matrix = matrix });
            else
                sprite.move(1, { .matrix = matrix });
            sprite.show_frame();
        }
        return m_movie.define_sprite(sprite);
    }

    // One cycle of the motion: rest, ease in, hold, ease out.
    static constexpr int motion_frames = 30;
    // Frames 0 to 6 ease up, 7 to 18 hold at 1, 19 to 25 ease down, and 26 to 29 rest at 0. For
    // example frame 3 gives smooth(3 / 7) ≈ 0.39, and frame 25 gives smooth(1 / 7) ≈ 0.055.
    static double motion(int frame)
    {
        constexpr int ease = 7, hold = 12;
        auto const smooth = [](double t) { return t * t * (3 - 2 * t); };
        if (frame < ease)
            return smooth(frame / double(ease));
        if (frame < ease + hold)
            return 1;
        if (frame < 2 * ease + hold)
            return smooth(1 - (frame - ease - hold) / double(ease));
        return 0;
    }

    std::string paragraphs(std::vector<std::string> const& texts) const
    {
        // Joins with single line breaks and adds none before the first text; an empty list gives
        // an empty string.
        std::string joined;
        for (auto const& text : texts)
            joined += (joined.empty() ? "" : "\n") + text;
        return joined;
    }

    std::uint16_t intro_page()
    {
        swf::SpriteBuilder sprite;
        std::uint16_t depth = 1;
        // The marker is part of the page sprite, so it changes tab as the page changes.
        sprite.place(depth++, m_movie.define_shape(tab_marker(tab_width())), { .matrix = swf::translate_px(tab_x(0), tab_top + tab_height + 2) });
        sprite.place(depth++, field(m_lesson.title, stage_width - 2 * margin, 32, { 22, palette::symbol_ink, swf::TextAlign::Center }),
                     { .matrix = swf::translate_px(margin, 82) });
        sprite.place(depth++, field(paragraphs(m_lesson.intro), stage_width - 4 * margin, 120, { 15, palette::ink, swf::TextAlign::Left, true }),
                     { .matrix = swf::translate_px(2 * margin, 128) });
        std::vector<Page const*> symbols;
        for (auto const& page : m_lesson.pages)
            if (!page.symbol.empty())
                symbols.push_back(&page);
        if (!symbols.empty()) {
            double const width = 92, gap = 14;
            // Centres the row of symbol cards: for example 3 cards give 3 × 92 + 2 × 14 = 304
            // pixels, starting at (535 − 304) / 2 = 115.5 on the 535-pixel stage.
            double const total = static_cast<double>(symbols.size()) * width + static_cast<double>(symbols.size() - 1) * gap;
            for (std::size_t i = 0; i < symbols.size(); ++i)
                sprite.place(depth++, symbol_button(*symbols[i], width, 76, 40),
                             { .matrix = swf::translate_px((stage_width - total) / 2 + static_cast<double>(i) * (width + gap), 262) });
            sprite.place(depth++, field(caption_listen, stage_width - 2 * margin, 20, { 13, palette::soft_ink, swf::TextAlign::Center }),
                         { .matrix = swf::translate_px(margin, 344) });
        }
        sprite.show_frame();
        return m_movie.define_sprite(sprite);
    }

    std::uint16_t lesson_page(std::size_t index)
    {
        Page const& page = m_lesson.pages[index];
        swf::SpriteBuilder sprite;
        std::uint16_t depth = 1;
        auto const put = [&](std::uint16_t id, double x, double y) { sprite.place(depth++, id, { .matrix = swf::translate_px(x, y) }); };
        put(m_movie.define_shape(tab_marker(tab_width())), tab_x(index + 1), tab_top + tab_height + 2);
        double const top = 72;
        if (page.symbol.empty()) {
            double const width = stage_width - 2 * margin;
            put(field(page.heading, width, 24, { 17, palette::symbol_ink }), margin, top);
            put(field(paragraphs(page.texts), width, 132, { 14, palette::ink, swf::TextAlign::Left, true }), margin, top + 30);
            // A page without a symbol shows four cards a row across the full width, with three
            // 8-pixel gaps.
            double const card_width = (width - 3 * 8) / 4, card_height = 48;
            for (std::size_t i = 0; i < page.words.size(); ++i)
                put(word_button(page.words[i], card_width, card_height), margin + static_cast<double>(i % 4) * (card_width + 8),
                    top + 170 + static_cast<double>(i / 4) * (card_height + 8));
        } else {
            put(symbol_button(page, 150, 96, 56), margin, top);
            put(m_movie.define_shape(mouth_frame()), margin, top + 102);
            if (page.mouth)
                put(mouth_sprite(*page.mouth), margin, top + 102);
            put(field(caption_mouth, 40, 18, { 12, palette::soft_ink }), margin + 6, top + 104);
            if (page.tongue) {
                put(m_movie.define_shape(vowel_chart()), margin, top + 204);
                put(tongue_sprite(*page.tongue), margin, top + 204);
                put(field(caption_tongue, 40, 18, { 12, palette::soft_ink }), margin + 4, top + 204 + chart_height - 20);
            }
            // The right-hand column starts after the 150-pixel symbol card and a 12-pixel gap.
            double const left = margin + 150 + 12, width = stage_width - margin - left;
            put(field(page.heading, width, 24, { 16, palette::symbol_ink }), left, top);
            put(field(paragraphs(page.texts), width, 116, { 13.5, palette::ink, swf::TextAlign::Left, true }), left, top + 26);
            // Two cards a row in the right-hand column, with rows 6 pixels apart.
            double const card_width = (width - 8) / 2, card_height = 46;
            for (std::size_t i = 0; i < page.words.size(); ++i)
                put(word_button(page.words[i], card_width, card_height), left + static_cast<double>(i % 2) * (card_width + 8),
                    top + 148 + static_cast<double>(i / 2) * (card_height + 6));
            if (page.pair) {
                // The pair row sits 252 pixels below the top, with a 48-pixel caption before two
                // half-width cards.
                double const pair_top = top + 252, pair_width = (width - 48 - 8) / 2;
                put(field(caption_pair, 44, 20, { 14, palette::accent }), left, pair_top + 13);
                put(word_button(page.pair->first, pair_width, card_height), left + 48, pair_top);
                put(word_button(page.pair->second, pair_width, card_height), left + 48 + pair_width + 8, pair_top);
            }
        }
        sprite.show_frame();
        return m_movie.define_sprite(sprite);
    }

    // What the page says by itself: the symbol twice and each word, or each symbol of the
    // lesson on the opening page, or each example of a rule.
    Clip page_narration(std::size_t k)
    {
        std::vector<Clip const*> parts;
        // The opening page says each symbol once, in page order; the spacing argument is 0.7 here
        // and 0.8 for lesson pages.
        if (k == 0) {
            for (auto const& page : m_lesson.pages)
                if (!page.symbol.empty())
                    parts.push_back(&m_sounds.clip(page.sound, symbol_pace));
            return narration(parts, 0.7);
        }
        Page const& page = m_lesson.pages[k - 1];
        if (!page.symbol.empty()) {
            parts.push_back(&m_sounds.clip(page.sound, symbol_pace));
            parts.push_back(&m_sounds.clip(page.sound, symbol_pace));
        }
        for (auto const& word : page.words)
            parts.push_back(&m_sounds.clip(kk_to_phonemes(word.kk), word_pace));
        return narration(parts, 0.8);
    }

    void page_frames(std::size_t k, std::uint16_t page_sprite)
    {
        Clip const voice = page_narration(k);
        // Empty narration adds no blocks and leaves the page at its minimum length.
        auto const blocks = voice.empty() ? std::vector<swf::SoundStreamBlock> {} : narration_blocks(voice, lesson_frame_rate);
        // For example 40 blocks give 46 frames, while 5 blocks give the minimum of 18.
        auto const frames = std::max<std::size_t>(min_page_frames, blocks.size() + tail_frames);
        m_movie.label(page_label(k));
        avm1::Assembler script(lesson_swf_version);
        // Stores the page's number in the root variable "page", which step_script reads.
        script.push({ "page", static_cast<std::int32_t>(k) }).action(avm1::ActionCode::SetVariable);
        m_movie.do_action(assembled(script));
        // The opening page is placed first, with nothing at depth_page before it; each later page
        // removes the previous sprite before placing its own.
        if (k > 0)
            m_movie.remove(depth_page);
        m_movie.place(depth_page, page_sprite);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            // One narration block per frame while the voice lasts, then the silent tail frames.
            if (frame < blocks.size())
                m_movie.add(blocks[frame]);
            // The stop sits on the page's last frame, so the timeline halts there instead of
            // running into the next page.
            if (frame + 1 == frames) {
                avm1::Assembler stop(lesson_swf_version);
                stop.action(avm1::ActionCode::Stop);
                m_movie.do_action(assembled(stop));
            }
            m_movie.show_frame();
        }
    }

    // The event sound of an utterance, defined on first use.
    std::uint16_t event_sound(std::string const& phonemes, int pace)
    {
        // Keyed by phonemes and pace, so a word shown on several pages or cards shares one sound
        // definition.
        auto const key = std::pair { phonemes, pace };
        auto found = m_event_sounds.find(key);
        if (found == m_event_sounds.end())
            found = m_event_sounds.emplace(key, define_sound(m_movie, m_sounds.clip(phonemes, pace))).first;
        return found->second;
    }

    Lesson const& m_lesson;
    SoundBank& m_sounds;
    std::map<std::pair<std::string, int>, std::uint16_t> m_event_sounds;
    // Members are built in declaration order, so m_lesson and m_sounds are set before m_movie;
    // m_font is filled in by the constructor body.
    swf::MovieBuilder m_movie;
    std::uint16_t m_font { 0 };
};

}

swf::Bytes lesson_movie(Lesson const& lesson, std::u16string const& glyph_text, GlyphSource const& glyphs, SoundBank& sounds)
{
    // A temporary builder per call: each call defines a fresh movie and returns its bytes.
    return LessonMovie(lesson, glyph_text, glyphs, sounds).build();
}

}
