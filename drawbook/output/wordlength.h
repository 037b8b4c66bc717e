// Character counts of GBK strings.
#pragma once

#include "platform/base/cstring.h"

// The characters of a double-byte string: a lead byte (top bit set) and the byte after it count
// as one; a lead byte at the very end counts alone.
int GetWordLength(CString& text);
