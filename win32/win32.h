#pragma once
// Our stand-in for the few Windows calls the application makes, over Qt 6 and Linux.
// Names, argument lists and result codes follow the Windows originals; strings are ANSI
// (code page 936) exactly where the originals take ANSI strings.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

// ---- types -------------------------------------------------------------------------------

using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using BYTE = std::uint8_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LPCSTR = char const*;
using LPSTR = char*;
using HWND = QWidget*;      // every window of the layer is a widget
using HINSTANCE = std::intptr_t;
using HRESULT = std::int32_t;

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

struct POINT {
    LONG x;
    LONG y;
};

// A message as the message loop takes it from the queue.
struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using MSG = tagMSG;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// ---- ANSI code page ----------------------------------------------------------------------

// The layer's ANSI code page is 936; every conversion between it and UTF-16 goes through this
// pair. Characters that the code page cannot hold become '?', as on Windows.
QString AnsiToWide(std::string_view ansi);
std::string WideToAnsi(QString const& wide);

// ---- paths and the virtual drives ---------------------------------------------------------

// Drive C: is a per-user folder ($XDG_DATA_HOME/yinbiao/drive_c, or $YINBIAO_DRIVE_C); drive Z:
// is the host's root, so that every host file has a Windows path. Look-ups ignore case, as on
// Windows. The Windows directory is C:\WINDOWS, renamed by $YINBIAO_WINDIR (empty: the root).

// The host file that a Windows path names, for reading: components are matched without regard
// to case, and a file missing under a folder that has a fallback comes from the fallback.
// Nothing when the path lies on no drive that the layer knows.
std::optional<std::filesystem::path> HostPath(QString const& windows_path);
// Where a user's own file of that Windows path lies, ignoring fallbacks (for telling users).
std::optional<std::filesystem::path> UserHostPath(QString const& windows_path);
// The Windows path of a host file: under drive C: when it lies in its folder, else under Z:.
QString WindowsPath(std::filesystem::path const& host_path);
// Files absent from `windows_folder` (and its sub-folders) are looked for in `host_folder`;
// a later call for the same Windows folder replaces the earlier one.
void SetFallbackFolder(QString const& windows_folder, std::filesystem::path const& host_folder);

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
DWORD GetFileAttributesA(LPCSTR file_name);

BOOL GetCursorPos(POINT* point);

// ---- registry ----------------------------------------------------------------------------

// The current user's hive lives in $XDG_CONFIG_HOME/yinbiao/user.reg; every change is written
// at once, atomically (a temporary file renamed over the old one). Only that hive exists here.
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t { 0x80000001 });
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

LONG RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD reserved, LPSTR class_name, DWORD options, REGSAM desired,
                     void* security_attributes, PHKEY result, DWORD* disposition);
LONG RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD options, REGSAM desired, PHKEY result);
LONG RegSetValueExA(HKEY key, LPCSTR value_name, DWORD reserved, DWORD type, BYTE const* data, DWORD size);
LONG RegCloseKey(HKEY key);
// The store's file, for people and tests that look inside it.
std::filesystem::path RegistryStorePath();

// ---- sounds ------------------------------------------------------------------------------

inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_FILENAME = 0x20000;
// Plays a WAV file to its end, then returns; only synchronous play of files is offered. A file
// that is missing or cannot be decoded plays the default sound unless SND_NODEFAULT is given.
// Without a usable audio output the call still takes as long as the sound would have.
BOOL sndPlaySoundA(LPCSTR sound, UINT flags);

// ---- shell and message boxes -------------------------------------------------------------

inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr HINSTANCE SE_ERR_FNF = 2;
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;
// "open" (or no verb) on a web address or a document: the desktop's default program opens it.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show_command);

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// A real modal dialog with the caption, text (shown as plain text), icon and buttons asked for.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- messages ----------------------------------------------------------------------------

inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
// The up and double-click messages follow each down message: down + 1 and down + 2.
inline constexpr UINT ButtonUpOffset = 1;
inline constexpr UINT ButtonDoubleClickOffset = 2;

// ---- tracing -----------------------------------------------------------------------------

// Named debug channels, switched on by $YINBIAO_TRACE ("sound,player,web,shell,dialog"); each
// line goes to standard error as "yinbiao[channel]: text". Tests watch the program through
// them: a test's sink, while set, receives every channel's lines instead.
using TraceSink = std::function<void(std::string_view channel, QString const& text)>;
bool TraceEnabled(std::string_view channel);
void Trace(std::string_view channel, QString const& text);
void SetTraceSink(TraceSink sink);

namespace win32 {
// Settings read from the environment once; tests that change the environment reset them.
void ReloadSettings();
}
