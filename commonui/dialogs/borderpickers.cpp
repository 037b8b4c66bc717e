/*
 * Runs the border picker dialog and the colour page, each with an owner-drawn preview. In the
 * picker, the shape number from the list and the typed sizes go through FillBorderPara into a
 * tagBORDERPARA, which GetBorderRing turns into the rings that are drawn. The preview reads the
 * edits directly and never validates, while OK and the spin buttons go through DoDataExchange,
 * which does. On the colour page the three channel members are the shared state: edits, scroll
 * bars and the system colour dialog write them, and the preview is painted from them.
 */
#include "commonui/dialogs/borderpickers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/ddx.h"
#include "ringcore/model/border.h"

namespace {

// The number of rows OnInitDialog adds and the bound DrawItem checks. A further shape also needs a
// picture in DrawItem and, if it differs from the default, a case in EnablingOf.
constexpr int kShapeCount = 11;

// Enabled line width, height, width and parameter by shape.
struct Enabling {
    // EnablingOf fills these by position, so their order must match its brace lists.
    bool line, height, width, param;
};
// Shapes 1 and 7 get no height because FillBorderPara copies their width into it. Only 4, 5 and 6
// take a parameter, the same three for which GetParaRange works out a limit. With nothing
// selected, shape -1 falls to the default.
Enabling EnablingOf(int shape) {
    switch (shape) {
    case 0:
        return {false, false, false, false};
    case 1:
    case 7:
        return {true, false, true, false};
    case 4:
    case 5:
    case 6:
        return {true, true, true, true};
    default:
        return {true, true, true, false};
    }
}

// Never fails: empty or non-numeric text gives 0, and "12abc" gives 12. That suits painting, where
// half-typed input is normal.
double EditValue(HWND dlg, int id) {
    char text[64] = {};
    ::GetDlgItemText(dlg, id, text, sizeof text);
    return std::atof(text);
}

} // namespace

// The record must hold its material size, or zeros, beforehand, because that size is compared with
// the border. With zeros the page becomes exactly as large as the border.
void FillBorderPara(tagBORDERPARA& record, int shape, double width, double height, double lineWidth,
                    double param) {
    record.nType = shape;
    record.dWidth = width;
    record.dHeight = height;
    record.dInnerDist = lineWidth;
    record.dRadius = param;
    // The page is only ever raised here: a 200 wide page stays 200 for a 50 wide border and
    // becomes 250 for a 250 wide one.
    if (record.dMaterialWidth < width) record.dMaterialWidth = width;
    if (record.dMaterialHeight < height) record.dMaterialHeight = height;
    // Comes after the page has grown, so the copied page height is sure to hold the border. A
    // circle given 50 x 30 ends as 50 x 50, and a 200 x 300 page becomes 200 x 200.
    if (shape == 1 || shape == 7) {
        record.dHeight = record.dWidth;
        record.dMaterialHeight = record.dMaterialWidth;
    }
}

void DrawBorderPreview(CDC& dc, const CRect& rect, const tagBORDERPARA& record) {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(&rect);
    // Shape 0 means no border, so only the white frame is shown.
    if (record.nType != 0) {
        CRect area(rect);
        area.DeflateRect(5, 5);
        CRingArray rings;
        GetBorderRing(rings, record);
        const CDRect box = rings.GetOutRect();
        // A border of no width or height has nothing to scale: the frame alone.
        if (rings.GetRingNumbers() > 0 && box.Width() > 1e-9 && box.Height() > 1e-9 && area.Width() > 0 &&
            area.Height() > 0) {
            // One scale for both directions keeps the proportions; the tighter side decides. An
            // area of 190 x 90 and a border of 100 x 60 give min(1.9, 1.5) = 1.5, so the drawing
            // is 150 x 90 with 20 pixels free at the left and none at the top.
            const double s = std::min(area.Width() / box.Width(), area.Height() / box.Height());
            CPoint origin(area.left + int(std::lround((area.Width() - box.Width() * s) / 2)),
                          area.top + int(std::lround((area.Height() - box.Height() * s) / 2)));
            CDPoint offset(box.left, box.top);
            rings.Draw(&dc, origin, offset, s, s);
        }
    }
    // The pen and brush are locals, so they must be out of the device context before their
    // destructors delete them.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// LineTo leaves out its end pixel, so the lines stop just before mid and the filled half starts
// there without overlap. With left 10 and width 41, mid is 30: 20 columns of lines and 21 of fill.
// On a display with few colours GDI may dither the brush but not the pen, so the halves can
// differ.
void DrawColourPreview(CDC& dc, const CRect& rect, COLORREF colour) {
    const int mid = rect.left + rect.Width() / 2;
    CBrush brush(colour);
    const CRect right(mid, rect.top, rect.right, rect.bottom);
    dc.FillRect(&right, &brush);
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    for (int y = rect.top; y < rect.bottom; ++y) {
        dc.MoveTo(rect.left, y);
        dc.LineTo(mid, y);
    }
    dc.SelectObject(old);
}

// ---- Shape pictures -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBorderListBox, CListBox)

CBorderListBox::CBorderListBox() = default;
CBorderListBox::~CBorderListBox() = default;

// The heights differ by item, but OnInitDialog asks for item 1 and gives that height to the whole
// list.
void CBorderListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct->itemID == 0) {
        lpMeasureItemStruct->itemWidth = 64;
        lpMeasureItemStruct->itemHeight = 12;
    } else {
        lpMeasureItemStruct->itemWidth = 102;
        lpMeasureItemStruct->itemHeight = 102;
    }
}

// Paints one row completely for its current state, so a change of selection needs no separate
// erasing. An empty list reports item -1, which the range test turns away.
void CBorderListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const int item = int(lpDrawItemStruct->itemID);
    if (item < 0 || item >= kShapeCount) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc) return;
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const CRect itemRect(lpDrawItemStruct->rcItem);
    CPen frame(PS_SOLID, 1, selected ? RGB(0, 0, 255) : RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&frame);
    // Rectangle also fills with the current brush, which covers the picture left from the previous
    // state.
    dc->Rectangle(&itemRect);
    CPen shapePen(PS_SOLID, selected ? 2 : 1, selected ? RGB(255, 0, 0) : RGB(0, 0, 255));
    // The pen returned here is the local frame pen, so it is not kept; oldPen still holds the one
    // to restore at the end.
    dc->SelectObject(&shapePen);

    CRect a(itemRect);
    a.DeflateRect(4, 4);
    const int w = a.Width(), h = a.Height();
    const int cx = a.left + w / 2, cy = a.top + h / 2;
    // The middle half of the height, for the shapes that are wider than tall. In a 102 pixel row
    // the inner square is 94, h / 4 is 23 and this strip is 48 high.
    const CRect narrow(a.left, a.top + h / 4, a.right, a.bottom - h / 4);
    auto line = [&](int x0, int y0, int x1, int y1) {
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
    };
    switch (item) {
    case 0: {
        CString text;
        text.LoadString(IDS_SB_NOBORDER);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(selected ? RGB(255, 0, 0) : RGB(0, 0, 255));
        dc->TextOut(itemRect.left + 1, itemRect.top + 1, text);
        break;
    }
    case 1:
        dc->Ellipse(&a);
        break;
    case 2:
        dc->Ellipse(&narrow);
        break;
    case 3:
        dc->Rectangle(&narrow);
        break;
    case 4:
        dc->RoundRect(&narrow, CPoint(narrow.Height() / 2, narrow.Height() / 2));
        break;
    case 5: {
        // Two straight sides joined by bulging ends. With w = 94 the sides are inset by 15, and
        // each end's ellipse reaches from the outer edge to 13 pixels inside the side's end.
        const int l = a.left + w / 6, r = a.right - w / 6, t = a.top + h / 4, b = a.bottom - h / 4;
        line(l, t, r, t);
        line(l, b, r, b);
        const CRect left(l - w / 6, t, l + 7 * w / 48, b), right(r - 7 * w / 48, t, r + w / 6, b);
        // GDI draws arcs counter-clockwise from the first point to the second by default. Top to
        // bottom therefore bulges left, and the right end has to run from bottom to top; swapped
        // points would draw the inner part.
        dc->Arc(&left, CPoint(l, t), CPoint(l, b));
        dc->Arc(&right, CPoint(r, b), CPoint(r, t));
        break;
    }
    case 6: {
        // The same figure turned upright: the upper arc runs from right to left and the lower from
        // left to right, so both bulge outwards.
        const int l = a.left + w / 4, r = a.right - w / 4, t = a.top + h / 6, b = a.bottom - h / 6;
        line(l, t, l, b);
        line(r, t, r, b);
        const CRect top(l, t - h / 6, r, t + 7 * h / 48), bottom(l, b - 7 * h / 48, r, b + h / 6);
        dc->Arc(&top, CPoint(r, t), CPoint(l, t));
        dc->Arc(&bottom, CPoint(l, b), CPoint(r, b));
        break;
    }
    case 7:
        dc->Rectangle(&a);
        break;
    case 8:
        line(cx, a.top, a.right, cy);
        line(a.right, cy, cx, a.bottom);
        line(cx, a.bottom, a.left, cy);
        line(a.left, cy, cx, a.top);
        break;
    case 9:
        line(a.left, a.bottom, a.right, a.bottom);
        line(a.right, a.bottom, cx, a.top);
        line(cx, a.top, a.left, a.bottom);
        break;
    case 10:
        line(a.left, a.top, a.right, a.top);
        line(a.right, a.top, cx, a.bottom);
        line(cx, a.bottom, a.left, a.top);
        break;
    default:
        break;
    }
    // Takes shapePen out before both local pens are destroyed.
    dc->SelectObject(oldPen);
}

// ---- Border picker ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSlctBorder, CDialog)
ON_LBN_SELCHANGE(IDC_SB_LIST, &CDlgSlctBorder::OnSelchangeListbasicborder)
ON_NOTIFY(UDN_DELTAPOS, IDC_SB_SPIN_LINEWIDTH, &CDlgSlctBorder::OnDeltaposSpinlinewidth)
ON_NOTIFY(UDN_DELTAPOS, IDC_SB_SPIN_HEIGHT, &CDlgSlctBorder::OnDeltaposSpinheight)
ON_NOTIFY(UDN_DELTAPOS, IDC_SB_SPIN_PARAM, &CDlgSlctBorder::OnDeltaposSpinparam)
ON_NOTIFY(UDN_DELTAPOS, IDC_SB_SPIN_WIDTH, &CDlgSlctBorder::OnDeltaposSpinwidth)
ON_BN_CLICKED(IDC_SB_REDRAW, &CDlgSlctBorder::OnBttnprev)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDlgSlctBorder::CDlgSlctBorder(CWnd* pParent) : CDialog(IDD_SLCTBORDER, pParent) {}
CDlgSlctBorder::~CDlgSlctBorder() = default;

// Runs both ways: loading the members on UpdateData(TRUE) and filling the controls on
// UpdateData(FALSE). A failed check abandons the exchange at that point, so members further down
// keep their old values and UpdateData returns FALSE. Each range check must directly follow its
// DDX_Text, since the focus goes back to the control exchanged last.
void CDlgSlctBorder::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SB_LIST, m_list);
    if (pDX->m_bSaveAndValidate)
        m_nShape = m_list.GetCurSel();
    else
        m_list.SetCurSel(m_nShape);
    DDX_Text(pDX, IDC_SB_LINEWIDTH, m_dLineWidth);
    DDV_MinMaxDouble(pDX, m_dLineWidth, 0, 1000);
    DDX_Text(pDX, IDC_SB_HEIGHT, m_dHeight);
    DDV_MinMaxDouble(pDX, m_dHeight, 0, 100000);
    DDX_Text(pDX, IDC_SB_WIDTH, m_dWidth);
    DDV_MinMaxDouble(pDX, m_dWidth, 0, 100000);
    // The parameter's limit follows the sizes as typed, not as they were at the last spin or
    // shape choice (typing 50 x 30 and a radius of 12 must not be refused as above 0).
    if (pDX->m_bSaveAndValidate) GetParaRange();
    DDX_Text(pDX, IDC_SB_PARAM, m_dParam);
    DDV_MinMaxDouble(pDX, m_dParam, 0, m_dParaMax);
}

// The base call binds m_list and runs a first exchange while the list is still empty. The caller's
// shape is therefore set aside and put back once the rows exist.
BOOL CDlgSlctBorder::OnInitDialog() {
    const int shape = m_nShape;
    m_nShape = -1; // nothing to select before the items exist
    CDialog::OnInitDialog();
    for (int i = 0; i < kShapeCount; ++i)
        m_list.AddString("");
    // The list's rows have one height here: the shape pictures' (item 0 is drawn at its top).
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTBOX;
    mis.CtlID = IDC_SB_LIST;
    // Any item but 0 would do, as they share the picture height.
    mis.itemID = 1;
    // Windows asks for a fixed row height while creating the list, before m_list is bound to it,
    // so the class's own answer has to be fetched and applied by hand.
    m_list.MeasureItem(&mis);
    m_list.SetItemHeight(0, mis.itemHeight);
    // Must be back before UpdateData, which selects m_nShape in the list again.
    m_nShape = shape;
    m_list.SetCurSel(m_nShape);
    UpdateData(FALSE);
    EnableByShape();
    RedrawPreview();
    // FALSE tells the dialog manager not to set the default focus itself.
    return FALSE;
}

// The sizes are those of the last exchange, not the text now in the edits.
void CDlgSlctBorder::GetBorderPara(tagBORDERPARA& record) {
    if (m_nShape < 0) return;
    FillBorderPara(record, m_nShape, m_dWidth, m_dHeight, m_dLineWidth, m_dParam);
}

// Reads m_nShape and the sizes, so it has to follow any change to them. For 50 wide and 30 high,
// shape 4 gives 15, shape 5 gives 15 and shape 6 gives 25. The other shapes leave the last limit
// standing.
void CDlgSlctBorder::GetParaRange() {
    switch (m_nShape) {
    case 4:
        m_dParaMax = std::min(m_dHeight, m_dWidth) / 2;
        break;
    case 5:
        m_dParaMax = m_dHeight / 2;
        break;
    case 6:
        m_dParaMax = m_dWidth / 2;
        break;
    default:
        break;
    }
}

// Each edit is switched together with its spin button, so a disabled value cannot be changed by
// the arrows either.
void CDlgSlctBorder::EnableByShape() {
    const Enabling e = EnablingOf(m_nShape);
    editdlg::Enable(this, {IDC_SB_LINEWIDTH, IDC_SB_SPIN_LINEWIDTH}, e.line);
    editdlg::Enable(this, {IDC_SB_HEIGHT, IDC_SB_SPIN_HEIGHT}, e.height);
    editdlg::Enable(this, {IDC_SB_WIDTH, IDC_SB_SPIN_WIDTH}, e.width);
    editdlg::Enable(this, {IDC_SB_PARAM, IDC_SB_SPIN_PARAM}, e.param);
}

// Only marks the preview as stale; the later paint message leads to OnDrawItem, which reads the
// edits again.
void CDlgSlctBorder::RedrawPreview() {
    if (CWnd* preview = GetDlgItem(IDC_SB_PREVIEW)) preview->Invalidate();
}

// m_nShape has to be taken first, as the next two calls depend on it. Text typed since the last
// exchange is not in the members yet, so the limit found here is provisional and DoDataExchange
// works it out again.
void CDlgSlctBorder::OnSelchangeListbasicborder() {
    m_nShape = m_list.GetCurSel();
    EnableByShape();
    GetParaRange();
    RedrawPreview();
}

// value refers to one of this dialog's members. The exchange must therefore come first: it brings
// in the typed text, and run afterwards it would overwrite the step.
void CDlgSlctBorder::Spin(NMHDR* pNMHDR, double& value, double step) {
    if (!UpdateData(TRUE)) return;
    // A negative delta raises the value: 0.5 with delta -1 and step 0.1 becomes 0.6.
    value -= editdlg::Delta(pNMHDR) * step;
    m_dLineWidth = std::max(m_dLineWidth, 0.0);
    // Stepping stops at 1 for both sizes, although the exchange accepts a typed 0.
    m_dHeight = std::max(m_dHeight, 1.0);
    m_dWidth = std::max(m_dWidth, 1.0);
    GetParaRange();
    // Follows the new limit: for shape 4 with height 50, stepping the width from 30 to 29 lowers
    // the limit to 14.5 and pulls a parameter of 15 down with it. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    m_dParam = std::clamp(m_dParam, 0.0, std::max(m_dParaMax, 0.0));
    UpdateData(FALSE);
    RedrawPreview();
}

void CDlgSlctBorder::OnDeltaposSpinlinewidth(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    Spin(pNMHDR, m_dLineWidth, 0.1);
}
void CDlgSlctBorder::OnDeltaposSpinheight(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    Spin(pNMHDR, m_dHeight, 1);
}
void CDlgSlctBorder::OnDeltaposSpinparam(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    Spin(pNMHDR, m_dParam, 1);
}
void CDlgSlctBorder::OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    Spin(pNMHDR, m_dWidth, 1);
}

// No exchange is needed, because the painting reads the edits itself and unfinished input brings
// up no message.
void CDlgSlctBorder::OnBttnprev() {
    RedrawPreview();
}

void CDlgSlctBorder::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_SB_PREVIEW) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    // The edits as they stand, read without the range messages (a box inside painting would
    // paint again); a value the exchange would refuse is refused at OK.
    tagBORDERPARA record;
    // The zeros matter: FillBorderPara compares the border with the material size already in the
    // record.
    std::memset(&record, 0, sizeof record);
    // Before the list is bound the member stands in for the selection. No selection is -1, which
    // max turns into shape 0, the bare frame.
    FillBorderPara(record, std::max(m_list.GetSafeHwnd() ? m_list.GetCurSel() : m_nShape, 0),
                   EditValue(m_hWnd, IDC_SB_WIDTH), EditValue(m_hWnd, IDC_SB_HEIGHT),
                   EditValue(m_hWnd, IDC_SB_LINEWIDTH), EditValue(m_hWnd, IDC_SB_PARAM));
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (dc) DrawBorderPreview(*dc, CRect(lpDrawItemStruct->rcItem), record);
}

void CDlgSlctBorder::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (nIDCtl == IDC_SB_LIST) {
        // Used only while the list is not yet bound to its class.
        if (lpMeasureItemStruct->itemID == 0) {
            lpMeasureItemStruct->itemHeight = 10;
        } else {
            lpMeasureItemStruct->itemWidth = 48;
            lpMeasureItemStruct->itemHeight = 96;
        }
    }
    CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

// Closes only with values that passed the exchange and the caller's size limits; otherwise the
// dialog stays open.
void CDlgSlctBorder::OnOK() {
    if (!UpdateData(TRUE)) return;
    tagBORDERPARA record;
    std::memset(&record, 0, sizeof record);
    GetBorderPara(record);
    // Takes the sizes back from the record so that the caller reads what the shape really has: a
    // circle typed as 40 wide and 25 high leaves m_dHeight at 40.
    if (m_nShape >= 0) {
        m_dWidth = record.dWidth;
        m_dHeight = record.dHeight;
    }
    // A size over the limit is cut, shown and left for the user to see instead of being accepted
    // silently. The height is tested first, so a width that is also too large comes up only on a
    // later OK.
    if (m_dHeight > m_dMaxHeight) {
        m_dHeight = m_dMaxHeight;
        UpdateData(FALSE);
        return;
    }
    if (m_dWidth > m_dMaxWidth) {
        m_dWidth = m_dMaxWidth;
        UpdateData(FALSE);
        return;
    }
    // Ends the dialog directly, since CDialog::OnOK would run the exchange a second time.
    EndDialog(IDOK);
}

// ---- Colour page --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgSlctColor, CPropertyPage)

BEGIN_MESSAGE_MAP(CDlgSlctColor, CPropertyPage)
ON_EN_KILLFOCUS(IDC_SC_RED, &CDlgSlctColor::OnKillfocusRed)
ON_EN_KILLFOCUS(IDC_SC_GREEN, &CDlgSlctColor::OnKillfocusGreen)
ON_EN_KILLFOCUS(IDC_SC_BLUE, &CDlgSlctColor::OnKillfocusBlue)
ON_WM_HSCROLL()
ON_WM_DRAWITEM()
ON_BN_CLICKED(IDC_SC_MORE, &CDlgSlctColor::OnBttnmoreslct)
END_MESSAGE_MAP()

CDlgSlctColor::CDlgSlctColor(CWnd*) : CPropertyPage(IDD_SLCTCOLOR) {}
CDlgSlctColor::~CDlgSlctColor() = default;

// The limit of 255 is what lets the members be narrowed to BYTE for RGB without losing anything.
void CDlgSlctColor::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SC_RED, m_nRed);
    DDV_MinMaxUInt(pDX, m_nRed, 0, 255);
    DDX_Text(pDX, IDC_SC_GREEN, m_nGreen);
    DDV_MinMaxUInt(pDX, m_nGreen, 0, 255);
    DDX_Text(pDX, IDC_SC_BLUE, m_nBlue);
    DDV_MinMaxUInt(pDX, m_nBlue, 0, 255);
    DDX_Text(pDX, IDC_SC_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 16);
}

// Moves the bars to the members' values; a bar missing from the dialog is skipped. The range is
// set without redrawing, as the position that follows redraws the bar.
void CDlgSlctColor::SetBars() {
    const struct {
        int id;
        UINT value;
    } bars[] = {{IDC_SC_SCROLL_RED, m_nRed}, {IDC_SC_SCROLL_GREEN, m_nGreen}, {IDC_SC_SCROLL_BLUE, m_nBlue}};
    for (const auto& b : bars)
        if (HWND bar = ::GetDlgItem(m_hWnd, b.id)) {
            ::SetScrollRange(bar, SB_CTL, 0, 255, FALSE);
            ::SetScrollPos(bar, SB_CTL, int(b.value), TRUE);
        }
}

BOOL CDlgSlctColor::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Needs the window's controls, so it follows the base call.
    SetBars();
    return TRUE;
}

// Leaving an edit takes its channel over quietly: a message box here would take the focus from
// the edit and be asked for again by that loss of focus. A value out of range stays in the
// edit for OK, which refuses it with the exchange's message.
void CDlgSlctColor::Left(int edit, int bar, UINT& value) {
    char text[32] = {};
    GetDlgItemText(edit, text, sizeof text);
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be a number from 0 to 255: empty text, "12a" and "300" all leave the
    // member, bar and preview as they were.
    if (end == text || *end != '\0' || v < 0 || v > 255) return;
    value = UINT(v);
    // Setting the position in code sends no scroll message, so OnHScroll is not entered from here.
    if (HWND b = ::GetDlgItem(m_hWnd, bar)) ::SetScrollPos(b, SB_CTL, int(value), TRUE);
    if (CWnd* preview = GetDlgItem(IDC_SC_PREVIEW)) preview->Invalidate();
}

void CDlgSlctColor::OnKillfocusRed() {
    Left(IDC_SC_RED, IDC_SC_SCROLL_RED, m_nRed);
}
void CDlgSlctColor::OnKillfocusGreen() {
    Left(IDC_SC_GREEN, IDC_SC_SCROLL_GREEN, m_nGreen);
}
void CDlgSlctColor::OnKillfocusBlue() {
    Left(IDC_SC_BLUE, IDC_SC_SCROLL_BLUE, m_nBlue);
}

// Turns a bar movement into a channel value and writes it to the member, the bar and the edit. A
// null bar means the window's own scroll bar, which is left to the base class.
void CDlgSlctColor::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (!pScrollBar) {
        CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The switch picks the member and the edit that belong to the bar, so the rest is written once
    // for all three channels.
    UINT* value = nullptr;
    int edit = 0;
    switch (pScrollBar->GetDlgCtrlID()) {
    case IDC_SC_SCROLL_RED:
        value = &m_nRed, edit = IDC_SC_RED;
        break;
    case IDC_SC_SCROLL_GREEN:
        value = &m_nGreen, edit = IDC_SC_GREEN;
        break;
    case IDC_SC_SCROLL_BLUE:
        value = &m_nBlue, edit = IDC_SC_BLUE;
        break;
    default:
        CPropertyPage::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // The bar by its window: the class library hands over a plain window object for it.
    const HWND bar = pScrollBar->m_hWnd;
    // Windows does not move a scroll bar control by itself, so each step starts from the position
    // last set.
    int pos = ::GetScrollPos(bar, SB_CTL);
    switch (nSBCode) {
    case SB_LINELEFT:
        pos -= 1;
        break;
    case SB_LINERIGHT:
        pos += 1;
        break;
    case SB_PAGELEFT:
        pos -= 16;
        break;
    case SB_PAGERIGHT:
        pos += 16;
        break;
    case SB_LEFT:
        pos = 0;
        break;
    case SB_RIGHT:
        pos = 255;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = int(nPos);
        break;
    default: // end of scrolling keeps the position
        break;
    }
    // Steps may overshoot: a page right from 250 gives 266 and ends at 255.
    pos = std::clamp(pos, 0, 255);
    // Painting happens after this handler returns, so the preview already finds the new value
    // although it is set further down.
    if (CWnd* preview = GetDlgItem(IDC_SC_PREVIEW)) preview->Invalidate();
    ::SetScrollPos(bar, SB_CTL, pos, TRUE);
    *value = UINT(pos);
    char text[16];
    std::snprintf(text, sizeof text, "%u", *value);
    // Only this edit is written; a full UpdateData(FALSE) would replace text still being typed in
    // the others.
    SetDlgItemText(edit, text);
}

// Painted from the members, not the edits, so a typed value shows once its edit has been left.
void CDlgSlctColor::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_SC_PREVIEW) {
        CPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    if (CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC))
        DrawColourPreview(*dc, CRect(lpDrawItemStruct->rcItem),
                          RGB(BYTE(m_nRed), BYTE(m_nGreen), BYTE(m_nBlue)));
}

void CDlgSlctColor::OnBttnmoreslct() {
    // Lets the colour dialog open on the typed values, and also saves the typed name, which the
    // final UpdateData(FALSE) writes back. An invalid entry stops here with its message.
    if (!UpdateData(TRUE)) return;
    CColorDialog dlg(RGB(BYTE(m_nRed), BYTE(m_nGreen), BYTE(m_nBlue)), 0, this);
    // Cancelling leaves the members and controls untouched.
    if (dlg.DoModal() != IDOK) return;
    const COLORREF c = dlg.GetColor();
    m_nRed = GetRValue(c);
    m_nGreen = GetGValue(c);
    m_nBlue = GetBValue(c);
    SetBars();
    if (CWnd* preview = GetDlgItem(IDC_SC_PREVIEW)) preview->Invalidate();
    UpdateData(FALSE);
}
