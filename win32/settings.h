#pragma once
// The layer's settings, read from the environment once (internal to win32/).

#include <QString>
#include <QStringList>
#include <filesystem>

namespace win32 {

struct Settings {
    std::filesystem::path drive_c;   // the host folder that stands for C:\.
    QString windows_directory;       // below C:\, without a leading backslash; empty: the root
    QStringList trace_channels;
};

Settings& settings();

}
