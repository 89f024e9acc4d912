/*
 * Emulates the current-user registry hive with a UTF-8 text file below the user's config folder.
 * Every Reg call takes one process-wide lock and reads and parses the whole file. For changes it
 * writes the whole file back through QSaveFile, so no hive stays in memory. Only open handles,
 * each recording a key path, persist between calls. Only REG_SZ values are stored, keyed by
 * case-folded names.
 */
#include "win32/win32.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <map>
#include <mutex>
#include <optional>

namespace {

// The hive as text, one section per key:
//   [Software\tovan]
//   "qmtver"="6022"
// Key and value names keep their case but are matched without regard to it.
struct Key {
    QString name;
    // A value's stored name keeps the spelling of its latest write.
    std::map<QString, std::pair<QString, QString>> values;   // folded name → (name, data)
};
using Hive = std::map<QString, Key>;   // folded key path → key

QString fold(QString const& name)
{
    return name.toCaseFolded();
}

QString quote(QString text)
{
    // Backslashes are escaped first so the ones added for quotes and newlines are not doubled
    // again; a"b becomes "a\"b".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Reads one quoted text at `at`, moving `at` past it.
std::optional<QString> unquote(QString const& line, qsizetype& at)
{
    if (at >= line.size() || line[at] != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (++at; at < line.size(); ++at) {
        QChar c = line[at];
        if (c == QLatin1Char('"')) {
            ++at;
            return text;
        }
        if (c == QLatin1Char('\\')) {
            if (++at >= line.size())
                return std::nullopt;
            c = line[at] == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : line[at];
        }
        text.append(c);
    }
    // Reaching the end of the line without a closing quote fails.
    return std::nullopt;
}

std::optional<Hive> parse(QString const& text)
{
    Hive hive;
    Key* key = nullptr;
    for (QString const& raw : text.split(QLatin1Char('\n'))) {
        QString const line = raw.trimmed();
        // Lines are trimmed first, which removes spaces outside quotes only.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            QString const name = line.mid(1, line.size() - 2);
            // A repeated section merges into the same key, and the later spelling of its name
            // wins.
            key = &hive[fold(name)];
            key->name = name;
            continue;
        }
        qsizetype at = 0;
        auto const name = unquote(line, at);
        // A value line before any section, or any line not exactly "name"="data", makes the whole
        // file unparsable, and load reports it as Unreadable.
        if (!key || !name || at >= line.size() || line[at] != QLatin1Char('='))
            return std::nullopt;
        ++at;
        auto const data = unquote(line, at);
        if (!data || at != line.size())
            return std::nullopt;
        key->values[fold(*name)] = { *name, *data };
    }
    return hive;
}

QString format(Hive const& hive)
{
    QString text;
    for (auto const& [folded, key] : hive) {
        // Both maps sort by folded name, so a rewrite may reorder a hand-edited file and drops its
        // comment lines.
        text += QLatin1Char('[') + key.name + QStringLiteral("]\n");
        for (auto const& [folded_name, value] : key.values)
            text += quote(value.first) + QLatin1Char('=') + quote(value.second) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

// A store that exists but cannot be read is never overwritten: that would lose its contents.
enum class Load { Ok, Unreadable };
Load load(Hive& hive)
{
    QFile file(QFile::decodeName(RegistryStorePath().native().c_str()));
    // A missing file is an empty hive, so the first key created writes a fresh file.
    if (!file.exists())
        return Load::Ok;
    if (!file.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    auto parsed = parse(QString::fromUtf8(file.readAll()));
    if (!parsed)
        return Load::Unreadable;
    hive = std::move(*parsed);
    return Load::Ok;
}

bool save(Hive const& hive)
{
    QString const path = QFile::decodeName(RegistryStorePath().native().c_str());
    // QSaveFile writes to a temporary file and commit replaces the store only after all bytes were
    // written, so a failed save leaves the old file.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray const bytes = format(hive).toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// An open key is its path below the hive; the hive itself is read anew for every call.
struct OpenKey {
    QString path;
};

std::mutex& registry_lock()
{
    static std::mutex lock;
    return lock;
}

std::map<HKEY, OpenKey>& open_keys()
{
    static std::map<HKEY, OpenKey> keys;
    return keys;
}

bool is_open_key(HKEY key)
{
    return open_keys().count(key) != 0;
}

HKEY next_handle()
{
    // Each call gives a new value counting up from this base; handles serve only as keys of
    // open_keys here.
    static std::uintptr_t next = 0x1000;
    next += 4;
    return reinterpret_cast<HKEY>(next);
}

}

std::filesystem::path RegistryStorePath()
{
    QString const config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QFile::encodeName(config + QStringLiteral("/yinbiao/user.reg")).toStdString();
}

namespace {

// The full path of `sub_key` below an open key or the hive; nothing for an unknown handle.
std::optional<QString> key_path(HKEY key, LPCSTR sub_key)
{
    QString base;
    // HKEY_CURRENT_USER is the hive root and needs no opening; any other handle must come from a
    // create or open call.
    if (key != HKEY_CURRENT_USER) {
        if (!is_open_key(key))
            return std::nullopt;
        base = open_keys()[key].path;
    }
    QStringList names = base.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Empty parts are dropped, so "A\B\" below "X" gives "X\A\B"; an empty sub_key names the key
    // itself.
    names += AnsiToWide(sub_key).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return names.join(QLatin1Char('\\'));
}

HKEY open_handle(QString const& path)
{
    HKEY const handle = next_handle();
    open_keys()[handle] = { path };
    return handle;
}

}

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD options, REGSAM, void*, PHKEY result,
                     DWORD* disposition)
{
    // Only non-volatile keys are accepted; class, access mask and the security argument are
    // ignored.
    if (result == nullptr || sub_key == nullptr || options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(registry_lock());
    auto const path = key_path(key, sub_key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    Hive hive;
    if (load(hive) == Load::Unreadable)
        return ERROR_BADDB;
    // An existing key is matched without case and its handle keeps the stored spelling; the file
    // is written only for a new key.
    bool const existed = hive.count(fold(*path)) != 0;
    if (!existed) {
        hive[fold(*path)].name = *path;
        if (!save(hive))
            return ERROR_ACCESS_DENIED;
    }
    *result = open_handle(hive[fold(*path)].name);
    if (disposition)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM, PHKEY result)
{
    if (result == nullptr || sub_key == nullptr)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(registry_lock());
    auto const path = key_path(key, sub_key);
    if (!path)
        return ERROR_INVALID_HANDLE;
    Hive hive;
    if (load(hive) == Load::Unreadable)
        return ERROR_BADDB;
    // Keys exist only as whole paths: creating A\B does not make A openable.
    auto const found = hive.find(fold(*path));
    if (found == hive.end())
        return ERROR_FILE_NOT_FOUND;
    *result = open_handle(found->second.name);
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD, DWORD type, BYTE const* data, DWORD size)
{
    std::lock_guard guard(registry_lock());
    if (!is_open_key(key))
        return ERROR_INVALID_HANDLE;
    if (type != REG_SZ || (data == nullptr && size != 0))
        return ERROR_INVALID_PARAMETER;
    // The data counts its terminating NUL; a string without one is taken up to `size`.
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    // Example: size 4 with "ab\0x" stores "ab", and size 2 with "ab" and no NUL also stores "ab".
    bytes = bytes.substr(0, bytes.find('\0'));
    // A null value name is stored under the empty name.
    QString const name = value_name ? AnsiToWide(value_name) : QString();

    Hive hive;
    if (load(hive) == Load::Unreadable)
        return ERROR_BADDB;
    QString const path = open_keys()[key].path;
    // The key is recreated if the file has lost it since the handle was opened.
    Key& stored = hive[fold(path)];
    stored.name = path;
    stored.values[fold(name)] = { name, AnsiToWide(bytes) };
    return save(hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegCloseKey(HKEY key)
{
    std::lock_guard guard(registry_lock());
    // Closing HKEY_CURRENT_USER always succeeds; closing a handle a second time returns
    // ERROR_INVALID_HANDLE.
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return open_keys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
