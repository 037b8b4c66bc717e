/*
 * Connects the main window's menus, bars and messages to the tool box, the active view and the
 * dialogs. Incoming messages pass through WindowProc first, which relays or answers some directly
 * and leaves the rest to the base class and its message map. The command handlers mostly forward
 * to m_Tools, which owns the current tool, and the matching update handlers read the same object
 * back to set enabled and checked states. The node editor is such a tool: OnKnotEdit creates it
 * and hands it over, and the knot handlers find it again by its type. CreateBars has to succeed
 * before the bars can show anything, so the message code tests their window handles first.
 */
#include "quorel6/shell/mainframe.h"

#include "commonui/view/knotedit.h"
#include "commonui/view/operator.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "moredialogs/dlgangular.h"
#include "moredialogs/dlgcenterline.h"
#include "moredialogs/dlgcurveengrave.h"
#include "moredialogs/dlgembed.h"
#include "moredialogs/dlgintelligent.h"
#include "moredialogs/dlgknifeset.h"
#include "platform/ui/winapp.h"
#include "commonui/dialogs/dlgmaplib.h" // the graph-library browser the frame owns
#include "quorel6/shell/graphlibmessages.h"
#include "quorel6/shell/knotasker.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/resource.h"
#include "quorel6/shell/singleinstance.h"
#include "quorel6/view/quorel6view.h"

// The map below uses ON_COMMAND_RANGE even for a single id wherever the handler takes the id as
// its argument, because plain ON_COMMAND passes none. A command and its update entry may name
// handlers of different families: 32961 and 32962 run OnCornerTool but are checked by
// OnUpdateToolCommand. When an id is added, both entries need it, and a handler with a switch
// needs a case as well.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(ID_DRAW_RECT, ID_DRAW_ROUNDRECT, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(ID_DRAW_REVROUNDRECT, ID_DRAW_REVROUNDRECT, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(ID_ZOOM_OUT2, ID_ZOOM_MOVE, &CMainFrame::OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_RECT, ID_DRAW_ROUNDRECT, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(ID_DRAW_REVROUNDRECT, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_OUT2, ID_ZOOM_MOVE, &CMainFrame::OnUpdateToolCommand)
ON_COMMAND(ID_DRAW_SELECT, &CMainFrame::OnSelectMode)
ON_COMMAND(ID_DRAW_TEXT, &CMainFrame::OnTextMode)
ON_UPDATE_COMMAND_UI(ID_DRAW_SELECT, &CMainFrame::OnUpdateSelectMode)
ON_UPDATE_COMMAND_UI(ID_DRAW_TEXT, &CMainFrame::OnUpdateTextMode)
ON_COMMAND(ID_DRAW_UNROTATED, &CMainFrame::OnUnrotated)
ON_UPDATE_COMMAND_UI(ID_DRAW_UNROTATED, &CMainFrame::OnUpdateUnrotated)
ON_COMMAND_RANGE(ID_ENGRAVE_KNIVES, ID_ENGRAVE_INTELLIGENT, &CMainFrame::OnEngraveDialog)
// The figure tools: lines to polygons (32786 to 32795), cut lines, regular polygons and stars,
// the line-arc path, the angle measure; the spiral asks for its parameters first.
ON_COMMAND_RANGE(32786, 32795, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(32839, 32840, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(33088, 33088, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(33290, 33290, &CMainFrame::OnToolCommand)
ON_COMMAND(33297, &CMainFrame::OnSpiralTool)
ON_UPDATE_COMMAND_UI_RANGE(32786, 32795, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(32839, 32840, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(32961, 32962, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(33088, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(33290, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(33297, &CMainFrame::OnUpdateToolCommand)
ON_COMMAND_RANGE(ID_ELLIPSE_BY_CORNERS, ID_ELLIPSE_BY_3POINTS, &CMainFrame::OnEllipseMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_ELLIPSE_BY_CORNERS, ID_ELLIPSE_BY_3POINTS, &CMainFrame::OnUpdateEllipseMode)
ON_COMMAND_RANGE(ID_ARC_BY_RECT, ID_ARC_BY_3POINTS, &CMainFrame::OnArcMode)
ON_UPDATE_COMMAND_UI_RANGE(ID_ARC_BY_RECT, ID_ARC_BY_3POINTS, &CMainFrame::OnUpdateArcMode)
// The node editor.
ON_COMMAND(ID_KNOT_EDIT, &CMainFrame::OnKnotEdit)
ON_UPDATE_COMMAND_UI(ID_KNOT_EDIT, &CMainFrame::OnUpdateKnotEdit)
ON_COMMAND_RANGE(32798, 32798, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(32798, 32798, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(32800, 32800, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(32800, 32800, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(32842, 32850, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(32842, 32850, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(32984, 32989, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(32984, 32989, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(33099, 33099, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(33099, 33099, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(33114, 33115, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(33114, 33115, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(33161, 33162, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(33161, 33162, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(33175, 33175, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(33175, 33175, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(34000, 34005, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(34000, 34005, &CMainFrame::OnUpdateKnotCommand)
ON_COMMAND_RANGE(34026, 34027, &CMainFrame::OnKnotCommand)
ON_UPDATE_COMMAND_UI_RANGE(34026, 34027, &CMainFrame::OnUpdateKnotCommand)
// Device setup (devicesetupcommands.cpp).
ON_COMMAND_RANGE(ID_DEVICE_CUTTERS, ID_DEVICE_TOOLS, &CMainFrame::OnDeviceSetup)
// The engraving parameter commands; the star and polygon tools ask for their values first.
ON_COMMAND_RANGE(32961, 32962, &CMainFrame::OnCornerTool)
ON_COMMAND_RANGE(ID_GRAVE_2D, ID_GRAVE_2D, &CMainFrame::OnGraveCommand)
ON_COMMAND_RANGE(ID_GRAVE_3D, ID_GRAVE_SPLIT, &CMainFrame::OnGraveCommand)
ON_COMMAND_RANGE(ID_GRAVE_LASER, ID_GRAVE_LASER, &CMainFrame::OnGraveCommand)
ON_COMMAND_RANGE(ID_GRAVE_ROUNTER, ID_GRAVE_ROUNTER, &CMainFrame::OnGraveCommand)
ON_COMMAND_RANGE(ID_DRILL_POINT, ID_GRAVE_FILL, &CMainFrame::OnGraveCommand)
ON_COMMAND_RANGE(ID_GRAVE_IMAGE, ID_GRAVE_IMAGE, &CMainFrame::OnGraveCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAVE_2D, ID_GRAVE_2D, &CMainFrame::OnUpdateGraveCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAVE_3D, ID_GRAVE_SPLIT, &CMainFrame::OnUpdateGraveCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAVE_LASER, ID_GRAVE_LASER, &CMainFrame::OnUpdateGraveCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAVE_ROUNTER, ID_GRAVE_ROUNTER, &CMainFrame::OnUpdateGraveCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_DRILL_POINT, ID_GRAVE_FILL, &CMainFrame::OnUpdateGraveCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_GRAVE_IMAGE, ID_GRAVE_IMAGE, &CMainFrame::OnUpdateGraveCommand)
// The graph-library browser.
ON_MESSAGE(WM_RESETUSERLIB, &CMainFrame::OnResetUserLib)
// Tools acting on the drawing (mainframedrawing.cpp).
ON_COMMAND_RANGE(32871, 32874, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(32871, 32874, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(32888, 32888, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(32888, 32888, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(33289, 33289, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(33289, 33289, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(33292, 33292, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(33292, 33292, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(32799, 32799, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(32799, 32799, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(34014, 34014, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(34014, 34014, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(ID_SPLIT_PARALLEL, ID_SPLIT_RAYS, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_SPLIT_PARALLEL, ID_SPLIT_RAYS, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(ID_TABLE_NEW, ID_TABLE_NEW, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_TABLE_NEW, ID_TABLE_NEW, &CMainFrame::OnUpdateDrawingTool)
ON_COMMAND_RANGE(ID_MIRROR_HORZ, ID_ROTATE_DRAG, &CMainFrame::OnDrawingTool)
ON_UPDATE_COMMAND_UI_RANGE(ID_MIRROR_HORZ, ID_ROTATE_DRAG, &CMainFrame::OnUpdateDrawingTool)
// The open-path editor and the tool-path editor (mainframepaths.cpp).
ON_COMMAND(ID_KNOT_OPENRING, &CMainFrame::OnOpenRingEdit)
ON_UPDATE_COMMAND_UI(ID_KNOT_OPENRING, &CMainFrame::OnUpdateOpenRingEdit)
ON_COMMAND_RANGE(34020, 34025, &CMainFrame::OnOpenRingCommand)
ON_UPDATE_COMMAND_UI_RANGE(34020, 34025, &CMainFrame::OnUpdateOpenRingCommand)
ON_COMMAND(ID_GRAVEPATH_EDIT, &CMainFrame::OnGravePathEdit)
ON_UPDATE_COMMAND_UI(ID_GRAVEPATH_EDIT, &CMainFrame::OnUpdateGravePathEdit)
// Cut/Plot (mainframecutout.cpp).
ON_COMMAND(ID_FILE_CUTOUT, &CMainFrame::OnCutOut)
// Font and text bars.
ON_COMMAND(ID_ARRANGE_CURVEPARA, &CMainFrame::OnArrangeCurvePara)
// Add box and concentric contour (mainframeframes.cpp).
ON_COMMAND(ID_GRAPH_ADDBOX, &CMainFrame::OnAddBox)
ON_UPDATE_COMMAND_UI(ID_GRAPH_ADDBOX, &CMainFrame::OnUpdateGraveCommand)
ON_COMMAND(ID_BORDER_CONCENTRIC, &CMainFrame::OnConcentricContour)
ON_UPDATE_COMMAND_UI(ID_BORDER_CONCENTRIC, &CMainFrame::OnUpdateGraveCommand)
// Colour palette bar (mainframepalette.cpp).
ON_COMMAND(ID_PALETTE_NEW, &CMainFrame::OnPaletteNew)
ON_COMMAND(ID_PALETTE_CHANGE, &CMainFrame::OnPaletteChange)
ON_UPDATE_COMMAND_UI_RANGE(ID_PALETTE_NEW, ID_PALETTE_CHANGE, &CMainFrame::OnUpdatePaletteEntry)
// Engraving output (mainframegraveout.cpp).
ON_COMMAND(ID_GRAVE_OUTPUT, &CMainFrame::OnGraveOut)
ON_COMMAND(ID_LASER_OUTPUT, &CMainFrame::OnLaserOut)
ON_COMMAND(ID_SAVE_TOOLPATH, &CMainFrame::OnSaveToolpath)
// Transform menu (mainframetransform.cpp).
ON_COMMAND_RANGE(ID_TRANS_MOVE, ID_TRANS_MOVE, &CMainFrame::OnTransformCommand)
ON_COMMAND_RANGE(ID_TRANS_SCALE, ID_TRANS_SCALE, &CMainFrame::OnTransformCommand)
ON_COMMAND_RANGE(ID_TRANS_ROTATE, ID_TRANS_ROTATE, &CMainFrame::OnTransformCommand)
ON_COMMAND_RANGE(ID_TRANS_MIRROR, ID_TRANS_MIRROR, &CMainFrame::OnTransformCommand)
ON_COMMAND_RANGE(ID_TRANS_INCLINE, ID_TRANS_INCLINE, &CMainFrame::OnTransformCommand)
ON_COMMAND_RANGE(ID_TRANS_DEFBYNUMBER, ID_TRANS_DEFBYNUMBER, &CMainFrame::OnTransformCommand)
ON_COMMAND_RANGE(ID_TRANS_CYLINDER, ID_TRANS_RING, &CMainFrame::OnProjectionCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_MOVE, ID_TRANS_MOVE, &CMainFrame::OnUpdateTransformCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_SCALE, ID_TRANS_SCALE, &CMainFrame::OnUpdateTransformCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_ROTATE, ID_TRANS_ROTATE, &CMainFrame::OnUpdateTransformCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_MIRROR, ID_TRANS_MIRROR, &CMainFrame::OnUpdateTransformCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_INCLINE, ID_TRANS_INCLINE, &CMainFrame::OnUpdateTransformCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_DEFBYNUMBER, ID_TRANS_DEFBYNUMBER, &CMainFrame::OnUpdateTransformCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_TRANS_CYLINDER, ID_TRANS_RING, &CMainFrame::OnUpdateTransformCommand)
// Settings, split lines and multiple copy (mainframeeditcmds.cpp).
ON_COMMAND(ID_SYSTEM_SETTINGS, &CMainFrame::OnSystemSettings)
ON_COMMAND(ID_SPLIT_LINES, &CMainFrame::OnSplitLines)
ON_UPDATE_COMMAND_UI(ID_SPLIT_LINES, &CMainFrame::OnUpdateNeedsDrawing)
ON_COMMAND(ID_MULTI_COPY, &CMainFrame::OnMultiCopy)
ON_UPDATE_COMMAND_UI(ID_MULTI_COPY, &CMainFrame::OnUpdateTransformCommand)
ON_COMMAND_RANGE(ID_TABLE_SPLITCELLS, ID_TABLE_SPLITCELLS, &CMainFrame::OnTableCells)
ON_COMMAND_RANGE(ID_TABLE_LINESTYLE, ID_TABLE_LINESTYLE, &CMainFrame::OnTableCells)
ON_UPDATE_COMMAND_UI(ID_TABLE_SPLITCELLS, &CMainFrame::OnUpdateTableCells)
ON_UPDATE_COMMAND_UI(ID_TABLE_LINESTYLE, &CMainFrame::OnUpdateTableCells)
ON_COMMAND(ID_TEXT_FONTTYPE, &CMainFrame::OnTextFontType)
// Error check, pen paths and output, 3D path import (mainframepenout.cpp).
ON_COMMAND(ID_CHECK_ERROR, &CMainFrame::OnCheckErr)
ON_COMMAND(ID_DRAW_PATH, &CMainFrame::OnDrawPath)
ON_COMMAND(ID_DRAW_OUTPUT, &CMainFrame::OnDrawOut)
ON_COMMAND(ID_IMPORT_3DPATH, &CMainFrame::OnImport3DPath)
// Shape commands after their dialogs (mainframeshapecmds.cpp).
ON_COMMAND(ID_MATERIAL_BORDER, &CMainFrame::OnMaterialBorder)
ON_UPDATE_COMMAND_UI(ID_MATERIAL_BORDER, &CMainFrame::OnUpdateNeedsDrawing)
ON_COMMAND(ID_GRAPH_PARAMETERS, &CMainFrame::OnGraphParameters)
ON_UPDATE_COMMAND_UI(ID_GRAPH_PARAMETERS, &CMainFrame::OnUpdateGraphParameters)
ON_COMMAND(ID_ART_TRANSFORM, &CMainFrame::OnArtTransform)
ON_UPDATE_COMMAND_UI(ID_ART_TRANSFORM, &CMainFrame::OnUpdateTransformCommand)
ON_COMMAND(ID_SMOOTH_SHAPE, &CMainFrame::OnSmoothShape)
ON_UPDATE_COMMAND_UI(ID_SMOOTH_SHAPE, &CMainFrame::OnUpdateTransformCommand)
ON_COMMAND(ID_GUIDE_LINES, &CMainFrame::OnGuideLines)
ON_UPDATE_COMMAND_UI(ID_GUIDE_LINES, &CMainFrame::OnUpdateNeedsDrawing)
ON_COMMAND(ID_GRAPH_SIZE, &CMainFrame::OnGraphSize)
ON_UPDATE_COMMAND_UI(ID_GRAPH_SIZE, &CMainFrame::OnUpdateTransformCommand)
ON_COMMAND(ID_EDIT_PASTEMOVE, &CMainFrame::OnPasteByMove)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTEMOVE, &CMainFrame::OnUpdatePasteByMove)
ON_COMMAND(ID_PASTE_ALONGCURVE, &CMainFrame::OnPasteAlongCurve)
ON_UPDATE_COMMAND_UI(ID_PASTE_ALONGCURVE, &CMainFrame::OnUpdatePasteAlongCurve)
END_MESSAGE_MAP()

namespace {

// The order fixes the pane numbers: 0 is the stretching prompt pane, 1 the pointer position, 2 the
// dragged size. WindowProc writes panes 1 and 2 by number, so a pane inserted before them would
// shift its texts.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_POSITION, ID_INDICATOR_SIZE};

// Makes one visible bar at the top of the frame and loads its buttons. The && keeps LoadToolBar
// from running on a bar whose window could not be made; a failure of either step gives FALSE.
BOOL MakeToolBar(CMainFrame* frame, CToolBar& bar, UINT barId, UINT resource) {
    // The empty rectangle sets the bar's borders to zero, and barId becomes its child window id,
    // so each bar of the frame needs its own.
    return bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                        CRect(0, 0, 0, 0), barId) &&
           bar.LoadToolBar(resource);
}

// A bar of separators whose slot 4 holds the split distance edit.
BOOL MakeSplitDistBar(CMainFrame* frame, CSplitDistToolBar& bar, UINT barId) {
    // Five entries, numbered 0 to 4, so the edit's slot is the last one. The count given to
    // SetButtons below has to stay equal to the length of this array.
    static const UINT kSlots[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
    // The slots come from SetButtons and not from a toolbar resource, so a split distance bar has
    // no IDR_ resource to load.
    if (!bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), barId) ||
        !bar.SetButtons(kSlots, 5))
        return FALSE;
    // Placed after SetButtons, since the slot it works with does not exist before that.
    bar.SetItemRect();
    // The bar was created with WS_VISIBLE, so it is hidden explicitly. The last argument FALSE
    // makes the change at once and not at idle time.
    frame->ShowControlBar(&bar, FALSE, FALSE);
    return TRUE;
}

} // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// Makes the bars in a fixed order and stops at the first failure with FALSE; the bars made up to
// then stay in place. The frame window must already exist, because it is the parent of each bar.
BOOL CMainFrame::CreateBars() {
    if (!MakeToolBar(this, m_wndStandardBar, ID_BAR_STANDARD, IDR_TOOLBAR_STANDARD)) return FALSE;
    if (!MakeToolBar(this, m_wndToolsBar, ID_BAR_TOOLS, IDR_TOOLBAR_TOOLS)) return FALSE;
    if (!MakeToolBar(this, m_wndViewBar, ID_BAR_VIEW, IDR_TOOLBAR_VIEW)) return FALSE;
    // The node bar shows once the node editor is first used (View menu: Node Toolbar).
    if (!MakeToolBar(this, m_wndNodeBar, ID_BAR_NODE, IDR_TOOLBAR_NODE)) return FALSE;
    // MakeToolBar creates its bars visible, so one that starts hidden needs this extra call.
    // OnKnotEdit shows it later.
    ShowControlBar(&m_wndNodeBar, FALSE, FALSE);
    // The tools acting on the drawing.
    if (!MakeToolBar(this, m_wndDrawingBar, ID_BAR_DRAWING, IDR_TOOLBAR_DRAWING)) return FALSE;
    // The open-path bar likewise, once one of its editors is first used.
    if (!MakeToolBar(this, m_wndOpenPathBar, ID_BAR_OPENPATH, IDR_TOOLBAR_OPENPATH)) return FALSE;
    ShowControlBar(&m_wndOpenPathBar, FALSE, FALSE);
    // The two split distance bars, hidden until their editors run.
    if (!MakeSplitDistBar(this, m_wndOpenPathEditBar, ID_BAR_OPENPATHEDIT)) return FALSE;
    if (!MakeSplitDistBar(this, m_wndGravePathEditBar, ID_BAR_GRAVEPATHEDIT)) return FALSE;
    // The font bar and the arrangement bar.
    if (!CreateTextBars()) return FALSE;
    // The graph-parameter bar and the colour palette bar.
    if (!CreateGraphAndPaletteBars()) return FALSE;
    // The indicators can only be set on an existing status bar window, hence the order of the two
    // tests. The array's size is taken with std::size, so adding a pane needs no second change
    // here.
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return FALSE;
    // Fits the bars and the document area into the frame once the shown and hidden state of the
    // bars is settled.
    RecalcLayout();
    return TRUE;
}

// Null when no document window is open, and also when the active one has no view. Callers have to
// test the result.
CView* CMainFrame::GetActiveDrawView() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

// Goes from the active view to its document and gives null if any link is missing or the document
// is not a CSingleEleDoc. The result points into the document, which keeps ownership, so it should
// be fetched anew for each message and not stored.
const CDrawBook* CMainFrame::ActiveDrawing() {
    CView* view = GetActiveDrawView();
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    return doc ? &doc->m_drawBook : nullptr;
}

// Offers each message to four stages in turn: the relay to the view, the graph and palette bars,
// the frame state, then the switch. A message taken by one stage is not seen by the later ones,
// and only what falls through to the base class can reach the message map. Moving a stage
// therefore changes who answers a message that two of them know.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The view is null here when no document window is active, and RelayToView receives it as it
    // is.
    if (quorel6::IsRelayedMessage(message))
        return quorel6::RelayToView(GetActiveDrawView(), message, wParam, lParam);
    LRESULT result = 0;
    // The answer travels in result, while the return value only says whether the message was
    // taken. That keeps an answer of 0 distinct from a message not handled.
    if (AnswerGraphAndPalette(message, wParam, lParam, result)) return result;
    // The active drawing goes along for questions that depend on it and is null without a
    // document. The font bar is touched only after the state has accepted the message, and only if
    // the caller supplied an EDITINFO and the bar's window exists.
    if (m_State.Answer(message, wParam, lParam, ActiveDrawing(), result)) {
        // The font bar follows the caret and hands out its settings for new text.
        if (message == WM_SETFONTINFO && lParam && m_wndFontBar.GetSafeHwnd())
            m_wndFontBar.ChangeFontInfo(reinterpret_cast<EDITINFO*>(lParam));
        // Runs after m_State has answered, so what the bar writes into the caller's EDITINFO is
        // written last and replaces the state's values for the same fields.
        if (message == WM_GETFONTINFO && lParam && m_wndFontBar.GetSafeHwnd())
            m_wndFontBar.GetFontInfo(reinterpret_cast<EDITINFO*>(lParam));
        return result;
    }
    switch (message) {
    case WM_CURSORMOVED:
        // wParam holds the address of the point and not its coordinates. The window test covers
        // pointer messages that arrive before CreateBars has made the status bar.
        if (const auto* p = reinterpret_cast<const CDPoint*>(wParam); p && m_wndStatusBar.m_hWnd) {
            CString text;
            // Two decimals in drawing coordinates: the point (12.5, 6) shows as "X 12.50  Y 6.00".
            text.Format("X %.2f  Y %.2f", p->x, p->y);
            m_wndStatusBar.SetPaneText(1, text);
        }
        return 0;
    case WM_SHOWRECTSIZE:
        // Like the pointer position, the rectangle comes by address in wParam, and a null address
        // leaves the pane as it was.
        if (const auto* r = reinterpret_cast<const CDRect*>(wParam); r && m_wndStatusBar.m_hWnd) {
            CString text;
            // A drag can give a rectangle with negative extents, so the sign is dropped for
            // display: a width of -30.5 and a height of 20 show as "W 30.50  H 20.00".
            text.Format("W %.2f  H %.2f", r->Width() < 0 ? -r->Width() : r->Width(),
                        r->Height() < 0 ? -r->Height() : r->Height());
            m_wndStatusBar.SetPaneText(2, text);
        }
        return 0;
    // Tools acting on the drawing (mainframedrawing.cpp).
    case WM_PLACEIMAGE:
        OnPlaceImage(reinterpret_cast<HDIB>(wParam));
        return 0;
    case WM_DRILLPOINTTOOL:
        OnDrillPointTool(reinterpret_cast<const tagGRAVEKNIFESTYLE*>(wParam),
                         reinterpret_cast<const tagGRAVEKNIFEPARA*>(lParam));
        return 0;
    case WM_COPYDATA: {
        // A later start's documents; any other tag is not ours. They are opened after the answer,
        // so that the later start ends at once whatever opening them shows.
        std::vector<CString> names;
        // WM_COPYDATA memory is valid only until this message is answered, so the names are taken
        // out into CStrings now. FALSE tells the sender that the data was not accepted.
        if (!quorel6::CommandLineOfCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam), names))
            return FALSE;
        // Appends and does not replace, so when two starts hand over documents before the posted
        // message is handled, both sets wait in the order they came.
        m_HandedOff.insert(m_HandedOff.end(), names.begin(), names.end());
        // Posted and not sent: a sent message would open the documents before the return below,
        // and the later start would wait for it.
        PostMessage(kOpenHandedOff, 0, 0);
        return TRUE;
    }
    case WM_ADDTEXTBLOCK: {
        // Rapid input without a selected text: a new block of the active drawing with the
        // frame's text settings; nothing without a document window.
        auto* view = dynamic_cast<CQuorel6View*>(GetActiveDrawView());
        // lParam is the address of the caller's string, which is read during this call only. A
        // null address, or an active view of another class, gives 0.
        const auto* text = reinterpret_cast<const CString*>(lParam);
        if (!view || !text) return 0;
        // Any result from 0 up counts as success and is reported as 1; a negative one is reported
        // as 0. The test must stay >= 0, as 0 itself is a success.
        return view->AddTextBlock(*text, m_State.text) >= 0 ? 1 : 0;
    }
    case kOpenHandedOff: {
        std::vector<CString> names;
        // The waiting list is emptied before anything is opened. If opening shows a dialog, its
        // message loop can deliver another hand-off; that one lands in the fresh list and is
        // opened by its own posted message, neither lost nor opened twice. If two hand-offs were
        // waiting, the first message takes both and the second finds an empty list.
        names.swap(m_HandedOff);
        if (auto* app = dynamic_cast<CQuorel6App*>(AfxGetApp())) app->OpenDocuments(names, true);
        return 0;
    }
    default:
        // The base class handles the remaining messages, including the commands routed through the
        // message map, so this call has to stay for the menus to work.
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
}

// The command id itself names the tool to the tool box. CurrentCommand later returns the id that
// OnUpdateToolCommand compares.
void CMainFrame::OnToolCommand(UINT id) {
    m_Tools.Choose(id);
}

// Enabled only while a document window is open, and checked while the tool box reports this id as
// current. It also serves the spiral and corner tools, whose commands run through other handlers,
// so those must leave the same id in the tool box for their buttons to show checked.
void CMainFrame::OnUpdateToolCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MDIGetActive() != nullptr);
    pCmdUI->SetCheck(m_Tools.CurrentCommand() == pCmdUI->m_nID);
}

void CMainFrame::OnSelectMode() {
    m_Tools.SelectMode();
}

void CMainFrame::OnTextMode() {
    m_Tools.TextMode();
}

// Select mode has no flag of its own: it is the state with neither a current tool nor text mode,
// so this button clears itself as soon as either begins.
void CMainFrame::OnUpdateSelectMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(!m_Tools.Current() && !m_Tools.IsTextMode());
}

void CMainFrame::OnUpdateTextMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_Tools.IsTextMode());
}

// Toggles the switch kept in the tool box. The update handler reads the same value, so the check
// mark cannot drift from it.
void CMainFrame::OnUnrotated() {
    m_Tools.SetUnrotated(!m_Tools.Unrotated());
}

void CMainFrame::OnUpdateUnrotated(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_Tools.Unrotated());
}

// Runs one modal dialog per command. The result of DoModal is not looked at, so OK and Cancel are
// the same to the frame and no work on the drawing follows here; that belongs to OnGraveCommand.
void CMainFrame::OnEngraveDialog(UINT id) {
    // Each dialog keeps its own settings file.
    switch (id) {
    case ID_ENGRAVE_KNIVES: {
        CDlgKnifeSet dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_ANGULAR: {
        CDlgAngular dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_CENTERLINE: {
        CDlgCenterLine dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_CURVE: {
        CDlgCurveEngrave dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_EMBEDMALE: {
        CDlgEmbedMale dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_EMBEDFEMALE: {
        CDlgEmbedFemale dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_INTELLIGENT: {
        CDlgIntelligent dlg(this);
        dlg.DoModal();
        break;
    }
    // The message map passes a whole range of ids, so one without a case of its own ends here and
    // does nothing.
    default:
        break;
    }
}

// ---- The node editor --------------------------------------------------------------------------

namespace {

// Gives the current tool if it is a node editor, otherwise null, which also covers having no tool.
// This cast is the frame's one test for a running editor, so no separate flag has to be kept in
// step. The tool box owns the result, and choosing another tool may end it.
CKnotEditOperator* KnotEditor(quorel6::CToolBox& tools) {
    return dynamic_cast<CKnotEditOperator*>(tools.Current());
}

} // namespace

// Starts the node editor on the active drawing. The view and document are checked before anything
// changes, so without a suitable drawing the present tool goes on undisturbed.
void CMainFrame::OnKnotEdit() {
    auto* view = dynamic_cast<CShowView*>(GetActiveDrawView());
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    if (!view || !doc) return;
    // The tool in place ends first, so that its own journal step closes before the editor's opens.
    m_Tools.SelectMode();
    // Can return null, which is why the asker is set only after a test.
    CKnotEditOperator* editor = BeginKnotEdit(view, doc);
    // The frame keeps ownership of the asker and the editor gets a plain pointer. The header
    // declares m_Tools after m_pKnotAsk, so on destruction the tool box and its tool go first;
    // swapping those members would let the asker go before the editor.
    if (editor) editor->SetAsk(KnotAsk());
    // Ownership of the raw pointer passes to the tool box here, so nothing in this method may
    // delete the editor.
    m_Tools.Adopt(std::unique_ptr<COperator>(editor));
    // Skipped when the bar is already visible, which spares a new layout, and when the bar's
    // window was not made.
    if (m_wndNodeBar.m_hWnd && !m_wndNodeBar.IsWindowVisible()) ShowControlBar(&m_wndNodeBar, TRUE, FALSE);
    view->Invalidate(FALSE);
}

// Makes the asker on first use and returns the same one from then on, so the editors started by
// the frame share it. Its dialogs get the frame as parent.
CKnotEditAsk* CMainFrame::KnotAsk() {
    if (!m_pKnotAsk) m_pKnotAsk = std::make_unique<quorel6::CKnotDialogAsk>(this);
    return m_pKnotAsk.get();
}

// The button shows checked for as long as the tool in place is a node editor, whichever command
// started it.
void CMainFrame::OnUpdateKnotEdit(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MDIGetActive() != nullptr);
    pCmdUI->SetCheck(KnotEditor(m_Tools) != nullptr);
}

// Passes a node command to the running editor, and does nothing if another tool is current. Each
// case here has a partner in OnUpdateKnotCommand that decides whether the command is offered, so
// the two switches must be changed together.
void CMainFrame::OnKnotCommand(UINT id) {
    CKnotEditOperator* ed = KnotEditor(m_Tools);
    if (!ed) return;
    // Set before the switch, so that the editor already holds the command's id while the method
    // called below runs. An id without a case changes only this.
    ed->SetCurrOperatorID(id);
    switch (id) {
    case ID_KNOT_AUTOCLOSE:
        ed->AutoClose();
        break;
    case ID_KNOT_EXTEND:
        ed->Extend();
        break;
    case ID_KNOT_ADD:
        ed->AddKnot();
        break;
    case ID_KNOT_DELETE:
        ed->DeleteKnot();
        break;
    case ID_KNOT_JOIN:
        ed->Join();
        break;
    case ID_KNOT_SPLIT:
        ed->Split();
        break;
    case ID_KNOT_TOLINE:
        ed->ChangeToLine();
        break;
    case ID_KNOT_TOCURVE:
        ed->ChangeToCurve();
        break;
    // The smoothness commands share one method and differ in its number: 0 is sharp, 1 smooth, 2
    // symmetrical. OnUpdateKnotCommand uses the same numbers to mark the active choice.
    case ID_KNOT_SMOOTH:
        ed->SetSmoothStatus(1);
        break;
    case ID_KNOT_SHARP:
        ed->SetSmoothStatus(0);
        break;
    case ID_KNOT_SYMMETRY:
        ed->SetSmoothStatus(2);
        break;
    case ID_KNOT_AUTODELETE:
        ed->AutoDelete();
        break;
    case ID_KNOT_SUBPATH:
        ed->GetSubPath();
        break;
    case ID_KNOT_ZOOM:
        ed->Zoom();
        break;
    case ID_KNOT_ROTATE:
        ed->Rotate();
        break;
    case ID_KNOT_ALIGN:
        ed->Align();
        break;
    case ID_KNOT_JOINBYLINE:
        ed->JoinByAddLine();
        break;
    case ID_KNOT_HVLINE:
        ed->ChangeToHVLine();
        break;
    case ID_KNOT_ROUNDANGLE:
        ed->RoundAngle();
        break;
    case ID_KNOT_ACUTEANGLE:
        ed->AcuteAngle();
        break;
    case ID_KNOT_MINUSPT:
        ed->MinusPt();
        break;
    case ID_KNOT_CUT:
        ed->Cut();
        break;
    case ID_KNOT_AUTOSMOOTH:
        ed->AutoSmooth();
        break;
    // From here to 34005 come the tool-path commands. They go to the same editor object as the
    // node commands, so they too work only while it is the current tool.
    case 34000:
        ed->SelectPath();
        break;
    case 34001:
        ed->DefineStart();
        break;
    case 34002:
        ed->Reverse();
        break;
    case 34003:
        // The distance is read from the split distance bar at the moment of the command, so a
        // value typed just before applies. An empty bar gives 0.01.
        ed->SplitPath(PathSplitDistance());
        break;
    case 34004:
        ed->SortPath();
        break;
    case 34005:
        ed->SavePath();
        break;
    // Drawing on and off are one setting with the values 1 and 0, read back through GetDrawStatus
    // for the check marks.
    case ID_KNOT_DRAWON:
        ed->ChangeDrawStatus(1);
        break;
    case ID_KNOT_DRAWOFF:
        ed->ChangeDrawStatus(0);
        break;
    default:
        break;
    }
}

// Asks the running editor whether the command fits its present state, then sets the check marks.
// Without a node editor the command is disabled and its marks are left as they are.
void CMainFrame::OnUpdateKnotCommand(CCmdUI* pCmdUI) {
    CKnotEditOperator* ed = KnotEditor(m_Tools);
    if (!ed) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // Starting from 0 leaves an id without a case disabled, so a new command stays grey until its
    // test is added below.
    int on = 0;
    switch (pCmdUI->m_nID) {
    case ID_KNOT_AUTOCLOSE:
        on = ed->CanbeAutoClose();
        break;
    case ID_KNOT_EXTEND:
        on = ed->CanbeExtend();
        break;
    case ID_KNOT_ADD:
        on = ed->CanbeAddKnot();
        break;
    case ID_KNOT_DELETE:
        on = ed->CanbeDeleteKnot();
        break;
    case ID_KNOT_JOIN:
        on = ed->CanbeJoin();
        break;
    case ID_KNOT_SPLIT:
        on = ed->CanbeSplit();
        break;
    case ID_KNOT_TOLINE:
        on = ed->CanbeLine();
        break;
    case ID_KNOT_TOCURVE:
        on = ed->CanbeCurve();
        break;
    case ID_KNOT_SMOOTH:
        on = ed->CanbeSmooth();
        break;
    case ID_KNOT_SHARP:
        on = ed->CanbeSharp();
        break;
    case ID_KNOT_SYMMETRY:
        on = ed->CanbeSymmetry();
        break;
    case ID_KNOT_AUTODELETE:
        on = ed->CanbeAutoDelete();
        break;
    case ID_KNOT_SUBPATH:
        on = ed->CanbeGetSubPath();
        break;
    case ID_KNOT_ZOOM:
        on = ed->CanbeZoom();
        break;
    case ID_KNOT_ROTATE:
        on = ed->CanbeRotate();
        break;
    case ID_KNOT_ALIGN:
        on = ed->CanbeAlign();
        break;
    case ID_KNOT_JOINBYLINE:
        on = ed->CanbeJoinByAddLine();
        break;
    // This command and the round angle have no test of their own and share the one for changing to
    // a curve, as the acute angle shares the one for a line. A change to CanbeCurve or CanbeLine
    // therefore affects these as well.
    case ID_KNOT_HVLINE:
        on = ed->CanbeCurve();
        break;
    case ID_KNOT_ROUNDANGLE:
        on = ed->CanbeCurve();
        break;
    case ID_KNOT_ACUTEANGLE:
        on = ed->CanbeLine();
        break;
    case ID_KNOT_MINUSPT:
        on = ed->CanbeMinusPt();
        break;
    case ID_KNOT_CUT:
        on = ed->CanbeCut();
        break;
    case ID_KNOT_AUTOSMOOTH:
        on = ed->CanbeAutoSmooth();
        break;
    case 34000:
        on = ed->CanbeSlctPath();
        break;
    case 34001:
        on = ed->CanbeDefineStart();
        break;
    // Reversing and sorting share one test, while the split by distance below uses the same test
    // as the plain node split.
    case 34002:
        on = ed->CanbeGravePathEdit();
        break;
    case 34003:
        on = ed->CanbeSplit();
        break;
    case 34004:
        on = ed->CanbeGravePathEdit();
        break;
    case 34005:
        on = ed->CanbeSave();
        break;
    // Available whenever a node editor runs, with no further condition.
    case ID_KNOT_DRAWON:
        on = 1;
        break;
    case ID_KNOT_DRAWOFF:
        on = 1;
        break;
    default:
        break;
    }
    // Enabling comes first and applies to each id; the marks below concern only the smoothness and
    // drawing commands.
    pCmdUI->Enable(on);
    const UINT id = pCmdUI->m_nID;
    // Turns the id back into its status number and compares. With a status of 2, the symmetry
    // command gives 2 == 2 and is marked, while smooth (1) and sharp (0) are not. A status outside
    // 0 to 2 marks none of the three.
    if (id == ID_KNOT_SMOOTH || id == ID_KNOT_SHARP || id == ID_KNOT_SYMMETRY)
        pCmdUI->SetRadio(ed->GetSmoothStatus() == (id == ID_KNOT_SHARP ? 0 : id == ID_KNOT_SMOOTH ? 1 : 2));
    else if (id == ID_KNOT_DRAWON || id == ID_KNOT_DRAWOFF)
        pCmdUI->SetCheck(ed->GetDrawStatus() == (id == ID_KNOT_DRAWON ? 1 : 0));
}
