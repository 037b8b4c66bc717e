// The angular engraving dialog: V-carving (kind 28) with one knife, the depth cut in passes. The
// caller sets the largest carving depth of the shapes before DoModal; after OK it takes the style
// (GetGraveStyle) and m_knife as both knives. Settings file "angularengrave.cfg".
#pragma once

#include "moredialogs/engravedlg.h"

class CDlgAngular : public CEngraveSetupDlg {
public:
    explicit CDlgAngular(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    AngularValues m_values;
    CString m_strNote;
    // Set by the caller: the largest carving depth of the shapes.
    double m_dMaxDepth = 0;
    // largest depth / tan(knife angle).
    double m_dNeededDepth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKnifeChange();
    void OnKnifeSet();
    void OnRedraw();
    void OnSlant();
    void OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

    // Needed depth and note from the knife; then the preview is drawn again.
    void UpdateNeededDepth(BOOL withNote);
    void DrawPreview(CDC& dc, const CRect& rect);

    CEditMetric m_editDepth, m_editPass, m_editSecond, m_editThird;
    CEditSpeed m_editFeed;
};
