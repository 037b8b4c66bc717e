// The small dialogs shared by the engraving setups: bridges (tabs) left on cut outlines, lead-in
// and lead-out, and a knife's slant-line (sloped plunge) setting.
#pragma once

#include "moredialogs/dlgunit.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"

// Bridges: fields byBridgeMode to fBridgeHeight of a style.
class CDlgBridgeset : public CDialog {
public:
    explicit CDlgBridgeset(CWnd* pParent = NULL);
    void SetInitData(tagGRAVEKNIFESTYLE& style);
    void GetBridgeData(tagGRAVEKNIFESTYLE& style);

    BridgeValues m_values;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // 0 on opening, the check or a mode button when clicked.
    void SetWindowStatus(int from);
    void OnBridgesOn();
    void OnByNumber();
    void OnBySpacing();
    void OnSpinNumber(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinSpacing(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinLength(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinHeight(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void SpinLength(double& value, NMHDR* pNMHDR, LRESULT* pResult);
};

// Lead-in and lead-out: fields byEntryStyle to fOverlapLength of a style.
class CDlgEntryExitSet : public CDialog {
public:
    explicit CDlgEntryExitSet(CWnd* pParent = NULL);
    void SetInitData(tagGRAVEKNIFESTYLE& style);
    void GetEntryExitData(tagGRAVEKNIFESTYLE& style);

    EntryExitValues m_values;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // 0 on opening, 1086 for a lead-in button, 1096 for a lead-out button.
    void SetWindowStatus(int from);
    void OnEntryChoice();
    void OnExitChoice();
    void OnSpinEntryAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinExitAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void SpinByOne(double& value, NMHDR* pNMHDR, LRESULT* pResult);
};

// A knife's slant-line setting: the caller writes the mode (as the radio, mode - 1) and the
// values of the row the mode selects before DoModal and reads them back after OK.
class CDlgSlantLine : public CDlgUnit {
public:
    explicit CDlgSlantLine(CWnd* pParent = NULL);

    int m_nMode = 0; // radio index: slant mode - 1, -1 for none
    float m_fLength1 = 0, m_fAngle1 = 0;
    float m_fLength2 = 0, m_fDrop2 = 0;
    float m_fLength3 = 0, m_fAngle3 = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void ApplyMode();
    void OnMode();
    void OnSpinAngle1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinAngle3(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CEditMetric m_editLength1, m_editLength2, m_editDrop2, m_editLength3;

private:
    void SpinAngle(float& angle, NMHDR* pNMHDR, LRESULT* pResult);
};

// The slant-line button of an engraving dialog: opens the dialog on the slant settings (the row
// of their mode: 1 the first, 2 the second, any other the third) and takes its choice on OK;
// TRUE when it was confirmed.
BOOL EditSlantSettings(SlantSettings& slant, CWnd* pParent);
