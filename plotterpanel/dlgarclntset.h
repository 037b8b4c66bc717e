// The curve speed dialog (template 1239) and, with template 29026, the acceleration length
// dialog: five rows of limits of a speed plan. A row is on only while the row before it is on;
// its edits and spins are enabled only while it is on.
#pragma once

#include "jobwriters/devicepara.h"
#include "platform/ui/dialog.h"

class CDlgArcLntSet : public CDialog {
public:
    explicit CDlgArcLntSet(CWnd* pParent = NULL);
    CDlgArcLntSet(UINT nIDTemplate, CWnd* pParent);

    // Row k from the record's curve limits: a first value of 0 or less turns the row off with
    // both values 0.
    void SetData(tagSPEEDPARA& sp);
    // Rows on from the first one write their values, every other row 0 and 0 (and is turned
    // off); then the low 16 bits of both go to acceleration row k of the record.
    void GetData(tagSPEEDPARA& sp);

    int m_bRowOn[5] = {1, 0, 0, 0, 0};
    int m_nValue1[5] = {};
    int m_nValue2[5] = {};

    // Controls of row k (0-4): check, first edit, first spin, second edit, second spin.
    static const int kRowControls[5][5];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRowCheck(UINT id);
    void OnRowSpin(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    void ApplyRowRule();
    DECLARE_MESSAGE_MAP()
};

// The acceleration length dialog: the same dialog on template 29026.
class CDlgAccLntSet : public CDlgArcLntSet {
public:
    explicit CDlgAccLntSet(CWnd* pParent = NULL);
};
