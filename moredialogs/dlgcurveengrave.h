// The curved-surface engraving dialog (kind 29): strokes carved with a profile shaped by a top
// and a bottom angle, drawn in a preview whose handle the operator drags. Settings file
// "curveengrave.cfg"; after OK the caller takes the style (GetGraveStyle) and m_knife as both
// knives.
#pragma once

#include "moredialogs/engravedlg.h"

// The profile preview: its mouse messages go on to the dialog, which drags the handle (a static
// control takes no mouse input of its own).
class CCurvePreview : public CStatic {
protected:
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void ToParent(UINT message, UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CDlgCurveEngrave : public CEngraveSetupDlg {
public:
    explicit CDlgCurveEngrave(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    CurveValues m_values;

    // Where the last drawing of the preview put the profile box and the handle (preview pixels).
    CurveBox m_box;
    CPoint m_ptHandle;
    BOOL m_bDragging = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKnifeChange();
    void OnKnifeSet();
    void OnRedraw();
    void OnSpinTop(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinBottom(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    void DrawPreview(CDC& dc, const CRect& rect);
    void RedrawPreview();
    // A point of the dialog's client area in the preview's coordinates.
    CPoint ToPreview(CPoint point) const;
    void SpinAngle(float& angle, NMHDR* pNMHDR, LRESULT* pResult);

    CCurvePreview m_preview;
    CEditMetric m_editDepth, m_editWidth, m_editExtra;
    CEditSpeed m_editFeed;
    CPoint m_ptLastMove{-100000, -100000};
};
