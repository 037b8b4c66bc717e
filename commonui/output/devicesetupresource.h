// Resource ids of the device setup dialogs: the setup sheet and its pages, the naming and port
// selection dialogs, the device list dialogs and the engraving depth dialog (commonuirc).
#pragma once

// Sheet: the save button and the former Apply button, with their texts.
#define IDC_SHEET_SAVE 12322
#define IDC_SHEET_SAVE_NEW 12323
#define IDS_SHEET_SAVE 130
#define IDS_SHEET_SAVE_NEW 131

// Strings.
#define IDS_SHEET_CUTTER 44038
#define IDS_DELETE_TOOL 44052
#define IDS_TOOL_ANGLE 44053
#define IDS_TOOL_HEIGHT 44054
#define IDS_TOOL_TIP_HEIGHT 44055
#define IDS_TOOL_TIP_WIDTH 44056
#define IDS_TOOL_TOP_WIDTH 44057
#define IDS_TOOL_WIDTH 44058
#define IDS_TOOL_BOTTOM_WIDTH 44059
#define IDS_REPLACE_DEVICE 44102
#define IDS_SHEET_DEVICE 44114
#define IDS_NEED_OWN_CUTTER 44127
#define IDS_HEAD_TEXT 44138
#define IDS_TAIL_TEXT 44139
#define IDS_SHEET_GRAVEFILE 44140
#define IDS_REPLACE_GRAVEFILE 44141
#define IDS_SHEET_SERIAL 44142
#define IDS_DRAWING_DEVICES 44144
// Refusals of texts that do not fit their record fields (a format of one string: the field).
#define IDS_WORD_TOO_LONG 44310
#define IDS_TEXT_TOO_LONG 44311
#define IDS_FIELD_PROGRAM 44312

// Dialogs and pages.
#define IDD_PAGE_CUTTER_COMPENSATION 128
#define IDD_PAGE_CMDTYPE 179
#define IDD_PAGE_CUTSIZE 180
#define IDD_PAGE_COMMANDS 182
#define IDD_DEVICE_NAME 183
#define IDD_CUTTER_LIST 273
#define IDD_PAGE_CFGFILE_STAND 1040
#define IDD_PAGE_CFGFILE_ADV 1041
#define IDD_PORT_SELECT 1043
#define IDD_PAGE_COMSETUP 30725
#define IDD_PAGE_KNIFEPRESS 30727
#define IDD_GRAVE_SPLIT 30733
#define IDD_PAGE_LASER_CMDTYPE 30737
#define IDD_DEVICE_LIST 30739
#define IDD_PAGE_GRAVE_SPEED 30742
#define IDD_GRAVEFILE_LIST 30745

// Device list dialogs.
#define IDC_LIST_MAKERS 1543
#define IDC_LIST_ENTRIES 1544
#define IDC_LIST_OWN 1374
#define IDC_LIST_ADD 1381
#define IDC_LIST_REMOVE 1061
#define IDC_LIST_EDIT 1547
#define IDC_LIST_IMPORT 1028

// Naming dialog.
#define IDC_NAME_MAKER 1212
#define IDC_NAME_MODEL 1213

// Engraving file pages.
#define IDC_CFG_FILEKIND 1343
#define IDC_CFG_USEHEAD 1284
#define IDC_CFG_HEADTEXT 1285
#define IDC_CFG_USETAIL 1286
#define IDC_CFG_TAILTEXT 1287
#define IDC_CFG_RUNPROG 1132
#define IDC_CFG_PROGPATH 1133
#define IDC_CFG_BROWSE 1134
#define IDC_CFG_SPLIT 1037
#define IDC_CFG_MAXSEG 1038
#define IDC_CFG_OPTION 1286
#define IDC_CFG_ORIGIN 1199
#define IDC_CFG_AXISDIR 1347
#define IDC_CFG_UNIT 1416
#define IDC_CFG_DECIMALS 1341
#define IDC_CFG_STEP 1027
#define IDC_CFG_STEP_SPIN 1028
#define IDC_CFG_HEIGHTSIGN 1311
#define IDC_CFG_LEGEND 1348
#define IDC_CFG_PREVIEW 1349
// Texts of the origin and axis direction lists (five and two entries) and of the cut size
// page's axis list (two entries).
#define IDS_CFG_ORIGIN_FIRST 44320
#define IDS_CFG_AXISDIR_FIRST 44325
#define IDS_CUTSIZE_AXIS_FIRST 44327
// Names of the nine command words in the refusal message (pen up ... pressure).
#define IDS_WORD_NAME_FIRST 44330
// Names of the three laser texts and the four speed commands in the refusal message.
#define IDS_LASER_NAME_FIRST 44340
#define IDS_SPEED_NAME_FIRST 44343

// Port selection dialog and serial settings page.
#define IDC_PORT_LIST 1310
#define IDC_PORT_KIND 1299
#define IDC_PORT_NUMBER 1304
#define IDC_PORT_SETTINGS 1305
#define IDC_PORT_NAME 1306
#define IDC_PORT_ADD 1381
#define IDC_PORT_CHANGE 1060
#define IDC_PORT_REMOVE 1061
#define IDC_COM_BAUD 545
#define IDC_COM_DATABITS 546
#define IDC_COM_PARITY 547
#define IDC_COM_STOPBITS 548
#define IDC_COM_DTRDSR 549
#define IDC_COM_RTSCTS 550
#define IDC_COM_XONXOFF 551
#define IDC_COM_PORT 1311
// Texts of the parity and stop bit lists (five and three entries).
#define IDS_COM_PARITY_FIRST 44350
#define IDS_COM_STOP_FIRST 44355

// Engraving depth dialog.
#define IDC_SPLIT_DEPTH 1291
#define IDC_SPLIT_DEPTH_SPIN 1292
#define IDC_SPLIT_SWITCH 1354
#define IDC_SPLIT_TOOLS 1285
#define IDC_SPLIT_KIND 1274
#define IDC_SPLIT_V1 1058
#define IDC_SPLIT_V1_SPIN 1040
#define IDC_SPLIT_V2 1057
#define IDC_SPLIT_V2_SPIN 1039
#define IDC_SPLIT_V3 1277
#define IDC_SPLIT_V3_SPIN 1278
#define IDC_SPLIT_V4 1323
#define IDC_SPLIT_V4_SPIN 1322
#define IDC_SPLIT_PROFILE 1275
#define IDC_SPLIT_LABEL1 1314
#define IDC_SPLIT_LABEL2 1325
#define IDC_SPLIT_LABEL3 1324
#define IDC_SPLIT_REPLACE 1301
#define IDC_SPLIT_ADD 1302
#define IDC_SPLIT_DELETE 1303
#define IDC_SPLIT_REDRAW 1334
// Texts of the four tool shapes.
#define IDS_TOOL_KIND_FIRST 44360
