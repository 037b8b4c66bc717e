// Accelerator tables: keys that stand for commands, from resource scripts or made at run time,
// translated in the message loop before the key reaches its window.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/ui/rcscript.h"
#include "platform/ui/uitypes.h"

typedef struct tagACCEL {
    BYTE fVirt; // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;   // a virtual key with FVIRTKEY, otherwise a character
    WORD cmd;
} ACCEL, *LPACCEL;

// A table from the resource search (hInstance NULL) or from one bundle; NULL when missing.
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// NULL for no entries or a count below 1.
HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// Copies at most cAccelEntries; with a NULL array, the table's size. 0 for a dead handle.
int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A key message that matches an entry becomes WM_COMMAND MAKEWPARAM(cmd, 1) sent to hWnd (a key
// with FVIRTKEY matches WM_KEYDOWN / WM_SYSKEYDOWN with exactly the entry's Shift, Control and
// Alt held; a character matches WM_CHAR, or WM_SYSCHAR with FALT). The first matching entry in
// table order wins. Non-zero when the message was translated (the caller then drops it).
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);
