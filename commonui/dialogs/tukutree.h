// The graph-library trees: CTreeTuKu shows one graph-library file as groups and drawings and
// edits it in place (add, replace a drawing, rename, delete); CTreeDir shows a library folder
// with its sub-folders and, in each, the libraries its "newtuku.idx" lists.
#pragma once

#include <vector>

#include "commonui/dialogs/tukufile.h"
#include "platform/ui/reportctl.h"

class CTreeTuKu : public CTreeCtrl {
    DECLARE_DYNAMIC(CTreeTuKu)
public:
    CTreeTuKu();
    ~CTreeTuKu() override;

    // (Re)fills the tree from the library file: the root item with the title, then each entry
    // under its parent's item, in table order.
    void SetInitData(const CString& title, const CString& path);
    // Adds a new entry (group when group is 1) with the drawing next to the selected item: under
    // the root or a selected group, or beside a selected drawing; then starts renaming it.
    void AddNewgroup(const CRingArray& rings, int group);
    // Replaces the drawing of the selected entry (its size box kept) and starts renaming it.
    void Changetuku(const CRingArray& rings);
    // Sets every item's data to its entry's index.
    void ResetAllItemID();
    // Deletes the selected entry; a group asks whether its contents go too.
    void DeleteSel();

    const CTukuManageArray& Table() const { return m_table; }
    HTREEITEM RootItem() const { return m_hRoot; }
    // The item of entry i.
    HTREEITEM EntryItem(int i) const {
        return i >= 0 && size_t(i) < m_items.size() ? m_items[size_t(i)] : nullptr;
    }
    const CString& LibraryPath() const { return m_strPath; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnEndlabeledit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnReturn(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void Fill();

    CString m_strPath, m_strTitle;
    CTukuManageArray m_table;
    tagTUKUHEAD m_head{};
    // The entries' items by table position (the table's own slot is 32 bits, too narrow for a
    // handle here).
    std::vector<HTREEITEM> m_items;
    HTREEITEM m_hRoot = nullptr;
    CImageList m_images;
    int m_clearing = 0;
};

struct tagTREEDIRNODE {
    char szPath[256]; // the folder, or the library file
    char szText[64];  // the folder's name, or the library's title
    int32_t nParent;  // parent node, -1 for the root
    int32_t nFolder;  // 1 folder, 0 library
    HTREEITEM hItem;
};

class CTreeDir : public CTreeCtrl {
    DECLARE_DYNAMIC(CTreeDir)
public:
    CTreeDir();
    ~CTreeDir() override;

    // (Re)fills the tree from the start folder: node 0 the folder, then in depth-first order
    // each folder's sub-folders and the libraries of its index.
    void SetInitData(const CString& folder);
    const std::vector<tagTREEDIRNODE>& Nodes() const { return m_nodes; }
    HTREEITEM RootItem() const { return m_hRoot; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnEndlabeledit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnReturn(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void Fill();

    CString m_strFolder;
    std::vector<tagTREEDIRNODE> m_nodes;
    HTREEITEM m_hRoot = nullptr;
    CImageList m_images;
    int m_clearing = 0;
};
