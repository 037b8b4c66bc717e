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

// The graph-library browser (dialog 138): library types 1158, libraries 1159, thumbnails 1251,
// entry number 1168 with spin 1254, width 1057 and height 1058 with spins 1039 and 1040, equal
// width and height 1213.
#define IDD_MAPLIB 138
#define IDC_MAPLIB_TYPE 1158
#define IDC_MAPLIB_NAME 1159
#define IDC_MAPLIB_LIST 1251
#define IDC_MAPLIB_NUMBER 1168
#define IDC_MAPLIB_NUMBERSPIN 1254
#define IDC_MAPLIB_WIDTH 1057
#define IDC_MAPLIB_HEIGHT 1058
#define IDC_MAPLIB_WIDTHSPIN 1039
#define IDC_MAPLIB_HEIGHTSPIN 1040
#define IDC_MAPLIB_EQUAL 1213

// The user-library dialogs: choosing a user library (239, list 1408), the insignia library (268:
// width 1538 with spin 1539, thumbnails 1537, add 1381), and their messages: not a user library
// 44104, user library full 44105.
#define IDD_ADDTOUSERLIB 239
#define IDC_ADDTOUSERLIB_LIST 1408
#define IDD_FLAGMANAGE 268
#define IDC_FLAG_WIDTH 1538
#define IDC_FLAG_WIDTHSPIN 1539
#define IDC_FLAG_LIST 1537
#define IDC_FLAG_ADD 1381
#define IDS_USERLIB_INVALID 44104
#define IDS_USERLIB_FULL 44105

// The user-library manager (dialog 240): list 1414, new 1410, rename 1411, back up 1412, import
// 1413; the file filter of its file dialogs 44103.
#define IDD_MAPLIBMANAGER 240
#define IDC_MAPLIBMAN_LIST 1414
#define IDC_MAPLIBMAN_NEW 1410
#define IDC_MAPLIBMAN_RENAME 1411
#define IDC_MAPLIBMAN_BACKUP 1412
#define IDC_MAPLIBMAN_IMPORT 1413
#define IDS_USERLIB_FILTER 44103
