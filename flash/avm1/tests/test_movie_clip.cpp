// MovieClip-bound behaviour through a little clip tree: properties, children, timeline control
// from scripts, making and removing clips, registered classes, paths and tellTarget.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// Every test here starts from a SWF 7 runner whose root holds "mc" at depth 1, which in turn holds
// "inner" at depth 1.
class MovieClips : public ::testing::Test {
protected:
    MovieClips()
        : runner(7)
    {
        mc = runner.host().add_clip(runner.host().root(), "mc", 1);
        inner = runner.host().add_clip(mc, "inner", 1);
        runner.host().clip(mc).x = 10;
        runner.host().clip(mc).total_frames = 10;
        // Labels store a zero-based frame index: "end" at 9 is frame 10, as the goto log in
        // TimelineControl shows.
        runner.host().clip(mc).labels["end"] = 9;
    }

    std::vector<std::string> run(std::string_view source) { return runner.run(source); }

    ScriptRunner runner;
    ClipHandle mc;
    ClipHandle inner;
};

TEST_F(MovieClips, PropertiesByNameIgnoreCase)
{
    // Property names match in any case, so _X writes the clip's x. _xscale reads 100 without being
    // set, and _target gives the slash path while clips themselves trace in dot form.
    EXPECT_EQ(run(R"(push "mc"; getVariable; push "_x"; getMember; trace
                     push "mc"; getVariable; push "_X", 25; setMember
                     push "mc"; getVariable; push "_x"; getMember; trace
                     push "mc"; getVariable; push "_xscale"; getMember; trace
                     push "mc"; getVariable; push "_name"; getMember; trace
                     push "mc.inner"; getVariable; push "_target"; getMember; trace)"),
        (std::vector<std::string> { "10", "25", "100", "mc", "/mc/inner" }));
    // The script's write reached the host's clip record.
    EXPECT_EQ(runner.host().clip(mc).x, 25);
}

TEST_F(MovieClips, PropertiesByIndex)
{
    // getProperty and setProperty name the property by number, and 0 reads x here. "mc" and "/mc"
    // find the same clip, an empty target means the current timeline, and setting a property to
    // undefined leaves it as it was, so x stays 10.
    EXPECT_EQ(run(R"(push "mc", 0; getProperty; trace; push "mc", 6, 50; setProperty; push "/mc", 6; getProperty; trace
                     push "", 13; getProperty; trace; push "mc", 0, undefined; setProperty; push "mc", 0; getProperty; trace)"),
        (std::vector<std::string> { "10", "50", "", "10" }));
}

TEST_F(MovieClips, ChildrenByNameFollowTheCaseRules)
{
    // From SWF 7 child names match case exactly, so "MC" and "INNER" find nothing.
    EXPECT_EQ(run(R"(push "MC"; getVariable; trace; push "mc"; getVariable; push "INNER"; getMember; trace)"),
        (std::vector<std::string> { "undefined", "undefined" }));
    // A SWF 6 runner with the same tree finds both clips despite the wrong case.
    ScriptRunner older(6);
    ClipHandle clip = older.host().add_clip(older.host().root(), "mc", 1);
    older.host().add_clip(clip, "inner", 1);
    EXPECT_EQ(older.run(R"(push "MC"; getVariable; trace; push "mc"; getVariable; push "INNER"; getMember; trace)"),
        (std::vector<std::string> { "_level0.mc", "_level0.mc.inner" }));
}

TEST_F(MovieClips, VariablesLiveOnTheirTimeline)
{
    // A member set on mc is reached by dot path, by slash path with a colon, and from inside
    // setTarget "mc"; setVariable there writes to mc, so w is 2 on mc and undefined on the root.
    EXPECT_EQ(run(R"(push "mc"; getVariable; push "v", 1; setMember
                     push "mc.v"; getVariable; trace; push "/mc:v"; getVariable; trace
                     setTarget "mc"; push "v"; getVariable; trace; push "w", 2; setVariable; setTarget ""
                     push "mc"; getVariable; push "w"; getMember; trace; push "w"; getVariable; trace)"),
        (std::vector<std::string> { "1", "1", "1", "2", "undefined" }));
}

TEST_F(MovieClips, PathsAndTargetPath)
{
    // _parent of inner is mc, _root from any clip is _level0, two _parent steps from inner reach
    // _level0, and ".." in a slash path climbs one level.
    EXPECT_EQ(run(R"(push "mc.inner"; getVariable; push "_parent"; getMember; targetPath; trace
                     push "mc"; getVariable; push "_root"; getMember; trace
                     push "mc"; getVariable; push "inner"; getMember; push "_parent"; getMember; push "_parent"; getMember; trace
                     push "/mc/inner/.."; getVariable; trace
                     push "_level0"; getVariable; trace)"),
        (std::vector<std::string> { "_level0.mc", "_level0", "_level0", "_level0.mc", "_level0" }));
}

TEST_F(MovieClips, TimelineControl)
{
    // Method arguments are pushed last first, then their count, then the object and the method
    // name: push 5, 1 followed by mc calls gotoAndPlay(5).
    run(R"(push 0, "mc"; getVariable; push "stop"; callMethod; pop
           push 5, 1, "mc"; getVariable; push "gotoAndPlay"; callMethod; pop
           push "end", 1, "mc"; getVariable; push "gotoAndStop"; callMethod; pop
           setTarget "mc"; previousFrame; play; setTarget ""
           push "mc:3"; gotoFrame2 stop
           gotoFrame 4)");
    // gotoAndStop("end") lands on frame 10 from label index 9, previousFrame then moves to 9, and
    // "mc:3" with gotoFrame2 goes to frame 3 of mc; after setTarget "" the last gotoFrame acts on
    // the root.
    EXPECT_EQ(runner.host().log, (std::vector<std::string> { "stop _level0.mc", "goto _level0.mc 5 play", "goto _level0.mc 10 stop",
                                     "goto _level0.mc 9 stop", "play _level0.mc", "goto _level0.mc 3 stop",
                                     "goto _level0 1 stop" }));
}

TEST_F(MovieClips, MakingAndRemovingClips)
{
    // attachMovie finds its symbol by name in this table.
    runner.host().symbols["ball"] = 3;
    // The stack holds the init object, 7, "b", "ball" and the count 4, so the call is
    // attachMovie("ball", "b", 7, {x: 5}); storeRegister keeps the new clip in r:1 and leaves it
    // on the stack. createEmptyMovieClip("e", 8) makes 8 the highest depth, so getNextHighestDepth
    // answers 9. The duplicate b2 reads _x 0, since x is a plain member and not _x.
    EXPECT_EQ(run(R"(push "x", 5, 1; initObject; push 7, "b", "ball", 4, "_root"; getVariable; push "attachMovie"; callMethod
                     storeRegister 1; targetPath; trace; push r:1; push "x"; getMember; trace
                     push 8, "e", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; push "_name"; getMember; trace
                     push 0, "_root"; getVariable; push "getNextHighestDepth"; callMethod; trace
                     push 9, "b2", 2, "b"; getVariable; push "duplicateMovieClip"; callMethod; push "_x"; getMember; trace
                     push 0, "b"; getVariable; push "removeMovieClip"; callMethod; pop
                     push "b"; getVariable; trace; push r:1; push "x"; getMember; trace)"),
        (std::vector<std::string> { "_level0.b", "5", "e", "9", "0", "undefined", "5" }));
}

TEST_F(MovieClips, RegisteredClassesConstructAttachedClips)
{
    runner.host().symbols["ball"] = 1;
    // registerClass binds the symbol name "ball" to Ball, so attachMovie runs Ball with this set
    // to the new clip, tracing "made b1", and the clip then reads kind from Ball's prototype.
    EXPECT_EQ(run(R"(function "Ball" () { push "made "; push "this"; getVariable; push "_name"; getMember; add2; trace }
                     push "Ball"; getVariable; push "prototype"; getMember; push "kind", "ball"; setMember
                     push "Ball"; getVariable; push "ball", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
                     push 3, "b1", "ball", 3, "_root"; getVariable; push "attachMovie"; callMethod
                     push "kind"; getMember; trace)"),
        (std::vector<std::string> { "made b1", "ball" }));
}

TEST_F(MovieClips, DepthsAndGeometry)
{
    // With x 10, width 20 and height 30, the bounds end at x 10 + 20 = 30 and y 0 + 30 = 30.
    runner.host().clip(mc).width = 20;
    runner.host().clip(mc).height = 30;
    // swapDepths(5) moves mc to depth 5. localToGlobal adds mc's offset to the point in place, so
    // p.x goes from 1 to 11. The hitTest arguments pop as 15 and 5, and (15, 5) lies inside x 10
    // to 30 and y 0 to 30, so it answers true.
    EXPECT_EQ(run(R"(push 5, 1, "mc"; getVariable; push "swapDepths"; callMethod; pop
                     push 0, "mc"; getVariable; push "getDepth"; callMethod; trace
                     push 0, "mc"; getVariable; push "getBounds"; callMethod; storeRegister 1; push "xMax"; getMember; trace
                     push r:1; push "yMax"; getMember; trace
                     push "p", "x", 1, "y", 2, 2; initObject; setVariable
                     push "p"; getVariable; push 1, "mc"; getVariable; push "localToGlobal"; callMethod; pop
                     push "p"; getVariable; push "x"; getMember; trace
                     push 5, 15, 2, "mc"; getVariable; push "hitTest"; callMethod; trace)"),
        (std::vector<std::string> { "5", "30", "30", "11", "true" }));
}

TEST_F(MovieClips, DraggingAndDrawing)
{
    // The method form of startDrag gets lockCenter true and the bounds 1, 2, 3, 4, which the log
    // shows as centre [1 2 3 4]; the startDrag action with two false flags logs neither.
    run(R"(push 4, 3, 2, 1, true, 5, "mc"; getVariable; push "startDrag"; callMethod; pop
           push 0, "mc"; getVariable; push "stopDrag"; callMethod; pop
           push false, false, "mc"; startDrag; endDrag
           push 100, 0xFF0000, 2, 3, "mc"; getVariable; push "lineStyle"; callMethod; pop
           push 50, 0x00FF00, 2, "mc"; getVariable; push "beginFill"; callMethod; pop
           push 0, 0, 2, "mc"; getVariable; push "moveTo"; callMethod; pop
           push 10, 10, 2, "mc"; getVariable; push "lineTo"; callMethod; pop
           push 0, 20, 10, 15, 4, "mc"; getVariable; push "curveTo"; callMethod; pop
           push 0, "mc"; getVariable; push "endFill"; callMethod; pop)");
    EXPECT_EQ(runner.host().log, (std::vector<std::string> { "startDrag _level0.mc centre [1 2 3 4]", "stopDrag",
                                     "startDrag _level0.mc", "stopDrag" }));
    auto const& drawing = runner.host().clip(mc).drawing;
    // Six drawing calls leave six entries in call order, so lineStyle is first, beginFill second
    // and curveTo fifth.
    ASSERT_EQ(drawing.size(), 6u);
    EXPECT_EQ(std::get<DrawLineStyle>(drawing[0]).rgb, 0xFF0000u);
    EXPECT_EQ(std::get<DrawBeginFill>(drawing[1]).alpha, 50);
    // curveTo's arguments pop as 15, 10, 20, 0: the first pair is the control point and the second
    // the anchor.
    EXPECT_EQ(std::get<DrawCurveTo>(drawing[4]).anchor, (Point { 20, 0 }));
    EXPECT_EQ(std::get<DrawCurveTo>(drawing[4]).control, (Point { 15, 10 }));
}

TEST_F(MovieClips, TextFields)
{
    // createTextField's arguments pop as "field", 3, 5, 5, 100, 20, so the field sits at depth 3,
    // which getDepth returns at the end. A number written to text reads back as a string, and the
    // field itself is of type object.
    EXPECT_EQ(run(R"(push 20, 100, 5, 5, 3, "field", 6, "_root"; getVariable; push "createTextField"; callMethod; pop
                     push "field"; getVariable; push "text", "hello"; setMember
                     push "field"; getVariable; push "text"; getMember; trace
                     push "field"; getVariable; push "text", 42; setMember
                     push "field"; getVariable; push "text"; getMember; typeOf; trace
                     push "field"; getVariable; typeOf; trace
                     push 0, "field"; getVariable; push "getDepth"; callMethod; trace)"),
        (std::vector<std::string> { "hello", "string", "object", "3" }));
}

TEST_F(MovieClips, ReferencesToRemovedClipsGoQuiet)
{
    // Once mc is removed, the reference in keep finds no clip: _x reads undefined and the
    // reference traces as an empty string.
    EXPECT_EQ(run(R"(push "keep", "mc"; getVariable; setVariable
                     push 0, "mc"; getVariable; push "removeMovieClip"; callMethod; pop
                     push "keep"; getVariable; push "_x"; getMember; trace
                     push "keep"; getVariable; trace)"),
        (std::vector<std::string> { "undefined", "" }));
}

TEST_F(MovieClips, ReferencesFindTheClipNowAtTheirPath)
{
    run(R"(push "keep", "mc"; getVariable; setVariable
           push 0, "mc"; getVariable; push "removeMovieClip"; callMethod; pop)");
    // A new clip at the same path but depth 2 is found through the old reference: it reads 77, the
    // write of 5 lands on it, and the reference traces as _level0.mc.
    ClipHandle again = runner.host().add_clip(runner.host().root(), "mc", 2);
    runner.host().clip(again).x = 77;
    EXPECT_EQ(run(R"(push "keep"; getVariable; push "_x"; getMember; trace
                     push "keep"; getVariable; push "_x", 5; setMember; push "keep"; getVariable; trace)"),
        (std::vector<std::string> { "77", "_level0.mc" }));
    EXPECT_EQ(runner.host().clip(again).x, 5);
}

TEST(MovieClipReferences, PointAtTheirObjectOnlyInSwf5)
{
    // Under SWF 5 the kept reference stays with the removed clip, so the new clip named mc at the
    // same depth is not found and _name reads undefined.
    ScriptRunner runner(5);
    ClipHandle first = runner.host().add_clip(runner.host().root(), "mc", 1);
    runner.run(R"(push "keep", "mc"; getVariable; setVariable)");
    runner.host().remove_clip(first);
    runner.host().add_clip(runner.host().root(), "mc", 1);
    EXPECT_EQ(runner.run(R"(push "keep"; getVariable; push "_name"; getMember; trace)").back(), "undefined");
}

TEST_F(MovieClips, SetTargetToAMissingClipLeavesTimelineActionsWithoutTarget)
{
    // setTarget to a missing clip leaves play with no target, so it logs nothing; after setTarget
    // "" the stop acts on the root.
    run(R"(setTarget "nothing"; play; setTarget ""; stop)");
    EXPECT_EQ(runner.host().log, (std::vector<std::string> { "stop _level0" }));
}

TEST_F(MovieClips, CallRunsAnotherFramesActions)
{
    auto frame_code = runner.code(R"(push "frame 3 of mc"; trace)");
    // frame_actions is zero-based, so index 2 holds frame 3, the frame that "mc:3" names for call.
    runner.host().clip(mc).frame_actions[2] = { frame_code };
    EXPECT_EQ(run(R"(push "mc:3"; call)"), (std::vector<std::string> { "frame 3 of mc" }));
}

TEST_F(MovieClips, EventHandlers)
{
    // Assigning onEnterFrame as a member of mc is what has_event_handler reports: only mc has it,
    // and nothing is set for Press.
    run(R"(push "mc"; getVariable; push "onEnterFrame"
           function "" () { push "enter "; push "this"; getVariable; push "_name"; getMember; add2; trace }
           setMember)");
    EXPECT_TRUE(runner.interpreter().has_event_handler(mc, ClipEvent::EnterFrame));
    EXPECT_FALSE(runner.interpreter().has_event_handler(mc, ClipEvent::Press));
    EXPECT_FALSE(runner.interpreter().has_event_handler(inner, ClipEvent::EnterFrame));
    runner.interpreter().queue_event(mc, ClipEvent::EnterFrame);
    runner.interpreter().queue_event(inner, ClipEvent::EnterFrame);
    // Both events are queued but only mc has a handler, so one line is traced, with this bound to
    // mc.
    runner.interpreter().run_queue();
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "enter mc" }));
    // useHandCursor reads true though no script set it.
    auto member = runner.interpreter().member(mc, "useHandCursor");
    ASSERT_TRUE(member.has_value());
    EXPECT_EQ(std::get<bool>(*member), true);
}

TEST_F(MovieClips, BoundTextFieldVariables)
{
    run(R"(push "mc"; getVariable; push "score", 12; setMember)");
    // variable_text resolves a path from the clip given: "mc.score" from the root and "score" from
    // mc reach the same variable, shown as "12"; a missing variable gives an empty string.
    EXPECT_EQ(runner.interpreter().variable_text(runner.host().root(), "mc.score"), "12");
    EXPECT_EQ(runner.interpreter().variable_text(mc, "score"), "12");
    EXPECT_EQ(runner.interpreter().variable_text(mc, "missing"), "");
    // set_variable_text takes slash paths too, writing name on mc as text the script then reads
    // back.
    runner.interpreter().set_variable_text(runner.host().root(), "/mc:name", "Li");
    EXPECT_EQ(run(R"(push "mc.name"; getVariable; trace)"), (std::vector<std::string> { "Li" }));
}

}
}
