// The engraving depth dialog: the active engraving style's depth and one switch, the shape of
// the active tool with a drawn profile, and the tools of the tool library (add, replace,
// delete). Shape values are millimetres or degrees, rounded to two decimals on every exchange.
#pragma once

#include "drawbook/output/knifepara.h"
#include "moredialogs/gravestyle.h"
#include "platform/gdi/dc.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDlgGraveSplitAtrtr : public CDialog {
    DECLARE_DYNAMIC(CDlgGraveSplitAtrtr)
public:
    explicit CDlgGraveSplitAtrtr(CWnd* pParent = NULL);

    // Cutting height of a tool by its shape (pi 3.14159265); 0 for other kinds.
    static double GetMaxHeight(const tagGRAVEKNIFEPARA& knife);
    // A record cleared to zero with the dialog's shape kind and values.
    void GetKnifePara(tagGRAVEKNIFEPARA& knife) const;
    // The active style written on OK.
    void GetGraveStyle(tagGRAVEKNIFESTYLE& style) const;
    // Loads style, tool list and active tool (also after a delete).
    void SetInitKnifeParas();
    // Captions and enabling of the shape fields by kind, then the profile is redrawn.
    void ResetKnifeTitle();

    double m_dDepth = 0;
    int m_bSwitch = 1;
    int m_nKind = -1;
    // Edits 1058, 1057, 1277, 1323.
    double m_dValues[4] = {0, 0, 0, 0};

    CComboBox m_cmbTools;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeTools();
    void OnSelchangeKind();
    void OnReplace();
    void OnAdd();
    void OnDelete();
    void OnRedraw();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    void LoadShape(const tagGRAVEKNIFEPARA& knife);
    void Redraw();
};

// The profile of a tool shape drawn into rect: cleared to white, the outline scaled to two thirds
// of the control and centred, in a red 1-pixel pen.
void DrawToolProfile(CDC& dc, const CRect& rect, const tagGRAVEKNIFEPARA& knife);
