// Resource ids of commonui's editing controls and dialogs (commonuirc).
#pragma once

// The rapid input dialog and its text.
#define IDD_QUICKINPUT 192
#define IDC_QUICKINPUT_TEXT 1243
