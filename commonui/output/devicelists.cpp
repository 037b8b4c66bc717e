// The device list dialogs.
#include "commonui/output/devicelists.h"

#include "commonui/output/cfgfilepages.h"
#include "commonui/output/cutterpages.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/enginepages.h"
#include "commonui/output/gravefilestore.h"
#include "drawbook/model/settings.h"
#include "moredialogs/devicestore.h"
#include "platform/base/paths.h"
#include "platform/base/recordfile.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"

namespace {

// The id travels as item data because it is the only link from a list line back to its record. It
// is set at the index AddString returns, which in a sorted list need not be i. The loop ends with
// the shorter of the two arrays.
void FillList(CListBox& list, const CStringArray& names, const CWordArray& ids) {
    list.ResetContent();
    for (INT_PTR i = 0; i < names.GetSize() && i < ids.GetSize(); ++i) {
        const int at = list.AddString(names[i]);
        list.SetItemData(at, ids[i]);
    }
}

// The bare name of a path ('\' or '/' separated).
CString BareName(const CString& path) {
    // Takes whichever separator comes last: in "data/a\b.cfg" they stand at 4 and 6, so the name
    // starts at 7. Without a separator both searches give -1 and Mid(0) returns the whole text.
    const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(cut + 1);
}

// Maker and model names into the device record's fields (cut to the field as "%s" would fill it).
void PutNames(tagCUTTERPARA& para, const CString& maker, const CString& model) {
    SetCutterText(para, ctMakerName, maker.Left(31));
    SetCutterText(para, ctModelName, model.Left(47));
}

// Offers the record's current names for editing. Cancelling returns false and leaves para as it
// was, so callers can drop the save.
bool AskNames(tagCUTTERPARA& para, const CString& deviceFile) {
    CDlgDeviceName names;
    names.m_strMaker = GetCutterText(para, ctMakerName);
    names.m_strModel = GetCutterText(para, ctModelName);
    names.m_strDeviceFile = deviceFile;
    if (names.DoModal() != IDOK) return false;
    PutNames(para, names.m_strMaker, names.m_strModel);
    return true;
}

// Speed and pressure can be edited only when the device has a command word for each; one alone
// does not count.
bool BothSettingCommands(const tagCUTTERPARA& p) {
    return !GetCutterText(p, ctSet1Cmd).IsEmpty() && !GetCutterText(p, ctSet2Cmd).IsEmpty();
}

} // namespace

bool ImportCatalogue(const CString& chosen, const CString& catalogue) {
    // Only the file names are compared, without regard to case or folder, so a CUT.CFG from any
    // folder may replace cut.cfg but no differently named file can. False means either a name
    // mismatch or a failed copy; OnImport compares the names again to tell them apart.
    CString a = BareName(chosen), b = BareName(catalogue);
    a.MakeLower();
    b.MakeLower();
    if (a != b) return false;
    // CopyFile writes a new file in the catalogue's folder and renames it over the catalogue.
    return ::CopyFile(chosen, catalogue, FALSE) != FALSE;
}

// ---- The common design -----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDeviceListDlg, CDialog)

BEGIN_MESSAGE_MAP(CDeviceListDlg, CDialog)
ON_LBN_SELCHANGE(IDC_LIST_MAKERS, &CDeviceListDlg::OnSelchangeMakers)
ON_BN_CLICKED(IDC_LIST_ADD, &CDeviceListDlg::OnAdd)
ON_LBN_DBLCLK(IDC_LIST_ENTRIES, &CDeviceListDlg::OnAdd)
ON_BN_CLICKED(IDC_LIST_REMOVE, &CDeviceListDlg::OnRemove)
ON_LBN_DBLCLK(IDC_LIST_OWN, &CDeviceListDlg::OnRemove)
ON_BN_CLICKED(IDC_LIST_EDIT, &CDeviceListDlg::OnEdit)
ON_BN_CLICKED(IDC_LIST_IMPORT, &CDeviceListDlg::OnImport)
END_MESSAGE_MAP()

CDeviceListDlg::CDeviceListDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

void CDeviceListDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_MAKERS, m_listMakers);
    DDX_Control(pDX, IDC_LIST_ENTRIES, m_listEntries);
    DDX_Control(pDX, IDC_LIST_OWN, m_listOwn);
}

BOOL CDeviceListDlg::OnInitDialog() {
    // The base call runs the data exchange that attaches the three list members; filling them
    // earlier would have no windows to work on.
    CDialog::OnInitDialog();
    FillLists();
    return TRUE;
}

void CDeviceListDlg::FillLists() {
    CStringArray makers;
    // Makers, Entries, OwnEntries, SetOwnFlag, CatalogueFile and EditEntry are supplied by the
    // derived dialogs, so this class handles the lists without knowing which kind of record lies
    // behind them.
    Makers(makers);
    m_listMakers.ResetContent();
    for (INT_PTR i = 0; i < makers.GetSize(); ++i)
        m_listMakers.AddString(makers[i]);
    // Selecting from code sends no LBN_SELCHANGE, which is why FillEntries is called explicitly at
    // the end.
    if (m_listMakers.GetCount() > 0) m_listMakers.SetCurSel(0);
    CStringArray names;
    CWordArray ids;
    OwnEntries(names, ids);
    FillList(m_listOwn, names, ids);
    FillEntries();
}

void CDeviceListDlg::FillEntries() {
    CString maker;
    // Without a selected maker the result is negative, the arrays stay empty and FillList merely
    // clears the entries.
    const int sel = m_listMakers.GetCurSel();
    if (sel >= 0) m_listMakers.GetText(sel, maker);
    CStringArray names;
    CWordArray ids;
    if (sel >= 0) Entries(maker, names, ids);
    FillList(m_listEntries, names, ids);
}

void CDeviceListDlg::OnSelchangeMakers() {
    FillEntries();
}

// Serves both the add button and a double click on an entry; the latter can arrive with nothing
// selected, hence the check.
void CDeviceListDlg::OnAdd() {
    const int sel = m_listEntries.GetCurSel();
    if (sel < 0) return;
    const int id = int(m_listEntries.GetItemData(sel));
    // The flag is written to the stored record at once, not when the dialog closes, so cancelling
    // the dialog does not take it back.
    SetOwnFlag(id, 1);
    for (int i = 0; i < m_listOwn.GetCount(); ++i)
        if (int(m_listOwn.GetItemData(i)) == id) {
            // A device already in the own list is only selected, so adding it twice does not
            // produce a second line.
            m_listOwn.SetCurSel(i);
            return;
        }
    CString name;
    m_listEntries.GetText(sel, name);
    const int at = m_listOwn.AddString(name);
    m_listOwn.SetItemData(at, DWORD_PTR(id));
    m_listOwn.SetCurSel(at);
}

// Clears the own flag but keeps the record, so the device stays among its maker's entries and can
// be added again. The id must be read before DeleteString, which discards the line and its item
// data.
void CDeviceListDlg::OnRemove() {
    const int sel = m_listOwn.GetCurSel();
    if (sel < 0) return;
    SetOwnFlag(int(m_listOwn.GetItemData(sel)), 0);
    m_listOwn.DeleteString(UINT(sel));
}

void CDeviceListDlg::OnEdit() {
    const int sel = m_listEntries.GetCurSel();
    if (sel < 0) return;
    EditEntry(int(m_listEntries.GetItemData(sel)));
    // Editing may have renamed the record or added a new one, so the entries of the selected maker
    // are read again.
    FillEntries();
}

void CDeviceListDlg::OnImport() {
    CFileDialog dlg(TRUE, NULL, "*.cfg", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Cfg Files(*.cfg)|*.cfg||",
                    this);
    if (dlg.DoModal() != IDOK) return;
    if (!ImportCatalogue(dlg.GetPathName(), CatalogueFile())) {
        // Another name imports nothing; a failed copy leaves the old catalogue, and the lists
        // show what is in place.
        CString a = BareName(dlg.GetPathName()), b = BareName(CatalogueFile());
        a.MakeLower();
        b.MakeLower();
        if (a != b) return;
    }
    // Reached after a successful import and after a failed copy, but not for a file of another
    // name.
    FillLists();
}

// ---- Cutters ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgCutterList, CDeviceListDlg)

CDlgCutterList::CDlgCutterList(CWnd* pParent) : CDeviceListDlg(IDD_CUTTER_LIST, pParent) {}

void CDlgCutterList::Makers(CStringArray& names) {
    GetAllMakerName(names);
}
void CDlgCutterList::Entries(const CString& maker, CStringArray& names, CWordArray& ids) {
    GetPartCutterName(maker, names, ids);
}
void CDlgCutterList::OwnEntries(CStringArray& names, CWordArray& ids) {
    GetUserCutterName(names, ids);
}
// Reads the whole record, changes one field and writes it back, because the store takes only
// complete records.
void CDlgCutterList::SetOwnFlag(int id, int flag) {
    tagCUTTERPARA para{};
    GetCutterPara(id, para);
    para.nUserDevice = flag;
    SetCutterPara(id, para);
}
CString CDlgCutterList::CatalogueFile() {
    CString name;
    GetCutterConfigFile(name);
    return name;
}

// The pages are loaded from para and stored back into it, and the catalogue is touched only by the
// calls at the end. Any return before those discards the edit.
void CDlgCutterList::EditEntry(int id) {
    tagCUTTERPARA para{};
    GetCutterPara(id, para);
    CDeviceSetSheet sheet(IDS_SHEET_CUTTER);
    CPageKnifePress press;
    CPageCommpenSet pen;
    CPageCutSize size;
    CPageCommSet words;
    // Remembered from before the sheet opens, since the user may change the command words
    // meanwhile. A pressure page that was never loaded holds only zeros and must not be stored.
    const bool withPress = BothSettingCommands(para);
    if (withPress) {
        para.nSettingsFlag = 1;
        press.Load(para);
        sheet.AddPage(&press);
    }
    LoadCompensation(pen, para);
    size.Load(para);
    words.Load(para);
    sheet.AddPage(&pen);
    sheet.AddPage(&size);
    sheet.AddPage(&words);
    if (sheet.DoModal() != IDOK) return;
    if (withPress) press.Store(para);
    pen.Store(para);
    size.Store(para);
    // A word that does not fit its field abandons the whole edit, including what the other pages
    // have already put into para.
    if (!words.Store(para)) return;
    // Computed again after the words are stored: clearing one of the two setting commands on the
    // sheet turns the flag off, and filling in the missing one turns it on.
    para.nSettingsFlag = BothSettingCommands(para) ? 1 : 0;
    // Code 2 saves under new names as an additional record and leaves the edited one alone. Code 1
    // asks for names and then replaces the record; other codes replace it with its names
    // unchanged.
    if (sheet.m_nResultCode == 2) {
        if (AskNames(para, CString())) AddCutterPara(para);
        return;
    }
    if (sheet.m_nResultCode == 1 && !AskNames(para, CString())) return;
    if (AfxMessageBox(IDS_REPLACE_DEVICE, MB_ICONWARNING | MB_YESNO) == IDYES)
        SetCutterPara(para.nIndex, para);
}

void CDlgCutterList::OnCancel() {
    // Only a reminder: the dialog closes even when no own cutter has been chosen.
    if (m_listOwn.GetCount() == 0) AfxMessageBox(IDS_NEED_OWN_CUTTER, MB_OK);
    CDeviceListDlg::OnCancel();
}

// ---- Devices of a device file ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgDeviceList, CDeviceListDlg)

CDlgDeviceList::CDlgDeviceList(CWnd* pParent) : CDeviceListDlg(IDD_DEVICE_LIST, pParent) {}

BOOL CDlgDeviceList::OnInitDialog() {
    // The caption, like m_strDeviceFile, has to be set before DoModal, because the base call
    // already fills the lists from that file.
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    return CDeviceListDlg::OnInitDialog();
}

void CDlgDeviceList::Makers(CStringArray& names) {
    GetAllGraveMakerName(names, m_strDeviceFile);
}
void CDlgDeviceList::Entries(const CString& maker, CStringArray& names, CWordArray& ids) {
    GetPartGraveName(maker, names, ids, m_strDeviceFile);
}
void CDlgDeviceList::OwnEntries(CStringArray& names, CWordArray& ids) {
    GetUserEngraverName(names, ids, m_strDeviceFile);
}
// The same device file is passed for reading and writing, so the flag lands in the file whose
// devices are listed.
void CDlgDeviceList::SetOwnFlag(int id, int flag) {
    tagCUTTERPARA para{};
    GetGravePara(id, para, m_strDeviceFile);
    para.nUserDevice = flag;
    SetGravePara(id, para, m_strDeviceFile);
}
CString CDlgDeviceList::CatalogueFile() {
    return m_strDeviceFile;
}

void CDlgDeviceList::EditEntry(int id) {
    tagCUTTERPARA para{};
    GetGravePara(id, para, m_strDeviceFile);
    CDeviceSetSheet sheet(IDS_SHEET_DEVICE);
    CPageLaserCmdType laser;
    CPageCommpenSet pen;
    CPageCmdType cmdType;
    CDlgGraveSpeedSet speed;
    CPageCutSize size;
    CPageCommSet words;
    // The laser setting takes precedence when m_bSaw is set too. The tests after DoModal repeat
    // this choice, so that only pages loaded here are stored.
    if (m_bLaser) {
        LoadLaserCmdType(laser, para);
        sheet.AddPage(&laser);
    } else if (m_bSaw) {
        LoadCompensation(pen, para);
        sheet.AddPage(&pen);
    } else {
        // Devices that are neither laser nor saw get two pages of their own, the command type and
        // the speed settings; the size and command word pages follow for every kind.
        LoadCmdType(cmdType, para);
        speed.SetInitData(para);
        sheet.AddPage(&cmdType);
        sheet.AddPage(&speed);
    }
    size.Load(para);
    words.Load(para);
    sheet.AddPage(&size);
    sheet.AddPage(&words);
    if (sheet.DoModal() != IDOK) return;
    // The pages in sheet order; the laser page last, so its texts win where fields overlap.
    if (m_bSaw && !m_bLaser) pen.Store(para);
    size.Store(para);
    // Here, as with the speed and laser pages below, a refused store ends the edit before anything
    // reaches the device file.
    if (!words.Store(para)) return;
    if (!m_bLaser && !m_bSaw) {
        StoreCmdType(cmdType, para);
        if (!speed.GetSpeedData(para)) return;
    }
    if (m_bLaser && !StoreLaserCmdType(laser, para)) return;
    // Code 2 adds the edited data as a new device and leaves the original record unchanged;
    // cancelling the names dialog adds nothing.
    if (sheet.m_nResultCode == 2) {
        if (AskNames(para, m_strDeviceFile)) AddGravePara(para, m_strDeviceFile);
        return;
    }
    if (sheet.m_nResultCode == 1) AskNames(para, m_strDeviceFile);
    SetGravePara(para.nIndex, para, m_strDeviceFile);
}

// ---- Engraving output configurations ---------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgGraveFileList, CDeviceListDlg)

CDlgGraveFileList::CDlgGraveFileList(CWnd* pParent) : CDeviceListDlg(IDD_GRAVEFILE_LIST, pParent) {}

void CDlgGraveFileList::Makers(CStringArray& names) {
    GetAllCfgMakerName(names);
}
void CDlgGraveFileList::Entries(const CString& maker, CStringArray& names, CWordArray& ids) {
    GetPartConfigName(maker, names, ids);
}
void CDlgGraveFileList::OwnEntries(CStringArray& names, CWordArray& ids) {
    GetUserConfigName(names, ids);
}
// Engraving configurations keep their own mark in bOwnConfig, where the device records use
// nUserDevice; otherwise the read, change and write steps are the same.
void CDlgGraveFileList::SetOwnFlag(int id, int flag) {
    tagGRAVEFILEPARA para{};
    GetConfigPara(id, para);
    para.bOwnConfig = flag;
    SetConfigPara(id, para);
}
CString CDlgGraveFileList::CatalogueFile() {
    CString name;
    GetNewGrave2FileConfigFile(name);
    return name;
}

void CDlgGraveFileList::EditEntry(int id) {
    tagGRAVEFILEPARA para{};
    GetConfigPara(id, para);
    CDeviceSetSheet sheet(IDS_SHEET_GRAVEFILE);
    CPageCfgFileStand stand;
    CPageCfgFileAdv adv;
    stand.Load(para);
    adv.Load(para);
    sheet.AddPage(&stand);
    sheet.AddPage(&adv);
    if (sheet.DoModal() != IDOK) return;
    // The standard page refuses texts that are too long, so it is stored first and a refusal
    // leaves the saved configuration as it was.
    if (!stand.Store(para)) return;
    adv.Store(para);
    // Code 0 writes straight back under the existing names, without the names dialog or a
    // question.
    if (sheet.m_nResultCode == 0) {
        SetConfigPara(para.nIndex, para);
        return;
    }
    CDlgDeviceName names;
    // Switches the names dialog to its configuration mode; the model edit then carries the
    // configuration name.
    names.m_nConfigMode = 1;
    // The name fields are fixed-size arrays, so their size goes along to bound the read, and
    // likewise the write below.
    names.m_strMaker = platform::FieldText(para.szMakerName, sizeof para.szMakerName);
    names.m_strModel = platform::FieldText(para.szConfigName, sizeof para.szConfigName);
    if (names.DoModal() != IDOK) return;
    // The limits of 31 and 47 match those PutNames applies to device records.
    platform::SetFieldText(para.szMakerName, sizeof para.szMakerName, names.m_strMaker.Left(31));
    platform::SetFieldText(para.szConfigName, sizeof para.szConfigName, names.m_strModel.Left(47));
    // Both remaining cases have new names by now. Code 2 adds a record without asking, since
    // nothing is overwritten; otherwise the existing one is replaced only after a Yes.
    if (sheet.m_nResultCode == 2) {
        AddConfigPara(para);
        return;
    }
    if (AfxMessageBox(IDS_REPLACE_GRAVEFILE, MB_ICONWARNING | MB_YESNO) == IDYES)
        SetConfigPara(para.nIndex, para);
}
