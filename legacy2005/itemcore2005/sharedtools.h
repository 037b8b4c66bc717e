// Stand-ins for the settings helpers of the outside tools library: the full path of a settings
// file in the program folder and the values of one of its sections.
#pragma once

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

namespace itemcore2005 {

// name: a bare file name in, its full path in the program folder out.
void GetINIFileName(CString& name);
// The values and key names of a section, in file order; both arrays are emptied first. Returns
// the number of values.
int GetININameString(CString& iniPath, const char* section, CStringArray& values, CStringArray& keys);

} // namespace itemcore2005
