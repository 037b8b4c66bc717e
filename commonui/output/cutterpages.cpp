// The cutter parameter pages.
#include "commonui/output/cutterpages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "commonui/output/axespreview.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/pagefill.h"
#include "moredialogs/cmdescape.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"

namespace {

// Knife pressure page: edit, spin, member and whether the row is the value with its range.
struct PressRow {
    int edit, spin;
    // The member pointer lets one row tie an edit and a spin to an int of the page, so the data
    // exchange and the spin handler share this table.
    int CPageKnifePress::*member;
};
// The order of the first two rows matters: OnNotify treats index 0 as the speed and index 1 as the
// pressure, each with its own step and range. The remaining rows are limits and steps, which move
// by 1.
const PressRow kPressRows[] = {
    {1208, 1207, &CPageKnifePress::m_nSpeed},     {1209, 1210, &CPageKnifePress::m_nPress},
    {1183, 1182, &CPageKnifePress::m_nSpeedMin},  {1184, 1185, &CPageKnifePress::m_nSpeedMax},
    {1186, 1187, &CPageKnifePress::m_nSpeedStep}, {1189, 1190, &CPageKnifePress::m_nPressMin},
    {1191, 1192, &CPageKnifePress::m_nPressMax},  {1193, 1194, &CPageKnifePress::m_nPressStep},
};

// (corner, axis 1, axis 0) codes.
const int kCodes[5][2] = {{3, 1}, {4, 2}, {7, 5}, {8, 6}, {10, 9}};

// The message map of CPageCutSize repeats 1199 and 1200 as plain numbers; change them together
// with kCutCorner and kCutAxis.
constexpr int kCutWidth = 1196, kCutLength = 1197, kCutThird = 1203, kCutResX = 1046, kCutResY = 1047;
constexpr int kCutEndPos = 1202, kCutCorner = 1199, kCutAxis = 1200, kCutLegend = 1201, kCutPreview = 1211;

// Command words: edit and field.
const struct {
    // A row's position is also its index in m_strWords and its offset from IDS_WORD_NAME_FIRST, so
    // the rows, the member comment and the name strings must keep one order.
    int edit;
    CutterText field;
} kWords[9] = {{1206, ctMoveCmd},         {1205, ctCutCmd},  {1207, ctSeparator},
               {1208, ctTerminator},      {1204, ctInitCmd}, {1209, ctSectionCmd},
               {1210, ctAfterSectionCmd}, {1211, ctSet1Cmd}, {1212, ctSet2Cmd}};

// The three check ids appear again as plain numbers in the message map of CPageCommpenSet.
constexpr int kPenOffsetOn = 1281, kPenOffset = 1282, kPenSecondOn = 1278, kPenSecond = 1279;
constexpr int kPenBandOn = 1363, kPenBand = 1364, kPenDelay = 1503, kPenMode = 1350;

INT Steps(int resolution, float mm) {
    return INT(std::trunc(double(resolution) * mm / 25.4 + 0.5));
}

} // namespace

// ---- Knife pressure ------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageKnifePress, CPropertyPage)

CPageKnifePress::CPageKnifePress() : CPropertyPage(IDD_PAGE_KNIFEPRESS) {}

void CPageKnifePress::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    for (const PressRow& r : kPressRows)
        DDX_Text(pDX, r.edit, this->*r.member);
}

// Takes the delta notifications of the spins in one place instead of through a message map entry
// for each. A spin finds its row by control id, and the step is applied to the member behind that
// row.
BOOL CPageKnifePress::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->code == UDN_DELTAPOS) {
        for (size_t i = 0; i < std::size(kPressRows); ++i) {
            if (int(hdr->idFrom) != kPressRows[i].spin) continue;
            const int delta = reinterpret_cast<const NMUPDOWN*>(hdr)->iDelta;
            // Fetches typed but not yet stored text first, so the step starts from what the user
            // sees. If an edit does not parse, no step is made.
            if (!UpdateData(TRUE)) break;
            int& v = this->*kPressRows[i].member;
            // A negative delta raises the value. With speed 20, step 5, range 0 to 22 and delta
            // -1, the sum 25 is clamped to 22. The limits and steps themselves have no upper bound
            // here and stop at 0.
            if (i == 0)
                v = std::min(std::max(v - m_nSpeedStep * delta, m_nSpeedMin), m_nSpeedMax);
            else if (i == 1)
                v = std::min(std::max(v - m_nPressStep * delta, m_nPressMin), m_nPressMax);
            else
                v = std::max(v - delta, 0);
            UpdateData(FALSE);
            break;
        }
        *pResult = 0;
        // Zero in the result lets the spin move its own position; TRUE keeps the base class from
        // handling the notification again.
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CPageKnifePress::OnOK() {
    // A page that was never shown has no window and no edits to read; its members then still hold
    // what Load put there, and Store writes those back.
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

// In the record, the Set1 fields are the speed and the Set2 fields the pressure. Store uses the
// same pairing, so a change here needs its mirror there.
void CPageKnifePress::Load(const tagCUTTERPARA& p) {
    m_nSpeedMin = p.nSet1Min;
    m_nSpeedMax = p.nSet1Max;
    m_nSpeed = p.nSet1Value;
    m_nSpeedStep = p.nSet1Step;
    m_nPressMin = p.nSet2Min;
    m_nPressMax = p.nSet2Max;
    m_nPress = p.nSet2Value;
    m_nPressStep = p.nSet2Step;
}

void CPageKnifePress::Store(tagCUTTERPARA& p) const {
    p.nSet1Min = m_nSpeedMin;
    p.nSet1Max = m_nSpeedMax;
    p.nSet1Value = m_nSpeed;
    p.nSet1Step = m_nSpeedStep;
    p.nSet2Min = m_nPressMin;
    p.nSet2Max = m_nPressMax;
    p.nSet2Value = m_nPress;
    p.nSet2Step = m_nPressStep;
}

// ---- Cut size --------------------------------------------------------------------------------

int OrientationCode(int corner, int axis) {
    // A combo without a selection reports -1, which ends here as code 0 instead of indexing
    // outside the table.
    if (corner < 0 || corner > 4 || axis < 0 || axis > 1) return 0;
    return kCodes[corner][axis];
}

// Searches the table backwards from code to pair. Each code from 1 to 10 occurs once, so the pair
// is unique: code 7 gives corner 2 and axis 0.
bool OrientationOfCode(int code, int& corner, int& axis) {
    for (int c = 0; c < 5; ++c)
        for (int a = 0; a < 2; ++a)
            if (kCodes[c][a] == code) {
                corner = c;
                axis = a;
                return true;
            }
    // The outputs are left untouched for an unknown code; OnInitDialog relies on this to keep its
    // -1 starting values.
    return false;
}

IMPLEMENT_DYNCREATE(CPageCutSize, CPageUnitSet)

BEGIN_MESSAGE_MAP(CPageCutSize, CPageUnitSet)
ON_CBN_SELCHANGE(1199, &CPageCutSize::OnOrientationChange)
ON_CBN_SELCHANGE(1200, &CPageCutSize::OnOrientationChange)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CPageCutSize::CPageCutSize() : CPageUnitSet(IDD_PAGE_CUTSIZE) {}

void CPageCutSize::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    const int ids[3] = {kCutWidth, kCutLength, kCutThird};
    // Runs parallel to ids and m_edits: the same index must mean the same length in all three.
    float* values[3] = {&m_fWidth, &m_fLength, &m_fThird};
    for (int i = 0; i < 3; ++i) {
        DDX_Control(pDX, ids[i], m_edits[i]);
        DDX_TextMetric(pDX, ids[i], *values[i]);
    }
    DDX_Text(pDX, kCutResX, m_nResX);
    DDX_Text(pDX, kCutResY, m_nResY);
    DDX_CBIndex(pDX, kCutEndPos, m_nEndPos);
}

BOOL CPageCutSize::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    // The combos need their items before UpdateData(FALSE), because selecting m_nEndPos in an
    // empty list would select nothing.
    FillComboFromIni(::GetDlgItem(m_hWnd, kCutEndPos), "KNIFEPOS");
    FillComboFromIni(::GetDlgItem(m_hWnd, kCutCorner), "USERCOR");
    FillComboFromStrings(::GetDlgItem(m_hWnd, kCutAxis), IDS_CUTSIZE_AXIS_FIRST, 2);
    UpdateData(FALSE);
    for (CEditMetric& e : m_edits)
        e.CreateSpin();
    // With -1 in both, CB_SETCURSEL clears the selection, so a record with an unknown code shows
    // two empty combos rather than a wrong orientation.
    int corner = -1, axis = -1;
    OrientationOfCode(m_nCode, corner, axis);
    ::SendMessage(::GetDlgItem(m_hWnd, kCutCorner), CB_SETCURSEL, WPARAM(corner), 0);
    ::SendMessage(::GetDlgItem(m_hWnd, kCutAxis), CB_SETCURSEL, WPARAM(axis), 0);
    return TRUE;
}

void CPageCutSize::OnOrientationChange() {
    const int corner = int(::SendMessage(::GetDlgItem(m_hWnd, kCutCorner), CB_GETCURSEL, 0, 0));
    const int axis = int(::SendMessage(::GetDlgItem(m_hWnd, kCutAxis), CB_GETCURSEL, 0, 0));
    // While one combo is still empty the code is 0 and m_nCode keeps its old value, so a half-made
    // choice does not overwrite the stored orientation.
    if (const int code = OrientationCode(corner, axis)) m_nCode = code;
    // Repainting comes back through OnDrawItem, which draws the preview from the new m_nCode.
    if (CWnd* w = GetDlgItem(kCutPreview)) w->Invalidate();
}

void CPageCutSize::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc) return;
    const CRect rect(lpDrawItemStruct->rcItem);
    if (nIDCtl == kCutLegend)
        DrawCornerLegend(*dc, rect, true);
    else if (nIDCtl == kCutPreview)
        DrawOrientationPreview(*dc, rect, m_nCode);
    else
        CPageUnitSet::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CPageCutSize::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPageUnitSet::OnOK();
}

void CPageCutSize::Load(const tagCUTTERPARA& p) {
    // The length edit belongs to nMaxHeight and the width edit to nMaxWidth. A float holds whole
    // numbers exactly up to 16777216, so sizes below that survive loading and storing.
    m_fLength = float(p.nMaxHeight);
    m_fWidth = float(p.nMaxWidth);
    m_fThird = float(p.nThirdLength);
    m_nResX = p.nResolutionX;
    m_nResY = p.nResolutionY;
    m_nCode = p.nOrientation;
    m_nEndPos = p.nKnifePos;
}

void CPageCutSize::Store(tagCUTTERPARA& p) const {
    // The casts drop the fraction: a length of 610.7 is stored as 610.
    p.nMaxHeight = INT(m_fLength);
    p.nMaxWidth = INT(m_fWidth);
    p.nThirdLength = INT(m_fThird);
    p.nResolutionX = m_nResX;
    p.nResolutionY = m_nResY;
    p.nOrientation = m_nCode;
    p.nKnifePos = m_nEndPos;
}

// ---- Command strings -------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageCommSet, CPropertyPage)

CPageCommSet::CPageCommSet() : CPropertyPage(IDD_PAGE_COMMANDS) {}

void CPageCommSet::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Length is checked on the raw bytes the word turns into, not on the typed text, plus one for
    // the NUL: a field of 8 bytes takes at most 7. On failure the message names the word, the edit
    // is marked for the focus, and Fail leaves the exchange by an exception.
    for (int i = 0; i < 9; ++i) {
        DDX_Text(pDX, kWords[i].edit, m_strWords[i]);
        if (pDX->m_bSaveAndValidate &&
            size_t(GetRealOutWordLength(m_strWords[i])) + 1 > CutterTextWidth(kWords[i].field)) {
            ShowTooLong(IDS_WORD_TOO_LONG, IDS_WORD_NAME_FIRST + UINT(i));
            pDX->PrepareEditCtrl(kWords[i].edit);
            pDX->Fail();
        }
    }
}

void CPageCommSet::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

void CPageCommSet::Load(const tagCUTTERPARA& p) {
    for (int i = 0; i < 9; ++i)
        m_strWords[i] = GetEditableWord(GetCutterText(p, kWords[i].field));
}

BOOL CPageCommSet::Store(tagCUTTERPARA& p) const {
    // All words are converted into a copy, so a refusal at a later word cannot leave the earlier
    // ones already changed in p.
    tagCUTTERPARA out = p;
    for (int i = 0; i < 9; ++i) {
        const size_t width = CutterTextWidth(kWords[i].field);
        // Zero filled, so the bytes behind a short word clear what the field held before. The copy
        // below reads the full field width from it, so a field listed in kWords must not be wider
        // than 32 bytes.
        char raw[32] = {};
        if (GetRealOutWord(raw, m_strWords[i], width) < 0) return FALSE;
        // The raw bytes may hold a NUL of their own: copy the whole field.
        std::memcpy(reinterpret_cast<char*>(&out) + CutterTextOffset(kWords[i].field), raw, width);
    }
    p = out;
    return TRUE;
}

// ---- Compensation ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageCommpenSet, CPageUnitSet)

BEGIN_MESSAGE_MAP(CPageCommpenSet, CPageUnitSet)
ON_BN_CLICKED(1281, &CPageCommpenSet::OnCheck)
ON_BN_CLICKED(1278, &CPageCommpenSet::OnCheck)
ON_BN_CLICKED(1363, &CPageCommpenSet::OnCheck)
ON_COMMAND(1002, &CPageCommpenSet::OnCallerCommand)
END_MESSAGE_MAP()

CPageCommpenSet::CPageCommpenSet() : CPageUnitSet(IDD_PAGE_CUTTER_COMPENSATION) {}

void CPageCommpenSet::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Check(pDX, kPenOffsetOn, m_bOffsetOn);
    DDX_Check(pDX, kPenSecondOn, m_bSecondOn);
    DDX_Check(pDX, kPenBandOn, m_bBandOn);
    const int ids[3] = {kPenOffset, kPenSecond, kPenBand};
    float* values[3] = {&m_fOffset, &m_fSecond, &m_fBand};
    for (int i = 0; i < 3; ++i) {
        DDX_Control(pDX, ids[i], m_edits[i]);
        DDX_TextMetric(pDX, ids[i], *values[i]);
    }
    DDX_Text(pDX, kPenDelay, m_nDelay);
    // Checked only when saving; a delay outside 0 to 300 makes UpdateData fail.
    DDV_MinMaxInt(pDX, m_nDelay, 0, 300);
    DDX_Radio(pDX, kPenMode, m_nMode);
}

BOOL CPageCommpenSet::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    UpdateData(FALSE);
    for (CEditMetric& e : m_edits)
        e.CreateSpin();
    Enable();
    return TRUE;
}

// Works from the members, not the check boxes, so they must be current before the call:
// OnInitDialog has them from the loaded record, OnCheck reads them first.
void CPageCommpenSet::Enable() {
    const struct {
        int id, on;
    } rules[] = {{kPenSecond, m_bSecondOn}, {kPenOffset, m_bOffsetOn}, {kPenBand, m_bBandOn}};
    for (const auto& r : rules)
        if (CWnd* w = GetDlgItem(r.id)) w->EnableWindow(r.on ? TRUE : FALSE);
}

void CPageCommpenSet::OnCheck() {
    // Reads just the three checks instead of calling UpdateData, so a click does not validate a
    // length that is still being typed.
    m_bOffsetOn = int(::IsDlgButtonChecked(m_hWnd, kPenOffsetOn));
    m_bSecondOn = int(::IsDlgButtonChecked(m_hWnd, kPenSecondOn));
    m_bBandOn = int(::IsDlgButtonChecked(m_hWnd, kPenBandOn));
    Enable();
}

void CPageCommpenSet::OnCallerCommand() {
    if (CWnd* w = GetDlgItem(1003)) w->EnableWindow(m_bCallerFlag ? TRUE : FALSE);
}

void CPageCommpenSet::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPageUnitSet::OnOK();
}

void CPageCommpenSet::Store(tagCUTTERPARA& p) const {
    const int r = p.nResolutionX;
    const INT offset = Steps(r, m_fOffset), second = Steps(r, m_fSecond);
    // The sign carries the check and the magnitude keeps the distance for the next time it is
    // switched on. At 1016 steps per inch, 0.25 mm is stored as 10 when on and -10 when off. The
    // conversion uses the X resolution that p holds at the moment of the call.
    p.nKnifeOffset = m_bOffsetOn ? offset : -offset;
    p.nCloseAdd = m_bSecondOn ? second : -second;
    // The band length has the same sign rule but is not scaled by the resolution; only its
    // fraction is dropped.
    const INT band = INT(std::trunc(m_fBand));
    p.nSectionLength = m_bBandOn ? band : -band;
    p.nSenderSetting = m_nDelay;
    // The radio index runs opposite to the field: 0, 1 and 2 store 2, 1 and 0. LoadCompensation
    // applies the same subtraction to get back.
    p.nCurvePrecision = 2 - m_nMode;
    const double caller = double(r) * m_fCallerLength / 25.4;
    p.nThirdComp = m_bCallerFlag ? INT(std::trunc(caller + 0.5)) : INT(std::trunc(0.5 - caller));
}

void LoadCompensation(CPageCommpenSet& page, const tagCUTTERPARA& p) {
    const double r = p.nResolutionX;
    // The step count becomes a double before abs, so even the smallest INT has a magnitude. A
    // resolution of zero or less yields 0 mm instead of a division by zero.
    auto mm = [r](INT steps) { return r > 0 ? float(std::abs(double(steps)) * 25.4 / r) : 0.0f; };
    page.m_fSecond = mm(p.nCloseAdd);
    // A field of 0 loads as unchecked, so a checked distance of 0 mm comes back switched off.
    page.m_bSecondOn = p.nCloseAdd >= 1;
    page.m_fOffset = mm(p.nKnifeOffset);
    page.m_bOffsetOn = p.nKnifeOffset >= 1;
    page.m_fBand = float(std::abs(double(p.nSectionLength)));
    page.m_bBandOn = p.nSectionLength >= 1;
    page.m_fCallerLength = mm(p.nThirdComp);
    page.m_bCallerFlag = p.nThirdComp >= 1;
    page.m_nDelay = p.nSenderSetting;
    page.m_nMode = 2 - p.nCurvePrecision;
}
