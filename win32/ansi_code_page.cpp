#include "win32/win32.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

// One conversion through iconv. On a byte sequence or character that the target cannot take,
// one unit is skipped and `replacement` written instead, so a conversion always finishes.
template<typename Out>
std::vector<Out> convert(char const* to, char const* from, char const* input, std::size_t input_size,
                         std::size_t input_unit, Out replacement)
{
    std::vector<Out> output;
    iconv_t const cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return output;
    char* in = const_cast<char*>(input);
    std::size_t in_left = input_size;
    std::vector<char> buffer(input_size * 4 + 16);
    while (in_left > 0) {
        char* out = buffer.data();
        std::size_t out_left = buffer.size();
        std::size_t const result = iconv(cd, &in, &in_left, &out, &out_left);
        std::size_t const produced = buffer.size() - out_left;
        auto const* units = reinterpret_cast<Out const*>(buffer.data());
        output.insert(output.end(), units, units + produced / sizeof(Out));
        if (result != std::size_t(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL: the input holds something the conversion cannot carry over.
        output.push_back(replacement);
        std::size_t const skip = std::min(in_left, input_unit);
        in += skip;
        in_left -= skip;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return output;
}

}

QString AnsiToWide(std::string_view ansi)
{
    auto const units = convert<char16_t>("UTF-16LE", "CP936", ansi.data(), ansi.size(), 1, u'?');
    return QString(reinterpret_cast<QChar const*>(units.data()), qsizetype(units.size()));
}

std::string WideToAnsi(QString const& wide)
{
    auto const bytes = convert<char>("CP936", "UTF-16LE", reinterpret_cast<char const*>(wide.utf16()),
                                     std::size_t(wide.size()) * 2, 2, '?');
    return std::string(bytes.begin(), bytes.end());
}
