// The rapid input dialog (dialog 192): one text in edit 1243; a non-empty caption replaces the
// template's title.
#pragma once

#include "platform/ui/dialog.h"

class CDlgQuickInput : public CDialog {
    DECLARE_DYNAMIC(CDlgQuickInput)
public:
    explicit CDlgQuickInput(CWnd* pParent = NULL);
    ~CDlgQuickInput() override;

    CString m_strText;
    CString m_strCaption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The base's initialisation and the caption; returns 0.
    BOOL OnInitDialog() override;
};
