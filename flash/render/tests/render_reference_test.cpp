#include "flash/render/qt_canvas.h"
#include "flash/render/tests/gui_app.h"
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
    for (auto part : { shape_cases, paint_cases, composition_cases }) {
        auto more = part();
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

QString reference_path(std::string const& name)
{
    return QString::fromUtf8(YINBIAO_SOURCE_DIR "/flash/render/tests/reference/") + QString::fromStdString(name) + ".png";
}

bool updating_references()
{
    char const* flag = std::getenv("YINBIAO_UPDATE_REFERENCES");
    return flag && std::string(flag) == "1";
}

int channel_difference(QRgb a, QRgb b)
{
    return std::max({ std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                      std::abs(qBlue(a) - qBlue(b)) });
}

class RenderReference : public testing::TestWithParam<RenderCase> {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_P(RenderReference, MatchesTheReferenceImage)
{
    RenderCase const& c = GetParam();
    QImage image(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
    QtCanvas canvas(image);
    canvas.begin(Rgba { 255, 255, 255, 255 }, c.view, c.quality);
    c.draw(canvas);
    canvas.end();

    QString const path = reference_path(c.name);
    if (updating_references()) {
        ASSERT_TRUE(image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"));
        GTEST_SKIP() << "wrote " << path.toStdString();
    }
    QImage const reference = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(reference.isNull()) << "no reference image " << path.toStdString();
    ASSERT_EQ(reference.size(), image.size());
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int const difference = channel_difference(image.pixel(x, y), reference.pixel(x, y));
            worst = std::max(worst, difference);
            if (difference > c.tolerance)
                ++differing;
        }
    }
    if (differing > c.max_differing) {
        QString const actual = QString::fromUtf8(YINBIAO_BINARY_DIR "/") + QString::fromStdString(c.name) + ".actual.png";
        image.save(actual, "PNG");
        ADD_FAILURE() << differing << " pixels differ by more than " << c.tolerance << " (worst " << worst << "); actual image in "
                      << actual.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderReference, testing::ValuesIn(all_cases()),
                         [](auto const& info) { return info.param.name; });

}
}
