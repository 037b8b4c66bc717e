// Mouse capture, the caret, cursors and system metrics.
#include "platform/ui/input.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>

#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;

namespace {

// ---- Capture --------------------------------------------------------------------------------

std::atomic<HWND> g_capture{nullptr}; // one mouse, so one holder in the program

// The new holder is stored before the old one is told, so a WM_CAPTURECHANGED handler that calls
// GetCapture already sees the new state. Capturing again with the same window sends nothing.
HWND SwapCapture(HWND h) {
    const HWND old = g_capture.exchange(h);
    if (old && old != h && ::IsWindow(old))
        ::SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    return old;
}

// ---- Caret ----------------------------------------------------------------------------------

thread_local CaretInfo t_caret;

// A null h means whichever window owns this thread's caret; without a caret the answer is false
// for every h.
bool OwnsCaret(HWND h) {
    return t_caret.owner && (h == nullptr || h == t_caret.owner);
}

// ---- Cursors --------------------------------------------------------------------------------

// A loaded cursor: the handle is the address of its record, which lives as long as the program.
struct CursorRec {
    ResId id;
    bool fromResource = false;
    std::string file; // a resource cursor's file (a Linux path) and hot spot
    POINT hotSpot{};
};

struct CursorTable {
    std::mutex mutex;
    std::deque<CursorRec> records; // stable addresses
};

// Never deleted, so a handle can still be dereferenced while statics are being destroyed.
CursorTable& Cursors() {
    static CursorTable* t = new CursorTable;
    return *t;
}

// A standard cursor (file NULL), or a resource cursor read from file.
HCURSOR InternCursor(const ResId& id, const FileResource* file = nullptr) {
    // Built before the lock is taken and stored only if no record matches. The origin is part of
    // the match: standard cursor 32514 and a bundle's cursor 32514 get separate handles.
    CursorRec rec{id, file != nullptr, file ? file->path : std::string(), POINT{}};
    if (file) rec.hotSpot = POINT{file->hotX, file->hotY};
    CursorTable& t = Cursors();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (CursorRec& r : t.records)
        if (r.id == id && r.fromResource == rec.fromResource && r.file == rec.file)
            return reinterpret_cast<HCURSOR>(&r);
    t.records.push_back(std::move(rec));
    return reinterpret_cast<HCURSOR>(&t.records.back());
}

// A cursor of the bundle hInstance, or (NULL) of the first bundle of the search that has it.
HCURSOR ResourceCursor(HINSTANCE hInstance, const ResId& id) {
    std::shared_ptr<const ResourceBundle> b = hInstance ? BundleOf(hInstance) : FindCursorBundle(id);
    if (!b) return nullptr;
    auto it = b->cursors.find(id);
    return it == b->cursors.end() ? nullptr : InternCursor(id, &it->second);
}

std::atomic<HCURSOR> g_cursor{nullptr};

// The calling thread's nested wait requests. The saved cursor belongs to the outermost request and
// has meaning only while count is above 0.
struct WaitState {
    int count = 0;
    HCURSOR before = nullptr;
};
thread_local WaitState t_wait;

} // namespace

HWND SetCapture(HWND hWnd) {
    // A dead handle leaves capture where it is and reports the current holder; only a null hWnd
    // releases it.
    if (hWnd && !::IsWindow(hWnd)) return GetCapture();
    const HWND old = SwapCapture(hWnd);
    // Checked again because the old holder may be gone by now, for instance destroyed by its own
    // WM_CAPTURECHANGED handler.
    return old && ::IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
    SwapCapture(nullptr);
    return TRUE;
}

HWND GetCapture() {
    const HWND h = g_capture.load();
    return h && ::IsWindow(h) ? h : nullptr;
}

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight) {
    if (!::IsWindow(hWnd)) return FALSE;
    // A thread has one caret, so a new one replaces the old even when another window owned that.
    DestroyCaret();
    t_caret = CaretInfo{};
    t_caret.owner = hWnd;
    // A zero or negative dimension falls back to the border width, 1 pixel.
    t_caret.size = SIZE{nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER),
                        nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER)};
    t_caret.hideCount = 1; // made hidden
    return TRUE;
}

BOOL DestroyCaret() {
    if (!t_caret.owner) return FALSE;
    t_caret = CaretInfo{};
    return TRUE;
}

BOOL HideCaret(HWND hWnd) {
    if (!OwnsCaret(hWnd)) return FALSE;
    ++t_caret.hideCount;
    return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
    // The count stops at 0, so surplus shows fail and are not saved up against a later hide.
    if (!OwnsCaret(hWnd) || t_caret.hideCount == 0) return FALSE;
    --t_caret.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    if (!t_caret.owner) return FALSE;
    t_caret.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
    // Succeeds without a caret too, giving (0, 0) from the reset state.
    if (!lpPoint) return FALSE;
    *lpPoint = t_caret.pos;
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (!lpCursorName) return nullptr;
    const ResId id = ResIdOf(lpCursorName);
    // With no instance, only numeric ids from 32512 to 32650 pass: 32514 gives a handle, while 100
    // or a name gives null without any bundle being searched.
    if (!hInstance) {
        // The standard cursors only.
        if (id.IsName() || id.number < 32512 || id.number > 32650) return nullptr;
        return InternCursor(id);
    }
    return ResourceCursor(hInstance, id);
}

HCURSOR SetCursor(HCURSOR hCursor) {
    return g_cursor.exchange(hCursor);
}

HCURSOR GetCursor() {
    return g_cursor.load();
}

int GetSystemMetrics(int nIndex) {
    const RECT screen = ScreenRect();
    switch (nIndex) {
    case SM_CXSCREEN:
        return screen.right - screen.left;
    case SM_CYSCREEN:
        return screen.bottom - screen.top;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 19;
    case SM_CXMAXIMIZED:
        return screen.right - screen.left;
    case SM_CYMAXIMIZED:
        return screen.bottom - screen.top;
    // Unlisted metrics read as 0.
    default:
        return 0;
    }
}

// The count is per thread, so construct and destroy the object on the same thread.
CWaitCursor::CWaitCursor() {
    DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
    DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
    DoWaitCursor(0);
}

namespace platform::ui {

CaretInfo CurrentCaret() {
    return t_caret;
}

ResId CursorId(HCURSOR hCursor, bool* fromResource) {
    if (fromResource) *fromResource = false;
    if (!hCursor) return ResId{};
    // The handle is dereferenced unchecked, so it must be null or come from InternCursor.
    const auto* r = reinterpret_cast<const CursorRec*>(hCursor);
    if (fromResource) *fromResource = r->fromResource;
    return r->id;
}

bool CursorFile(HCURSOR hCursor, std::string* path, POINT* hotSpot) {
    if (!hCursor) return false;
    const auto* r = reinterpret_cast<const CursorRec*>(hCursor);
    if (!r->fromResource) return false;
    if (path) *path = r->file;
    if (hotSpot) *hotSpot = r->hotSpot;
    return true;
}

void DoWaitCursor(int nCode) {
    static const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    if (nCode > 0) {
        // Only the outermost request saves the cursor; a nested one would save the wait cursor
        // itself. Begin, begin, end, end takes count through 1, 2, 1, 0: the first call saves and
        // the last restores.
        if (t_wait.count++ == 0)
            t_wait.before = ::SetCursor(wait);
        else
            ::SetCursor(wait);
    } else if (nCode < 0) {
        // An end without a begin is ignored, which keeps the count from going negative.
        if (t_wait.count == 0) return;
        if (--t_wait.count == 0) ::SetCursor(t_wait.before);
    } else if (t_wait.count > 0) {
        ::SetCursor(wait);
    }
}

} // namespace platform::ui

namespace platform::ui::detail {

void HideCaretForPaint(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    // The flag is set only if the hide succeeded, so EndPaint undoes exactly one hide, and a
    // second BeginPaint before it adds none.
    if (d && !d->caretHiddenForPaint && ::HideCaret(hWnd)) d->caretHiddenForPaint = true;
}

void ShowCaretAfterPaint(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    if (!d || !d->caretHiddenForPaint) return;
    // Takes back only the paint's own hide: a caret the program had hidden once goes from 1 to 2
    // and back to 1, and stays hidden.
    d->caretHiddenForPaint = false;
    ::ShowCaret(hWnd);
}

} // namespace platform::ui::detail

CWnd* CWnd::SetCapture() {
    // Wraps the previous holder, not this window.
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}
void CWnd::CreateSolidCaret(int nWidth, int nHeight) {
    ::CreateCaret(m_hWnd, nullptr, nWidth, nHeight);
}
void CWnd::HideCaret() {
    ::HideCaret(m_hWnd);
}
void CWnd::ShowCaret() {
    ::ShowCaret(m_hWnd);
}
void CWnd::SetCaretPos(POINT point) {
    ::SetCaretPos(point.x, point.y);
}
CPoint CWnd::GetCaretPos() {
    POINT p{};
    ::GetCaretPos(&p);
    return CPoint(p.x, p.y);
}

void CCmdTarget::BeginWaitCursor() {
    DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
    DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
    DoWaitCursor(0);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
    return LoadCursor(MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const {
    // Unlike the global LoadCursor, where a null instance means the standard set, this searches
    // the resource bundles. Standard ids go through LoadStandardCursor.
    return lpszResourceName ? ResourceCursor(nullptr, ResIdOf(lpszResourceName)) : nullptr;
}
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const {
    return ::LoadCursor(nullptr, lpszCursorName);
}
