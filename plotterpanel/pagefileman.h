// The controller sheet's file manager page: the files stored in the controller, the queue of job
// files sent one at a time whenever the controller is idle, start, pause, delete, format and the
// software upgrade, and a status line for the library's progress messages.
#pragma once

#include <deque>

#include "jobwriters/usbdevcnnt.h"
#include "platform/base/collections.h"
#include "platform/ui/bitmapbutton.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/reportctl.h"
#include "plotterpanel/ctrlrecords.h"

class CPageFileman : public CPropertyPage {
    DECLARE_DYNCREATE(CPageFileman)
public:
    CPageFileman();
    ~CPageFileman() override;

    // The library's free functions (IsFileDspData); not owned.
    void SetControllerLibrary(ControllerLibrary* library) { m_pLibrary = library; }
    void SetActiveUSBCnnt(CUSBDevCnnt* connection) { m_pCnnt = connection; }
    void SetMachineType(int) { m_bReload = TRUE; }
    // Queues a job file. Each queued file keeps its own controller-data, handover and
    // start-at-once values.
    void TransDataToDst(const char* source, const char* name, int controllerData, int, int flagB,
                        int startAtOnce, int);
    // 0 when the file count cannot be read, else 1.
    int LoadFileList();
    void SetColumns(CStringArray& headings);
    void FormatInsert(int row, CStringArray& cells);
    static CString ChangeToDate(DWORD dosTime);
    static void SortFileListByTime(tagUSBFILEINDEXDATA* files, int count);
    // 1 only when a is strictly newer than b.
    static int IsFileNew(DWORD a, DWORD b);
    // "%ldKB" of (size + 500) / 1000, at least 1.
    static CString SizeText(DWORD size);

    struct QueuedFile {
        CString source, name;
        int controllerData = 0, flagA = 0, flagB = 0, startAtOnce = 0;
    };
    const std::deque<QueuedFile>& Queue() const { return m_queue; }
    BOOL m_bReload = TRUE;
    BOOL m_bLoading = FALSE;
    BOOL m_bPending = FALSE;
    BOOL m_bSending = FALSE;
    int m_bStartAtOnce = 0; // of the last file sent
    int m_nLastWorkState = -1;
    int m_nLastHint = 0;
    CListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnLoadDisk();
    void OnFormatDisk();
    void OnTransToDisk();
    void OnStartWork();
    void OnPause();
    void OnDelFile();
    LRESULT OnTransFinish(WPARAM, LPARAM);
    LRESULT OnTransSize(WPARAM, LPARAM);
    LRESULT OnStatusReport(WPARAM, LPARAM);
    LRESULT OnErrorReport(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool ControllerIdle();
    void Status(const CString& text, bool mainWindowToo = false);
    int MarkedRow() const;

    CUSBDevCnnt* m_pCnnt = nullptr;
    ControllerLibrary* m_pLibrary = nullptr;
    std::deque<QueuedFile> m_queue;
    CBitmapButton m_buttons[6];
    CToolTipCtrl m_tip;
};

// The start-mode dialog: the file's row text and modes 0 to 3.
class CDlgStartMode : public CDialog {
public:
    explicit CDlgStartMode(CWnd* parent = nullptr);
    CString m_strFile;
    int m_nMode = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
