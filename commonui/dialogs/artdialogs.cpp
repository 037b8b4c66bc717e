/*
 * Offers the art distortions as a list of small pictures and lets the user choose one by picture,
 * by typed number or by spin, along with two amounts and a keep flag. Each list row draws itself
 * by distorting a square with the kind equal to its row index, while the dialog's m_nType counts
 * from 1, so every crossing between the two adds or subtracts 1. The handlers read the controls
 * into the members, change them and write them back; only OnOK turns on the range check.
 */
#include "commonui/dialogs/artdialogs.h"

#include <algorithm>
#include <cstdio>

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ddx.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

// ---- Distortion pictures ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CArtTransListBox, CListBox)

CArtTransListBox::CArtTransListBox() = default;
CArtTransListBox::~CArtTransListBox() = default;

void CArtTransListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemWidth = 48;
    lpMeasureItemStruct->itemHeight = 48;
}

void CArtTransListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Windows sends item -1 when the list is empty, and there is nothing to picture then.
    if (int(lpDrawItemStruct->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc) return;
    CPen pen(PS_SOLID, 1, (lpDrawItemStruct->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CRect r(lpDrawItemStruct->rcItem);
    dc->Rectangle(&r);
    r.DeflateRect(2, 2);

    CFigureArray square;
    const CDPoint tl(r.left, r.top), tr(r.right, r.top), br(r.right, r.bottom), bl(r.left, r.bottom);
    // The first corner is repeated at the end, so the loop's fourth line, from corners[3] to
    // corners[4], closes the square.
    const CDPoint corners[5] = {tl, tr, br, bl, tl};
    for (int i = 0; i < 4; ++i)
        square.Add(LineFigure(corners[i], corners[i + 1]));
    CRingArray source, art;
    source.AddNewRing(square);
    source.ChangeArt(art, int(lpDrawItemStruct->itemID), 0.5, 0.5);
    const CDRect box = art.GetOutRect();
    // Dividing both scales by the longer side keeps the proportions. With r 44 by 44 and a box of
    // 88 by 44, both scales are 0.5 and the picture is 44 by 22.
    const double m = std::max(box.Width(), box.Height());
    // A result with no rings or no extent is left out, which also avoids dividing by zero.
    if (art.GetRingNumbers() > 0 && m > 0) {
        CBrush black(RGB(0, 0, 0));
        CBrush* oldBrush = dc->SelectObject(&black);
        CPoint origin(r.left, r.top);
        CDPoint offset(box.left, box.top);
        art.Draw(dc, origin, offset, r.Width() / m, r.Height() / m);
        dc->SelectObject(oldBrush);
    }
    dc->SelectObject(oldPen);
}

// ---- Dialog -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgArcTrans, CDialog)
ON_LBN_SELCHANGE(IDC_AT_LIST, &CDlgArcTrans::OnSelchangeListtype)
ON_NOTIFY(UDN_DELTAPOS, IDC_AT_SPIN_NUMBER, &CDlgArcTrans::OnDeltaposSpintype)
ON_NOTIFY(UDN_DELTAPOS, IDC_AT_SPIN_RATIO, &CDlgArcTrans::OnDeltaposSpintransratio)
ON_NOTIFY(UDN_DELTAPOS, IDC_AT_SPIN_SIZE, &CDlgArcTrans::OnDeltaposSpintranssize)
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDlgArcTrans::CDlgArcTrans(CWnd* pParent) : CDialog(IDD_ARCTRANS, pParent) {}
CDlgArcTrans::~CDlgArcTrans() = default;

void CDlgArcTrans::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Adjusts the amounts before DDX_Text writes them out. When reading in, DDX_Text replaces both
    // values afterwards.
    m_dRatio = editdlg::Hundredths(m_dRatio);
    m_dSize = editdlg::Hundredths(m_dSize);
    DDX_Control(pDX, IDC_AT_LIST, m_list);
    DDX_Text(pDX, IDC_AT_NUMBER, m_nType);
    // Must directly follow the DDX_Text of the number, since a failed check reports on the control
    // exchanged last.
    if (m_bCheckType) DDV_MinMaxInt(pDX, m_nType, 1, kArtTransCount);
    DDX_Text(pDX, IDC_AT_RATIO, m_dRatio);
    DDX_Text(pDX, IDC_AT_SIZE, m_dSize);
    DDX_Check(pDX, IDC_AT_KEEP, m_bKeep);
}

BOOL CDlgArcTrans::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < kArtTransCount; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", i);
        m_list.AddString(text);
    }
    return 1;
}

void CDlgArcTrans::OnOK() {
    // The check is on for this one exchange only, so a half-typed number brings up no range
    // message during list or spin use. The flag is cleared even on failure, which leaves the
    // dialog open.
    m_bCheckType = true;
    const BOOL ok = UpdateData(TRUE);
    m_bCheckType = false;
    if (ok) EndDialog(IDOK);
}

void CDlgArcTrans::OnSelchangeListtype() {
    if (!UpdateData(TRUE)) return;
    const int at = m_list.GetCurSel();
    if (at >= 0) m_nType = at + 1;
    UpdateData(FALSE);
}

void CDlgArcTrans::OnDeltaposSpintype(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_nType -= editdlg::Delta(pNMHDR);
    const int count = m_list.GetCount();
    if (m_nType < 1) m_nType = 1;
    // Holds the number at the last row: 120 stepped up stays 120. SetCurSel sends no
    // LBN_SELCHANGE, so OnSelchangeListtype does not run again.
    if (m_nType >= count) m_nType = count;
    m_list.SetCurSel(m_nType - 1);
    UpdateData(FALSE);
}

void CDlgArcTrans::OnDeltaposSpintransratio(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // One spin step is a tenth: a delta of -1 turns 0.5 into 0.6. No limits are applied.
    m_dRatio -= editdlg::Delta(pNMHDR) / 10.0;
    UpdateData(FALSE);
}

void CDlgArcTrans::OnDeltaposSpintranssize(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dSize -= editdlg::Delta(pNMHDR) / 10.0;
    UpdateData(FALSE);
}

// The list asks for its item size while the dialog is being created, before DDX_Control attaches
// m_list, so the dialog answers for it. Keep the size equal to that in
// CArtTransListBox::MeasureItem.
void CDlgArcTrans::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (nIDCtl == IDC_AT_LIST) {
        lpMeasureItemStruct->itemWidth = 48;
        lpMeasureItemStruct->itemHeight = 48;
    }
    CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}
