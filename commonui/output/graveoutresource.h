// Resource ids of the engraving output dialogs (commonuirc): the engraving, saw and laser output
// dialog 30726, the engraving file output dialog 213, the drawing output and drawing path
// dialogs 1045 and 1044, the error check dialog 233 and the G-code attribute dialog 30746.
#pragma once

// Engraving, saw and laser output (30726).
#define IDD_GRAVEOUT 30726
#define IDC_GO_ORDER 1222
#define IDC_GO_PORT 1206
#define IDC_GO_DEVICE 1216
#define IDC_GO_OUT_H 1095
#define IDC_GO_OUT_W 1094
#define IDC_GO_PAGE 1337
#define IDC_GO_PAGE_SPIN 1338
#define IDC_GO_DEVVALUE 1043
#define IDC_GO_SELONLY 1219
#define IDC_GO_MIRROR 1164
#define IDC_GO_UPRIGHT 1023
#define IDC_GO_DIAGONAL 1024
#define IDC_GO_VALUELABEL 1167
#define IDC_GO_PREVIEW 1444
#define IDC_GO_REFRESH 1050
#define IDC_GO_DEVPARA 1157
#define IDC_GO_DEVLIST 1040

// Engraving file output (213).
#define IDD_GRAVEFILEPARA 213
#define IDC_GF_CONFIG 1287
#define IDC_GF_ORDER 1222
#define IDC_GF_FILE 1339
#define IDC_GF_BROWSE 1340
#define IDC_GF_LIFT 1313
#define IDC_GF_TOOL 1012
#define IDC_GF_TOOLCOUNT 1016
#define IDC_GF_PERTOOL 1022
#define IDC_GF_SELONLY 1219
#define IDC_GF_MIRROR 1164
#define IDC_GF_UPRIGHT 1023
#define IDC_GF_DIAGONAL 1024
#define IDC_GF_TOOLSET 1282
#define IDC_GF_CFGPARA 1288
#define IDC_GF_CFGLIST 1289

// Drawing output (1045) and drawing path (1044).
#define IDD_DRAWOUT 1045
#define IDC_DO_DEVICE 1216
#define IDC_DO_PORT 1206
#define IDC_DO_LONG 1060
#define IDC_DO_SHORT 1059
#define IDC_DO_COPIES 1344
#define IDC_DO_COPIES_SPIN 1178
#define IDC_DO_ADDDEVICE 1001
#define IDC_DO_PORTSETUP 1298
#define IDC_DO_DEVPARA 1157
#define IDD_DRAWPATHSET 1044
#define IDC_DP_OUTLINE 1340
#define IDC_DP_FILL 1332
#define IDC_DP_PENCOMP 1339
#define IDC_DP_PENX 1329
#define IDC_DP_PENY 1328
#define IDC_DP_OVERLAP 1333
#define IDC_DP_OVERLAP_SPIN 1334
#define IDC_DP_STYLE 1335

// Error check (233) and G-code attributes (30746).
#define IDD_CHECKERR 233
#define IDC_CE_CHECK 1395
#define IDD_GCODEATTR 30746
#define IDC_GA_BOX1197 1197
#define IDC_GA_BOX1023 1023
#define IDC_GA_BOX1143 1143
#define IDC_GA_UNITS 1019
#define IDC_GA_GROUP1021 1021

// Strings: the tooltip of 1167, the drawing devices' caption, and the messages of the output.
#define IDS_GO_TIP_VALUE 44050
#define IDS_GO_NO_SENDER_WINDOW 44390
#define IDS_GO_PATH_TOO_LONG 44391
#define IDS_GO_FILE_NOT_WRITTEN 44392
#define IDS_GO_CONFIRM_PROGRAM 44393
