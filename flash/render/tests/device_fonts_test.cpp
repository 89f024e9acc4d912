/*
 * Checks device-font mapping and text measures against the fonts installed where the tests run.
 * device_font_families must turn each requested name, whatever its case or script, into a
 * non-empty family list. The list must start with the family the table names and contain WenQuanYi
 * Zen Hei as a CJK fallback. QtDeviceFonts::font must then resolve to that first family. The
 * measure tests check that advances and line metrics come back in twips proportional to the
 * requested size.
 */
#include "flash/render/device_fonts.h"
#include "flash/render/tests/gui_app.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace flash::render {
namespace {

struct FamilyCase {
    char const* requested;
    char const* first_family;
};

class DeviceFontFamilies : public testing::TestWithParam<FamilyCase> {
protected:
    // Runs once per suite, before any font is created.
    static void SetUpTestSuite() { test::ensure_gui_app(); }
};

TEST_P(DeviceFontFamilies, MapToInstalledFontsWithCjkFallback)
{
    QStringList const families = device_font_families(GetParam().requested);
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(families.front().toStdString(), GetParam().first_family);
    EXPECT_TRUE(families.contains("WenQuanYi Zen Hei"));
    QFont const font = QtDeviceFonts::font(GetParam().requested, 20, false, false, false, 96);
    EXPECT_EQ(QFontInfo(font).family().toStdString(), GetParam().first_family);
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceFontFamilies,
                         testing::Values(FamilyCase { "_sans", "Liberation Sans" }, FamilyCase { "_serif", "Liberation Serif" },
                                         FamilyCase { "_typewriter", "Liberation Mono" }, FamilyCase { "Arial", "Liberation Sans" },
                                         FamilyCase { "arial", "Liberation Sans" }, FamilyCase { "Times New Roman", "Liberation Serif" },
                                         FamilyCase { "宋体", "WenQuanYi Zen Hei" }, FamilyCase { "SimSun", "WenQuanYi Zen Hei" },
                                         FamilyCase { "DejaVu Serif", "DejaVu Serif" }, FamilyCase { "No Such Font", "Liberation Sans" },
                                         FamilyCase { "", "Liberation Sans" }));

class DeviceFontMeasures : public testing::Test {
protected:
    static void SetUpTestSuite() { test::ensure_gui_app(); }
    QtDeviceFonts fonts;
};

TEST_F(DeviceFontMeasures, AdvancesGrowInProportionToSize)
{
    double const small = fonts.advance_twips("_sans", 240, false, false, "Kenyon and Knott");
    double const large = fonts.advance_twips("_sans", 480, false, false, "Kenyon and Knott");
    // The 16-character string at size 240 must exceed five times the size, and doubling the size
    // must double the advance within 1%.
    EXPECT_GT(small, 240 * 5);
    EXPECT_NEAR(large / small, 2.0, 0.01);
}

TEST_F(DeviceFontMeasures, BoldIsWider)
{
    EXPECT_GT(fonts.advance_twips("_sans", 240, true, false, "phonetic"), fonts.advance_twips("_sans", 240, false, false, "phonetic"));
}

TEST_F(DeviceFontMeasures, ChineseCharactersAreAboutAnEmEach)
{
    double const advance = fonts.advance_twips("_sans", 200, false, false, "你好世界");
    // Four characters at about one em each: 4 × 200 = 800, within ±80.
    EXPECT_NEAR(advance, 800, 80);
}

TEST_F(DeviceFontMeasures, LineMetricsAreInTwipsOfTheSize)
{
    auto const metrics = fonts.line_metrics("_serif", 400, false, false);
    // For size 400: ascent between 250 and 450, descent above 40, and the two together under 520,
    // that is 1.3 em.
    EXPECT_GT(metrics.ascent_twips, 250);
    EXPECT_LT(metrics.ascent_twips, 450);
    EXPECT_GT(metrics.descent_twips, 40);
    EXPECT_LT(metrics.descent_twips + metrics.ascent_twips, 520);
}

}
}
