// The progress dialog.
#include "commonui/output/dlgprogress.h"

#include "commonui/output/outputresource.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"

IMPLEMENT_DYNAMIC(CDlgProgress, CDialog)

BEGIN_MESSAGE_MAP(CDlgProgress, CDialog)
ON_MESSAGE(WM_GETPROGRESS, &CDlgProgress::OnGetProgress)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress(CWnd* pParent) {
    Create(IDD_PROGRESS, pParent);
}

CDlgProgress::~CDlgProgress() {
    // Done here, while the derived object and its handlers still exist. The handle is null if the
    // window was never created or is already gone.
    if (m_hWnd) DestroyWindow();
}

// A report out of range is not stored and takes no message, but it still gets the cancel state as
// its reply. WPARAM is unsigned, so a negative bar number becomes huge and fails the test.
LRESULT CDlgProgress::OnGetProgress(WPARAM wParam, LPARAM lParam) {
    if (wParam <= 2 && lParam >= 0 && lParam <= 100) {
        m_nProgress[wParam] = static_cast<int>(lParam);
        // No background erase is needed, because DrawProgressBar covers the whole item.
        if (CWnd* bar = GetDlgItem(IDC_PROGRESS_BAR0 + static_cast<int>(wParam))) bar->Invalidate(FALSE);
        commonui::PumpOneProgressMessage(m_hWnd);
    }
    // Read after the message was dispatched, so a click on Cancel handled during this report
    // already answers 0.
    return m_nCancel == 0 ? 1 : 0;
}

void CDlgProgress::OnCancel() {
    m_nCancel = 1;
}

// Enter does not close the dialog either.
void CDlgProgress::OnOK() {}

void CDlgProgress::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const int bar = nIDCtl - IDC_PROGRESS_BAR0;
    if (bar < 0 || bar > 2 || !lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    commonui::DrawProgressBar(dc, lpDrawItemStruct->rcItem, bar, m_nProgress[bar]);
}

namespace commonui {

void DrawProgressBar(CDC* pDC, const RECT& item, int bar, int percent) {
    static const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = pDC->SelectObject(&black);
    CBrush* oldBrush = pDC->SelectObject(&white);
    pDC->Rectangle(&item);
    // The old pen and brush go back before the local ones are destroyed, since a GDI object must
    // not be deleted while selected.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);

    CRect inner(item);
    inner.DeflateRect(1, 1);
    // Whole pixels, rounded down: an inner width of 150 at 33 percent fills 49. At 0 percent the
    // rectangle is empty and is skipped.
    CRect fill(inner.left, inner.top, inner.left + inner.Width() * percent / 100, inner.bottom);
    if (fill.right > fill.left) {
        CBrush brush(colours[bar]);
        pDC->FillRect(&fill, &brush);
    }
    CString text;
    text.Format("%d%%", percent);
    CRect whole(item);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, &whole, DT_CENTER | DT_VCENTER);
    pDC->SetBkMode(oldMode);
}

BOOL PumpOneProgressMessage(HWND hDlg) {
    // The dialog's own input first (so that Cancel answers while the bars keep repainting, and
    // so that a look with nothing to take lets the display deliver its events), then a paint,
    // then a timer of any window.
    MSG msg;
    // The first look that finds a message ends the chain. The window filter also covers child
    // windows, so clicks on the Cancel button are found.
    if (!::PeekMessage(&msg, hDlg, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) &&
        !::PeekMessage(&msg, hDlg, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) &&
        !::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) &&
        !::PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
        return FALSE;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
    return TRUE;
}

} // namespace commonui
