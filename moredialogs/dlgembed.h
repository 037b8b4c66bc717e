// The inlay dialogs: the female part (the recess, "EmbedFemale.cfg": an outline of kind 4,
// optionally after a fill whose second pass is the outline) and the male part (the piece,
// "EmbedMale.cfg": an outline). Both give the bridge, lead-in/lead-out and slant-line dialogs;
// after OK the caller takes the style (GetGraveStyle) and m_knife as both knives.
#pragma once

#include "moredialogs/engravedlg.h"

// What both inlay dialogs share: the split-depth check, the bridge, lead-in/lead-out and slant
// buttons, the knife and tool controls.
class CDlgEmbedBase : public CEngraveSetupDlg {
public:
    CDlgEmbedBase(UINT nIDTemplate, const char* settingsFile, UINT depthId, CWnd* pParent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKnifeChange();
    void OnKnifeSet();
    void OnSplitDepth();
    void OnBridges();
    void OnEntryExit();
    void OnSlant();
    void OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    // The values both dialogs show, and the style of the dialog.
    virtual EmbedValues& Shared() = 0;
    virtual void LoadStored() = 0;
    virtual tagGRAVEKNIFESTYLE BuildStyle() = 0;
    void EnableSplitStep();

    UINT m_depthId;
    CEditMetric m_editDepth, m_editClearance, m_editSplit;
    CEditSpeed m_editFeed;
};

class CDlgEmbedFemale : public CDlgEmbedBase {
public:
    explicit CDlgEmbedFemale(CWnd* pParent = NULL);
    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    EmbedFemaleValues m_values;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnFill();
    void OnFillStyle();
    void OnSpinFillAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult);
    void EnableFill();
    DECLARE_MESSAGE_MAP()

    EmbedValues& Shared() override { return m_values; }
    void LoadStored() override { LoadEmbedFemaleValues(m_stored, m_values); }
    tagGRAVEKNIFESTYLE BuildStyle() override { return BuildEmbedFemaleStyle(m_stored, m_values); }
};

class CDlgEmbedMale : public CDlgEmbedBase {
public:
    explicit CDlgEmbedMale(CWnd* pParent = NULL);
    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    EmbedMaleValues m_values;

protected:
    EmbedValues& Shared() override { return m_values; }
    void LoadStored() override { LoadEmbedMaleValues(m_stored, m_values); }
    tagGRAVEKNIFESTYLE BuildStyle() override { return BuildEmbedMaleStyle(m_stored, m_values); }
};
