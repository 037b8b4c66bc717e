// Resource ids of the moredialogs library: its dialog templates, their controls and its strings,
// all in the resource script suite/English/moredialogsrc.rcs ("moredialogsrc.dll" in the
// language folder).
//
// Blocks of the script, each with its own ids:
// - unit edits, knife set, knife name and engraving attribute dialogs (this block): dialogs 206,
//   254, 1030, 30729; the control ids below; strings 44052-44062, 44107-44113, 44143; ids of
//   our own choosing 4200-4219 (controls) and 44200-44219 (strings).
// - the block appended after it takes its own ids from 4220 (controls) and 44220 (strings) on.
// Spin buttons made at run time by the unit edits have id 10000 and their labels 0xFFFF.
#pragma once

// ---- Dialogs -----------------------------------------------------------------------------------
#define IDD_KNIFE_NAME 206
#define IDD_KNIFE_SET 254
#define IDD_SAVE_KNIFE 1030
#define IDD_GRAVE_ATTR 30729

// ---- Unit edits --------------------------------------------------------------------------------
#define IDC_UNIT_SPIN 10000
#define IDC_UNIT_LABEL 0xFFFF

// ---- Knife set dialog (254) ----------------------------------------------------------------------
#define IDC_KNIFE_LIST 1477
// The kind radios in template order (kinds 0 to 3); 1474 starts the group.
#define IDC_KIND_CONE 1474
#define IDC_KIND_FLAT 1473
#define IDC_KIND_STRAIGHT 1475
#define IDC_KIND_ROUND 1476
#define IDC_KNIFE_ANGLE 1118
#define IDC_SPIN_ANGLE 1108
#define IDC_KNIFE_H1 1480
#define IDC_SPIN_H1 1478
#define IDC_KNIFE_H2 1059
#define IDC_SPIN_H2 1479
#define IDC_KNIFE_W1 1484
#define IDC_SPIN_W1 1481
#define IDC_KNIFE_W2 1060
#define IDC_SPIN_W2 1482
#define IDC_KNIFE_COLOR 1061
#define IDC_KNIFE_SHAPE 1275
#define IDC_KNIFE_ADD 1485
#define IDC_KNIFE_DELETE 1486
#define IDC_KNIFE_PREVIEW 1091
#define IDC_KNIFE_PICKCOLOR 1062
#define IDC_KNIFE_STORE 1487

// ---- Save-knife question (1030) ------------------------------------------------------------------
#define IDC_SAVE_NAME 1182
#define IDC_SAVE_AS_NEW 1180
#define IDC_SAVE_REPLACE 4200

// ---- Knife name input (206) ----------------------------------------------------------------------
#define IDC_KNIFE_NAME 1004

// ---- Engraving attribute dialog (30729) ----------------------------------------------------------
#define IDC_ATTR_KNIFES 1285
#define IDC_ATTR_KNIFETYPE 1274
#define IDC_ATTR_SIZE1 1058
#define IDC_ATTR_SPIN_SIZE1 1040
#define IDC_ATTR_WIDTH 1057
#define IDC_ATTR_SPIN_WIDTH 1039
#define IDC_ATTR_BOTTOM 1277
#define IDC_ATTR_SPIN_BOTTOM 1278
#define IDC_ATTR_HEIGHT2 1323
#define IDC_ATTR_SPIN_HEIGHT2 1322
#define IDC_ATTR_DEPTH 1291
#define IDC_ATTR_SPIN_DEPTH 1292
#define IDC_ATTR_STEP 1304
#define IDC_ATTR_SPIN_STEP 1305
#define IDC_ATTR_VALUE2 1306
#define IDC_ATTR_SPIN_VALUE2 1307
#define IDC_ATTR_KIND 1328
#define IDC_ATTR_KIND2 1331
#define IDC_ATTR_SECOND 1329
#define IDC_ATTR_SAMPLE_MAIN 1327
#define IDC_ATTR_SAMPLE_SECOND 1332
#define IDC_ATTR_RECESSED 1287
#define IDC_ATTR_BACKGROUND 4201
#define IDC_ATTR_INSET 1354
#define IDC_ATTR_INLAY 1447
#define IDC_ATTR_SEPARATE 1349
#define IDC_ATTR_SET_MAIN 1330
#define IDC_ATTR_SET_SECOND 1333
#define IDC_ATTR_SKETCH 1275
#define IDC_ATTR_SAMPLE 1300
#define IDC_ATTR_CAP_SIZE1 1314
#define IDC_ATTR_CAP_BOTTOM 1324
#define IDC_ATTR_CAP_WIDTH 1325
#define IDC_ATTR_CAP_STEP 1448
#define IDC_ATTR_CAP_VALUE2 1449
#define IDC_ATTR_CAP_HEIGHT2 4202
#define IDC_ATTR_REDRAW 1334
#define IDC_ATTR_ADD 1302
#define IDC_ATTR_REPLACE 1301
#define IDC_ATTR_DELETE 1303

// ---- Strings -------------------------------------------------------------------------------------
#define IDS_DELETE_KNIFE 44052
#define IDS_CAP_ANGLE 44053
#define IDS_CAP_HEIGHT 44054
#define IDS_CAP_TIP_HEIGHT 44055
#define IDS_CAP_TIP_WIDTH 44056
#define IDS_CAP_TOP_WIDTH 44057
#define IDS_CAP_WIDTH 44058
#define IDS_CAP_BOTTOM 44059
#define IDS_NO_MAIN_KNIFE 44060
#define IDS_NO_SECOND_KNIFE 44061
#define IDS_NO_3D 44062
#define IDS_CAP_STEP 44107
#define IDS_CAP_VALUE1 44108
#define IDS_CAP_VALUE2 44109
#define IDS_KNIFE_NAME0 44110 // + kind: the name formats of the four kinds
#define IDS_UNIT_CODE 44143
#define IDS_ANGLE_NOT_POSITIVE 44200
#define IDS_KNIFE_NOT_ADDED 44202
