// Resource and command ids of the graph-library editor clipbench (res/clipbench.rcs).
#pragma once

#include "platform/base/wintypes.h"

// The tool and node-editing command ids are commonui's (ID_DRAW_*, ID_ZOOM_*, ID_KNOT_*).
#include "commonui/view/arctools.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/knotedit.h"
#include "commonui/view/linetools.h"
#include "commonui/view/operator.h"
#include "commonui/view/polytools.h"
#include "commonui/view/regpolytools.h"

enum : UINT {
    // Menus, toolbars, templates and dialogs.
    IDR_MAINFRAME = 128,
    IDR_CLIPBTYPE = 130,
    IDR_TOOLBAR_SELECT = 143,
    IDR_TOOLBAR_LIBRARY = 136,
    IDR_TOOLBAR_GLYPH = 219,
    IDR_TOOLBAR_NODE = 176,  // commonui's resource library
    IDR_TOOLBAR_ZOOM = 1000, // commonui's resource library
    IDR_CONTEXTMENU = 214,
    IDD_ABOUTBOX = 100,
    IDD_FOLDERCONVERT = 138,
    IDD_NEWVOLUME = 139,
    IDD_CATALOGLAYOUT = 140,

    // Bar ids of the two bars that do not share the toolbar id.
    ID_BAR_ZOOM = 32771,
    ID_BAR_NODE = 32775,

    // Child frame controls.
    IDC_CORNER = 100,
    IDC_RULER = 200,
    IDC_VSCROLL = 400,
    IDC_HSCROLL = 500,

    // Dialog controls.
    IDC_FOLDER = 1000,
    IDC_SOURCE = 1001,
    IDC_TARGET = 1002,
    IDC_VOLUME_LABEL = 1003,
    IDC_VOLUME_FILE = 1339,
    IDC_PICTURE_SIZE = 1006,
    IDC_ROWS = 1007,
    IDC_COLUMNS = 1009,
    IDC_FIRST_PAGE = 1011,
    IDC_FIRST_PAGE_SPIN = 1012,
    IDC_ROWS_SPIN = 33144,
    IDC_COLUMNS_SPIN = 33145,

    // Commands.
    ID_FILE_IMPORT = 32772,
    ID_LIBRARY_LIST = 32802,
    ID_LIBRARY_ADDGROUP = 32804,
    ID_LIBRARY_ADDENTRY = 32805,
    ID_LIBRARY_CHANGE = 32806,
    ID_LIBRARY_DELETE = 32807,
    ID_LIBRARY_COMPRESS = 32808,
    ID_LIBRARY_NEWVOLUME = 32809,
    ID_FOLDER_TOLIBRARY = 32810,
    ID_FOLDER_TRANSPLT = 32811,
    ID_FOLDER_TRANSEPS = 32813,
    ID_VIEW_RULERS = 32821,
    ID_MODE_SELECT = 32824,
    ID_MODE_NODEEDIT = 32851,
    ID_VIEW_PREVIEWBAR = 32858,
    ID_VIEW_LIBRARYBAR = 105,
    ID_EDIT_DELETE = 33015,
    ID_EDIT_COMBINE = 33020,
    ID_EDIT_SPLIT = 33021,
    ID_GRAPH_RESIZE = 32892,
    ID_GRAPH_PARAMS = 33075,
    ID_GRAPH_BORDER = 33086,
    ID_GRAPH_DRAWMODE = 32834,

    // Node-editing commands.
    ID_KNOT_MOVE = 32855,

    // Continuous-drawing styles (context menu).
    ID_LINEARC_HORZ = 33105,
    ID_LINEARC_VERT = 33106,
    ID_LINEARC_ANY = 33107,
    ID_LINEARC_ARC3 = 33108,
    ID_LINEARC_TANARC = 33109,
    ID_LINEARC_CLOSE = 33110,
    ID_LINEARC_OPEN = 33111,
    ID_LINEARC_END = 33113,

    // Glyph code bar.
    IDC_GLYPH_CHAR = 32776,
    IDC_GLYPH_HIGH = 32902,
    IDC_GLYPH_LOW = 32781,
    IDC_FONT_TYPE = 33061,
    IDC_FONT_NAME = 33100,
    ID_GLYPH_HIGHDOWN = 32901,
    ID_GLYPH_HIGHUP = 32779,
    ID_GLYPH_LOWDOWN = 32780,
    ID_GLYPH_LOWUP = 32905,
    ID_GLYPH_CLEAR = 32783,
    ID_GLYPH_READ = 32785,
    ID_GLYPH_WRITE = 32796,

    // Strings.
    IDS_CURSOR_POS = 39400,
    IDS_RECT_SIZE = 39398,
    IDS_ZOOMBAR = 41482,
    IDS_NODEBAR = 41484,
    IDS_GLYPHBAR = 41489,
    IDS_LIBRARYBAR = 41490,
    IDS_VOLUME_EXISTS = 41492,
    IDS_VOLUMEFILE_EXISTS = 41493,
    IDS_PAGE_NUMBER = 41564,
    IDS_FONTFILE_MISSING = 44036, // commonui's resource library
    IDS_SIGNATURE = 51255,
};

// Messages of the editor beside those of commonui's view.
enum : UINT {
    WM_SETOPERATOR = 0x439,  // main frame: wParam command id, lParam COperator* (ownership passes)
    WM_EDITSELNODES = 0x43A, // view: starts node editing on the first selected element
    WM_STEPCHARCODE = 0x44E, // main frame: wParam high step, lParam low step
};
