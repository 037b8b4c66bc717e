// The art transform dialog: one of 120 envelope distortions, shown applied to a square in the
// list, with its two amounts and whether the source graph is kept.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

enum : int {
    IDD_ARCTRANS = 150,
    IDC_AT_LIST = 1215,
    IDC_AT_NUMBER = 1210,
    IDC_AT_RATIO = 1212,
    IDC_AT_SIZE = 1211,
    IDC_AT_KEEP = 1120,
    IDC_AT_SPIN_NUMBER = 1248,
    IDC_AT_SPIN_RATIO = 1250,
    IDC_AT_SPIN_SIZE = 1249,
};

// Number of distortions (ChangeArt's kinds 0 to 119).
constexpr int kArtTransCount = 120;

// Entry i pictures distortion i applied to the entry's square (ratio and size 0.5).
class CArtTransListBox : public CListBox {
    DECLARE_DYNAMIC(CArtTransListBox)
public:
    CArtTransListBox();
    ~CArtTransListBox() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// OK refuses a distortion number outside 1 to 120 (typed; the spin keeps it inside).
class CDlgArcTrans : public CDialog {
public:
    explicit CDlgArcTrans(CWnd* pParent = NULL);
    ~CDlgArcTrans() override;

    int m_nType = 1; // distortion number, 1-based
    double m_dRatio = 0.5;
    double m_dSize = 0.5;
    int m_bKeep = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeListtype();
    void OnDeltaposSpintype(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpintransratio(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpintranssize(NMHDR* pNMHDR, LRESULT* pResult);
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()

    CArtTransListBox m_list;

private:
    bool m_bCheckType = false; // the range check of OK only
};
