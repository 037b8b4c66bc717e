/*
 * Lays out a cutting job on a sheet of material, previews it and writes the job files that are
 * handed to a sender program. Edits reach the members through DataIn; PrepareCutData turns them
 * into m_CutOutPara, rebuilds m_pCutSet and measures m_rcJob, and the copy counts, orientation and
 * output bitmap are derived from that rectangle. A change that affects the job therefore goes
 * through RefreshJob, which keeps these steps in order, and OnCut repeats the preparation before
 * writing. In the output preview the material's length runs to the right and its width upwards, so
 * start and spacing values for X and Y change places on the way to pixels.
 */
#include "commonui/output/dlgcutout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commonui/output/cutoutresource.h"
#include "commonui/output/cutterpages.h"
#include "commonui/output/devicelists.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/outputresource.h"
#include "commonui/output/picturetoggle.h"
#include "commonui/output/portselect.h"
#include "commonui/output/senderhandoff.h"
#include "commonui/view/basedoc.h"
#include "commonui/view/showview.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/settings.h"
#include "drawbook/output/cutgraphset.h"
#include "moredialogs/devicestore.h"
#include "platform/base/inifile.h"
#include "platform/gdi/dc.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ddx.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

// Slack for comparing lengths: the edits hold float while the job rectangle is double, so an exact
// fit could otherwise fail by a rounding error.
constexpr double kEps = 0.00001;
// Copies counted per axis at most: the record keeps the number of copies in 16 bits.
constexpr int kMaxCopiesPerAxis = 32767;

// The position in this table is also the index into m_edits, and DoDataExchange loops over exactly
// eight entries.
const int kLengthEdits[8] = {IDC_CO_MATERIAL_W, IDC_CO_MATERIAL_L, IDC_CO_OUT_W,   IDC_CO_OUT_L,
                             IDC_CO_START_X,    IDC_CO_START_Y,    IDC_CO_SPACE_X, IDC_CO_SPACE_Y};

// One owner-drawn button: its control id, the two numbers passed to DrawPictureToggle for the
// pressed and released state, and the string id of its tooltip.
struct ToggleInfo {
    int id;
    int on, off;
    UINT tip;
};
const ToggleInfo kToggles[5] = {{IDC_CO_ROTATE, 32, 48, IDS_CO_TIP_ROTATE},
                                {IDC_CO_MIRROR, 16, 0, IDS_CO_TIP_MIRROR},
                                {IDC_CO_TEXTBORDER, 80, 64, IDS_CO_TIP_TEXTBORDER},
                                {IDC_CO_PAGEBORDER, 144, 128, IDS_CO_TIP_PAGEBORDER},
                                {IDC_CO_BLOCKBORDER, 112, 96, IDS_CO_TIP_BLOCKBORDER}};

// The keys and values of a section in file order.
void ReadSection(const CString& file, const char* section, std::vector<CString>& keys,
                 std::vector<CString>& values) {
    std::vector<char> buf(32768);
    // The call fills the buffer with zero-terminated "key=value" strings one after another and
    // returns their length. The loop stops at that length or at an empty string.
    const DWORD n = GetPrivateProfileSection(section, buf.data(), DWORD(buf.size()), file);
    const char* p = buf.data();
    const char* end = buf.data() + n;
    while (p < end && *p) {
        const std::string line(p);
        p += line.size() + 1;
        // Only the first '=' separates, so a value may contain more of them. A line without one
        // becomes a key with an empty value, which keeps both vectors equally long.
        const size_t eq = line.find('=');
        keys.emplace_back(line.substr(0, eq).c_str());
        values.emplace_back(eq == std::string::npos ? "" : line.substr(eq + 1).c_str());
    }
}

// The first and second runs of decimal digits of text as whole numbers (0 for a missing run).
void TwoNumbers(const char* text, int& first, int& second) {
    int v[2] = {0, 0};
    int k = 0;
    const char* p = text;
    while (*p && k < 2) {
        if (*p >= '0' && *p <= '9') {
            long long n = 0;
            while (*p >= '0' && *p <= '9') {
                // Further digits are skipped once n has reached 100000000, so the largest result
                // is 999999999 and fits an int. Anything that is not a digit separates: "2100 x
                // 2970" gives 2100 and 2970, and "210.5 x 297" gives 210 and 5.
                if (n < 100000000) n = n * 10 + (*p - '0');
                ++p;
            }
            v[k++] = int(n);
        } else {
            ++p;
        }
    }
    first = v[0];
    second = v[1];
}

int Trunc(double v) {
    return CDrawOutput::TruncInt(v);
}

void ShowMemDCFails() {
    AfxMessageBox("Create memDC Fails", MB_OK);
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgCutOut, CDlgUnit)

BEGIN_MESSAGE_MAP(CDlgCutOut, CDlgUnit)
ON_WM_DESTROY()
ON_WM_DRAWITEM()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_HSCROLL()
ON_CBN_SELCHANGE(IDC_CO_MATERIAL, &CDlgCutOut::OnSelchangeMaterial)
ON_CBN_SELCHANGE(IDC_CO_COLOR, &CDlgCutOut::OnSelchangeColor)
ON_CBN_SELCHANGE(IDC_CO_RATIO, &CDlgCutOut::OnSelchangeRatio)
ON_CBN_SELCHANGE(IDC_CO_BLOCKSPACE, &CDlgCutOut::OnSelchangeBlockSpace)
ON_CBN_SELCHANGE(IDC_CO_REGION, &CDlgCutOut::OnSelchangeRegion)
ON_CBN_SELCHANGE(IDC_CO_DEVICE, &CDlgCutOut::OnSelchangeDevice)
ON_CBN_SELCHANGE(IDC_CO_PORT, &CDlgCutOut::OnSelchangePort)
ON_CBN_SELCHANGE(IDC_CO_SAVEPAPER, &CDlgCutOut::OnRefresh)
ON_BN_CLICKED(IDC_CO_ALLCOLOR, &CDlgCutOut::OnAllColor)
ON_BN_CLICKED(IDC_CO_MULTIPEN, &CDlgCutOut::OnMultiPen)
ON_BN_CLICKED(IDC_CO_USECOPIES, &CDlgCutOut::OnCopies)
ON_BN_CLICKED(IDC_CO_COLORBYCOLOR, &CDlgCutOut::OnRefresh)
ON_BN_CLICKED(IDC_CO_REFRESH, &CDlgCutOut::OnRefresh)
ON_BN_CLICKED(IDC_CO_ASSIGNPEN, &CDlgCutOut::OnAssignPen)
ON_BN_CLICKED(IDC_CO_ADDDEVICE, &CDlgCutOut::OnAddDevice)
ON_BN_CLICKED(IDC_CO_PORTSETUP, &CDlgCutOut::OnPortSetup)
ON_BN_CLICKED(IDC_CO_DEVPARA, &CDlgCutOut::OnDeviceParameters)
ON_BN_CLICKED(IDC_CO_CUT, &CDlgCutOut::OnCut)
ON_BN_CLICKED(IDC_CO_TESTCUT, &CDlgCutOut::OnTestCut)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CO_ROTATE, IDC_CO_ROTATE, &CDlgCutOut::OnToggle)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CO_MIRROR, IDC_CO_MIRROR, &CDlgCutOut::OnToggle)
ON_CONTROL_RANGE(BN_CLICKED, IDC_CO_TEXTBORDER, IDC_CO_BLOCKBORDER, &CDlgCutOut::OnToggle)
END_MESSAGE_MAP()

CDlgCutOut::CDlgCutOut(CWnd* pParent) : CDlgUnit(IDD_CUTOUT, pParent) {}

// Defined here, where the classes held by the unique_ptr members are complete, as deleting them
// requires.
CDlgCutOut::~CDlgCutOut() = default;

// Fills three parallel arrays, with pens numbered from 1 and an empty name where names is shorter
// than colours. SetInitColorCmb reads them while the dialog opens, so this has to be called before
// DoModal.
void CDlgCutOut::SetOutputColorIndex(const CStringArray& names, const CDWordArray& colours) {
    m_arrColorName.RemoveAll();
    m_arrColor.RemoveAll();
    m_arrPenID.RemoveAll();
    for (INT_PTR i = 0; i < colours.GetSize(); ++i) {
        m_arrColor.Add(colours[i]);
        m_arrColorName.Add(i < names.GetSize() ? names[i] : CString());
        m_arrPenID.Add(WORD(i + 1));
    }
}

void CDlgCutOut::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    for (int i = 0; i < 8; ++i)
        DDX_Control(pDX, kLengthEdits[i], m_edits[i]);
    DDX_Control(pDX, IDC_CO_SAVEPAPER, m_cmbSavePaper);
    DDX_Control(pDX, IDC_CO_DEVICE, m_cmbDevice);
    DDX_Control(pDX, IDC_CO_PORT, m_cmbPort);
    DDX_Control(pDX, IDC_CO_MATERIAL, m_cmbMaterial);
    DDX_Control(pDX, IDC_CO_BLOCKSPACE, m_cmbBlockSpace);
    DDX_Control(pDX, IDC_CO_RATIO, m_cmbRatio);
    DDX_Control(pDX, IDC_CO_REGION, m_cmbRegion);
    DDX_Control(pDX, IDC_CO_COLOR, m_cmbColor);
    DDX_Control(pDX, IDC_CO_OUTSCROLL, m_scroll);
    DDX_TextMetric(pDX, IDC_CO_MATERIAL_W, m_fMaterialW);
    DDX_TextMetric(pDX, IDC_CO_MATERIAL_L, m_fMaterialL);
    DDX_TextMetric(pDX, IDC_CO_OUT_W, m_fOutW);
    DDX_TextMetric(pDX, IDC_CO_OUT_L, m_fOutL);
    DDX_TextMetric(pDX, IDC_CO_START_X, m_fStartX);
    DDX_TextMetric(pDX, IDC_CO_START_Y, m_fStartY);
    DDX_TextMetric(pDX, IDC_CO_SPACE_X, m_fSpaceX);
    DDX_TextMetric(pDX, IDC_CO_SPACE_Y, m_fSpaceY);
    DDX_Text(pDX, IDC_CO_COPIES, m_nCopies);
    DDX_Text(pDX, IDC_CO_PAGE, m_nPage);
    DDX_Text(pDX, IDC_CO_PEN, m_nPenNo);
    DDX_Check(pDX, IDC_CO_ALLCOLOR, m_bAllColor);
    DDX_Check(pDX, IDC_CO_SORT, m_b1233);
    DDX_Check(pDX, IDC_CO_USECOPIES, m_bCopies);
    DDX_Check(pDX, IDC_CO_COLORBYCOLOR, m_bColorByColor);
    DDX_Check(pDX, IDC_CO_MULTIPEN, m_bMultiPen);
    DDX_CBIndex(pDX, IDC_CO_SAVEPAPER, m_nSavePaper);
    // Copies and page count from 1. The lower limit is applied to the members only; the edit shows
    // the corrected number after the next DataOut.
    if (pDX->m_bSaveAndValidate) {
        if (m_nCopies < 1) m_nCopies = 1;
        if (m_nPage < 1) m_nPage = 1;
    }
}

BOOL CDlgCutOut::DataIn() {
    // Without a window the members are taken as they are, so the layout methods also work before
    // the dialog exists.
    if (!GetSafeHwnd()) return TRUE;
    return UpdateData(TRUE);
}

void CDlgCutOut::DataOut() {
    if (GetSafeHwnd()) UpdateData(FALSE);
}

// ---- Layout rules -------------------------------------------------------------------------------

int CDlgCutOut::CheckPaperSize() {
    // Returns 0 if a side had to be cut down to the device's maximum; the caller then has to show
    // the new size with DataOut.
    int same = 1;
    const int maxW = m_CutterPara.nMaxWidth;
    const int maxL = m_CutterPara.nMaxHeight;
    if (m_fMaterialW > float(maxW)) m_fMaterialW = float(maxW), same = 0;
    if (m_fMaterialL > float(maxL)) m_fMaterialL = float(maxL), same = 0;
    return same;
}

// Tells whether the rotate button may act, and fixes the orientation where just one fits. With
// material 2100 by 2970 and a job of 1000 by 2500, the long side exceeds 2100, so upright is
// forced and 0 returned. It needs a current m_rcJob and has to follow SetCutOutPara, which would
// overwrite bNoRotate from m_bUpright.
int CDlgCutOut::CanbeRotate() {
    DataIn();
    if (!CheckPaperSize()) DataOut();
    const double w = m_rcJob.Width(), h = m_rcJob.Height();
    const double W = m_fMaterialW, L = m_fMaterialL;
    // The shorter material side holds the longer job side, so both orientations fit and the user's
    // choice stays.
    if (std::min(W, L) + kEps > std::max(w, h)) return 1;
    if (w < W + kEps && h < L + kEps) {
        m_CutOutPara.bNoRotate = 0;
        m_bUpright = 1;
        return 0;
    }
    if (w < L + kEps && h < W + kEps) {
        m_CutOutPara.bNoRotate = 1;
        m_bUpright = 0;
        return 1;
    }
    return 1;
}

// Gives the space one copy takes on the material, with Width() measured across it and Height()
// along it. The job is turned first if bNoRotate is 1, so that flag must be up to date.
CDRect CDlgCutOut::GetRealOutPageSize() {
    double w = m_rcJob.Width(), h = m_rcJob.Height();
    if (m_CutOutPara.bNoRotate == 1) std::swap(w, h);
    // Rounds up to whole units while the small slack keeps exact sizes: 100.3 becomes 101, 100
    // stays 100.
    const double a = std::trunc(w + 1 - kEps);
    const double b = std::trunc(h + 1 - kEps);
    const double W = m_fMaterialW, L = m_fMaterialL;
    // Tiles per axis; a material side below 1 mm gives one tile (the cut then writes nothing).
    const auto tiles = [](double extent, double size) -> double {
        if (size < 1 || extent <= size) return 1;
        double n = std::trunc(extent / size);
        if (n * size + kEps < extent) n += 1;
        return n;
    };
    const double n = tiles(a, W);
    const double m = tiles(b, L);
    const double across = n == 1 ? a : W;
    // A job wider than the material is cut in n strips, laid one after another. With material 2100
    // by 2970, a job of 2500 by 1000 needs two strips and takes 2100 by 2000. At a length of 4000
    // each strip also needs two sheets, which gives 2 * 2 * 2970 = 11880.
    const double along = n == 1 ? b : (m == 1 ? n * b : n * m * L);
    return CDRect(0, 0, across, along);
}

// Counts the copies that fit in both directions. Besides the two results it sets m_nCopiesAcross
// and m_nCopiesAlong, which the previews use, and may lower m_nCopies.
void CDlgCutOut::GetCopyHorzVertNumber(int& across, int& along) {
    DataIn();
    const CDRect out = GetRealOutPageSize();
    const double ea = out.Width(), eb = out.Height();
    if (ea < kEps || eb < kEps) {
        across = along = 1;
        m_nCopiesAcross = m_nCopiesAlong = 1;
        return;
    }
    // A material side below 1 mm: one copy (the cut itself then writes nothing).
    const bool noMaterial = m_fMaterialW < 1 || m_fMaterialL < 1;
    // One axis: copies of extent e with spacing gap from the start offset within size. A
    // spacing at or below minus the extent never advances: one copy.
    const auto count = [](double size, double start, double e, double gap) {
        // This test also guarantees that the loop below makes progress, since each round then
        // takes off a positive amount.
        if (gap <= -e) return 1;
        double r = std::trunc(size - start);
        int n = 0;
        // The gap is not needed after the last copy, so only the extent is tested. Size 2100,
        // start 100, extent 500 and gap 50 leave 2000, 1450, 900 and then 350, which makes three
        // copies. An extent that does not fit even once still counts as one.
        while (r - e >= 0 && n < kMaxCopiesPerAxis) {
            ++n;
            r = r - e - gap;
        }
        return std::max(n, 1);
    };
    across = noMaterial ? 1 : count(m_fMaterialW, m_fStartX, ea, m_fSpaceX);
    along = noMaterial ? 1 : count(m_fMaterialL, m_fStartY, eb, m_fSpaceY);
    m_nCopiesAcross = across;
    m_nCopiesAlong = along;
    const long long fit = (long long)across * along;
    // The wanted number is lowered to what fits but never raised. Only its own edit is rewritten,
    // so the text in the other fields is left alone.
    if (fit < m_nCopies) {
        m_nCopies = int(fit);
        if (GetSafeHwnd()) {
            CString text;
            text.Format("%d", m_nCopies);
            SetDlgItemText(IDC_CO_COPIES, text);
        }
    }
}

// Takes the page number from 0, reads the page rectangle and its split lines, and starts again
// with region 0. It must run before PrepareCutData, which cuts to m_rcRegion.
void CDlgCutOut::ResetPageInfo(int page) {
    if (m_pDoc) m_pDoc->GetPageRect(&m_rcPage);
    m_arrSplitX.RemoveAll();
    m_arrSplitY.RemoveAll();
    if (m_pDrawBook) {
        if (CGraphSet* set = m_pDrawBook->GetGraphSet()) {
            for (int horizontal = 0; horizontal < 2; ++horizontal) {
                // Called with a null pointer first for the number of positions, then again to fill
                // a vector of that size.
                const int n = set->GetSplitPos(page, horizontal, nullptr);
                if (n <= 0) continue;
                std::vector<double> pos(static_cast<size_t>(n));
                set->GetSplitPos(page, horizontal, pos.data());
                // GetRegionInfo treats neighbouring entries as the two edges of a region, so the
                // positions must be in ascending order.
                std::sort(pos.begin(), pos.end());
                for (double v : pos)
                    (horizontal ? m_arrSplitY : m_arrSplitX).Add(v);
            }
        }
    }
    if (GetSafeHwnd()) {
        m_cmbRegion.ResetContent();
        const int count = GetRegionCount();
        for (int i = 0; i < count; ++i) {
            CString text;
            text.Format("%d", i + 1);
            const int item = m_cmbRegion.AddString(text);
            // The list shows numbers from 1, while the item data holds the region index from 0.
            m_cmbRegion.SetItemData(item, DWORD_PTR(i));
        }
        m_cmbRegion.SetCurSel(0);
    }
    ResetRegionInfo(0);
}

// Regions are numbered row by row. With two splits in X there are three columns, so region 4 is
// column 1 of row 1. An index out of range yields the whole page.
CDRect CDlgCutOut::GetRegionInfo(int region) {
    const int nx = int(m_arrSplitX.GetSize());
    const int ny = int(m_arrSplitY.GetSize());
    if (region < 0 || region >= GetRegionCount()) return m_rcPage;
    const int col = region % (nx + 1);
    const int row = region / (nx + 1);
    const double s = m_nBlockSpace;
    CDRect r;
    // Edges at a split are moved outwards by the block space and edges of the page stay. With a
    // split at 1000 and a space of 10, the left region ends at 1010 and the right one starts at
    // 990, so they share 20.
    r.left = col == 0 ? m_rcPage.left : m_arrSplitX[col - 1] - s;
    r.right = col == nx ? m_rcPage.right : m_arrSplitX[col] + s;
    r.top = row == 0 ? m_rcPage.top : m_arrSplitY[row - 1] - s;
    r.bottom = row == ny ? m_rcPage.bottom : m_arrSplitY[row] + s;
    return r;
}

void CDlgCutOut::ResetRegionInfo(int region) {
    // Typed values are read before DataOut below writes the whole form, or they would be lost.
    DataIn();
    m_nRegion = region;
    m_rcRegion = GetRegionInfo(region);
    // The shown output size is the scaled region rounded to the nearest whole number: 1235 at 50
    // percent gives 617.5 and is shown as 618.
    m_fOutW = float(std::floor(m_rcRegion.Width() * m_nRatio / 100.0 + 0.5));
    m_fOutL = float(std::floor(m_rcRegion.Height() * m_nRatio / 100.0 + 0.5));
    if (GetSafeHwnd()) {
        if (CWnd* prev = GetDlgItem(IDC_CO_PAGEPREVIEW)) prev->Invalidate(FALSE);
    }
    DataOut();
    DataIn();
}

// ---- The job record -----------------------------------------------------------------------------

void CDlgCutOut::SetCutOutPara(tagCUTOUTPARA& para) {
    // Copies the form into the record. Pages count from 0 there, the ratio becomes a factor, -1
    // stands for all colours, and bNoRotate is the opposite of m_bUpright. The column and row
    // numbers are those of the last count, so PrepareCutData sets them again once the job has been
    // measured.
    DataIn();
    para.nPage = m_nPage - 1;
    para.nMaterialWidth = Trunc(m_fMaterialW);
    para.nMaterialHeight = Trunc(m_fMaterialL);
    para.SetOutputRect(m_rcRegion);
    para.bSortStart = m_b1233;
    para.bPageBorder = m_bPageBorder;
    para.bCharBox = m_bTextBorder;
    para.bBlockBox = m_bTextBlockBorder;
    para.bMirror = m_bMirror;
    para.dScale = m_nRatio / 100.0;
    para.bNoRotate = m_bUpright ? 0 : 1;
    para.nColor = m_bAllColor ? -1 : m_nColorIndex;
    para.nSavePaper = m_nSavePaper;
    para.nTextGroup = 2;
    para.bMultiPen = m_bMultiPen;
    para.dOffsetX = m_fStartX;
    para.dOffsetY = m_fStartY;
    para.nHatchFill = SHORT(m_bColorByColor ? 1 : 0);
    para.nCopies = SHORT(std::clamp(m_nCopies, 1, 32767));
    para.dCopyGapX = m_fSpaceX;
    para.dCopyGapY = m_fSpaceY;
    para.nCopyCols = m_nCopiesAcross;
    para.nCopyRows = m_nCopiesAlong;
    para.nReserved = 0;
}

void CDlgCutOut::ResetOutOffsets() {
    // The start in Y lies along the material and so gives the horizontal offset, and the start in
    // X gives the vertical one. OnMouseMove makes the reverse conversion.
    const double s = OutScale();
    m_nOutX = LPtoDP(m_fStartY * s);
    m_nOutY = LPtoDP(m_fStartX * s);
}

// Rebuilds the job from the form. The record comes first because the cut set works from it; the
// job rectangle follows, and the copies can only be counted once that is known. Without a drawing
// book no cut set is made, and the code using m_pCutSet has to test for null.
void CDlgCutOut::PrepareCutData() {
    CWaitCursor wait;
    SetCutOutPara(m_CutOutPara);
    ResetOutOffsets();
    if (m_pDrawBook) {
        if (m_pCutSet)
            m_pCutSet->ClearMyself();
        else
            m_pCutSet = std::make_unique<CCutGraphSet>(m_pDrawBook);
        if (m_bPageBorder) {
            CRingArray page, clipped;
            page.AddRectangle(CDPoint(m_rcPage.left, m_rcPage.top), CDPoint(m_rcPage.right, m_rcPage.bottom),
                              0);
            // Only the part of the page border inside the region is cut, and for a region that the
            // border does not touch nothing is added.
            GetCutRing(clipped, m_rcRegion, page, 1);
            if (clipped.GetRingNumbers() > 0) {
                tagCUTOUTPARA copy = m_CutOutPara;
                // The border goes in with a copy of the record, so switching nHatchFill off here
                // does not affect the rest of the job.
                copy.nHatchFill = 0;
                m_pCutSet->AddRingArray(nullptr, 0, clipped, copy, 1);
            }
        }
        m_pCutSet->m_nSavePaper = m_nSavePaper;
        m_pCutSet->m_rcOutput = m_rcRegion;
        m_pCutSet->PrepareCutData(nullptr, m_CutOutPara);
        m_rcJob = m_pCutSet->GetAllEleRect(0);
    }
    int across = 1, along = 1;
    GetCopyHorzVertNumber(across, along);
    m_CutOutPara.nCopyCols = across;
    m_CutOutPara.nCopyRows = along;
    m_CutOutPara.nCopies = SHORT(std::clamp(m_nCopies, 1, 32767));
}

// ---- Opening ------------------------------------------------------------------------------------

BOOL CDlgCutOut::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    for (auto& e : m_edits)
        e.CreateSpin();
    m_tip.Create(this, TTS_ALWAYSTIP);
    for (const ToggleInfo& t : kToggles) {
        CString text;
        text.LoadString(t.tip);
        if (CWnd* b = GetDlgItem(t.id)) m_tip.AddTool(b, text);
    }
    m_tip.Activate(TRUE);

    // The port list must be filled before the stored port is searched in it further down.
    FillCommPortCmb(&m_cmbPort);
    {
        CString dlgIni;
        GetDialogINIFileName(dlgIni);
        std::vector<CString> keys, values;
        ReadSection(dlgIni, "SAVEPAPER", keys, values);
        for (const CString& v : values)
            m_cmbSavePaper.AddString(v);
    }

    // At least one own cutter: the cutter list closes after its message when it still has none,
    // and the dialog then ends as with Cancel.
    {
        CStringArray names;
        CWordArray ids;
        if (GetUserCutterName(names, ids) == 0) {
            CDlgCutterList list(this);
            list.DoModal();
            // The arrays are emptied before the second query so that it starts from nothing.
            names.RemoveAll();
            ids.RemoveAll();
            if (GetUserCutterName(names, ids) == 0) {
                EndDialog(IDCANCEL);
                return FALSE;
            }
        }
    }
    FillDevices();

    m_nPortID = GetActiveComID();
    // Stays -1 if the stored port is not in the list; LoadPortRecord then asks the device store,
    // even for a spooler port.
    int portItem = -1;
    for (int i = 0; i < m_cmbPort.GetCount(); ++i)
        if (int(m_cmbPort.GetItemData(i)) == m_nPortID) {
            portItem = i;
            m_cmbPort.SetCurSel(i);
            break;
        }
    m_cmbSavePaper.SetCurSel(0);
    m_nSavePaper = 0;
    LoadPortRecord(portItem);

    SetInitMaterialSize();
    SetInitColorCmb();
    SetInitOutRatio();
    SetInitBlockSpace();
    SetInitPrevBmp();

    m_nPage = (m_pView ? m_pView->GetCurrPage() : 0) + 1;
    // ResetPageInfo reads the form back through ResetRegionInfo. The material size loaded above
    // must be in the edits by then, or their old content would replace it.
    DataOut();
    ResetPageInfo(m_nPage - 1);
    // The same order as in RefreshJob: the job has to be measured before its orientation is
    // checked, and the bitmap is drawn with the outcome of both.
    PrepareCutData();
    CanbeRotate();
    SetInitOutBmp();
    DataOut();
    EnableColorCombo();
    if (CWnd* w = GetDlgItem(IDC_CO_USECOPIES)) OnCopies(), (void)w;
    return TRUE;
}

void CDlgCutOut::FillDevices() {
    CStringArray names;
    CWordArray ids;
    GetUserCutterName(names, ids);
    m_cmbDevice.ResetContent();
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int item = m_cmbDevice.AddString(names[i]);
        m_cmbDevice.SetItemData(item, ids[i]);
    }
    const int active = GetActiveCutterID();
    // If the active cutter is no longer in the list, the first entry is taken. The record is read
    // from the store again, so changes that were only in m_CutterPara are gone after this call.
    int sel = 0;
    for (int i = 0; i < m_cmbDevice.GetCount(); ++i)
        if (int(m_cmbDevice.GetItemData(i)) == active) {
            sel = i;
            break;
        }
    if (m_cmbDevice.GetCount() > 0) {
        m_cmbDevice.SetCurSel(sel);
        GetCutterPara(int(m_cmbDevice.GetItemData(sel)), m_CutterPara);
    }
}

void CDlgCutOut::LoadPortRecord(int item) {
    // A spooler port's record is made up here, with the list text as port name. The name is cut to
    // the field's size, and clearing the field first keeps it terminated.
    if ((m_nPortID & kSpoolerPortId) && item >= 0) {
        m_CommPara.byPortKind = kPortUsb;
        m_CommPara.byPortNo = 0;
        CString text;
        m_cmbPort.GetLBText(item, text);
        std::memset(m_CommPara.szPortName, 0, sizeof m_CommPara.szPortName);
        std::strncpy(m_CommPara.szPortName, text, sizeof m_CommPara.szPortName - 1);
    } else {
        GetCommPara(m_nPortID, m_CommPara);
    }
    m_CommPara.byPortID = BYTE(m_nPortID & 0xFF);
}

void CDlgCutOut::SetInitMaterialSize() {
    CString ini, dlgIni;
    GetINIFileName(ini);
    GetDialogINIFileName(dlgIni);
    char buf[400] = {};
    // With a null key the call returns all key names of the section, each ending in a zero, with
    // an extra zero after the last. As many names are used as fit into the buffer; if there are
    // none, lists and sizes stay untouched.
    GetPrivateProfileString("MATERIAL SIZE", NULL, "NOT FOUND", buf, sizeof buf, ini);
    if (std::strcmp(buf, "NOT FOUND") == 0 || buf[0] == 0) return;
    std::vector<CString> keys;
    for (const char* p = buf; *p; p += std::strlen(p) + 1)
        keys.emplace_back(p);

    std::vector<CString> ownKeys, ownValues;
    ReadSection(dlgIni, "USEDEFINE", ownKeys, ownValues);
    if (GetSafeHwnd()) m_cmbMaterial.ResetContent();
    m_arrMaterialW.RemoveAll();
    m_arrMaterialL.RemoveAll();
    if (GetSafeHwnd()) {
        m_cmbMaterial.AddString(ownValues.empty() ? CString() : ownValues[0]);
        for (const CString& k : keys)
            m_cmbMaterial.AddString(k);
    }
    // Entry 0 stands for the user-defined item at the top of the list, so an index into these
    // arrays equals the list position.
    m_arrMaterialW.Add(0);
    m_arrMaterialL.Add(0);
    for (const CString& k : keys) {
        char value[128] = {};
        GetPrivateProfileString("MATERIAL SIZE", k, "", value, sizeof value, ini);
        int w = 0, l = 0;
        TwoNumbers(value, w, l);
        m_arrMaterialW.Add(DWORD(w));
        m_arrMaterialL.Add(DWORD(l));
    }
    // Index 1 exists because the method has returned above when there was no key. The user-defined
    // entry starts with the first listed size.
    m_arrMaterialW[0] = m_arrMaterialW[1];
    m_arrMaterialL[0] = m_arrMaterialL[1];
    if (GetSafeHwnd()) m_cmbMaterial.SetCurSel(0);
    // The opening size is the one OnCancel saved last, or 2100 by 2970, and need not match the
    // selected list entry.
    m_fMaterialW = float(int(GetPrivateProfileInt("DEFMATERIAL SIZE", "WIDTH", 2100, ini)));
    m_fMaterialL = float(int(GetPrivateProfileInt("DEFMATERIAL SIZE", "HEIGHT", 2970, ini)));
}

// Ratio and block-space lists: key names as texts, numeric values as item data. A ratio that is
// not a positive number is left out (it would scale the job to nothing).
static void FillValueCombo(CComboBox& combo, const char* section, bool positiveOnly) {
    CString ini;
    GetINIFileName(ini);
    std::vector<CString> keys, values;
    ReadSection(ini, section, keys, values);
    combo.ResetContent();
    for (size_t i = 0; i < keys.size(); ++i) {
        const int v = std::atoi(values[i]);
        // Item data is attached to the position AddString returns, so skipped keys leave no gap
        // between texts and values.
        if (positiveOnly && v <= 0) continue;
        const int item = combo.AddString(keys[i]);
        combo.SetItemData(item, DWORD_PTR(v));
    }
    combo.SetCurSel(0);
}

void CDlgCutOut::SetInitOutRatio() {
    FillValueCombo(m_cmbRatio, "CUTRATIO", true);
}

void CDlgCutOut::SetInitBlockSpace() {
    FillValueCombo(m_cmbBlockSpace, "ADDSPACE", false);
}

void CDlgCutOut::SetInitColorCmb() {
    m_cmbColor.ResetContent();
    for (INT_PTR i = 0; i < m_arrColor.GetSize(); ++i) {
        CString text;
        text.Format("%d ", int(m_arrPenID[i]));
        text += m_arrColorName[i];
        const int item = m_cmbColor.AddString(text);
        m_cmbColor.SetItemData(item, m_arrColor[i]);
    }
    m_cmbColor.SetCurSel(0);
}

void CDlgCutOut::EnableColorCombo() {
    // A single colour is needed when not all colours are cut, and also with several pens, where
    // OnAssignPen gives a number to the selected colour.
    if (CWnd* c = GetDlgItem(IDC_CO_COLOR)) c->EnableWindow(m_bMultiPen || !m_bAllColor);
}

// Takes over a number typed into one of the two lists. The text goes through atoi, so trailing
// characters are ignored and "85%" gives 85. A ratio of 0 or less changes nothing.
void CDlgCutOut::ResetCombox(int id) {
    CComboBox& combo = id == IDC_CO_RATIO ? m_cmbRatio : m_cmbBlockSpace;
    char text[13] = {};
    combo.GetWindowText(text, sizeof text);
    const int v = std::atoi(text);
    if (id == IDC_CO_RATIO && v <= 0) return; // a ratio must scale the job to something
    CString fmt, shown;
    fmt.LoadString(id == IDC_CO_RATIO ? IDS_FORMAT_INT_B : IDS_FORMAT_INT_A);
    if (fmt.IsEmpty()) fmt = "%d";
    shown.Format(fmt, v);
    // A number already in the list is selected again; just a new one is inserted at the top, so
    // repeated Enter makes no duplicates.
    int item = combo.FindStringExact(-1, shown);
    if (item < 0) {
        item = combo.InsertString(0, shown);
        combo.SetItemData(item, DWORD_PTR(v));
    }
    combo.SetCurSel(item);
    if (id == IDC_CO_RATIO) {
        m_nRatio = v;
    } else {
        m_nBlockSpace = v;
        // The block space moves the region's edges, so the region must be worked out again before
        // RefreshJob cuts to it. The ratio takes effect through the job record alone.
        ResetRegionInfo(m_nRegion);
    }
    RefreshJob();
}

BOOL CDlgCutOut::PreTranslateMessage(MSG* pMsg) {
    if (m_tip.GetSafeHwnd()) m_tip.RelayEvent(pMsg);
    // The previews are plain statics: their clicks and drags are the dialog's.
    if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONUP) &&
        pMsg->hwnd != m_hWnd) {
        // A click on a preview carries that window's coordinates. They are converted to the
        // dialog's, which the mouse handlers expect, and the message is then swallowed.
        const HWND out = ::GetDlgItem(m_hWnd, IDC_CO_OUTPREVIEW);
        const HWND prev = ::GetDlgItem(m_hWnd, IDC_CO_PAGEPREVIEW);
        if (pMsg->hwnd && (pMsg->hwnd == out || pMsg->hwnd == prev)) {
            POINT p{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
            ::ClientToScreen(pMsg->hwnd, &p);
            ::ScreenToClient(m_hWnd, &p);
            const UINT flags = UINT(pMsg->wParam);
            if (pMsg->message == WM_LBUTTONDOWN)
                OnLButtonDown(flags, CPoint(p.x, p.y));
            else if (pMsg->message == WM_MOUSEMOVE)
                OnMouseMove(flags, CPoint(p.x, p.y));
            else
                OnLButtonUp(flags, CPoint(p.x, p.y));
            return TRUE;
        }
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        const HWND focus = ::GetFocus();
        for (int id : {IDC_CO_RATIO, IDC_CO_BLOCKSPACE}) {
            const HWND combo = ::GetDlgItem(m_hWnd, id);
            // The focus is usually in the edit inside the combo box, hence the IsChild test. Enter
            // applies the typed number here; elsewhere it moves to the next control.
            if (combo && (focus == combo || ::IsChild(combo, focus))) {
                ResetCombox(id);
                return TRUE;
            }
        }
        NextDlgCtrl();
        return TRUE;
    }
    return CDlgUnit::PreTranslateMessage(pMsg);
}

void CDlgCutOut::OnOK() {
    // Enter never closes the dialog.
}

void CDlgCutOut::OnCancel() {
    // The material size is saved in whole units under the keys SetInitMaterialSize reads, so the
    // next opening starts with it.
    DataIn();
    CString ini, text;
    GetINIFileName(ini);
    text.Format("%d", Trunc(m_fMaterialW));
    WritePrivateProfileString("DEFMATERIAL SIZE", "WIDTH", text, ini);
    text.Format("%d", Trunc(m_fMaterialL));
    WritePrivateProfileString("DEFMATERIAL SIZE", "HEIGHT", text, ini);
    EndDialog(IDCANCEL);
}

void CDlgCutOut::OnDestroy() {
    m_pCutSet.reset();
    m_bmpPrev.DeleteObject();
    m_bmpOut.DeleteObject();
    // A paint that arrives late must not use the bitmaps just deleted, and both drawing methods
    // test these flags.
    m_bPrevReady = m_bOutReady = FALSE;
    m_arrMaterialW.RemoveAll();
    m_arrMaterialL.RemoveAll();
    m_arrSplitX.RemoveAll();
    m_arrSplitY.RemoveAll();
    CDlgUnit::OnDestroy();
}

// ---- Changes ------------------------------------------------------------------------------------

void CDlgCutOut::RefreshJob() {
    // The one path from a changed setting to a new preview. CanbeRotate needs the rectangle
    // measured by PrepareCutData, and the bitmap needs the orientation it settles. DataOut comes
    // last to show a size or copy number that was reduced on the way.
    DataIn();
    PrepareCutData();
    CanbeRotate();
    SetInitOutBmp();
    DataOut();
    if (CWnd* out = GetDlgItem(IDC_CO_OUTPREVIEW)) out->Invalidate(FALSE);
}

void CDlgCutOut::OnRefresh() {
    RefreshJob();
}

void CDlgCutOut::OnSelchangeMaterial() {
    const int sel = m_cmbMaterial.GetCurSel();
    if (sel < 0 || sel >= int(m_arrMaterialW.GetSize())) return;
    DataIn();
    m_fMaterialW = float(int(m_arrMaterialW[sel]));
    m_fMaterialL = float(int(m_arrMaterialL[sel]));
    // The chosen sheet may exceed the device's maximum, so it is limited before it is shown.
    CheckPaperSize();
    DataOut();
    RefreshJob();
}

void CDlgCutOut::OnSelchangeColor() {
    const int sel = m_cmbColor.GetCurSel();
    if (sel < 0) return;
    DataIn();
    m_nColorIndex = sel;
    // The pen edit follows the selected colour, so OnAssignPen starts from the number this colour
    // has now.
    if (sel < int(m_arrPenID.GetSize())) m_nPenNo = m_arrPenID[sel];
    DataOut();
    RefreshJob();
}

void CDlgCutOut::OnSelchangeRatio() {
    const int sel = m_cmbRatio.GetCurSel();
    if (sel < 0) return;
    const int v = int(m_cmbRatio.GetItemData(sel));
    if (v > 0) m_nRatio = v;
    RefreshJob();
}

void CDlgCutOut::OnSelchangeBlockSpace() {
    const int sel = m_cmbBlockSpace.GetCurSel();
    if (sel < 0) return;
    m_nBlockSpace = int(m_cmbBlockSpace.GetItemData(sel));
    ResetRegionInfo(m_nRegion);
    RefreshJob();
}

void CDlgCutOut::OnSelchangeRegion() {
    const int sel = m_cmbRegion.GetCurSel();
    if (sel < 0) return;
    ResetRegionInfo(int(m_cmbRegion.GetItemData(sel)));
    RefreshJob();
}

void CDlgCutOut::OnSelchangeDevice() {
    const int sel = m_cmbDevice.GetCurSel();
    if (sel < 0) return;
    const int id = int(m_cmbDevice.GetItemData(sel));
    GetCutterPara(id, m_CutterPara);
    // The choice is remembered for the next opening. The new device's maximum size takes effect
    // when CheckPaperSize runs next.
    SetActiveCutterID(id);
}

void CDlgCutOut::OnSelchangePort() {
    const int sel = m_cmbPort.GetCurSel();
    if (sel < 0) return;
    m_nPortID = int(m_cmbPort.GetItemData(sel));
    LoadPortRecord(sel);
    SetActiveComID(m_nPortID);
}

void CDlgCutOut::OnAllColor() {
    DataIn();
    // GetCurSel gives -1 for an empty list, which would mean all colours, so it is raised to 0.
    m_nColorIndex = m_bAllColor ? -1 : std::max(m_cmbColor.GetCurSel(), 0);
    EnableColorCombo();
    RefreshJob();
}

void CDlgCutOut::OnMultiPen() {
    DataIn();
    EnableColorCombo();
}

void CDlgCutOut::OnCopies() {
    DataIn();
    for (int id : {IDC_CO_COPIES, IDC_CO_SPACE_Y, IDC_CO_SPACE_X, IDC_CO_COPIES_SPIN})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_bCopies);
}

void CDlgCutOut::OnToggle(UINT id) {
    switch (id) {
    case IDC_CO_ROTATE:
        // Also updates the orientation from the present sizes. With 0 the job fits upright only,
        // and the click has no effect.
        if (!CanbeRotate()) return;
        m_bUpright = !m_bUpright;
        break;
    case IDC_CO_MIRROR:
        m_bMirror = !m_bMirror;
        break;
    case IDC_CO_TEXTBORDER:
        m_bTextBorder = !m_bTextBorder;
        break;
    case IDC_CO_PAGEBORDER:
        m_bPageBorder = !m_bPageBorder;
        break;
    case IDC_CO_BLOCKBORDER:
        m_bTextBlockBorder = !m_bTextBlockBorder;
        break;
    default:
        return;
    }
    if (CWnd* b = GetDlgItem(int(id))) b->Invalidate(FALSE);
    RefreshJob();
}

void CDlgCutOut::OnAssignPen() {
    DataIn();
    const int sel = m_cmbColor.GetCurSel();
    if (sel < 0 || sel >= int(m_arrPenID.GetSize())) return;
    m_arrPenID[sel] = WORD(std::clamp(m_nPenNo, 0, 65535));
    CString text;
    text.Format("%d ", int(m_arrPenID[sel]));
    text += m_arrColorName[sel];
    // A list item's text cannot be changed in place, so the item is deleted and inserted again.
    // Its data goes with it and must be saved first. The cut set receives the new number in OnCut.
    const DWORD_PTR data = m_cmbColor.GetItemData(sel);
    m_cmbColor.DeleteString(sel);
    m_cmbColor.InsertString(sel, text);
    m_cmbColor.SetItemData(sel, data);
    m_cmbColor.SetCurSel(sel);
}

void CDlgCutOut::OnAddDevice() {
    CDlgCutterList list(this);
    list.DoModal();
    FillDevices();
}

void CDlgCutOut::OnPortSetup() {
    CDlgPortSelect dlg(this);
    dlg.DoModal();
}

void CDlgCutOut::OnDeviceParameters() {
    // A reference to the current record: the pages write into it after OK, whether or not the user
    // stores it later.
    tagCUTTERPARA& r = m_CutterPara;
    CDeviceSetSheet sheet(44038, this);
    CPageKnifePress press;
    CPageCommpenSet comp;
    CPageCutSize size;
    CPageCommSet words;
    const bool bothCmds = r.szSet1Cmd[0] != 0 && r.szSet2Cmd[0] != 0;
    // The press page needs both set commands. The answer is kept, because the page may be stored
    // below only if it was loaded and shown here.
    if (bothCmds) {
        r.nSettingsFlag = 1;
        press.Load(r);
        sheet.AddPage(&press);
    }
    LoadCompensation(comp, r);
    size.Load(r);
    words.Load(r);
    sheet.AddPage(&comp);
    sheet.AddPage(&size);
    sheet.AddPage(&words);
    if (sheet.DoModal() != IDOK) return;
    UpdateData(TRUE);
    if (bothCmds) press.Store(r);
    comp.Store(r);
    size.Store(r);
    words.Store(r);
    // The words page may have changed the commands, so the flag is worked out again after its
    // Store.
    r.nSettingsFlag = (r.szSet1Cmd[0] != 0 && r.szSet2Cmd[0] != 0) ? 1 : 0;
    const auto storeNames = [&](CDlgDeviceName& name) {
        std::memset(r.szMakerName, 0, sizeof r.szMakerName);
        std::memset(r.szModelName, 0, sizeof r.szModelName);
        std::strncpy(r.szMakerName, name.m_strMaker, sizeof r.szMakerName - 1);
        std::strncpy(r.szModelName, name.m_strModel, sizeof r.szModelName - 1);
    };
    if (sheet.m_nResultCode == 2 || sheet.m_nResultCode == 1) {
        CDlgDeviceName name(this);
        // The name fields have a fixed size and may be full without a final zero, so their length
        // is bounded.
        name.m_strMaker = CString(r.szMakerName, int(strnlen(r.szMakerName, sizeof r.szMakerName)));
        name.m_strModel = CString(r.szModelName, int(strnlen(r.szModelName, sizeof r.szModelName)));
        if (name.DoModal() != IDOK) return;
        storeNames(name);
        // Code 2 adds the record as a new device and ends here. Code 1 just changes the names and
        // goes on to the question below.
        if (sheet.m_nResultCode == 2) {
            AddCutterPara(r);
            const int item = m_cmbDevice.AddString(name.m_strModel);
            m_cmbDevice.SetItemData(item, DWORD_PTR(r.nIndex));
            m_cmbDevice.SetCurSel(item);
            return;
        }
    }
    CString q;
    q.LoadString(44102);
    // With No the changes stay in m_CutterPara and apply to the next cut, until a device is loaded
    // from the store again.
    if (AfxMessageBox(q, MB_ICONWARNING | MB_YESNO) == IDYES) SetCutterPara(r.nIndex, r);
}

// ---- Cut and test cut ---------------------------------------------------------------------------

void CDlgCutOut::OnCut() {
    DataIn();
    SetCutOutPara(m_CutOutPara);
    const HWND sender = commonui::FindSenderForPort(m_CommPara.GetName());
    PrepareCutData();
    CanbeRotate();
    int across = 1, along = 1;
    // CanbeRotate may have turned the job after PrepareCutData counted the copies, so they are
    // counted again for the final orientation.
    GetCopyHorzVertNumber(across, along);
    m_CutOutPara.nCopyCols = across;
    m_CutOutPara.nCopyRows = along;
    if (!m_pCutSet) return;
    m_pCutSet->m_arrPenID.RemoveAll();
    for (INT_PTR i = 0; i < m_arrPenID.GetSize(); ++i)
        m_pCutSet->m_arrPenID.Add(m_arrPenID[i]);
    CStringArray files;
    {
        CWaitCursor wait;
        try {
            m_pCutSet->CutOut(CWnd::FromHandle(sender), files, Trunc(m_fMaterialW), Trunc(m_fMaterialL),
                              m_CutOutPara, m_CutterPara, m_CommPara);
        } catch (CFileException* e) {
            // The exception is thrown as a pointer and must be freed with Delete. Without any file
            // name collected, nothing is handed over.
            e->Delete();
        }
    }
    if (files.GetSize() == 0) return;
    commonui::HandOffJob(commonui::SenderKind::Cutter, sender, int(files.GetSize()), files);
}

void CDlgCutOut::OnTestCut() {
    DataIn();
    const HWND sender = commonui::PrepareTestCut();
    if (!m_pDrawBook) return;
    // A separate set leaves the prepared job in m_pCutSet alone. The test figure is a square from
    // 2 to 22 on both axes with an ellipse around its centre at 12, 12.
    CCutGraphSet test(m_pDrawBook);
    CRingArray rings;
    rings.AddRectangle(CDPoint(2, 2), CDPoint(22, 22), 0);
    rings.AddEllipse(CDPoint(12, 12), 10, 10, 0);
    tagCUTOUTPARA para = m_CutOutPara;
    test.AddRingArray(nullptr, 0, rings, para, 0);
    CStringArray files;
    {
        CWaitCursor wait;
        try {
            test.CutOut(CWnd::FromHandle(sender), files, Trunc(m_fMaterialW), Trunc(m_fMaterialL), para,
                        m_CutterPara, m_CommPara);
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    if (files.GetSize() == 0) return;
    commonui::HandOffTestCut(files);
}

// ---- Previews -----------------------------------------------------------------------------------

CRect CDlgCutOut::OutClient() {
    CRect r(0, 0, 0, 0);
    if (CWnd* w = GetSafeHwnd() ? GetDlgItem(IDC_CO_OUTPREVIEW) : nullptr) w->GetClientRect(&r);
    return r;
}

CRect CDlgCutOut::PrevClient() {
    CRect r(0, 0, 0, 0);
    if (CWnd* w = GetSafeHwnd() ? GetDlgItem(IDC_CO_PAGEPREVIEW) : nullptr) w->GetClientRect(&r);
    return r;
}

double CDlgCutOut::OutScale() {
    // The scale maps the material's width to the height of the output preview. Below a width of 1
    // it is 0 to avoid the division, so a caller that divides by the scale must test it first.
    if (m_fMaterialW < 1) return 0;
    return ::DPtoLP(OutClient().Height()) / m_fMaterialW;
}

void CDlgCutOut::SetInitPrevBmp() {
    const CRect client = PrevClient();
    const int cw = client.Width(), ch = client.Height();
    // The flag stays off until the bitmap is complete, so a failure on the way leaves nothing for
    // DrawPrevPage to show.
    m_bPrevReady = FALSE;
    m_bmpPrev.DeleteObject();
    CDC screen;
    screen.CreateCompatibleDC(NULL);
    if (cw <= 0 || ch <= 0 || !m_bmpPrev.CreateCompatibleBitmap(&screen, cw, ch)) {
        ShowMemDCFails();
        return;
    }
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen)) {
        ShowMemDCFails();
        return;
    }
    CBitmap* old = mem.SelectObject(&m_bmpPrev);
    mem.FillSolidRect(0, 0, cw, ch, RGB(255, 255, 255));
    if (m_pDoc) m_pDoc->GetPageRect(&m_rcPage);
    const double pw = m_rcPage.Width(), ph = m_rcPage.Height();
    m_pPrevOutput = std::make_unique<CDrawOutput>();
    if (pw > 0 && ph > 0) {
        double scale, ox, oy;
        // The tighter side sets the scale and the other is centred. If a logical unit equals a
        // pixel, a page of 1000 by 2000 in a pane of 200 by 200 gets scale 0.1 and is 100 wide.
        // Half of the free 100 divided by 0.1 puts the origin at -500.
        if (std::fabs(ph / ch) >= std::fabs(pw / cw)) {
            scale = ::DPtoLP(ch) / ph;
            ox = -(::DPtoLP(cw) - pw * scale) / 2 / scale;
            oy = 0;
        } else {
            scale = ::DPtoLP(cw) / pw;
            ox = 0;
            oy = -(::DPtoLP(ch) - ph * scale) / 2 / scale;
        }
        m_pPrevOutput->SetShowScale(scale);
        m_pPrevOutput->SetClientOrg(CDPoint(ox, oy));
        if (m_pView)
            m_pView->DrawPage(&mem, m_pPrevOutput.get(), m_pPrevOutput->CPtoPP(CRect(0, 0, cw, ch)),
                              m_pView->GetCurrPage(), 0);
    }
    // A bitmap can be selected into one device context at a time, so it must be released here
    // before DrawPrevPage can select it.
    mem.SelectObject(old);
    m_bPrevReady = TRUE;
}

void CDlgCutOut::DrawPrevPage(CDC* dc) {
    if (!dc || !m_bPrevReady) return;
    const CRect client = PrevClient();
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = mem.SelectObject(&m_bmpPrev);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    if (m_pPrevOutput) {
        const CRect r = m_pPrevOutput->PPtoCP(m_rcRegion);
        CBrush hatch;
        hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192));
        dc->FillRect(&r, &hatch);
    }
    // The page is combined by AND over the hatched region: white page pixels let the hatch show,
    // and dark lines stay visible on top.
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCAND);
    mem.SelectObject(old);
}

void CDlgCutOut::SetInitOutBmp() {
    m_bOutReady = FALSE;
    m_bmpOut.DeleteObject();
    m_sizeOut = CSize(0, 0);
    const double s = OutScale();
    const CDRect out = GetRealOutPageSize();
    const double a = out.Width(), b = out.Height();
    const int n = std::max(m_nCopiesAcross, 1);
    // Rounds up to full rows: 5 copies with 2 across need (5 + 1) / 2 = 3 rows.
    const int rows = (std::max(m_nCopies, 1) + n - 1) / n;
    // Width comes from the extent along the material and height from the extent across it, as the
    // preview shows them. Two pixels are added for the outermost lines.
    const int width = LPtoDP(b * s) + 2;
    const int height = LPtoDP(a * s) + 2;
    if (GetSafeHwnd()) {
        const long long total = (long long)LPtoDP(b * rows * s) + 1;
        const CRect client = OutClient();
        if (total > client.Width())
            m_scroll.SetScrollRange(0, int(std::min<long long>(total, INT32_MAX)), TRUE);
        else
            m_scroll.SetScrollRange(0, 0, TRUE);
        // A smaller job can leave the old scroll position beyond the new range, so it is limited,
        // and set to 0 when everything fits.
        m_nScrollPos = std::clamp(m_nScrollPos, 0, std::max(0, int(std::min<long long>(total, INT32_MAX))));
        if (total <= client.Width()) m_nScrollPos = 0;
        m_scroll.SetScrollPos(m_nScrollPos, TRUE);
    }
    CDC screen;
    screen.CreateCompatibleDC(NULL);
    // Bitmaps beyond this size are not made (a huge job at a huge scale).
    constexpr long long kMaxPixels = 64ll << 20;
    // The size is tested before the bitmap is requested. The limit is 67108864 pixels, so 8192 by
    // 8192 is still made.
    if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels ||
        !m_bmpOut.CreateCompatibleBitmap(&screen, width, height)) {
        ShowMemDCFails();
        return;
    }
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen)) {
        ShowMemDCFails();
        return;
    }
    // Set only after both creations have succeeded. Otherwise it stays 0 by 0, and a click cannot
    // hit the output.
    m_sizeOut = CSize(width, height);
    CBitmap* old = mem.SelectObject(&m_bmpOut);
    mem.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    if (m_pCutSet) {
        CWaitCursor wait;
        CDrawOutput output;
        output.SetShowScale(s);
        output.SetClientOrg(CDPoint(m_rcJob.left, m_rcJob.top));
        CDRect job = m_rcJob;
        m_pCutSet->DrawCut(&mem, &output, job, 0, Trunc(m_fMaterialW), Trunc(m_fMaterialL), m_CutOutPara);
    }
    mem.SelectObject(old);
    m_bOutReady = TRUE;
}

void CDlgCutOut::DrawPageFlag(CDC* dc) {
    if (!dc) return;
    const CRect client = OutClient();
    const int cw = client.Width(), ch = client.Height();
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(5, ch - 15, 15, ch - 5);
    if (m_fMaterialW >= 1) {
        // Length of one sheet in pixels, at the scale that fits the material's width to the pane:
        // 2970 by 2100 in a pane 210 high gives 297.
        const double sheet = m_fMaterialL * (double(ch) / m_fMaterialW);
        // Sheets under one pixel are not drawn, which also bounds the number of rounds in the loop
        // below.
        if (sheet >= 1) {
            for (double x = -double(m_nScrollPos); x < cw; x += sheet) {
                const int left = int(x);
                const int right = int(std::min(x + sheet, double(cw)));
                dc->Rectangle(left, 0, right, ch);
            }
        }
    }
    dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
}

CRect CDlgCutOut::OutBitmapRect(int x, int y) {
    const CRect client = OutClient();
    // Offsets count from the bottom left corner, with y upwards. With a pane 300 high, scroll 50
    // and a bitmap of 100 by 60, the offset 80, 20 gives left 30, top 220, right 130 and bottom
    // 280.
    const int left = x - m_nScrollPos;
    const int bottom = client.Height() - y;
    return CRect(left, bottom - m_sizeOut.cy, left + m_sizeOut.cx, bottom);
}

void CDlgCutOut::DrawOutPreview(CDC* dc) {
    if (!dc) return;
    const CRect client = OutClient();
    dc->FillSolidRect(0, 0, client.Width(), client.Height(), RGB(255, 255, 255));
    if (m_bOutReady) {
        CDC mem;
        if (mem.CreateCompatibleDC(dc)) {
            CBitmap* old = mem.SelectObject(&m_bmpOut);
            const CRect first = OutBitmapRect(m_nOutX, m_nOutY);
            dc->BitBlt(first.left, first.top, m_sizeOut.cx, m_sizeOut.cy, &mem, 0, 0, SRCCOPY);
            const int across = m_nCopiesAcross, along = m_nCopiesAlong;
            if (m_nCopies > 1 && (long long)across * along > 1) {
                const double s = OutScale();
                const int stepX = LPtoDP(m_fSpaceY * s) + m_sizeOut.cx;
                const int stepY = LPtoDP(m_fSpaceX * s) + m_sizeOut.cy;
                int drawn = 0;
                // Fills across the material first, then moves along it. The first copy is already
                // drawn, so one fewer is wanted: 5 copies with 2 across end with a single one in
                // the third row.
                for (int i = 0; i < along && drawn < m_nCopies - 1; ++i)
                    for (int j = 0; j < across && drawn < m_nCopies - 1; ++j) {
                        if (i == 0 && j == 0) continue;
                        dc->BitBlt(first.left + i * stepX, first.top - j * stepY, m_sizeOut.cx, m_sizeOut.cy,
                                   &mem, 0, 0, SRCCOPY);
                        ++drawn;
                    }
            }
            mem.SelectObject(old);
        }
    }
    DrawPageFlag(dc);
}

void CDlgCutOut::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (!dis) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    switch (nIDCtl) {
    case IDC_CO_PAGEPREVIEW:
        DrawPrevPage(dc);
        return;
    case IDC_CO_OUTPREVIEW:
        DrawOutPreview(dc);
        return;
    default:
        break;
    }
    for (const ToggleInfo& t : kToggles) {
        if (t.id != nIDCtl) continue;
        int on = 0;
        switch (t.id) {
        case IDC_CO_ROTATE:
            on = m_bUpright;
            break;
        case IDC_CO_MIRROR:
            on = m_bMirror;
            break;
        case IDC_CO_TEXTBORDER:
            on = m_bTextBorder;
            break;
        case IDC_CO_PAGEBORDER:
            on = m_bPageBorder;
            break;
        default:
            on = m_bTextBlockBorder;
            break;
        }
        commonui::DrawPictureToggle(dc, CRect(dis->rcItem), IDB_CUT_PICTURES, on ? t.on : t.off);
        return;
    }
}

// ---- Mouse and scrolling ------------------------------------------------------------------------

void CDlgCutOut::ClampDrag(int& x, int& y) {
    const CDRect out = GetRealOutPageSize();
    // A job that fills the material in one direction cannot be shifted that way, so that offset is
    // held at 0. The other offset passes unchanged.
    if (out.Width() >= m_fMaterialW - kEps) y = 0;
    if (out.Height() >= m_fMaterialL) x = 0;
}

void CDlgCutOut::OnLButtonDown(UINT, CPoint point) {
    CWnd* out = GetDlgItem(IDC_CO_OUTPREVIEW);
    CWnd* prev = GetDlgItem(IDC_CO_PAGEPREVIEW);
    if (prev && m_pPrevOutput && GetRegionCount() > 1) {
        CRect wr;
        prev->GetWindowRect(&wr);
        ScreenToClient(&wr);
        if (wr.PtInRect(point)) {
            const CPoint local(point.x - wr.left, point.y - wr.top);
            for (int k = 0; k < GetRegionCount(); ++k) {
                const CRect r = m_pPrevOutput->PPtoCP(GetRegionInfo(k));
                // Neighbouring regions overlap by the block space, and in the overlap the lower
                // index wins.
                if (r.PtInRect(local)) {
                    // Setting the selection from code sends no change message, so the region and
                    // the job are updated here directly.
                    m_cmbRegion.SetCurSel(k);
                    ResetRegionInfo(k);
                    RefreshJob();
                    return;
                }
            }
            return;
        }
    }
    if (!out || !m_bOutReady) return;
    CRect wr;
    out->GetWindowRect(&wr);
    ScreenToClient(&wr);
    CRect bmp = OutBitmapRect(m_nOutX, m_nOutY);
    bmp.OffsetRect(wr.left, wr.top);
    // The bitmap can reach beyond the pane, so the click must lie in both rectangles.
    if (!bmp.PtInRect(point) || !wr.PtInRect(point)) return;
    // Each move ends by writing the whole form, so typed values are read in before the drag
    // starts.
    DataIn();
    m_ptDrag = point;
    m_nDragX = m_nOutX;
    m_nDragY = m_nOutY;
    m_bDragging = TRUE;
    // With the capture the dialog keeps receiving moves, and above all the button release, when
    // the pointer leaves it.
    SetCapture();
}

void CDlgCutOut::OnMouseMove(UINT, CPoint point) {
    if (!m_bDragging) return;
    // The offset is worked out from the start of the drag each time, so limiting one move does not
    // distort the next. Screen y grows downwards and the offset upwards, hence the reversed
    // difference.
    int x = m_nOutX + (point.x - m_ptDrag.x);
    int y = m_nOutY + (m_ptDrag.y - point.y);
    ClampDrag(x, y);
    m_nDragX = x;
    m_nDragY = y;
    if (CWnd* out = GetDlgItem(IDC_CO_OUTPREVIEW)) {
        CClientDC dc(out);
        const CRect client = OutClient();
        dc.FillSolidRect(0, 0, client.Width(), client.Height(), RGB(255, 255, 255));
        CDC mem;
        if (mem.CreateCompatibleDC(&dc)) {
            CBitmap* old = mem.SelectObject(&m_bmpOut);
            const CRect r = OutBitmapRect(x, y);
            const int left = std::max(r.left, 0), top = std::max(r.top, 0);
            dc.BitBlt(left, top, m_sizeOut.cx, m_sizeOut.cy, &mem, 0, 0, SRCCOPY);
            mem.SelectObject(old);
        }
        DrawPageFlag(&dc);
    }
    const double s = OutScale();
    if (s > 0) {
        // The reverse of ResetOutOffsets, again with X and Y exchanged, so the next RefreshJob
        // puts the job where it was dropped.
        m_fStartY = float(::DPtoLP(x) / s);
        m_fStartX = float(::DPtoLP(y) / s);
    }
    DataOut();
}

void CDlgCutOut::OnLButtonUp(UINT, CPoint point) {
    if (!m_bDragging) return;
    int x = m_nOutX + (point.x - m_ptDrag.x);
    int y = m_nOutY + (m_ptDrag.y - point.y);
    ClampDrag(x, y);
    m_nOutX = x;
    m_nOutY = y;
    m_bDragging = FALSE;
    ReleaseCapture();
    // The drag drew a single copy straight onto the pane; this repaint brings the other copies
    // back.
    if (CWnd* out = GetDlgItem(IDC_CO_OUTPREVIEW)) out->Invalidate(FALSE);
}

void CDlgCutOut::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar || bar->GetDlgCtrlID() != IDC_CO_OUTSCROLL) return;
    int lo = 0, hi = 0;
    m_scroll.GetScrollRange(&lo, &hi);
    // Arrow clicks move by a hundredth of the range and page clicks by a tenth: a range of 2500
    // gives 25 and 250.
    const int r = std::abs(hi - lo);
    int p = m_scroll.GetScrollPos();
    switch (code) {
    case SB_LINELEFT:
        p -= r / 100;
        break;
    case SB_LINERIGHT:
        p += r / 100;
        break;
    case SB_PAGELEFT:
        p -= r / 10;
        break;
    case SB_PAGERIGHT:
        p += r / 10;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        p = int(pos);
        break;
    case SB_LEFT:
        p = lo;
        break;
    case SB_RIGHT:
        p = hi;
        break;
    case SB_ENDSCROLL:
        // The preview is redrawn only when scrolling ends; until then just the position changes.
        if (CWnd* out = GetDlgItem(IDC_CO_OUTPREVIEW)) out->Invalidate(FALSE);
        return;
    default:
        return;
    }
    p = std::clamp(p, std::min(lo, hi), std::max(lo, hi));
    m_nScrollPos = p;
    m_scroll.SetScrollPos(p, TRUE);
}
