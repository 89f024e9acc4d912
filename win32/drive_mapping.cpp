/*
 * Translates Windows paths into host paths and back, and implements three Win32 calls on top of
 * that. A path is parsed into a drive letter and normalised components. The drive is mapped to a
 * host folder: C: to the configured drive_c, Z: to the host root, and no drive to the current
 * folder. The components are then matched without regard to case by resolve. When that result does
 * not exist, HostPath tries again through folders registered with SetFallbackFolder.
 */
#include "win32/settings.h"
#include "win32/win32.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path to_host(QString const& name)
{
    // Names pass through Qt's local file name encoding here and in from_host, so the two convert
    // with the same encoding.
    return fs::path(QFile::encodeName(name).toStdString());
}

QString from_host(fs::path const& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// A Windows path taken apart: its drive (or none for a path relative to the current folder)
// and its components, with "." and ".." already applied and empty components dropped.
struct WindowsPathParts {
    QChar drive;   // upper case; null for a relative path
    QStringList components;
};

bool is_valid_name(QString const& name)
{
    // Rejects control characters and the characters Windows reserves in names; a backslash cannot
    // occur here because parse splits on it.
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return false;
    return true;
}

std::optional<WindowsPathParts> parse(QString path)
{
    WindowsPathParts parts;
    // Forward slashes count as separators too, so "C:/a/b" parses the same as "C:\a\b".
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.startsWith(QStringLiteral("\\\\")))
        return std::nullopt;   // network and device paths have no place here
    // Only an ASCII letter before the colon counts as a drive; "c:x" becomes drive C with
    // components ["x"], read from the root of C:.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 0x80) {
        parts.drive = path[0].toUpper();
        path = path.mid(2);
    } else if (path.startsWith(QLatin1Char('\\'))) {
        parts.drive = QLatin1Char('C');   // the root of the current drive, which is always C:
    }
    // Example: "a\..\..\b\.\c" gives ["b", "c"]; a ".." with nothing left to remove is dropped
    // rather than leaving the root.
    for (QString const& name : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (name == QStringLiteral("."))
            continue;
        if (name == QStringLiteral("..")) {
            if (!parts.components.isEmpty())
                parts.components.removeLast();
            continue;
        }
        // Only names that are kept get checked, so "." and ".." never reach is_valid_name.
        if (!is_valid_name(name))
            return std::nullopt;
        parts.components.append(name);
    }
    return parts;
}

std::optional<fs::path> drive_root(QChar drive)
{
    // A relative path starts from the process's current folder; drive letters other than C and Z
    // have no mapping and fail.
    if (drive.isNull()) {
        std::error_code error;
        fs::path current = fs::current_path(error);
        if (error)
            return std::nullopt;
        return current;
    }
    if (drive == QLatin1Char('C'))
        return win32::settings().drive_c;
    if (drive == QLatin1Char('Z'))
        return fs::path("/");
    return std::nullopt;
}

// Follows the components from `root`, taking for each the entry whose name matches without
// regard to case when the exact name is absent. Unmatched names are kept as given.
fs::path resolve(fs::path const& root, QStringList const& components)
{
    fs::path path = root;
    for (QString const& name : components) {
        std::error_code error;
        fs::path exact = path / to_host(name);
        // symlink_status lets a dangling link count as present, so the exact name is kept even if
        // its target is missing.
        if (fs::exists(fs::symlink_status(exact, error))) {
            path = exact;
            continue;
        }
        // The folder is listed in name order and the first entry equal without case wins; a folder
        // that cannot be listed gives no match.
        QDir const folder(from_host(path));
        QString match;
        for (QString const& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name)) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                match = entry;
                break;
            }
        }
        // Keeping the unmatched name means a path to something not yet created still resolves to
        // where it would be.
        path /= to_host(match.isEmpty() ? name : match);
    }
    return path;
}

// A registered alternative: Windows paths on drive under folder are also looked for under
// host_folder.
struct Fallback {
    QChar drive;
    QStringList folder;
    fs::path host_folder;
};

std::vector<Fallback>& fallbacks()
{
    static std::vector<Fallback> list;
    return list;
}

// Compares whole components without case: ["Data"] is a prefix of ["data", "x"] but not of
// ["database"].
bool starts_with(QStringList const& components, QStringList const& prefix)
{
    if (prefix.size() > components.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (components[i].compare(prefix[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

bool present(fs::path const& path)
{
    std::error_code error;
    // Any error, such as denied permission, counts as absent.
    return fs::exists(path, error);
}

}

std::optional<std::filesystem::path> UserHostPath(QString const& windows_path)
{
    auto const parts = parse(windows_path);
    if (!parts)
        return std::nullopt;
    auto const root = drive_root(parts->drive);
    if (!root)
        return std::nullopt;
    return resolve(*root, parts->components);
}

std::optional<std::filesystem::path> HostPath(QString const& windows_path)
{
    auto const user = UserHostPath(windows_path);
    // An unmappable or existing path is returned as is; parse cannot fail below because
    // UserHostPath already parsed the same text.
    if (!user || present(*user))
        return user;
    auto const parts = parse(windows_path);
    // Fallbacks are tried in registration order and the first existing result wins; otherwise the
    // absent user path is returned.
    for (auto const& fallback : fallbacks()) {
        if (fallback.drive != parts->drive || !starts_with(parts->components, fallback.folder))
            continue;
        // Example: a fallback from C:\Game to /opt/g maps C:\game\data\x to /opt/g resolved with
        // ["data", "x"].
        fs::path const other = resolve(fallback.host_folder, parts->components.mid(fallback.folder.size()));
        if (present(other))
            return other;
    }
    return user;
}

QString WindowsPath(std::filesystem::path const& host_path)
{
    std::error_code error;
    // Both sides are made absolute and canonical before comparing, so links and ".." do not hide a
    // path that lies under drive_c.
    fs::path const path = fs::weakly_canonical(fs::absolute(host_path, error), error);
    fs::path const drive_c = fs::weakly_canonical(fs::absolute(win32::settings().drive_c, error), error);
    fs::path const inside = path.lexically_relative(drive_c);
    // A path outside drive_c yields an empty or ".."-led relative path and is shown whole under
    // Z:, so /tmp/a becomes Z:\tmp\a; drive_c itself becomes C:\.
    bool const on_c = !inside.empty() && *inside.begin() != "..";
    QString relative = from_host(on_c ? inside : path.relative_path());
    if (relative == QStringLiteral("."))
        relative.clear();
    relative.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return (on_c ? QStringLiteral("C:\\") : QStringLiteral("Z:\\")) + relative;
}

void SetFallbackFolder(QString const& windows_folder, std::filesystem::path const& host_folder)
{
    auto const parts = parse(windows_folder);
    // Fallbacks are matched by drive, so a folder without one is refused.
    if (!parts || parts->drive.isNull())
        return;
    auto& list = fallbacks();
    // Registering the same folder again, compared without case, replaces the earlier entry; the
    // new one goes last.
    std::erase_if(list, [&](Fallback const& f) {
        return f.drive == parts->drive && f.folder.size() == parts->components.size()
               && starts_with(f.folder, parts->components);
    });
    list.push_back({ parts->drive, parts->components, host_folder });
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    QString const name = win32::settings().windows_directory;
    auto const parts = parse(name);
    // The configured name must be relative, such as "Windows"; "\Windows" or "C:\Windows" return
    // 0, and the result is always on C:.
    if (!parts || !parts->drive.isNull() || name.contains(QLatin1Char('/')))
        return 0;
    QString const wide = QStringLiteral("C:\\") + parts->components.join(QLatin1Char('\\'));
    std::string const ansi = WideToAnsi(wide);
    if (AnsiToWide(ansi) != wide || ansi.find('\0') != std::string::npos)
        return 0;   // the name cannot be written in the ANSI code page
    std::error_code error;
    // The folder is created on the host at every call, and creation errors are ignored.
    fs::create_directories(resolve(win32::settings().drive_c, parts->components), error);
    // Too small a buffer returns the size needed including the NUL, and success returns the length
    // without it: "C:\Windows" gives 10, or 11 when size is 10 or less.
    if (buffer == nullptr || size <= ansi.size())
        return UINT(ansi.size() + 1);
    ansi.copy(buffer, ansi.size());
    buffer[ansi.size()] = '\0';
    return UINT(ansi.size());
}

DWORD GetFileAttributesA(LPCSTR file_name)
{
    if (file_name == nullptr)
        return INVALID_FILE_ATTRIBUTES;
    auto const path = HostPath(AnsiToWide(file_name));
    if (!path)
        return INVALID_FILE_ATTRIBUTES;
    std::error_code error;
    auto const status = fs::status(*path, error);
    if (error || !fs::exists(status))
        return INVALID_FILE_ATTRIBUTES;
    if (fs::is_directory(status))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Only a directory or the owner's write bit is reported; mode 0444 gives
    // FILE_ATTRIBUTE_READONLY.
    bool const writable = (status.permissions() & fs::perms::owner_write) != fs::perms::none;
    return writable ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    QPoint const position = QCursor::pos();
    *point = { position.x(), position.y() };
    return TRUE;
}
