// The legend dialogs of the main program: a library folder's tree beside the tree of the
// library chosen in it, and the tree of one library. OK with a drawing entry chosen gives the
// entry and its library file.
#pragma once

#include "commonui/dialogs/tukutree.h"
#include "platform/ui/dialog.h"

class CDlgLegendDir : public CDialog {
public:
    explicit CDlgLegendDir(CWnd* pParent = NULL);

    CTreeDir m_dir;
    CTreeTuKu m_tuku;
    CString m_strFolder;     // the library folder shown (the main one by default)
    tagTUKUMANAGE m_entry{}; // the chosen entry, after OK
    CString m_strPath;       // its library file

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangedDir(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDlgLegend : public CDialog {
public:
    explicit CDlgLegend(CWnd* pParent = NULL);

    CTreeTuKu m_tuku;
    CString m_strTitle, m_strPath; // the library shown; the chosen entry's after OK
    tagTUKUMANAGE m_entry{};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The chosen drawing entry of a library tree into entry; false for the root, a group or none.
bool ChosenDrawing(const CTreeTuKu& tree, tagTUKUMANAGE& entry);
