// The engraving and laser device pages.
#include "commonui/output/enginepages.h"

#include <cstring>

#include "commonui/output/devicesetupresource.h"
#include "commonui/output/pagefill.h"
#include "moredialogs/cmdescape.h"
#include "platform/base/recordfile.h"

namespace {

// Refuses an escaped text whose raw bytes and NUL do not fit the field.
void CheckFits(CDataExchange* pDX, int edit, const CString& text, size_t width, UINT name) {
    // The test runs only when the dialog is being saved, on the length after the escapes are
    // decoded plus one for the NUL. A 6-byte field thus takes at most 5 raw bytes, however many
    // characters the escaped text has.
    if (!pDX->m_bSaveAndValidate || size_t(GetRealOutWordLength(text)) + 1 <= width) return;
    ShowTooLong(IDS_WORD_TOO_LONG, name);
    // The edit must be named before Fail, which leaves by an exception and puts the focus back on
    // the control prepared last.
    pDX->PrepareEditCtrl(edit);
    pDX->Fail();
}

// Writes the raw bytes of an escaped text into a field of para, zero-filled; false when too long.
bool PutWord(tagCUTTERPARA& para, size_t offset, size_t width, const CString& text) {
    // The zeroed buffer pads the text. A width above its 32 bytes is refused before anything is
    // decoded into it.
    char raw[32] = {};
    if (width > sizeof raw || GetRealOutWord(raw, text, width) < 0) return false;
    // The full width is copied, not just the text, so no tail of a longer earlier command stays in
    // the field.
    std::memcpy(reinterpret_cast<char*>(&para) + offset, raw, width);
    return true;
}

// The reverse of PutWord: the field's raw bytes come back as escaped text that an edit can show.
CString Word(const tagCUTTERPARA& para, size_t offset, size_t width) {
    return GetEditableWord(reinterpret_cast<const char*>(&para) + offset, width);
}

// Laser page: edit, offset, width.
const struct {
    // The row order must match the texts arrays in the exchange, load and store functions, which
    // pair row i with text i. The fields at 203 and 213 touch (203 + 10 = 213), so a write beyond
    // the width would run into the next text.
    int edit;
    size_t offset, width;
} kLaser[3] = {{1506, 254, 6}, {1039, 203, 10}, {1040, 213, 9}};

// Speed page texts: edit, offset (6 bytes each).
const struct {
    // Row i belongs to m_strCmds[i]. The 6 bytes at 84 end where the field at 90 begins. The field
    // at 254 is also the first text of the laser page, so both pages edit the same bytes.
    int edit;
    size_t offset;
} kSpeedTexts[4] = {{1032, 84}, {1033, 90}, {1034, 254}, {1146, 264}};
// Same order as m_nValues: nSet2Max, nSet2Value, nSet2Step.
const int kSpeedValues[3] = {1139, 1141, 1143};

} // namespace

// ---- Command type ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageCmdType, CPropertyPage)

CPageCmdType::CPageCmdType() : CPropertyPage(IDD_PAGE_CMDTYPE) {}

// DDX_Radio takes the id of a group's first button and exchanges the zero-based position of the
// chosen one, which is why the members hold 0 or 1 rather than control ids.
void CPageCmdType::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, 1305, m_n1305);
    DDX_Radio(pDX, 1303, m_n1303);
    DDX_Radio(pDX, 1311, m_n1311);
    DDX_Text(pDX, 1313, m_n1313);
    DDX_Radio(pDX, 1289, m_n1289);
    DDX_Radio(pDX, 1350, m_n1350);
    DDX_Text(pDX, 1048, m_n1048);
}

// A page that was never shown has no window to read, so its members keep the values loaded into
// them.
void CPageCmdType::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

void LoadCmdType(CPageCmdType& page, const tagCUTTERPARA& p) {
    // Two radio groups share nSet1Min: a stored 2 gives 1 for group 1305 and 0 for group 1303.
    page.m_n1305 = (p.nSet1Min >> 1) & 1;
    page.m_n1303 = p.nSet1Min & 1;
    page.m_n1311 = p.nSet1Max;
    page.m_n1313 = p.nSet1Value;
    // The sense is inverted: a stored 1 selects choice 0, and any other value selects choice 1.
    page.m_n1289 = p.nSet1Step == 1 ? 0 : 1;
    page.m_n1350 = p.nSet2Min;
}

void StoreCmdType(const CPageCmdType& page, tagCUTTERPARA& p) {
    // Packs the two choices back as LoadCmdType unpacks them: 1 and 1 give 3. Higher bits of the
    // old value are not kept.
    p.nSet1Min = ((page.m_n1305 & 1) << 1) | (page.m_n1303 & 1);
    p.nSet1Max = page.m_n1311;
    p.nSet1Value = page.m_n1313;
    p.nSet1Step = page.m_n1289 == 0 ? 1 : 0;
    p.nSet2Min = page.m_n1350;
}

// ---- Laser command texts ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageLaserCmdType, CPropertyPage)

CPageLaserCmdType::CPageLaserCmdType() : CPropertyPage(IDD_PAGE_LASER_CMDTYPE) {}

// These texts are exchanged without escapes, so the plain string length is what must fit, unlike
// on the speed page.
void CPageLaserCmdType::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    CString* texts[3] = {&m_strCmd1, &m_strCmd2, &m_strCmd3};
    for (int i = 0; i < 3; ++i) {
        DDX_Text(pDX, kLaser[i].edit, *texts[i]);
        // Typed as raw text: the field takes its bytes and a NUL.
        if (pDX->m_bSaveAndValidate && size_t(texts[i]->GetLength()) + 1 > kLaser[i].width) {
            ShowTooLong(IDS_WORD_TOO_LONG, IDS_LASER_NAME_FIRST + UINT(i));
            pDX->PrepareEditCtrl(kLaser[i].edit);
            pDX->Fail();
        }
    }
}

void CPageLaserCmdType::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

// FieldText gets the field width because the neighbouring field follows directly.
void LoadLaserCmdType(CPageLaserCmdType& page, const tagCUTTERPARA& p) {
    CString* texts[3] = {&page.m_strCmd1, &page.m_strCmd2, &page.m_strCmd3};
    for (int i = 0; i < 3; ++i)
        *texts[i] =
            platform::FieldText(reinterpret_cast<const char*>(&p) + kLaser[i].offset, kLaser[i].width);
}

BOOL StoreLaserCmdType(const CPageLaserCmdType& page, tagCUTTERPARA& p) {
    const CString* texts[3] = {&page.m_strCmd1, &page.m_strCmd2, &page.m_strCmd3};
    // The texts go into a copy first, so if the third does not fit, the first two have not reached
    // p either.
    tagCUTTERPARA out = p;
    for (int i = 0; i < 3; ++i)
        if (!platform::SetFieldText(reinterpret_cast<char*>(&out) + kLaser[i].offset, kLaser[i].width,
                                    *texts[i]))
            return FALSE;
    p = out;
    return TRUE;
}

// ---- Engraving speed commands ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDlgGraveSpeedSet, CPropertyPage)

CDlgGraveSpeedSet::CDlgGraveSpeedSet() : CPropertyPage(IDD_PAGE_GRAVE_SPEED) {}

void CDlgGraveSpeedSet::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i) {
        DDX_Text(pDX, kSpeedTexts[i].edit, m_strCmds[i]);
        // Must follow DDX_Text, since it measures the string just read from the edit. When the
        // page is being filled it returns at once.
        CheckFits(pDX, kSpeedTexts[i].edit, m_strCmds[i], 6, IDS_SPEED_NAME_FIRST + UINT(i));
    }
    for (int i = 0; i < 3; ++i)
        DDX_Text(pDX, kSpeedValues[i], m_nValues[i]);
    DDX_Radio(pDX, 1149, m_nSpeedOn);
}

void CDlgGraveSpeedSet::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

void CDlgGraveSpeedSet::SetInitData(tagCUTTERPARA& p) {
    for (int i = 0; i < 4; ++i)
        m_strCmds[i] = Word(p, kSpeedTexts[i].offset, 6);
    // The order here must match GetSpeedData and kSpeedValues, as the three numbers are told apart
    // by index alone.
    m_nValues[0] = p.nSet2Max;
    m_nValues[1] = p.nSet2Value;
    m_nValues[2] = p.nSet2Step;
    // The radio position is the opposite of the flag: a nonzero flag selects position 0.
    m_nSpeedOn = p.nSettingsFlag != 0 ? 0 : 1;
}

BOOL CDlgGraveSpeedSet::GetSpeedData(tagCUTTERPARA& p) {
    // As in StoreLaserCmdType, the record is replaced only once all four commands have fitted.
    tagCUTTERPARA out = p;
    for (int i = 0; i < 4; ++i)
        if (!PutWord(out, kSpeedTexts[i].offset, 6, m_strCmds[i])) return FALSE;
    out.nSet2Max = m_nValues[0];
    out.nSet2Value = m_nValues[1];
    out.nSet2Step = m_nValues[2];
    out.nSettingsFlag = m_nSpeedOn == 0 ? 1 : 0;
    p = out;
    return TRUE;
}
