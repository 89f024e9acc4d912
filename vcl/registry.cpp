/*
 * Holds at most one open registry key below a root key, which defaults to HKEY_CURRENT_USER.
 * OpenKey and the destructor both close the current key first, so a failed OpenKey leaves no key
 * open. WriteString sets a REG_SZ value on the current key and throws on failure.
 */
#include "vcl/registry.h"

#include "vcl/exception.h"

namespace vcl {

TRegistry::TRegistry(REGSAM access)
    : m_access(access)
{
}

TRegistry::~TRegistry()
{
    CloseKey();
}

bool TRegistry::OpenKey(std::string const& key, bool can_create)
{
    CloseKey();
    HKEY opened = nullptr;
    LONG const result = can_create ? RegCreateKeyExA(m_root_key, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                     m_access, nullptr, &opened, nullptr)
                                   : RegOpenKeyExA(m_root_key, key.c_str(), 0, m_access, &opened);
    if (result != ERROR_SUCCESS)
        return false;
    m_current_key = opened;
    return true;
}

void TRegistry::WriteString(std::string const& name, std::string const& value)
{
    // The size includes the terminating zero byte, as REG_SZ data carries it.
    if (RegSetValueExA(m_current_key, name.c_str(), 0, REG_SZ, reinterpret_cast<BYTE const*>(value.c_str()),
                       DWORD(value.size() + 1))
        != ERROR_SUCCESS)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(AnsiToWide(name)));
}

void TRegistry::CloseKey()
{
    if (m_current_key)
        RegCloseKey(m_current_key);
    m_current_key = nullptr;
}

}
