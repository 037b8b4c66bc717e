// Small helpers of the device setup pages: combo lists from the dialog INI or from a run of
// strings, and the refusal of a text that does not fit its field.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/uitypes.h"

// The values of a section of the dialog INI (the combo stays empty when the section is missing).
void FillComboFromIni(HWND combo, const char* section);
// Strings first to first + count - 1.
void FillComboFromStrings(HWND combo, UINT first, int count);
// A warning that the text for the field named by string `field` is too long (format id `format`
// of one string).
void ShowTooLong(UINT format, UINT field);
