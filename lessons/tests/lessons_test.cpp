// The lesson catalogue and PlayLesson.

#include "lessons/lessons.h"
#include "vcl/vcl.h"
#include "win32/tests/gui_test.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// row counts from 1 and matches the position in rows().
struct CatalogueCase {
    int row;
    char const* file_name;
    char const* section_button;
    int unit;
    char const* unit_button;
    char const* unit_marker;
};

// gtest prints a case by its file name.
void PrintTo(CatalogueCase const& c, std::ostream* out) { *out << c.file_name; }

class Catalogue : public testing::TestWithParam<CatalogueCase> {};

TEST_P(Catalogue, HoldsTheRow)
{
    CatalogueCase const& c = GetParam();
    // at() throws if a row number is out of range.
    LessonRow const& row = LessonCatalogue::rows().at(std::size_t(c.row - 1));
    EXPECT_STREQ(row.file_name, c.file_name);
    EXPECT_STREQ(row.section_button, c.section_button);
    EXPECT_EQ(row.unit, c.unit);
    // Rule lessons have no unit button or marker, and unit(0) finds nothing.
    if (c.unit == 0) {
        EXPECT_EQ(row.unit_button, nullptr);
        EXPECT_EQ(row.unit_marker, nullptr);
        EXPECT_FALSE(LessonCatalogue::unit(c.unit).has_value());
        return;
    }
    EXPECT_STREQ(row.unit_button, c.unit_button);
    EXPECT_STREQ(row.unit_marker, c.unit_marker);
    auto const by_unit = LessonCatalogue::unit(c.unit);
    ASSERT_TRUE(by_unit.has_value());
    EXPECT_STREQ(by_unit->file_name, c.file_name);
    EXPECT_STREQ(by_unit->section_button, c.section_button);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Catalogue,
    testing::Values(CatalogueCase { 1, "pron.swf", "rb1", 0, nullptr, nullptr },
                    CatalogueCase { 2, "stress.swf", "rb2", 0, nullptr, nullptr },
                    CatalogueCase { 3, "unit1.swf", "rb3", 1, "im1", "i1" }, CatalogueCase { 4, "unit2.swf", "rb3", 2, "im2", "i2" },
                    CatalogueCase { 5, "unit3.swf", "rb3", 3, "im3", "i3" }, CatalogueCase { 6, "unit4.swf", "rb3", 4, "im4", "i4" },
                    CatalogueCase { 7, "unit5.swf", "rb4", 5, "im5", "i5" }, CatalogueCase { 8, "unit6.swf", "rb4", 6, "im6", "i6" },
                    CatalogueCase { 9, "unit7.swf", "rb5", 7, "im7", "i7" }, CatalogueCase { 10, "unit8.swf", "rb5", 8, "im8", "i8" },
                    CatalogueCase { 11, "unit9.swf", "rb5", 9, "im9", "i9" },
                    CatalogueCase { 12, "unit10.swf", "rb5", 10, "im10", "i10" },
                    CatalogueCase { 13, "unit11.swf", "rb5", 11, "im11", "i11" },
                    CatalogueCase { 14, "unit12.swf", "rb5", 12, "im12", "i12" },
                    CatalogueCase { 15, "unit13.swf", "rb5", 13, "im13", "i13" }),
    [](auto const& info) { return "row" + std::to_string(info.param.row); });

struct SectionCase {
    char const* section_button;
    std::vector<std::string> files;
};

void PrintTo(SectionCase const& c, std::ostream* out) { *out << c.section_button; }

class Sections : public testing::TestWithParam<SectionCase> {};

TEST_P(Sections, ListTheirLessonsAndStartTheFirst)
{
    std::vector<std::string> files;
    for (LessonRow const& row : LessonCatalogue::section(GetParam().section_button))
        files.emplace_back(row.file_name);
    EXPECT_EQ(files, GetParam().files);
    auto const first = LessonCatalogue::section_lesson(GetParam().section_button);
    ASSERT_TRUE(first.has_value());
    // The section's own lesson is its first file in table order.
    EXPECT_EQ(first->file_name, GetParam().files.front());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Sections,
    testing::Values(SectionCase { "rb1", { "pron.swf" } }, SectionCase { "rb2", { "stress.swf" } },
                    SectionCase { "rb3", { "unit1.swf", "unit2.swf", "unit3.swf", "unit4.swf" } },
                    SectionCase { "rb4", { "unit5.swf", "unit6.swf" } },
                    SectionCase { "rb5", { "unit7.swf", "unit8.swf", "unit9.swf", "unit10.swf", "unit11.swf", "unit12.swf", "unit13.swf" } }),
    [](auto const& info) { return std::string(info.param.section_button); });

// The numbers 14 and −1 and the button "rb6" lie outside the table.
TEST(Catalogue, HasNoOtherEntries)
{
    EXPECT_FALSE(LessonCatalogue::unit(14).has_value());
    EXPECT_FALSE(LessonCatalogue::unit(-1).has_value());
    EXPECT_TRUE(LessonCatalogue::section("rb6").empty());
    EXPECT_FALSE(LessonCatalogue::section_lesson("rb6").has_value());
}

TEST(LessonPaths, AreFormedFromTheLessonFolderAsItIsNow)
{
    // LessonFolder is changed between calls to show that each path uses the value current at the
    // call. A doubled backslash is kept as it is, and an empty folder gives the bare name.
    LessonFolder = "C:\\WINDOWS\\phon\\";
    EXPECT_EQ(LessonPath("unit10.swf"), "C:\\WINDOWS\\phon\\unit10.swf");
    LessonFolder = "C:\\\\phon\\";
    EXPECT_EQ(LessonPath("unit1.swf"), "C:\\\\phon\\unit1.swf");
    LessonFolder.clear();
    EXPECT_EQ(LessonPath("pron.swf"), "pron.swf");
}

struct PlayCase {
    char const* name;
    std::string lesson_folder;
    QString movie;
};

void PrintTo(PlayCase const& c, std::ostream* out) { *out << c.name; }

class PlayLessons : public testing::TestWithParam<PlayCase> {};

TEST_P(PlayLessons, RunTheFourStepsInOrder)
{
    vcl::TApplication application;
    vcl::TShockwaveFlash player(nullptr);
    player.SetName(QStringLiteral("swf1"));
    QStringList steps;
    // Collects the player's trace lines, leaving out any that contain "cannot play". Only the four
    // steps are then compared.
    SetTraceSink([&](std::string_view channel, QString const& text) {
        if (channel == "player" && !text.contains(QStringLiteral("cannot play")))
            steps.append(text);
    });
    LessonFolder = GetParam().lesson_folder;
    PlayLesson(player, "pron.swf");
    // The sink and the folder are reset before the checks, so a failed expectation leaves no
    // global state set for other tests.
    SetTraceSink({});
    LessonFolder.clear();
    EXPECT_EQ(steps, (QStringList { QStringLiteral("swf1: Menu := false"), QStringLiteral("swf1: Rewind"),
                                    QStringLiteral("swf1: Movie := ") + GetParam().movie, QStringLiteral("swf1: Play") }));
    EXPECT_EQ(player.Movie(), GetParam().movie);
    EXPECT_FALSE(player.Menu());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PlayLessons,
    testing::Values(PlayCase { "usual", "C:\\WINDOWS\\phon\\", QStringLiteral("C:\\WINDOWS\\phon\\pron.swf") },
                    PlayCase { "empty_folder", "", QStringLiteral("pron.swf") },
                    PlayCase { "chinese_folder", "C:\\\xbd\xcc\xb3\xcc\\phon\\", QStringLiteral("C:\\教程\\phon\\pron.swf") }),
    [](auto const& info) { return std::string(info.param.name); });

}
