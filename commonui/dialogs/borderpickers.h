// The material border picker (one of ten basic shapes with its sizes, a list of shape pictures
// and a live preview) and the palette colour page (red, green, blue and a name).
#pragma once

#include "drawbook/model/elerecords.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"

enum : int {
    IDD_SLCTBORDER = 257,
    IDC_SB_LIST = 1507,
    IDC_SB_LINEWIDTH = 1509,
    IDC_SB_SPIN_LINEWIDTH = 1508,
    IDC_SB_HEIGHT = 1058,
    IDC_SB_SPIN_HEIGHT = 1040,
    IDC_SB_PARAM = 1510,
    IDC_SB_SPIN_PARAM = 1511,
    IDC_SB_WIDTH = 1057,
    IDC_SB_SPIN_WIDTH = 1039,
    IDC_SB_PREVIEW = 1514,
    IDC_SB_REDRAW = 1012,
    IDS_SB_NOBORDER = 44115,

    IDD_SLCTCOLOR = 146,
    IDC_SC_RED = 1006,
    IDC_SC_SCROLL_RED = 1013,
    IDC_SC_GREEN = 1010,
    IDC_SC_SCROLL_GREEN = 1015,
    IDC_SC_BLUE = 1012,
    IDC_SC_SCROLL_BLUE = 1014,
    IDC_SC_NAME = 1004,
    IDC_SC_PREVIEW = 1016,
    IDC_SC_MORE = 1136,
};

// Items 0 to 10 picture the border shapes 0 (no border, a text) to 10.
class CBorderListBox : public CListBox {
    DECLARE_DYNAMIC(CBorderListBox)
public:
    CBorderListBox();
    ~CBorderListBox() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// The border record of a shape and its sizes, as the picker hands it over: the page grows to
// the border; shapes 1 (circle) and 7 (square) take the width as their height.
void FillBorderPara(tagBORDERPARA& record, int shape, double width, double height, double lineWidth,
                    double param);

class CDlgSlctBorder : public CDialog {
public:
    explicit CDlgSlctBorder(CWnd* pParent = NULL);
    ~CDlgSlctBorder() override;

    // Writes the chosen border into the record; nothing while no shape is chosen.
    void GetBorderPara(tagBORDERPARA& record);

    int m_nShape = 0;
    double m_dLineWidth = 0;
    double m_dHeight = 0;
    double m_dParam = 0;
    double m_dWidth = 0;
    // The largest accepted sizes (set by the caller), and the largest shape parameter.
    double m_dMaxHeight = 100000;
    double m_dMaxWidth = 100000;
    double m_dParaMax = 10.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeListbasicborder();
    void OnDeltaposSpinlinewidth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinheight(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinparam(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnBttnprev();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    // The parameter's maximum for the current shape and sizes.
    void GetParaRange();
    DECLARE_MESSAGE_MAP()

    CBorderListBox m_list;

private:
    void EnableByShape();
    void Spin(NMHDR* pNMHDR, double& value, double step);
    void RedrawPreview();
};

// The preview of a border record in a rectangle: white, outlined in red, with the border's
// rings scaled into it (5 pixels in) and centred.
void DrawBorderPreview(CDC& dc, const CRect& rect, const tagBORDERPARA& record);

class CDlgSlctColor : public CPropertyPage {
    DECLARE_DYNAMIC(CDlgSlctColor)
public:
    explicit CDlgSlctColor(CWnd* pParent = NULL);
    ~CDlgSlctColor() override;

    UINT m_nRed = 0;
    UINT m_nGreen = 0;
    UINT m_nBlue = 0;
    CString m_strName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnKillfocusRed();
    void OnKillfocusGreen();
    void OnKillfocusBlue();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnBttnmoreslct();
    DECLARE_MESSAGE_MAP()

private:
    void Left(int edit, int bar, UINT& value);
    void SetBars();
};

// The colour preview: the right half filled with a solid brush of the colour, the left half
// one pen line of it per pixel row.
void DrawColourPreview(CDC& dc, const CRect& rect, COLORREF colour);
