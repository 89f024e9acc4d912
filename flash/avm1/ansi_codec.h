#pragma once
// AnsiCodec: strings of movies before SWF 6 are in the system's ANSI code page (936 here);
// the interpreter works in UTF-8 and converts at the edges (pushed strings, byte-counting
// string actions of SWF 4 and 5).

#include <string>
#include <string_view>

namespace flash::avm1 {

class AnsiCodec {
public:
    AnsiCodec();
    ~AnsiCodec();
    AnsiCodec(AnsiCodec const&) = delete;
    AnsiCodec& operator=(AnsiCodec const&) = delete;

    // Bytes that are no valid code page text become U+FFFD.
    std::string to_utf8(std::string_view ansi);
    // Characters the code page lacks become '?'.
    std::string from_utf8(std::string_view utf8);

private:
    void* m_decoder;
    void* m_encoder;
};

}
