#include "vcl/vcl.h"

namespace vcl {

bool FileExists(std::string const& ansi_path)
{
    DWORD const attributes = GetFileAttributesA(ansi_path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ExtractFilePath(std::string const& ansi_path)
{
    // Scanned as ANSI text: a backslash can be the second byte of a double-byte character.
    std::size_t end = 0;
    for (std::size_t i = 0; i < ansi_path.size(); ++i) {
        auto const byte = static_cast<unsigned char>(ansi_path[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < ansi_path.size()) {
            ++i;
            continue;
        }
        if (byte == '\\' || byte == ':')
            end = i + 1;
    }
    return ansi_path.substr(0, end);
}

}
