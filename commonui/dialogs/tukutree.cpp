// The graph-library trees.
#include "commonui/dialogs/tukutree.h"

#include <algorithm>
#include <cstring>

#include "commonui/dialogs/dialogsresource.h"
#include "platform/base/paths.h"
#include "platform/base/recordfile.h"
#include "platform/ui/msgbox.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Fill runs again after deletions and new paths, so the handle test keeps the list made the first
// time. The strip is cut into 16-pixel images with white as the mask colour; the trees use 0 and 1
// for folders and 2 and 3 for drawings or files, the second of each pair being the selected look.
void MakeImages(CImageList& images) {
    if (!images.GetSafeHandle()) images.Create(IDB_TUKUTREE, 16, 1, kWhite);
}

// Text copied into a field of width bytes, cut to width - 1 and ended with a NUL.
void CopyField(char* field, size_t width, const CString& text) {
    // Zeroing the whole field first supplies the closing NUL, since at most width - 1 bytes are
    // copied over it. The width must be at least 1, or the subtraction wraps round.
    std::memset(field, 0, width);
    std::memcpy(field, static_cast<const char*>(text), std::min(size_t(text.GetLength()), width - 1));
}

} // namespace

// ---- CTreeTuKu ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeTuKu, CTreeCtrl)

BEGIN_MESSAGE_MAP(CTreeTuKu, CTreeCtrl)
ON_WM_CREATE()
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, &CTreeTuKu::OnEndlabeledit)
ON_NOTIFY_REFLECT(NM_RETURN, &CTreeTuKu::OnReturn)
END_MESSAGE_MAP()

CTreeTuKu::CTreeTuKu() = default;
CTreeTuKu::~CTreeTuKu() = default;

int CTreeTuKu::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    // A path given before the window existed was only stored by SetInitData; its items are made
    // here.
    if (!m_strPath.IsEmpty()) Fill();
    return 0;
}

void CTreeTuKu::SetInitData(const CString& title, const CString& path) {
    m_strTitle = title;
    m_strPath = path;
    if (m_hWnd) Fill();
}

// Rebuilds the tree from the file. Afterwards m_items[i] is the tree item of m_table[i] and that
// item's data is i; the other methods rely on this match in both directions.
void CTreeTuKu::Fill() {
    SetIndent(6);
    // The control sends its delete notifications before DeleteAllItems returns, so they arrive
    // while m_clearing is 1.
    m_clearing = 1;
    DeleteAllItems();
    m_clearing = 0;
    MakeImages(m_images);
    m_hRoot = InsertItem(m_strTitle, 0, 1);
    // The root stands for no table entry; -1 fails the range checks the handlers make on item
    // data.
    SetItemData(m_hRoot, DWORD_PTR(-1));
    m_table.RemoveAll();
    m_items.clear();
    SetImageList(&m_images, TVSIL_NORMAL);
    // ReadTukuManage appends to the table, which is why it was emptied above. When the read fails,
    // the tree shows the root alone.
    if (!ReadTukuManage(m_table, m_head, m_strPath)) m_table.RemoveAll();
    m_items.resize(size_t(m_table.GetSize()), nullptr);
    // The reader makes every parent -1 or an earlier entry, so each parent item exists already.
    for (INT_PTR i = 0; i < m_table.GetSize(); ++i) {
        const tagTUKUMANAGE& e = m_table[i];
        const HTREEITEM parent = e.nParent < 0 ? m_hRoot : m_items[size_t(e.nParent)];
        const int image = e.nGroup == 1 ? 0 : 2;
        const HTREEITEM item = InsertItem(TukuEntryName(e), image, image + 1, parent, TVI_LAST);
        SetItemData(item, DWORD_PTR(i));
        m_items[size_t(i)] = item;
    }
    Expand(m_hRoot, TVE_EXPAND);
}

// Must follow any insertion into the middle of m_items: the later entries have moved up by one,
// while their items still carry the old indices.
void CTreeTuKu::ResetAllItemID() {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]) SetItemData(m_items[i], DWORD_PTR(i));
}

// Stores rings as a new entry near the selection: inside a selected group, beside a selected
// drawing, or at the top level when the root is selected. The file is written first and the tree
// is changed only if that succeeded, so the two stay in step.
void CTreeTuKu::AddNewgroup(const CRingArray& rings, int group) {
    const HTREEITEM sel = GetSelectedItem();
    if (!sel || !m_hRoot) return;
    tagTUKUMANAGE e{};
    CString name;
    name.LoadString(IDS_TUKU_NEWNAME);
    SetTukuEntryName(e, name);
    const CDRect box = rings.GetOutRect();
    e.dWidth = box.Width();
    e.dHeight = box.Height();
    e.nGroup = group == 1 ? 1 : 0;
    HTREEITEM parentItem = m_hRoot;
    e.nParent = -1;
    const INT_PTR data = INT_PTR(GetItemData(sel));
    if (sel != m_hRoot && data >= 0 && data < m_table.GetSize()) {
        if (m_table[data].nGroup == 1) {
            e.nParent = int32_t(data);
            parentItem = sel;
        } else {
            e.nParent = m_table[data].nParent;
            parentItem = e.nParent < 0 ? m_hRoot : m_items[size_t(e.nParent)];
        }
    }
    // On success e holds its final index and m_table has been renumbered. The parent's index and
    // item found above still hold, because a new entry is placed behind its parent.
    if (!InsertNewTuku(m_table, e, m_head, m_strPath, rings)) return;
    // The item goes where a refill would show it: behind the nearest earlier sibling in the table.
    HTREEITEM after = TVI_FIRST;
    // m_items does not have the new item yet, but below e.nIndex its positions agree with the
    // table. Take a table of group G, its child X and a top-level drawing D: a new top-level entry
    // gets index 1, the walk finds G at k = 0, and the item lands between G and D.
    for (int k = e.nIndex - 1; k >= 0; --k)
        if (m_table[k].nParent == e.nParent) {
            after = m_items[size_t(k)];
            break;
        }
    const int image = e.nGroup == 1 ? 0 : 2;
    const HTREEITEM item = InsertItem(TukuEntryName(e), image, image + 1, parentItem, after);
    // Restores the match with m_table; in the example above X and D move to 2 and 3, and
    // ResetAllItemID then puts those numbers into their items.
    m_items.insert(m_items.begin() + e.nIndex, item);
    Expand(parentItem, TVE_EXPAND);
    ResetAllItemID();
    SelectItem(item);
    // The entry is already stored under the default name, so cancelling the edit keeps that name;
    // a typed one is written by OnEndlabeledit.
    EditLabel(item);
}

void CTreeTuKu::Changetuku(const CRingArray& rings) {
    const HTREEITEM sel = GetSelectedItem();
    if (!sel) return;
    const INT_PTR data = INT_PTR(GetItemData(sel));
    if (sel == m_hRoot || data < 0 || data >= m_table.GetSize()) return;
    // The copy carries the entry's name and parent over to the new record; ChangeTuku fills in the
    // offset and length and updates m_table itself.
    tagTUKUMANAGE e = m_table[data];
    ChangeTuku(m_table, e, m_strPath, rings, int(data));
    EditLabel(sel);
}

// Leaving the result at 0 makes the control discard the typed text. The label is set by hand once
// the file has been written, so a failed write leaves the old name on screen too.
void CTreeTuKu::OnEndlabeledit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const NMTVDISPINFO* info = reinterpret_cast<const NMTVDISPINFO*>(pNMHDR);
    const HTREEITEM item = info->item.hItem;
    if (!item || item == m_hRoot) return; // the root keeps its title
    const INT_PTR data = INT_PTR(GetItemData(item));
    if (data < 0 || data >= m_table.GetSize()) return;
    const char* text = info->item.pszText;
    if (!text || !*text) return; // cancelled or empty: the old name stays
    CTukuManageArray renamed;
    renamed.Copy(m_table);
    SetTukuEntryName(renamed[data], text);
    // The rename is tried on a copy, so m_table keeps the old name if writing fails. The table
    // offset is taken from the file and not from m_head, which ChangeTuku does not update.
    if (!WriteTukuManage(renamed, m_head, m_strPath)) return;
    m_table.Copy(renamed);
    // Shows the name as stored, not as typed: of 20 typed bytes the first 16 appear.
    SetItemText(item, TukuEntryName(m_table[data]));
}

// A non-zero result tells the control to skip its default handling of the Enter key.
void CTreeTuKu::OnReturn(NMHDR*, LRESULT* pResult) {
    *pResult = 1;
}

void CTreeTuKu::DeleteSel() {
    const HTREEITEM sel = GetSelectedItem();
    if (!sel || sel == m_hRoot) return;
    const INT_PTR data = INT_PTR(GetItemData(sel));
    if (data < 0 || data >= m_table.GetSize()) return;
    int withContents = 0;
    if (m_table[data].nGroup == 1) {
        // Yes removes the group with everything below it, No moves its children up to the group's
        // parent, and Cancel changes nothing.
        const int answer = AfxMessageBox(IDS_TUKU_DELETEGROUP, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        withContents = answer == IDYES ? 1 : 0;
    }
    // Read before the deletion, which replaces the contents of m_table.
    const int parent = m_table[data].nParent;
    if (!DeleteTuku(m_table, m_head, int(data), m_strPath, withContents)) return;
    Fill();
    // The parent keeps its index: it precedes the removed entry.
    if (parent >= 0) Expand(EntryItem(parent), TVE_EXPAND);
}

// ---- CTreeDir -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTreeDir, CTreeCtrl)

BEGIN_MESSAGE_MAP(CTreeDir, CTreeCtrl)
ON_WM_CREATE()
ON_NOTIFY_REFLECT(TVN_ENDLABELEDIT, &CTreeDir::OnEndlabeledit)
ON_NOTIFY_REFLECT(NM_RETURN, &CTreeDir::OnReturn)
END_MESSAGE_MAP()

CTreeDir::CTreeDir() = default;
CTreeDir::~CTreeDir() = default;

int CTreeDir::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_strFolder.IsEmpty()) Fill();
    return 0;
}

// Without a window the folder is only remembered, and OnCreate fills the tree later.
void CTreeDir::SetInitData(const CString& folder) {
    m_strFolder = folder;
    if (m_hWnd) Fill();
}

// The result 0 rejects label edits, so the shown names stay as Fill read them.
void CTreeDir::OnEndlabeledit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CTreeDir::OnReturn(NMHDR*, LRESULT* pResult) {
    *pResult = 1;
}

// Works in two passes: the first collects folders and indexed files into m_nodes, the second makes
// a tree item for each node behind the root.
void CTreeDir::Fill() {
    SetIndent(6);
    m_clearing = 1;
    DeleteAllItems();
    m_clearing = 0;
    // Trailing backslashes are dropped so that the last path part gives the root's name:
    // "c:\Quorel6\" becomes "c:\Quorel6", shown as "Quorel6".
    CString folder = m_strFolder;
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '\\')
        folder = folder.Left(folder.GetLength() - 1);
    const int slash = folder.ReverseFind('\\');
    const CString name = slash >= 0 ? folder.Mid(slash + 1) : folder;
    MakeImages(m_images);
    m_hRoot = InsertItem(name, 0, 1);
    SetItemData(m_hRoot, DWORD_PTR(-1));
    SetImageList(&m_images, TVSIL_NORMAL);
    m_nodes.clear();
    tagTREEDIRNODE root{};
    CopyField(root.szPath, sizeof root.szPath, folder);
    CopyField(root.szText, sizeof root.szText, name);
    root.nParent = -1;
    root.nFolder = 1;
    root.hItem = m_hRoot;
    m_nodes.push_back(root);

    // Each node's children go right behind its earlier children: depth-first order.
    for (size_t e = 0; e < m_nodes.size(); ++e) {
        // Subfolders are inserted behind e and so reached by this same loop, which replaces
        // recursion. Nodes are addressed by index because the insertion may move the vector's
        // storage.
        if (!m_nodes[e].nFolder) continue;
        const CString here = m_nodes[e].szPath;
        std::vector<tagTREEDIRNODE> children;
        CFileFind find;
        for (BOOL more = find.FindFile(here + "\\*."); more;) {
            // Advancing before the filter lets continue go on to the next name.
            more = find.FindNextFile();
            if (find.IsDots() || !find.IsDirectory()) continue;
            tagTREEDIRNODE n{};
            CopyField(n.szPath, sizeof n.szPath, here + "\\" + find.GetFileName());
            CopyField(n.szText, sizeof n.szText, find.GetFileName());
            n.nParent = int32_t(e);
            n.nFolder = 1;
            children.push_back(n);
        }
        find.Close();
        const CString index = here + "\\newtuku.idx";
        std::string text;
        if (platform::ReadRecordFile(index, text, platform::FileAccess::ReadWrite)) {
            std::vector<std::string> lines;
            size_t at = 0;
            while (at < text.size()) {
                size_t nl = text.find('\n', at);
                const bool complete = nl != std::string::npos;
                if (!complete) nl = text.size();
                std::string line = text.substr(at, nl - at);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(std::move(line));
                at = complete ? nl + 1 : nl;
            }
            // Lines come in pairs, title then file name. With five lines the pairs at 0 and 2 are
            // taken and the odd fifth is ignored.
            for (size_t i = 0; i + 1 < lines.size(); i += 2) {
                const CString file = here + "\\" + lines[i + 1].c_str();
                if (lines[i + 1].empty() || !platform::RecordFileExists(file)) continue;
                tagTREEDIRNODE n{};
                CopyField(n.szPath, sizeof n.szPath, file);
                CopyField(n.szText, sizeof n.szText, lines[i].c_str());
                n.nParent = int32_t(e);
                n.nFolder = 0;
                children.push_back(n);
            }
        }
        // Behind node e and everything already below it.
        size_t place = e + 1;
        // Stored parent indices stay right, since nodes behind e have parents before e and nothing
        // up to e moves. With A and B at 1 and 2 under the root, a child of A goes to 2 with
        // parent 1, and B moves to 3 still with parent 0.
        m_nodes.insert(m_nodes.begin() + ptrdiff_t(place), children.begin(), children.end());
    }
    // A parent stands before its children in m_nodes, so its hItem is set by the time they need
    // it.
    for (size_t i = 1; i < m_nodes.size(); ++i) {
        tagTREEDIRNODE& n = m_nodes[i];
        const HTREEITEM parent = m_nodes[size_t(n.nParent)].hItem;
        const HTREEITEM after = m_nodes[i - 1].nParent == n.nParent ? m_nodes[i - 1].hItem : TVI_LAST;
        const int image = n.nFolder ? 0 : 2;
        n.hItem = InsertItem(n.szText, image, image + 1, parent, after);
        // Set only now, when the order is final; during collection a node's position could still
        // change.
        SetItemData(n.hItem, DWORD_PTR(i));
    }
    Expand(m_hRoot, TVE_EXPAND);
}
