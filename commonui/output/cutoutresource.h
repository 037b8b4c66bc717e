// Resource ids of the cut output dialog (template 126 in commonui's resource script).
#pragma once

#define IDD_CUTOUT 126
#define IDB_CUT_PICTURES 184 // strip of 16 x 16 pictures of the picture toggles

// Length edits.
#define IDC_CO_MATERIAL_W 1096
#define IDC_CO_MATERIAL_L 1097
#define IDC_CO_OUT_W 1094
#define IDC_CO_OUT_L 1095
#define IDC_CO_START_X 1169 // across
#define IDC_CO_START_Y 1034 // along
#define IDC_CO_SPACE_X 1179
#define IDC_CO_SPACE_Y 1181
// Integer edits and their spins.
#define IDC_CO_COPIES 1177
#define IDC_CO_COPIES_SPIN 1178
#define IDC_CO_PAGE 1145
#define IDC_CO_PAGE_SPIN 1215
#define IDC_CO_PEN 1349
#define IDC_CO_PEN_SPIN 1350
// Checks.
#define IDC_CO_ALLCOLOR 1140
#define IDC_CO_SORT 1233
#define IDC_CO_USECOPIES 1173
#define IDC_CO_COLORBYCOLOR 1281
#define IDC_CO_MULTIPEN 1347
// Combos.
#define IDC_CO_SAVEPAPER 1159
#define IDC_CO_DEVICE 1216
#define IDC_CO_PORT 1206
#define IDC_CO_MATERIAL 1205
#define IDC_CO_BLOCKSPACE 1137
#define IDC_CO_RATIO 1141
#define IDC_CO_REGION 1100
#define IDC_CO_COLOR 1101
// Buttons.
#define IDC_CO_CUT 1174
#define IDC_CO_TESTCUT 1158
#define IDC_CO_DEVPARA 1157
#define IDC_CO_ADDDEVICE 1001
#define IDC_CO_PORTSETUP 1298
#define IDC_CO_ASSIGNPEN 1348
#define IDC_CO_REFRESH 1270
// Picture toggles.
#define IDC_CO_ROTATE 1023
#define IDC_CO_MIRROR 1164
#define IDC_CO_TEXTBORDER 1166
#define IDC_CO_PAGEBORDER 1167
#define IDC_CO_BLOCKBORDER 1168
// Previews.
#define IDC_CO_PAGEPREVIEW 1163
#define IDC_CO_OUTPREVIEW 1171
#define IDC_CO_OUTSCROLL 1172

// Strings: tooltips of the toggles.
#define IDS_CO_TIP_MIRROR 44040
#define IDS_CO_TIP_ROTATE 44041
#define IDS_CO_TIP_BLOCKBORDER 44042
#define IDS_CO_TIP_TEXTBORDER 44043
#define IDS_CO_TIP_PAGEBORDER 44044
