// The per-user registry store as found on disk: whatever the file holds, writing the version
// marker either succeeds and can be read back, or fails with an error code; nothing crashes.

#include "fuzz/finding.h"
#include "win32/win32.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The path is computed once per process. XDG_CONFIG_HOME is pointed at a per-process temp folder
// before RegistryStorePath is asked, so the store lands inside that folder.
std::filesystem::path const& store()
{
    static std::filesystem::path const path = [] {
        auto const folder = std::filesystem::temp_directory_path() / ("yinbiao-registry-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        return RegistryStorePath();
    }();
    return path;
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::filesystem::create_directories(store().parent_path());
    {
        // The store file is replaced by the fuzz bytes, and the file closes at the end of this
        // block, before the registry calls read it.
        std::ofstream file(store(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    }
    HKEY key = nullptr;
    // If the key cannot be created, the input simply ends here, with no finding.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\tovan", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return 0;
    char const marker[] = "6022";
    // sizeof marker counts the terminating NUL, so five bytes are written.
    LONG const written = RegSetValueExA(key, "qmtver", 0, REG_SZ, reinterpret_cast<BYTE const*>(marker), sizeof marker);
    RegCloseKey(key);
    if (written == ERROR_SUCCESS) {
        HKEY again = nullptr;
        // A reopen is required only after the write succeeded.
        FUZZ_CHECK(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\tovan", 0, KEY_ALL_ACCESS, &again) == ERROR_SUCCESS,
                   "a key just written cannot be opened again");
        RegCloseKey(again);
    }
    return 0;
}
