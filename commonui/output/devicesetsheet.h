// The device setup sheet and the device naming dialog.
//
// The sheet adds a save button (12322) and turns the Apply button into a save-as-new button
// (12323), so that a caller can tell storing into the edited record from storing a new one; the
// result code says which button ended the sheet. The naming dialog asks a maker and a model name
// from the makers and models of the cutter file, a device file, or the engraving output
// configurations.
#pragma once

#include <cstddef>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"

class CDeviceSetSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CDeviceSetSheet)
public:
    explicit CDeviceSetSheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    // 0 after OK or Cancel, 1 after the save button, 2 after the save-as-new button.
    int m_nResultCode = 0;

    BOOL OnInitDialog() override;

protected:
    void OnOk();
    void OnSave();
    void OnSaveNew();
    DECLARE_MESSAGE_MAP()

private:
    CButton m_btnSave;
};

class CDlgDeviceName : public CDialog {
    DECLARE_DYNAMIC(CDlgDeviceName)
public:
    explicit CDlgDeviceName(CWnd* pParent = NULL);

    CString m_strMaker;
    CString m_strModel;
    CString m_strDeviceFile; // empty: the cutter file
    int m_nConfigMode = 0;   // 1: the engraving output configurations

    CComboBox m_cmbMaker;
    CComboBox m_cmbModel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeMaker();
    DECLARE_MESSAGE_MAP()

private:
    void FillModels(const CString& maker);
};

// Puts text into a fixed-width name field: cut to width - 1 bytes, the rest zero-filled.
void CopyName(char* field, size_t width, const CString& text);

// The naming dialog on a record's maker and model fields. On OK the fields take the chosen names
// and the result is TRUE; on Cancel they keep what they held.
BOOL AskDeviceName(CWnd* parent, char* maker, size_t makerWidth, char* model, size_t modelWidth,
                   const CString& deviceFile = CString(), int configMode = 0);
