// The setup dialog (dialog 102): the target folder, the library list with its check boxes, the
// free and needed space, and the installation on "开始". The About box (dialog 100) opens from the
// system menu. Both show the program's icon 128: the setup dialog as its big and small icons, the
// About box in its picture control.
#pragma once

#include <vector>

#include "platform/ui/checklist.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "tools/installkit/installsteps.h"

class GraphLibInstallDlg : public CDialog, public installkit::InstallUi {
    DECLARE_DYNAMIC(GraphLibInstallDlg)
public:
    explicit GraphLibInstallDlg(CWnd* pParent = NULL);
    ~GraphLibInstallDlg() override;

    CString m_strTarget = "c:\\quorel6";
    int m_bInstallAll = TRUE;
    UINT m_nFreeSpace = 0;   // kilobytes, as shown
    UINT m_nNeededSpace = 0; // kilobytes, as shown
    CCheckListBox m_list;
    CProgressCtrl m_progress;
    // S: the folder of the program (tests set another).
    CString m_strSetup;
    // The texts of the steps that failed in the last run.
    std::vector<CString> m_failed;
    // The program's icon (NULL when the resources have none).
    HICON m_hIcon = nullptr;

    // The checks of the list, one per kept library.
    std::vector<bool> Checks() const;
    // Recomputes both space figures, in 64 bits, and shows them.
    void ComputeSpace(ULONGLONG* freeKb = nullptr, ULONGLONG* neededKb = nullptr);

    void Copying(const CString& fileName) override;
    void Progress(int percent) override;
    void CopyFailed(const CString& path) override;
    int AskLibraryFailed(const CString& sourcePath) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnInstallAll();
    void OnLibrariesChanged();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void SetStatus(UINT id);
    CString TargetText() const;
};

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CWnd* pParent = NULL);

protected:
    // Paints the program's icon into the picture control.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
