// The sender's dialog: the job it holds, the port and cutting options, and the sending of one
// job file on each OK until the last has gone, when the job files are deleted, the window's
// port registration withdrawn and the dialog closed.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "plotsend/joblist.h"
#include "plotsend/sendfile.h"
#include "plotsend/usbsend.h"

#define WM_JOB_READY 1085
#define WM_CUTTILESTART 1086
#define WM_CUTPAGEPROGRESS 1087
#define WM_CUTTILEDONE 1088
#define WM_USB_SEND_DONE 1324

enum : UINT {
    IDD_SENDER = 102,
    IDD_SENDER_ABOUT = 100,
    IDI_SENDER = 128,
    IDM_SENDER_ABOUT = 16,
    IDS_SENDER_ABOUT = 101,
    IDS_SENDER_STOP = 102,
    IDS_SENDER_STOP_CAPTION = 103,
    IDS_SENDER_TILE_START = 107,
    IDS_SENDER_TILE_DONE = 108,
};

enum : int {
    IDC_SENDER_COUNT = 1001,
    IDC_SENDER_CURRENT = 1002,
    IDC_SENDER_CURRENT_SPIN = 1004,
    IDC_SENDER_STOP = 1005,
    IDC_SENDER_PROGRESS = 1006,
    IDC_SENDER_WIDTH = 1007,
    IDC_SENDER_HEIGHT = 1008,
    IDC_SENDER_COPIES = 1009,
    IDC_SENDER_PORT = 1010,
    IDC_SENDER_STATUS = 1011,
    IDC_SENDER_DASH = 1012,
    IDC_SENDER_DASH_SPIN = 1013,
    IDC_SENDER_GAP = 1014,
    IDC_SENDER_GAP_SPIN = 1015,
    IDC_SENDER_COMPENSATE = 1017,
    IDC_SENDER_NO_COMPENSATE = 1018,
    IDC_SENDER_CONTINUOUS = 1019,
    IDC_SENDER_DASHED = 1020,
};

class CSenderDlg : public CDialog {
    DECLARE_DYNAMIC(CSenderDlg)
public:
    explicit CSenderDlg(CWnd* pParent = NULL);
    ~CSenderDlg() override;

    // Takes a job list text into the job (the command line at start-up).
    void ParseJobText(const std::string& text) { m_job.Parse(text); }

    CSenderJob m_job;
    int m_nCopies = 0;
    int m_nHeight = 0;
    int m_nWidth = 0;
    double m_dGapLength = 1.0;
    double m_dDashLength = 5.0;
    int m_nCutStyle = 0;
    int m_nCompensate = 0;
    int m_nJobMode = 0;
    int m_bSending = 0;
    int m_bStop = 0;
    CString m_strPortKey;
    tagWRITERSTATE m_writer;
    std::unique_ptr<CUsbSendThread> m_usb;
    std::mutex m_usbMutex;
    std::string m_strUsbCause; // what the USB thread told last (under m_usbMutex)
    std::string m_strUsbPort;
    std::unique_ptr<platform::usb::ArrivalWatch> m_cutterWatch; // posts WM_DEVICECHANGE
    HICON m_hIcon = nullptr;                                    // the program's icon

    CComboBox m_cmbPort;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSysCommand(UINT nID, LPARAM lParam);
    LRESULT OnJobReady(WPARAM, LPARAM);
    LRESULT OnTileStart(WPARAM wParam, LPARAM);
    LRESULT OnPageProgress(WPARAM wParam, LPARAM);
    LRESULT OnTileDone(WPARAM wParam, LPARAM);
    LRESULT OnUsbSendDone(WPARAM wParam, LPARAM);
    LRESULT OnDeviceChange(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    void OnDeltaCurrent(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaDash(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaGap(NMHDR* pNMHDR, LRESULT* pResult);
    void OnStyle();
    void OnSelchangePort();
    void OnStop();
    DECLARE_MESSAGE_MAP()

private:
    void LoadHeader(int n);
    void Register(int entry);
    void Unregister();
    void EnableDash();
    void SetSending(bool sending);
    void TakeTestJob();
    void Tell(const std::string& text);
    // Deletes the job files, withdraws the port key and closes the dialog.
    void EndJob(bool wait);
    void NextFile();
};

class CSenderAboutDlg : public CDialog {
public:
    explicit CSenderAboutDlg(CWnd* pParent = NULL) : CDialog(IDD_SENDER_ABOUT, pParent) {}
};
