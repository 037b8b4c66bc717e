/*
 * Keeps the loaded resource bundles in one process-wide chain and answers lookups for strings,
 * dialogs, menus, images and the like from it. A library path becomes a script path, the script is
 * read and parsed into a bundle, and the bundle joins the end of the chain; its address serves as
 * the handle. Lookups take a snapshot of the chain under the mutex, current bundle first, and then
 * search it without the lock. Results come back as shared pointers, so a bundle freed meanwhile
 * lives on until its last user lets go.
 */
#include "platform/ui/resources.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <vector>

#include <QImage>

#include "platform/base/fd.h"
#include "platform/base/paths.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/wndstate.h"

namespace platform::ui {
namespace {

using BundlePtr = std::shared_ptr<const ResourceBundle>;

struct Chain {
    std::mutex mutex;
    std::vector<BundlePtr> bundles; // load order
    HINSTANCE current = nullptr;
};

Chain& TheChain() {
    // Allocated once and never deleted, so objects destroyed at program exit can still lock the
    // chain and free their bundles.
    static Chain* c = new Chain;
    return *c;
}

HINSTANCE HandleOf(const BundlePtr& b) {
    // The handle is the bare address and owns nothing: it does not keep the bundle alive.
    return reinterpret_cast<HINSTANCE>(const_cast<ResourceBundle*>(b.get()));
}

// The caller must hold c.mutex. The handle is only compared with the addresses in the chain, never
// dereferenced, so an unknown or NULL handle gives nullptr.
BundlePtr BundleLocked(Chain& c, HINSTANCE h) {
    for (const BundlePtr& b : c.bundles)
        if (HandleOf(b) == h) return b;
    return nullptr;
}

// The current bundle first, then the others in load order.
std::vector<BundlePtr> SearchOrder() {
    Chain& c = TheChain();
    std::lock_guard<std::mutex> lock(c.mutex);
    std::vector<BundlePtr> order;
    // A current handle that matches no loaded bundle adds nothing here, and the search then runs
    // in plain load order.
    if (BundlePtr cur = BundleLocked(c, c.current)) order.push_back(cur);
    for (const BundlePtr& b : c.bundles)
        if (HandleOf(b) != c.current) order.push_back(b);
    return order;
}

// The pointer to member picks which map of the bundle is searched, so one loop serves resource
// maps of different types.
template <class Member> BundlePtr FindIn(Member member, const ResId& id) {
    for (const BundlePtr& b : SearchOrder())
        if (((*b).*member).count(id)) return b;
    return nullptr;
}

bool HasStringBlock(const ResourceBundle& b, UINT block) {
    // Block 0 holds no ids, and the unsigned subtraction below would wrap for it.
    if (block == 0) return false;
    const UINT first = (block - 1) * 16;
    // One ordered lookup finds the lowest id not below the block's start. Block 7 covers 96 to
    // 111: a bundle whose next id is 100 has the block, one whose next id is 112 does not.
    auto it = b.strings.lower_bound(first);
    return it != b.strings.end() && it->first < first + 16;
}

// CString::LoadString searches the chain.
[[maybe_unused]] const bool g_resolverSet = (platform::SetLoadStringResolver(&FindString), true);

} // namespace

std::string ResourceScriptPath(const char* libraryPath) {
    if (!libraryPath || !libraryPath[0]) return "";
    std::string s(libraryPath);
    // The ending is matched without regard to case, so both "x.dll" and "x.DLL" give "x.rcs",
    // while "x.dat" becomes "x.dat.rcs".
    if (s.size() >= 4 && strcasecmp(s.c_str() + s.size() - 4, ".dll") == 0) s.resize(s.size() - 4);
    s += ".rcs";
    if (s.find_first_of("\\/") == std::string::npos) {
        // A bare name: the program folder, never the current one.
        s = platform::ToSuitePath(platform::ProgramFolder()) + "\\" + s;
    }
    const std::string path = platform::MapPath(s.c_str());
    if (path.empty() || path[0] != '/') return "";
    return path;
}

std::shared_ptr<const ResourceBundle> BundleOf(HINSTANCE h) {
    Chain& c = TheChain();
    std::lock_guard<std::mutex> lock(c.mutex);
    return BundleLocked(c, h);
}

BOOL FindString(UINT id, CString& out) {
    for (const BundlePtr& b : SearchOrder()) {
        auto it = b->strings.find(id);
        if (it != b->strings.end()) {
            out = CString(std::string_view(it->second));
            return TRUE;
        }
    }
    // A miss clears whatever text the caller's string held before.
    out.Empty();
    return FALSE;
}

std::shared_ptr<const ResourceBundle> FindDialogBundle(const ResId& id) {
    return FindIn(&ResourceBundle::dialogs, id);
}
std::shared_ptr<const ResourceBundle> FindMenuBundle(const ResId& id) {
    return FindIn(&ResourceBundle::menus, id);
}
std::shared_ptr<const ResourceBundle> FindToolbarBundle(const ResId& id) {
    return FindIn(&ResourceBundle::toolbars, id);
}
std::shared_ptr<const ResourceBundle> FindAcceleratorBundle(const ResId& id) {
    return FindIn(&ResourceBundle::accelerators, id);
}
std::shared_ptr<const ResourceBundle> FindBitmapBundle(const ResId& id) {
    return FindIn(&ResourceBundle::bitmaps, id);
}
std::shared_ptr<const ResourceBundle> FindCursorBundle(const ResId& id) {
    return FindIn(&ResourceBundle::cursors, id);
}
std::shared_ptr<const ResourceBundle> FindIconBundle(const ResId& id) {
    return FindIn(&ResourceBundle::icons, id);
}

ResId ResIdOf(LPCSTR name) {
    // This test must come first: a value below 65536 is a number in pointer form, and reading
    // name[0] through it would crash. NULL passes as number 0.
    if (IS_INTRESOURCE(name)) return ResId::Number(static_cast<UINT>(reinterpret_cast<uintptr_t>(name)));
    // "#101" is the number 101 written as text; a "#" without digits after it gives 0.
    if (name[0] == '#') return ResId::Number(static_cast<UINT>(std::strtoul(name + 1, nullptr, 10)));
    return ResId::Name(name);
}

} // namespace platform::ui

using namespace platform::ui;

namespace {

// Image files of bitmap resources larger than this are not read.
constexpr size_t kMaxBitmapFileBytes = size_t(64) << 20;

// CBitmap::LoadBitmap's resources: the BITMAP entries' files, read only when regular and bounded.
bool LoadBitmapResource(UINT id, const char* name, QImage& out) {
    // A non-null name wins and the id is then ignored.
    const platform::ui::ResId rid = name ? platform::ui::ResId::Name(name) : platform::ui::ResId::Number(id);
    std::shared_ptr<const platform::ui::ResourceBundle> b = platform::ui::FindBitmapBundle(rid);
    if (!b) return false;
    std::string bytes;
    // at() cannot throw, because the search returned this bundle for holding rid.
    if (!platform::ReadRegularFile(b->bitmaps.at(rid).path, bytes, kMaxBitmapFileBytes)) return false;
    // The size limit of 64 MiB keeps the cast to int in range.
    out = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
    return !out.isNull();
}

} // namespace

HINSTANCE AfxLoadResourceBundle(LPCSTR lpszLibrary) {
    // Runs once, on the first call, before the path is checked, so the bitmap loader is registered
    // even when that load fails.
    static const bool loaderSet = [] {
        gdi::SetBitmapResourceLoader(LoadBitmapResource);
        return true;
    }();
    (void)loaderSet;
    const std::string path = ResourceScriptPath(lpszLibrary);
    if (path.empty()) return nullptr;
    // Only a regular file of bounded size: a folder, a FIFO or a device is no script.
    std::string text;
    if (!platform::ReadRegularFile(path, text, kMaxResourceScriptBytes)) return nullptr;
    auto bundle = std::make_shared<ResourceBundle>();
    bundle->scriptPath = path;
    const size_t slash = path.find_last_of('/');
    std::string error;
    // Parsing fills a bundle that is not yet in the chain, so a refused script leaves no partial
    // resources behind and other threads' lookups need not wait for the parser.
    if (!ParseResourceScript(text, path.substr(0, slash), *bundle, &error)) {
        std::fprintf(stderr, "signsuite: resource script %s refused: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    Chain& c = TheChain();
    std::lock_guard<std::mutex> lock(c.mutex);
    // There is no check for duplicates: loading the same library twice gives two bundles with
    // separate handles, each to be freed by itself.
    c.bundles.push_back(bundle);
    return HandleOf(bundle);
}

BOOL AfxFreeResourceBundle(HINSTANCE hBundle) {
    Chain& c = TheChain();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto it = c.bundles.begin(); it != c.bundles.end(); ++it) {
        if (HandleOf(*it) != hBundle) continue;
        c.bundles.erase(it);
        // Cleared under the same lock as the removal, so no lookup sees a current handle whose
        // bundle has just left the chain.
        if (c.current == hBundle) c.current = nullptr;
        return TRUE;
    }
    return FALSE;
}

HINSTANCE AfxGetResourceHandle() {
    Chain& c = TheChain();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.current;
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    Chain& c = TheChain();
    std::lock_guard<std::mutex> lock(c.mutex);
    // The handle is stored unchecked; NULL means that no bundle is preferred.
    c.current = hInstResource;
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
    if (!lpszName || !IS_INTRESOURCE(lpszType)) return nullptr;
    const ResId id = ResIdOf(lpszName);
    const UINT type = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszType));
    std::shared_ptr<const ResourceBundle> found;
    switch (type) {
    case 6: // RT_STRING: by block
        for (const auto& b : SearchOrder())
            if (!id.IsName() && HasStringBlock(*b, id.number)) {
                // This break leaves only the loop, keeping the first match; the one after the loop
                // leaves the switch.
                found = b;
                break;
            }
        break;
    case 1:
    case 12:
        found = FindCursorBundle(id);
        break;
    case 3:
    case 14:
        found = FindIconBundle(id);
        break;
    case 2:
        found = FindBitmapBundle(id);
        break;
    case 4:
        found = FindMenuBundle(id);
        break;
    case 5:
        found = FindDialogBundle(id);
        break;
    case 9:
        found = FindAcceleratorBundle(id);
        break;
    case 241:
        found = FindToolbarBundle(id);
        break;
    default:
        break;
    }
    return found ? HandleOf(found) : nullptr;
}

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
    if (!lpBuffer || nBufferMax <= 0) return 0;
    // Every failure from here on leaves the caller an empty string.
    lpBuffer[0] = 0;
    if (!hInstance) {
        CString s;
        if (!FindString(uID, s)) return 0;
        return detail::CopyGbkText(s.str(), lpBuffer, nBufferMax);
    }
    std::shared_ptr<const ResourceBundle> b = BundleOf(hInstance);
    if (!b) return 0;
    auto it = b->strings.find(uID);
    return it == b->strings.end() ? 0 : detail::CopyGbkText(it->second, lpBuffer, nBufferMax);
}

int AfxLoadString(UINT nIDS, LPSTR lpszBuf, UINT nMaxBuf) {
    // A size too large for int turns negative in the cast, and LoadString then returns 0 without
    // touching the buffer.
    return LoadString(nullptr, nIDS, lpszBuf, static_cast<int>(nMaxBuf));
}
