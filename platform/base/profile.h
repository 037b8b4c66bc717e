// The application profile that Windows keeps in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<application>\<section>: here one INI file per registry
// key and application, $XDG_CONFIG_HOME/<registry key>/<application>.ini (~/.config when unset).
// Binary values are stored as hex text. CWinApp forwards its profile members here.
#pragma once

#include <string>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

namespace platform {

class ProfileStore {
public:
    // Without a registry key the profile is "<application>.ini" in the configuration folder's
    // root, as Windows uses an INI file then.
    ProfileStore() = default;
    explicit ProfileStore(const char* application) : m_app(application ? application : "") {}

    void SetApplicationName(const char* application) { m_app = application ? application : ""; }
    void SetRegistryKey(const char* registryKey) { m_key = registryKey ? registryKey : ""; }
    const std::string& RegistryKey() const { return m_key; }
    // The INI file as a suite path (what WritePrivateProfileString is given).
    std::string FileName() const;

    UINT GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    BOOL WriteProfileInt(const char* section, const char* entry, int value) const;
    CString GetProfileString(const char* section, const char* entry,
                             const char* defaultValue = nullptr) const;
    // A NULL value deletes the entry; a NULL entry deletes the section.
    BOOL WriteProfileString(const char* section, const char* entry, const char* value) const;
    // A new[] copy of the bytes in *data (for the caller to delete[]) and its size; FALSE when
    // the entry is missing or is not hex text.
    BOOL GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes) const;
    BOOL WriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes) const;

private:
    std::string m_app;
    std::string m_key;
};

} // namespace platform
