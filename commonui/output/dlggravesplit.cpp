// The engraving depth dialog.
#include "commonui/output/dlggravesplit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "commonui/output/devicesetupresource.h"
#include "commonui/output/pagefill.h"
#include "moredialogs/knifename.h"
#include "moredialogs/knifestore.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"

namespace {

// Takes the knife angles from degrees to radians for std::tan.
constexpr double kPi = 3.14159265;

// Adds half a hundredth and cuts the rest, so from zero upwards halves go up: 2.346 gives 235.1,
// then 235, then 2.35.
double Round2(double v) {
    return std::trunc(v * 100 + 0.5) / 100;
}

// Edit and spin of the five values: depth, then the four shape values.
const int kSpins[5] = {IDC_SPLIT_DEPTH_SPIN, IDC_SPLIT_V1_SPIN, IDC_SPLIT_V2_SPIN, IDC_SPLIT_V3_SPIN,
                       IDC_SPLIT_V4_SPIN};

// A profile point in tool units, with y growing downwards from the tool's upper edge to its tip.
struct Pt {
    double x, y;
};

} // namespace

// Gives the greatest depth OnOK accepts. For kinds 0 and 1 the angle lies between the axis and the
// flank: width 6, bottom 2 and 45 degrees give (6 - 2) / (2 x 1) = 2. A tangent of zero or less
// gives 0, as does an unknown kind, so a positive depth is then refused.
double CDlgGraveSplitAtrtr::GetMaxHeight(const tagGRAVEKNIFEPARA& k) {
    const double t = std::tan(k.dKnifeAngle * kPi / 180);
    switch (k.nKnifeShape) {
    case 0:
        return t > 0 ? k.dKnifeWidth / (2 * t) : 0;
    case 1:
        return t > 0 ? (k.dKnifeWidth - k.dKnifeBottom) / (2 * t) : 0;
    case 2:
        // For this kind the angle field holds a height, so no tangent is taken.
        return k.dKnifeAngle;
    case 3:
        return k.dKnifeAngle + k.dKnifeTipHeight;
    default:
        return 0;
    }
}

// Builds the outline in tool units, then scales and centres it in rect. An unknown kind or an
// outline without a positive, finite size leaves just the white background.
void DrawToolProfile(CDC& dc, const CRect& rect, const tagGRAVEKNIFEPARA& k) {
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    std::vector<Pt> outline;
    double ow = 0, oh = 0;
    // Kind 3: the ball, as (centre, radius) in tool units.
    bool ball = false;
    double ballR = 0, ballCy = 0;
    const double t = std::tan(k.dKnifeAngle * kPi / 180);
    switch (k.nKnifeShape) {
    case 0:
        ow = k.dKnifeWidth;
        oh = t > 0 ? ow / (2 * t) : 0;
        outline = {{0, 0}, {ow, 0}, {ow / 2, oh}, {0, 0}};
        break;
    case 1: {
        const double b = k.dKnifeBottom;
        ow = k.dKnifeWidth;
        oh = t > 0 ? (ow - b) / (2 * t) : 0;
        outline = {{0, 0}, {ow, 0}, {(ow + b) / 2, oh}, {(ow - b) / 2, oh}, {0, 0}};
        break;
    }
    case 2:
        ow = k.dKnifeWidth;
        oh = k.dKnifeAngle;
        outline = {{0, 0}, {ow, 0}, {ow, oh}, {0, oh}, {0, 0}};
        break;
    case 3: {
        // 88: the ball's width, 80: the width above it (see the knife record).
        const double w = k.dKnifeBottom, top = k.dKnifeWidth, hb = k.dKnifeAngle, up = k.dKnifeTipHeight;
        ow = std::max(w, top);
        oh = up + hb;
        // This outline stays open at the bottom; the arc drawn later joins its last point to its
        // first.
        outline = {{(ow - w) / 2, up}, {(ow - top) / 2, 0}, {(ow + top) / 2, 0}, {(ow + w) / 2, up}};
        if (hb > 0) {
            ball = true;
            // The radius of a circle from its chord w and the height hb of the cut-off segment: w
            // = 6 and hb = 1 give 36 / 8 + 0.5 = 5. The centre is then set so that the lowest
            // point of the circle falls on oh.
            ballR = w * w / (8 * hb) + hb / 2;
            ballCy = up + hb - ballR;
        }
        break;
    }
    default:
        return;
    }
    // Must come before the scale, which divides by both sizes.
    if (!(ow > 0) || !(oh > 0) || !std::isfinite(ow) || !std::isfinite(oh)) return;
    const double cw = rect.Width(), ch = rect.Height();
    // The smaller ratio keeps the proportions, and two thirds of it leaves a margin: a 10 x 5 tool
    // in a 120 x 90 box gets 2/3 x min(12, 18) = 8 pixels per unit.
    const double s = 2.0 / 3.0 * std::min(cw / ow, ch / oh);
    auto px = [&](const Pt& p) {
        return POINT{LONG(std::lround(rect.left + cw / 2 + (p.x - ow / 2) * s)),
                     LONG(std::lround(rect.top + ch / 2 + (p.y - oh / 2) * s))};
    };
    std::vector<POINT> points;
    for (const Pt& p : outline)
        points.push_back(px(p));
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    dc.Polyline(points.data(), int(points.size()));
    if (ball) {
        const POINT c = px({ow / 2, ballCy});
        const LONG r = LONG(std::lround(ballR * s));
        const RECT box{c.x - r, c.y - r, c.x + r, c.y + r};
        // GDI draws arcs counterclockwise by default, so going from the left end to the right end
        // follows the underside of the ball.
        dc.Arc(&box, points.front(), points.back());
    }
    // The red pen is destroyed on return and must not be selected in the dc at that moment.
    dc.SelectObject(old);
}

IMPLEMENT_DYNAMIC(CDlgGraveSplitAtrtr, CDialog)

BEGIN_MESSAGE_MAP(CDlgGraveSplitAtrtr, CDialog)
ON_CBN_SELCHANGE(IDC_SPLIT_TOOLS, &CDlgGraveSplitAtrtr::OnSelchangeTools)
ON_CBN_SELCHANGE(IDC_SPLIT_KIND, &CDlgGraveSplitAtrtr::OnSelchangeKind)
ON_BN_CLICKED(IDC_SPLIT_REPLACE, &CDlgGraveSplitAtrtr::OnReplace)
ON_BN_CLICKED(IDC_SPLIT_ADD, &CDlgGraveSplitAtrtr::OnAdd)
ON_BN_CLICKED(IDC_SPLIT_DELETE, &CDlgGraveSplitAtrtr::OnDelete)
ON_BN_CLICKED(IDC_SPLIT_REDRAW, &CDlgGraveSplitAtrtr::OnRedraw)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgGraveSplitAtrtr::CDlgGraveSplitAtrtr(CWnd* pParent) : CDialog(IDD_GRAVE_SPLIT, pParent) {}

// Values are rounded to two decimals in both directions, so the members agree with what the edits
// show.
void CDlgGraveSplitAtrtr::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPLIT_TOOLS, m_cmbTools);
    const int edits[5] = {IDC_SPLIT_DEPTH, IDC_SPLIT_V1, IDC_SPLIT_V2, IDC_SPLIT_V3, IDC_SPLIT_V4};
    double* values[5] = {&m_dDepth, &m_dValues[0], &m_dValues[1], &m_dValues[2], &m_dValues[3]};
    for (int i = 0; i < 5; ++i) {
        *values[i] = Round2(*values[i]);
        if (pDX->m_bSaveAndValidate) {
            DDX_Text(pDX, edits[i], *values[i]);
            *values[i] = Round2(*values[i]);
        } else {
            CString text;
            text.Format("%.2f", *values[i]);
            if (HWND h = pDX->PrepareEditCtrl(edits[i])) ::SetWindowText(h, text);
        }
    }
    DDX_Check(pDX, IDC_SPLIT_SWITCH, m_bSwitch);
    DDX_CBIndex(pDX, IDC_SPLIT_KIND, m_nKind);
}

BOOL CDlgGraveSplitAtrtr::OnInitDialog() {
    CDialog::OnInitDialog();
    // The list must be filled before SetInitKnifeParas, whose UpdateData(FALSE) selects the kind
    // by its index.
    FillComboFromStrings(::GetDlgItem(m_hWnd, IDC_SPLIT_KIND), IDS_TOOL_KIND_FIRST, 4);
    SetInitKnifeParas();
    return TRUE;
}

// Puts a record into the edit slots; GetKnifePara is the inverse. For kind 3 the two widths change
// places, so slot 1 holds dKnifeBottom and slot 2 dKnifeWidth. Both methods must be changed
// together. Depth and switch are left alone.
void CDlgGraveSplitAtrtr::LoadShape(const tagGRAVEKNIFEPARA& k) {
    m_nKind = std::max(k.nKnifeShape, 0);
    m_dValues[0] = k.dKnifeAngle;
    m_dValues[1] = m_nKind == 3 ? k.dKnifeBottom : k.dKnifeWidth;
    m_dValues[2] = m_nKind == 3 ? k.dKnifeWidth : k.dKnifeBottom;
    m_dValues[3] = k.dKnifeTipHeight;
}

// Clears the whole record first, so the id is 0 and the name empty until the caller sets them.
void CDlgGraveSplitAtrtr::GetKnifePara(tagGRAVEKNIFEPARA& k) const {
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    k.nKnifeShape = m_nKind;
    k.dKnifeAngle = m_dValues[0];
    k.dKnifeWidth = m_nKind == 3 ? m_dValues[2] : m_dValues[1];
    k.dKnifeBottom = m_nKind == 3 ? m_dValues[1] : m_dValues[2];
    k.dKnifeTipHeight = m_dValues[3];
}

// Just the depth and the switch come from the dialog. The other fields are fixed here, so OnOK
// replaces whatever the stored style held in them.
void CDlgGraveSplitAtrtr::GetGraveStyle(tagGRAVEKNIFESTYLE& s) const {
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.dDepth = m_dDepth;
    s.nRecessed = 1;
    s.nGraveStyle = 8;
    s.nSecondStyle = -1;
    s.dOverlap = 0.1;
    s.nInsetFill = m_bSwitch;
}

// Loads style, tool list and active tool; OnDelete runs it again to rebuild the list, which also
// drops edits not yet stored. When no style can be read, a default with depth 3 is stored and
// used.
void CDlgGraveSplitAtrtr::SetInitKnifeParas() {
    tagGRAVEKNIFESTYLE style;
    std::memset(static_cast<void*>(&style), 0, sizeof style);
    if (!GetGraveKnifeStyle(style)) {
        std::memset(static_cast<void*>(&style), 0, sizeof style);
        style.dDepth = 3.0;
        style.nRecessed = 1;
        style.nGraveStyle = 6;
        style.nSecondStyle = 0;
        style.dOverlap = 0.2;
        style.nInsetFill = 0;
        SetGraveKnifeStyle(style);
    }
    m_dDepth = style.dDepth;
    m_bSwitch = style.nInsetFill;
    CStringArray names;
    CWordArray ids;
    GetAllKnifeName(names, ids);
    m_cmbTools.ResetContent();
    tagGRAVEKNIFEPARA active;
    std::memset(static_cast<void*>(&active), 0, sizeof active);
    // The list ids are 16-bit and unsigned, so -1 matches none of them and no tool is selected
    // unless the call below supplies an id.
    active.nKnifeID = -1;
    GetActiveGraveKnifePara(active);
    for (INT_PTR i = 0; i < names.GetSize() && i < ids.GetSize(); ++i) {
        const int at = m_cmbTools.AddString(names[i]);
        m_cmbTools.SetItemData(at, ids[i]);
        if (int(ids[i]) == active.nKnifeID) m_cmbTools.SetCurSel(at);
    }
    // The shape comes from the active record, not the library entry: OnOK stores edited values
    // there under the library tool's id, so the two may differ.
    LoadShape(active);
    UpdateData(FALSE);
    ResetKnifeTitle();
}

void CDlgGraveSplitAtrtr::ResetKnifeTitle() {
    static const UINT kLabels[4][3] = {{IDS_TOOL_ANGLE, IDS_TOOL_WIDTH, 0},
                                       {IDS_TOOL_ANGLE, IDS_TOOL_WIDTH, 0},
                                       {IDS_TOOL_HEIGHT, IDS_TOOL_WIDTH, IDS_TOOL_BOTTOM_WIDTH},
                                       {IDS_TOOL_TIP_HEIGHT, IDS_TOOL_TIP_WIDTH, IDS_TOOL_TOP_WIDTH}};
    // Keeps the table index in range, for instance when DDX_CBIndex delivers -1 for an empty
    // selection.
    const int kind = std::clamp(m_nKind, 0, 3);
    const int labels[3] = {IDC_SPLIT_LABEL1, IDC_SPLIT_LABEL2, IDC_SPLIT_LABEL3};
    for (int i = 0; i < 3; ++i) {
        if (!kLabels[kind][i]) continue;
        CString text;
        text.LoadString(kLabels[kind][i]);
        SetDlgItemText(labels[i], text);
    }
    const bool third = kind == 1 || kind == 3, fourth = kind == 3;
    for (int id : {IDC_SPLIT_V3, IDC_SPLIT_V3_SPIN})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(third);
    for (int id : {IDC_SPLIT_V4, IDC_SPLIT_V4_SPIN})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(fourth);
    Redraw();
}

void CDlgGraveSplitAtrtr::Redraw() {
    if (CWnd* w = GetDlgItem(IDC_SPLIT_PROFILE)) w->Invalidate();
}

void CDlgGraveSplitAtrtr::OnSelchangeTools() {
    const int sel = m_cmbTools.GetCurSel();
    if (sel < 0) return;
    tagGRAVEKNIFEPARA k;
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    GetGraveKnifePara(int(m_cmbTools.GetItemData(sel)), k);
    // Fetches the typed depth and switch first; otherwise the UpdateData(FALSE) below would
    // overwrite them with older member values.
    UpdateData(TRUE);
    LoadShape(k);
    UpdateData(FALSE);
    ResetKnifeTitle();
}

// The new kind has to reach m_nKind before the titles are chosen. The numbers stay in their slots,
// though slots 1 and 2 change fields when kind 3 is entered or left.
void CDlgGraveSplitAtrtr::OnSelchangeKind() {
    UpdateData(TRUE);
    ResetKnifeTitle();
    UpdateData(FALSE);
}

// Handles the five spins itself, in steps of 0.1 against the sign of iDelta: -1 takes 3.00 to
// 3.10. Results below 0.01 become 0.01. If the edits cannot be read, the value stays as it is.
BOOL CDlgGraveSplitAtrtr::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == UDN_DELTAPOS) {
        for (int i = 0; i < 5; ++i) {
            if (int(hdr->idFrom) != kSpins[i]) continue;
            if (UpdateData(TRUE)) {
                double& v = i == 0 ? m_dDepth : m_dValues[i - 1];
                v -= 0.1 * reinterpret_cast<const NMUPDOWN*>(hdr)->iDelta;
                if (v < 0.01) v = 0.01;
                UpdateData(FALSE);
                // The depth is not part of the profile, so index 0 needs no repaint.
                if (i > 0) Redraw();
            }
            *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Stores the current shape as a new library tool. Cancelling, unreadable input or a negative id
// from the store leaves the list unchanged. The tool becomes the active one only through OnOK.
void CDlgGraveSplitAtrtr::OnAdd() {
    CStringInputKnifeName name(this);
    if (name.DoModal() != IDOK || !UpdateData(TRUE)) return;
    tagGRAVEKNIFEPARA k;
    GetKnifePara(k);
    k.nKnifeID = -1;
    k.SetName(moredialogs::FitKnifeName(name.m_strKnifeName));
    const int id = AddGraveKnifePara(k);
    if (id < 0) return;
    const int at = m_cmbTools.AddString(k.GetName());
    m_cmbTools.SetItemData(at, DWORD_PTR(id));
    m_cmbTools.SetCurSel(at);
}

void CDlgGraveSplitAtrtr::OnReplace() {
    CStringInputKnifeName name(this);
    if (name.DoModal() != IDOK) return;
    const int sel = m_cmbTools.GetCurSel();
    if (sel < 0 || !UpdateData(TRUE)) return;
    const int id = int(m_cmbTools.GetItemData(sel));
    tagGRAVEKNIFEPARA k;
    GetKnifePara(k);
    k.SetName(moredialogs::FitKnifeName(name.m_strKnifeName));
    SetGraveKnifePara(id, k);
    // A combo entry cannot be renamed in place. Deleting it loses its item data and the selection,
    // so both are set again; InsertString does not sort, which keeps the index at sel.
    m_cmbTools.DeleteString(UINT(sel));
    m_cmbTools.InsertString(sel, k.GetName());
    m_cmbTools.SetItemData(sel, DWORD_PTR(id));
    m_cmbTools.SetCurSel(sel);
}

void CDlgGraveSplitAtrtr::OnDelete() {
    const int sel = m_cmbTools.GetCurSel();
    if (sel < 0) return;
    if (AfxMessageBox(IDS_DELETE_TOOL, MB_ICONWARNING | MB_YESNO) != IDYES) return;
    DeleteGraveKnifePara(int(m_cmbTools.GetItemData(sel)));
    SetInitKnifeParas();
}

void CDlgGraveSplitAtrtr::OnRedraw() {
    UpdateData(TRUE);
    Redraw();
}

// Stores the style and makes the edited shape the active tool; the library entry is not changed.
void CDlgGraveSplitAtrtr::OnOK() {
    if (!UpdateData(TRUE)) return;
    tagGRAVEKNIFEPARA k;
    GetKnifePara(k);
    const double most = GetMaxHeight(k);
    if (most < m_dDepth) {
        // Too great a depth is lowered and the dialog stays open for another OK. Cutting instead
        // of rounding keeps the new value within the limit: width 3 at 30 degrees allows 2.598,
        // which becomes 2.59, while 2.60 would be refused again.
        m_dDepth = std::trunc(most * 100) / 100;
        UpdateData(FALSE);
        return;
    }
    tagGRAVEKNIFESTYLE style;
    GetGraveStyle(style);
    SetGraveKnifeStyle(style);
    const int sel = m_cmbTools.GetCurSel();
    k.nKnifeID = -1;
    if (sel >= 0) {
        tagGRAVEKNIFEPARA library;
        std::memset(static_cast<void*>(&library), 0, sizeof library);
        const int id = int(m_cmbTools.GetItemData(sel));
        GetGraveKnifePara(id, library);
        k.nKnifeID = id;
        // GetKnifePara leaves the name empty, so it is taken from the library entry.
        std::memcpy(k.szKnifeName, library.szKnifeName, sizeof k.szKnifeName);
    }
    SetActiveGraveKnifePara(k);
    EndDialog(IDOK);
}

void CDlgGraveSplitAtrtr::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_SPLIT_PROFILE) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    if (CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC)) {
        tagGRAVEKNIFEPARA k;
        // Draws from the members, so typed text shows up only after an UpdateData(TRUE), as in
        // OnRedraw.
        GetKnifePara(k);
        DrawToolProfile(*dc, CRect(lpDrawItemStruct->rcItem), k);
    }
}
