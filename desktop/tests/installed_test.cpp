// An installation into a prefix of its own (the desktop.install test makes it first): every file
// in its standard place, and the installed program, started through its link in bin/, finding its
// cues beside its real file and its default lessons under share/.

#include "app/tests/program_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Appends path, after a slash, to the test's own install prefix.
QString installed(QString const& path)
{
    return QStringLiteral(YINBIAO_INSTALL_PREFIX "/") + path;
}

// The program's own folder, prefix/libdir/yinbiao, which holds the executable and its cues.
QString const program_folder = installed(QStringLiteral(YINBIAO_INSTALL_LIBDIR "/yinbiao"));

QByteArray contents(QString const& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so two missing files would compare equal;
    // the cue check asserts that the source asset is not empty for this reason.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// encodeName gives the local 8-bit form of the name, which std::filesystem takes as a path.
fs::path host(QString const& path)
{
    return QFile::encodeName(path).toStdString();
}

TEST(Installation, PutsTheProgramAndItsCuesInAFolderOfTheirOwnAndALinkInBin)
{
    QFileInfo const program(program_folder + QStringLiteral("/yinbiao"));
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    fs::path const link = host(installed(QStringLiteral(YINBIAO_INSTALL_BINDIR "/yinbiao")));
    // The link must exist, be relative, and resolve to the same file as the program in its folder.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::read_symlink(link).is_relative()) << "the link would break when the tree is moved";
    EXPECT_TRUE(fs::equivalent(link, host(program.filePath())));
    // Each installed cue must match its source asset byte for byte.
    for (QString const& cue : { QStringLiteral("click.wav"), QStringLiteral("Dead.wav") }) {
        QByteArray const kept = contents(QStringLiteral(YINBIAO_SOURCE_DIR "/assets/") + cue);
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_EQ(contents(program_folder + QLatin1Char('/') + cue), kept) << cue.toStdString();
    }
}

TEST(Installation, PutsTheMenuEntryIconsAndDescriptionWhereDesktopsLook)
{
    EXPECT_EQ(contents(installed(QStringLiteral(YINBIAO_INSTALL_DATADIR "/applications/yinbiao.desktop"))),
              contents(QStringLiteral(YINBIAO_DESKTOP_FILE)));
    EXPECT_EQ(contents(installed(QStringLiteral(YINBIAO_INSTALL_DATADIR "/metainfo/") + QFileInfo(QStringLiteral(YINBIAO_METAINFO_FILE)).fileName())),
              contents(QStringLiteral(YINBIAO_METAINFO_FILE)));
    EXPECT_TRUE(QFile::exists(installed(QStringLiteral(YINBIAO_INSTALL_DOCDIR "/copyright"))));

    // Every size of the program icon the assets hold, each in the theme folder of its size.
    QStringList const sizes = QDir(QStringLiteral(YINBIAO_SOURCE_DIR "/assets"))
                                  .entryList({ QStringLiteral("yinbiao-*.png") }, QDir::Files)
                                  .replaceInStrings(QStringLiteral("yinbiao-"), QString())
                                  .replaceInStrings(QStringLiteral(".png"), QString());
    // The sizes come from asset names: "yinbiao-48.png" gives "48".
    ASSERT_FALSE(sizes.isEmpty());
    QDir const hicolor(installed(QStringLiteral(YINBIAO_INSTALL_DATADIR "/icons/hicolor")));
    // As many size folders as sizes, so no stray size folders are installed.
    EXPECT_EQ(hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), sizes.size());
    for (QString const& size : sizes) {
        QImage const icon(hicolor.filePath(QStringLiteral("%1x%1/apps/yinbiao.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size.toInt(), size.toInt())) << size.toStdString();
    }
}

TEST(Installation, PutsTheDefaultLessonsUnderShare)
{
    QDir const built(QStringLiteral(YINBIAO_BINARY_DIR "/content/lessons"));
    QStringList const lessons = built.entryList({ QStringLiteral("*.swf") }, QDir::Files);
    ASSERT_FALSE(lessons.isEmpty());
    QDir const installed_lessons(installed(QStringLiteral(YINBIAO_INSTALL_DATADIR "/yinbiao/lessons")));
    // QDir::entryList sorts by name by default, so both lists come in the same order. The
    // installed folder must hold exactly the built SWFs and no other file.
    EXPECT_EQ(installed_lessons.entryList(QDir::Files), lessons);
    for (QString const& lesson : lessons)
        EXPECT_EQ(contents(installed_lessons.filePath(lesson)), contents(built.filePath(lesson))) << lesson.toStdString();
}

class InstalledProgram : public program_run::ProgramRun {};

// The path the program gives a cue: its real folder as a Windows path on drive Z:.
QString cue_path(QString const& cue)
{
    // canonicalPath resolves links, so this is the real folder: /opt/p/lib/yinbiao with click.wav
    // gives "Z:\opt\p\lib\yinbiao\click.wav".
    return QStringLiteral("Z:") + QDir(program_folder).canonicalPath().replace(QLatin1Char('/'), QLatin1Char('\\'))
           + QLatin1Char('\\') + cue;
}

TEST_F(InstalledProgram, StartedThroughItsLinkFindsItsCuesAndDefaultLessons)
{
    desktop::Setup s = setup();
    s.program = installed(QStringLiteral(YINBIAO_INSTALL_BINDIR "/yinbiao"));
    s.installed_default_lessons = true;   // and the user has no lesson files
    start(s);
    // The trace size taken before the click makes the waits below look only at trace lines that
    // come after it.
    int const before = m_program->trace_size();
    desktop::click(at(74, 323));   // unit 9
    // Unit 9's movie is loaded under its Windows-style lesson path.
    EXPECT_TRUE(m_program->wait_for_trace("player", QStringLiteral("Movie := C:\\WINDOWS\\phon\\unit9.swf"), before));
    EXPECT_TRUE(m_program->wait_for_trace("sound", cue_path(QStringLiteral("click.wav: plays")), before));
    EXPECT_TRUE(m_program->trace("dialog").isEmpty()) << "unit 9 was missing";
    // After a clean exit, the full traces show that pron.swf was loaded into swf1, that no movie
    // failed to play, and that the Dead.wav cue played.
    close_and_expect_exit(0);
    QStringList const player = m_program->trace("player");
    EXPECT_TRUE(player.contains(QStringLiteral("swf1: Movie := C:\\WINDOWS\\phon\\pron.swf")));
    EXPECT_TRUE(player.filter(QStringLiteral("cannot play")).isEmpty()) << player.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_program->trace("sound").contains(cue_path(QStringLiteral("Dead.wav: plays"))));
}

}
