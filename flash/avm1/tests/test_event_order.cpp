// The action queue: Initialize before Construct before Normal, each in the order queued;
// actions queued while the queue runs (a goto entering a frame) run in the same pass.

#include "flash/avm1/tests/script_cases.h"

namespace flash::avm1::testing {
namespace {

// run_queue runs all Initialize entries first, then all Construct entries, then normal frame
// actions. Each group runs in queue order, whatever order the queue_actions calls were made in.
TEST(EventOrder, PrioritiesThenQueueOrder)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    ClipHandle a = host.add_clip(host.root(), "a", 1);
    ClipHandle b = host.add_clip(host.root(), "b", 2);
    auto& interpreter = runner.interpreter();
    // queue_actions without a priority argument queues normal frame actions.
    interpreter.queue_actions(host.root(), runner.code(R"(push "root frame"; trace)"));
    interpreter.queue_actions(b, runner.code(R"(push "b construct"; trace)"), ActionPriority::Construct);
    interpreter.queue_actions(a, runner.code(R"(push "a frame"; trace)"));
    interpreter.queue_actions(a, runner.code(R"(push "a initialize"; trace)"), ActionPriority::Initialize);
    interpreter.queue_actions(b, runner.code(R"(push "b frame"; trace)"));
    interpreter.run_queue();
    EXPECT_EQ(host.traces, (std::vector<std::string> { "a initialize", "b construct", "root frame", "a frame", "b frame" }));
}

// frame2 is queued by on_goto while the queue is already running, yet it still runs in this same
// run_queue call. It runs after "second", which was queued earlier. The goto does not interrupt
// the running script, so "after goto" is traced before either of them.
TEST(EventOrder, ActionsQueuedWhileRunningRunInTheSamePass)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    host.clip(host.root()).total_frames = 2;
    auto frame2 = runner.code(R"(push "frame 2"; trace)");
    // The display side queues a frame's actions when a goto enters it.
    host.on_goto = [&](ClipHandle clip, int frame) {
        // The script's gotoFrame 1 reaches on_goto as frame 1, and only that call queues frame2.
        if (frame == 1)
            runner.interpreter().queue_actions(clip, frame2);
    };
    runner.interpreter().queue_actions(host.root(), runner.code(R"(push "first"; trace; gotoFrame 1; push "after goto"; trace)"));
    runner.interpreter().queue_actions(host.root(), runner.code(R"(push "second"; trace)"));
    runner.interpreter().run_queue();
    EXPECT_EQ(host.traces, (std::vector<std::string> { "first", "after goto", "second", "frame 2" }));
}

// Clip event code queued before queue_event runs before the onLoad handler that the Load event
// calls.
TEST(EventOrder, ClipEventsAndHandlersInTheOrderQueued)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    ClipHandle clip = host.add_clip(host.root(), "c", 1);
    runner.run(R"(push "c"; getVariable; push "onLoad"; function "" () { push "onLoad"; trace }; setMember)");
    auto& interpreter = runner.interpreter();
    interpreter.queue_actions(clip, runner.code(R"x(push "onClipEvent(load)"; trace)x"));
    interpreter.queue_event(clip, ClipEvent::Load);
    interpreter.run_queue();
    EXPECT_EQ(host.traces, (std::vector<std::string> { "onClipEvent(load)", "onLoad" }));
}

// Removing a clip drops its pending actions: run_queue skips them, so nothing is traced.
TEST(EventOrder, QueuedActionsOfRemovedClipsDoNotRun)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    ClipHandle clip = host.add_clip(host.root(), "gone", 1);
    runner.interpreter().queue_actions(clip, runner.code(R"(push "never"; trace)"));
    host.remove_clip(clip);
    runner.interpreter().run_queue();
    EXPECT_TRUE(host.traces.empty());
}

// queue_construct runs the class registered for the clip's export_name before the clip's frame
// actions, even though the frame actions were queued first. Inside the constructor, this is the
// clip, which traces as its path.
TEST(EventOrder, ConstructOfATimelineClipUsesTheRegisteredClass)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    runner.run(R"(function "Ball" () { push "constructed "; push "this"; getVariable; add2; trace }
                  push "Ball"; getVariable; push "ball", 2, "Object"; getVariable; push "registerClass"; callMethod; pop)");
    ClipHandle clip = host.add_clip(host.root(), "placed", 1);
    host.clip(clip).export_name = "ball";
    runner.interpreter().queue_actions(clip, runner.code(R"(push "frame 1 of the ball"; trace)"));
    runner.interpreter().queue_construct(clip);
    runner.interpreter().run_queue();
    EXPECT_EQ(host.traces, (std::vector<std::string> { "constructed _level0.placed", "frame 1 of the ball" }));
}

// run_init_actions runs its code at once and leaves the already queued actions for the next
// run_queue.
TEST(EventOrder, InitActionsRunAtOnce)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    runner.interpreter().queue_actions(host.root(), runner.code(R"(push "queued"; trace)"));
    (void)runner.interpreter().run_init_actions(host.root(), runner.code(R"(push "init"; trace)"));
    EXPECT_EQ(host.traces, (std::vector<std::string> { "init" }));
    runner.interpreter().run_queue();
    EXPECT_EQ(host.traces, (std::vector<std::string> { "init", "queued" }));
}

// A reset called from the fscommand callback is held back until the script finishes, so x still
// traces as 1. The next script runs after the reset and sees x as undefined.
TEST(EventOrder, AResetAskedForByAHostCallbackWaitsForTheScript)
{
    ScriptRunner runner(7);
    auto& host = runner.host();
    host.on_fscommand = [&](std::string_view) { runner.interpreter().reset(); };
    EXPECT_EQ(runner.run(R"(push "x", 1; setVariable; getUrl "FSCommand:rewind", ""; push "x"; getVariable; trace)"),
        (std::vector<std::string> { "1" }));
    EXPECT_EQ(runner.run(R"(push "x"; getVariable; trace)").back(), "undefined");
}

}
}
