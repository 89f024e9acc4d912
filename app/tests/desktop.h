#pragma once
// Drives the real program on the test X server: starts it with its own folders, reads its
// trace, finds its windows, clicks with xdotool, takes screenshots and asks windows to close
// as a window manager's close button does.

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace desktop {

using namespace std::chrono_literals;

struct Setup {
    QString root;                       // the run's own folder: home, drive C:, registry store
    QStringList lessons;                // lesson files put into C:\WINDOWS\phon
    QByteArray lesson_content = "lesson";   // what each of them holds
    QStringList default_lessons;        // lesson files of the default set
    bool installed_default_lessons = false;   // the program finds its default set itself
    int screen_dpi = 0;                 // non-zero: the screen density the program assumes
    QString program;                    // the program file to run
    QString statistics_url;
    QString design_folder;              // non-empty: designs are read from here
    bool registry_unwritable = false;
};

class Program {
public:
    explicit Program(Setup const&);
    ~Program();

    // Waits for a trace line of `channel` that contains `text`, among the lines after `from`.
    bool wait_for_trace(char const* channel, QString const& text, int from = 0, std::chrono::milliseconds limit = 10s);
    QStringList trace(char const* channel) const;
    int trace_size() const { return int(m_lines.size()); }

    std::optional<qulonglong> wait_for_window(QString const& name, std::chrono::milliseconds limit = 10s);
    std::optional<int> wait_for_exit(std::chrono::milliseconds limit = 10s);
    QProcess& process() { return m_process; }

private:
    void read_trace();

    QProcess m_process;
    QStringList m_lines;
    QByteArray m_partial;
};

QRect window_geometry(qulonglong window);
QImage screenshot();
void click(QPoint screen_point, int button = 1);
void move_to(QPoint screen_point);
// Sends WM_DELETE_WINDOW, as the close button of a window manager does.
void close_window(qulonglong window);
// The windows whose name matches, now.
QList<qulonglong> find_windows(QString const& name);

}
