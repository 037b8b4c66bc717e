/*
 * Collects the settings for an engraving output file, writes the file from the drawing book and
 * can then start a program on it. The chosen configuration is held in m_CfgPara; GetGraveFilePara
 * lays the dialog's own values over a copy, and CDlgGraveFilePara::OnOK passes that copy with a
 * matrix to the writer. The tool combo and m_pKnifes share one index, so the list must stay in
 * insertion order. Its item data records which tools are already written, which drives both the
 * text colour and the step to the next tool.
 */
#include "commonui/output/dlggravefile.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "commonui/output/cfgfilepages.h"
#include "commonui/output/devicelists.h"
#include "commonui/output/devicesetsheet.h"
#include "commonui/output/dlggraveout.h"
#include "commonui/output/gravefilestore.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/pagefill.h"
#include "commonui/output/picturetoggle.h"
#include "commonui/view/basedoc.h"
#include "drawbook/model/drawbook.h"
#include "moredialogs/dlgknifeset.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/base/process.h"
#include "platform/base/profile.h"
#include "platform/base/recordfile.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgbox.h"

namespace {

// Counted in bytes, so names with multi-byte letters reach it sooner. A path of exactly 255 bytes
// passes.
constexpr size_t kMaxPathBytes = 255;

// Mixes each byte in by exclusive or and then multiplies, wrapping at 64 bits. The bytes are taken
// as unsigned, since a negative char would also flip the high bits. Stored approvals are found and
// compared through this result, so changing a constant makes every program ask again.
uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Zero padding gives 16 digits for any value, so 255 becomes 00000000000000ff. The cast matches
// the format, as uint64_t may be a different type of the same size.
std::string Hex(uint64_t v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

void Message(UINT id, const char* fallback, const CString& detail) {
    CString text;
    if (!text.LoadString(id)) text = fallback;
    text += "\n";
    text += detail;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// Starts the program with the output file as its command line, after the user has approved it
// once. TRUE means that the process was created; nothing waits for it or looks at its result. A
// path that is too long is reported, while the other refusals return FALSE silently.
BOOL ExecOutProg(const CString& program, const CString& output, const CString& configTag) {
    if (size_t(program.GetLength()) > kMaxPathBytes || size_t(output.GetLength()) > kMaxPathBytes) {
        Message(IDS_GO_PATH_TOO_LONG, "The path is longer than 255 bytes; it was not used.",
                size_t(program.GetLength()) > kMaxPathBytes ? program : output);
        return FALSE;
    }
    if (program.IsEmpty() || output.IsEmpty()) return FALSE;
    const std::string prog = platform::MapPath(program), out = platform::MapPath(output);
    struct stat ps {
    }, os{};
    // The program must be an absolute path to a regular file, with links followed. The output
    // merely has to exist.
    if (prog.empty() || prog[0] != '/' || stat(prog.c_str(), &ps) != 0 || !S_ISREG(ps.st_mode) ||
        stat(out.c_str(), &os) != 0)
        return FALSE;

    // The operator's approval of this program, for this configuration and this program file.
    const std::string print = std::string(program) + '\n' + std::string(configTag) + '\n' +
                              std::to_string(ps.st_size) + '\n' + std::to_string(ps.st_mtim.tv_sec) + '.' +
                              std::to_string(ps.st_mtim.tv_nsec) + '\n' + std::to_string(ps.st_ino);
    platform::ProfileStore store("Engraving Output");
    store.SetRegistryKey("HALVEX SOFTWARE");
    // The key depends on the program path alone, while the value also covers the configuration
    // tag, size, modification time and inode. One approval is therefore kept per path: replacing
    // the program file asks again, and approving it for a second configuration replaces the
    // approval for the first.
    const std::string key = Hex(Fnv(std::string(program)));
    const std::string value = Hex(Fnv(print));
    if (std::string(store.GetProfileString("Approved Programs", key.c_str(), "")) != value) {
        CString text;
        if (!text.LoadString(IDS_GO_CONFIRM_PROGRAM)) text = "Start this program on the output file?";
        text += "\n";
        text += program;
        // Only Yes is remembered. After any other answer nothing is stored, and the next output
        // asks again.
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
        store.WriteProfileString("Approved Programs", key.c_str(), value.c_str());
    }
    // CreateProcess takes a writable command line, hence the copy; the program itself goes in as
    // the separate first argument.
    std::string arg = out;
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    return ::CreateProcess(program, arg.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                           nullptr, &si, &pi);
}

// ---- The tool combo -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGraveToolCombo, CComboBox)

void CGraveToolCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
    // An owner-drawn combo without a current item asks for item -1, which has no text to fetch.
    if (!dis || int(dis->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect r(dis->rcItem);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    CBrush fill;
    fill.CreateSolidBrush(selected ? RGB(0, 0, 128) : RGB(255, 255, 255));
    // The background goes first, because the frame and the text are drawn over it.
    dc->FillRect(&r, &fill);
    if (selected && (dis->itemAction & (ODA_SELECT | ODA_FOCUS))) {
        CPen dash;
        dash.CreatePen(PS_DASH, 1, RGB(128, 128, 128));
        CPen* old = dc->SelectObject(&dash);
        // Rectangle also fills its inside with the current brush; the null brush keeps the blue
        // background visible.
        CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        // The old objects go back before the pen is destroyed at the end of the block, since a pen
        // must not be deleted while a device context still uses it.
        dc->SelectObject(oldBrush);
        dc->SelectObject(old);
    }
    CString text;
    GetLBText(int(dis->itemID), text);
    dc->SetBkMode(TRANSPARENT);
    // Item data 1 marks a tool whose file has been written and shows it in red; the others are
    // green.
    dc->SetTextColor(GetItemData(int(dis->itemID)) == 1 ? RGB(255, 0, 0) : RGB(0, 255, 0));
    dc->TextOut(r.left + 1, r.top + 1, text);
}

// ---- CDlgBaseGraveFilePara ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgBaseGraveFilePara, CDialog)

BEGIN_MESSAGE_MAP(CDlgBaseGraveFilePara, CDialog)
ON_WM_DRAWITEM()
ON_CONTROL_RANGE(BN_CLICKED, IDC_GF_UPRIGHT, IDC_GF_DIAGONAL, &CDlgBaseGraveFilePara::OnToggle)
ON_CONTROL_RANGE(BN_CLICKED, IDC_GF_MIRROR, IDC_GF_MIRROR, &CDlgBaseGraveFilePara::OnToggle)
ON_CBN_SELCHANGE(IDC_GF_CONFIG, &CDlgBaseGraveFilePara::OnSelchangeConfig)
ON_BN_CLICKED(IDC_GF_BROWSE, &CDlgBaseGraveFilePara::OnBrowse)
ON_BN_CLICKED(IDC_GF_TOOLSET, &CDlgBaseGraveFilePara::OnToolSet)
ON_BN_CLICKED(IDC_GF_CFGPARA, &CDlgBaseGraveFilePara::OnConfigParameters)
ON_BN_CLICKED(IDC_GF_CFGLIST, &CDlgBaseGraveFilePara::OnConfigList)
END_MESSAGE_MAP()

CDlgBaseGraveFilePara::CDlgBaseGraveFilePara(CWnd* pParent) : CDialog(IDD_GRAVEFILEPARA, pParent) {}

void CDlgBaseGraveFilePara::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GF_CONFIG, m_cmbConfig);
    DDX_Control(pDX, IDC_GF_ORDER, m_cmbOrder);
    DDX_Control(pDX, IDC_GF_TOOL, m_cmbKnife);
    // The height goes through Round2 before it is shown and again after it is read, so the member
    // follows the same rounding in both directions.
    m_dLiftHeight = CDlgBaseGraveOut::Round2(m_dLiftHeight);
    DDX_Text(pDX, IDC_GF_FILE, m_strOutFile);
    DDX_Text(pDX, IDC_GF_LIFT, m_dLiftHeight);
    DDX_Text(pDX, IDC_GF_TOOLCOUNT, m_nKnifeCount);
    DDX_Check(pDX, IDC_GF_PERTOOL, m_bOneFilePerTool);
    DDX_Check(pDX, IDC_GF_SELONLY, m_bSelectedOnly);
    const int order = m_nElementOrder;
    DDX_CBIndex(pDX, IDC_GF_ORDER, m_nElementOrder);
    if (pDX->m_bSaveAndValidate) {
        m_dLiftHeight = CDlgBaseGraveOut::Round2(m_dLiftHeight);
        // A combo without entries (no list in the dialog INI) keeps the member's value.
        if (m_nElementOrder < 0) m_nElementOrder = order;
    }
}

// Fills the record for one output run. The configuration is copied first and the dialog's values
// follow, because the other order would overwrite them. m_CfgPara itself is untouched, so the file
// name and the order chosen here do not enter the stored configuration.
BOOL CDlgBaseGraveFilePara::GetGraveFilePara(tagGRAVEFILEPARA& para) {
    if (size_t(m_strOutFile.GetLength()) > kMaxPathBytes) {
        Message(IDS_GO_PATH_TOO_LONG, "The path is longer than 255 bytes; it was not used.", m_strOutFile);
        return FALSE;
    }
    para = m_CfgPara;
    para.nSortMode = m_nElementOrder;
    para.dLiftHeight = m_dLiftHeight;
    // The cast selects the plain rectangle inside m_rcOutput, so exactly its bytes are copied.
    std::memcpy(&para.rcWork, static_cast<const tagDRECT*>(&m_rcOutput), sizeof(tagDRECT));
    CopyName(para.szOutputFile, sizeof para.szOutputFile, m_strOutFile);
    return TRUE;
}

// Refills the configuration combo and loads the selected entry into m_CfgPara. With no
// configuration of the user's own, the list dialog opens once so that one can be added; FALSE
// means there is still none. OnConfigList calls back into this method after OK, so the two can
// nest, and the outer call simply fills the combo again.
BOOL CDlgBaseGraveFilePara::ResetInitCfgFile() {
    CStringArray names;
    CWordArray ids;
    if (GetUserConfigName(names, ids) == 0) {
        OnConfigList();
        names.RemoveAll();
        ids.RemoveAll();
        if (GetUserConfigName(names, ids) == 0) return FALSE;
    }
    m_cmbConfig.ResetContent();
    const int active = GetActiveCfgID();
    int sel = -1;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int item = m_cmbConfig.AddString(names[i]);
        // The id travels as item data, since the position in the list says nothing about it.
        m_cmbConfig.SetItemData(item, ids[i]);
        if (int(ids[i]) == active && sel < 0) sel = item;
    }
    // If the active id is not in the list, the first entry is shown and loaded, while the active
    // id itself is left as it was.
    if (sel < 0) sel = 0;
    m_cmbConfig.SetCurSel(sel);
    GetConfigPara(int(m_cmbConfig.GetItemData(sel)), m_CfgPara);
    return TRUE;
}

// The upright flag is handed over inverted, so the matrix gets true when the button is not set to
// upright.
CMatric CDlgBaseGraveFilePara::OutputMatrix(const CDRect& P) const {
    return commonui::GraveOutMatrix(P, m_bMirror, !m_bUpright, m_bDiagonal);
}

BOOL CDlgBaseGraveFilePara::OnInitDialog() {
    CDialog::OnInitDialog();
    // No own configuration after the list closed: the dialog ends as with Cancel.
    if (!ResetInitCfgFile()) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    FillComboFromIni(m_cmbOrder.GetSafeHwnd(), "OUTPUTSEQ");
    // The second entry is preselected whatever the member held before. The list must already be
    // filled, because UpdateData(FALSE) below selects by index.
    m_nElementOrder = 1;
    m_cmbKnife.ResetContent();
    // Without a knife array the combo stays empty, and OnOK then does nothing.
    for (int i = 0; m_pKnifes && i < m_nKnifeCount; ++i) {
        const int item = m_cmbKnife.AddString(m_pKnifes[i].GetName());
        m_cmbKnife.SetItemData(item, 0);
    }
    if (m_cmbKnife.GetCount() > 0) m_cmbKnife.SetCurSel(0);
    UpdateData(FALSE);
    return TRUE;
}

// Records the chosen tool and closes; nothing is written here. The derived class replaces this
// method and does not call it.
void CDlgBaseGraveFilePara::OnOK() {
    const int sel = m_cmbKnife.GetCurSel();
    if (sel < 0) return;
    m_nChosenKnife = sel;
    UpdateData(TRUE);
    EndDialog(IDOK);
}

void CDlgBaseGraveFilePara::OnToggle(UINT id) {
    // Typed text is read in before the flag changes, because UpdateData(FALSE) below would
    // otherwise put the old member values back into the fields. The flags are not part of the
    // exchange and show only through OnDrawItem.
    UpdateData(TRUE);
    switch (id) {
    case IDC_GF_UPRIGHT:
        m_bUpright = !m_bUpright;
        break;
    case IDC_GF_DIAGONAL:
        m_bDiagonal = !m_bDiagonal;
        break;
    case IDC_GF_MIRROR:
        m_bMirror = !m_bMirror;
        break;
    default:
        return;
    }
    UpdateData(FALSE);
    // The repaint makes OnDrawItem pick the picture for the new state.
    if (CWnd* b = GetDlgItem(int(id))) b->Invalidate(FALSE);
}

// Each of the three buttons has one picture cell per state; any other control is left to the base
// class.
void CDlgBaseGraveFilePara::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (!dis) return;
    int cell = -1;
    switch (nIDCtl) {
    case IDC_GF_MIRROR:
        cell = m_bMirror ? 16 : 0;
        break;
    case IDC_GF_UPRIGHT:
        cell = m_bUpright ? 32 : 48;
        break;
    case IDC_GF_DIAGONAL:
        cell = m_bDiagonal ? 240 : 224;
        break;
    default:
        CDialog::OnDrawItem(nIDCtl, dis);
        return;
    }
    commonui::DrawPictureToggle(CDC::FromHandle(dis->hDC), CRect(dis->rcItem), 184, cell);
}

void CDlgBaseGraveFilePara::OnSelchangeConfig() {
    const int sel = m_cmbConfig.GetCurSel();
    if (sel < 0) return;
    const int id = int(m_cmbConfig.GetItemData(sel));
    // The choice becomes the active configuration at once, even if the dialog is cancelled later.
    SetActiveCfgID(id);
    GetConfigPara(id, m_CfgPara);
}

void CDlgBaseGraveFilePara::OnBrowse() {
    CFileDialog dlg(FALSE, "nc", "*.nc", OFN_HIDEREADONLY,
                    "HPGL Files(*.plt)|*.plt| G-Code Files(*.nc)|*.nc|All Files(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    // The fields are read before the new name is assigned; the other way round, the old text of
    // the edit box would overwrite it.
    UpdateData(TRUE);
    m_strOutFile = dlg.GetPathName();
    UpdateData(FALSE);
}

void CDlgBaseGraveFilePara::OnToolSet() {
    const int sel = m_cmbKnife.GetCurSel();
    if (sel < 0 || !m_pKnifes || sel >= m_nKnifeCount) return;
    SlctKnife(m_pKnifes[sel].nKnifeID);
}

// Edits the loaded configuration on two pages. As r refers to m_CfgPara, store changes the values
// used by this dialog in every branch after OK, even when the name or the question is then
// refused; only the saved list stays unchanged in that case. The result code decides between
// renaming and replacing, adding a new entry, and a plain save.
void CDlgBaseGraveFilePara::OnConfigParameters() {
    tagGRAVEFILEPARA& r = m_CfgPara;
    CDeviceSetSheet sheet(44140, this);
    CPageCfgFileStand stand;
    CPageCfgFileAdv adv;
    stand.Load(r);
    adv.Load(r);
    sheet.AddPage(&stand);
    sheet.AddPage(&adv);
    if (sheet.DoModal() != IDOK) return;
    const auto store = [&]() {
        stand.Store(r);
        adv.Store(r);
    };
    const auto nameDialog = [&]() {
        return AskDeviceName(this, r.szMakerName, sizeof r.szMakerName, r.szConfigName, sizeof r.szConfigName,
                             CString(), 1);
    };
    switch (sheet.m_nResultCode) {
    case 1: {
        store();
        if (!nameDialog()) break;
        CString q;
        q.LoadString(44141);
        // This branch overwrites the existing entry under a possibly new name, so it asks first.
        if (AfxMessageBox(q, MB_ICONWARNING | MB_YESNO) == IDYES) SetConfigPara(r.nIndex, r);
        break;
    }
    case 2:
        store();
        if (nameDialog()) AddConfigPara(r);
        break;
    default:
        store();
        SetConfigPara(r.nIndex, r);
        break;
    }
}

void CDlgBaseGraveFilePara::OnConfigList() {
    CDlgGraveFileList list(this);
    // Entries may have changed in the list, so the combo and m_CfgPara are loaded afresh.
    if (list.DoModal() == IDOK) ResetInitCfgFile();
}

// ---- CDlgGraveFilePara --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgGraveFilePara, CDlgBaseGraveFilePara)

CDlgGraveFilePara::CDlgGraveFilePara(CWnd* pParent) : CDlgBaseGraveFilePara(pParent) {}

// Writes the output and closes, or moves on to the next tool. All checks and the parameter record
// come before the file is opened, so a refusal there leaves an existing file as it is.
void CDlgGraveFilePara::OnOK() {
    const int sel = m_cmbKnife.GetCurSel();
    if (sel < 0 || m_bBlocked || !m_pKnifes || sel >= m_nKnifeCount) return;
    m_nChosenKnife = sel;
    UpdateData(TRUE);
    tagGRAVEFILEPARA work{};
    if (!GetGraveFilePara(work)) return;
    CDRect P = m_rcOutput;
    // With a document its page rectangle replaces the output rectangle as the base of the matrix
    // and as the area given to the writer.
    if (m_pDoc) m_pDoc->GetPageRect(&P);
    CMatric m = OutputMatrix(P);
    if (m_pDoc) {
        int user = 0;
        m *= m_pDoc->GetCorChangeToUser(user);
        // When the document supplies a change to user coordinates, that is already in the matrix,
        // and the origin mode and axis swap of the configuration are cleared in the working copy.
        if (user) {
            work.nOriginMode = 0;
            work.bSwapXY = 0;
        }
    }
    // The id limits the output to one knife; -1 stands for no single tool.
    const int tool = m_bOneFilePerTool ? m_pKnifes[sel].nKnifeID : -1;
    // The file is written whole or not at all: a failed write removes what was written.
    bool written = false;
    CFile file;
    if (m_strOutFile.IsEmpty() ||
        !file.Open(m_strOutFile, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) {
        Message(IDS_GO_FILE_NOT_WRITTEN, "The output file could not be written.", m_strOutFile);
    } else {
        try {
            if (m_pDrawBook) m_pDrawBook->WriteGraveTXTFile(file, P, work, m, tool, m_bSelectedOnly);
            // Closing belongs inside the try block because the last buffered data can still fail
            // to be written; only after it does the file count as written.
            file.Close();
            written = true;
        } catch (...) {
            // Abort closes without throwing, which an error handler needs, and it has to come
            // before the file is deleted.
            file.Abort();
            ::DeleteFile(m_strOutFile);
            Message(IDS_GO_FILE_NOT_WRITTEN, "The output file could not be written.", m_strOutFile);
        }
    }
    if (written) {
        if (m_bOneFilePerTool) {
            // The search for the next tool starts at the top, so tools may be written in any
            // order. Of three tools, writing the second gives 0, 1, 0 and selects the first;
            // writing that gives 1, 1, 0 and selects the third. When no 0 is left, the dialog
            // closes.
            m_cmbKnife.SetItemData(sel, 1);
            int next = -1;
            for (int i = 0; i < m_cmbKnife.GetCount() && next < 0; ++i)
                if (m_cmbKnife.GetItemData(i) == 0) next = i;
            if (next < 0)
                EndDialog(IDOK);
            else
                m_cmbKnife.SetCurSel(next);
            m_cmbKnife.Invalidate(FALSE);
        } else {
            EndDialog(IDOK);
        }
    }
    if (work.bRunProgram) {
        CString tag;
        // Index 3 with maker A and configuration B gives "3 A|B". ExecOutProg includes this tag in
        // the approval, so a renamed configuration asks again.
        tag.Format("%d ", work.nIndex);
        tag += platform::FieldText(work.szMakerName, sizeof work.szMakerName) + "|" +
               platform::FieldText(work.szConfigName, sizeof work.szConfigName);
        ExecOutProg(platform::FieldText(work.szProgramPath, sizeof work.szProgramPath), m_strOutFile, tag);
    }
}
