// The window at the screen densities desktops commonly use. The design is laid out for 96 dots
// per inch; at another density its places and sizes grow by the ratio of the design font's text
// height there to the design's 15 pixels, which is about dpi/96. What the window shows at each
// density is compared with a kept screenshot (app/tests/density/); the screenshots are rewritten
// by scripts/update-screenshots.sh and looked at before they are kept.

#include "app/tests/program_run.h"

#include "flash/swf/builder.h"

#include <QDir>
#include <QImage>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using program_run::ProgramRun;

QSize const design_size(672, 466);
int const design_text_height = 15;

// A still lesson of shapes only: the player area shows it scaled, and nothing in it names this
// run's folders.
QByteArray still_lesson()
{
    using namespace flash::swf;
    ShapeBuilder disc;
    disc.fill(solid_fill({ 220, 60, 40, 255 })).circle(275, 180, 110);
    ShapeBuilder bar;
    bar.fill(solid_fill({ 40, 140, 70, 255 })).rectangle(60, 320, 430, 36);
    MovieBuilder movie({ .width = 550, .height = 400, .frame_rate = 12, .background = { 200, 225, 250, 255 } });
    auto const disc_id = movie.define_shape(disc);
    auto const bar_id = movie.define_shape(bar);
    movie.place(1, disc_id).place(2, bar_id).show_frame();
    Bytes const file = movie.write();
    return QByteArray(reinterpret_cast<char const*>(file.data()), qsizetype(file.size()));
}

int scaled(int length, int text_height)
{
    return int(std::lround(double(length) * text_height / design_text_height));
}

// The text height the window was scaled for: the one near 15 × dpi/96 whose ratio to 15 gives
// the window's size.
std::optional<int> text_height_of(QSize window, int dpi)
{
    int const nearest = int(std::lround(double(design_text_height) * dpi / 96));
    for (int height = nearest - 1; height <= nearest + 1; ++height)
        if (window == QSize(scaled(design_size.width(), height), scaled(design_size.height(), height)))
            return height;
    return std::nullopt;
}

// Antialiased edges may turn out a shade different where a font or image library differs: a
// pixel counts as different when one of its channels is off by more than 40, and one pixel in
// five thousand may be (at 96 dpi 62 pixels, less than a hidden 16 × 16 marker).
int const channel_tolerance = 40;
double const different_share_allowed = 1.0 / 5000;

qsizetype different_pixels(QImage const& shot, QImage const& kept)
{
    qsizetype count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QRgb const a = shot.pixel(x, y);
            QRgb const b = kept.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > channel_tolerance || std::abs(qGreen(a) - qGreen(b)) > channel_tolerance
                || std::abs(qBlue(a) - qBlue(b)) > channel_tolerance)
                ++count;
        }
    return count;
}

class Density : public ProgramRun, public testing::WithParamInterface<int> {};

TEST_P(Density, WindowGrowsByTheDesignFontsRatioAndLooksAsKept)
{
    int const dpi = GetParam();
    desktop::Setup s = setup();
    s.screen_dpi = dpi;
    s.lessons = { QStringLiteral("pron.swf") };
    s.lesson_content = still_lesson();
    desktop::move_to({ 0, 0 });   // away from the window, whose hints show at once
    start(s);
    EXPECT_TRUE(m_program->trace("player").filter(QStringLiteral("cannot play")).isEmpty());

    QRect const geometry = desktop::window_geometry(m_window);
    auto const text_height = text_height_of(geometry.size(), dpi);
    ASSERT_TRUE(text_height.has_value()) << "the window measures " << geometry.width() << " × " << geometry.height();
    if (dpi == 96) {
        EXPECT_EQ(*text_height, design_text_height);
    }

    QThread::msleep(300);
    QImage const shot = desktop::screenshot().copy(geometry);
    QString const name = QStringLiteral("window-%1dpi.png").arg(dpi);
    QDir().mkpath(QStringLiteral(YINBIAO_BINARY_DIR "/screenshots"));
    shot.save(QStringLiteral(YINBIAO_BINARY_DIR "/screenshots/") + name);
    QString const kept_path = QStringLiteral(YINBIAO_SOURCE_DIR "/app/tests/density/") + name;
    if (qEnvironmentVariableIsSet("YINBIAO_UPDATE_SCREENSHOTS")) {
        ASSERT_TRUE(shot.save(kept_path, "PNG", 0));
    }
    QImage const kept = QImage(kept_path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(kept.isNull()) << "no kept screenshot " << kept_path.toStdString()
                                << "; scripts/update-screenshots.sh writes it";
    ASSERT_EQ(shot.size(), kept.size());
    EXPECT_LE(different_pixels(shot, kept), qsizetype(different_share_allowed * shot.width() * shot.height()))
        << "compare " YINBIAO_BINARY_DIR "/screenshots/" << name.toStdString() << " with " << kept_path.toStdString();
    close_and_expect_exit(0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, Density, testing::Values(96, 120, 144, 192),
                         [](testing::TestParamInfo<int> const& info) { return std::to_string(info.param); });

}
