/*
 * Maps each profile request to a private-profile call on one INI file, whose name is built afresh
 * from the key and application members on every call, so a changed name takes effect at the next
 * one. Integers and binary data are written as text through WriteProfileString, which makes the
 * folder first. Binary reads go back through GetProfileString and decode its text.
 */
#include "platform/base/profile.h"

#include <cstring>
#include <vector>

#include "platform/base/fd.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"

namespace platform {

std::string ProfileStore::FileName() const {
    std::string folder = ConfigHome() + "/";
    if (m_key.empty()) {
        folder += "signsuite";
    } else {
        // The backslashes of a registry key become folder levels: key "A\B" with application "X"
        // gives A/B/X.ini under the configuration folder.
        std::string key = m_key;
        for (char& c : key)
            if (c == '\\') c = '/';
        folder += key;
    }
    return ToSuitePath(folder + "/" + (m_app.empty() ? std::string("app") : m_app) + ".ini");
}

UINT ProfileStore::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    return GetPrivateProfileInt(section, entry, defaultValue, FileName().c_str());
}

BOOL ProfileStore::WriteProfileInt(const char* section, const char* entry, int value) const {
    const std::string text = std::to_string(value);
    return WriteProfileString(section, entry, text.c_str());
}

CString ProfileStore::GetProfileString(const char* section, const char* entry,
                                       const char* defaultValue) const {
    const std::string file = FileName();
    std::vector<char> buf(4096);
    for (;;) {
        const DWORD n = GetPrivateProfileString(section, entry, defaultValue, buf.data(), DWORD(buf.size()),
                                                file.c_str());
        // A result that fills the buffer up to its NUL may have been cut, so the read is repeated
        // with four times the room: 4096, 16384 and so on up to 16 MB, where the text is taken as
        // it is.
        if (n + 1 < buf.size() || buf.size() >= (1u << 24)) return CString(buf.data(), int(n));
        buf.resize(buf.size() * 4);
    }
}

BOOL ProfileStore::WriteProfileString(const char* section, const char* entry, const char* value) const {
    const std::string file = FileName();
    const std::string folder = ParentFolder(MapPath(file.c_str()));
    if (folder != "." && folder != "/") MakeFolders(folder);
    return WritePrivateProfileString(section, entry, value, file.c_str());
}

BOOL ProfileStore::GetProfileBinary(const char* section, const char* entry, BYTE** data, UINT* bytes) const {
    if (!data || !bytes) return FALSE;
    *data = nullptr;
    *bytes = 0;
    const CString text = GetProfileString(section, entry, nullptr);
    const int n = text.GetLength();
    if (n == 0 || n % 2 != 0) return FALSE;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Decoding into a local vector first means a bad digit returns before anything is allocated
    // for the caller, leaving *data null and *bytes 0.
    std::vector<BYTE> out(size_t(n / 2));
    for (int i = 0; i < n; i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return FALSE;
        out[size_t(i / 2)] = BYTE(hi << 4 | lo);
    }
    *data = new BYTE[out.size()];
    std::memcpy(*data, out.data(), out.size());
    *bytes = UINT(out.size());
    return TRUE;
}

BOOL ProfileStore::WriteProfileBinary(const char* section, const char* entry, const BYTE* data,
                                      UINT bytes) const {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size_t(bytes) * 2);
    for (UINT i = 0; i < bytes; ++i) {
        // High half first, as GetProfileBinary expects: 0x1F is stored as "1F".
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return WriteProfileString(section, entry, text.c_str());
}

} // namespace platform
