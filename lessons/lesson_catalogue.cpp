/*
 * Holds the fixed table of fifteen lessons and answers lookups by unit and by section button, each
 * by a linear scan in table order. It also owns the global lesson folder, and LessonPath joins
 * that folder and a file name at the time of the call.
 */
#include "lessons/lessons.h"

#include <vector>

// Starts empty; LessonPath reads it at each call.
std::string LessonFolder;

std::array<LessonRow, LessonCatalogue::lesson_count> const& LessonCatalogue::rows()
{
    // Built once, on the first call, as a function-local static.
    static std::array<LessonRow, lesson_count> const catalogue { {
        { "pron.swf", "rb1", 0, nullptr, nullptr },
        { "stress.swf", "rb2", 0, nullptr, nullptr },
        { "unit1.swf", "rb3", 1, "im1", "i1" },
        { "unit2.swf", "rb3", 2, "im2", "i2" },
        { "unit3.swf", "rb3", 3, "im3", "i3" },
        { "unit4.swf", "rb3", 4, "im4", "i4" },
        { "unit5.swf", "rb4", 5, "im5", "i5" },
        { "unit6.swf", "rb4", 6, "im6", "i6" },
        { "unit7.swf", "rb5", 7, "im7", "i7" },
        { "unit8.swf", "rb5", 8, "im8", "i8" },
        { "unit9.swf", "rb5", 9, "im9", "i9" },
        { "unit10.swf", "rb5", 10, "im10", "i10" },
        { "unit11.swf", "rb5", 11, "im11", "i11" },
        { "unit12.swf", "rb5", 12, "im12", "i12" },
        { "unit13.swf", "rb5", 13, "im13", "i13" },
    } };
    return catalogue;
}

std::optional<LessonRow> LessonCatalogue::unit(int number)
{
    // The `number != 0` test keeps the two rule lessons, whose unit is 0, from ever matching.
    for (LessonRow const& row : rows())
        if (row.unit == number && number != 0)
            return row;
    return std::nullopt;
}

std::vector<LessonRow> LessonCatalogue::section(std::string_view section_button)
{
    std::vector<LessonRow> lessons;
    for (LessonRow const& row : rows())
        if (row.section_button == section_button)
            lessons.push_back(row);
    return lessons;
}

std::optional<LessonRow> LessonCatalogue::section_lesson(std::string_view section_button)
{
    auto const lessons = section(section_button);
    if (lessons.empty())
        return std::nullopt;
    // The first row in table order, e.g. "rb3" gives unit1.swf.
    return lessons.front();
}

std::string LessonPath(std::string_view file_name)
{
    // No separator is added. With an empty folder, the result is the bare file name.
    return LessonFolder + std::string(file_name);
}
