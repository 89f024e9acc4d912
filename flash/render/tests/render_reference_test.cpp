/*
 * Runs every reference case as one parameterised test. Cases from the three groups are joined in
 * order. Each is drawn onto a white premultiplied image of its own size. The result is checked
 * against the PNG in the source tree that bears the case's name, and mismatching images go to the
 * build directory.
 */
#include "flash/render/qt_canvas.h"
#include "flash/render/tests/gui_app.h"
#include "flash/render/tests/reference_image.h"
#include "flash/render/tests/render_case.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace flash::render::test {
namespace {

std::vector<RenderCase> all_cases()
{
    std::vector<RenderCase> cases;
    // Shape cases come first, then paint, then composition; the order only affects the order in
    // which tests run.
    for (auto part : { shape_cases, paint_cases, composition_cases }) {
        auto more = part();
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

QString reference_path(std::string const& name)
{
    // The case name serves as both the file name and the gtest test name, so names must be unique
    // and contain only letters, digits and underscores.
    return QString::fromUtf8(YINBIAO_SOURCE_DIR "/flash/render/tests/reference/") + QString::fromStdString(name) + ".png";
}

class RenderReference : public testing::TestWithParam<RenderCase> {
protected:
    // ensure_gui_app runs once, before the first case of the suite.
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_P(RenderReference, MatchesTheReferenceImage)
{
    RenderCase const& c = GetParam();
    QImage image(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
    QtCanvas canvas(image);
    // Each case starts on opaque white, so any parts it leaves transparent appear white in the
    // reference.
    canvas.begin(Rgba { 255, 255, 255, 255 }, c.view, c.quality);
    c.draw(canvas);
    canvas.end();

    // The limits come from the case, so a single case can loosen the defaults of 3 and 4.
    flash::test::expect_matches_reference(image, reference_path(c.name), QString::fromUtf8(YINBIAO_BINARY_DIR),
                                          { c.tolerance, c.max_differing });
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderReference, testing::ValuesIn(all_cases()),
                         [](auto const& info) { return info.param.name; });

}
}
