// The start sequence and the close query of the main window.

#include "Unit1/tests/main_window.h"

#include <QElapsedTimer>
#include <QTest>
#include <ostream>
#include <sndfile.h>

namespace {

using namespace vcl;

class StartUp : public MainWindow {};

TEST_F(StartUp, RunsEveryStepInOrder)
{
    Create();
    // The store file is read raw, so its exact text, down to the trailing blank line, is part of
    // the check.
    QFile store(QFile::decodeName(RegistryStorePath().native().c_str()));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), QByteArray("[Software\\tovan]\n\"qmtver\"=\"6022\"\n\n"));
    // Exactly one request for the start page shows that the statistics step ran once.
    EXPECT_EQ(StatisticsRequests(), QStringList { QStringLiteral("GET /yinbiao/start.html HTTP/1.1") });
    EXPECT_EQ(Application->HintPause(), 0);
    EXPECT_EQ(Application->HintHidePause(), 10000);
    EXPECT_EQ(Application->HintColor(), 0xFFFFFF);
    // A narrow-string path with a trailing backslash, built from the default Windows directory.
    EXPECT_EQ(LessonFolder, "C:\\WINDOWS\\phon\\");
    EXPECT_EQ(CheckedSection(), QStringLiteral("rb1"));
    EXPECT_EQ(VisibleMarker(), QString());
    // The order is part of the check: Menu, Rewind, Movie, a not-found note (this test adds no
    // lessons), then Play.
    EXPECT_EQ(Traced("player"), (QStringList { QStringLiteral("swf1: Menu := false"), QStringLiteral("swf1: Rewind"),
                                               QStringLiteral("swf1: Movie := C:\\WINDOWS\\phon\\pron.swf"),
                                               QStringLiteral("swf1: cannot play C:\\WINDOWS\\phon\\pron.swf: file not found"),
                                               QStringLiteral("swf1: Play") }));
    EXPECT_FALSE(Window().swf1->Menu());
    EXPECT_TRUE(Traced("sound").isEmpty()) << "the start makes no sound";
}

TEST_F(StartUp, RewritesTheVersionMarkerEveryTime)
{
    // The store is prewritten with an older marker, which creation must overwrite instead of
    // keeping.
    QDir().mkpath(QFileInfo(QFile::decodeName(RegistryStorePath().native().c_str())).absolutePath());
    QFile store(QFile::decodeName(RegistryStorePath().native().c_str()));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("[Software\\tovan]\n\"qmtver\"=\"1\"\n");
    store.close();
    Create(Show::No);
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), QByteArray("[Software\\tovan]\n\"qmtver\"=\"6022\"\n\n"));
}

struct FolderCase {
    char const* name;
    QString windows_directory;
    std::string lesson_folder;
    QString movie;
};

void PrintTo(FolderCase const& c, std::ostream* out) { *out << c.name; }

class LessonFolders : public MainWindow, public testing::WithParamInterface<FolderCase> {};

TEST_P(LessonFolders, FollowTheWindowsDirectory)
{
    SetWindowsDirectory(GetParam().windows_directory);
    Create(Show::No);
    EXPECT_EQ(LessonFolder, GetParam().lesson_folder);
    EXPECT_EQ(Window().swf1->Movie(), GetParam().movie);
}

// Three cases. "usual" uses the default name. An empty name puts the folder at the drive's root,
// giving a doubled backslash. A non-ASCII name is held as narrow bytes in LessonFolder but as
// Unicode in the movie path.
INSTANTIATE_TEST_SUITE_P(
    WindowsDirectories, LessonFolders,
    testing::Values(FolderCase { "usual", QStringLiteral("WINDOWS"), "C:\\WINDOWS\\phon\\", QStringLiteral("C:\\WINDOWS\\phon\\pron.swf") },
                    // At a drive's root Windows gives the directory with its own backslash.
                    FolderCase { "drive_root", QString(), "C:\\\\phon\\", QStringLiteral("C:\\\\phon\\pron.swf") },
                    FolderCase { "chinese", QStringLiteral("教程"), "C:\\\xbd\xcc\xb3\xcc\\phon\\",
                                 QStringLiteral("C:\\教程\\phon\\pron.swf") }),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(StartUp, UnwritableRegistryStopsTheSequenceButTheWindowOpens)
{
    // Must run before Create. The failed store write stops the sequence before the lesson folder,
    // the section check and the movie are set.
    MakeRegistryUnwritable();
    gui_test::MessageBoxWatcher watcher;
    Create();
    ASSERT_TRUE(watcher.seen().has_value());
    EXPECT_EQ(watcher.seen()->text, QStringLiteral("Failed to set data for 'qmtver'"));
    EXPECT_EQ(watcher.seen()->caption, Application->Title());
    EXPECT_EQ(watcher.seen()->icon, QMessageBox::Critical);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(LessonFolder.empty());
    EXPECT_EQ(CheckedSection(), QString());
    EXPECT_EQ(Window().swf1->MoviesLoaded(), 0);
    // 500 is what stays when the sequence stops; a full start sets 0.
    EXPECT_EQ(Application->HintPause(), 500) << "the tooltip settings stay";
    // Gives a late statistics request 300 ms to arrive before asserting that none came.
    QTest::qWait(300);
    EXPECT_TRUE(StatisticsRequests().isEmpty());
}

struct DirectoryErrorCase {
    char const* name;
    QString windows_directory;
    QString message;
};

void PrintTo(DirectoryErrorCase const& c, std::ostream* out) { *out << c.name; }

class UnreadableWindowsDirectory : public MainWindow, public testing::WithParamInterface<DirectoryErrorCase> {};

TEST_P(UnreadableWindowsDirectory, IsAClearErrorAndTheWindowStillOpens)
{
    SetWindowsDirectory(GetParam().windows_directory);
    gui_test::MessageBoxWatcher watcher;
    Create();
    ASSERT_TRUE(watcher.seen().has_value());
    EXPECT_EQ(watcher.seen()->text, GetParam().message);
    EXPECT_TRUE(LessonFolder.empty());
    EXPECT_EQ(CheckedSection(), QString());
    EXPECT_EQ(Window().swf1->MoviesLoaded(), 0);
    // One request means the statistics step ran before the directory step stopped the sequence.
    EXPECT_EQ(StatisticsRequests().size(), 1) << "the steps before it ran";
}

INSTANTIATE_TEST_SUITE_P(
    WindowsDirectories, UnreadableWindowsDirectory,
    testing::Values(DirectoryErrorCase { "not_a_name", QStringLiteral("win:dows"), QStringLiteral("无法读取 Windows 目录，课程无法载入.") },
                    DirectoryErrorCase { "too_long", QString(300, QLatin1Char('w')),
                                         QStringLiteral("Windows 目录的路径超过 254 个字符，课程无法载入.") }),
    [](auto const& info) { return std::string(info.param.name); });

// Duration is frames divided by sample rate; for example, 22050 frames at 22050 Hz is 1.0 s. An
// unreadable file gives 0, which the > 0.2 assert then rejects.
double wav_seconds(QString const& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    return double(info.frames) / info.samplerate;
}

TEST_F(StartUp, CloseQueryPlaysTheExitCueToItsEndAndAgrees)
{
    Create(Show::No);
    ClearTrace();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Window().CloseQuery());
    double const cue = wav_seconds(QCoreApplication::applicationDirPath() + QStringLiteral("/Dead.wav"));
    ASSERT_GT(cue, 0.2);
    // CloseQuery must block until the cue has finished; 20 ms of slack absorbs timer granularity.
    EXPECT_GE(clock.elapsed(), qint64(cue * 1000) - 20);
    QString const exe_folder = AnsiToWide(vcl::ExtractFilePath(Application->ExeName()));
    EXPECT_EQ(Traced("sound"), QStringList { exe_folder + QStringLiteral("Dead.wav: plays") });
    EXPECT_TRUE(exe_folder.startsWith(QStringLiteral("Z:\\")));
}

TEST_F(StartUp, TimerShowsNothingAndStopsAfterItsFirstTick)
{
    Create(Show::No);
    EXPECT_TRUE(Window().Timer3->Running());
    // Timer3 runs right after creation and must switch itself off within 3 s, leaving Enabled
    // false as well.
    EXPECT_TRUE(gui_test::wait_until([&] { return !Window().Timer3->Running(); }, std::chrono::milliseconds(3000)));
    EXPECT_FALSE(Window().Timer3->Enabled());
}

}
