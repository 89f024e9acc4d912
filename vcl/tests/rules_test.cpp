// The window library's rules that need no window: design text, error texts, titles, paths,
// the player's stored state and sizes, the registry accessor.

#include "vcl/vcl.h"
#include "win32/tests/gui_test.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace vcl;

// ---- design text ----------------------------------------------------------------------------

struct ValueCase {
    // value_text is placed after "X = " in a one-property design; expected is the value it must
    // read as.
    char const* name;
    char const* value_text;
    DesignValue expected;
};

void PrintTo(ValueCase const& c, std::ostream* out) { *out << c.name; }

// Each helper fills only the field its kind uses. Field order is kind, integer, text, items,
// bytes, the order the checks below compare.
DesignValue integer(std::int64_t v) { return { DesignValue::Kind::Integer, v, {}, {}, {} }; }
DesignValue string(QString v) { return { DesignValue::Kind::String, 0, v, {}, {} }; }
DesignValue ident(QString v) { return { DesignValue::Kind::Identifier, 0, v, {}, {} }; }
DesignValue set(QStringList v) { return { DesignValue::Kind::Set, 0, {}, v, {} }; }
DesignValue list(QStringList v) { return { DesignValue::Kind::List, 0, {}, v, {} }; }
DesignValue binary(QByteArray v) { return { DesignValue::Kind::Binary, 0, {}, {}, v }; }

class DesignValues : public testing::TestWithParam<ValueCase> {};

TEST_P(DesignValues, AreRead)
{
    QString const text = QStringLiteral("object a: TA\n  X = %1\nend\n").arg(QString::fromUtf8(GetParam().value_text));
    DesignObject const object = ReadDesign(text);
    ASSERT_EQ(object.properties.size(), 1u);
    DesignValue const& value = object.properties[0].value;
    DesignValue const& expected = GetParam().expected;
    EXPECT_EQ(object.properties[0].name, QStringLiteral("X"));
    EXPECT_EQ(object.properties[0].line, 2);
    EXPECT_EQ(value.kind, expected.kind);
    EXPECT_EQ(value.integer, expected.integer);
    EXPECT_EQ(value.text, expected.text);
    EXPECT_EQ(value.items, expected.items);
    EXPECT_EQ(value.bytes, expected.bytes);
}

// A doubled quote escapes a quote, and #n gives the character with code n and can abut quoted
// parts, so 'a'#66'c' reads aBc. A + joins text across lines, an empty list item reads as an empty
// string, and hex may span lines in either case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DesignValues,
    testing::Values(ValueCase { "integer", "-12", integer(-12) },
                    ValueCase { "text", "'沐禾口型通 V6032'", string(QStringLiteral("沐禾口型通 V6032")) },
                    ValueCase { "doubled_quote", "'it''s'", string(QStringLiteral("it's")) },
                    ValueCase { "character_codes", "#20851#20110", string(QStringLiteral("关于")) },
                    ValueCase { "mixed_parts", "'a'#66'c'", string(QStringLiteral("aBc")) },
                    ValueCase { "joined_lines", "'ab' +\n    'cd'", string(QStringLiteral("abcd")) },
                    ValueCase { "identifier", "clYellow", ident(QStringLiteral("clYellow")) },
                    ValueCase { "set", "[fsBold, fsUnderline]", set({ QStringLiteral("fsBold"), QStringLiteral("fsUnderline") }) },
                    ValueCase { "empty_set", "[]", set({}) },
                    ValueCase { "list", "(\n 'a'\n ''\n 'b')", list({ QStringLiteral("a"), QString(), QStringLiteral("b") }) },
                    ValueCase { "binary", "{0A1B\n  ff00}", binary(QByteArray::fromHex("0a1bff00")) }),
    [](auto const& info) { return std::string(info.param.name); });

// text is a whole design; message is the exact text the parser error must carry, line number
// first.
struct BrokenCase {
    char const* name;
    QString text;
    char const* message;
};

void PrintTo(BrokenCase const& c, std::ostream* out) { *out << c.name; }

class BrokenDesigns : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenDesigns, RaiseAParserErrorNamingTheLine)
{
    try {
        ReadDesign(GetParam().text);
        FAIL() << "no error";
    } catch (EParserError const& error) {
        EXPECT_EQ(error.Message(), QString::fromUtf8(GetParam().message));
    }
}

QString deep_design()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("object a%1: TA\n").arg(i);
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("end\n");
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BrokenDesigns,
    testing::Values(BrokenCase { "unterminated_text", QStringLiteral("object a: TA\n X = 'abc\nend\n"), "Line 2: unterminated text" },
                    BrokenCase { "missing_end", QStringLiteral("object a: TA\n X = 1\n"), "Line 3: 'end' expected" },
                    BrokenCase { "odd_hex", QStringLiteral("object a: TA\n X = {ABC}\nend"), "Line 2: odd number of hexadecimal digits" },
                    BrokenCase { "bad_hex", QStringLiteral("object a: TA\n X = {AZ}\nend"), "Line 2: hexadecimal digit expected" },
                    BrokenCase { "no_colon", QStringLiteral("object a TA\nend"), "Line 1: ':' expected" },
                    BrokenCase { "after_end", QStringLiteral("object a: TA\nend\nX"), "Line 3: text after the end of the design" },
                    BrokenCase { "too_deep", deep_design(), "Line 34: objects nested too deeply" },
                    BrokenCase { "dangling_plus", QStringLiteral("object a: TA\n X = 'a' + 1\nend"), "Line 2: text expected after '+'" }),
    [](auto const& info) { return std::string(info.param.name); });

// Children keep design order and nest as written: Panel1 before wb1, and im1 under Panel1.
TEST(DesignReader, KeepsObjectsInTheirOrder)
{
    DesignObject const root = ReadDesign(QStringLiteral(
        "object frmyb: Tfrmyb\n  object Panel1: TPanel\n    object im1: TImage\n    end\n  end\n  object wb1: TWebBrowser\n  end\nend\n"));
    EXPECT_EQ(root.name, QStringLiteral("frmyb"));
    EXPECT_EQ(root.class_name, QStringLiteral("Tfrmyb"));
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].name, QStringLiteral("Panel1"));
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_EQ(root.children[0].children[0].class_name, QStringLiteral("TImage"));
    EXPECT_EQ(root.children[1].name, QStringLiteral("wb1"));
}

// ---- error texts ----------------------------------------------------------------------------

struct TextCase {
    // Input to the function under test and its expected result; shared by FullStop and Titles.
    QString input;
    QString expected;
};

void PrintTo(TextCase const& c, std::ostream* out) { *out << '"' << c.input.toStdString() << '"'; }

class FullStop : public testing::TestWithParam<TextCase> {};

// A full stop is added unless the last character's code is at or below '.'. The quote, '!' and ')'
// are below it, while '/' and a Chinese character are above; empty text stays empty.
TEST_P(FullStop, IsAddedUnlessTheTextEndsInOneOrBelowIt)
{
    EXPECT_EQ(WithFullStop(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FullStop,
    testing::Values(TextCase { QStringLiteral("Class TFoo not found"), QStringLiteral("Class TFoo not found.") },
                    TextCase { QStringLiteral("Done."), QStringLiteral("Done.") },
                    TextCase { QStringLiteral("Failed to set data for 'qmtver'"), QStringLiteral("Failed to set data for 'qmtver'") },
                    TextCase { QStringLiteral("(see above)"), QStringLiteral("(see above)") },
                    TextCase { QStringLiteral("Stop!"), QStringLiteral("Stop!") },
                    TextCase { QStringLiteral("a/b/"), QStringLiteral("a/b/.") },
                    TextCase { QStringLiteral("课程无法载入"), QStringLiteral("课程无法载入.") },
                    TextCase { QString(), QString() }));

// description, when not empty, is the control's own text; text and class_name are the expected
// message and class.
struct OleCase {
    char const* name;
    HRESULT code;
    QString description;
    QString text;
    char const* class_name;
};

void PrintTo(OleCase const& c, std::ostream* out) { *out << c.name; }

class OleErrors : public testing::TestWithParam<OleCase> {};

// EOleException is caught as EOleSysError, so it derives from it. A description wins; otherwise
// the system's text for the code is used, and otherwise 'OLE error' plus eight lowercase hex
// digits, as 8004abcd shows.
TEST_P(OleErrors, TakeTheControlsDescriptionThenTheSystemsThenTheCode)
{
    OleCase const& c = GetParam();
    try {
        if (c.description.isEmpty())
            throw EOleSysError(c.code);
        throw EOleException(c.code, c.description);
    } catch (EOleSysError const& error) {
        EXPECT_EQ(error.Message(), c.text);
        EXPECT_EQ(error.ErrorCode(), c.code);
        EXPECT_STREQ(error.ClassName(), c.class_name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OleErrors,
    testing::Values(OleCase { "description", E_FAIL, QStringLiteral("The movie refused"), QStringLiteral("The movie refused"), "EOleException" },
                    OleCase { "system_text", E_INVALIDARG, QString(), QStringLiteral("The parameter is incorrect."), "EOleSysError" },
                    OleCase { "system_text_2", E_UNEXPECTED, QString(), QStringLiteral("Catastrophic failure"), "EOleSysError" },
                    OleCase { "class_not_registered", REGDB_E_CLASSNOTREG, QString(), QStringLiteral("Class not registered"), "EOleSysError" },
                    OleCase { "unknown_code", HRESULT(0x80041234), QString(), QStringLiteral("OLE error 80041234"), "EOleSysError" },
                    OleCase { "unknown_code_lower_case", HRESULT(0x8004ABCD), QString(), QStringLiteral("OLE error 8004abcd"), "EOleSysError" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(LastChance, NamesTheClassModuleAddressAndMessage)
{
    // The text names the class, the module and an eight-digit uppercase hex address, then the
    // message with a full stop added.
    QString const text = LastChanceText(EClassNotFound(QStringLiteral("Class TFooBar not found")), QStringLiteral("yinbiao"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Exception EClassNotFound in module yinbiao at [0-9A-F]{8}\\.\\n"
                                                  "Class TFooBar not found\\.$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
}

class Titles : public testing::TestWithParam<TextCase> {};

// DefaultTitle drops the folder and everything from the first dot (a.b.c gives a). It keeps the
// first letter and lowercases the rest, so MyProg.Exe gives Myprog while yinbiao stays as it is.
TEST_P(Titles, ComeFromTheProgramFile)
{
    EXPECT_EQ(DefaultTitle(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Titles,
    testing::Values(TextCase { QStringLiteral("/usr/lib/yinbiao/yinbiao"), QStringLiteral("yinbiao") },
                    TextCase { QStringLiteral("/opt/x/MyProg.Exe"), QStringLiteral("Myprog") },
                    TextCase { QStringLiteral("/opt/x/YINBIAO"), QStringLiteral("Yinbiao") },
                    TextCase { QStringLiteral("/opt/x/a.b.c"), QStringLiteral("a") }));

// ---- paths ----------------------------------------------------------------------------------

struct FolderCase {
    // path is a byte string that may hold double-byte characters; folder is everything up to and
    // including its last separator.
    std::string path;
    std::string folder;
};

void PrintTo(FolderCase const& c, std::ostream* out) { *out << c.path; }

class FilePaths : public testing::TestWithParam<FolderCase> {};

// ':' counts as a separator as well as '\', so C:Dead.wav gives C: and a bare name gives empty. In
// the double-byte cases the scan must step over whole characters, so a backslash byte inside one
// is never taken as a separator.
TEST_P(FilePaths, KeepEverythingUpToTheLastSeparator)
{
    EXPECT_EQ(ExtractFilePath(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Ansi, FilePaths,
    testing::Values(FolderCase { "Z:\\usr\\lib\\yinbiao\\yinbiao", "Z:\\usr\\lib\\yinbiao\\" },
                    FolderCase { "C:Dead.wav", "C:" },
                    FolderCase { "Dead.wav", "" },
                    // The second byte of this double-byte character is a backslash.
                    FolderCase { "Z:\\a\\\x95\x5c", "Z:\\a\\" },
                    FolderCase { "Z:\\\x95\x5c\\b.wav", "Z:\\\x95\x5c\\" }));

// unit2.swf is made as a folder and unit3.swf as an empty file. FileExists matches names
// regardless of case, treats a folder as absent, and resolves C: through YINBIAO_DRIVE_C once
// settings are reloaded.
TEST(FileExists, CountsFilesOnly)
{
    QString const root = gui_test::home() + QStringLiteral("/file_exists");
    QDir().mkpath(root + QStringLiteral("/WINDOWS/phon/unit2.swf"));
    QFile file(root + QStringLiteral("/WINDOWS/phon/unit3.swf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("YINBIAO_DRIVE_C", root.toLocal8Bit());
    win32::ReloadSettings();
    EXPECT_TRUE(FileExists("C:\\WINDOWS\\phon\\UNIT3.SWF"));
    EXPECT_FALSE(FileExists("C:\\WINDOWS\\phon\\unit2.swf"));
    EXPECT_FALSE(FileExists("C:\\WINDOWS\\phon\\unit4.swf"));
    // Unset and reloaded so no later test sees this drive.
    qunsetenv("YINBIAO_DRIVE_C");
    win32::ReloadSettings();
}

// ---- the player's stored state and sizes ------------------------------------------------------

QByteArray const design_control_data = QByteArray::fromHex(
    "67556655000900004B370000C92D000008000200000000000800000000000800"
    "0000000008000E000000570069006E0064006F00770000000800060000002D00"
    "310000000800060000002D003100000008000A00000048006900670068000000"
    "08000200000000000800060000002D0031000000080000000000080002000000"
    "0000080010000000530068006F00770041006C006C0000000800040000003000"
    "0000080004000000300000000800020000000000080000000000080002000000"
    "00000D0000000000000000000000000000000000080004000000310000000800"
    "0400000030000000080000000000080004000000300000000800080000006100"
    "6C006C00000008000C000000660061006C00730065000000");

// The design's stored state parses, equals the initial state and serializes back byte for byte.
// Its 24 values include text, no-text and object kinds, and text is read by index.
TEST(ControlData, RoundTripsTheStoredState)
{
    ASSERT_EQ(design_control_data.size(), 280);
    auto const parsed = FlashControlData::parse(design_control_data);
    ASSERT_TRUE(std::holds_alternative<FlashControlData>(parsed)) << std::get<QString>(parsed).toStdString();
    auto const& data = std::get<FlashControlData>(parsed);
    EXPECT_EQ(data, FlashControlData::initial());
    EXPECT_EQ(data.serialize(), design_control_data);
    EXPECT_EQ(data.extent, QSize(14155, 11721));
    ASSERT_EQ(data.values.size(), 24u);
    EXPECT_EQ(data.text(FlashControlData::window_mode_value), QStringLiteral("Window"));
    EXPECT_EQ(data.text(FlashControlData::quality_value), QStringLiteral("High"));
    EXPECT_EQ(data.text(FlashControlData::scale_mode_value), QStringLiteral("ShowAll"));
    EXPECT_EQ(data.values[FlashControlData::movie_value].kind, FlashStoredValue::Kind::Text);
    EXPECT_TRUE(data.text(FlashControlData::movie_value).isEmpty());
    EXPECT_EQ(data.values[1].kind, FlashStoredValue::Kind::NoText);
    EXPECT_EQ(data.values[17].kind, FlashStoredValue::Kind::Object);
    EXPECT_EQ(data.text(22), QStringLiteral("all"));
    EXPECT_EQ(data.text(23), QStringLiteral("false"));
}

// offset is where the damage starts; problem is the exact reason parse must return.
struct DamageCase {
    char const* name;
    int offset;
    QByteArray bytes;   // written over the design's bytes at offset; empty: cut at offset
    char const* problem;
};

void PrintTo(DamageCase const& c, std::ostream* out) { *out << c.name; }

class DamagedControlData : public testing::TestWithParam<DamageCase> {};

// parse reports damage by returning the reason text in place of the state.
TEST_P(DamagedControlData, IsRefusedWithAReason)
{
    QByteArray bytes = design_control_data;
    if (GetParam().bytes.isEmpty())
        bytes.truncate(GetParam().offset);
    else
        bytes.replace(GetParam().offset, GetParam().bytes.size(), GetParam().bytes);
    auto const parsed = FlashControlData::parse(bytes);
    ASSERT_TRUE(std::holds_alternative<QString>(parsed));
    EXPECT_EQ(std::get<QString>(parsed), QString::fromUtf8(GetParam().problem));
}

// The offsets follow the layout: signature at 0, version at 4, extent width and height at 8 and
// 12, then value 1's two-byte type at 16 and four-byte length at 18. F0 as the height's last byte
// makes it negative, and a cut at 10 leaves the extent incomplete, reported as invalid extent
// rather than as a cut.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DamagedControlData,
    testing::Values(DamageCase { "signature", 0, QByteArray::fromHex("00"), "wrong signature" },
                    DamageCase { "version", 4, QByteArray::fromHex("01"), "unknown format version" },
                    DamageCase { "zero_extent", 8, QByteArray::fromHex("00000000"), "invalid extent" },
                    DamageCase { "negative_extent", 12, QByteArray::fromHex("000000F0"), "invalid extent" },
                    DamageCase { "unknown_type", 16, QByteArray::fromHex("0700"), "value 1 has unknown type 7" },
                    DamageCase { "odd_length", 18, QByteArray::fromHex("03000000"), "value 1 has an invalid length" },
                    DamageCase { "huge_length", 18, QByteArray::fromHex("FFFFFF7F"), "value 1 has an invalid length" },
                    DamageCase { "no_terminator", 54, QByteArray::fromHex("7700"), "value 4 lacks its terminating NUL" },
                    DamageCase { "cut_in_header", 10, {}, "invalid extent" },
                    DamageCase { "cut_in_values", 200, {}, "value 18 is cut off" }),
    [](auto const& info) { return std::string(info.param.name); });

TEST(ControlData, EveryTruncationIsRefusedAndTrailingBytesToo)
{
    // Every prefix shorter than 280 bytes is refused, the empty one included. Two extra zero bytes
    // after the last value are refused with their count.
    for (int length = 0; length < design_control_data.size(); ++length)
        EXPECT_TRUE(std::holds_alternative<QString>(FlashControlData::parse(design_control_data.left(length)))) << length;
    auto const longer = FlashControlData::parse(design_control_data + QByteArray(2, '\0'));
    ASSERT_TRUE(std::holds_alternative<QString>(longer));
    EXPECT_EQ(std::get<QString>(longer), QStringLiteral("2 bytes after the last value"));
}

// dpi is the screen density; extent is what 535×443 pixels convert to at it.
struct ExtentCase {
    int dpi;
    QSize extent;
};

void PrintTo(ExtentCase const& c, std::ostream* out) { *out << c.dpi << " dpi"; }

class Extents : public testing::TestWithParam<ExtentCase> {};

TEST_P(Extents, ConvertThePlayersPixels)
{
    EXPECT_EQ(ExtentFromPixels(QSize(535, 443), GetParam().dpi), GetParam().extent);
}

// The rows scale inversely with density: 14155 × 96 / 120 is 11324, and 11721 × 96 / 144 is 7814.
INSTANTIATE_TEST_SUITE_P(Densities, Extents,
                         testing::Values(ExtentCase { 96, QSize(14155, 11721) }, ExtentCase { 120, QSize(11324, 9377) },
                                         ExtentCase { 144, QSize(9437, 7814) }),
                         [](auto const& info) { return std::to_string(info.param.dpi) + "dpi"; });

// ---- design density -------------------------------------------------------------------------

struct DensityCase {
    int dpi;
    int text_height;
};

void PrintTo(DensityCase const& c, std::ostream* out) { *out << c.dpi << " dpi"; }

class Density : public testing::TestWithParam<DensityCase> {};

// The text height of 15 at the design's 96 dpi is scaled to the screen's density, rounded to
// nearest. 15 × 120 / 96 = 18.75 gives 19, and 15 × 144 / 96 = 22.5 gives 23, so a half rounds up.
TEST_P(Density, ScalesTheWindowFontsTextHeight)
{
    TFont arial { QStringLiteral("Arial"), -12, 0, clWindowText, ANSI_CHARSET };
    EXPECT_EQ(ScaledTextHeight(arial, 15, 96, GetParam().dpi), GetParam().text_height);
}

INSTANTIATE_TEST_SUITE_P(Densities, Density,
                         testing::Values(DensityCase { 96, 15 }, DensityCase { 120, 19 }, DensityCase { 144, 23 },
                                         DensityCase { 192, 30 }),
                         [](auto const& info) { return std::to_string(info.param.dpi) + "dpi"; });

TEST(MulDiv, RoundsToTheNearest)
{
    // 443 × 19 / 15 = 561.13 gives 561; -12 × 120 / 96 is exactly -15; 7 × 3 / 2 = 10.5 gives 11,
    // so a half rounds up.
    EXPECT_EQ(MulDiv(443, 19, 15), 561);
    EXPECT_EQ(MulDiv(-12, 120, 96), -15);
    EXPECT_EQ(MulDiv(7, 3, 2), 11);
}

// ---- registry accessor ----------------------------------------------------------------------

class RegistryAccessor : public testing::Test {
protected:
    // Points XDG_CONFIG_HOME at a folder named after the test, where the registry store is
    // written, so tests never see each other's keys.
    void SetUp() override
    {
        m_config = gui_test::home() + QStringLiteral("/registry_") +
                   QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        qputenv("XDG_CONFIG_HOME", m_config.toLocal8Bit());
    }
    void TearDown() override
    {
        // Restores the shared config folder used elsewhere rather than unsetting the variable.
        qputenv("XDG_CONFIG_HOME", (gui_test::home() + QStringLiteral("/xdg_config_home")).toLocal8Bit());
    }
    QString m_config;
};

TEST_F(RegistryAccessor, WritesTheValue)
{
    // Full access opens under HKEY_CURRENT_USER, and OpenKey with true creates the key. The store
    // is a text file holding a bracketed key line, one quoted name=value line and a blank line.
    TRegistry registry(KEY_ALL_ACCESS);
    EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
    EXPECT_TRUE(registry.OpenKey("Software\\tovan", true));
    registry.WriteString("qmtver", "6022");
    registry.CloseKey();
    QFile store(m_config + QStringLiteral("/yinbiao/user.reg"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), QByteArray("[Software\\tovan]\n\"qmtver\"=\"6022\"\n\n"));
    // A reader with default access finds the key whatever the case of its name, and does not find
    // a key never created.
    TRegistry reader;
    EXPECT_TRUE(reader.OpenKey("SOFTWARE\\TOVAN", false));
    EXPECT_FALSE(reader.OpenKey("Software\\other", false));
}

TEST_F(RegistryAccessor, UnwritableStoreRaisesTheRegistryError)
{
    // A plain file named yinbiao sits where the store's folder must go, so the store cannot be
    // made. OpenKey reports this by returning false, and the write after it raises
    // ERegistryException naming the value, with no full stop.
    QDir().mkpath(m_config);
    QFile blocker(m_config + QStringLiteral("/yinbiao"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TRegistry registry(KEY_ALL_ACCESS);
    EXPECT_FALSE(registry.OpenKey("Software\\tovan", true));
    try {
        registry.WriteString("qmtver", "6022");
        FAIL() << "no error";
    } catch (ERegistryException const& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Failed to set data for 'qmtver'"));
    }
}

}
