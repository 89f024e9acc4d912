#pragma once
// The registry accessor: one open key at a time under its root key.

#include "win32/win32.h"

#include <string>

namespace vcl {

class TRegistry {
public:
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS);
    ~TRegistry();
    TRegistry(TRegistry const&) = delete;
    TRegistry& operator=(TRegistry const&) = delete;

    HKEY RootKey() const { return m_root_key; }
    void SetRootKey(HKEY key) { m_root_key = key; }
    HKEY CurrentKey() const { return m_current_key; }

    // Opens a key below the root key, creating it when `can_create`; false when that fails.
    bool OpenKey(std::string const& key, bool can_create);
    // Writes a text value; raises ERegistryException "Failed to set data for '<name>'".
    void WriteString(std::string const& name, std::string const& value);
    void CloseKey();

private:
    HKEY m_root_key = HKEY_CURRENT_USER;
    HKEY m_current_key = nullptr;
    REGSAM m_access;
};

}
