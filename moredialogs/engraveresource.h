// Resource ids of the engraving setup dialogs (the angular, bridge, lead-in/lead-out,
// slant-line, centre-line, curved-surface, inlay, intelligent engraving and spiral dialogs):
// their block at the end of suite/English/moredialogsrc.rcs. Control ids of our own choosing are
// 4220-4239; its strings are 59000-59002.
#pragma once

// ---- Dialogs -----------------------------------------------------------------------------------
#define IDD_BRIDGE_SET 1022
#define IDD_ENTRY_EXIT_SET 1023
// Dialog ids and control ids are separate sets, so 7000 here does not clash with IDC_SL_MODE1, nor
// 7001 to 7007 with the other slant-line controls.
#define IDD_SLANT_LINE 7000
#define IDD_DRAW_SPIRAL 7001
#define IDD_CENTER_LINE 7002
#define IDD_EMBED_MALE 7003
#define IDD_EMBED_FEMALE 7004
#define IDD_ANGULAR 7005
#define IDD_INTELLIGENT 7006
#define IDD_CURVE_ENGRAVE 7007

// ---- Controls shared by the engraving dialogs --------------------------------------------------
#define IDC_GRV_DEPTH 7020
// No section below reuses an id of this shared block. Keep it so, because a dialog can combine
// these controls with those of its own section.
#define IDC_GRV_FEED 1323
#define IDC_GRV_FEED2 1324
#define IDC_GRV_SPINDLE 1034
#define IDC_GRV_SPINDLE2 1035
#define IDC_GRV_TOOL 1326
// This spin has its own id, so its notification does not reach the IDC_UNIT_SPIN entry of
// CDlgUnit's map and needs an entry of its own.
#define IDC_GRV_SPIN_TOOL 1327
#define IDC_GRV_TOOL2 1328
#define IDC_GRV_SPIN_TOOL2 1329
#define IDC_GRV_KNIFE 1102
#define IDC_GRV_KNIFE_SET 1103
#define IDC_GRV_KNIFE2 1104
#define IDC_GRV_KNIFE2_SET 1105
#define IDC_GRV_DIRECTION 7024
#define IDC_GRV_SLANT 7041
#define IDC_GRV_BRIDGES 7030
#define IDC_GRV_ENTRY_EXIT 7031
#define IDC_GRV_REDRAW 7050

// ---- Angular (7005) ------------------------------------------------------------------------------
#define IDC_ANG_PASS_DEPTH 7040
// Control ids need to be unique only within one dialog. That is why numbers return from section to
// section: 7022 is an overlap here and in the curved-surface and intelligent sections, but a split
// step in the centre-line and inlay ones.
#define IDC_ANG_SECOND 7046
#define IDC_ANG_THIRD 7034
#define IDC_ANG_OVERLAP 7022
#define IDC_ANG_SPIN_OVERLAP 7047
#define IDC_ANG_SWITCH 7045
#define IDC_ANG_SEGMENTS 7043
#define IDC_ANG_NOTE 7048
#define IDC_ANG_PREVIEW 7049
// The ids from 4220 are handed out in one run across the sections, not per dialog. This list uses
// 4220 to 4230, so 4231 is the next one free in it.
#define IDC_ANG_DIRECTION2 4220
#define IDC_ANG_SEGMENTS2 4221

// ---- Bridges (1022) ------------------------------------------------------------------------------
#define IDC_BRG_ON 1082
#define IDC_BRG_BY_NUMBER 1083
#define IDC_BRG_BY_SPACING 1084
#define IDC_BRG_SPIN_NUMBER 1085
// 1086 to 1088 stand for spins here and for the entry choices in the lead-in section. A handler
// for one of these numbers belongs in the map of its own dialog, not in a shared base.
#define IDC_BRG_SPIN_SPACING 1086
#define IDC_BRG_SPIN_LENGTH 1087
#define IDC_BRG_SPIN_HEIGHT 1088
#define IDC_BRG_NUMBER 1012
#define IDC_BRG_SPACING 1013
#define IDC_BRG_LENGTH 1014
#define IDC_BRG_HEIGHT 1015

// ---- Lead-in and lead-out (1023) -------------------------------------------------------------------
#define IDC_EE_ENTRY1 1086
#define IDC_EE_ENTRY2 1087
#define IDC_EE_ENTRY3 1088
#define IDC_EE_ENTRY_ANGLE 1089
#define IDC_EE_ENTRY_OPTION 1090
#define IDC_EE_SPIN_ENTRY_ANGLE 1091
#define IDC_EE_SPIN_EXIT_ANGLE 1092
#define IDC_EE_OVERLAP 1093
#define IDC_EE_SPIN_OVERLAP 1094
#define IDC_EE_OPTION_A 1095
#define IDC_EE_EXIT1 1096
#define IDC_EE_EXIT2 1097
#define IDC_EE_EXIT3 1098
#define IDC_EE_EXIT_ANGLE 1099
#define IDC_EE_EXIT_OPTION 1100
#define IDC_EE_OPTION_B 1101

// ---- Slant line (7000) -----------------------------------------------------------------------------
#define IDC_SL_MODE1 7000
// These controls run from 7000 to 7010 and the spiral ones start at 7011, so the two sections do
// not overlap.
#define IDC_SL_MODE2 7001
#define IDC_SL_MODE3 7002
#define IDC_SL_ANGLE1 7003
#define IDC_SL_SPIN_ANGLE1 7004
#define IDC_SL_LENGTH1 7005
#define IDC_SL_LENGTH2 7006
#define IDC_SL_DROP2 7007
#define IDC_SL_LENGTH3 7008
#define IDC_SL_ANGLE3 7009
#define IDC_SL_SPIN_ANGLE3 7010

// ---- Centre line (7002) ----------------------------------------------------------------------------
#define IDC_CL_SECOND 7021
// 7021 and 7023 come back in the intelligent section as IDC_INT_THIRD and IDC_INT_SECOND, so use
// the name that belongs to the dialog at hand.
#define IDC_CL_SPLIT_STEP 7022
#define IDC_CL_SWITCH 7023
#define IDC_CL_SPLIT 7073
#define IDC_CL_DEPTH_MODE 7017
// These two take the end of the 4220 run, after the spiral dialog's 4228, although this section
// stands earlier in the list.
#define IDC_CL_DEPTH_MODE2 4229
#define IDC_CL_DEPTH_MODE3 4230

// ---- Curved surface (7007) -------------------------------------------------------------------------
#define IDC_CV_DEPTH 7027
// The depth here is 7027, not the shared IDC_GRV_DEPTH. In the inlay section the same number is
// the clearance.
#define IDC_CV_WIDTH 7028
#define IDC_CV_EXTRA 7057
#define IDC_CV_TOP 7058
#define IDC_CV_SPIN_TOP 7071
#define IDC_CV_BOTTOM 7029
#define IDC_CV_SPIN_BOTTOM 7072
#define IDC_CV_OVERLAP 7022
#define IDC_CV_SPIN_OVERLAP 7034
#define IDC_CV_DIRECTION 7025
#define IDC_CV_DIRECTION2 4222
#define IDC_CV_PROFILE 7063
#define IDC_CV_PROFILE2 4223
#define IDC_CV_PREVIEW 7062

// ---- Inlays (7004 female, 7003 male) ---------------------------------------------------------------
#define IDC_EMB_DEPTH_MALE 7067
// Both inlay dialogs draw on this one section, so an id added here must be new to the female and
// the male dialog alike.
#define IDC_EMB_CLEARANCE 7027
#define IDC_EMB_SPLIT_STEP 7022
#define IDC_EMB_SPLIT 7029
#define IDC_EMB_FILL 7032
#define IDC_EMB_FILL_ANGLED 7035
#define IDC_EMB_FILL_OFFSET 7038
#define IDC_EMB_FILL_ANGLE 7070
#define IDC_EMB_SPIN_FILL_ANGLE 7037
#define IDC_EMB_OVERLAP 7069
#define IDC_EMB_SPIN_OVERLAP 7034
#define IDC_EMB_FILL_OPTION 7039
#define IDC_EMB_DIRECTION2_FEMALE 4224
#define IDC_EMB_DIRECTION2_MALE 4225

// ---- Intelligent (7006) ----------------------------------------------------------------------------
#define IDC_INT_SECOND 7023
// The second length has 7023 and the third 7021, the reverse of their numeric order.
#define IDC_INT_THIRD 7021
#define IDC_INT_SPLIT_STEP 7033
#define IDC_INT_SPLIT 7051
#define IDC_INT_OVERLAP 7022
#define IDC_INT_SPIN_OVERLAP 7034
// This id, its spin, the overlap spin and the fill option have the same numbers as in the inlay
// section, while 7022 differs: an overlap here, a split step there.
#define IDC_INT_FILL_ANGLE 7070
#define IDC_INT_SPIN_FILL_ANGLE 7037
#define IDC_INT_SECOND_STYLE 7035
#define IDC_INT_SECOND_STYLE2 4226
#define IDC_INT_FILL_OPTION 7039
#define IDC_INT_DIRECTION2 4227

// ---- Spiral (7001) ---------------------------------------------------------------------------------
#define IDC_SP_RATE 7014
#define IDC_SP_SPIN_RATE 7015
#define IDC_SP_TURNS 7011
#define IDC_SP_SPIN_TURNS 7016
#define IDC_SP_KIND 7012
#define IDC_SP_KIND2 4228

// ---- Strings ---------------------------------------------------------------------------------------
#define IDS_ANG_NEEDED_DEPTH 59000 // one double
// AngularPassCount gives an int, while the strings on either side take a double. A variadic format
// call does not convert between the two, so each argument must have the type its string expects.
#define IDS_ANG_PASSES 59001
#define IDS_ANG_PASS_DEPTH 59002 // one double
