/*
 * Implements the fixture that starts the real program for each test. setup() gives each test its
 * own folder and points the statistics page at the fixture's local server. start() waits in order
 * for the window, the first player trace, the centred position and the painted navigator.
 * close_and_expect_exit() asks the window to close and checks the exit code.
 */
#include "app/tests/program_run.h"

#include <QGuiApplication>
#include <QScreen>

namespace program_run {

using namespace std::chrono_literals;

QString const window_name = QStringLiteral("V6032");

desktop::Setup ProgramRun::setup()
{
    auto const* test = testing::UnitTest::GetInstance()->current_test_info();
    desktop::Setup s;
    QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('_') + QString::fromLatin1(test->name());
    // Parameterised names hold slashes, such as suite "Dpi/Density" and test "WindowGrows…/96", so
    // these become underscores to keep one folder per test.
    s.root = gui_test::home() + QLatin1Char('/') + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.program = QStringLiteral(YINBIAO_PROGRAM);
    s.statistics_url = m_server.url(QStringLiteral("/yinbiao/start.html"));
    return s;
}

void ProgramRun::start(desktop::Setup const& s)
{
    m_program = std::make_unique<desktop::Program>(s);
    auto const window = m_program->wait_for_window(window_name, 20s);
    ASSERT_TRUE(window.has_value()) << "no window";
    m_window = *window;
    // The first player line containing "Play" shows that the start sequence has reached the
    // player.
    ASSERT_TRUE(m_program->wait_for_trace("player", QStringLiteral("Play"), 0, 20s));
    QRect const screen = QGuiApplication::primaryScreen()->geometry();
    auto const centred = [&](QRect const& geometry) {
        // Integer halves: on a 1024 × 768 screen a 672 × 466 window must stand at (176, 151).
        return geometry.topLeft() == QPoint((screen.width() - geometry.width()) / 2, (screen.height() - geometry.height()) / 2);
    };
    ASSERT_TRUE(gui_test::wait_until([&] { return centred(desktop::window_geometry(m_window)); }, 20s));
    m_origin = desktop::window_geometry(m_window).topLeft();
    // Pure yellow at client (3, 440), inside the navigator panel, shows that the window has been
    // painted.
    ASSERT_TRUE(gui_test::wait_until(
        [&] { return desktop::screenshot().pixelColor(at(3, 440)) == QColor(255, 255, 0); }, 20s))
        << "the window was not painted";
}

void ProgramRun::close_and_expect_exit(int code)
{
    desktop::close_window(m_window);
    auto const exit = m_program->wait_for_exit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, code);
}

}
