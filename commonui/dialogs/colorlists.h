// Owner-drawn lists that show choices as pictures: colours (a list with name tooltips and a
// drop-down), line styles, and the four orientations of a coordinate system; and the dashed line
// the line-style list draws. The owner adds the items (names or empty strings) and their data
// (a colour for the colour lists); the controls only measure and draw them.
#pragma once

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"

class CDC;

#ifndef TTF_CENTERTIP
#define TTF_CENTERTIP 0x0002
#endif

// Colour swatches; item data is the colour, the text its name. With its tooltip made
// (CreateTopTipCtrl) the swatches take the whole item and the name shows as the tip of the item
// whose centre is nearest the pointer; without it the name is written at the item's right.
class CColorListBox : public CListBox {
    DECLARE_DYNCREATE(CColorListBox)
public:
    CColorListBox();
    ~CColorListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // Makes the always-shown tooltip with a 1 ms delay and activates it.
    void CreateTopTipCtrl();
    BOOL HasTipCtrl() const { return m_ToolTip.m_hWnd != nullptr; }
    CToolTipCtrl& TipCtrl() { return m_ToolTip; }

    // The item whose vertical centre is nearest point.y (the first of two equally near), with
    // pTI describing it as a tool: the item rectangle widened by 8 on each side, a centred tip,
    // text on request. -1 without items.
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    // TTN_NEEDTEXT: the item's text, at most 79 characters. FALSE for other notifications and for
    // tools named by window.
    BOOL ProcessToolTips(NMHDR* pNMHDR, LRESULT* pResult);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CToolTipCtrl m_ToolTip;

private:
    INT_PTR m_nTipItem = -1;
};

// A drop-down of colours: a swatch twice the item height wide, then the name.
class CColorCmbBox : public CComboBox {
    DECLARE_DYNCREATE(CColorCmbBox)
public:
    CColorCmbBox();
    ~CColorCmbBox() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// A drop-down of the five line styles (solid, then four dash patterns scaled to the item).
class CCmbLineStyle : public CComboBox {
    DECLARE_DYNAMIC(CCmbLineStyle)
public:
    CCmbLineStyle();
    ~CCmbLineStyle() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// The four axis orientations: X right or left, Y up or down.
class CUserCorTypeListBox : public CListBox {
    DECLARE_DYNAMIC(CUserCorTypeListBox)
public:
    CUserCorTypeListBox();
    ~CUserCorTypeListBox() override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// A horizontal line through the middle of the rectangle with the DC's pen: kind 0 solid; kind
// k >= 1 a long dash, then k - 1 short dashes, each followed by the gap, repeated while the next
// start lies inside the rectangle (the last dash may reach past its right edge). Dash ends are
// rounded down to whole pixels; a pattern whose whole period rounds to no advance draws its first
// dash only.
void DrawLineStyle(CDC* dc, CRect& rect, int kind, double longDash, double shortDash, double gap);
