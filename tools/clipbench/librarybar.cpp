/*
 * Fills a drop-down list with library volumes and passes the chosen one to the main frame.
 * CreateControls makes the combo box and calls Reload, which reads titles and files into two
 * parallel lists; FillCombo then copies the titles across. The index is the only link between
 * combo box and lists, so OnSelChange uses the selection directly as an index into both.
 */
#include "tools/clipbench/librarybar.h"

#include <cstring>

#include "commonui/dialogs/tukufile.h"
#include "platform/gdi/fontsystem.h"
#include "tools/clipbench/mainframe.h"
#include "tools/clipbench/resource.h"

BEGIN_MESSAGE_MAP(CLibraryBar, CToolBar)
ON_CBN_SELCHANGE(ID_LIBRARY_LIST, &CLibraryBar::OnSelChange)
END_MESSAGE_MAP()

CLibraryBar::CLibraryBar() = default;
CLibraryBar::~CLibraryBar() = default;

BOOL CLibraryBar::CreateControls() {
    // CBS_SORT must stay out of the style: sorting would break the match between combo index and
    // list index.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
    if (!m_cmbVolume.Create(style, CRect(0, 0, 128, 240), this, ID_LIBRARY_LIST)) return FALSE;
    LOGFONTA lf{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -8;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
    }
    m_font.CreateFontIndirect(&lf);
    m_cmbVolume.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    if (GetCount() > 0) {
        SetButtonInfo(0, ID_LIBRARY_LIST, TBBS_SEPARATOR, 128);
        CRect slot;
        GetItemRect(0, &slot);
        CRect wr;
        m_cmbVolume.GetWindowRect(&wr);
        // The combo box counts as 20 pixels high here: in a slot of 26 it starts 3 pixels below
        // the slot's top.
        m_cmbVolume.SetWindowPos(nullptr, slot.left, slot.top + (slot.Height() - 20) / 2, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Reload();
    return TRUE;
}

void CLibraryBar::Reload() {
    m_arrTitles.RemoveAll();
    m_arrFiles.RemoveAll();
    GetTuKuTitlePathName(m_arrTitles, m_arrFiles, m_strFolder, 1);
    FillCombo();
}

void CLibraryBar::FillCombo() {
    if (!m_cmbVolume.GetSafeHwnd()) return;
    m_cmbVolume.ResetContent();
    for (INT_PTR k = 0; k < m_arrTitles.GetSize(); ++k)
        m_cmbVolume.AddString(m_arrTitles[k]);
    // SetCurSel sends no CBN_SELCHANGE, so showing the first title does not make it the frame's
    // current library.
    if (m_cmbVolume.GetCount() > 0) m_cmbVolume.SetCurSel(0);
}

void CLibraryBar::OnSelChange() {
    const int sel = m_cmbVolume.GetCurSel();
    if (sel < 0 || sel >= m_arrTitles.GetSize() || sel >= m_arrFiles.GetSize()) return;
    if (auto* frame = dynamic_cast<CMainFrame*>(GetDockingFrame()))
        frame->SetCurrentLibrary(m_arrTitles[sel], m_arrFiles[sel], m_strFolder);
}
