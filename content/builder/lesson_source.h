#pragma once
// A lesson as its source file describes it (see content/README.md for the format).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// A source that breaks the format; the message names the file and line.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The mouth seen from the front: jaw opening, lip spread and lip rounding, each 0 to 1.
struct MouthShape {
    double open { 0 };
    double spread { 0 };
    double round { 0 };
    friend bool operator==(MouthShape, MouthShape) = default;
};

// The tongue's place on the vowel chart: 0 front … 1 back, 0 high … 1 low.
struct TonguePlace {
    double backness { 0 };
    double lowness { 0 };
    friend bool operator==(TonguePlace, TonguePlace) = default;
};

// A shape that may glide into another while the sound is made.
template<typename T>
struct Movement {
    T start;
    std::optional<T> end;
    friend bool operator==(Movement const&, Movement const&) = default;
};

// A word with the letters that spell the sound marked, and its KK transcription.
struct Word {
    std::string spelling;   // as written in the source, brackets included
    std::string kk;
    std::string plain() const;   // the spelling without brackets
    friend bool operator==(Word const&, Word const&) = default;
};

struct Page {
    std::string tab;
    std::string heading;
    std::string symbol;       // empty: a page of rules, not of one symbol
    std::string sound;        // espeak-ng phonemes of the isolated sound
    std::optional<Movement<MouthShape>> mouth;
    std::optional<Movement<TonguePlace>> tongue;
    std::vector<std::string> texts;
    std::vector<Word> words;
    std::optional<std::pair<Word, Word>> pair;
};

struct Lesson {
    std::string name;         // the file name without extension: "unit7", "pron"
    std::string title;
    std::vector<std::string> intro;
    std::vector<Page> pages;
};

// Parses and checks a source; `name` is used in messages and becomes Lesson::name.
Lesson parse_lesson(std::string_view text, std::string name);
Lesson read_lesson(std::filesystem::path const&);

}
