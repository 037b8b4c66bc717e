// List views in report mode, trees and image lists.
//
// List view ("SysListView32"): columns (InsertColumn) and rows of texts, one per column, with
// item data and a selection. Rows are 16 pixels high under a 20-pixel header (none with
// LVS_NOCOLUMNHEADER); a row's label (LVIR_LABEL) is its first column. A click selects the row
// under it and sends NM_CLICK; a key sends LVN_KEYDOWN before the arrows move the selection.
// EditLabel asks LVN_BEGINLABELEDIT (non-zero refuses), then opens an edit over the label; ending
// it (Enter, EndEditLabelNow, or the edit losing the focus) sends LVN_ENDLABELEDIT with the new
// text (NULL when cancelled), and the text is taken only when the parent answers TRUE.
//
// Tree ("SysTreeView32"): items under TVI_ROOT or a parent, inserted first, last, sorted or after
// a sibling; an indent (SetIndent); Expand asks TVN_ITEMEXPANDING (non-zero refuses); labels are
// edited as in the list view, with TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT (TRUE takes the text).
// Rows are 16 pixels high, each level one indent further right.
//
// Image list: images of one size (16 × 16 for the trees), cut from a bitmap left to right; pixels
// of the mask colour are transparent when an image is drawn.
#pragma once

#include <memory>
#include <vector>

#include <QImage>

#include "platform/ui/controls.h"
#include "platform/ui/ctltypes.h"

class CBitmap;
class CDC;

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // The images of bitmap resource nBitmapID, cx pixels wide each, with crMask transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    // The images of the bitmap (its width / cx of them); the index of the first, -1 on failure.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int GetImageCount() const;
    BOOL GetImageInfo(int nImage, SIZE* size) const;
    // Draws the image with its mask (transparent pixels leave the DC as it was).
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) const;
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    static CImageList* FromHandle(HIMAGELIST h);

    HIMAGELIST m_hImageList = nullptr;
    // The images as ARGB (alpha 0 where the mask colour was).
    const std::vector<QImage>& Images() const { return m_images; }

private:
    int m_cx = 0, m_cy = 0;
    UINT m_flags = 0;
    std::vector<QImage> m_images;
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    int GetStringWidth(LPCSTR lpsz) const;
    int GetItemCount() const;
    int InsertItem(int nItem, LPCSTR lpszItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    int GetNextItem(int nItem, int nFlags) const;
    int GetSelectedCount() const;
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo);
    CEdit* EditLabel(int nItem);
    CEdit* GetEditControl() const;
    // Ends the label edit in progress (as Enter does; bCancel as Esc).
    BOOL EndEditLabelNow(BOOL bCancel = FALSE);
};

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    HTREEITEM InsertItem(LPCSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM hItem);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = NULL) const;
    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave);
};
