// Resource and command ids of the main program; its resource library (mainuitext) carries the
// resources under the same numbers.
#pragma once

// Frames, templates, bars.
#define IDR_MAINFRAME 128   // main frame: caption, menu without a document, accelerators
#define IDR_QUOREL6TYPE 129 // the drawing template: its string and the menu with a document
#define IDR_TOOLBAR_STANDARD 128
#define IDR_TOOLBAR_TOOLS 130
#define IDR_TOOLBAR_VIEW 131
#define IDR_TOOLBAR_NODE 132 // the node editor's commands

// The bars' window ids, which are also their toggle commands.
#define ID_BAR_STANDARD 0xE800 // the class library's toolbar id
#define ID_BAR_STATUS 0xE801
#define ID_BAR_TOOLS 0xE805
#define ID_BAR_VIEW 0xE806
#define ID_BAR_NODE 0xE807

// Status bar panes: the prompt, the pointer position and the size of the frame being dragged.
#define ID_INDICATOR_POSITION 35040
#define ID_INDICATOR_SIZE 35041

// Draw menu.
#define ID_DRAW_SELECT 35001    // selection mode
#define ID_DRAW_TEXT 35002      // text mode
#define ID_DRAW_UNROTATED 35003 // keep figures unrotated
// The rectangle tools (32789, 32790, 32960) are commonui's ids (commonui/view/operator.h).

// The figure tools' commands are commonui's ids too (commonui/view/linetools.h and the other
// tool headers). Which ellipse and arc tool the commands 32791 to 32794 make:
#define ID_ELLIPSE_BY_CORNERS 35004 // mode 0
#define ID_ELLIPSE_BY_CENTRE 35005  // mode 1
#define ID_ELLIPSE_BY_3POINTS 35006 // mode 2
#define ID_ARC_BY_RECT 35020        // mode 0
#define ID_ARC_QUICK 35021          // mode 1
#define ID_ARC_BY_CENTRE 35022      // mode 2
#define ID_ARC_BY_3POINTS 35023     // mode 3
// The line-arc path's context menu: the segment styles 0 to 4, close (5), open (6), end.
#define IDR_LINEARC_MENU 140
#define ID_LINEARC_HORZ 33105
#define ID_LINEARC_CLOSE 33110
#define ID_LINEARC_OPEN 33111
#define ID_LINEARC_END 33113

// View menu: the zoom and pan tools (32817-32820, commonui/view/operator.h); the child frame's
// views.
#define ID_VIEW_DRAWING 33187
#define ID_VIEW_OUTPUT 33189
// View menu: the carved-surface 3D view of the child frame.
#define ID_VIEW_3D 33188

// Rapid input (Edit menu), and the main frame's message taking its text as a new text block
// (lParam: the CString, owned by the sender).
#define ID_EDIT_QUICKINPUT 33071
#define WM_ADDTEXTBLOCK 0x0417
// File menu: import of DXF, EPS and AI, and HPGL drawings.
#define ID_FILE_IMPORT 35050

// Engrave menu: the knife library and the engraving setup dialogs.
#define ID_ENGRAVE_KNIVES 35010
#define ID_ENGRAVE_ANGULAR 35011
#define ID_ENGRAVE_CENTERLINE 35012
#define ID_ENGRAVE_CURVE 35013
#define ID_ENGRAVE_EMBEDMALE 35014
#define ID_ENGRAVE_EMBEDFEMALE 35015
#define ID_ENGRAVE_INTELLIGENT 35016

// Device menu: the cutter list, the port selection dialog and the engraving depth dialog.
#define ID_DEVICE_CUTTERS 35060
#define ID_DEVICE_PORTS 35061
#define ID_DEVICE_TOOLS 35062
// Engrave menu: the tool paths of the selection (or page) from the engraving parameter dialogs.
#define ID_GRAVE_2D 33120
#define ID_GRAVE_3D 33123
#define ID_GRAVE_SPLIT 33124
#define ID_GRAVE_LASER 33132
#define ID_GRAVE_ROUNTER 33212
#define ID_DRILL_POINT 33214
#define ID_DRILL_CONTOUR 33215
#define ID_DRILL_MATRIX 33216
#define ID_GRAVE_FILL 33217
#define ID_GRAVE_IMAGE 33229
// The graph library's commands: add the selection to a user library, the insignia library, the
// user-library manager.
#define ID_LIBRARY_ADDTOUSERLIB 36830
#define ID_LIBRARY_INSIGNIA 36831
#define ID_LIBRARY_MANAGER 36832
// The legend dialogs: a library folder's tree beside a library's tree, and one library's tree;
// their templates and trees.
#define ID_LIBRARY_LEGENDDIR 36833
#define ID_LIBRARY_LEGEND 36834
#define IDD_LEGENDDIR 36840
#define IDD_LEGEND 36841
#define IDC_LEGEND_DIRTREE 36842
#define IDC_LEGEND_TUKUTREE 36843

// The class library's standard commands (platform/ui/docview.h defines them with the frames).
#ifndef ID_EDIT_UNDO
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_MRU_FILE1 0xE110
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_EDIT_REDO 0xE12C
#define ID_APP_EXIT 0xE141
#endif

// Tools acting on the drawing: the Tools menu and its toolbar. The cuts (32872-32874), measures
// (32888, 33289, 33292), origin (32799), perspective (32871) and part fill (34014) are commonui's
// tool ids; mirror and rotate go straight to their interactive forms.
#define IDR_TOOLBAR_DRAWING 133
#define ID_BAR_DRAWING 0xE808
#define ID_MIRROR_HORZ 35080 // mirror about a horizontal axis across the selection
#define ID_MIRROR_VERT 35081 // about a vertical one
#define ID_MIRROR_FREE 35082 // about an axis dragged freely
#define ID_ROTATE_DRAG 35083 // rotate by a drag about the press point
#define ID_SPLIT_PARALLEL 32812
#define ID_SPLIT_RINGS 32813
#define ID_SPLIT_RAYS 32814
#define ID_TABLE_NEW 32964
// The open-path editor and the tool-path editor: the two editors' commands (the open-path form
// of the node-edit tool, the tool-path edit of the selected element) and the open-path bar with
// the band commands 34020 to 34025 (commonui/view/openringedit.h).
#define IDR_TOOLBAR_OPENPATH 134
#define ID_BAR_OPENPATH 0xE809
#define ID_KNOT_OPENRING 35070
#define ID_GRAVEPATH_EDIT 35071
// Cut/Plot: the cut output dialog, and its question whether the selection is kept.
#define ID_FILE_CUTOUT 32837
#define IDS_KEEP_SELECTION_FOR_CUT 51460
// Split distance bars of the open-path and tool-path editors (commonui/dialogs/pathbars.h).
#define ID_BAR_OPENPATHEDIT 0xE80A
#define ID_BAR_GRAVEPATHEDIT 0xE80B
// Font and text bars: the font bar and the arrangement bar with their toolbars, and the
// arrangement bar's arc layout button.
#define IDR_TOOLBAR_FONT 219
#define ID_BAR_FONT 32780
#define IDR_TOOLBAR_ARRANGE 222
#define ID_BAR_ARRANGE 33074
#define ID_ARRANGE_CURVEPARA 33070
// Add box and concentric contour (Draw menu); the drawing check of the engraving dialogs: its
// report lines, what it found, a report it could not write.
#define ID_GRAPH_ADDBOX 33086
#define ID_BORDER_CONCENTRIC 33136
#define IDS_CHECK_OPEN_OUTLINE 35090
#define IDS_CHECK_SELF_CROSSING 35091
#define IDS_CHECK_CROSSING 35092
#define IDS_CHECK_FOUND 35093
#define IDS_CHECK_NO_REPORT 35094
// Graph-parameter bar and colour palette bar: the graph bar's toolbar 224 (type and width combos
// in slots 0 and 2, then graph parameters and add box), the palette bar's new and change entries
// and the caption of their colour sheet.
#define IDR_TOOLBAR_GRAPHPARA 224
#define ID_BAR_GRAPHPARA 0xE820
#define ID_BAR_PALETTE 0xE821
#define ID_GRAPH_PARAMETERS 33075
#define ID_PALETTE_NEW 1001
#define ID_PALETTE_CHANGE 1002
#define IDS_COLOUR_SHEET 57654
// Engraving output: To Engraver/Router, To Laser Engraver and Save Toolpath.
#define ID_GRAVE_OUTPUT 33038
#define ID_LASER_OUTPUT 33133
#define ID_SAVE_TOOLPATH 33058
// Transform menu: the transforms of the selection by the numbers of their dialogs, and the
// surface projections of the first selected element (mainframetransform.cpp).
#define ID_TRANS_MOVE 32779
#define ID_TRANS_SCALE 32781
#define ID_TRANS_ROTATE 32783
#define ID_TRANS_MIRROR 32785
#define ID_TRANS_INCLINE 32796
#define ID_TRANS_DEFBYNUMBER 33098
#define ID_TRANS_CYLINDER 32805
#define ID_TRANS_CONE 32806
#define ID_TRANS_BALL 32807
#define ID_TRANS_RING 32808
// The system settings (33022), the split-line grid (33228) and the multiple copy (32909)
// after their dialogs (mainframeeditcmds.cpp); the user coordinate system of the drawing view
// (32797, quorel6/view/baseangle.cpp).
#define ID_SYSTEM_SETTINGS 33022
#define ID_SPLIT_LINES 33228
#define ID_MULTI_COPY 32909
#define ID_USER_AXES 32797
// The cells of the table being edited: split (32919) and the kind of line (32925).
#define ID_TABLE_SPLITCELLS 32919
#define ID_TABLE_LINESTYLE 32925
// Text commands (quorel6/view/textcommands.cpp): character style, single values, size,
// punctuation, the font type (frame), text along a curve or an arc, the text effects.
#define ID_TEXT_STYLE 33090
#define ID_TEXT_ROTATE 32869
#define ID_TEXT_SLANT 32866
#define ID_TEXT_BASELINE 32868
#define ID_TEXT_SPACE 32885
#define ID_TEXT_BOX 32882
#define ID_TEXT_FONTSIZE 32862
#define ID_TEXT_ABSSIZE 32865
#define ID_TEXT_PUNCTUATION 33234
#define ID_TEXT_FONTTYPE 35095
#define ID_TEXT_ALONGCURVE 32809
#define ID_TEXT_ALONGARC 32810
#define ID_TEXT_BASEBAND 33142
#define ID_TEXT_ALONGBORDER 33135
#define ID_TEXT_BOLD 32891
#define ID_TEXT_OUTLINE 32878
#define ID_TEXT_HOLLOW 32879
#define ID_GRAPH_BOLDER 33060
#define ID_TEXT_BREAKAPART 33129
#define ID_TEXT_GRADUAL 32863
#define ID_TEXT_TOGRAPH 32887
#define IDS_TEXT_BOLD 51448
#define IDS_TEXT_OUTLINE 51449
#define IDS_TEXT_HOLLOW 51450
// Error check, pen paths and pen output, 3D path import; the pen output's messages.
#define ID_CHECK_ERROR 33091
#define ID_DRAW_PATH 33267
#define ID_DRAW_OUTPUT 33268
#define ID_IMPORT_3DPATH 33166
#define IDS_NO_PEN_PATHS 35196
#define IDS_PEN_JOB_NOT_WRITTEN 35197
// Shape commands after their dialogs (mainframeshapecmds.cpp): the material border, the art
// transform, the guide lines, the smoothing of the selected shape, the second scale command and
// the paste through the move dialog (Ctrl+V stays the plain paste) and along the selected curve.
#define ID_MATERIAL_BORDER 33137
#define ID_ART_TRANSFORM 32880
#define ID_GUIDE_LINES 33087
#define ID_SMOOTH_SHAPE 33185
#define ID_GRAPH_SIZE 32892
#define ID_EDIT_PASTEMOVE 33138
#define ID_PASTE_ALONGCURVE 33160
