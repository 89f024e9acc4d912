/*
 * Helpers for tests that drive a live Qt application. wait_until pumps the event loop while
 * polling a condition. A qApp-owned timer answers the next modal message box. A parec process
 * records a PulseAudio monitor, and its samples are scanned for peaks and separate sounds. A
 * localhost server logs request lines. A writer produces sine-tone WAV files. home() needs
 * home_folder set first.
 */
#include "win32/tests/gui_test.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace gui_test {

QTemporaryDir*& home_folder()
{
    static QTemporaryDir* folder = nullptr;
    return folder;
}

QString home()
{
    // Dereferenced unchecked, so home_folder must point at a live QTemporaryDir before this is
    // called.
    return home_folder()->path();
}

bool wait_until(std::function<bool()> const& done, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    // done is checked before the clock, so a condition that already holds returns true at once.
    // Each round pumps events for up to 20 ms, then sleeps 5 ms, so the limit can be overrun by
    // about one round.
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// State is shared with the timer's lambda, so the qApp-owned timer can outlive the watcher. The
// destructor only clears the flag, and the timer deletes itself on its next tick.
MessageBoxWatcher::MessageBoxWatcher(QMessageBox::StandardButton press)
    : m_seen(std::make_shared<std::optional<SeenBox>>())
    , m_active(std::make_shared<bool>(true))
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, press, seen = m_seen, active = m_active] {
        if (!*active) {
            timer->deleteLater();
            return;
        }
        // The timer also ticks inside the box's own exec loop; modal widgets that are not message
        // boxes are ignored.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenBox record;
        record.caption = box->windowTitle();
        record.text = box->text();
        record.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            record.buttons.append(button->text().remove(QLatin1Char('&')));
        record.application_modal = box->windowModality() == Qt::ApplicationModal;
        *seen = record;
        *active = false;
        timer->deleteLater();
        // A box without the requested button is rejected instead, as if closed by Escape.
        if (QAbstractButton* button = box->button(press))
            button->click();
        else
            box->reject();
    });
    timer->start();
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    *m_active = false;
}

struct SinkRecorder::Impl {
    QProcess recorder;
    std::vector<int> levels;
};

SinkRecorder::SinkRecorder()
    : m_impl(std::make_unique<Impl>())
{
    // Raw mono s16le at 44100 Hz goes to parec's stdout. A failed start is not reported here and
    // shows up later as stop() returning -1.
    m_impl->recorder.start(QStringLiteral("parec"), { QStringLiteral("-d"), QStringLiteral("yinbiao_sink.monitor"),
                                                      QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                                                      QStringLiteral("--channels=1"), QStringLiteral("--rate=44100"),
                                                      QStringLiteral("--latency-msec=20") });
    m_impl->recorder.waitForStarted(3000);
    // The recording stream needs a moment before it hears anything.
    QThread::msleep(300);
}

SinkRecorder::~SinkRecorder()
{
    if (m_impl->recorder.state() != QProcess::NotRunning) {
        m_impl->recorder.kill();
        m_impl->recorder.waitForFinished(3000);
    }
}

int SinkRecorder::stop()
{
    // Gives the tail of the last sound time to reach the recording.
    QThread::msleep(300);
    if (m_impl->recorder.state() != QProcess::Running)
        return -1;
    m_impl->recorder.terminate();
    m_impl->recorder.waitForFinished(3000);
    // Output is read only after the process ends, so the whole recording sits in QProcess's buffer
    // until then.
    QByteArray const bytes = m_impl->recorder.readAllStandardOutput();
    if (bytes.isEmpty())
        return -1;
    int peak = 0;
    // Two bytes make one sample; an odd trailing byte is ignored.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        int const level = std::abs(int(qFromLittleEndian<qint16>(bytes.constData() + i)));
        m_impl->levels.push_back(level);
        peak = std::max(peak, level);
    }
    return peak;
}

int SinkRecorder::sounds(int threshold, std::chrono::milliseconds quiet) const
{
    constexpr int rate = 44100;
    // For example, 100 ms gives 4410 samples.
    auto const quiet_samples = std::size_t(quiet.count() * rate / 1000);
    int count = 0;
    // Starting at the quiet length makes the first loud sample count. Two beeps 50 ms apart count
    // once when quiet is 100 ms.
    std::size_t since_loud = quiet_samples;
    for (int level : m_impl->levels) {
        if (level > threshold) {
            if (since_loud >= quiet_samples)
                ++count;
            since_loud = 0;
        } else {
            ++since_loud;
        }
    }
    return count;
}

struct PageServer::Impl {
    QTcpServer server;
    QStringList requests;
};

PageServer::PageServer()
    : m_impl(std::make_unique<Impl>())
{
    // The port is chosen by the system; url() reports it.
    m_impl->server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_impl->server, &QTcpServer::newConnection, [impl = m_impl.get()] {
        while (QTcpSocket* socket = impl->server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, [impl, socket] {
                // Keeps the text before the first carriage return, such as "GET /x HTTP/1.1". Each
                // readyRead adds one entry.
                impl->requests.append(QString::fromLatin1(socket->readAll().split('\r').value(0)));
                socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

PageServer::~PageServer() = default;

QString PageServer::url(QString const& path) const
{
    // path is appended as given, so it should begin with "/".
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_impl->server.serverPort()).arg(path);
}

QStringList PageServer::requests(std::chrono::milliseconds limit) const
{
    // A timeout is not reported; the list may come back empty.
    wait_until([this] { return !m_impl->requests.isEmpty(); }, limit);
    return m_impl->requests;
}

void write_tone_wav(QString const& path, double seconds, double frequency, int sample_rate)
{
    // Truncates, so 0.1 s at 44100 Hz gives 4410 frames.
    auto const frames = std::size_t(seconds * sample_rate);
    QByteArray data;
    for (std::size_t i = 0; i < frames; ++i) {
        double const t = double(i) / sample_rate;
        // Five-millisecond linear ramps at both ends; a tone shorter than 10 ms never reaches full
        // level.
        double const edge = std::min({ 1.0, t / 0.005, (seconds - t) / 0.005 });
        auto const sample = qint16(16000 * edge * std::sin(2 * std::numbers::pi * frequency * t));
        char bytes[2];
        qToLittleEndian(sample, bytes);
        data.append(bytes, 2);
    }
    QByteArray wav;
    auto put32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto put16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    // RIFF size covers everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk, 8
    // for the data header, plus the samples.
    put32(quint32(36 + data.size()));
    wav.append("WAVEfmt ");
    // fmt chunk: 16 bytes, PCM format 1, one channel, rate, byte rate of rate × 2, block align 2,
    // 16 bits.
    put32(16);
    put16(1);
    put16(1);
    put32(quint32(sample_rate));
    put32(quint32(sample_rate * 2));
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(data.size()));
    wav.append(data);
    QFile file(path);
    // If the file cannot be opened, nothing is written and no error is returned.
    if (file.open(QIODevice::WriteOnly))
        file.write(wav);
}

}

