/*
 * Compares a rendered image with a stored PNG pixel by pixel, or rewrites that PNG when the update
 * variable is set. Both images are first converted to premultiplied ARGB. One pass counts the
 * pixels that differ and records the largest channel gap. If too many pixels differ, the rendered
 * image is saved for inspection.
 */
#include "reference_image.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace flash::test {

namespace {

// Takes the largest absolute gap over the four channels, so a pixel off by 5 in blue alone scores
// 5.
int channel_difference(QRgb a, QRgb b)
{
    return std::max({ std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                      std::abs(qBlue(a) - qBlue(b)) });
}

}

bool updating_references()
{
    char const* flag = std::getenv("YINBIAO_UPDATE_REFERENCES");
    // Only the exact string "1" turns updating on; any other value, or no variable, compares
    // instead.
    return flag && std::string(flag) == "1";
}

void expect_matches_reference(QImage const& rendered, QString const& reference_path, QString const& actual_folder,
                              ReferenceTolerance limits)
{
    QImage const image = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (updating_references()) {
        // The reference is stored unpremultiplied. GTEST_SKIP returns from this function, so no
        // comparison follows a write.
        ASSERT_TRUE(image.convertToFormat(QImage::Format_ARGB32).save(reference_path, "PNG"));
        GTEST_SKIP() << "wrote " << reference_path.toStdString();
    }
    QImage const reference = QImage(reference_path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(reference.isNull()) << "no reference image " << reference_path.toStdString();
    ASSERT_EQ(reference.size(), image.size());
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int const difference = channel_difference(image.pixel(x, y), reference.pixel(x, y));
            worst = std::max(worst, difference);
            // With tolerance 3, a gap of 3 is not counted and a gap of 4 is.
            differing += difference > limits.tolerance ? 1 : 0;
        }
    }
    if (differing > limits.max_differing) {
        // For a reference at reference/solid_fill.png this writes
        // <actual_folder>/solid_fill.actual.png.
        QString const actual = actual_folder + "/" + QFileInfo(reference_path).completeBaseName() + ".actual.png";
        image.save(actual, "PNG");
        ADD_FAILURE() << differing << " pixels differ by more than " << limits.tolerance << " (worst " << worst
                      << "); actual image in " << actual.toStdString();
    }
}

}
