// Resource ids of commonui's editing controls and dialogs (commonuirc).
#pragma once

// The rapid input dialog and its text.
#define IDD_QUICKINPUT 192
#define IDC_QUICKINPUT_TEXT 1243

// The graph-library trees: their images (closed and open folder, document, selected document),
// the default name of a new entry and the question before a group is deleted.
#define IDB_TUKUTREE 266
#define IDS_TUKU_NEWNAME 44122
#define IDS_TUKU_DELETEGROUP 44123
