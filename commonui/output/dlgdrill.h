// The drilling dialogs: single holes (kind 14, "DrillPt.cfg"), holes along outlines (kind 15,
// "DrillContour.cfg") and holes on a grid inside shapes (kind 16, "DrillMatrix.cfg"). Each edits
// one style with a library tool and returns both through GetGraveStyle.
#pragma once

#include "commonui/output/engraveparamsupport.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/unitedit.h"

// What the three dialogs share: depth, real radius (automatic from the tool or typed), passes,
// the tool and its slant-line setting.
class CDrillDlgBase : public CDlgUnit {
public:
    void GetGraveStyle(tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& tool1, tagGRAVEKNIFEPARA& tool2);
    // Applies the enabling rules that depend on the control id; 0 applies all of them.
    void SetWindowStatus(int id);

    float m_fDepth = 0;
    int m_bAutoRadius = 0;
    float m_fRadius = 0;
    int m_bSplit = 0;
    float m_fPassDepth = 0;
    int m_nToolID = 0;
    SlantSettings m_slant;

protected:
    CDrillDlgBase(UINT nIDTemplate, int kind, engraveparams::ModeFileName file, CWnd* pParent);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeTool();
    void OnKillfocusDepth();
    void OnBttnTool();
    void OnBttnSlant();
    void OnCheck(UINT id);
    DECLARE_MESSAGE_MAP()

    // The kind's own controls, style fields and rules.
    virtual void ExchangeOwn(CDataExchange* pDX) = 0;
    virtual void LoadOwn(const tagGRAVEKNIFESTYLE& style) = 0;
    virtual void StoreOwn(tagGRAVEKNIFESTYLE& style) = 0;
    virtual void OwnStatus(int id) = 0;

    // The tool's half width at the depth, and the automatic radius shown (two decimals).
    double HalfWidth();
    void UpdateAutoRadius();
    void SaveAndClose();

    int m_nKind;
    engraveparams::ModeFileName m_file;
    CCmbKnifeSet m_cmbTool;
    CEditMetric m_editDepth, m_editRadius, m_editPass;
};

class CDlgDrillPoint : public CDrillDlgBase {
public:
    explicit CDlgDrillPoint(CWnd* pParent = NULL);
    int m_bByCoordinates = 0; // read by the caller, with the centre
    float m_fX = 0, m_fY = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void ExchangeOwn(CDataExchange* pDX) override;
    void LoadOwn(const tagGRAVEKNIFESTYLE&) override {}
    void StoreOwn(tagGRAVEKNIFESTYLE&) override {}
    void OwnStatus(int id) override;
    CEditMetric m_editX, m_editY;
};

class CdlgDrillCounter : public CDrillDlgBase {
public:
    explicit CdlgDrillCounter(CWnd* pParent = NULL);
    int m_nMode = 0; // 0 a count per outline, 1 at a spacing, 2 at every node
    int m_nCount = 4;
    float m_fSpacing = 5.0f;
    int m_bEndHole = 0;

protected:
    BOOL OnInitDialog() override;
    void ExchangeOwn(CDataExchange* pDX) override;
    void LoadOwn(const tagGRAVEKNIFESTYLE& style) override;
    void StoreOwn(tagGRAVEKNIFESTYLE& style) override;
    void OwnStatus(int id) override;
    void OnDeltaposSpinCount(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editSpacing;
};

class CDlgDrillMatrix : public CDrillDlgBase {
public:
    explicit CDlgDrillMatrix(CWnd* pParent = NULL);
    int m_nGrid = 0;
    float m_fColSpacing = 1.0f;
    float m_fRowSpacing = 1.0f;
    int m_bBorderOffset = 0;
    int m_bStagger = 0;

protected:
    BOOL OnInitDialog() override;
    void ExchangeOwn(CDataExchange* pDX) override;
    void LoadOwn(const tagGRAVEKNIFESTYLE& style) override;
    void StoreOwn(tagGRAVEKNIFESTYLE& style) override;
    void OwnStatus(int id) override;
    CEditMetric m_editCol, m_editRow;
};
