// Built-in classes that talk to the host: Key, Mouse, Stage, Sound, Color, flash.geom,
// LoadVars, XML, SharedObject, getURL, and the listener pattern.

#include "flash/avm1/tests/script_cases.h"

#include <cstdlib>
#include <ctime>
#include <random>

namespace flash::avm1::testing {
namespace {

// Key listeners are called from key_down. While the handler runs, Key.getCode reports 65, the
// first argument of key_down, and Key.isDown(65) is true. After key_up has run, the same query
// turns false.
TEST(Builtins, KeyListenersAndState)
{
    ScriptRunner runner(7);
    // Each callMethod pops the method name, the object, the argument count and then that many
    // arguments, so the arguments are pushed first. initObject with a count of 0 makes an empty
    // listener object, and the last pop drops addListener's result.
    runner.run(R"(push "l", 0; initObject; setVariable
                  push "l"; getVariable; push "onKeyDown"
                  function "" () { push 0, "Key"; getVariable; push "getCode"; callMethod; trace
                                   push 65, 1, "Key"; getVariable; push "isDown"; callMethod; trace }
                  setMember
                  push "l"; getVariable; push 1, "Key"; getVariable; push "addListener"; callMethod; pop)");
    // Only 65 is checked here, through getCode. The handler's traces are read from host().traces,
    // because this call is not made through run().
    runner.interpreter().key_down(65, 97);
    runner.interpreter().key_up(65, 97);
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "65", "true" }));
    // The .back() entry is this script's isDown query, made after key_up released 65.
    EXPECT_EQ(runner.run(R"(push 65, 1, "Key"; getVariable; push "isDown"; callMethod; trace)").back(), "false");
}

// Stage.width is read while the script runs, so its 550 is traced before "down". "down" only
// appears once mouse_down calls the onMouseDown listener.
TEST(Builtins, MouseAndStage)
{
    ScriptRunner runner(7);
    runner.run(R"(push "l", 0; initObject; setVariable
                  push "l"; getVariable; push "onMouseDown"; function "" () { push "down"; trace }; setMember
                  push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
                  push "Stage"; getVariable; push "width"; getMember; trace)");
    runner.interpreter().mouse_down();
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "550", "down" }));
}

// AsBroadcaster.initialize gives o its addListener, removeListener and broadcastMessage methods.
// After removeListener returns true, the second broadcast reaches no listener, so "again" is never
// traced.
TEST(Builtins, AsBroadcaster)
{
    ScriptRunner runner(6);
    // Arguments come off the stack in reverse push order. Pushing "hi", "onPing", 2 makes "onPing"
    // the first argument of broadcastMessage, which names the handler, and "hi" the second, which
    // arrives as x.
    EXPECT_EQ(runner.run(R"(push "o", 0; initObject; setVariable
                            push "o"; getVariable; push 1, "AsBroadcaster"; getVariable; push "initialize"; callMethod; pop
                            push "l", 0; initObject; setVariable
                            push "l"; getVariable; push "onPing"; function "" (x) { push "x"; getVariable; trace }; setMember
                            push "l"; getVariable; push 1, "o"; getVariable; push "addListener"; callMethod; pop
                            push "hi", "onPing", 2, "o"; getVariable; push "broadcastMessage"; callMethod; pop
                            push "l"; getVariable; push 1, "o"; getVariable; push "removeListener"; callMethod; trace
                            push "again", "onPing", 2, "o"; getVariable; push "broadcastMessage"; callMethod; pop)"),
        (std::vector<std::string> { "hi", "true" }));
}

// start is pushed as 2, 0, 2, so its arguments are 0 and then 2, which the host logs as "from 0
// x2". getVolume returns the 50 just set. stop with no arguments logs nothing after "stop sounds".
TEST(Builtins, Sound)
{
    ScriptRunner runner(7);
    runner.run(R"(push 0, "Sound"; newObject; storeRegister 1; pop
                  push "ding", 1, r:1, "attachSound"; callMethod; pop
                  push 2, 0, 2, r:1, "start"; callMethod; pop
                  push 50, 1, r:1, "setVolume"; callMethod; pop
                  push 0, r:1, "getVolume"; callMethod; trace
                  push r:1, "onSoundComplete"; function "" () { push "complete"; trace }; setMember
                  push 0, r:1, "stop"; callMethod; pop)");
    // onSoundComplete was attached after start, and stop has already run, yet sound_completed(1)
    // still reaches it. The 1 is the number the host put in its "sound 1" log entry.
    runner.interpreter().sound_completed(1);
    EXPECT_EQ(runner.host().log, (std::vector<std::string> { "sound 1 ding from 0 x2", "stop sounds " }));
    EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "50", "complete" }));
}

// getRGB's result stays on the stack above the 16 and 1 pushed before it, so the next callMethod
// runs toString(16) on that number and gives "ff8800". The red byte 0xFF of 0xFF8800 is 255, and
// it shows up as mc.transform.colorTransform.redOffset, which shows that setRGB wrote the clip's
// color transform.
TEST(Builtins, ColorAndTransform)
{
    ScriptRunner runner(8);
    // The Color constructor is given mc, so the clip must exist under the root before the script
    // runs.
    runner.host().add_clip(runner.host().root(), "mc", 1);
    EXPECT_EQ(runner.run(R"(push "mc"; getVariable; push 1, "Color"; newObject; storeRegister 1; pop
                            push 0xFF8800, 1, r:1, "setRGB"; callMethod; pop
                            push 16, 1, 0, r:1, "getRGB"; callMethod; push "toString"; callMethod; trace
                            push "mc"; getVariable; push "transform"; getMember; push "colorTransform"; getMember; push "redOffset"; getMember; trace)"),
        (std::vector<std::string> { "ff8800", "255" }));
}

// Each trace is a worked result. Point(3, 4) has length 5, and Rectangle(0, 0, 10, 20) contains
// (5, 5). translate(5, 0) followed by scale(2, 2) scales the translation too, so tx becomes 10.
// The point (1, 1) then maps to (1×2 + 10, 1×2 + 0) = (12, 2).
TEST(Builtins, Geometry)
{
    ScriptRunner runner(8);
    // newMethod looks up Point on flash.geom and constructs it. Because the arguments pop in
    // reverse, 4 is pushed before 3. storeRegister leaves the new object on the stack, so
    // getMember "length" reads from it directly.
    EXPECT_EQ(runner.run(R"(push 4, 3, 2, "flash"; getVariable; push "geom"; getMember; push "Point"; newMethod; storeRegister 1
                            push "length"; getMember; trace; push r:1; trace
                            push 20, 10, 0, 0, 4, "flash"; getVariable; push "geom"; getMember; push "Rectangle"; newMethod; storeRegister 2; trace
                            push 5, 5, 2, r:2, "contains"; callMethod; trace
                            push 0, "flash"; getVariable; push "geom"; getMember; push "Matrix"; newMethod; storeRegister 3; pop
                            push 0, 5, 2, r:3, "translate"; callMethod; pop; push 2, 2, 2, r:3, "scale"; callMethod; pop
                            push 1, 1, 2, "flash"; getVariable; push "geom"; getMember; push "Point"; newMethod
                            push 1, r:3, "transformPoint"; callMethod; trace)"),
        (std::vector<std::string> { "5", "(x=3, y=4)", "(x=0, y=0, w=10, h=20)", "true", "(x=12, y=2)" }));
}

// load returns before onLoad runs, so "requested" is traced first. The handler then sees ok as
// true and b percent-decoded to "hello world". A name missing from host().files makes onLoad
// report false instead.
TEST(Builtins, LoadVarsFromALocalFile)
{
    ScriptRunner runner(7);
    // host().files maps a requested name to the text the host serves. & separates the pairs and
    // %20 decodes to a space.
    runner.host().files["vars.txt"] = "a=1&b=hello%20world";
    EXPECT_EQ(runner.run(R"(push 0, "LoadVars"; newObject; storeRegister 1; pop
                            push r:1, "onLoad"
                            function "" (ok) { push "ok"; getVariable; trace; push "this"; getVariable; push "b"; getMember; trace }
                            setMember
                            push "vars.txt", 1, r:1, "load"; callMethod; pop
                            push "requested"; trace)"),
        (std::vector<std::string> { "requested", "true", "hello world" }));
    EXPECT_EQ(runner.run(R"(push 0, "LoadVars"; newObject; storeRegister 1; pop
                            push r:1, "onLoad"; function "" (ok) { push "ok"; getVariable; trace }; setMember
                            push "missing.txt", 1, r:1, "load"; callMethod; pop)").back(),
        "false");
}

// The variable load requested through getUrl2 with flags 0xC0 is deferred. The same script still
// reads mc.k as undefined, the next script sees "v", and the host logs the target by its full
// path.
TEST(Builtins, LoadVariablesIntoAClip)
{
    ScriptRunner runner(6);
    runner.host().files["v.txt"] = "k=v&n=2";
    runner.host().add_clip(runner.host().root(), "mc", 1);
    EXPECT_EQ(runner.run(R"(push "v.txt", "mc"; getUrl2 0xC0; push "mc.k"; getVariable; trace)"),
        (std::vector<std::string> { "undefined" }));
    EXPECT_EQ(runner.run(R"(push "mc.k"; getVariable; trace)").back(), "v");
    EXPECT_EQ(runner.host().log, (std::vector<std::string> { "variables loaded into _level0.mc" }));
}

// Parsing in the constructor leaves status 0. The root a has two children, b and the empty c, and
// the entity in b's text is decoded. Serializing puts attributes in double quotes, writes a space
// before /> and escapes & again. parseXML on a closing tag that does not match its opening tag
// sets status to -9.
TEST(Builtins, Xml)
{
    ScriptRunner runner(7);
    EXPECT_EQ(runner.run(R"(push "<a x='1'><b>fish &amp; chips</b><c/></a>", 1, "XML"; newObject; storeRegister 1; pop
                            push r:1, "status"; getMember; trace
                            push r:1, "firstChild"; getMember; storeRegister 2; push "nodeName"; getMember; trace
                            push r:2, "attributes"; getMember; push "x"; getMember; trace
                            push r:2, "childNodes"; getMember; push "length"; getMember; trace
                            push r:2, "firstChild"; getMember; push "firstChild"; getMember; push "nodeValue"; getMember; trace
                            push r:1; trace
                            push "<a><b></a>", 1, r:1, "parseXML"; callMethod; pop; push r:1, "status"; getMember; trace)"),
        (std::vector<std::string> { "0", "a", "1", "2", "fish & chips", "<a x=\"1\"><b>fish &amp; chips</b><c /></a>", "-9" }));
}

// createElement and createTextNode make unattached nodes, and appendChild links them into the
// tree. The id attribute, set to the number 7, serializes as "7". cloneNode(true) copies the text
// child too, so the clone prints the same as the whole document.
TEST(Builtins, XmlBuiltInCode)
{
    ScriptRunner runner(7);
    EXPECT_EQ(runner.run(R"(push 0, "XML"; newObject; storeRegister 1; pop
                            push "item", 1, r:1, "createElement"; callMethod; storeRegister 2; pop
                            push "text", 1, r:1, "createTextNode"; callMethod; push 1, r:2, "appendChild"; callMethod; pop
                            push r:2, 1, r:1, "appendChild"; callMethod; pop
                            push r:2, "attributes"; getMember; push "id", 7; setMember
                            push r:1; trace
                            push true, 1, r:2, "cloneNode"; callMethod; trace)"),
        (std::vector<std::string> { "<item id=\"7\">text</item>", "<item id=\"7\">text</item>" }));
}

// The stored data outlives the first runner only through host().shared_objects. The map is copied
// before that runner is destroyed and then planted into a fresh runner. initArray pops the count 2
// and then the elements, so element 0 is 1 and element 1 is "a", which gives "1,a".
TEST(Builtins, SharedObjectsSurviveTheMovie)
{
    std::map<std::string, std::string> stored;
    {
        // The inner scope ends this runner's life before the second runner is created.
        ScriptRunner runner(7);
        runner.run(R"(push "prefs", 1, "SharedObject"; getVariable; push "getLocal"; callMethod; storeRegister 1; pop
                      push r:1, "data"; getMember; push "n", 5; setMember
                      push r:1, "data"; getMember; push "list", "a", 1, 2; initArray; setMember
                      push 0, r:1, "flush"; callMethod; trace)");
        // flush reports true, and the map copied right after it holds the data the second runner
        // reads back.
        EXPECT_EQ(runner.host().traces, (std::vector<std::string> { "true" }));
        stored = runner.host().shared_objects;
    }
    ScriptRunner later(7);
    later.host().shared_objects = stored;
    EXPECT_EQ(later.run(R"(push "prefs", 1, "SharedObject"; getVariable; push "getLocal"; callMethod; storeRegister 1; pop
                           push r:1, "data"; getMember; push "n"; getMember; trace
                           push r:1, "data"; getMember; push "list"; getMember; trace)"),
        (std::vector<std::string> { "5", "1,a" }));
}

// Without a flush, the host map stays empty while the script runs. reset writes the open shared
// object under the key "|auto", the same key form that ParsersTakeAnyText plants.
TEST(Builtins, SharedObjectsAreWrittenOnReset)
{
    ScriptRunner runner(7);
    runner.run(R"(push "auto", 1, "SharedObject"; getVariable; push "getLocal"; callMethod
                  push "data"; getMember; push "seen", true; setMember)");
    EXPECT_TRUE(runner.host().shared_objects.empty());
    runner.interpreter().reset();
    EXPECT_EQ(runner.host().shared_objects.count("|auto"), 1u);
}

// The host log shows how each request is routed. A plain getUrl opens a window with method none.
// The FSCommand: prefix turns into a host command whose argument is the target string. A URL with
// a _level target loads a movie, and an empty URL unloads that level. Flags 0x41 resolve the
// target as a clip path, and flags 2 post to the window.
TEST(Builtins, GetUrlGoesToTheHost)
{
    ScriptRunner runner(7);
    // mc must exist so that the 0x41 request resolves to _level0.mc.
    runner.host().add_clip(runner.host().root(), "mc", 1);
    runner.run(R"(getUrl "http://example.org/", "_blank"
                  getUrl "FSCommand:quit", "now"
                  push "a.swf", "_level1"; getUrl2 0
                  push "", "_level1"; getUrl2 0
                  push "b.swf", "mc"; getUrl2 0x41
                  push "page.html", "_self"; getUrl2 2)");
    EXPECT_EQ(runner.host().log, (std::vector<std::string> { "open http://example.org/ in '_blank' none", "fscommand quit now",
                                     "load a.swf into _level1", "unload _level1", "load b.swf into _level0.mc",
                                     "open page.html in '_self' POST" }));
}

// Date text depends on the local time zone. Each test of this fixture therefore runs with TZ set
// to UTC, and the earlier value is put back afterwards.
class Dates : public ::testing::Test {
protected:
    Dates()
    {
        // The pointer from getenv may not stay valid once setenv changes TZ, so the value is
        // copied into a string first. A null result is kept as nullopt, so the destructor can
        // remove TZ again instead of setting it to an empty value.
        char const* zone = std::getenv("TZ");
        m_saved = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        // tzset makes the C library read the new TZ. Without it, local-time conversions could keep
        // using the old zone.
        tzset();
    }
    ~Dates() override
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        // The restored or removed TZ only takes effect for the C library after tzset is called
        // again.
        tzset();
    }

private:
    // Holds TZ as it was before the fixture ran, or nullopt if it was unset.
    std::optional<std::string> m_saved;
};

// new Date(2005, 1, 30) asks for 30 February. February 2005 has 28 days, so the date rolls 2 days
// into March, landing on 2 March, a Wednesday; getDay gives 3 and getMonth gives 2. Date.UTC(2000,
// 0, 1) is 946684800000 ms. setMonth(13) moves past December into February 2006 and keeps day 2, a
// Thursday. new Date(0) is the epoch, so its year is 1970.
TEST_F(Dates, FieldsAndText)
{
    ScriptRunner runner(7);
    EXPECT_EQ(runner.run(R"(push 30, 1, 2005, 3, "Date"; newObject; storeRegister 1; trace
                            push 0, r:1, "getDay"; callMethod; trace
                            push 0, r:1, "getMonth"; callMethod; trace
                            push 1, 0, 2000, 3, "Date"; getVariable; push "UTC"; callMethod; trace
                            push 13, 1, r:1, "setMonth"; callMethod; pop; push r:1; trace
                            push 0, 1, "Date"; newObject; storeRegister 2; pop; push 0, r:2, "getFullYear"; callMethod; trace)"),
        (std::vector<std::string> { "Wed Mar 2 00:00:00 GMT+0000 2005", "3", "2", "946684800000",
            "Thu Feb 2 00:00:00 GMT+0000 2006", "1970" }));
}

// Text from files and storage can be anything: the parsers answer, they never crash.
TEST(Builtins, ParsersTakeAnyText)
{
    // A fixed seed makes the 300 rounds the same on every run.
    std::mt19937 random(99);
    ScriptRunner runner(7);
    // The alphabet is mostly markup characters, so the parsers meet tags, entities, quotes and
    // bracketed sections rather than only plain words.
    std::string const alphabet = "<>/=\"'&;#x?!-[]CDATA abc12\n";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Lengths run from 0 to 79 characters, so empty text is tried too.
        std::size_t length = random() % 80;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back(round % 3 ? alphabet[random() % alphabet.size()] : static_cast<char>(random()));
        runner.host().files["garbage"] = text;
        std::string name = std::to_string(round);
        // Each round plants its text under its own key: '|' followed by the round number. getLocal
        // with that number then finds this round's entry.
        runner.host().shared_objects[std::string(1, '|').append(name)] = text;
        std::string script = R"(push 0, "XML"; newObject; storeRegister 1; pop
                                push "garbage", 1, r:1, "load"; callMethod; pop
                                push 0, "LoadVars"; newObject; storeRegister 2; pop
                                push "garbage", 1, r:2, "load"; callMethod; pop
                                push ")";
        // The round number finishes the string literal left open above, making it getLocal's name
        // argument.
        script.append(name).append(R"(", 1, "SharedObject"; getVariable; push "getLocal"; callMethod; pop)");
        (void)runner.run(script);
    }
    // All the rounds together must have left nothing in host().errors.
    EXPECT_TRUE(runner.host().errors.empty());
    // A well-formed document still parses after all the rounds, which shows the runner stayed
    // usable.
    EXPECT_EQ(runner.run(R"(push "<a/>", 1, "XML"; newObject; trace)").back(), "<a />");
}

}
}
