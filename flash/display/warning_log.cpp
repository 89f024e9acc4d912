#include "flash/display/warning_log.h"

namespace flash::display {

void WarningLog::add(std::string message)
{
    if (m_messages.size() >= max_messages) {
        ++m_dropped;
        return;
    }
    m_messages.push_back(std::move(message));
}

bool WarningLog::contains(std::string_view fragment) const
{
    for (auto const& message : m_messages) {
        if (message.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

}
