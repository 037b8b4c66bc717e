// The graph-parameter bar of the main frame: the shape the next drawing tool draws (its tool
// command goes to the main window) and the line width of shapes (WM_GRAPHPARACHANGED, action 2).
#pragma once

#include "commonui/dialogs/graphdialogs.h"
#include "drawbook/model/graphpara.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"

enum : int {
    IDC_GRAPHBAR_TYPE = 1051,
    IDC_GRAPHBAR_WIDTH = 1052,
};

class CGraphParaToolBar : public CToolBar {
    DECLARE_DYNAMIC(CGraphParaToolBar)
public:
    CGraphParaToolBar();

    // Slot 0 takes the type combo and slot 2 the width combo, centred vertically.
    void SetItemRect();
    // Chooses the current type again, which restarts its tool.
    void SetCurOperator();
    // Shows a graph's parameters: its type and its line width (added at the top when new).
    void SetDlgData(tagGRAPHPARA* para);
    // The typed width in millimetres (text that is no number reads as 0), kept as the record's.
    double GetCurrLineWidth();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CComboBox m_cmbType;
    CComboBox m_cmbWidth;
    CFont m_font;
    tagGRAPHPARA m_para;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSelchangeCmbGraphType();
    void OnSelchangeCmbLineWidth();
    DECLARE_MESSAGE_MAP()

private:
    // Shows the width formatted, inserting it at the top when the list lacks it, and selects it.
    void ShowWidth(double width);
};
