// Window designs in their text form: any text either reads into a tree of objects or raises the
// design reader's parser error, and nothing else.

#include "vcl/design_reader.h"
#include "vcl/exception.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    QString const text = QString::fromUtf8(reinterpret_cast<char const*>(data), static_cast<qsizetype>(size));
    try {
        (void)vcl::ReadDesign(text);
    } catch (vcl::EParserError const&) {
    }
    return 0;
}
