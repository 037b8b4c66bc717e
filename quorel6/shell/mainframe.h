// CMainFrame: the main window. It holds the document windows, three toolbars (standard, tools,
// view) and a status bar (prompt, pointer position, dragged size); keeps the current tool and
// the mode; relays the bars' change messages to the active view; answers the views' questions
// for the current colour, line width and text settings; opens the documents a later start hands
// it (WM_COPYDATA tagged 2024); and runs the Engrave menu's dialogs.
#pragma once

#include <memory>
#include <vector>

#include "commonui/dialogs/pathbars.h"
#include "commonui/dialogs/arrangebar.h"
#include "commonui/dialogs/fonttoolbar.h"
#include "commonui/dialogs/graphparabar.h"
#include "commonui/view/knotedit.h"
#include "drawbook/model/drawbook.h"
#include "platform/base/globalmem.h"
#include "platform/ui/ctrlbar.h"
#include "platform/ui/mdi.h"
#include "quorel6/shell/framestate.h"
#include "quorel6/shell/palettebar.h"
#include "quorel6/shell/toolbox.h"
#include "quorel6/view/toolhost.h"

struct tagGRAVEKNIFESTYLE;
struct tagGRAVEKNIFEPARA;

class CMainFrame : public CMDIFrameWnd, public quorel6::CToolHost {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // The bars, after LoadFrame; FALSE when a bar's resources are missing.
    BOOL CreateBars();

    quorel6::CToolBox& Tools() override { return m_Tools; }
    std::unique_ptr<CDrawBook>& ClipboardDrawing() override { return m_pClipboard; }

    // The active document window's view, or NULL.
    CView* GetActiveDrawView();

    CToolBar m_wndStandardBar;
    CToolBar m_wndToolsBar;
    CToolBar m_wndViewBar;
    CToolBar m_wndNodeBar;
    CStatusBar m_wndStatusBar;
    quorel6::CFrameState m_State;

    void OnToolCommand(UINT id);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    void OnSelectMode();
    void OnTextMode();
    void OnUpdateSelectMode(CCmdUI* pCmdUI);
    void OnUpdateTextMode(CCmdUI* pCmdUI);
    void OnUnrotated();
    void OnUpdateUnrotated(CCmdUI* pCmdUI);
    void OnEngraveDialog(UINT id);
    // The device menu (devicesetupcommands.cpp): cutters, output ports, engraving tools.
    void OnDeviceSetup(UINT id);
    // The figure tools (mainframefigures.cpp): the spiral after its dialog, the ellipse and arc
    // modes.
    void OnSpiralTool();
    void OnEllipseMode(UINT id);
    void OnUpdateEllipseMode(CCmdUI* pCmdUI);
    void OnArcMode(UINT id);
    void OnUpdateArcMode(CCmdUI* pCmdUI);
    // The node editor: 32851 hands the selected element to it; its commands go to it while it
    // is the current tool and are enabled by its tests.
    void OnKnotEdit();
    void OnUpdateKnotEdit(CCmdUI* pCmdUI);
    void OnKnotCommand(UINT id);
    void OnUpdateKnotCommand(CCmdUI* pCmdUI);
    // Tools acting on the drawing (mainframedrawing.cpp): the Tools menu's commands, the
    // picture-placing message (wParam the picture, owned from then on) and the drill-point
    // message (wParam the style, lParam the knife).
    void OnDrawingTool(UINT id);
    void OnUpdateDrawingTool(CCmdUI* pCmdUI);
    void OnPlaceImage(HDIB picture);
    void OnDrillPointTool(const tagGRAVEKNIFESTYLE* style, const tagGRAVEKNIFEPARA* knife);
    CToolBar m_wndDrawingBar;
    // The Tools menu command whose tool was made last, and that tool (its button shows checked
    // while it is current).
    UINT m_Adopted = 0;
    const COperator* m_AdoptedTool = nullptr;
    // The Transform menu (mainframetransform.cpp): the transform dialogs' commands, and the
    // surface projections after their dialogs; both need a selection.
    void OnTransformCommand(UINT id);
    void OnProjectionCommand(UINT id);
    void OnUpdateTransformCommand(CCmdUI* pCmdUI);
    // The system settings, the split-line grid and the multiple copy (mainframeeditcmds.cpp);
    // the autosave switch and interval that the settings dialog edits.
    void OnSystemSettings();
    void OnSplitLines();
    void OnMultiCopy();
    void OnUpdateNeedsDrawing(CCmdUI* pCmdUI);
    void OnTableCells(UINT id);
    void OnUpdateTableCells(CCmdUI* pCmdUI);
    int m_bAutoSave = 0;
    int m_nAutoSaveMinutes = 10;
    // The node and tool-path editors' dialogs (knotasker.cpp), given to each editor the frame
    // makes.
    std::unique_ptr<CKnotEditAsk> m_pKnotAsk;
    CKnotEditAsk* KnotAsk();

    // The engraving parameter commands (mainframeengrave.cpp): each dialog, then the tool paths
    // of the selection, the page or the material border; the star and polygon tools after their
    // dialogs.
    void OnGraveCommand(UINT id);
    void OnUpdateGraveCommand(CCmdUI* pCmdUI);
    void OnCornerTool(UINT id);
    // The graph-library browser (mainframegraphlib.cpp): made once at start-up, hidden;
    // WM_RESETUSERLIB shows the user library of wParam in it.
    void CreateMapLib();
    LRESULT OnResetUserLib(WPARAM wParam, LPARAM lParam);
    std::unique_ptr<class CDlgMapLib> m_pMapLib;
    // The open-path form of the node-edit tool with its band commands 34020 to 34025, and the
    // tool-path editor of the first selected element (mainframepaths.cpp).
    CToolBar m_wndOpenPathBar;
    void OnOpenRingEdit();
    void OnUpdateOpenRingEdit(CCmdUI* pCmdUI);
    void OnOpenRingCommand(UINT id);
    void OnUpdateOpenRingCommand(CCmdUI* pCmdUI);
    void OnGravePathEdit();
    void OnUpdateGravePathEdit(CCmdUI* pCmdUI);
    // The band width and the split distance of the two path bars (an empty bar gives 0.01).
    double OpenRingSplitWidth() const;
    double PathSplitDistance() const;
    // Cut/Plot (mainframecutout.cpp): the cut output dialog on the active drawing.
    void OnCutOut();
    // Engraving output (mainframegraveout.cpp): the engraving and laser output dialog, and the
    // tool paths saved as a text file.
    void OpenGraveOut(int laser);
    void OnGraveOut();
    void OnLaserOut();
    void OnSaveToolpath();
    // Error check, pen paths and output, 3D path import (mainframepenout.cpp).
    void OnCheckErr();
    void OnDrawPath();
    void OnDrawOut();
    void OnImport3DPath();
    // Split distance bars: the open-path editor's band width, the tool-path editor's split.
    COpenRingEditToolBar m_wndOpenPathEditBar;
    CGravePathEditToolBar m_wndGravePathEditBar;
    // Font and text bars (mainframetext.cpp): the font bar shows the caret's settings and gives
    // its own for new text; the arrangement bar's arc layout button.
    CFontToolBar m_wndFontBar;
    CArrangeToolBar m_wndArrangeBar;
    BOOL CreateTextBars();
    void OnArrangeCurvePara();
    // Add box and concentric contour (mainframeframes.cpp): after their dialogs, one undo step.
    void OnAddBox();
    void OnConcentricContour();
    // Graph-parameter bar and colour palette bar (mainframepalette.cpp): the shape and line
    // width of new shapes; the drawing's colours, the current one, and the colour sheet of the
    // palette's new and change entries.
    CGraphParaToolBar m_wndGraphParaBar;
    CPaletteBar m_wndPaletteBar;
    BOOL CreateGraphAndPaletteBars();
    BOOL AnswerGraphAndPalette(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void OnPaletteNew();
    void OnPaletteChange();
    void OnUpdatePaletteEntry(CCmdUI* pCmdUI);
    // The font type command: the font bar's font selection dialog, preset with the bar's group
    // and face (those of the caret's text); the chosen face goes to the view as the bar sends it.
    void OnTextFontType();
    // Shape commands after their dialogs (mainframeshapecmds.cpp): material border, graph
    // parameters of the graph bar's shape, art transform, smoothing, guide lines, the second
    // scale command, the paste through the move dialog and the paste along the selected curve.
    void OnMaterialBorder();
    void OnGraphParameters();
    void OnUpdateGraphParameters(CCmdUI* pCmdUI);
    void OnArtTransform();
    void OnSmoothShape();
    void OnGuideLines();
    void OnGraphSize();
    void OnPasteByMove();
    void OnUpdatePasteByMove(CCmdUI* pCmdUI);
    void OnPasteAlongCurve();
    void OnUpdatePasteAlongCurve(CCmdUI* pCmdUI);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // Posted to itself after a hand-off: the documents waiting in m_HandedOff are opened.
    static constexpr UINT kOpenHandedOff = 0x8000 + 24;
    const CDrawBook* ActiveDrawing();
    std::vector<CString> m_HandedOff;
    quorel6::CToolBox m_Tools;
    std::unique_ptr<CDrawBook> m_pClipboard;
};
