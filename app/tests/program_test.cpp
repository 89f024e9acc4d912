// The real program on the test X server and sound server, driven from outside as a user
// would: its window, its sounds, its registry store, its web request, its boxes, its exit.

#include "app/tests/program_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sndfile.h>

namespace {

using namespace std::chrono_literals;
using program_run::ProgramRun;
using program_run::window_name;

// pron.swf, stress.swf and unit1.swf to unit13.swf: fifteen files.
QStringList all_lessons()
{
    QStringList files { QStringLiteral("pron.swf"), QStringLiteral("stress.swf") };
    for (int unit = 1; unit <= 13; ++unit)
        files.append(QStringLiteral("unit%1.swf").arg(unit));
    return files;
}

struct UnitPlace {
    int left, top, height;
};
// Client-area left, top and height of each unit picture, which is 90 pixels wide. A unit's marker
// centre is at x 19, y top + 9. The larger gaps before units 5 and 7 hold the rb4 and rb5 buttons.
UnitPlace const units[13] = { { 30, 101, 18 }, { 30, 122, 18 }, { 29, 144, 18 }, { 29, 165, 18 }, { 29, 209, 18 },
                              { 29, 230, 18 }, { 29, 273, 17 }, { 29, 293, 18 }, { 29, 314, 18 }, { 29, 335, 18 },
                              { 29, 356, 18 }, { 29, 377, 18 }, { 29, 398, 18 } };

// Length is frames over sample rate, so 44100 frames at 22050 Hz give 2 seconds; a file that
// cannot be opened gives 0.
double wav_seconds(QString const& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    return double(info.frames) / info.samplerate;
}

// The player area (client x 137..671, y 0..442) is the lesson's 535 × 443 stage. The lessons
// open with a title bar 34 pixels high, a blue that lightens from left to right; right of the
// title text it is bar alone.
QRect const player_area(137, 0, 535, 443);

bool shows_the_lesson_title_bar(QImage const& window)
{
    QColor previous(0, 0, 0);
    // From x 240, right of the title text, every tenth column is checked at three rows inside the
    // 34-pixel bar.
    for (int x = 240; x < player_area.width(); x += 10) {
        for (int y : { 2, 17, 31 }) {
            QColor const c = window.pixelColor(player_area.topLeft() + QPoint(x, y));
            if (c.red() < 38 || c.red() > 70 || c.green() < 110 || c.green() > 160 || c.blue() < 190 || c.blue() > 220)
                return false;
        }
        QColor const middle = window.pixelColor(player_area.topLeft() + QPoint(x, 17));
        // The middle row's blue must not drop from one checked column to the next. Starting from
        // black, the first column always passes.
        if (middle.blue() < previous.blue())
            return false;
        previous = middle;
    }
    return true;
}

TEST_F(ProgramRun, StartsCentredWithItsDesignAndEndsAfterTheExitCue)
{
    desktop::Setup s = setup();
    s.installed_default_lessons = true;   // the build tree's lessons, as a fresh installation has
    start(s);
    QRect const geometry = desktop::window_geometry(m_window);
    EXPECT_EQ(geometry.size(), QSize(672, 466));

    // Exactly one request arrives: the statistics page, fetched once at start.
    EXPECT_EQ(m_server.requests(), QStringList { QStringLiteral("GET /yinbiao/start.html HTTP/1.1") });
    QFile store(s.root + QStringLiteral("/config/yinbiao/user.reg"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // The program's registry write lands in this store file in the run's configuration folder.
    EXPECT_EQ(store.readAll(), QByteArray("[Software\\tovan]\n\"qmtver\"=\"6022\"\n\n"));
    EXPECT_TRUE(m_program->trace("player").contains(QStringLiteral("swf1: Movie := C:\\WINDOWS\\phon\\pron.swf")));

    QImage shot;
    // Screenshots are taken until the title bar shows; shot keeps the last one for the checks
    // below.
    EXPECT_TRUE(gui_test::wait_until([&] { return shows_the_lesson_title_bar(shot = desktop::screenshot().copy(geometry)); }, 10s))
        << "the player area shows no lesson";
    ASSERT_EQ(shot.size(), QSize(672, 466));
    QDir().mkpath(QStringLiteral(YINBIAO_BINARY_DIR "/screenshots"));
    shot.save(QStringLiteral(YINBIAO_BINARY_DIR "/screenshots/yinbiao-window.png"));
    QStringList const player = m_program->trace("player");
    EXPECT_TRUE(player.filter(QStringLiteral("cannot play")).isEmpty()) << player.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shot.pixelColor(3, 440), QColor(255, 255, 0)) << "navigator panel";
    EXPECT_EQ(shot.pixelColor(660, 450), QColor(255, 255, 0)) << "bottom bar";
    for (int unit = 1; unit <= 13; ++unit) {
        UnitPlace const& u = units[unit - 1];
        QImage const picture = QImage(QStringLiteral(YINBIAO_SOURCE_DIR "/assets/unit%1.bmp").arg(unit)).convertToFormat(QImage::Format_RGB32);
        // Each 90-pixel-wide unit picture must match its bitmap in assets pixel for pixel.
        EXPECT_EQ(shot.copy(u.left, u.top, 90, u.height), picture) << "unit " << unit;
        EXPECT_EQ(shot.pixelColor(19, u.top + 9), QColor(255, 255, 0)) << "marker " << unit << " shows";
    }

    double const cue = wav_seconds(QStringLiteral(YINBIAO_PROGRAM_DIR "/Dead.wav"));
    gui_test::SinkRecorder recorder;
    QElapsedTimer clock;
    clock.start();
    close_and_expect_exit(0);
    // Timed from the close request; 20 ms of slack allows for the clock's start.
    EXPECT_GE(clock.elapsed(), qint64(cue * 1000) - 20) << "ended before the exit cue was over";
    // stop() gives the loudest sample heard, so more than 3000 means the cue was audible.
    EXPECT_GT(recorder.stop(), 3000) << "the exit cue did not reach the sink";
    EXPECT_EQ(m_program->trace("sound").filter(QStringLiteral("Dead.wav: plays")).size(), 1);
}

TEST_F(ProgramRun, MissingExitCuePlaysTheDefaultSound)
{
    desktop::Setup s = setup();
    // The copy lies outside the build's program folder, so no Dead.wav is beside it.
    QString const copy = s.root + QStringLiteral("_program/yinbiao");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // QFile::copy does not overwrite, so a copy left by an earlier run is removed first.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(s.program, copy));
    s.program = copy;
    start(s);
    gui_test::SinkRecorder recorder;
    close_and_expect_exit(0);
    EXPECT_GT(recorder.stop(), 3000);
    EXPECT_EQ(m_program->trace("sound").filter(QStringLiteral("Dead.wav: cannot be played")).size(), 1);
}

TEST_F(ProgramRun, UnwritableRegistryShowsTheErrorAndOpensWithoutALesson)
{
    desktop::Setup s = setup();
    s.registry_unwritable = true;
    // start() is not used: it waits for a painted window and a player trace, and neither comes
    // while the error box is open.
    m_program = std::make_unique<desktop::Program>(s);
    ASSERT_TRUE(m_program->wait_for_trace("dialog", QStringLiteral("yinbiao: Failed to set data for 'qmtver'")));
    auto const box = m_program->wait_for_window(QStringLiteral("^yinbiao$"));
    ASSERT_TRUE(box.has_value());
    desktop::close_window(*box);
    auto const window = m_program->wait_for_window(window_name);
    ASSERT_TRUE(window.has_value()) << "the window did not open";
    m_window = *window;
    EXPECT_TRUE(m_program->trace("player").isEmpty());
    EXPECT_TRUE(m_server.requests(300ms).isEmpty());
    close_and_expect_exit(0);
}

TEST_F(ProgramRun, UnknownControlClassEndsWithTheApplicationErrorBox)
{
    desktop::Setup s = setup();
    s.design_folder = s.root + QStringLiteral("_designs");
    QDir().mkpath(s.design_folder);
    QFile original(QStringLiteral(YINBIAO_SOURCE_DIR "/Unit1/unit1.dfm"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray design = original.readAll();
    design.replace("object swf1: TShockwaveFlash", "object swf1: TFooBar");
    QFile changed(s.design_folder + QStringLiteral("/Tfrmyb.dfm"));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(design);
    changed.close();

    m_program = std::make_unique<desktop::Program>(s);
    ASSERT_TRUE(m_program->wait_for_trace("dialog", QStringLiteral("Application Error: Exception EClassNotFound in module yinbiao at ")));
    // The trace writes a newline as a backslash and n; value(0) gives an empty string when there
    // is no line.
    EXPECT_TRUE(m_program->trace("dialog").value(0).endsWith(QStringLiteral(".\\nClass TFooBar not found.")))
        << m_program->trace("dialog").value(0).toStdString();
    auto const box = m_program->wait_for_window(QStringLiteral("^Application Error$"));
    ASSERT_TRUE(box.has_value());
    // The main window never appeared, because the design failed before the form was shown.
    EXPECT_TRUE(desktop::find_windows(window_name).isEmpty());
    desktop::close_window(*box);
    auto const exit = m_program->wait_for_exit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(*exit, 1);
    // The error came before the registry write, so no store file exists.
    EXPECT_FALSE(QFile::exists(s.root + QStringLiteral("/config/yinbiao/user.reg"))) << "the registry was written";
}

struct Place {
    char const* name;
    QPoint point;          // in the window's client area
    char const* movie;     // the lesson file that plays
    int marker;            // the unit whose marker shows; 0 for none
};

// Eighteen places: rb1, rb2, rb3, the thirteen unit pictures, and rb4 and rb5 inserted before
// units 5 and 7. Each picture is clicked at its centre, left + 45 and top + 9.
std::vector<Place> clickable_places()
{
    std::vector<Place> places {
        { "rb1", { 50, 24 }, "pron.swf", 0 },
        { "rb2", { 50, 56 }, "stress.swf", 0 },
        { "rb3", { 40, 88 }, "unit1.swf", 1 },
    };
    static char const* const names[] = { "im1", "im2", "im3", "im4", "im5", "im6", "im7",
                                         "im8", "im9", "im10", "im11", "im12", "im13" };
    static char const* const files[] = { "unit1.swf", "unit2.swf", "unit3.swf", "unit4.swf", "unit5.swf",
                                         "unit6.swf", "unit7.swf", "unit8.swf", "unit9.swf", "unit10.swf",
                                         "unit11.swf", "unit12.swf", "unit13.swf" };
    for (int unit = 1; unit <= 13; ++unit) {
        if (unit == 5)
            places.push_back({ "rb4", { 40, 196 }, "unit5.swf", 5 });
        if (unit == 7)
            places.push_back({ "rb5", { 40, 260 }, "unit7.swf", 7 });
        UnitPlace const& u = units[unit - 1];
        places.push_back({ names[unit - 1], { u.left + 45, u.top + 9 }, files[unit - 1], unit });
    }
    return places;
}

TEST_F(ProgramRun, EveryClickablePlaceOfTheNavigatorPlaysItsLesson)
{
    desktop::Setup s = setup();
    s.lessons = all_lessons();
    start(s);
    gui_test::SinkRecorder recorder;
    auto const places = clickable_places();
    ASSERT_EQ(places.size(), 18u);
    for (Place const& place : places) {
        SCOPED_TRACE(place.name);
        // Taken before the click, so the waits below look only at lines the click caused.
        int const before = m_program->trace_size();
        desktop::click(at(place.point.x(), place.point.y()));
        EXPECT_TRUE(m_program->wait_for_trace("player", QStringLiteral("Movie := C:\\WINDOWS\\phon\\%1").arg(QString::fromLatin1(place.movie)), before, 10s));
        EXPECT_TRUE(m_program->wait_for_trace("sound", QStringLiteral("click.wav: plays"), before, 10s));
        auto const markers_as_expected = [&](QImage const& shot) {
            for (int unit = 1; unit <= 13; ++unit)
                if (shot.pixelColor(at(19, units[unit - 1].top + 9)) != (unit == place.marker ? QColor(0, 0, 0) : QColor(255, 255, 0)))
                    return false;
            return true;
        };
        QImage shot;
        // The wait's result is ignored; the loop below reports each marker that differs.
        gui_test::wait_until([&] { return markers_as_expected(shot = desktop::screenshot()); }, 10s);
        for (int unit = 1; unit <= 13; ++unit) {
            QColor const marker_middle = shot.pixelColor(at(19, units[unit - 1].top + 9));
            if (unit == place.marker)
                EXPECT_EQ(marker_middle, QColor(0, 0, 0)) << "marker " << unit << " hidden";
            else
                EXPECT_EQ(marker_middle, QColor(255, 255, 0)) << "marker " << unit << " shows";
        }
    }
    recorder.stop();
    // Expects at least eighteen separate sounds, one for each click.
    EXPECT_GE(recorder.sounds(2000, 120ms), 18) << "the click cue did not reach the sink for every click";
    close_and_expect_exit(0);
}

TEST_F(ProgramRun, MissingUnitFileIsToldAndChangesNothing)
{
    desktop::Setup s = setup();
    s.lessons = all_lessons();
    s.lessons.removeAll(QStringLiteral("unit9.swf"));
    start(s);
    // (74, 282) lies inside unit 7's picture, which spans y 273 to 290.
    desktop::click(at(74, 282));   // unit 7
    ASSERT_TRUE(m_program->wait_for_trace("player", QStringLiteral("unit7.swf")));
    ASSERT_TRUE(gui_test::wait_until([&] { return desktop::screenshot().pixelColor(at(19, 273 + 9)) == QColor(0, 0, 0); }, 10s));
    int const before = m_program->trace_size();
    desktop::click(at(74, 323));   // unit 9
    // The dialog trace must name the missing file.
    ASSERT_TRUE(m_program->wait_for_trace("dialog", QStringLiteral("unit9.swf"), before));
    QThread::msleep(300);
    QImage const shot = desktop::screenshot();
    EXPECT_EQ(shot.pixelColor(at(19, 273 + 9)), QColor(0, 0, 0)) << "marker 7 moved";
    EXPECT_EQ(shot.pixelColor(at(19, 314 + 9)), QColor(255, 255, 0)) << "marker 9 shows";
    // The box carries the window's caption; it is the window of that name that is not the main one.
    for (qulonglong box : desktop::find_windows(QStringLiteral("^沐禾口型通 V6032$")))
        if (box != m_window)
            desktop::close_window(box);
    QThread::msleep(200);
    QStringList const player = m_program->trace("player");
    EXPECT_FALSE(player.join(QLatin1Char('\n')).contains(QStringLiteral("unit9")));
    // Only the unit 7 click may sound the cue.
    EXPECT_EQ(m_program->trace("sound").filter(QStringLiteral("click.wav")).size(), 1) << "a cue sounded for the missing unit";
    close_and_expect_exit(0);
}

TEST_F(ProgramRun, DefaultLessonsAnswerForFilesTheUserLacks)
{
    desktop::Setup s = setup();
    // The default file is named in upper case while the program plays unit9.swf, so the fallback
    // has to match names regardless of case.
    s.default_lessons = { QStringLiteral("UNIT9.SWF") };
    start(s);
    int const before = m_program->trace_size();
    desktop::click(at(74, 323));   // unit 9
    EXPECT_TRUE(m_program->wait_for_trace("player", QStringLiteral("Movie := C:\\WINDOWS\\phon\\unit9.swf"), before));
    EXPECT_TRUE(m_program->trace("dialog").isEmpty());
    close_and_expect_exit(0);
}

// The loudest sample the sink's monitor hears while `during` runs and 0.3 s on either side;
// -1 when nothing could be recorded.
int loudest_while(std::function<void()> const& during)
{
    gui_test::SinkRecorder recorder;
    during();
    return recorder.stop();
}

TEST_F(ProgramRun, AClickOnASymbolCardOfALessonIsHeard)
{
    desktop::Setup s = setup();
    s.installed_default_lessons = true;
    start(s);
    int const before = m_program->trace_size();
    desktop::click(at(74, 153));   // unit 3
    ASSERT_TRUE(m_program->wait_for_trace("player", QStringLiteral("Movie := C:\\WINDOWS\\phon\\unit3.swf"), before));
    // The opening page voices its four symbols with pauses of about half a second between them:
    // the narration is over when a recording of more than a second stays quiet.
    int const quiet = 1000;
    auto const recording_is_quiet = [&] {
        // Each check records half a second; it is quiet only if recording worked (not -1) and the
        // loudest sample stays below 1000.
        int const loudest = loudest_while([] { QThread::msleep(500); });
        return loudest >= 0 && loudest < quiet;
    };
    ASSERT_TRUE(gui_test::wait_until(recording_is_quiet, 8s)) << "the sink did not fall quiet after the opening narration";
    // The first of the page's four symbol cards, at x 64..156, y 262..338 of the player area.
    int const heard = loudest_while([&] {
        // x is 137 + 110, which is 110 inside the player area and within the card's 64 to 156; y
        // 300 falls within 262 to 338.
        desktop::click(at(player_area.left() + 110, 300));
        QThread::msleep(700);
    });
    EXPECT_GT(heard, 3000) << "the card's sound did not reach the sink within a second of the click";
    // The card plays its own sound; the one click cue came from the unit 3 click.
    EXPECT_EQ(m_program->trace("sound").filter(QStringLiteral("click.wav")).size(), 1) << "a cue sounded for the card";
    close_and_expect_exit(0);
}

TEST_F(ProgramRun, RightClickOnAUnitButtonPlaysIt)
{
    desktop::Setup s = setup();
    s.lessons = all_lessons();
    start(s);
    int const before = m_program->trace_size();
    // (74, 386) lies inside unit 12's picture, which spans y 377 to 395; button 3 is the right
    // button.
    desktop::click(at(74, 386), 3);   // unit 12, right button
    EXPECT_TRUE(m_program->wait_for_trace("player", QStringLiteral("Movie := C:\\WINDOWS\\phon\\unit12.swf"), before));
    close_and_expect_exit(0);
}

TEST_F(ProgramRun, LinksOpenTheAboutBoxAndTheProductPage)
{
    desktop::Setup s = setup();
    start(s);
    desktop::click(at(96, 433));   // the About link
    ASSERT_TRUE(m_program->wait_for_trace("dialog", QStringLiteral("关于软件: 沐禾口型通 V6032\\n\\n")));
    auto const box = m_program->wait_for_window(QStringLiteral("^关于软件$"));
    ASSERT_TRUE(box.has_value());
    desktop::close_window(*box);
    desktop::click(at(200, 455));   // the promotional link
    // The shell trace line holds the verb, the page and the directory passed to ShellExecuteA.
    ASSERT_TRUE(m_program->wait_for_trace("shell", QStringLiteral("open https://www.example.org/yinbiao/ C:\\")));
    QFile log(s.root + QStringLiteral("/browser.log"));
    // The program opens the page through $BROWSER, which points at browser.sh; that script creates
    // the log on its first call.
    EXPECT_TRUE(gui_test::wait_until([&] { return log.exists(); }, 5s)) << "the browser was not started";
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().trimmed(), QByteArray("https://www.example.org/yinbiao/"));
    close_and_expect_exit(0);
}

}
