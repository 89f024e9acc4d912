/*
 * Gives each test its own sandbox before the main window exists, and removes it afterwards. SetUp
 * builds a root folder for the test under the shared test home. It points the program's drive,
 * configuration and statistics address at that folder through environment variables, reloads the
 * settings, then installs the trace sink and the application object. TearDown undoes these steps
 * in reverse. The lesson and directory helpers take effect only if they run before Create, because
 * the window reads them during its start sequence. The read-back helpers report what the window
 * did.
 */
#include "Unit1/tests/main_window.h"

#include <QDir>
#include <QTest>
#include <QWindow>

void MainWindow::SetUp()
{
    auto const* test = testing::UnitTest::GetInstance()->current_test_info();
    QString const name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('_') + QString::fromLatin1(test->name());
    // A parameterized test's names contain slashes, so they become underscores to keep the root
    // one folder deep. For example, "Present/Handlers" with "ActAsTheNavigatorTableSays/rb1" gives
    // "Present_Handlers_ActAsTheNavigatorTableSays_rb1". removeRecursively then clears whatever an
    // earlier run left behind.
    m_root = gui_test::home() + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('_'));
    QDir(m_root).removeRecursively();
    m_drive = m_root + QStringLiteral("/drive_c");
    QDir().mkpath(m_drive);
    qputenv("YINBIAO_DRIVE_C", m_drive.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_root + QStringLiteral("/config")).toLocal8Bit());
    // Unset so that a directory chosen by an earlier test's SetWindowsDirectory does not carry
    // over; the settings are reloaded after the variables change.
    qunsetenv("YINBIAO_WINDIR");
    win32::ReloadSettings();

    m_server = std::make_unique<gui_test::PageServer>();
    // The statistics request goes to the local page server, and no_proxy keeps a proxy set in the
    // environment from taking the loopback request.
    qputenv("YINBIAO_STATISTICS_URL", m_server->url(QStringLiteral("/yinbiao/start.html")).toLatin1());
    qputenv("no_proxy", "127.0.0.1,localhost");

    // Records each trace line with its channel, in order. It is installed before the application
    // and window exist so that the start sequence is captured.
    SetTraceSink([this](std::string_view channel, QString const& text) { m_trace.emplace_back(channel, text); });
    m_application = std::make_unique<vcl::TApplication>();
}

void MainWindow::TearDown()
{
    // The window is deleted before the application it was created under. The sink is cleared only
    // after both are gone, so lines emitted while they are destroyed still reach m_trace.
    delete frmyb;
    frmyb = nullptr;
    m_application.reset();
    SetTraceSink({});
    // LessonFolder is a global that the start sequence fills; clearing it keeps one test's value
    // from passing for the next test's result.
    LessonFolder.clear();
    qunsetenv("YINBIAO_DRIVE_C");
    qunsetenv("YINBIAO_WINDIR");
    qunsetenv("YINBIAO_STATISTICS_URL");
    // Restores the configuration home used outside this fixture instead of leaving this test's
    // folder in place.
    qputenv("XDG_CONFIG_HOME", (gui_test::home() + QStringLiteral("/xdg_config_home")).toLocal8Bit());
    win32::ReloadSettings();
    m_server.reset();
}

void MainWindow::SetWindowsDirectory(QString const& name)
{
    qputenv("YINBIAO_WINDIR", name.toUtf8());
    win32::ReloadSettings();
}

void MainWindow::MakeRegistryUnwritable()
{
    // A plain file takes the path config/yinbiao, so the registry store cannot be written past it;
    // UnwritableRegistryStopsTheSequenceButTheWindowOpens relies on this.
    QDir().mkpath(m_root + QStringLiteral("/config"));
    QFile blocker(m_root + QStringLiteral("/config/yinbiao"));
    blocker.open(QIODevice::WriteOnly);
}

void MainWindow::AddLessons(QStringList const& file_names)
{
    // With the default Windows directory, the window sees this folder as C:\WINDOWS\phon\.
    QString const folder = m_drive + QStringLiteral("/WINDOWS/phon/");
    QDir().mkpath(folder);
    for (QString const& name : file_names) {
        QFile file(folder + name);
        file.open(QIODevice::WriteOnly);
        // The content does not matter to these tests; only the file's presence does.
        file.write("lesson");
    }
}

void MainWindow::RemoveLesson(QString const& file_name)
{
    QFile::remove(m_drive + QStringLiteral("/WINDOWS/phon/") + file_name);
}

void MainWindow::Create(Show show)
{
    // CreateForm runs the whole start sequence before returning. With Show::No, tests call
    // handlers directly without putting the window on screen.
    vcl::Application->CreateForm(frmyb);
    if (show == Show::No)
        return;
    frmyb->Show();
    frmyb->activateWindow();
    // An ASSERT in a void helper returns only from Create; the calling test continues past a
    // failure here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmyb));
}

QStringList MainWindow::Traced(char const* channel) const
{
    QStringList lines;
    for (auto const& [name, text] : m_trace)
        if (name == channel)
            lines.append(text);
    return lines;
}

int MainWindow::TraceCount(char const* channel, QString const& text) const
{
    // Counts lines, not occurrences: contains adds 0 or 1, so a line that mentions text twice
    // still counts once.
    int count = 0;
    for (QString const& line : Traced(channel))
        count += line.contains(text);
    return count;
}

QStringList MainWindow::StatisticsRequests()
{
    return m_server->requests();
}

void MainWindow::Press(vcl::TControl& control, Qt::MouseButton button, QPoint at)
{
    // The point is mapped from the control's widget into form coordinates and sent to the window
    // handle, so Qt hit-tests it as it would real input. A release therefore goes to the widget
    // that took the press.
    QTest::mousePress(frmyb->windowHandle(), button, {}, control.Widget().mapTo(frmyb, at));
}

void MainWindow::Release(vcl::TControl& control, Qt::MouseButton button, QPoint at)
{
    QTest::mouseRelease(frmyb->windowHandle(), button, {}, control.Widget().mapTo(frmyb, at));
}

void MainWindow::Click(vcl::TControl& control, Qt::MouseButton button, QPoint at)
{
    Press(control, button, at);
    Release(control, button, at);
}

void MainWindow::MoveTo(vcl::TControl& control, QPoint at)
{
    QTest::mouseMove(frmyb->windowHandle(), control.Widget().mapTo(frmyb, at));
}

QString MainWindow::CheckedSection() const
{
    // Returns the first checked button in rb1..rb5 order, or an empty string when none is checked,
    // as after a start sequence that stopped early.
    for (vcl::TRadioButton* button : { frmyb->rb1, frmyb->rb2, frmyb->rb3, frmyb->rb4, frmyb->rb5 })
        if (button->Checked())
            return button->Name();
    return {};
}

QString MainWindow::VisibleMarker() const
{
    QString shown;
    for (vcl::TImage* marker : frmyb->Markers())
        if (marker->Visible())
            shown += (shown.isEmpty() ? QString() : QStringLiteral(",")) + marker->Name();
    return shown;
}
