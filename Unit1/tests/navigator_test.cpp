// The navigator's handlers: which cue, which section button, which movie, which marker.

#include "Unit1/tests/main_window.h"

#include <QTest>
#include <ostream>

namespace {

using namespace vcl;

using HandlerCall = void (Tfrmyb::*)(TObject*, TMouseButton, TShiftState, int, int);

// Fifteen names: pron.swf, stress.swf and unit1.swf through unit13.swf, the files the handlers
// under test look up.
QStringList all_lessons()
{
    QStringList files { QStringLiteral("pron.swf"), QStringLiteral("stress.swf") };
    for (int unit = 1; unit <= 13; ++unit)
        files.append(QStringLiteral("unit%1.swf").arg(unit));
    return files;
}

// One row of the navigator table: the handler to call, a lesson to delete first (if any), and what
// the window must show afterwards.
struct HandlerCase {
    char const* name;
    HandlerCall handler;
    char const* missing;   // lesson file absent for this case, or nullptr
    // Whether exactly one click.wav cue plays and exactly one movie is set; when false, the player
    // trace must stay empty.
    bool cue;
    char const* section;   // checked afterwards
    char const* movie;     // the player's movie afterwards (file name)
    char const* marker;    // visible afterwards ("" for none)
    bool told;             // the learner is told the unit is missing
};

// gtest prints a failing case by this name alone instead of dumping the struct's bytes.
void PrintTo(HandlerCase const& c, std::ostream* out) { *out << c.name; }

// Each case starts from unit 3 chosen: rb3 checked, i3 shown, unit3.swf in the player.
class Handlers : public MainWindow, public testing::WithParamInterface<HandlerCase> {};

TEST_P(Handlers, ActAsTheNavigatorTableSays)
{
    HandlerCase const& c = GetParam();
    AddLessons(all_lessons());
    if (c.missing)
        RemoveLesson(QString::fromLatin1(c.missing));
    Create(Show::No);
    // Choosing unit 3 first gives every row the same start state; the assert below confirms it
    // before the handler runs.
    Window().im3MouseUp(Window().im3, TMouseButton::mbLeft, {}, 1, 1);
    ASSERT_EQ(VisibleMarker(), QStringLiteral("i3"));
    // Drops the start-up and unit-3 trace, so the counts below see only the handler under test.
    ClearTrace();

    // The watcher exists before the call so that a box raised inside the handler is caught. The
    // call passes Panel1 as sender, the right button, Ctrl and the point (-5, 900), none of which
    // match the control the handler is bound to; each row's expectations must hold with these
    // arguments.
    gui_test::MessageBoxWatcher watcher;
    (Window().*c.handler)(Window().Panel1, TMouseButton::mbRight, TShiftState(TShiftFlag::ssCtrl), -5, 900);

    EXPECT_EQ(TraceCount("sound", QStringLiteral("click.wav")), c.cue ? 1 : 0);
    EXPECT_EQ(CheckedSection(), QString::fromLatin1(c.section));
    // The movie is the Windows-style path the window sets, not the sandbox path on disk.
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\") + QString::fromLatin1(c.movie));
    EXPECT_EQ(VisibleMarker(), QString::fromLatin1(c.marker));
    EXPECT_EQ(watcher.seen().has_value(), c.told);
    // Details are checked only when a box was both expected and seen. A missing box then fails
    // once at the line above instead of dereferencing an empty optional.
    if (c.told && watcher.seen()) {
        EXPECT_TRUE(watcher.seen()->text.contains(QString::fromLatin1(c.missing))) << watcher.seen()->text.toStdString();
        EXPECT_TRUE(watcher.seen()->text.contains(Drive() + QStringLiteral("/WINDOWS/phon")));
        EXPECT_EQ(watcher.seen()->icon, QMessageBox::Information);
    }
    if (c.cue)
        EXPECT_EQ(Traced("player").filter(QStringLiteral("Movie :=")).size(), 1);
    else
        EXPECT_TRUE(Traced("player").isEmpty());
}

// All lessons present. rb1 and rb2 play their rule lessons, hide the marker and leave rb3 checked.
// im1 to im4 keep rb3, im5 and im6 check rb4, and im7 to im13 check rb5, each showing its own
// marker.
INSTANTIATE_TEST_SUITE_P(
    Present, Handlers,
    testing::Values(HandlerCase { "rb1", &Tfrmyb::rb1MouseUp, nullptr, true, "rb3", "pron.swf", "", false },
                    HandlerCase { "rb2", &Tfrmyb::rb2MouseUp, nullptr, true, "rb3", "stress.swf", "", false },
                    HandlerCase { "im1", &Tfrmyb::im1MouseUp, nullptr, true, "rb3", "unit1.swf", "i1", false },
                    HandlerCase { "im2", &Tfrmyb::im2MouseUp, nullptr, true, "rb3", "unit2.swf", "i2", false },
                    HandlerCase { "im3_again", &Tfrmyb::im3MouseUp, nullptr, true, "rb3", "unit3.swf", "i3", false },
                    HandlerCase { "im4", &Tfrmyb::im4MouseUp, nullptr, true, "rb3", "unit4.swf", "i4", false },
                    HandlerCase { "im5", &Tfrmyb::im5MouseUp, nullptr, true, "rb4", "unit5.swf", "i5", false },
                    HandlerCase { "im6", &Tfrmyb::im6MouseUp, nullptr, true, "rb4", "unit6.swf", "i6", false },
                    HandlerCase { "im7", &Tfrmyb::im7MouseUp, nullptr, true, "rb5", "unit7.swf", "i7", false },
                    HandlerCase { "im8", &Tfrmyb::im8MouseUp, nullptr, true, "rb5", "unit8.swf", "i8", false },
                    HandlerCase { "im9", &Tfrmyb::im9MouseUp, nullptr, true, "rb5", "unit9.swf", "i9", false },
                    HandlerCase { "im10", &Tfrmyb::im10MouseUp, nullptr, true, "rb5", "unit10.swf", "i10", false },
                    HandlerCase { "im11", &Tfrmyb::im11MouseUp, nullptr, true, "rb5", "unit11.swf", "i11", false },
                    HandlerCase { "im12", &Tfrmyb::im12MouseUp, nullptr, true, "rb5", "unit12.swf", "i12", false },
                    HandlerCase { "im13", &Tfrmyb::im13MouseUp, nullptr, true, "rb5", "unit13.swf", "i13", false }),
    [](auto const& info) { return std::string(info.param.name); });

// One lesson deleted per row. The rb1, rb2 and im1 rows still expect their file in the player with
// no box. The other unit rows expect the unit-3 state unchanged and a message to the learner.
INSTANTIATE_TEST_SUITE_P(
    Missing, Handlers,
    testing::Values(HandlerCase { "pron", &Tfrmyb::rb1MouseUp, "pron.swf", true, "rb3", "pron.swf", "", false },
                    HandlerCase { "stress", &Tfrmyb::rb2MouseUp, "stress.swf", true, "rb3", "stress.swf", "", false },
                    HandlerCase { "unit1_untested", &Tfrmyb::im1MouseUp, "unit1.swf", true, "rb3", "unit1.swf", "i1", false },
                    HandlerCase { "unit2", &Tfrmyb::im2MouseUp, "unit2.swf", false, "rb3", "unit3.swf", "i3", true },
                    HandlerCase { "unit4", &Tfrmyb::im4MouseUp, "unit4.swf", false, "rb3", "unit3.swf", "i3", true },
                    HandlerCase { "unit5", &Tfrmyb::im5MouseUp, "unit5.swf", false, "rb3", "unit3.swf", "i3", true },
                    HandlerCase { "unit6", &Tfrmyb::im6MouseUp, "unit6.swf", false, "rb3", "unit3.swf", "i3", true },
                    HandlerCase { "unit7", &Tfrmyb::im7MouseUp, "unit7.swf", false, "rb3", "unit3.swf", "i3", true },
                    HandlerCase { "unit9", &Tfrmyb::im9MouseUp, "unit9.swf", false, "rb3", "unit3.swf", "i3", true },
                    HandlerCase { "unit13", &Tfrmyb::im13MouseUp, "unit13.swf", false, "rb3", "unit3.swf", "i3", true }),
    [](auto const& info) { return std::string(info.param.name); });

// All fifteen lessons exist before each test; a test removes or replaces one before calling
// Create.
class Navigator : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        AddLessons(all_lessons());
    }
};

TEST_F(Navigator, AFolderOfTheLessonsNameCountsAsMissing)
{
    RemoveLesson(QStringLiteral("unit2.swf"));
    // A directory named unit2.swf takes the file's place and must count as absent. Since nothing
    // has played since start, the movie stays the start's pron.swf.
    QDir().mkpath(Drive() + QStringLiteral("/WINDOWS/phon/unit2.swf"));
    Create(Show::No);
    ClearTrace();
    gui_test::MessageBoxWatcher watcher;
    Window().im2MouseUp(Window().im2, TMouseButton::mbLeft, {}, 1, 1);
    EXPECT_TRUE(watcher.seen().has_value());
    EXPECT_TRUE(Traced("sound").isEmpty());
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\pron.swf"));
}

TEST_F(Navigator, LessonNamesAreMatchedWithoutRegardToCase)
{
    RemoveLesson(QStringLiteral("unit8.swf"));
    // The upper-case file replaces the lower-case one; marker i8 shows only if the name lookup
    // ignores case.
    AddLessons({ QStringLiteral("UNIT8.SWF") });
    Create(Show::No);
    Window().im8MouseUp(Window().im8, TMouseButton::mbLeft, {}, 1, 1);
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i8"));
}

// Real mouse input through the window: a left click on a section button completes a click, so
// the platform checks it before the handler runs; when its first unit is missing, the check
// goes back to where it was.
TEST_F(Navigator, ClickOnASectionWhoseFirstUnitIsMissingPutsTheCheckBack)
{
    RemoveLesson(QStringLiteral("unit7.swf"));
    Create();
    // Choosing unit 3 first gives the check a place to return to after rb5 is refused.
    Click(*Window().im3, Qt::LeftButton);
    ASSERT_EQ(CheckedSection(), QStringLiteral("rb3"));
    gui_test::MessageBoxWatcher watcher;
    Click(*Window().rb5, Qt::LeftButton);
    // The box comes from delivered input, not a direct call, so the test waits for it.
    ASSERT_TRUE(gui_test::wait_until([&] { return watcher.seen().has_value(); }));
    // The message names unit 7, the first unit of rb5's section.
    EXPECT_TRUE(watcher.seen()->text.contains(QStringLiteral("第 7 单元")));
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb3"));
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i3"));
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\unit3.swf"));
}

TEST_F(Navigator, LeftClickOnARuleSectionChecksIt)
{
    Create();
    // Unit 9 checks rb5. Clicking rb2 then moves the check to rb2, hides the marker and plays
    // stress.swf.
    Click(*Window().im9, Qt::LeftButton);
    Click(*Window().rb2, Qt::LeftButton);
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb2"));
    EXPECT_EQ(VisibleMarker(), QString());
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\stress.swf"));
}

TEST_F(Navigator, RightClickOnARuleSectionPlaysItButLeavesTheCheck)
{
    Create();
    Click(*Window().im9, Qt::LeftButton);
    // With the right button, rb1's lesson plays and the marker hides, but the check stays on rb5,
    // where unit 9 put it.
    Click(*Window().rb1, Qt::RightButton);
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb5"));
    EXPECT_EQ(VisibleMarker(), QString());
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\pron.swf"));
}

struct ButtonCase {
    char const* name;
    Qt::MouseButton button;
};

void PrintTo(ButtonCase const& c, std::ostream* out) { *out << c.name; }

class AnyButton : public Navigator, public testing::WithParamInterface<ButtonCase> {};

TEST_P(AnyButton, OnAUnitButtonPlaysTheUnit)
{
    Create();
    ClearTrace();
    // Unit buttons answer left, right and middle alike, each with one cue, unit 11's marker and
    // rb5 checked.
    Click(*Window().im11, GetParam().button);
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb5"));
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i11"));
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\unit11.swf"));
    EXPECT_EQ(TraceCount("sound", QStringLiteral("click.wav")), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AnyButton,
                         testing::Values(ButtonCase { "left", Qt::LeftButton }, ButtonCase { "right", Qt::RightButton },
                                         ButtonCase { "middle", Qt::MiddleButton }),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(Navigator, PressOnAUnitButtonReleasedElsewhereStillPlaysIt)
{
    Create();
    Press(*Window().im6, Qt::LeftButton);
    // The release lands over swf1 at (200, 200), yet Qt delivers it to im6, which took the press,
    // so im6's handler runs.
    Release(*Window().swf1, Qt::LeftButton, { 200, 200 });
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i6"));
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb4"));
}

TEST_F(Navigator, PressOnASectionReleasedOverAUnitPlaysTheSectionsUnit)
{
    Create();
    Press(*Window().rb5, Qt::LeftButton);
    // The release over im9 goes to rb5, which took the press, so rb5's handler plays the section's
    // first unit (7), not unit 9.
    Release(*Window().im9, Qt::LeftButton);
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i7"));
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\unit7.swf"));
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb5"));
}

TEST_F(Navigator, PressOnThePanelReleasedOnAUnitPlaysNothing)
{
    Create();
    ClearTrace();
    // The press at (5, 300) lands on the panel background, so the release over im9 goes to the
    // panel and no unit handler runs.
    Press(*Window().Panel1, Qt::LeftButton, { 5, 300 });
    Release(*Window().im9, Qt::LeftButton);
    EXPECT_TRUE(Traced("player").isEmpty());
    EXPECT_TRUE(Traced("sound").isEmpty());
}

TEST_F(Navigator, PressOnRuleSectionReleasedOutsideKeepsTheCheck)
{
    Create();
    Click(*Window().im2, Qt::LeftButton);
    Press(*Window().rb1, Qt::LeftButton);
    // Released outside rb1: rb3, checked by unit 2, stays checked, while pron.swf still plays.
    Release(*Window().swf1, Qt::LeftButton, { 100, 100 });
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb3"));
    EXPECT_EQ(Window().swf1->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\pron.swf"));
}

TEST_F(Navigator, DoubleClickOnAUnitPlaysItTwice)
{
    Create();
    ClearTrace();
    QPoint const at = Window().im4->Widget().mapTo(&Window(), QPoint(5, 5));
    // A count of 2 for both the cue and the movie line shows that each click of the double click
    // runs im4's handler once.
    QTest::mouseDClick(Window().windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(TraceCount("sound", QStringLiteral("click.wav")), 2);
    EXPECT_EQ(TraceCount("player", QStringLiteral("Movie := C:\\WINDOWS\\phon\\unit4.swf")), 2);
}

TEST_F(Navigator, KeysMoveTheSectionCheckButPlayNothing)
{
    Create();
    // Key events go to the focused widget, so focus is set directly and the test waits until rb1
    // has it.
    Window().rb1->Widget().setFocus();
    ASSERT_TRUE(gui_test::wait_until([&] { return Window().rb1->Widget().hasFocus(); }));
    ClearTrace();
    // Two Down keys move the check from rb1 to rb2 to rb3 through radio-button key navigation. No
    // mouse-up handler runs, so nothing plays and no marker appears.
    QTest::keyClick(Window().windowHandle(), Qt::Key_Down);
    QTest::keyClick(Window().windowHandle(), Qt::Key_Down);
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb3"));
    EXPECT_EQ(VisibleMarker(), QString());
    EXPECT_TRUE(Traced("player").isEmpty());
    EXPECT_TRUE(Traced("sound").isEmpty());
}

TEST_F(Navigator, ClicksOnTheBackgroundAndMarkersDoNothing)
{
    Create();
    Click(*Window().im2, Qt::LeftButton);
    ClearTrace();
    // Clicks on marker i2 and on two background points of Panel1 and Panel2 must leave the trace
    // empty and i2 still shown.
    Click(*Window().i2, Qt::LeftButton, { 8, 8 });
    Click(*Window().Panel1, Qt::LeftButton, { 60, 120 });
    Click(*Window().Panel2, Qt::LeftButton, { 600, 10 });
    EXPECT_TRUE(Traced("player").isEmpty());
    EXPECT_TRUE(Traced("sound").isEmpty());
    EXPECT_EQ(VisibleMarker(), QStringLiteral("i2"));
}

// A player that refuses its first step stops the unit's handler before the section is checked.
TEST_F(Navigator, APlayerErrorSkipsTheRemainingSteps)
{
    // The design is copied into a folder beside the sandbox drive, altered, and loaded from there
    // through YINBIAO_DESIGN.
    QString const designs = Drive() + QStringLiteral("/../designs");
    QDir().mkpath(designs);
    QFile original(QStringLiteral(":/design/Tfrmyb.dfm"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QString design = QString::fromUtf8(original.readAll());
    // Changing this fixed run in the design text damages swf1's stored state, which the player
    // reports at creation as a wrong signature.
    design.replace(QStringLiteral("67556655000900004B37"), QStringLiteral("00000000000900004B37"));
    QFile copy(designs + QStringLiteral("/Tfrmyb.dfm"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(design.toUtf8());
    copy.close();
    qputenv("YINBIAO_DESIGN", designs.toLocal8Bit());
    {
        gui_test::MessageBoxWatcher watcher;
        Create(Show::No);
        // Unset straight after creation because TearDown does not clear YINBIAO_DESIGN; a later
        // test would otherwise load the altered design.
        qunsetenv("YINBIAO_DESIGN");
        ASSERT_TRUE(watcher.seen().has_value());
        EXPECT_EQ(watcher.seen()->text, QStringLiteral("The stored state of swf1 is damaged: wrong signature."));
    }
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb1")) << "the start sequence checked rb1 before the player's steps";
    ClearTrace();
    gui_test::MessageBoxWatcher watcher;
    // As the window's event handling runs a handler: its error goes to the error box.
    vcl::Protect([&] { Window().im9MouseUp(Window().im9, TMouseButton::mbLeft, {}, 1, 1); });
    ASSERT_TRUE(watcher.seen().has_value());
    EXPECT_EQ(watcher.seen()->text, QStringLiteral("The stored state of swf1 is damaged: wrong signature."));
    // The cue plays before the player fails. rb1 stays checked and no marker shows, because the
    // steps after the failing one never run.
    EXPECT_EQ(TraceCount("sound", QStringLiteral("click.wav")), 1);
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb1"));
    EXPECT_EQ(VisibleMarker(), QString());
}

}
