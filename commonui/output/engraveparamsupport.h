// What the engraving parameter dialogs share: their mode files (a style and two knives, 452
// bytes, in the program folder), the kind lists filled from the dialog settings file, the knife
// lists and their select buttons, enabling, spinning and the depth limit of OK.
#pragma once

#include <initializer_list>

#include "moredialogs/dlgknifeset.h"
#include "moredialogs/knifestore.h"
#include "platform/ui/controls.h"
#include "platform/ui/wnd.h"

namespace engraveparams {

// One of the Get...GraveFile functions of the knife store.
using ModeFileName = int (*)(CString& name);

// The three records of a mode file. True only when the file holds all 452 bytes with finite
// numbers and knives of a known kind; otherwise false and the records keep what they held.
bool ReadModeFile(ModeFileName name, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& first,
                  tagGRAVEKNIFEPARA& second);
// Writes the three records over the first 452 bytes (anything after them stays).
void WriteModeFile(ModeFileName name, const tagGRAVEKNIFESTYLE& style, const tagGRAVEKNIFEPARA& first,
                   const tagGRAVEKNIFEPARA& second);

// Fills a kind list with the values of a section of the dialog settings file; the list always
// offers at least count entries (numbered texts stand in for missing ones), since the dialogs
// store list positions.
void FillKindList(CComboBox& list, const char* section, int count);
// A stored list position, or 0 when it is outside 0..count-1.
int PositionOrZero(int position, int count);

// Enables (or disables) the dialog's controls of those ids; missing ones are skipped.
void EnableItems(CWnd* dlg, std::initializer_list<int> ids, BOOL on);

// Selects the first entry whose item data is id; FALSE (selection unchanged) when none has it.
BOOL SelectByData(CComboBox& combo, int id);
// The item data of the selection, or fallback when nothing is selected.
int SelectedData(const CComboBox& combo, int fallback);
// The knife library dialog on the knife list's selection; when it gives a knife, the list is
// refilled and that knife selected. The knife's id, or -1 (also without a selection).
int PickKnife(CCmbKnifeSet& combo);
// The library record of a knife id.
tagGRAVEKNIFEPARA LibraryKnife(int id);

// The notification's delta of an up-down control.
int SpinDelta(NMHDR* pNMHDR);

// OK's depth limit: the knife's greatest depth, truncated to two decimals, as the float an edit
// holds; never above the greatest depth, so a second OK is accepted.
float TruncatedMaxDepth(const tagGRAVEKNIFEPARA& knife);
// True when the depth is more than the knife can cut (a depth typed as the knife's greatest
// depth counts as equal).
bool DepthTooDeep(float depth, const tagGRAVEKNIFEPARA& knife);

} // namespace engraveparams
