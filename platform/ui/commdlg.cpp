// Common dialogs, answered by the process's handler.
#include "platform/ui/commdlg.h"

#include <mutex>

#include "platform/base/paths.h"

using namespace platform::ui;

namespace {

// Guards g_handler only while it is assigned or copied. It is not held while a handler runs.
std::mutex g_mutex;
CommonDialogHandler g_handler;

// Turns a null argument into an empty text, because building a std::string from a null pointer is
// undefined.
std::string Str(LPCSTR s) {
    return s ? s : "";
}

// The part of a suite path after its last '\' (or '/').
std::string FileNameOf(const std::string& path) {
    // The last separator of either kind counts: "C:\a\b.plt" gives "b.plt", and a path that ends
    // in a separator gives an empty name.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

namespace platform::ui {

void SetCommonDialogHandler(CommonDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

CommonDialogAnswer RunCommonDialog(const CommonDialogRequest& request) {
    CommonDialogHandler handler;
    {
        // The handler is copied under the lock and called after it is released. The mutex is not
        // recursive, so a handler that opened another dialog or replaced the handler would
        // otherwise lock it twice.
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (!handler) return CommonDialogAnswer{};
    CommonDialogAnswer answer = handler(request);
    // Folds every result but IDOK into IDCANCEL, so callers need to test for one value only.
    if (answer.result != IDOK) answer.result = IDCANCEL;
    return answer;
}

} // namespace platform::ui

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

// ---- File dialogs -------------------------------------------------------------------------------

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_dwFlags(dwFlags), m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(Str(lpszDefExt).c_str()), m_strFileName(Str(lpszFileName).c_str()),
      m_strFilter(Str(lpszFilter).c_str()) {}

INT_PTR CFileDialog::DoModal() {
    CommonDialogRequest rq;
    rq.kind = m_bOpenFileDialog ? CommonDialogKind::FileOpen : CommonDialogKind::FileSave;
    rq.flags = m_dwFlags;
    rq.filter = m_strFilter;
    rq.defaultExt = m_strDefExt;
    rq.initialName = m_strFileName;
    rq.title = m_strTitle;
    const CommonDialogAnswer a = RunCommonDialog(rq);
    // An OK without a path counts as a cancel. Returning here leaves m_strPath with the path of an
    // earlier successful run.
    if (a.result != IDOK || a.path.empty()) return IDCANCEL;
    std::string path = a.path.find('/') != std::string::npos ? platform::ToSuitePath(a.path) : a.path;
    const std::string name = FileNameOf(path);
    // The dot is looked for in the name alone, so one in a folder does not count: saving
    // "C:\v1.2\plan" with the default "plt" gives "C:\v1.2\plan.plt", while "plan.txt" stays. The
    // dot is added here, so the default extension is given without one.
    if (!m_bOpenFileDialog && !m_strDefExt.IsEmpty() && name.find('.') == std::string::npos)
        path += "." + std::string(m_strDefExt);
    m_strPath = path.c_str();
    return IDOK;
}

CString CFileDialog::GetPathName() const {
    return m_strPath;
}
CString CFileDialog::GetFileName() const {
    return CString(FileNameOf(std::string(m_strPath)).c_str());
}
CString CFileDialog::GetFileExt() const {
    const std::string name = FileNameOf(std::string(m_strPath));
    const size_t dot = name.rfind('.');
    // Takes what follows the last dot: "a.b.plt" gives "plt".
    return CString(dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
}
CString CFileDialog::GetFileTitle() const {
    const std::string name = FileNameOf(std::string(m_strPath));
    // Without a dot rfind gives npos and substr keeps the whole name; "a.b.plt" gives "a.b".
    return CString(name.substr(0, name.rfind('.')).c_str());
}

// ---- Colour, font, print --------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_color(clrInit), m_dwFlags(dwFlags) {}

INT_PTR CColorDialog::DoModal() {
    CommonDialogRequest rq;
    rq.kind = CommonDialogKind::Color;
    rq.flags = m_dwFlags;
    rq.color = m_color;
    const CommonDialogAnswer a = RunCommonDialog(rq);
    if (a.result != IDOK) return IDCANCEL;
    // Keeps the red, green and blue bytes and drops the top byte of the COLORREF.
    m_color = a.color & 0x00FFFFFF;
    return IDOK;
}

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_dwFlags(dwFlags), m_initial(lplfInitial) {
    // m_lf is a copy, but m_initial keeps the caller's pointer and DoModal writes through it on
    // OK, so that structure must outlive the dialog's run.
    if (lplfInitial) m_lf = *lplfInitial;
}

INT_PTR CFontDialog::DoModal() {
    CommonDialogRequest rq;
    rq.kind = CommonDialogKind::Font;
    rq.flags = m_dwFlags;
    rq.font = m_lf;
    const CommonDialogAnswer a = RunCommonDialog(rq);
    if (a.result != IDOK) return IDCANCEL;
    m_lf = a.font;
    // A face name that fills the array would have no terminator, and GetFaceName reads it as a
    // string.
    m_lf.lfFaceName[sizeof m_lf.lfFaceName - 1] = 0;
    m_color = a.fontColor;
    if (m_initial) *m_initial = m_lf;
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONT lplf) const {
    if (lplf) *lplf = m_lf;
}
CString CFontDialog::GetFaceName() const {
    return CString(m_lf.lfFaceName);
}
int CFontDialog::GetSize() const {
    // lfHeight is in pixels of the 96-dpi screen; the size is in tenths of a point.
    const int h = m_lf.lfHeight < 0 ? -m_lf.lfHeight : m_lf.lfHeight;
    // 720 tenths of a point make an inch, and adding 48, half the divisor, rounds to the nearest:
    // a height of -13 gives (9360 + 48) / 96 = 98, or 9.8 points.
    return (h * 720 + 48) / 96;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_dwFlags(dwFlags), m_bPrintSetupOnly(bPrintSetupOnly) {}

INT_PTR CPrintDialog::DoModal() {
    CommonDialogRequest rq;
    rq.kind = CommonDialogKind::Print;
    // The setup flag goes into the request only; m_dwFlags keeps what the caller set.
    rq.flags = m_dwFlags | (m_bPrintSetupOnly ? PD_PRINTSETUP : 0);
    const CommonDialogAnswer a = RunCommonDialog(rq);
    if (a.result != IDOK) return IDCANCEL;
    m_strDevice = a.printer.c_str();
    m_nCopies = a.copies > 0 ? a.copies : 1;
    m_nFromPage = a.fromPage;
    m_nToPage = a.toPage;
    // A first page above zero means a page range was chosen; PrintRange reads it back from this
    // flag.
    if (a.fromPage > 0) m_dwFlags |= PD_PAGENUMS;
    return IDOK;
}
