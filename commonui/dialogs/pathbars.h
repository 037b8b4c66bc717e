// The split distance bars of the tool-path editor and of the open-path editor: one edit each,
// reformatted on Enter; the open-path bar then asks the main window to re-apply the width.
#pragma once

#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"

enum : int {
    IDC_GRAVEPATH_DIST = 34008,
    IDC_OPENRING_WIDTH = 34023,
    IDS_BAR_NUMBERFORMAT = 44012,
};

// A split distance typed as text: below 0.00001 (text that is no number reads as 0) gives 0.01.
double SplitDistOfText(const char* text);

// The shared body of the two bars: the edit (created by OnCreate), its slot and Enter.
class CSplitDistToolBar : public CToolBar {
    DECLARE_DYNAMIC(CSplitDistToolBar)
public:
    // Slot 4 becomes a separator as wide as the edit, which moves there and shows the start value.
    void SetItemRect();
    double GetSplitDist() const;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CEdit m_edit;
    CFont m_font;

protected:
    CSplitDistToolBar(int editId, double startValue, BOOL sendOnEnter);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

private:
    int m_editId;
    double m_start;
    BOOL m_bSendOnEnter;
};

class CGravePathEditToolBar : public CSplitDistToolBar {
public:
    CGravePathEditToolBar();
};

class COpenRingEditToolBar : public CSplitDistToolBar {
public:
    COpenRingEditToolBar();
};
