#pragma once
// Helpers shared by the tests that need a real Qt application on the test X server.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <optional>

namespace gui_test {

// The folder that stands in for the user's home during this run (HOME and the XDG folders
// point into it); the test program's main sets it.
QString home();
QTemporaryDir*& home_folder();

// Runs the event loop until `done` holds or the time is up; returns whether it held.
bool wait_until(std::function<bool()> const& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

// What a message box showed.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool application_modal = false;
};

// Watches for the next modal message box, records it and presses `press` on it. The box is
// looked for from inside the box's own loop, so the code under test may block on it.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(QMessageBox::StandardButton press = QMessageBox::Ok);
    ~MessageBoxWatcher();
    std::optional<SeenBox> const& seen() const { return *m_seen; }

private:
    std::shared_ptr<std::optional<SeenBox>> m_seen;
    std::shared_ptr<bool> m_active;
};

// Records the null sink's monitor while it lives (PulseAudio of scripts/with-desktop.sh).
class SinkRecorder {
public:
    SinkRecorder();
    ~SinkRecorder();
    // Stops recording; returns the loudest sample heard (0 to 32767), or -1 when nothing could be recorded.
    int stop();
    // After stop(): how many separate sounds were heard, each louder than `threshold` and
    // apart from the next by at least `quiet` of silence.
    int sounds(int threshold, std::chrono::milliseconds quiet) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A local web server that answers every request with an empty page and keeps the requests'
// first lines.
class PageServer {
public:
    PageServer();
    ~PageServer();
    QString url(QString const& path) const;
    // The request lines so far, after waiting up to `limit` for the first one.
    QStringList requests(std::chrono::milliseconds limit = std::chrono::seconds(2)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Writes a mono 16-bit WAV file of a sine tone.
void write_tone_wav(QString const& path, double seconds, double frequency, int sample_rate = 44100);

}
