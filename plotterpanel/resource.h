// Resource ids of the device panel (its resource library plotterpanelres: dialogs, strings and
// the picture-button bitmaps). Control ids repeat between templates.
#pragma once

// Dialog templates.
#define IDD_ARCLNTSET 1239     // curve speed limits
#define IDD_ACCLNTSET 29026    // acceleration length limits
#define IDD_LASEROUTSET 21017  // output to a laser machine
#define IDD_LMTSET 800         // limits
#define IDD_USBDEVATTR 1225    // device attributes page
#define IDD_USBDEVSPEED 1226   // speed plan page
#define IDD_USBDEVMORESET 1237 // extra settings page
#define IDD_OUTBASE 801        // router output: basic information
#define IDD_SPEEDSET 802       // speed planning
#define IDD_ROTATEAXIS 803     // rotary axis
#define IDD_TOOLSET 804        // tool parameters
#define IDD_MULTICOPY 805      // repeat processing
#define IDD_ENDPOS 806         // end position

// Strings.
#define IDS_CUTTING_SPEED 53027
#define IDS_SCANNING_SPEED 53028
#define IDS_ORIGIN_LL 53059 // 53059-53062: lower left, lower right, upper left, upper right
#define IDS_CORNER_SPEED 53063
#define IDS_CURVE_VA 53064 // 53064-53066: the preview's curve types
#define IDS_ACCEL_POSITIVE 53067
#define IDS_SPEED_ASCENDING 53068
#define IDS_MAX_SPEED_UNREACHED 53069
#define IDS_LOAD_CFG 53072
#define IDS_SAVE_CFG 53073
#define IDS_CONFIGURE_MACHINE 53074
#define IDS_TOOL_NO 53075
#define IDS_SPINDLE 53076
#define IDS_PAUSE 53077
#define IDS_YES 53078
#define IDS_NO 53079
#define IDS_POS_LL 53080 // 53080-53086: lower left ... machine origin, stop point
#define IDS_ACCEL_PIECEWISE 53087
#define IDS_ACCEL_EXPONENTIAL 53088

// Sheet commands (the Apply button becomes Load; Save is made beside it).
#define ID_PATH_LOADCFG 12322
#define ID_PATH_SAVECFG 12323

// Curve speed dialog: row k's check, first edit and spin, second edit and spin.
#define IDC_ARC_CHECK1 1352

// Laser output dialog.
#define IDC_LO_ATONCE 1061
#define IDC_LO_IGNOREBLANK 1058
#define IDC_LO_ENDPOS 1057
#define IDC_LO_STARTPOS 1056
#define IDC_LO_HSPACE 20111
#define IDC_LO_COPIES 1059
#define IDC_LO_FILENAME 1071
#define IDC_LO_MOVESPEED 1032
#define IDC_LO_VSPACE 20112
#define IDC_LO_PAUSELAYER 1062
#define IDC_LO_LIFT 1063

// Limit dialog.
#define IDC_LMT_R 1155
#define IDC_LMT_TOOL 1152
#define IDC_LMT_XPLUS 1137
#define IDC_LMT_XMINUS 1134
#define IDC_LMT_YPLUS 1143
#define IDC_LMT_YMINUS 1140
#define IDC_LMT_ZPLUS 1149
#define IDC_LMT_ZMINUS 1146
#define IDC_LMT_HOMESPEED 1160
#define IDC_LMT_SPINDLEON 1158
#define IDC_LMT_ZLIFTSPEED 1161
#define IDC_LMT_ZCOUNT 1162
#define IDC_LMT_ORIGIN 1368
#define IDC_LMT_PULSEEDGE 1051
#define IDC_LMT_SPINDLEMAX 1053
#define IDC_LMT_RFORWARD 1070
#define IDC_LMT_XFORWARD 1064
#define IDC_LMT_ZFORWARD 1068
#define IDC_LMT_YFORWARD 1066
#define IDC_LMT_LABEL1 1072
#define IDC_LMT_LABEL2 1073
#define IDC_LMT_LABEL3 1074

// Attributes page.
#define IDC_ATTR_MAKER 1300
#define IDC_ATTR_MODEL 1301
#define IDC_ATTR_MORE 1351

// Extra settings page.
#define IDC_MORE_FREQ 1340
#define IDC_MORE_POWERMODE 1341
#define IDC_MORE_DUTY 1343
#define IDC_MORE_DUTYSPIN 1344
#define IDC_MORE_DELAYSPIN 1346
#define IDC_MORE_BASESPIN 1370

// Speed page.
#define IDC_SP_PREVIEW 1011
#define IDC_SP_SHOW 1012
#define IDC_SP_CURVETYPE 1017
#define IDC_SP_ACCELTYPE 1075
#define IDC_SP_CURVELIMITS 1358
#define IDC_SP_MAXSPEED 1032
#define IDC_SP_MAXSPEEDSPIN 1071
#define IDC_SP_STARTFREQ 1013
#define IDC_SP_STARTFREQSPIN 1014
#define IDC_SP_JUMPSPEED 1015
#define IDC_SP_JUMPSPEEDSPIN 1016
#define IDC_SP_JUMPACCEL 1018
#define IDC_SP_JUMPACCELSPIN 1019
#define IDC_SP_CORNERCAPTION 1387
#define IDC_SP_CORNER 1388
#define IDC_SP_CORNERSPIN 1389
#define IDC_SP_CONSTSPEED 1380
#define IDC_SP_CONSTSPEEDSPIN 1381
#define IDC_SP_STABILITY 1382
#define IDC_SP_STABILITYSPIN 1383

// Router pages.
#define IDC_OB_DEPTH 1016
#define IDC_OB_LIFT 1014
#define IDC_OB_SLOWDOWN 1015
#define IDC_OB_THICKNESS 1166
#define IDC_OB_TOOLTIP 1170
#define IDC_OB_FILENAME 1071
#define IDC_OB_PROTECT 1175
#define IDC_OB_VIEW 1172
#define IDC_SS_GCODESPEED 1152
#define IDC_SS_MOVESPEED 1006
#define IDC_SS_WORKSPEED 1008
#define IDC_SS_PLUNGESPEED 1012
#define IDC_SS_ARCON 1156
#define IDC_SS_ARCTOL 1163
#define IDC_SS_STARTON 1153
#define IDC_SS_STARTLEN 1154
#define IDC_SS_STARTSPEED 1155
#define IDC_TS_TOOLNO 1157
#define IDC_TS_LIST 1158
#define IDC_TS_TOOLSPIN 1159
#define IDC_TS_SPINDLE 1160
#define IDC_TS_DELAY 1161
#define IDC_TS_PAUSE 1162
#define IDC_TS_ALLTOOLS 1076
#define IDC_TS_MODIFY 1044
#define IDC_RA_ON 1101
#define IDC_RA_AXIS 1102
#define IDC_RA_DIAMETER 1103
#define IDC_MC_INTERVAL 1165
#define IDC_MC_COPIES 20138
#define IDC_MC_HSPACE 20111
#define IDC_MC_VSPACE 20112
#define IDC_EP_FIRST 20141
#define IDC_EP_X 1365
#define IDC_EP_Y 1366

// Controller window: the floating sheet with its file manager, jog, parameter and motor pages,
// the device list and their dialogs.
#define IDD_MOVEAXIS 21001   // jog page
#define IDD_FILEMAN 21002    // file manager page
#define IDD_PARASET 21003    // parameter page
#define IDD_ORGLIST 21004    // origin list
#define IDD_DEVLIST 21005    // device list
#define IDD_STARTMODE 21009  // start mode
#define IDD_MOTORTEST 21010  // motor run page
#define IDD_ORGTUNE 21012    // fine-tune origin
#define IDD_ZAXISSTATE 21013 // Z-axis state
#define IDC_FM_LIST 1017
#define IDC_FM_LOADDISK 1019
#define IDC_FM_FORMATDISK 1020
#define IDC_FM_TRANSTODISK 1021
#define IDC_FM_STARTWORK 1022
#define IDC_FM_PAUSE 1023
#define IDC_FM_DELFILE 1024
#define IDC_FM_STATUS 1030
#define IDC_SM_FILE 1027
#define IDC_SM_MODE0 1023
#define IDS_FM_NAME 53001
#define IDS_FM_SIZE 53002
#define IDS_FM_DATE 53003
#define IDS_FM_KB 53004
#define IDS_FM_FORMATTING 53005
#define IDS_FM_SENDING 53006
#define IDS_FM_READING 53007
#define IDS_FM_TOTAL 53008
#define IDS_FM_SENT 53023
#define IDS_FM_FORMATTED 53025
#define IDS_FM_ASKFORMAT 53037
#define IDS_FM_ASKDELETE 53038
#define IDS_FM_BUSY 53046
#define IDS_FM_ASKUPGRADE 53051
#define IDS_FM_UPGRADING 53052
#define IDS_FM_UPGRADED 53053
#define IDS_FM_NOUPGRADE 53054
#define IDS_FM_UPGRADESTART 53055
