// Resource ids of commonui's output side (commonuirc: dialogs, controls and strings).
#pragma once

// Sender window titles: plotsend (its dialog 102 carries the same caption), sendcarve, sendbeam,
// sendblade.
#define IDS_TITLE_PLOTSEND 44045
#define IDS_TITLE_SENDCARVE 44047
#define IDS_TITLE_SENDBEAM 44048
#define IDS_TITLE_SENDBLADE 44049
// Formats: one integer (44011, 44039), one double (44012).
#define IDS_FORMAT_INT_A 44011
#define IDS_FORMAT_DOUBLE 44012
#define IDS_FORMAT_INT_B 44039

// Messages of the hand-off when a job cannot be handed over (formats of one string: the path).
#define IDS_JOB_NAME_HAS_BLANK 44300
#define IDS_JOB_LIST_NOT_WRITTEN 44301
#define IDS_SENDER_NOT_STARTED 44302

#define IDD_PROGRESS 207
#define IDC_PROGRESS_BAR0 1306
#define IDC_PROGRESS_BAR1 1307
#define IDC_PROGRESS_BAR2 1308
