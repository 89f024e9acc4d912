/*
 * Implements the desktop driver. Program wipes and rebuilds a run folder, starts the program with
 * an environment that points its home, configuration, drive C: and lessons into that folder, and
 * gathers its standard-error trace line by line as output arrives. Callers construct a Program,
 * wait on its trace or windows, then call wait_for_exit; the destructor kills a run that is still
 * going. The free functions call xdotool, the import command and Xlib for window lookup, geometry,
 * pointer moves, screenshots and close requests.
 */
#include "app/tests/desktop.h"

#include "win32/tests/gui_test.h"

#include <QDir>
#include <QFile>
#include <X11/Xlib.h>

namespace desktop {

namespace {

// Waits at most limit_ms and returns whatever standard output has gathered by then. Standard error
// is dropped, and a command that cannot start gives an empty string.
QString run(QString const& program, QStringList const& arguments, int limit_ms = 10000)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(limit_ms);
    return QString::fromUtf8(process.readAllStandardOutput());
}

void write_file(QString const& path, QByteArray const& bytes)
{
    // Parent folders are made first. When the file cannot be opened, nothing is written and no
    // error is raised.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

}

Program::Program(Setup const& setup)
{
    // The run folder is wiped so that files left by an earlier run of the same test cannot leak
    // in.
    QDir(setup.root).removeRecursively();
    QString const drive = setup.root + QStringLiteral("/drive_c");
    // The phon folder exists even when no lessons are listed, so the program finds it present and
    // empty.
    QDir().mkpath(drive + QStringLiteral("/WINDOWS/phon"));
    QDir().mkpath(setup.root + QStringLiteral("/default_lessons"));
    for (QString const& lesson : setup.lessons)
        write_file(drive + QStringLiteral("/WINDOWS/phon/") + lesson, setup.lesson_content);
    for (QString const& lesson : setup.default_lessons)
        write_file(setup.root + QStringLiteral("/default_lessons/") + lesson, "default lesson");
    // A plain file sits where the configuration folder holding user.reg would go, so writing the
    // store fails.
    if (setup.registry_unwritable)
        write_file(setup.root + QStringLiteral("/config/yinbiao"), "in the way");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), setup.root + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), setup.root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), setup.root + QStringLiteral("/config"));
    environment.insert(QStringLiteral("YINBIAO_DRIVE_C"), drive);
    // Without the variable, the program looks for its default lessons beside itself and then in
    // the build tree.
    if (setup.installed_default_lessons)
        environment.remove(QStringLiteral("YINBIAO_DEFAULT_LESSONS"));
    else
        environment.insert(QStringLiteral("YINBIAO_DEFAULT_LESSONS"), setup.root + QStringLiteral("/default_lessons"));
    // Zero removes an inherited value, so the program uses its own density.
    if (setup.screen_dpi > 0)
        environment.insert(QStringLiteral("YINBIAO_SCREEN_DPI"), QString::number(setup.screen_dpi));
    else
        environment.remove(QStringLiteral("YINBIAO_SCREEN_DPI"));
    // These channels are the ones trace() and wait_for_trace() read back, each line prefixed as
    // "yinbiao[channel]: ".
    environment.insert(QStringLiteral("YINBIAO_TRACE"), QStringLiteral("player,sound,web,shell,dialog"));
    environment.insert(QStringLiteral("YINBIAO_STATISTICS_URL"), setup.statistics_url);
    environment.insert(QStringLiteral("BROWSER"), setup.root + QStringLiteral("/browser.sh"));
    // Keeps requests to the local page server off any proxy set in the inherited environment.
    environment.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
    // Dropped so that a value from the test's own environment cannot steer the run.
    environment.remove(QStringLiteral("YINBIAO_WINDIR"));
    if (!setup.design_folder.isEmpty())
        environment.insert(QStringLiteral("YINBIAO_DESIGN"), setup.design_folder);
    // A browser that writes down what it was asked to open.
    write_file(setup.root + QStringLiteral("/browser.sh"),
               QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1/browser.log'\n").arg(setup.root).toUtf8());
    // Owner read and execute only; without the execute bit the program could not start it.
    QFile::setPermissions(setup.root + QStringLiteral("/browser.sh"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    m_process.setProcessEnvironment(environment);
    // Connected before start so the handler is in place for the first output.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { read_trace(); });
    m_process.start(setup.program, {});
    // The result is not checked; a failed start shows up later as no window and no trace.
    m_process.waitForStarted(5000);
}

Program::~Program()
{
    // Killed only if still running, then waited on so the process has ended before the QProcess is
    // destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void Program::read_trace()
{
    // Bytes after the last newline stay in m_partial until the rest arrives: "ab\ncd" yields the
    // line "ab" and keeps "cd".
    m_partial += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines.append(QString::fromUtf8(m_partial.left(end)));
        m_partial.remove(0, end + 1);
    }
}

QStringList Program::trace(char const* channel) const
{
    // A line "yinbiao[player]: Movie := X" becomes "Movie := X" in the player list; lines of other
    // channels are skipped.
    QString const prefix = QStringLiteral("yinbiao[%1]: ").arg(QString::fromLatin1(channel));
    QStringList lines;
    for (QString const& line : m_lines)
        if (line.startsWith(prefix))
            lines.append(line.mid(prefix.size()));
    return lines;
}

bool Program::wait_for_trace(char const* channel, QString const& text, int from, std::chrono::milliseconds limit)
{
    QString const prefix = QStringLiteral("yinbiao[%1]: ").arg(QString::fromLatin1(channel));
    return gui_test::wait_until(
        [&] {
            // from indexes m_lines across all channels, which is why callers take it from
            // trace_size().
            for (qsizetype i = from; i < m_lines.size(); ++i)
                if (m_lines[i].startsWith(prefix) && m_lines[i].contains(text))
                    return true;
            return false;
        },
        limit);
}

std::optional<qulonglong> Program::wait_for_window(QString const& name, std::chrono::milliseconds limit)
{
    std::optional<qulonglong> found;
    gui_test::wait_until(
        [&] {
            auto const windows = find_windows(name);
            if (!windows.isEmpty())
                found = windows.last();
            // Also stops once the process has ended, so a program that dies does not use up the
            // whole limit; the last matching window is returned.
            return found.has_value() || m_process.state() == QProcess::NotRunning;
        },
        limit);
    return found;
}

std::optional<int> Program::wait_for_exit(std::chrono::milliseconds limit)
{
    // Times out to nullopt. After the exit, read_trace collects error output the signal had not
    // delivered yet. A crash also gives nullopt instead of an exit code.
    if (!gui_test::wait_until([&] { return m_process.state() == QProcess::NotRunning; }, limit))
        return std::nullopt;
    read_trace();
    return m_process.exitStatus() == QProcess::NormalExit ? std::optional<int>(m_process.exitCode()) : std::nullopt;
}

QList<qulonglong> find_windows(QString const& name)
{
    QList<qulonglong> windows;
    // --onlyvisible skips windows not yet mapped; xdotool prints one decimal window id per line.
    for (QString const& line : run(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                QStringLiteral("--name"), name })
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows.append(line.toULongLong());
    return windows;
}

QRect window_geometry(qulonglong window)
{
    QRect geometry;
    for (QString const& line : run(QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                                                QString::number(window) })
                                    .split(QLatin1Char('\n'))) {
        // The --shell output is KEY=value lines. Lines with other keys, such as SCREEN, are
        // ignored, and a missing key leaves that field 0; moveLeft and moveTop keep the size, and
        // setWidth and setHeight keep the corner.
        int const value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QStringLiteral("X=")))
            geometry.moveLeft(value);
        else if (line.startsWith(QStringLiteral("Y=")))
            geometry.moveTop(value);
        else if (line.startsWith(QStringLiteral("WIDTH=")))
            geometry.setWidth(value);
        else if (line.startsWith(QStringLiteral("HEIGHT=")))
            geometry.setHeight(value);
    }
    return geometry;
}

QImage screenshot()
{
    QProcess process;
    process.start(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-") });
    process.waitForFinished(10000);
    // Only the pixels count: the file's colour-space tags are left behind.
    QImage const read = QImage::fromData(process.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    QImage pixels(read.size(), QImage::Format_RGB32);
    for (int y = 0; y < read.height(); ++y)
        std::copy_n(read.constScanLine(y), read.bytesPerLine(), pixels.scanLine(y));
    return pixels;
}

void move_to(QPoint point)
{
    run(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()) });
}

void click(QPoint point, int button)
{
    // The move and the click go in one xdotool call; button 1 is the left button, 3 the right.
    run(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                                     QStringLiteral("click"), QString::number(button) });
}

void close_window(qulonglong window)
{
    // Each call opens its own display connection; without a display it does nothing.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // WM_PROTOCOLS with the WM_DELETE_WINDOW atom in l[0] and a timestamp in l[1] is the close
    // request of the ICCCM protocol.
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, X delivers the event to the client that created the window, which
    // is the program itself.
    XSendEvent(display, Window(window), False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

}
