#include "flash/swf/result.h"

namespace flash {

std::string Error::to_string() const
{
    // Example: with tag 12 and offset 345 the text is "message (tag 12 at byte 345)"; with only
    // the offset it is "message (at byte 345)"; with neither, just the message.
    std::string text = message;
    if (tag_code >= 0 || offset >= 0) {
        text += " (";
        if (tag_code >= 0)
            text += "tag " + std::to_string(tag_code);
        if (tag_code >= 0 && offset >= 0)
            text += " ";
        if (offset >= 0)
            text += "at byte " + std::to_string(offset);
        text += ")";
    }
    return text;
}

Error make_error(ErrorKind kind, std::string message)
{
    // tag_code and offset stay at -1, so to_string adds no parenthesis until a caller fills them
    // in.
    return Error { kind, std::move(message) };
}

}
