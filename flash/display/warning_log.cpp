/*
 * Keeps each distinct warning once. add checks for an exact duplicate before the cap, so a
 * repeated message is never counted as dropped once the log is full. contains is a substring
 * search over the kept messages.
 */
#include "flash/display/warning_log.h"

#include <algorithm>

namespace flash::display {

void WarningLog::add(std::string message)
{
    if (std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end())
        return;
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
