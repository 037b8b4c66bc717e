// Internal: the window tree and the steps its files share (wndtree.cpp, wndcreate.cpp,
// wndfocus.cpp, wndpos.cpp, wndquery.cpp, wndshow.cpp, wndupdate.cpp). Not for use outside
// platform/ui.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/wndstate.h"

namespace platform::ui::detail {

// Asks the owning thread to destroy one of its windows (a destruction asked from elsewhere).
constexpr UINT kDestroyRequest = 0x03FE;

constexpr const char* kDefaultClass = "SuiteWnd";

RECT ScreenOfDeviceCaps();

struct Tree {
    std::recursive_mutex lock;
    std::unordered_map<uint32_t, std::shared_ptr<WndData>> table;
    std::shared_ptr<WndData> desktop;
    std::map<std::string, std::shared_ptr<WndClassRec>> classes; // lower-case names
    RECT screen = ScreenOfDeviceCaps();                          // the screen the drawing layer reports
    std::atomic<HWND> foreground{nullptr};                       // set and read by every thread
};

// The one tree, made on first use with the desktop and the default class.
Tree& T();

// The calling thread's active and focus windows.
HWND& ThreadActive();
HWND& ThreadFocus();

std::string Lower(const char* s);
// A class or property name: a string, or an integer atom below 0x10000.
std::string NameKey(const char* s);
void RegisterLocked(Tree& t, const WNDCLASS& wc);
std::shared_ptr<WndClassRec> FindClass(const char* name);

bool IsDesktop(const WndData* d);
bool IsTopLevel(const WndData* d);
int Width(const RECT& r);
int Height(const RECT& r);
SIZE ClientSize(const WndData* d);
// Window rectangle in screen coordinates.
RECT ScreenRectOf(const WndData* d);
// Client-area origin in screen coordinates.
POINT ClientOrigin(const WndData* d);
bool VisibleChain(const WndData* d);
bool IsDescendant(const WndData* ancestor, const WndData* d);
bool ThreadAlive(const WndData* d);
// Resizes the surface to the client size now; what stays keeps its pixels, new parts are white.
void ResizeSurface(WndData* d);
// After the client size may have changed: resizes the surface, or marks it stale when another
// thread owns the window.
void SyncSurface(WndData* d);
void RemoveFromSiblings(WndData* d);
// Inserts into the parent's z-order: top-level windows at the top of their band (top-most or
// not), children at the bottom unless `top`.
void InsertInSiblings(WndData* d, bool top);
std::vector<HWND> ChildHandles(WndData* d);

// Activation and focus (wndfocus.cpp).
HWND SetActiveImpl(HWND h);
HWND SetFocusImpl(HWND h);
// After a window went away or was hidden: focus and activation leave it.
void LeaveFocusAndActivation(WndData* d, bool destroying);

// Position (wndpos.cpp): applies a WINDOWPOS; the flags are completed with SWP_NOMOVE /
// SWP_NOSIZE where nothing moved.
BOOL SetPosImpl(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags, bool activate);
RECT IconicRect();

// Destruction (wndcreate.cpp).
BOOL DestroyImpl(HWND h);

} // namespace platform::ui::detail
