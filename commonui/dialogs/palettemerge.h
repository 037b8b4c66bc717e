// The palette colour merge of a palette picture before tracing: the used colours in palette
// order, several merged into one by hand; OK compacts the palette to them and points every pixel
// of a merged colour at the colour it was merged into.
#pragma once

#include "commonui/dialogs/colorlists.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

enum : int {
    IDD_HANDCONGRESS = 246,
    IDC_HC_LIST = 1425,
    IDC_HC_MERGE = 1424,
};

class CDlghandCongress : public CDialog {
public:
    explicit CDlghandCongress(CWnd* pParent = NULL);
    ~CDlghandCongress() override;

    HDIB m_hDIB = nullptr; // the picture rewritten on OK (1, 2, 4 or 8 bits with a palette)
    CWordArray m_arrIndex; // palette index of each row's colour
    CWordArray m_arrGroup; // the row each row's colour is merged into

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBttncongress();
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()

    CColorListBox m_list;
};
