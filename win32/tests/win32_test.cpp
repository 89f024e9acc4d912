// The Windows calls of the platform layer, each against its Windows behaviour.

#include "win32/tests/gui_test.h"
#include "win32/win32.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>
#include <ostream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each test gets fresh drive and settings.
class Win32 : public testing::Test {
protected:
    // Gives each test its own root under the private home, named after the running test.
    // Parameterized names contain '/' (for example "MapWindowsPathsToHostFiles/exact"), so it
    // becomes '_' to keep the root one folder deep: home/MapWindowsPathsToHostFiles_exact.
    void SetUp() override
    {
        m_root = gui_test::home() + QStringLiteral("/") + QString::fromLatin1(
                     testing::UnitTest::GetInstance()->current_test_info()->name()).replace(QLatin1Char('/'), QLatin1Char('_'));
        // Clears anything a previous run of the same test left behind, so every test starts from
        // an empty root.
        QDir(m_root).removeRecursively();
        QDir().mkpath(m_root + QStringLiteral("/c"));
        // The layer reads the environment only once, so ReloadSettings must come after these
        // changes; without it drive C would stay wherever the previous test pointed it.
        qputenv("YINBIAO_DRIVE_C", (m_root + QStringLiteral("/c")).toLocal8Bit());
        qunsetenv("YINBIAO_WINDIR");
        win32::ReloadSettings();
    }
    // Drops both overrides and reloads, so code after this test sees the default drive and Windows
    // directory again.
    void TearDown() override
    {
        qunsetenv("YINBIAO_DRIVE_C");
        qunsetenv("YINBIAO_WINDIR");
        win32::ReloadSettings();
    }

    // Writes `bytes` at a path relative to the root, creating missing parent folders first. A
    // failed ASSERT_TRUE inside this void helper only returns from the helper; the calling test
    // keeps running.
    void make_file(QString const& relative, QByteArray const& bytes = "x")
    {
        QString const path = m_root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The test's root folder, without a trailing slash; drive C is its "c" sub-folder.
    QString m_root;
};

// ---- ANSI code page -------------------------------------------------------------------------

struct AnsiCase {
    char const* name;
    // The text as code-page 936 bytes, paired with its UTF-16 form in `wide`.
    std::string ansi;
    QString wide;
};

// GoogleTest prints a failing parameter through this; printing only the name avoids a dump of raw
// bytes.
void PrintTo(AnsiCase const& c, std::ostream* out) { *out << c.name; }

class AnsiRoundTrip : public testing::TestWithParam<AnsiCase> {};

// Both directions are checked, so a conversion that only works one way still fails.
TEST_P(AnsiRoundTrip, ConvertsBothWays)
{
    EXPECT_EQ(AnsiToWide(GetParam().ansi), GetParam().wide);
    EXPECT_EQ(WideToAnsi(GetParam().wide), GetParam().ansi);
}

// The lambda names each instance after its case, giving names such as
// CodePage936/AnsiRoundTrip.ConvertsBothWays/chinese.
INSTANTIATE_TEST_SUITE_P(
    CodePage936, AnsiRoundTrip,
    testing::Values(AnsiCase { "ascii", "C:\\WINDOWS\\phon\\", QStringLiteral("C:\\WINDOWS\\phon\\") },
                    AnsiCase { "chinese", "\xb9\xd8\xd3\xda\xc8\xed\xbc\xfe", QStringLiteral("关于软件") },
                    AnsiCase { "mixed", "C:\\\xbd\xcc\xb3\xcc\\phon\\", QStringLiteral("C:\\教程\\phon\\") },
                    AnsiCase { "accented", "\xa8\xa6", QStringLiteral("é") },
                    AnsiCase { "empty", "", QString() }),
    [](auto const& info) { return std::string(info.param.name); });

// The one emoji is a surrogate pair, two UTF-16 units, and the expected text has two '?' for it. A
// final byte with nothing after it turns into a single '?'.
TEST(AnsiCodePage, ReplacesWhatItCannotHold)
{
    EXPECT_EQ(WideToAnsi(QStringLiteral("a😀b")), "a??b");
    EXPECT_EQ(AnsiToWide("a\x81"), QStringLiteral("a?"));
}

// ---- paths ----------------------------------------------------------------------------------

struct PathCase {
    char const* name;
    char const* windows_path;
    // When this is nullptr, HostPath must return no value at all.
    char const* expected;   // relative to the test's root; nullptr: no host path
};

void PrintTo(PathCase const& c, std::ostream* out) { *out << c.name; }

class HostPaths : public Win32, public testing::WithParamInterface<PathCase> {};

// The files are laid out so that unit2.swf exists both on drive C and in the fallback, with
// different contents, while pron.swf and sub/deep.swf exist only in the fallback. Every case
// resolves against this same layout.
TEST_P(HostPaths, MapWindowsPathsToHostFiles)
{
    make_file(QStringLiteral("c/WINDOWS/phon/Unit1.SWF"));
    make_file(QStringLiteral("c/WINDOWS/phon/unit2.swf"), "user's own");
    make_file(QStringLiteral("defaults/unit2.swf"), "default");
    make_file(QStringLiteral("defaults/pron.swf"));
    make_file(QStringLiteral("defaults/sub/deep.swf"));
    SetFallbackFolder(QStringLiteral("C:\\WINDOWS\\phon\\"), (m_root + QStringLiteral("/defaults")).toStdString());

    auto const path = HostPath(QString::fromUtf8(GetParam().windows_path));
    if (!GetParam().expected) {
        EXPECT_FALSE(path.has_value());
        return;
    }
    ASSERT_TRUE(path.has_value());
    // Both sides are normalized lexically, yet the comparison is still textual. So "other_case"
    // only passes when the result carries the on-disk spelling "Unit1.SWF", not the spelling that
    // was asked for.
    EXPECT_EQ(fs::path(path->lexically_normal()), fs::path((m_root + QLatin1Char('/')).toStdString() + GetParam().expected).lexically_normal());
}

// "missing_everywhere" still gets a drive-C path, spelled as asked, although neither folder holds
// unit9.swf. A leading backslash means drive C. An unknown drive letter, a network path or a
// wildcard gives no value.
INSTANTIATE_TEST_SUITE_P(
    Drives, HostPaths,
    testing::Values(PathCase { "exact", "C:\\WINDOWS\\phon\\Unit1.SWF", "c/WINDOWS/phon/Unit1.SWF" },
                    PathCase { "other_case", "c:\\windows\\PHON\\unit1.swf", "c/WINDOWS/phon/Unit1.SWF" },
                    PathCase { "forward_slashes", "C:/WINDOWS/phon/unit1.swf", "c/WINDOWS/phon/Unit1.SWF" },
                    PathCase { "doubled_backslash", "C:\\WINDOWS\\\\phon\\unit1.swf", "c/WINDOWS/phon/Unit1.SWF" },
                    PathCase { "dots", "C:\\WINDOWS\\.\\x\\..\\phon\\unit1.swf", "c/WINDOWS/phon/Unit1.SWF" },
                    PathCase { "user_file_wins", "C:\\WINDOWS\\phon\\unit2.swf", "c/WINDOWS/phon/unit2.swf" },
                    PathCase { "default_answers", "C:\\WINDOWS\\phon\\PRON.swf", "defaults/pron.swf" },
                    PathCase { "default_below", "C:\\WINDOWS\\phon\\Sub\\deep.swf", "defaults/sub/deep.swf" },
                    PathCase { "missing_everywhere", "C:\\WINDOWS\\phon\\unit9.swf", "c/WINDOWS/phon/unit9.swf" },
                    PathCase { "root_of_current_drive", "\\WINDOWS\\phon\\unit1.swf", "c/WINDOWS/phon/Unit1.SWF" },
                    PathCase { "unknown_drive", "D:\\phon\\unit1.swf", nullptr },
                    PathCase { "network_path", "\\\\server\\share\\unit1.swf", nullptr },
                    PathCase { "wildcard", "C:\\WINDOWS\\phon\\*.swf", nullptr }),
    [](auto const& info) { return std::string(info.param.name); });

// A relative path resolves against the process's current folder, ignoring case (PRON.SWF finds
// pron.swf). The old folder is restored before any assertion can return early.
TEST_F(Win32, RelativePathsStartInTheCurrentFolder)
{
    make_file(QStringLiteral("here/pron.swf"));
    fs::path const before = fs::current_path();
    fs::current_path((m_root + QStringLiteral("/here")).toStdString());
    auto const path = HostPath(QStringLiteral("PRON.SWF"));
    fs::current_path(before);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, fs::path((m_root + QStringLiteral("/here/pron.swf")).toStdString()));
}

// The fallback holds pron.swf, yet the answer is the drive-C location, which does not exist.
TEST_F(Win32, UserPathIgnoresFallbacks)
{
    make_file(QStringLiteral("defaults/pron.swf"));
    SetFallbackFolder(QStringLiteral("C:\\WINDOWS\\phon\\"), (m_root + QStringLiteral("/defaults")).toStdString());
    auto const path = UserHostPath(QStringLiteral("C:\\WINDOWS\\phon\\pron.swf"));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, fs::path((m_root + QStringLiteral("/c/WINDOWS/phon/pron.swf")).toStdString()));
}

// A host path inside drive C's folder maps to C:, and any other host path maps to Z: with
// backslashes. The round trip back through HostPath returns the same host path, even for a file
// that was never created.
TEST_F(Win32, WindowsPathsOfHostFiles)
{
    EXPECT_EQ(WindowsPath((m_root + QStringLiteral("/c/WINDOWS/phon/a.swf")).toStdString()),
              QStringLiteral("C:\\WINDOWS\\phon\\a.swf"));
    EXPECT_EQ(WindowsPath("/usr/lib/yinbiao/yinbiao"), QStringLiteral("Z:\\usr\\lib\\yinbiao\\yinbiao"));
    auto const back = HostPath(WindowsPath("/usr/lib/yinbiao/Dead.wav"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, fs::path("/usr/lib/yinbiao/Dead.wav"));
}

// ---- the Windows directory ------------------------------------------------------------------

struct WindowsDirectoryCase {
    char const* name;
    // An empty QString is a set but empty variable, which puts the Windows directory at the drive
    // root ("C:\").
    std::optional<QString> setting;   // YINBIAO_WINDIR; nothing: unset
    // The call's return value: the text's length without its terminator when it fits, otherwise
    // the size it needs.
    UINT result;
    std::string text;                 // the buffer's text when the result fits
};

void PrintTo(WindowsDirectoryCase const& c, std::ostream* out) { *out << c.name; }

class WindowsDirectory : public Win32, public testing::WithParamInterface<WindowsDirectoryCase> {};

// The buffer is pre-filled with '#', so the test can tell whether the call wrote to it at all.
TEST_P(WindowsDirectory, IsReportedAsWindowsDoes)
{
    if (GetParam().setting)
        qputenv("YINBIAO_WINDIR", GetParam().setting->toUtf8());
    // The variable changes after SetUp's reload, so settings must be read again here.
    win32::ReloadSettings();
    char buffer[255];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    UINT const result = GetWindowsDirectoryA(buffer, sizeof buffer);
    EXPECT_EQ(result, GetParam().result);
    // A result of 0 is a failure, and a result of sizeof buffer or more means the text did not
    // fit; in both cases the buffer must stay untouched.
    if (result > 0 && result < sizeof buffer) {
        EXPECT_EQ(std::string(buffer), GetParam().text);
        EXPECT_TRUE(HostPath(AnsiToWide(GetParam().text)).has_value());
        // SetUp created only the drive root, so a passing check means the Windows directory exists
        // on the host once the call has run.
        EXPECT_TRUE(fs::is_directory(*HostPath(AnsiToWide(GetParam().text))));
    } else {
        EXPECT_EQ(buffer[0], '#') << "the buffer was written although the text did not fit";
    }
}

// The needed size counts "C:\" plus the name: 3 + 7 = 10 for "usual", 3 + 4 code-page bytes = 7
// for "chinese", and 3 + 300 + 1 terminator = 304 for "too_long". 304 exceeds the 255-byte buffer.
INSTANTIATE_TEST_SUITE_P(
    Settings, WindowsDirectory,
    testing::Values(WindowsDirectoryCase { "usual", std::nullopt, 10, "C:\\WINDOWS" },
                    WindowsDirectoryCase { "drive_root", QString(), 3, "C:\\" },
                    WindowsDirectoryCase { "chinese", QStringLiteral("教程"), 7, "C:\\\xbd\xcc\xb3\xcc" },
                    WindowsDirectoryCase { "nested", QStringLiteral("Users\\me\\win"), 15, "C:\\Users\\me\\win" },
                    WindowsDirectoryCase { "too_long", QString(300, QLatin1Char('w')), 304, "" },
                    WindowsDirectoryCase { "not_in_code_page", QStringLiteral("😀"), 0, "" },
                    WindowsDirectoryCase { "forbidden_character", QStringLiteral("win:dows"), 0, "" }),
    [](auto const& info) { return std::string(info.param.name); });

// UNIT3 finds unit3.swf regardless of case. A folder whose name looks like a file reports the
// directory attribute, and both a missing file and a null name give INVALID_FILE_ATTRIBUTES.
TEST_F(Win32, FileAttributesTellFilesFromFolders)
{
    make_file(QStringLiteral("c/WINDOWS/phon/unit3.swf"));
    QDir().mkpath(m_root + QStringLiteral("/c/WINDOWS/phon/unit2.swf"));
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\phon\\UNIT3.swf"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\phon\\unit2.swf"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("C:\\WINDOWS\\phon\\unit4.swf"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA(nullptr), INVALID_FILE_ATTRIBUTES);
}

// ---- registry -------------------------------------------------------------------------------

class Registry : public Win32 {
protected:
    void SetUp() override
    {
        Win32::SetUp();
        // Points the store at this test's own root, so registry tests never share a user.reg.
        qputenv("XDG_CONFIG_HOME", (m_root + QStringLiteral("/config")).toLocal8Bit());
    }
    void TearDown() override
    {
        // Restores the value main set for the program: the private home plus "/xdg_config_home".
        qputenv("XDG_CONFIG_HOME", (gui_test::home() + QStringLiteral("/xdg_config_home")).toLocal8Bit());
        Win32::TearDown();
    }
    QString store() const
    {
        // A store that cannot be opened, including one that does not exist yet, reads as empty
        // text.
        QFile file(QFile::decodeName(RegistryStorePath().native().c_str()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The size passed on includes the terminating NUL: "6022" gives 5. A failed create is reported
    // ahead of the write. In that case the write gets a null key, which
    // UnwritableStoreFailsTheWrite shows fails with ERROR_INVALID_HANDLE.
    LONG write_marker(char const* data = "6022")
    {
        HKEY key = nullptr;
        LONG const opened = RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\tovan", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
        LONG const written = RegSetValueExA(key, "qmtver", 0, REG_SZ, reinterpret_cast<BYTE const*>(data),
                                            DWORD(std::strlen(data) + 1));
        RegCloseKey(key);
        return opened != ERROR_SUCCESS ? opened : written;
    }
};

TEST_F(Registry, StoresTheValueInThePerUserFile)
{
    EXPECT_EQ(RegistryStorePath(), fs::path((m_root + QStringLiteral("/config/yinbiao/user.reg")).toStdString()));
    EXPECT_EQ(write_marker(), ERROR_SUCCESS);
    // A section is a bracketed key path, then one "name"="value" line per value, then a blank
    // line.
    EXPECT_EQ(store(), QStringLiteral("[Software\\tovan]\n\"qmtver\"=\"6022\"\n\n"));
}

// The key is matched without regard to case and keeps its stored spelling. The old QMTVER line
// goes away, and the new value is written after "other" under the name as now given. Escaped
// quotes in other values survive unchanged.
TEST_F(Registry, OverwritesAndKeepsOtherValues)
{
    QDir().mkpath(m_root + QStringLiteral("/config/yinbiao"));
    make_file(QStringLiteral("config/yinbiao/user.reg"),
              "[SOFTWARE\\Tovan]\n\"QMTVER\"=\"1\"\n\"other\"=\"a \\\"quoted\\\" text\"\n");
    EXPECT_EQ(write_marker(), ERROR_SUCCESS);
    EXPECT_EQ(store(), QStringLiteral("[SOFTWARE\\Tovan]\n\"other\"=\"a \\\"quoted\\\" text\"\n\"qmtver\"=\"6022\"\n\n"));
}

// A second create that differs only in case opens the same key. Closing a handle twice fails the
// second time.
TEST_F(Registry, ReportsCreationOrOpening)
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\tovan", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\TOVAN", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, UnwritableStoreFailsTheWrite)
{
    // A file where the store's folder should be: no user, root included, can write there.
    make_file(QStringLiteral("config/yinbiao"));
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\tovan", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    // A write on the null key that the failed create left behind.
    EXPECT_EQ(RegSetValueExA(key, "qmtver", 0, REG_SZ, reinterpret_cast<BYTE const*>("6022"), 5), ERROR_INVALID_HANDLE);
}

// A line that is not a value makes the write fail with ERROR_BADDB, and the file stays byte for
// byte as it was.
TEST_F(Registry, NeverOverwritesAStoreItCannotRead)
{
    QByteArray const damaged = "[Software\\tovan]\nthis is not a value line\n";
    make_file(QStringLiteral("config/yinbiao/user.reg"), damaged);
    EXPECT_EQ(write_marker(), ERROR_BADDB);
    EXPECT_EQ(store().toUtf8(), damaged);
}

// ---- sounds ---------------------------------------------------------------------------------

struct SoundCase {
    char const* name;
    double tone_seconds;   // 0: no file
    UINT flags;
    BOOL result;
    // Lower bound on how long the call blocks; the test allows up to 2.5 s more.
    double shortest_seconds;
    bool audible;
};

void PrintTo(SoundCase const& c, std::ostream* out) { *out << c.name; }

class Sound : public Win32, public testing::WithParamInterface<SoundCase> {};

// The recorder captures the audio sink from its construction until stop(). A peak above 3000
// counts as heard, and below 100 as silence. The tone is written as tone.wav but asked for as
// TONE.wav.
TEST_P(Sound, PlaysToTheEndBeforeReturning)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run under scripts/with-desktop.sh";
    if (GetParam().tone_seconds > 0)
        gui_test::write_tone_wav(m_root + QStringLiteral("/c/tone.wav"), GetParam().tone_seconds, 440);
    gui_test::SinkRecorder recorder;
    QElapsedTimer clock;
    clock.start();
    BOOL const result = sndPlaySoundA("C:\\TONE.wav", GetParam().flags);
    double const seconds = clock.elapsed() / 1000.0;
    int const peak = recorder.stop();
    EXPECT_EQ(result, GetParam().result);
    EXPECT_GE(seconds, GetParam().shortest_seconds);
    EXPECT_LT(seconds, GetParam().shortest_seconds + 2.5);
    if (GetParam().audible)
        EXPECT_GT(peak, 3000) << "nothing reached the sink";
    else
        EXPECT_LT(peak, 100) << "something played";
}

// With no file, the default sound plays for at least 0.25 s. SND_ASYNC fails even though the file
// exists.
INSTANTIATE_TEST_SUITE_P(
    Cues, Sound,
    testing::Values(SoundCase { "wav_file", 0.4, SND_FILENAME, TRUE, 0.4, true },
                    SoundCase { "missing_plays_default", 0, SND_FILENAME, TRUE, 0.25, true },
                    SoundCase { "missing_without_default", 0, SND_FILENAME | SND_NODEFAULT, FALSE, 0, false },
                    SoundCase { "asynchronous_not_offered", 0.4, SND_FILENAME | SND_ASYNC, FALSE, 0, false }),
    [](auto const& info) { return std::string(info.param.name); });

// Run by a CTest entry of its own with PULSE_SERVER pointing nowhere.
TEST_F(Win32, WithoutAudioOutputTakesTheSoundsTime)
{
    // With no audio output, the call must still block for the tone's 0.5 s, though for less than 3
    // s.
    gui_test::write_tone_wav(m_root + QStringLiteral("/c/tone.wav"), 0.5, 440);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sndPlaySoundA("C:\\tone.wav", SND_FILENAME), TRUE);
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_LT(clock.elapsed(), 3000);
}

// ---- message boxes --------------------------------------------------------------------------

struct BoxCase {
    char const* name;
    UINT type;
    // The button the watcher presses once the dialog appears.
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon;
    // The expected button labels, in dialog order.
    QStringList buttons;
    int result;
};

void PrintTo(BoxCase const& c, std::ostream* out) { *out << c.name; }

class MessageBox : public testing::TestWithParam<BoxCase> {};

// CRLF line ends arrive as LF, and "<b>" stays literal text. The caption is passed as code-page
// bytes and compared after conversion. The dialog must be application-modal even without an owner.
TEST_P(MessageBox, ShowsARealDialog)
{
    gui_test::MessageBoxWatcher watcher(GetParam().press);
    int const result = MessageBoxA(nullptr, "line one\r\n<b>line two</b>\r\n", "\xb9\xd8\xd3\xda\xc8\xed\xbc\xfe",
                                   GetParam().type);
    ASSERT_TRUE(watcher.seen().has_value());
    EXPECT_EQ(watcher.seen()->caption, QStringLiteral("关于软件"));
    EXPECT_EQ(watcher.seen()->text, QStringLiteral("line one\n<b>line two</b>\n"));
    EXPECT_EQ(watcher.seen()->icon, GetParam().icon);
    EXPECT_EQ(watcher.seen()->buttons, GetParam().buttons);
    EXPECT_TRUE(watcher.seen()->application_modal);
    EXPECT_EQ(result, GetParam().result);
}

// MB_TASKMODAL does not change the icon or buttons; it still gives Critical and OK.
INSTANTIATE_TEST_SUITE_P(
    Types, MessageBox,
    testing::Values(BoxCase { "information", MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information,
                              { QStringLiteral("OK") }, IDOK },
                    BoxCase { "stop", MB_OK | MB_ICONSTOP | MB_TASKMODAL, QMessageBox::Ok, QMessageBox::Critical,
                              { QStringLiteral("OK") }, IDOK },
                    BoxCase { "question", MB_YESNO | MB_ICONQUESTION, QMessageBox::No, QMessageBox::Question,
                              { QStringLiteral("Yes"), QStringLiteral("No") }, IDNO },
                    BoxCase { "warning", MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Cancel, QMessageBox::Warning,
                              { QStringLiteral("OK"), QStringLiteral("Cancel") }, IDCANCEL }),
    [](auto const& info) { return std::string(info.param.name); });

// ---- shell ----------------------------------------------------------------------------------

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Must stay a slot named "open", the name handed to setUrlHandler; Q_OBJECT needs the moc
    // include at the end of the file.
    void open(QUrl const& url) { urls.append(url); }
};

// Routing https to the catcher means nothing real opens. The handler is removed straight after the
// three calls. Any result above 32 means success, and only the "open" call may reach the catcher.
TEST_F(Win32, ShellOpenHandsWebAddressesToTheDesktop)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    HINSTANCE const opened = ShellExecuteA(nullptr, "open", "https://www.example.org/yinbiao/", "C:\\", "", SW_SHOWMAXIMIZED);
    HINSTANCE const other_verb = ShellExecuteA(nullptr, "print", "https://www.example.org/yinbiao/", nullptr, nullptr, 1);
    HINSTANCE const missing = ShellExecuteA(nullptr, "open", "C:\\no such file.txt", nullptr, nullptr, 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_GT(opened, 32);
    EXPECT_EQ(other_verb, SE_ERR_NOASSOC);
    EXPECT_EQ(missing, SE_ERR_FNF);
    EXPECT_EQ(catcher.urls, QList<QUrl> { QUrl(QStringLiteral("https://www.example.org/yinbiao/")) });
}

}

#include "win32_test.moc"
