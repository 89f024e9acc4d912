/*
 * Reads the layer's settings from environment variables on first use and keeps them in one
 * function-local optional, which ReloadSettings reads afresh on demand. Trace text goes to an
 * installed sink, or else to stderr for the channels named in YINBIAO_TRACE.
 */
#include "win32/settings.h"

#include "win32/win32.h"

#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <optional>

namespace win32 {

namespace {

std::optional<Settings>& stored()
{
    static std::optional<Settings> settings;
    return settings;
}

Settings read_settings()
{
    Settings s;
    if (qEnvironmentVariableIsSet("YINBIAO_DRIVE_C")) {
        s.drive_c = QFile::encodeName(qEnvironmentVariable("YINBIAO_DRIVE_C")).toStdString();
    } else {
        QString const data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        s.drive_c = QFile::encodeName(data + QStringLiteral("/yinbiao/drive_c")).toStdString();
    }
    s.windows_directory = qEnvironmentVariableIsSet("YINBIAO_WINDIR") ? qEnvironmentVariable("YINBIAO_WINDIR")
                                                                       : QStringLiteral("WINDOWS");
    // Unset or empty gives no channels, and "shell,,sound" gives shell and sound; the later lookup
    // is exact and case-sensitive.
    s.trace_channels = qEnvironmentVariable("YINBIAO_TRACE").split(QLatin1Char(','), Qt::SkipEmptyParts);
    return s;
}

}

Settings& settings()
{
    // Assigning into an engaged optional assigns the contained Settings, so references returned
    // here stay valid across ReloadSettings.
    if (!stored())
        stored() = read_settings();
    return *stored();
}

void ReloadSettings()
{
    stored() = read_settings();
}

}

namespace {

TraceSink& trace_sink()
{
    static TraceSink sink;
    return sink;
}

}

void SetTraceSink(TraceSink sink)
{
    trace_sink() = std::move(sink);
}

bool TraceEnabled(std::string_view channel)
{
    // An installed sink turns every channel on.
    return trace_sink() || win32::settings().trace_channels.contains(QString::fromUtf8(channel.data(), qsizetype(channel.size())));
}

void Trace(std::string_view channel, QString const& text)
{
    if (trace_sink()) {
        trace_sink()(channel, text);
        return;
    }
    if (!TraceEnabled(channel))
        return;
    std::fprintf(stderr, "yinbiao[%.*s]: %s\n", int(channel.size()), channel.data(), text.toUtf8().constData());
    std::fflush(stderr);
}
