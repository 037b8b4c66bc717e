// Name access of the knife record.
#include "drawbook/output/knifepara.h"

#include "platform/base/recordfile.h"

CString tagGRAVEKNIFEPARA::GetName() const {
    return platform::FieldText(szKnifeName, sizeof szKnifeName);
}

// The size passed counts the terminator's byte; the helper's answer is mapped to TRUE or FALSE.
BOOL tagGRAVEKNIFEPARA::SetName(const char* name) {
    return platform::SetFieldText(szKnifeName, sizeof szKnifeName, name) ? TRUE : FALSE;
}
