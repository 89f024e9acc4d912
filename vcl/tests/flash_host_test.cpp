// The player host: its stored state, the four operations and what the player area shows.

#include "flash/swf/builder.h"
#include "vcl/vcl.h"
#include "win32/tests/gui_test.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using namespace vcl;

// Fixture giving each test its own mapped C: drive and a fresh player sized 535×443. That is the
// size whose extent at 96 dpi, 14155×11721, the stored state starts with.
class FlashHost : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test so no two tests share lesson files. Its
        // WINDOWS/phon subfolder is what C:\WINDOWS\phon resolves to once the variable below is
        // read.
        m_drive = gui_test::home() + QStringLiteral("/flash_drive_") +
                  QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(m_drive + QStringLiteral("/WINDOWS/phon"));
        // Setting the variable alone is not enough: settings are reloaded so the drive mapping is
        // read now, before the application and player are made.
        qputenv("YINBIAO_DRIVE_C", m_drive.toLocal8Bit());
        win32::ReloadSettings();
        // The application is made before the player, and TearDown destroys it after the player.
        m_application = std::make_unique<TApplication>();
        m_player = std::make_unique<TShockwaveFlash>(nullptr);
        m_player->SetName(QStringLiteral("swf1"));
        m_player->SetBounds(QRect(0, 0, 535, 443));
        win32::ReloadSettings();
    }
    void TearDown() override
    {
        // The player goes first, the reverse of creation order, so it never outlives the
        // application.
        m_player.reset();
        m_application.reset();
        // The variable is removed and settings reloaded so later tests see no mapped drive from
        // this one.
        qunsetenv("YINBIAO_DRIVE_C");
        win32::ReloadSettings();
    }
    // Writes bytes to the file the player sees as C:\WINDOWS\phon\<name>. ASSERT_TRUE inside a
    // void helper only returns from the helper, so a failed open does not stop the calling test by
    // itself.
    void write_file(QString const& name, QByteArray const& bytes)
    {
        QFile file(m_drive + QStringLiteral("/WINDOWS/phon/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Host folder that drive C: maps to for this test.
    QString m_drive;
    std::unique_ptr<TApplication> m_application;
    std::unique_ptr<TShockwaveFlash> m_player;
};

TEST_F(FlashHost, IsSetUpOnFirstUseFromItsStoredState)
{
    // Before any operation the player is not set up, yet its stored state is readable at its full
    // 280 bytes. The first Rewind sets it up from that state, giving an empty player with no movie
    // and the stored extent.
    EXPECT_FALSE(m_player->IsSetUp());
    EXPECT_EQ(m_player->ControlData().size(), 280);
    m_player->Rewind();
    EXPECT_TRUE(m_player->IsSetUp());
    EXPECT_EQ(m_player->PlayerState(), flash::PlayerState::Empty);
    EXPECT_TRUE(m_player->Movie().isEmpty());
    EXPECT_EQ(m_player->Extent(), QSize(14155, 11721));
}

TEST_F(FlashHost, IsSetUpOnFirstShowing)
{
    // Showing the widget sets the player up without any operation being called.
    m_player->Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_player->Widget()));
    EXPECT_TRUE(m_player->IsSetUp());
}

TEST_F(FlashHost, RewindWithoutAMovieDoesNothing)
{
    // Rewind with no movie neither throws, loads anything nor leaves a note.
    EXPECT_NO_THROW(m_player->Rewind());
    EXPECT_EQ(m_player->PlayerState(), flash::PlayerState::Empty);
    EXPECT_EQ(m_player->MoviesLoaded(), 0);
    EXPECT_TRUE(m_player->CannotPlayNote().isEmpty());
}

TEST_F(FlashHost, MenuIsTheControlsOwnSetting)
{
    // SetMenu is one of the operations that sets the player up (see the damaged-state test), and
    // Menu reads its value back.
    EXPECT_TRUE(m_player->Menu());
    m_player->SetMenu(false);
    EXPECT_FALSE(m_player->Menu());
}

TEST_F(FlashHost, ANewMovieReplacesTheCurrentOne)
{
    // unit1.swf holds text that is no movie and unit2.swf is never written, so neither plays. Each
    // SetMovie still counts as a load, and the note names only the latest, unit2.swf.
    write_file(QStringLiteral("unit1.swf"), "not a movie");
    m_player->SetMovie(QStringLiteral("C:\\WINDOWS\\phon\\unit1.swf"));
    m_player->Play();
    m_player->SetMovie(QStringLiteral("C:\\WINDOWS\\phon\\unit2.swf"));
    m_player->Play();
    EXPECT_EQ(m_player->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\unit2.swf"));
    EXPECT_EQ(m_player->MoviesLoaded(), 2);
    EXPECT_TRUE(m_player->CannotPlayNote().contains(QStringLiteral("unit2.swf")));
}

TEST_F(FlashHost, TheSameMovieAgainIsLoadedAnew)
{
    // unit3.swf does not exist. Giving the same path twice loads it twice, so a repeated SetMovie
    // is never skipped as unchanged, while the Rewind in between adds no load.
    m_player->SetMovie(QStringLiteral("C:\\WINDOWS\\phon\\unit3.swf"));
    m_player->Rewind();
    m_player->SetMovie(QStringLiteral("C:\\WINDOWS\\phon\\unit3.swf"));
    m_player->Play();
    EXPECT_EQ(m_player->Movie(), QStringLiteral("C:\\WINDOWS\\phon\\unit3.swf"));
    EXPECT_EQ(m_player->MoviesLoaded(), 2);
}

// A movie that cannot play is no error: the player area says so quietly, in Chinese, and names
// the folder where the user's own lesson files go.
TEST_F(FlashHost, AMovieThatCannotPlayShowsANote)
{
    m_player->Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_player->Widget()));
    EXPECT_NO_THROW(m_player->SetMovie(QStringLiteral("C:\\WINDOWS\\phon\\pron.swf")));
    EXPECT_NO_THROW(m_player->Play());
    EXPECT_EQ(m_player->PlayerState(), flash::PlayerState::Failed);
    QString const note = m_player->CannotPlayNote();
    EXPECT_TRUE(note.contains(QStringLiteral("无法播放"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("pron.swf")));
    EXPECT_TRUE(note.contains(m_drive + QStringLiteral("/WINDOWS/phon"))) << note.toStdString();

    // Pixels with lightness under 200 count as ink. The corner at (5,5) must stay white, and more
    // than 200 ink pixels show that text was painted.
    QImage const shown = m_player->Widget().grab().toImage();
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += shown.pixelColor(x, y).lightness() < 200;
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_GT(ink, 200) << "the note is not drawn";
}

// The player area steps the movie at the movie's own frame rate: 24 frames take about a second,
// never less, and the host keeps up.
TEST_F(FlashHost, PlaysAtTheMoviesFrameRate)
{
    // 100 frames last over four seconds at 24 per second, so the movie cannot run out within the
    // 24 frames measured.
    flash::swf::MovieBuilder movie({ .width = 535, .height = 443, .frame_rate = 24 });
    for (int frame = 0; frame < 100; ++frame)
        movie.show_frame();
    auto const bytes = movie.write();
    write_file(QStringLiteral("unit1.swf"), QByteArray(reinterpret_cast<char const*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    m_player->Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_player->Widget()));
    m_player->SetMovie(QStringLiteral("C:\\WINDOWS\\phon\\unit1.swf"));
    m_player->Play();
    ASSERT_EQ(m_player->PlayerState(), flash::PlayerState::Playing);
    // Frames are counted from wherever Play left the movie, not from zero.
    int const first = m_player->CurrentFrame();
    QElapsedTimer clock;
    clock.start();
    // Polls every 5 ms, letting events run, for at most 5 s. The 900 ms floor leaves 100 ms slack
    // under one second, and the 3000 ms ceiling catches a host that lags.
    while (m_player->CurrentFrame() < first + 24 && clock.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_GE(m_player->CurrentFrame(), first + 24) << "the movie did not keep its pace";
    EXPECT_GE(clock.elapsed(), 900) << "24 frames went faster than a second";
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(FlashHost, APathOnNoKnownDriveCannotPlay)
{
    // Q: has no mapped folder, so the note keeps the path as given; SetMovie alone sets the note,
    // without Play.
    EXPECT_NO_THROW(m_player->SetMovie(QStringLiteral("Q:\\lessons\\pron.swf")));
    EXPECT_TRUE(m_player->CannotPlayNote().contains(QStringLiteral("pron.swf")));
    EXPECT_TRUE(m_player->CannotPlayNote().contains(QStringLiteral("Q:\\lessons\\")));
}

TEST_F(FlashHost, APathWithANulIsRefused)
{
    try {
        // A NUL inside the path is refused with E_INVALIDARG before anything loads, so the load
        // count stays 0. WithFullStop lets the system text match whether or not it ends in a full
        // stop.
        m_player->SetMovie(QStringLiteral("C:\\a") + QChar(u'\0') + QStringLiteral("b.swf"));
        FAIL() << "no error";
    } catch (EOleSysError const& error) {
        EXPECT_EQ(error.ErrorCode(), E_INVALIDARG);
        EXPECT_EQ(WithFullStop(error.Message()), QStringLiteral("The parameter is incorrect."));
    }
    EXPECT_EQ(m_player->MoviesLoaded(), 0);
}

TEST_F(FlashHost, DamagedStoredStateFailsEveryOperation)
{
    // Overwriting the first byte breaks the signature. The bytes go in as a Binary design
    // property, the way a design would set them.
    QByteArray damaged = m_player->ControlData();
    damaged[0] = 0;
    m_player->SetDesignProperty(QStringLiteral("ControlData"), { DesignValue::Kind::Binary, 0, {}, {}, damaged });
    // A second attempt shows that a failed setup is not remembered as done: each operation tries
    // again and fails with the same message naming the control, and the player stays not set up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            m_player->SetMenu(false);
            FAIL() << "no error";
        } catch (EOleException const& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("The stored state of swf1 is damaged: wrong signature"));
        }
    }
    EXPECT_FALSE(m_player->IsSetUp());
}

TEST_F(FlashHost, ResizingPassesTheExtent)
{
    // Shown first so logicalDpiX reports the screen's density. Halving the bounds must update
    // Extent by the same conversion the stored extent uses.
    m_player->Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_player->Widget()));
    m_player->SetBounds(QRect(0, 0, 267, 221));
    int const dpi = m_player->Widget().logicalDpiX();
    EXPECT_EQ(m_player->Extent(), ExtentFromPixels(QSize(267, 221), dpi));
}

}

namespace {

using namespace vcl;

// name labels the case in test names and in gtest output; through_proxy picks whether the request
// goes through http_proxy.
struct BrowserCase {
    char const* name;
    bool through_proxy;
};

// Without this overload gtest would print the struct as raw bytes.
void PrintTo(BrowserCase const& c, std::ostream* out) { *out << c.name; }

class Browser : public testing::TestWithParam<BrowserCase> {};

// One GET, answered or not, never waited for; the desktop's proxy setting applies.
TEST_P(Browser, NavigateSendsOneRequest)
{
    TApplication application;
    gui_test::PageServer server;
    TWebBrowser browser(nullptr);
    browser.SetName(QStringLiteral("wb1"));
    QString const page = server.url(QStringLiteral("/yinbiao/start.html"));
    // With http_proxy aimed at the page server and no_proxy cleared, a request for another host
    // reaches the server as a proxy request whose request line carries the full address. Direct,
    // only the path is sent.
    if (GetParam().through_proxy) {
        qputenv("http_proxy", server.url(QString()).toLatin1());
        qunsetenv("no_proxy");
        browser.Navigate(QStringLiteral("http://www.example.org/yinbiao/start.html"));
    } else {
        qunsetenv("http_proxy");
        browser.Navigate(page);
    }
    QStringList const requests = server.requests();
    // Cleared before the assertions so a failing ASSERT cannot leave the proxy set for later
    // tests.
    qunsetenv("http_proxy");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0], GetParam().through_proxy ? QStringLiteral("GET http://www.example.org/yinbiao/start.html HTTP/1.1")
                                                    : QStringLiteral("GET /yinbiao/start.html HTTP/1.1"));
}

// The lambda names each instance after its case, giving the suffixes direct and proxy.
INSTANTIATE_TEST_SUITE_P(Settings, Browser,
                         testing::Values(BrowserCase { "direct", false }, BrowserCase { "proxy", true }),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(BrowserAddresses, OnlyWebPagesAreFetched)
{
    TApplication application;
    TWebBrowser browser(nullptr);
    QStringList lines;
    // Collects only the web channel's trace lines. The sink is cleared before the checks so the
    // lambda, which refers to a local list, is not kept past this test.
    SetTraceSink([&](std::string_view channel, QString const& text) {
        if (channel == "web")
            lines.append(text);
    });
    // A file address and a text that is no address are each refused with one trace line rather
    // than fetched or thrown.
    browser.Navigate(QStringLiteral("file:///etc/passwd"));
    browser.Navigate(QStringLiteral("not an address"));
    SetTraceSink({});
    EXPECT_EQ(lines, (QStringList { QStringLiteral(": not a web address: file:///etc/passwd"),
                                    QStringLiteral(": not a web address: not an address") }));
}

}
