// The knife-name question (template 206): one edit (1004) for the name, empty unless the caller
// offers one.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CStringInputKnifeName : public CDialog {
    DECLARE_DYNAMIC(CStringInputKnifeName)
public:
    explicit CStringInputKnifeName(CWnd* pParent = NULL);

    CString m_strKnifeName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

namespace moredialogs {

// The name as the knife record's name field holds it: at most 41 bytes, never half a
// two-byte character.
CString FitKnifeName(const CString& name);

} // namespace moredialogs
