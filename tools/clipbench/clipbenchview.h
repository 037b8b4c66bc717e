// CClipbenchView: the editor's drawing view. It hands every mouse and key message to the main
// frame's active tool (CEditShowView); without one, in selection mode, it selects, moves and
// stretches, moves the selection with the arrow keys and deletes it. It carries the edit
// commands (undo, clipboard, combine, split, clear page), the continuous-drawing styles, the
// glyph commands and the import, and prints the catalogue of the current library
// (catalogue.cpp).
#pragma once

#include "commonui/view/editshowview.h"
#include "platform/ui/menu.h"

class CClipbenchDoc;
class CMainFrame;
class CDlg2DSMove;

class CClipbenchView : public CEditShowView {
    DECLARE_DYNCREATE(CClipbenchView)
public:
    CClipbenchView();
    ~CClipbenchView() override;

    CClipbenchDoc* GetClipDoc() const;
    COperator* GetCurrOperator() override;

    void DrawPage(CDC* dc, CDrawOutput* output, CDRect clip, int page, int withSelection) override;
    void DrawSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) override;
    void DrawUnSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) override;
    void Redraw(CDC* dc) override;
    // One catalogue page on a printer.
    virtual void DrawCataloguePage(CDC* dc);
    void OnDraw(CDC* pDC) override;

    // Printing prints the catalogue of the main frame's current library.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    // The preview of the catalogue, with the child frame's rulers and scroll bars hidden while it
    // shows.
    void OnPrintPreview();
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo) override;
    // The catalogue settings of a job: from the layout dialog in OnBeginPrinting; tests set them.
    struct Catalogue {
        CString title, file, folder;
        int columns = 4, rows = 6;
        double size = 40;
        int firstPage = 1;
        int pages = 0;
        int page = 0; // the page index being drawn
        CDRect header, footer, body;
    };
    Catalogue m_Catalogue;
    // The layout dialog's answers and the library; 0 (print nothing) without a library or when
    // its head cannot be read. Sets the page count.
    int BeginCatalogue(const CString& title, const CString& file, const CString& folder, double size,
                       int rows, int columns, int firstPage);

    // Edit commands.
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnEditDelete();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnEditCombine();
    void OnUpdateEditCombine(CCmdUI* pCmdUI);
    void OnEditSplit();
    void OnUpdateEditSplit(CCmdUI* pCmdUI);
    void OnClearPage();
    void OnLineArcStyle(UINT id);
    void OnUpdateLineArcStyle(CCmdUI* pCmdUI);
    void OnGlyphStep(UINT id);
    void OnGlyphRead();
    void OnGlyphWrite();
    void OnFileImport();
    // Paste with the move dialog's answer given (tests; the command asks the dialog).
    void PasteWith(CDlg2DSMove* answered);

    // Ids of the elements selected, in selection order.
    int m_nEditEleID = -1;
    int m_bSlctPending = 0;
    CMenu m_ContextMenu;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, CDPoint point) override;
    void OnMouseMove(UINT flags, CDPoint point) override;
    void OnLButtonUp(UINT flags, CDPoint point) override;
    void OnRButtonDown(UINT flags, CDPoint point) override;
    void OnMButtonDown(UINT, CDPoint) override {}
    void OnKeyDown(UINT ch, UINT flags) override;
    DECLARE_MESSAGE_MAP()

private:
    CMainFrame* Frame() const;
    bool SelectionMode() const;
    void RedrawAll();
    void Rebuild();
    void MoveSelectionByKeys(UINT ch);
    LRESULT OnSelectChanged(WPARAM mode, LPARAM rect);
    LRESULT OnEditSelNodes();
    BOOL OnSetCursorHere();
};
