// The port record `tagCOMMPARA` (32 bytes) and the device record `tagCUTTERPARA` (274 bytes).
//
// Both are stored as they are in memory: in the port and device files, and at the head of every
// temporary cut-job file (the port record at byte 0, the device record at byte 32). Little-endian,
// no gaps, texts zero-terminated inside their fields. The records are byte-packed, so their
// fields are used by value: take a copy rather than a pointer or a reference to a field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// Port kinds (byte 5 of the port record).
enum : BYTE {
    kPortCom = 0,  // serial port COMn
    kPortLpt = 1,  // parallel port LPTn
    kPortFile = 2, // output into a file chosen when sending
    kPortUser = 3, // a user-named port
    kPortUsb = 4,  // USB, and the print-spooler ports of the port list
};

// Handshake flags (byte 2 of the port record).
enum : BYTE {
    kHandshakeDtrDsr = 1,
    kHandshakeRtsCts = 2,
    kHandshakeXonXoff = 4,
};

#pragma pack(push, 1)

struct tagCOMMPARA {
    BYTE byPortNo;      // n of COMn or LPTn; in a device file's port area the entry index
    BYTE byDataBits;    // 5..8
    BYTE byHandshake;   // kHandshake* flags
    BYTE byParity;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    BYTE byStopBits;    // 0 one, 1 one and a half, 2 two
    BYTE byPortKind;    // kPort*
    WORD wBaudRate;     // 110 .. 56000
    BYTE byInUse;       // 1: the slot holds a live record; 0: a free slot
    BYTE byPortID;      // low byte of the port's identifier in the port list
    BYTE byReserved[6]; // zero
    char szPortName[16];

    // The port name (up to its NUL or the end of the field).
    CString GetName() const;
    // Stores a name of at most 15 characters; FALSE (the field unchanged) for a longer one.
    BOOL SetName(const char* name);
};

struct tagCUTTERPARA {
    char szMakerName[32];   // 0: maker; lists group the records by it
    INT nIndex;             // 32: the record's position in its file
    char szModelName[48];   // 36: model, shown in the device lists
    char szGraveCmd1[6];    // 84: engraver: first command of the engraving speed page
    char szGraveCmd2[6];    // 90: engraver: second command of the engraving speed page
    INT nCurvePrecision;    // 96: 0 normal curve step, 1 half, 2 quarter
    INT nResolutionX;       // 100: steps per inch
    INT nMaxWidth;          // 104: maximum material width, mm
    INT nMaxHeight;         // 108: maximum material length along the feed, mm
    INT nOrientation;       // 112: orientation code 1..10 (OrientCutterPoint)
    INT nThirdLength;       // 116: third length of the size page, mm
    INT nCloseAdd;          // 120: overcut in steps; negative while the option is off
    INT nKnifeOffset;       // 124: blade offset in steps; negative while off
    char szMoveCmd[6];      // 128: move (pen-up) prefix
    INT nUserDevice;        // 134: non-zero for a device the user added or edited
    char szCutCmd[6];       // 138: cut (pen-down) prefix
    INT nThirdComp;         // 144: third compensation distance, steps; negative while off
    char szSeparator[6];    // 148: written between x and y
    INT nResolutionY;       // 154: steps per inch
    char szTerminator[6];   // 158: written after every command
    INT nResolutionZ;       // 164: steps per inch
    char szInitCmd[26];     // 168: sent first, followed by the terminator
    INT nKnifePos;          // 194: index into the "KNIFEPOS" list of the dialog settings
    char szSectionCmd[5];   // 198: section advance (cutters use 10 bytes, CutterText)
    char szLaserCmd2[5];    // 203: laser: second command (10 bytes, CutterText)
    char szAfterSection[5]; // 208: sent after a section advance (cutters: 10 bytes)
    char szLaserCmd3[5];    // 213: laser: third command (9 bytes, CutterText)
    INT nSettingsFlag;      // 218: 1 when both setting commands are in use
    INT nSet1Min;           // 222: first setting: minimum
    INT nSet1Max;           // 226: maximum
    INT nSet1Value;         // 230: value sent with szSet1Cmd
    INT nSet1Step;          // 234: spin step
    INT nSet2Min;           // 238: second setting: minimum
    INT nSet2Max;           // 242
    INT nSet2Value;         // 246: value sent with szSet2Cmd
    INT nSet2Step;          // 250
    char szSet1Cmd[6];      // 254: first setting command prefix (laser: first command)
    INT nSenderSetting;     // 260: 0..300, taken over by the sender at the start of a job
    char szSet2Cmd[6];      // 264: second setting command prefix
    INT nSectionLength;     // 270: mm; positive: cut long jobs in sections of this length
};

#pragma pack(pop)

static_assert(sizeof(tagCOMMPARA) == 32);
static_assert(offsetof(tagCOMMPARA, byDataBits) == 1 && offsetof(tagCOMMPARA, byHandshake) == 2 &&
              offsetof(tagCOMMPARA, byParity) == 3 && offsetof(tagCOMMPARA, byStopBits) == 4 &&
              offsetof(tagCOMMPARA, byPortKind) == 5 && offsetof(tagCOMMPARA, wBaudRate) == 6 &&
              offsetof(tagCOMMPARA, byInUse) == 8 && offsetof(tagCOMMPARA, byPortID) == 9 &&
              offsetof(tagCOMMPARA, byReserved) == 10 && offsetof(tagCOMMPARA, szPortName) == 16);

static_assert(sizeof(tagCUTTERPARA) == 274);
static_assert(offsetof(tagCUTTERPARA, nIndex) == 32 && offsetof(tagCUTTERPARA, szModelName) == 36 &&
              offsetof(tagCUTTERPARA, szGraveCmd1) == 84 && offsetof(tagCUTTERPARA, szGraveCmd2) == 90 &&
              offsetof(tagCUTTERPARA, nCurvePrecision) == 96 &&
              offsetof(tagCUTTERPARA, nResolutionX) == 100 && offsetof(tagCUTTERPARA, nMaxWidth) == 104 &&
              offsetof(tagCUTTERPARA, nMaxHeight) == 108 && offsetof(tagCUTTERPARA, nOrientation) == 112 &&
              offsetof(tagCUTTERPARA, nThirdLength) == 116 && offsetof(tagCUTTERPARA, nCloseAdd) == 120 &&
              offsetof(tagCUTTERPARA, nKnifeOffset) == 124 && offsetof(tagCUTTERPARA, szMoveCmd) == 128 &&
              offsetof(tagCUTTERPARA, nUserDevice) == 134 && offsetof(tagCUTTERPARA, szCutCmd) == 138 &&
              offsetof(tagCUTTERPARA, nThirdComp) == 144 && offsetof(tagCUTTERPARA, szSeparator) == 148 &&
              offsetof(tagCUTTERPARA, nResolutionY) == 154 && offsetof(tagCUTTERPARA, szTerminator) == 158 &&
              offsetof(tagCUTTERPARA, nResolutionZ) == 164 && offsetof(tagCUTTERPARA, szInitCmd) == 168 &&
              offsetof(tagCUTTERPARA, nKnifePos) == 194 && offsetof(tagCUTTERPARA, szSectionCmd) == 198 &&
              offsetof(tagCUTTERPARA, szLaserCmd2) == 203 && offsetof(tagCUTTERPARA, szAfterSection) == 208 &&
              offsetof(tagCUTTERPARA, szLaserCmd3) == 213 && offsetof(tagCUTTERPARA, nSettingsFlag) == 218 &&
              offsetof(tagCUTTERPARA, nSet1Min) == 222 && offsetof(tagCUTTERPARA, nSet1Max) == 226 &&
              offsetof(tagCUTTERPARA, nSet1Value) == 230 && offsetof(tagCUTTERPARA, nSet1Step) == 234 &&
              offsetof(tagCUTTERPARA, nSet2Min) == 238 && offsetof(tagCUTTERPARA, nSet2Max) == 242 &&
              offsetof(tagCUTTERPARA, nSet2Value) == 246 && offsetof(tagCUTTERPARA, nSet2Step) == 250 &&
              offsetof(tagCUTTERPARA, szSet1Cmd) == 254 && offsetof(tagCUTTERPARA, nSenderSetting) == 260 &&
              offsetof(tagCUTTERPARA, szSet2Cmd) == 264 && offsetof(tagCUTTERPARA, nSectionLength) == 270);

// The texts of a device record with the width that the set-up pages of each device kind give
// them. The section commands of a cutter take 10 bytes from 198 and 208; the laser commands 10
// bytes from 203 and 9 bytes from 213. A cutter record never uses 203 and 213, a laser record
// never 198 and 208, so a record keeps every byte its own pages stored.
// A fixed underlying type: any int converts to it without undefined behaviour, so callers' and
// files' out-of-range values reach the range checks.
enum CutterText : int {
    ctMakerName,       // 0, 32 bytes
    ctModelName,       // 36, 48
    ctGraveCmd1,       // 84, 6
    ctGraveCmd2,       // 90, 6
    ctMoveCmd,         // 128, 6
    ctCutCmd,          // 138, 6
    ctSeparator,       // 148, 6
    ctTerminator,      // 158, 6
    ctInitCmd,         // 168, 26
    ctSectionCmd,      // 198, 10 (cutters)
    ctAfterSectionCmd, // 208, 10 (cutters)
    ctLaserCmd2,       // 203, 10 (lasers)
    ctLaserCmd3,       // 213, 9 (lasers)
    ctSet1Cmd,         // 254, 6
    ctSet2Cmd,         // 264, 6
    ctCount
};

// Offset and width of a text field of tagCUTTERPARA (width 0 for an unknown field).
size_t CutterTextOffset(CutterText field);
size_t CutterTextWidth(CutterText field);
// The text up to its NUL or the end of its field.
CString GetCutterText(const tagCUTTERPARA& para, CutterText field);
// Stores a text (raw bytes) with its NUL in the field, zero-filling the rest of it. FALSE, with
// the record unchanged, when text and NUL do not fit.
BOOL SetCutterText(tagCUTTERPARA& para, CutterText field, const char* text);

// The point sent for job point (x, y) under orientation code `code` of a job of width w and
// height h (steps): 2 (w-x, y), 3 (y, x), 4 (y, w-x), 5 (x, h-y), 6 (w-x, h-y), 7 (h-y, x),
// 8 (h-y, w-x); 1, 9, 10 and every other value leave the point as it is.
void OrientCutterPoint(int code, int w, int h, int& x, int& y);
