// A list view in report mode that works as a small grid: a click on the current row opens an
// edit over the clicked cell, the arrow keys move between cells (storing the text typed), and
// moving down past the last row appends a copy of it. The owner sets the column titles and the
// read-only columns, calls SetExtStyle and SetColumns, adds rows with FormatInsert and reads the
// cell texts back.
#pragma once

#include "platform/base/collections.h"
#include "platform/ui/controls.h"
#include "platform/ui/reportctl.h"

#define WM_GRIDMOVE 2024       // wParam: VK_LEFT, VK_UP, VK_RIGHT or VK_DOWN
#define WM_LOSEINPUTFOCUS 2025 // the edit lost the focus

#ifndef INDEXTOSTATEIMAGEMASK
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
#endif
#ifndef LVIS_STATEIMAGEMASK
#define LVIS_STATEIMAGEMASK 0xF000
#endif

// The in-place edit: up and down always, left and right only with the caret at an end of the
// text, ask the parent to move (WM_GRIDMOVE); losing the focus tells it WM_LOSEINPUTFOCUS.
class CGridEditCtrl : public CEdit {
    DECLARE_DYNAMIC(CGridEditCtrl)
public:
    CGridEditCtrl();
    ~CGridEditCtrl() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CReportCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CReportCtrl)
public:
    CReportCtrl();
    ~CReportCtrl() override;

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = NULL);

    // Full-row selection and grid lines; the hidden in-place edit (id 1) in the list's font.
    void SetExtStyle();
    // One left-aligned column per title, as wide as the title's text plus 12 pixels.
    void SetColumns();
    // A row at nRow: texts[0] in its first cell (state image 1), texts[1...] in the next ones.
    void FormatInsert(int nRow, CStringArray& texts);

    CStringArray m_ColTitles;
    CWordArray m_ReadOnlyCols; // non-zero: the column's cells cannot be edited
    CGridEditCtrl m_Edit;
    int m_nNoAppend = 0; // 1: moving down past the last row adds no row
    int m_nCurRow = -1;
    int m_nCurCol = -1;

    void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnWMGridMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnWMLoseInputFocus(WPARAM wParam, LPARAM lParam);

protected:
    void OnReturn(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL IsReadOnly(int col) const;
    int ColumnCount() const;
    // Puts the edit over the cell with the cell's text, focused and shown; the cell is current.
    void OpenCell(int row, int col);
    void StoreEditText();
    DECLARE_MESSAGE_MAP()
};
