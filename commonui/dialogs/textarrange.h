// The arrangements a text can take inside the material border (pictures in an owner-drawn
// list) and the helpers that turn a chosen entry into the text layout's terms.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/controls.h"

struct tagBORDERPARA;

// Resource ids (commonuirc): the option fields' captions.
enum : UINT {
    IDS_ARRANGE_ALONGBORDER = 44116,
    IDS_ARRANGE_ROWCOLUMN = 44117,
};

// Writing direction code that asks the layout to follow the border.
constexpr int TEXTADV_ALONGBORDER = 16;

class CTextArrangeListBox : public CListBox {
public:
    CTextArrangeListBox();
    ~CTextArrangeListBox() override;

    void SetBorderType(int nType);
    void SetArrangeText(CString& text);
    void SetCapMode(int nMode);
    // Entries offered for the shape and text.
    int GetItemNumbers();
    // Non-zero for three characters in a square while the selection is one of entries 0 to 3.
    BOOL IsShowCapSlct();
    // Whether the host shows its option fields; mode 0 or 2 along the border, 1 row or column.
    BOOL GetShowTitle(CString& title, int& nMode);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // Draws entry nItem of the current shape into rect (what DrawItem does for one item).
    void DrawEntry(CDC* pDC, const CRect& rect, int nItem, BOOL bSelected);

protected:
    int m_nBorderType = 0;
    CString m_strText;
    int m_nCapMode = 0;

private:
    void DrawSquareText(CDC* pDC, const CRect& rect, int nItem);
};

// Number of characters: a byte of 0x80 or above starts a two-byte character (a lone lead byte
// at the end counts as one).
int GetTextNumber(CString& text);
int GetTextNumber(CString& text, int& nDouble, int& nSingle);
// Writing direction (0, 1, 2, 3) or TEXTADV_ALONGBORDER for a shape and entry.
int GetTextAdvDrct(int nShape, int nEntry, CString& text);
int GetCurveSpreadStyle(int nShape, int nEntry);
int GetCurveRotateStyle(int nShape, int nEntry);
// Character size that fills the border; values not set keep what the caller passed.
void GetTextSize(double& dWidth, double& dHeight, tagBORDERPARA& border, int nDirection, int nEntry,
                 int bSetWidth, int bSetHeight, CString& text);
