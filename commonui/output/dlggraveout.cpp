/*
 * Collects page, port and device settings in a dialog, shows a preview and hands an engraving job
 * to a separate sender program as a temporary binary file. GetGravePara copies the dialog members
 * into the job record, and the preview, the file header and the output matrix all read that
 * record, so it must run after a change and before drawing or writing. On OK the base class finds
 * or starts the sender, lets the derived class write the file through GraveToFile, and passes the
 * file list on. One derived class takes its paths from a document, the other from arrays of points
 * and point counts. Both share the header, the page transform and the framing of the preview.
 */
#include "commonui/output/dlggraveout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "commonui/output/cutterpages.h"
#include "commonui/output/devicelists.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/engraveparamsupport.h"
#include "commonui/output/enginepages.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/outputresource.h"
#include "commonui/output/pagefill.h"
#include "commonui/output/picturetoggle.h"
#include "commonui/output/portselect.h"
#include "commonui/output/senderhandoff.h"
#include "commonui/view/basedoc.h"
#include "commonui/view/showview.h"
#include "drawbook/model/settings.h"
#include "moredialogs/devicestore.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

// Both numbers lie in the private range above WM_USER (1024), so they mean something only to a
// window that agrees on them. A change here has to be made in the receiving sender as well.
#define WM_CUTTILESTART 1086
#define WM_CUTTILEDONE 1088

namespace {

constexpr double kPi = 3.14159265;
constexpr UINT kPictureStrip = 184;

int TruncInt(double v) {
    return CDrawOutput::TruncInt(v);
}

// The text comes from the string resource, and the fallback is used when the resource has no such
// string. A non-empty detail, such as a path, goes on a line of its own.
void ShowText(UINT id, const char* fallback, const CString& detail = CString()) {
    CString text;
    if (!text.LoadString(id)) text = fallback;
    if (!detail.IsEmpty()) {
        text += "\n";
        text += detail;
    }
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// A raised frame: 3-pixel white along the top and left, 1-pixel black along the bottom and right.
void RaisedFrame(CDC* dc, const CRect& r) {
    // The right and bottom edges of a CRect lie outside the area, hence the - 1 on those sides.
    CPen white, black;
    white.CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&white);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.right - 1, r.top);
    dc->SelectObject(&black);
    dc->MoveTo(r.right - 1, r.top);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.left, r.bottom - 1);
    // The old pen must go back before the two local pens are destroyed, because GDI does not
    // delete a pen that is still selected into a device context.
    dc->SelectObject(old);
}

// An axis from a to b with an arrow head at b: two strokes back `back` pixels along the axis and
// `side` pixels to either side.
void Axis(CDC* dc, CPoint a, CPoint b, int side) {
    dc->MoveTo(a);
    dc->LineTo(b);
    // Each of dx and dy is -1, 0 or 1, and swapping them gives the direction across the axis,
    // which works for horizontal and vertical axes. From (0,0) to (50,0) with side 3 the base is
    // (42,0) and the strokes end at (42,3) and (42,-3).
    const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
    const int back = 8;
    const CPoint base(b.x - dx * back, b.y - dy * back);
    dc->MoveTo(b);
    dc->LineTo(base.x + dy * side, base.y + dx * side);
    dc->MoveTo(b);
    dc->LineTo(base.x - dy * side, base.y - dx * side);
}

// The label text just inside the end of an axis: toward the rectangle's centre from that end.
void Label(CDC* dc, const CRect& rect, CPoint end, const char* text) {
    const CSize ext = dc->GetTextExtent(text, int(std::strlen(text)));
    const int x = end.x > (rect.left + rect.right) / 2 ? end.x - ext.cx : end.x;
    const int y = end.y > (rect.top + rect.bottom) / 2 ? end.y - ext.cy : end.y;
    dc->TextOut(x, y, text, int(std::strlen(text)));
}

} // namespace

namespace commonui {

// Builds the transform from right to left of the effect on a page: mirror first, then the quarter
// turn, then the eighth turn. Points are multiplied from the left (point * m), so each further
// factor acts on the result so far and the order must stay. Without a mirror the chain starts from
// a rotation by zero, which changes nothing.
CMatric GraveOutMatrix(const CDRect& P, int mirror, int turned, int diagonal) {
    const double midX = (P.left + P.right) / 2;
    // The mirror line is the vertical through the middle of P, so a mirrored page stays within its
    // own left and right edges.
    CMatric m = mirror ? GetMirrorMatric(CDPoint(midX, P.top), CDPoint(midX, P.bottom))
                       : GetRotateMatric(CDPoint(0, 0), 0.0);
    if (turned) {
        m *= GetRotateMatric(CDPoint(0, 0), -kPi / 2);
        // The rotation turns about the origin and not about the page, so the result is shifted by
        // the page height, which is the width after the turn. The absolute value keeps the shift
        // positive for a rectangle with swapped edges.
        m *= GetOffsetMatric(std::fabs(P.Height()), 0);
    }
    if (diagonal) {
        m *= GetRotateMatric(CDPoint(0, 0), -kPi / 4);
        // The shift is half the diagonal of a square on the longer side. For a 100 x 100 page that
        // is 70.71, half of the 141.42 that ToggleDiagonal sets as the output size.
        m *= GetOffsetMatric(std::sqrt(2.0) * std::max(std::fabs(P.Width()), std::fabs(P.Height())) / 2, 0);
    }
    return m;
}

// Writes the three records as raw memory images, without tags or lengths, so their order, sizes
// and packing are the file format. Adding a field to one of them moves everything that follows in
// the job file.
void WriteGraveHeader(CFile& file, const tagCOMMPARA& port, const tagCUTOUTPARA& job,
                      const tagCUTTERPARA& device) {
    file.Write(&port, sizeof port);
    file.Write(&job, sizeof job);
    file.Write(&device, sizeof device);
}

// The resolution counts steps per inch, hence the 25.4. Adding 0.5 before the cut rounds to the
// nearest step: 10 mm at 1016 steps per inch gives 400.5 and so 400.
int MillimetreToSteps(int resolution, double v) {
    return TruncInt(double(resolution) * v / 25.4 + 0.5);
}

// Creates an empty file with a unique name in the temporary folder and leaves it open for reading
// and writing. The path is set on success alone; from then on the caller has to close the file and
// decide when to delete it.
BOOL OpenGraveTempFile(CFile& file, CString& path) {
    // Called with no buffer, GetTempPath returns the length it needs including the terminating
    // zero. The second call fills the buffer, and the resize cuts the string at that zero.
    const DWORD need = GetTempPath(0, nullptr);
    if (!need) return FALSE;
    std::string folder(need, '\0');
    if (GetTempPath(need, folder.data()) == 0) return FALSE;
    folder.resize(std::strlen(folder.c_str()));
    char name[MAX_PATH];
    // With 0 as its number argument GetTempFileName picks a unique name and creates the file at
    // once. That is why the file has to be deleted again when opening it fails.
    if (GetTempFileName(folder.c_str(), "kz6", 0, name) == 0) return FALSE;
    if (!file.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) {
        ::DeleteFile(name);
        return FALSE;
    }
    path = name;
    return TRUE;
}

} // namespace commonui

// ---- CDlgBaseGraveOut ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgBaseGraveOut, CDialog)

BEGIN_MESSAGE_MAP(CDlgBaseGraveOut, CDialog)
ON_WM_DRAWITEM()
ON_CBN_SELCHANGE(IDC_GO_PORT, &CDlgBaseGraveOut::OnSelchangePort)
ON_CBN_SELCHANGE(IDC_GO_DEVICE, &CDlgBaseGraveOut::OnSelchangeDevice)
ON_BN_CLICKED(IDC_GO_REFRESH, &CDlgBaseGraveOut::OnRefresh)
ON_BN_CLICKED(IDC_GO_DEVPARA, &CDlgBaseGraveOut::OnDeviceParameters)
ON_BN_CLICKED(IDC_GO_DEVLIST, &CDlgBaseGraveOut::OnDeviceList)
ON_CONTROL_RANGE(BN_CLICKED, IDC_GO_UPRIGHT, IDC_GO_DIAGONAL, &CDlgBaseGraveOut::OnToggle)
ON_CONTROL_RANGE(BN_CLICKED, IDC_GO_MIRROR, IDC_GO_MIRROR, &CDlgBaseGraveOut::OnToggle)
ON_NOTIFY(UDN_DELTAPOS, IDC_GO_PAGE_SPIN, &CDlgBaseGraveOut::OnDeltaposPage)
END_MESSAGE_MAP()

CDlgBaseGraveOut::CDlgBaseGraveOut(CWnd* pParent) : CDialog(IDD_GRAVEOUT, pParent) {}

CDlgBaseGraveOut::~CDlgBaseGraveOut() = default;

void CDlgBaseGraveOut::DrawEngravePrevView(CDC*, CRect) {}

// The base class has no job format of its own: it reports success and adds no file, so GraveOut
// would go on to hand over an empty list. The derived classes override it.
BOOL CDlgBaseGraveOut::GraveToFile(CWnd*, CStringArray&) {
    return TRUE;
}

// Rounds to two decimals with halves going up, so 12.347 becomes 12.35 and -0.125 becomes -0.12.
// Infinity and NaN become 0, which keeps them out of the size calculations.
double CDlgBaseGraveOut::Round2(double v) {
    if (!std::isfinite(v)) return 0.0;
    return std::floor(v * 100 + 0.5) / 100;
}

// The spin delta is subtracted, so a delta of -1 on page 3 gives page 4, and a delta of 1 on page
// 1 stays at 1. The 64-bit difference cannot overflow, whatever the two arguments are.
int CDlgBaseGraveOut::SpinPage(int page, int delta) {
    // 0 becomes 1, and so does any lower page: pages count from 1.
    const long long v = (long long)page - delta;
    if (v < 1) return 1;
    return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Attaches the combos before their indexes are exchanged, then moves the values in the direction
// pDX gives. The rounding at the top runs in both directions, so the fields show two decimals and
// the margins and gaps, which have no field below, are rounded as well.
void CDlgBaseGraveOut::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GO_ORDER, m_cmbOrder);
    DDX_Control(pDX, IDC_GO_PORT, m_cmbPort);
    DDX_Control(pDX, IDC_GO_DEVICE, m_cmbDevice);
    for (double* v :
         {&m_dMarginAcross, &m_dGapAcross, &m_dMarginAlong, &m_dGapAlong, &m_dOutHeight, &m_dOutWidth})
        *v = Round2(*v);
    DDX_Text(pDX, IDC_GO_OUT_H, m_dOutHeight);
    DDX_Text(pDX, IDC_GO_OUT_W, m_dOutWidth);
    // A combo without entries (no list in the dialog INI) keeps the member's value.
    const int port = m_nPortIndex, order = m_nElementOrder;
    DDX_CBIndex(pDX, IDC_GO_PORT, m_nPortIndex);
    DDX_Text(pDX, IDC_GO_PAGE, m_nPage);
    DDX_Text(pDX, IDC_GO_DEVVALUE, m_dDeviceValue);
    DDX_Check(pDX, IDC_GO_SELONLY, m_bSelectedOnly);
    DDX_CBIndex(pDX, IDC_GO_ORDER, m_nElementOrder);
    if (pDX->m_bSaveAndValidate) {
        // The operator may type more decimals than two, so the sizes just read are rounded once
        // more.
        m_dOutHeight = Round2(m_dOutHeight);
        m_dOutWidth = Round2(m_dOutWidth);
        // The page counts from 1, and both preview and job pass nPage - 1 on as an index, so a
        // smaller entry would give a negative one.
        if (m_nPage < 1) m_nPage = 1;
        if (m_nPortIndex < 0) m_nPortIndex = port;
        if (m_nElementOrder < 0) m_nElementOrder = order;
        if (!std::isfinite(m_dDeviceValue)) m_dDeviceValue = 0;
    }
}

// Without a window there is nothing to read, and TRUE lets the callers go on with the member
// values. DataOut skips a missing window in the same way.
BOOL CDlgBaseGraveOut::DataIn() {
    if (!GetSafeHwnd()) return TRUE;
    return UpdateData(TRUE);
}

void CDlgBaseGraveOut::DataOut() {
    if (GetSafeHwnd()) UpdateData(FALSE);
}

// The laser flag wins when both flags are set, and with neither set the job is an engraver's.
// OnInitDialog tests the flags in the same order when it chooses the device file, and the two must
// agree.
commonui::SenderKind CDlgBaseGraveOut::Kind() const {
    if (m_bLaser) return commonui::SenderKind::Laser;
    if (m_bSaw) return commonui::SenderKind::Saw;
    return commonui::SenderKind::Engraver;
}

// The sender is started with the argument 1 when the job is an engraver's and the device record
// holds a first engraving command. In the other cases the command line is empty.
CString CDlgBaseGraveOut::SenderCommandLine() const {
    if (Kind() == commonui::SenderKind::Engraver && m_DevicePara.szGraveCmd1[0] != 0) return "1";
    return "";
}

void CDlgBaseGraveOut::ReadDevice(int id) {
    ::GetGravePara(id, m_DevicePara, m_strDeviceFile);
    // Keeps the orientation as stored in the device file before a user origin replaces it with 1
    // in the dialog's copy. OnDeviceParameters puts this value back into the record it edits and
    // saves.
    m_nFileOrigin = m_DevicePara.nOrientation;
    if (m_bOwnOrigin) m_DevicePara.nOrientation = 1;
}

// Reloads the device combo from the device file, selects the active device, or the first entry
// when the active one is not listed, and reads its record. That replaces m_DevicePara, so changes
// not yet stored in the file are lost. With no device it returns FALSE, leaving the combo empty
// and the record as it was.
BOOL CDlgBaseGraveOut::FillDevices() {
    CStringArray names;
    CWordArray ids;
    GetUserEngraverName(names, ids, m_strDeviceFile);
    if (m_cmbDevice.GetSafeHwnd()) m_cmbDevice.ResetContent();
    if (names.GetSize() == 0) return FALSE;
    const int active = GetActiveGraveID(m_strDeviceFile);
    int sel = -1;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int item = m_cmbDevice.AddString(names[i]);
        // The item data carries the device id, because the position in the combo says nothing
        // about the id in the file.
        m_cmbDevice.SetItemData(item, ids[i]);
        if (int(ids[i]) == active && sel < 0) sel = item;
    }
    if (sel < 0) sel = 0;
    m_cmbDevice.SetCurSel(sel);
    ReadDevice(int(m_cmbDevice.GetItemData(sel)));
    return TRUE;
}

// Swaps width and height when the page is turned: a page 100 wide and 60 high gives an output 60
// wide and 100 high. The material follows the output size, cut to whole millimetres.
void CDlgBaseGraveOut::ResetSizesFromPage() {
    const double w = m_rcPage.Width(), h = m_rcPage.Height();
    m_dOutHeight = m_bUpright ? h : w;
    m_dOutWidth = m_bUpright ? w : h;
    m_nMaterialWidth = TruncInt(m_dOutWidth);
    m_nMaterialHeight = TruncInt(m_dOutHeight);
}

// The order matters: the base call attaches the combos, the device file must be known before
// FillDevices reads from it, and the port and order lists must be filled before DataOut can select
// an entry in them. GetGravePara comes last, so the first preview finds a complete job record.
BOOL CDlgBaseGraveOut::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tip.Create(this);
    m_tip.Activate(TRUE);
    const struct {
        int id;
        UINT text;
    } tips[] = {{IDC_GO_MIRROR, 44040}, {IDC_GO_UPRIGHT, 44041}, {IDC_GO_VALUELABEL, IDS_GO_TIP_VALUE}};
    for (const auto& t : tips)
        if (CWnd* w = GetDlgItem(t.id)) m_tip.AddTool(w, t.text);
    SetDefID(IDOK);

    if (m_bLaser)
        GetLaserConfigFile(m_strDeviceFile);
    else if (m_bSaw)
        GetSawConfigFile(m_strDeviceFile);
    else
        GetGraveConfigFile(m_strDeviceFile);

    // At least one own device: the device list closes after its message when it still has none,
    // and the dialog then ends as with Cancel.
    if (!FillDevices()) {
        // Gives the operator one chance to add a device, then reads the file again.
        OnDeviceList();
        if (!FillDevices()) {
            EndDialog(IDCANCEL);
            return FALSE;
        }
    }

    m_nPortIndex = GetGraveActiveComID(m_strDeviceFile);
    GetGraveCommPara(m_nPortIndex, m_CommPara, m_strDeviceFile);
    m_CommPara.byPortNo = BYTE(m_nPortIndex);

    m_dOutHeight = m_rcPage.Height();
    m_dOutWidth = m_rcPage.Width();
    m_nMaterialWidth = TruncInt(m_dOutWidth);
    m_nMaterialHeight = TruncInt(m_dOutHeight);
    // The diagonal toggle is offered for a square page alone, where width and height differ by at
    // most 0.00001.
    if (CWnd* d = GetDlgItem(IDC_GO_DIAGONAL))
        d->ShowWindow(std::fabs(m_dOutWidth - m_dOutHeight) <= 0.00001 ? SW_SHOW : SW_HIDE);
    m_dDeviceValue = m_DevicePara.nSet1Value;

    FillComboFromIni(m_cmbPort.GetSafeHwnd(), "PORTOUT");
    FillComboFromIni(m_cmbOrder.GetSafeHwnd(), "OUTPUTSEQ");
    DataOut();
    GetGravePara();
    return TRUE;
}

// Rebuilds the job record from the members without reading the controls, so callers that need the
// typed values run DataIn first. The material rectangle starts at (0,0), which the centring of the
// preview relies on.
void CDlgBaseGraveOut::GetGravePara() {
    m_rcMaterial = CDRect(0, 0, m_nMaterialWidth, m_nMaterialHeight);
    tagCUTOUTPARA& j = m_CutOutPara;
    j.nPage = m_nPage;
    j.nMaterialWidth = m_nMaterialWidth;
    j.nMaterialHeight = m_nMaterialHeight;
    j.SetOutputRect(CDRect(0, 0, m_dOutWidth, m_dOutHeight));
    j.bMirror = m_bMirror;
    j.bNoRotate = m_bUpright ? 0 : 1; // this file's +72: 1 when turned by 90 degrees
    j.nSavePaper = m_nElementOrder;   // +80: the element order
    j.dOffsetX = m_dMarginAcross;
    j.dOffsetY = m_dMarginAlong;
    // The field is a SHORT, so the count is limited to 32767 before the cast. Without the copy
    // grid there is exactly one copy.
    j.nCopies = SHORT(m_bCopyGrid ? std::clamp(m_nCopies, 1, 32767) : 1);
    j.dCopyGapX = m_bCopyGrid ? m_dGapAcross : 0.0;
    j.dCopyGapY = m_bCopyGrid ? m_dGapAlong : 0.0;
    j.nCopyCols = 1;
    j.nCopyRows = 1;
    if (m_bCopyGrid) {
        // A zero or negative step gives one column or row.
        const double sx = m_dOutWidth + m_dGapAcross, sy = m_dOutHeight + m_dGapAlong;
        // Adding one gap to the free width makes up for the last copy, which needs no gap after
        // it. With material 300, margin 10, gap 5 and width 90 this is 295 / 95, cut to 3 columns,
        // which take 280 of the 290 available. When not even one copy fits, the result is still 1.
        if (sx > 1e-6)
            j.nCopyCols = std::max(1, TruncInt((m_nMaterialWidth - m_dMarginAcross + m_dGapAcross) / sx));
        if (sy > 1e-6)
            j.nCopyRows = std::max(1, TruncInt((m_nMaterialHeight - m_dMarginAlong + m_dGapAlong) / sy));
    }
    m_DevicePara.nSet1Value = TruncInt(m_dDeviceValue);
}

void CDlgBaseGraveOut::ToggleUpright() {
    m_bUpright = !m_bUpright;
    ResetSizesFromPage();
}

// Turned by 45 degrees, a square needs its diagonal as width and height, so 100 x 100 becomes
// 141.42 x 141.42 with a material size of 141. Switching back restores the plain page size. When
// called from OnToggle, the material rectangle set here is replaced by the whole-millimetre one in
// GetGravePara.
void CDlgBaseGraveOut::ToggleDiagonal() {
    m_bDiagonal = !m_bDiagonal;
    const double w = m_rcPage.Width(), h = m_rcPage.Height();
    if (m_bDiagonal) {
        m_dOutHeight = m_dOutWidth = std::sqrt(2.0) * std::max(w, h);
    } else {
        m_dOutHeight = h;
        m_dOutWidth = w;
    }
    m_nMaterialWidth = TruncInt(m_dOutWidth);
    m_nMaterialHeight = TruncInt(m_dOutHeight);
    m_rcMaterial = CDRect(0, 0, m_dOutWidth, m_dOutHeight);
}

void CDlgBaseGraveOut::OnToggle(UINT id) {
    // Reads the controls first, because DataOut below rewrites them from the members and would
    // otherwise drop what the operator has just typed.
    DataIn();
    switch (id) {
    case IDC_GO_UPRIGHT:
        ToggleUpright();
        break;
    case IDC_GO_DIAGONAL:
        ToggleDiagonal();
        break;
    case IDC_GO_MIRROR:
        m_bMirror = !m_bMirror;
        break;
    // The button range in the message map runs from one id to another and may take in ids that are
    // no toggle; these change nothing.
    default:
        return;
    }
    // The new sizes must be in the controls before OnRefresh, which reads the controls back into
    // the members.
    DataOut();
    if (CWnd* b = GetDlgItem(int(id))) b->Invalidate(FALSE);
    OnRefresh();
}

// Brings controls, members and job record into step and marks the preview for repainting. The
// drawing itself happens later in OnDrawItem, from the record built here.
void CDlgBaseGraveOut::OnRefresh() {
    DataIn();
    GetGravePara();
    if (CWnd* p = GetDlgItem(IDC_GO_PREVIEW)) p->Invalidate(FALSE);
}

// Changes the page number in the member and its field. The preview keeps showing the old page
// until GetGravePara copies the number into the job record, for instance through OnRefresh.
void CDlgBaseGraveOut::OnDeltaposPage(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!DataIn()) return;
    m_nPage = SpinPage(m_nPage, engraveparams::SpinDelta(pNMHDR));
    DataOut();
}

void CDlgBaseGraveOut::OnSelchangePort() {
    DataIn();
    // Stored settings are read for the indexes below 4. A higher index keeps the settings of the
    // port before it and changes just the port number and the active port.
    if (m_nPortIndex < 4) GetGraveCommPara(m_nPortIndex, m_CommPara, m_strDeviceFile);
    m_CommPara.byPortNo = BYTE(m_nPortIndex);
    SetGraveActiveComID(m_nPortIndex, m_strDeviceFile);
}

void CDlgBaseGraveOut::OnSelchangeDevice() {
    // No selection (-1) counts as the first entry; with an empty combo 0 is not below the count
    // and the method returns.
    const int sel = std::max(m_cmbDevice.GetCurSel(), 0);
    if (sel >= m_cmbDevice.GetCount()) return;
    const int id = int(m_cmbDevice.GetItemData(sel));
    ReadDevice(id);
    SetActiveGraveID(id, m_strDeviceFile);
}

// Runs the list on the same device file and for the same kind of device. It does not touch the
// combo, so OnInitDialog calls FillDevices again afterwards.
void CDlgBaseGraveOut::OnDeviceList() {
    CDlgDeviceList list(this);
    list.m_strDeviceFile = m_strDeviceFile;
    list.m_bLaser = m_bLaser;
    list.m_bSaw = m_bSaw;
    list.DoModal();
}

// Edits a copy of the device record on pages chosen by the kind of device, then stores it as the
// sheet's result code says. Cancel leaves everything as it was. After a store, FillDevices reads
// the file again, which is how the changes reach m_DevicePara.
void CDlgBaseGraveOut::OnDeviceParameters() {
    // The pages edit the record as the device file holds it: the origin mode that a user origin
    // put into the dialog's copy never reaches the file.
    tagCUTTERPARA r = m_DevicePara;
    r.nOrientation = m_nFileOrigin;
    const bool laser = Kind() == commonui::SenderKind::Laser, saw = Kind() == commonui::SenderKind::Saw;
    CDeviceSetSheet sheet(44114, this);
    CPageComSetup port;
    CPageLaserCmdType laserPage;
    CPageCommpenSet comp;
    CPageCmdType cmdType;
    CDlgGraveSpeedSet speed;
    CPageCutSize size;
    CPageCommSet words;
    port.Load(m_CommPara);
    sheet.AddPage(&port);
    if (laser) {
        LoadLaserCmdType(laserPage, r);
        sheet.AddPage(&laserPage);
    } else if (saw) {
        LoadCompensation(comp, r);
        sheet.AddPage(&comp);
    } else {
        LoadCmdType(cmdType, r);
        speed.SetInitData(r);
        sheet.AddPage(&cmdType);
        sheet.AddPage(&speed);
    }
    size.Load(r);
    words.Load(r);
    sheet.AddPage(&size);
    sheet.AddPage(&words);
    if (sheet.DoModal() != IDOK) return;

    // All pages write into the same record r, so the order decides the result wherever two of them
    // set the same field.
    const auto storePages = [&]() {
        if (!laser && !saw) StoreCmdType(cmdType, r);
        words.Store(r);
        size.Store(r);
        if (saw) comp.Store(r);
        if (!laser && !saw) speed.GetSpeedData(r);
        if (laser) StoreLaserCmdType(laserPage, r);
    };
    const auto nameDialog = [&]() {
        return AskDeviceName(this, r.szMakerName, sizeof r.szMakerName, r.szModelName, sizeof r.szModelName,
                             m_strDeviceFile);
    };
    switch (sheet.m_nResultCode) {
    // Overwrites the record at its own index, after asking for the names. The port page is not
    // stored in this case, nor in the next one.
    case 1:
        storePages();
        nameDialog();
        SetGravePara(r.nIndex, r, m_strDeviceFile);
        break;
    case 2:
        // Adds the record as a new device, provided the name dialog was confirmed; otherwise the
        // file stays as it is.
        storePages();
        if (nameDialog()) AddGravePara(r, m_strDeviceFile);
        break;
    default:
        // The port combo may have changed, so the index is read before the port settings are saved
        // under it.
        DataIn();
        port.Store(m_CommPara);
        m_CommPara.byPortNo = BYTE(m_nPortIndex);
        SetGraveActiveComID(m_nPortIndex, m_strDeviceFile);
        SetGraveCommPara(m_nPortIndex, m_CommPara, m_strDeviceFile);
        storePages();
        SetGravePara(r.nIndex, r, m_strDeviceFile);
        break;
    }
    FillDevices();
    if (CWnd* p = GetDlgItem(IDC_GO_PREVIEW)) p->Invalidate(FALSE);
}

// Remembers the material size for later use, rebuilds the job record and sends the job unless
// m_bNoOutput is set. The base class OnOK is not called, so this method does not close the dialog.
void CDlgBaseGraveOut::OnOK() {
    DataIn();
    CString ini, v;
    GetINIFileName(ini);
    v.Format("%d", m_nMaterialWidth);
    WritePrivateProfileString("DEF GRAVE MATERIAL SIZE", "WIDTH", v, ini);
    v.Format("%d", m_nMaterialHeight);
    WritePrivateProfileString("DEF GRAVE MATERIAL SIZE", "HEIGHT", v, ini);
    GetGravePara();
    if (!m_bNoOutput) GraveOut();
}

// Makes sure a sender window exists before the job file is written, because GraveToFile sends its
// start and done messages to that window. FALSE means that the sender did not start, showed no
// window in time, or that writing or handing over failed.
BOOL CDlgBaseGraveOut::GraveOut() {
    using commonui::SenderKind;
    const SenderKind kind = Kind();
    HWND sender = commonui::FindSenderWindow(kind);
    if (sender) {
        commonui::BringSenderForward(sender);
    } else {
        if (!commonui::StartSender(kind, SenderCommandLine())) {
            CString program = commonui::SenderProgramName(kind);
            GetUserCfgFileName(program);
            ShowText(IDS_SENDER_NOT_STARTED, "The sender program could not be started:", program);
            return FALSE;
        }
        // The started sender gets a bounded time to show its window; messages keep flowing.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nSenderWaitMs);
        while (!(sender = commonui::FindSenderWindow(kind)) && std::chrono::steady_clock::now() < end) {
            MSG msg;
            int n = 0;
            // At most 100 messages are handled per round, so a steady flow of them cannot keep the
            // loop from checking the time limit.
            while (n++ < 100 && ::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            // The short pause keeps the wait from using a whole processor core.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!sender) {
            ShowText(IDS_GO_NO_SENDER_WINDOW, "The sender program shows no window; the job was not sent:",
                     commonui::SenderTitle(kind));
            return FALSE;
        }
    }
    CStringArray files;
    files.SetSize(0, 4);
    if (!GraveToFile(CWnd::FromHandle(sender), files)) return FALSE;
    // The window is looked up again, since the handle found earlier may no longer be valid after
    // the file has been written.
    return commonui::HandOffJob(kind, commonui::FindSenderWindow(kind), int(files.GetSize()), files);
}

// Modes 1 to 8 put the origin in a corner: 1 to 4 at the top, 5 to 8 at the bottom, odd ones left
// and even ones right. Modes 9 and 10 draw a cross through the centre. Any other mode draws
// nothing.
void CDlgBaseGraveOut::DrawCoordinate(CDC* dc, CRect rect, int mode) {
    if (!dc || mode < 1 || mode > 10) return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    CPoint origin, first, second;
    switch (mode) {
    case 1:
    case 3:
        origin = CPoint(l + 3, t + 3), first = CPoint(r - 3, t + 3), second = CPoint(l + 3, b - 3);
        break;
    case 2:
    case 4:
        origin = CPoint(r - 3, t + 3), first = CPoint(l + 3, t + 3), second = CPoint(r - 3, b - 3);
        break;
    case 5:
    case 7:
        origin = CPoint(l + 3, b - 3), first = CPoint(r - 3, b - 3), second = CPoint(l + 3, t + 3);
        break;
    case 6:
    case 8:
        origin = CPoint(r - 3, b - 3), first = CPoint(l + 3, b - 3), second = CPoint(r - 3, t + 3);
        break;
    default: {
        const int cx = (l + r) / 2, cy = (t + b) / 2;
        Axis(dc, CPoint(l, cy), CPoint(r - 1, cy), 3);
        Axis(dc, CPoint(cx, b - 1), CPoint(cx, t), 3);
        // Mode 9 names the horizontal axis x, mode 10 names it y.
        const bool xh = mode == 9;
        Label(dc, rect, CPoint(r - 1, cy + 2), xh ? "x" : "y");
        Label(dc, rect, CPoint(cx + 3, t), xh ? "y" : "x");
        return;
    }
    }
    Axis(dc, origin, first, 2);
    Axis(dc, origin, second, 2);
    // The first axis is the horizontal one. In mode 6, for example, the origin is at the bottom
    // right, x runs to the left and y upward; mode 8 has the same corner with the two names
    // swapped.
    const bool xFirst = mode == 1 || mode == 2 || mode == 5 || mode == 6;
    // Labels beside the arrow ends, inside the rectangle.
    const CPoint firstAt(first.x, first.y + (first.y > (t + b) / 2 ? -4 : 4));
    const CPoint secondAt(second.x + (second.x > (l + r) / 2 ? -4 : 4), second.y);
    Label(dc, rect, firstAt, xFirst ? "x" : "y");
    Label(dc, rect, secondAt, xFirst ? "y" : "x");
}

void CDlgBaseGraveOut::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (!dis) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect item(dis->rcItem);
    int cell = -1;
    switch (nIDCtl) {
    case IDC_GO_MIRROR:
        cell = m_bMirror ? 16 : 0;
        break;
    case IDC_GO_UPRIGHT:
        cell = m_bUpright ? 32 : 48;
        break;
    case IDC_GO_DIAGONAL:
        cell = m_bDiagonal ? 240 : 224;
        break;
    case IDC_GO_PREVIEW: {
        CPen black, red;
        black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&black);
        // The black pen selected above outlines the material rectangle. Axes and frame are drawn
        // after the preview so that it cannot cover them.
        DrawEngravePrevView(dc, item);
        red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        dc->SelectObject(&red);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 0, 0));
        CRect axes = item;
        // Moves the axes in by the width of the white frame line, which is drawn last.
        axes.DeflateRect(3, 3);
        DrawCoordinate(dc, axes, m_DevicePara.nOrientation);
        dc->SelectObject(old);
        RaisedFrame(dc, item);
        return;
    }
    default:
        CDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    commonui::DrawPictureToggle(dc, item, kPictureStrip, cell);
}

// ---- The job file and the preview's frame, shared by both kinds ---------------------------------

namespace {

// The one temporary job file of both kinds: write fills it between the sender's start and done
// messages. On failure the file is gone, the user told and the array left empty.
BOOL WriteJobFile(CWnd* sender, CStringArray& files, const std::function<void(CFile&)>& write) {
    files.RemoveAll();
    CFile file;
    CString path;
    if (!commonui::OpenGraveTempFile(file, path)) {
        ShowText(IDS_GO_FILE_NOT_WRITTEN, "The job file could not be written.");
        return FALSE;
    }
    const HWND hSender = sender ? sender->GetSafeHwnd() : NULL;
    try {
        // SendMessage returns after the sender has handled the message, so the sender knows of the
        // start before the first byte is written. Without a window the file is written all the
        // same.
        if (hSender) ::SendMessage(hSender, WM_CUTTILESTART, 0, 0);
        write(file);
        if (hSender) ::SendMessage(hSender, WM_CUTTILEDONE, 0, 0);
        // Closing belongs inside the try block, because buffered data may be written at this point
        // and that can fail too.
        file.Close();
    } catch (...) {
        // Abort closes the file without throwing, and the file has to be closed before Windows
        // will delete it.
        file.Abort();
        ::DeleteFile(path);
        ShowText(IDS_GO_FILE_NOT_WRITTEN, "The job file could not be written.", path);
        return FALSE;
    }
    // The path is added after the file is complete and closed, so the list never names a partly
    // written job. The file stays on disk for the sender.
    files.Add(path);
    return TRUE;
}

// Scale and origin that centre M in a w x h pixel item (the preview origin is M's point at the
// item's top-left corner).
void CentreMaterial(const CDRect& M, int w, int h, double& scale, CDPoint& origin) {
    const double mw = M.Width(), mh = M.Height();
    // The 10 units taken off leave a border of 5 on each side, and an almost empty material gets
    // scale 1 in place of a division by nearly zero.
    const double sx = mw > 0.00001 ? (::DPtoLP(w) - 10) / mw : 1.0;
    const double sy = mh > 0.00001 ? (::DPtoLP(h) - 10) / mh : 1.0;
    scale = std::min(sx, sy);
    // An item smaller than the border gives a negative scale. The negated test catches that and
    // NaN as well.
    if (!(scale > 1e-9)) scale = 1.0;
    // Assuming device and logical units are equal, a 100 x 50 material in a 210 x 210 item gets
    // scale 2 and the origin (-2.5, -27.5), which leaves the same space on opposite sides. The
    // formula expects M to start at (0,0).
    origin = CDPoint(mw / 2 - ::DPtoLP(w / 2) / scale, mh / 2 - ::DPtoLP(h / 2) / scale);
}

// Fills M white (with the selected pen) and returns the clip rectangle in page coordinates.
CDRect FillMaterial(CDC* dc, CDrawOutput& out, const CDRect& M, const CRect& client) {
    // The conversion uses the scale and origin of out, so both must be set before this call, as
    // PreviewMaterial does.
    const CDRect clip = out.CPtoPP(client);
    CBrush white;
    white.CreateSolidBrush(RGB(255, 255, 255));
    CBrush* old = dc->SelectObject(&white);
    const CRect px = out.PPtoCP(M);
    dc->Rectangle(px.left, px.top, px.right, px.bottom);
    dc->SelectObject(old);
    return clip;
}

// Frames the preview of M in the item rectangle: out gets the centring scale and origin, M is
// filled white, and the clip rectangle (the dialog's client area once it has a window) comes back
// in page coordinates.
CDRect PreviewMaterial(CWnd& dlg, CDC* dc, const CRect& rect, const CDRect& M, CDrawOutput& out,
                       CDPoint& origin) {
    double scale = 1;
    CentreMaterial(M, rect.Width(), rect.Height(), scale, origin);
    out.SetShowScale(scale);
    out.SetClientOrg(origin);
    CRect client = rect;
    if (dlg.GetSafeHwnd()) dlg.GetClientRect(&client);
    return FillMaterial(dc, out, M, client);
}

} // namespace

// ---- CDlgGraveOut ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgGraveOut, CDlgBaseGraveOut)

CDlgGraveOut::CDlgGraveOut(CWnd* pParent) : CDlgBaseGraveOut(pParent) {}

// Takes mirror and turn from the job record, so GetGravePara must have run, and the diagonal flag
// from the dialog. The document's page rectangle replaces m_rcPage when there is a document, and
// its change to user coordinates comes last. userOrigin is 0 without a document.
CMatric CDlgGraveOut::OutputMatrix(int& userOrigin) {
    userOrigin = 0;
    CDRect P = m_rcPage;
    if (m_pDoc) m_pDoc->GetPageRect(&P);
    CMatric m = commonui::GraveOutMatrix(P, m_CutOutPara.bMirror, m_CutOutPara.bNoRotate == 1, m_bDiagonal);
    if (m_pDoc) m *= m_pDoc->GetCorChangeToUser(userOrigin);
    return m;
}

BOOL CDlgGraveOut::GraveToFile(CWnd* sender, CStringArray& files) {
    return WriteJobFile(sender, files, [&](CFile& file) {
        int user = 0;
        CMatric m = OutputMatrix(user);
        // A user origin sets the orientation to 1, and this must happen before the header is
        // written, because the header contains the device record. The flag makes ReadDevice do the
        // same for a device chosen later.
        if (user) {
            m_DevicePara.nOrientation = 1;
            m_bOwnOrigin = 1;
        }
        commonui::WriteGraveHeader(file, m_CommPara, m_CutOutPara, m_DevicePara);
        if (m_pDoc)
            m_pDoc->WriteGraveFile(file, &m, m_DevicePara, m_CutOutPara.nPage - 1, m_DevicePara.nSet1Step,
                                   m_bLaser, m_bSelectedOnly, m_nElementOrder);
    });
}

// Paints the material first and then the copies of the page, using the same matrix as the job
// file. Without a view the white material is all that appears.
void CDlgGraveOut::DrawEngravePrevView(CDC* dc, CRect rect) {
    if (!dc) return;
    const CDRect M = m_rcMaterial;
    CDPoint origin;
    CDrawOutput out;
    CDRect clip = PreviewMaterial(*this, dc, rect, M, out, origin);
    m_ptPrevOrigin = origin;
    int user = 0;
    CMatric m = OutputMatrix(user);
    if (!m_pView) return;
    CPen white;
    white.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc->SelectObject(&white);
    const tagCUTOUTPARA& j = m_CutOutPara;
    const CDRect box = j.GetOutputRect();
    int drawn = 0;
    // Fills the grid row by row and stops when the number of copies is reached, so the last row
    // may stay incomplete.
    for (int row = 0; row < j.nCopyRows && drawn < j.nCopies; ++row)
        for (int col = 0; col < j.nCopyCols && drawn < j.nCopies; ++col, ++drawn) {
            // The origin is the page point shown at the corner of the item, so lowering it moves
            // the picture right and down. With width 90, gap 5 and margin 10, column 1 lowers x by
            // 105.
            out.SetClientOrg(CDPoint(origin.x - (col * (box.Width() + j.dCopyGapX) + j.dOffsetX),
                                     origin.y - (row * (box.Height() + j.dCopyGapY) + j.dOffsetY)));
            m_pView->DrawGravePage(dc, &out, clip, j.nPage - 1, &m, m_bSelectedOnly);
        }
    dc->SelectObject(old);
}

// ---- CDlgImageGraveOut ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgImageGraveOut, CDlgBaseGraveOut)

CDlgImageGraveOut::CDlgImageGraveOut(CWnd* pParent) : CDlgBaseGraveOut(pParent) {}

// After the header come the number 1, the tool record, the number of paths, then for each path its
// point count and three step values per point, and -1 at the end. With no paths the path count is
// left out. Paths of 3 and 2 points take 80 bytes beside header and tool record, at 4 bytes per
// number.
void CDlgImageGraveOut::WriteImageJob(CFile& file) {
    commonui::WriteGraveHeader(file, m_CommPara, m_CutOutPara, m_DevicePara);
    const CMatric m = commonui::GraveOutMatrix(m_rcMaterial, m_CutOutPara.bMirror,
                                               m_CutOutPara.bNoRotate == 1, m_bDiagonal);
    tagGRAVEKNIFEPARA tool{};
    if (m_pKnife) tool = *m_pKnife;
    // Taken while the file holds nothing but the header; the writes below change the length, so
    // this line must stay ahead of them. Without a tool the rest of the record is zero.
    tool.nRefCount = INT(file.GetLength() + 120);
    const INT one = 1;
    file.Write(&one, 4);
    file.Write(&tool, sizeof tool);
    const INT_PTR paths = m_pCounts ? m_pCounts->GetSize() : 0;
    if (paths > 0) {
        const INT n = INT(paths);
        file.Write(&n, 4);
    }
    const INT_PTR available = m_pPoints ? m_pPoints->GetSize() : 0;
    // The points of all paths lie in one array one after the other, so k runs on from path to path
    // and is not reset.
    INT_PTR k = 0;
    const int rx = m_DevicePara.nResolutionX, ry = m_DevicePara.nResolutionY, rz = m_DevicePara.nResolutionZ;
    for (INT_PTR i = 0; i < paths; ++i) {
        const INT n = INT((*m_pCounts)[i]);
        file.Write(&n, 4);
        for (INT p = 0; p < n; ++p, ++k) {
            // The counts are the caller's to keep in step with the points (checked in debug
            // builds); a missing point is written at the origin.
            ASSERT(k < available);
            const C3DDPoint q = k < available ? (*m_pPoints)[k] : C3DDPoint();
            // The page transform applies to x and y; the depth z is just converted with its own
            // resolution.
            const CDPoint xy = CDPoint(q.x, q.y) * m;
            const INT rec[3] = {commonui::MillimetreToSteps(rx, xy.x), commonui::MillimetreToSteps(ry, xy.y),
                                commonui::MillimetreToSteps(rz, q.z)};
            file.Write(rec, sizeof rec);
        }
    }
    const INT end = -1;
    file.Write(&end, 4);
}

BOOL CDlgImageGraveOut::GraveToFile(CWnd* sender, CStringArray& files) {
    return WriteJobFile(sender, files, [&](CFile& file) { WriteImageJob(file); });
}

// Shows the outline of the material and not the paths themselves. The outline passes through the
// same transform as the points in WriteImageJob, so mirror and turns affect both alike.
void CDlgImageGraveOut::DrawEngravePrevView(CDC* dc, CRect rect) {
    if (!dc) return;
    const CDRect M = m_rcMaterial;
    CDPoint origin;
    CDrawOutput out;
    const CDRect clip = PreviewMaterial(*this, dc, rect, M, out, origin);
    m_ptPrevOrigin = origin;
    const CMatric m =
        commonui::GraveOutMatrix(M, m_CutOutPara.bMirror, m_CutOutPara.bNoRotate == 1, m_bDiagonal);
    CRingArray rings;
    rings.AddRectangle(CDPoint(M.left, M.top), CDPoint(M.right, M.bottom), 0);
    rings.Change2Dimision(&m);
    CPen white;
    white.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc->SelectObject(&white);
    out.DrawRing(dc, clip, rings);
    dc->SelectObject(old);
}
