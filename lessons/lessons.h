#pragma once
// The lessons: where their files lie, the fixed catalogue of the fifteen, and the one
// operation the program performs on the player, PlayLesson.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {
class TShockwaveFlash;
}

// The lesson folder: the Windows directory followed by "\phon\", an ANSI path that ends with
// a backslash. Empty until the start sequence sets it; never changed afterwards.
extern std::string LessonFolder;

struct LessonRow {
    char const* file_name;       // such as "unit7.swf"
    char const* section_button;  // "rb1" to "rb5"
    int unit;                    // 1 to 13; 0 for the two rule lessons
    char const* unit_button;     // "im7"; nullptr for the rule lessons
    char const* unit_marker;     // "i7"; nullptr for the rule lessons
};

// The fifteen lessons in the order the navigator panel shows them.
struct LessonCatalogue {
    static constexpr std::size_t lesson_count = 15;
    static constexpr int unit_count = 13;
    static std::array<LessonRow, lesson_count> const& rows();
    // The row of unit 1 to 13; nothing for another number.
    static std::optional<LessonRow> unit(int number);
    // The lessons of a section button, and the one its own mouse-up starts.
    static std::vector<LessonRow> section(std::string_view section_button);
    static std::optional<LessonRow> section_lesson(std::string_view section_button);
};

// LessonFolder followed directly by the file name, formed anew from LessonFolder's value now.
std::string LessonPath(std::string_view file_name);

// Menu off, rewind, movie := LessonFolder + file name, play. Raises the player's error when a
// step fails; whether the file exists is not tested.
void PlayLesson(vcl::TShockwaveFlash& player, std::string_view file_name);
