/*
 * Runs the setup dialog: it lists the kept libraries, keeps the space figures in step with the
 * checks and the target, and performs the installation on OK. The dialog is also the InstallUi
 * that the copying functions call back for file names, progress and questions. List row i,
 * checks[i] and kept library i are taken to be the same library, and the libraries are read again
 * from the setup folder whenever they are needed. The About box is separate and paints its own
 * icon.
 */
#include "tools/installkit/installdlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <QImage>
#include <QPainter>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "tools/installkit/diskspace.h"
#include "tools/installkit/installpaths.h"
#include "tools/installkit/libindex.h"
#include "tools/installkit/resource.h"

namespace {

CString Loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The icon's picture, as large as fits, centred in the rectangle over the dialog's face colour.
void PaintIcon(HDC dc, const RECT& rc, HICON icon) {
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    std::string file;
    // Without an area, or without a file behind the icon, nothing is painted and the control keeps
    // what it shows.
    if (w <= 0 || h <= 0 || !platform::ui::IconFile(icon, &file)) return;
    const QImage picture(QString::fromStdString(file));
    if (picture.isNull()) return;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    QImage cell(w, h, QImage::Format_RGB32);
    cell.fill(QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    // The picture is scaled to a square of the shorter side: a 40 by 32 cell gives side 32, drawn
    // at x = 4, y = 0.
    const int side = std::min(w, h);
    {
        // The inner block ends the painter before the image is turned into a bitmap.
        QPainter painter(&cell);
        painter.drawImage(QRect((w - side) / 2, (h - side) / 2, side, side), picture);
    }
    HBITMAP bitmap = gdi::CreateBitmapFromImage(cell);
    if (!bitmap) return;
    HDC memory = ::CreateCompatibleDC(dc);
    // The old bitmap is kept and selected back afterwards, because GDI does not delete a bitmap
    // that is still selected into a device context.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(dc, rc.left, rc.top, w, h, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}

} // namespace

IMPLEMENT_DYNAMIC(GraphLibInstallDlg, CDialog)

BEGIN_MESSAGE_MAP(GraphLibInstallDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_BN_CLICKED(IDC_INSTALL_ALL, &GraphLibInstallDlg::OnInstallAll)
ON_LBN_SELCHANGE(IDC_LIBRARIES, &GraphLibInstallDlg::OnLibrariesChanged)
ON_CONTROL(LBN_KILLFOCUS, IDC_LIBRARIES, &GraphLibInstallDlg::OnLibrariesChanged)
END_MESSAGE_MAP()

GraphLibInstallDlg::GraphLibInstallDlg(CWnd* pParent)
    : CDialog(IDD_INSTALLKIT_DIALOG, pParent), m_strSetup(installkit::SetupFolder()) {}

GraphLibInstallDlg::~GraphLibInstallDlg() = default;

// The first exchange attaches m_list and m_progress to their controls; before that neither can be
// used.
void GraphLibInstallDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIBRARIES, m_list);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Text(pDX, IDC_TARGET, m_strTarget);
    DDX_Check(pDX, IDC_INSTALL_ALL, m_bInstallAll);
    DDX_Text(pDX, IDC_FREE_SPACE, m_nFreeSpace);
    DDX_Text(pDX, IDC_NEEDED_SPACE, m_nNeededSpace);
}

BOOL GraphLibInstallDlg::OnInitDialog() {
    // The base call comes first because it runs the data exchange that attaches the list and the
    // progress bar used below.
    CDialog::OnInitDialog();
    m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ::SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    // With FALSE the call gives this window's own copy of the system menu, which may be changed.
    // If the About text cannot be loaded, neither the separator nor the item is added.
    if (CMenu* sys = GetSystemMenu(FALSE)) {
        const CString about = Loaded(IDS_ABOUTBOX);
        if (!about.IsEmpty()) {
            sys->AppendMenu(MF_SEPARATOR);
            sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    FillList();
    m_progress.SetRange(0, 100);
    // Comes after FillList, since the needed space is summed from the checks made there.
    ComputeSpace();
    return TRUE;
}

// Rebuilds the list with every library checked, in line with the initial m_bInstallAll. The
// numbers shown start at 1, so index 0 with the name "Maps" reads "1 Maps".
void GraphLibInstallDlg::FillList() {
    m_list.ResetContent();
    std::vector<installkit::LibraryEntry> kept;
    installkit::ReadKeptLibraries(m_strSetup, kept);
    for (size_t i = 0; i < kept.size(); ++i) {
        CString item;
        item.Format("%d %s", int(i + 1), static_cast<LPCSTR>(kept[i].name));
        const int at = m_list.AddString(item);
        if (at >= 0) m_list.SetCheck(at, 1);
    }
}

std::vector<bool> GraphLibInstallDlg::Checks() const {
    std::vector<bool> checks;
    for (int i = 0; i < m_list.GetCount(); ++i)
        checks.push_back(m_list.GetCheck(i) != 0);
    return checks;
}

// Reads the control itself, because m_strTarget follows the typed text only after
// UpdateData(TRUE).
CString GraphLibInstallDlg::TargetText() const {
    CString text;
    GetDlgItemText(IDC_TARGET, text);
    return text;
}

// The optional results carry the full 64-bit figures, while the members and the dialog get them
// capped at 32 bits. OnOK compares the full ones, as two capped figures could look equal.
void GraphLibInstallDlg::ComputeSpace(ULONGLONG* freeKb, ULONGLONG* neededKb) {
    std::vector<installkit::LibraryEntry> kept;
    installkit::ReadKeptLibraries(m_strSetup, kept);
    const ULONGLONG needed = installkit::NeededKilobytes(kept, Checks());
    const ULONGLONG free = installkit::FreeKilobytes(TargetText());
    m_nNeededSpace = installkit::ShownKilobytes(needed);
    m_nFreeSpace = installkit::ShownKilobytes(free);
    // The two texts are set directly; UpdateData(FALSE) would also put the old m_strTarget back
    // over what the operator has typed.
    char text[24];
    std::snprintf(text, sizeof text, "%u", m_nFreeSpace);
    SetDlgItemText(IDC_FREE_SPACE, text);
    std::snprintf(text, sizeof text, "%u", m_nNeededSpace);
    SetDlgItemText(IDC_NEEDED_SPACE, text);
    if (freeKb) *freeKb = free;
    if (neededKb) *neededKb = needed;
}

void GraphLibInstallDlg::OnInstallAll() {
    // Asks the button, because m_bInstallAll changes only on a data exchange.
    const int check = IsDlgButtonChecked(IDC_INSTALL_ALL) ? 1 : 0;
    for (int i = 0; i < m_list.GetCount(); ++i)
        m_list.SetCheck(i, check);
    ComputeSpace();
}

// Runs on a selection change and also when the list loses the focus, so a check changed without a
// new selection is counted by then at the latest.
void GraphLibInstallDlg::OnLibrariesChanged() {
    ComputeSpace();
}

void GraphLibInstallDlg::SetStatus(UINT id) {
    SetDlgItemText(IDC_STATUS, Loaded(id));
}

void GraphLibInstallDlg::Copying(const CString& fileName) {
    CString text;
    text.Format(Loaded(IDS_COPYING), static_cast<LPCSTR>(fileName));
    SetDlgItemText(IDC_STATUS, text);
    // The copying runs inside OnOK, away from the message loop, so the text is painted at once
    // instead of waiting for a paint message.
    if (CWnd* status = GetDlgItem(IDC_STATUS)) status->UpdateWindow();
}

void GraphLibInstallDlg::Progress(int percent) {
    m_progress.SetPos(percent);
    m_progress.UpdateWindow();
}

void GraphLibInstallDlg::CopyFailed(const CString& path) {
    AfxMessageBox(path, MB_OK);
}

// Returns the id of the button pressed. CopyLibraries tries again on IDRETRY, goes on after
// IDIGNORE and takes any other answer as an abort.
int GraphLibInstallDlg::AskLibraryFailed(const CString& sourcePath) {
    CString text;
    text.Format(Loaded(IDS_LIBRARY_RETRY), static_cast<LPCSTR>(sourcePath));
    return AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONQUESTION);
}

// Checks space and target first, then runs all four copying steps even when an earlier one fails.
// The dialog closes only if none failed; otherwise it stays open with the failures in m_failed.
void GraphLibInstallDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    ULONGLONG free = 0, needed = 0;
    ComputeSpace(&free, &needed);
    // A disk that cannot be asked counts as 0 free, so the run stops here as soon as the checked
    // libraries need a kilobyte. The needed figure covers the libraries only, not programs, fonts
    // or help files.
    if (free < needed) {
        SetStatus(IDS_NO_SPACE);
        return;
    }
    if (!installkit::CheckInstallation(m_strTarget)) {
        SetStatus(IDS_NOT_INSTALLED);
        return;
    }
    const installkit::InstallFolders folders{m_strSetup, m_strTarget};
    m_failed.clear();
    // The copy is an argument of step, so it has already run when step records its outcome.
    auto step = [&](bool ok, UINT failure) {
        if (ok) return;
        SetStatus(failure);
        m_failed.push_back(Loaded(failure));
    };
    step(installkit::CopyProgramFiles(folders, *this), IDS_PROGRAM_FAILED);
    step(installkit::CopyFonts(folders, *this), IDS_FONT_FAILED);
    step(installkit::CopyHelpFiles(folders, *this), IDS_HELP_FAILED);
    std::vector<bool> checks = Checks();
    step(installkit::CopyLibraries(folders, checks, *this), IDS_LIBRARY_FAILED);
    // CopyLibraries may have switched on libraries already present in the target, so the list is
    // brought into line with its result. Both bounds are needed, because the function also resizes
    // checks.
    for (size_t i = 0; i < checks.size() && int(i) < m_list.GetCount(); ++i)
        m_list.SetCheck(int(i), checks[i] ? 1 : 0);
    installkit::WriteIniKeys(m_strTarget);
    if (!m_failed.empty()) {
        // The operator sees what failed (the copies after it told their files) and may mend it
        // and start again.
        SetDlgItemText(IDC_STATUS, m_failed.back());
        CString text;
        for (const CString& line : m_failed)
            text += (text.IsEmpty() ? "" : "\n") + line;
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    AfxMessageBox(IDS_DONE, MB_OK);
    EndDialog(IDOK);
}

void GraphLibInstallDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
        return;
    }
    Default();
    (void)lParam;
}

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}

// An owner-drawn control sends WM_DRAWITEM to its parent, with the control's id in wParam; TRUE
// reports the drawing as done.
LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM && wParam == IDC_ABOUT_ICON && lParam) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        PaintIcon(item->hDC, item->rcItem, ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)));
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
