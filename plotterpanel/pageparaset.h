// The controller sheet's parameter page: the controller's run-time parameters with their values,
// changed with plus and minus (held, they repeat), the spin or by typing and written at once; the
// selected one shown large; a background reader asks for the values not answered yet.
#pragma once

#include "jobwriters/usbdevcnnt.h"
#include "platform/base/workerthread.h"
#include "platform/ui/bitmapbutton.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"
#include "plotterpanel/ctrlrecords.h"

// The two parameter tables, shared by every page of the process and updated in place.
extern tagDEVPARASET g_laserParas[7]; // machine kinds other than 0
extern tagDEVPARASET g_engraverParas[6];

class CPageparaSet : public CPropertyPage {
    DECLARE_DYNCREATE(CPageparaSet)
public:
    CPageparaSet();
    ~CPageparaSet() override;

    void SetActiveUSBCnnt(CUSBDevCnnt* connection) { m_pCnnt = connection; }
    void SetMachineType(int kind);
    void ResetParaList(tagDEVPARASET* table, int count);
    static CString GetParaStr(tagDEVPARASET* table, int row);
    void ResetPara(int row);
    // Starts the reader unless it runs.
    void CheckDevParas();
    CRect GetDrawRect();
    bool ReaderRunning() const { return m_reader.Running(); }
    // Waits for the reader to end (asking it to stop).
    void StopReader() { m_reader.Join(); }

    int m_nKind = 0;
    tagDEVPARASET* m_pTable = g_laserParas;
    int m_nCount = 7;
    int m_nSel = 0;
    float m_fValue = 0;
    bool m_bAddHeld = false, m_bMinusHeld = false;
    int m_nLastWorkState = -1;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Change(int delta, bool startReader);
    void ShowValue();
    void SelectRow();

    CUSBDevCnnt* m_pCnnt = nullptr;
    CBitmapButton m_add, m_minus;
    platform::WorkerThread m_reader;
};

// The motor run page: turns the X or Y motor by whole revolutions.
class CPageTest : public CPropertyPage {
    DECLARE_DYNCREATE(CPageTest)
public:
    CPageTest();
    void SetActiveUSBCnnt(CUSBDevCnnt* connection) { m_pCnnt = connection; }
    void SetMachineType(int) {}
    int m_nAxis = 0;
    int m_nTurns = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CUSBDevCnnt* m_pCnnt = nullptr;
};
