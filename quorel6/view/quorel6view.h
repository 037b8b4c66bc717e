// CQuorel6View: the main program's drawing view. It draws the document's drawing, shows the
// cursor of the current tool, drives the main frame's current tool (CEditShowView), hands the
// mouse, keys and typed characters to the drawing's text editor in text mode, makes the text
// caret, and carries the Edit menu's commands.
#pragma once

#include "commonui/view/editshowview.h"
#include "quorel6/view/editsteps.h"

class CQuorel6Doc;

class CQuorel6View : public CEditShowView {
    DECLARE_DYNCREATE(CQuorel6View)
public:
    CQuorel6View();
    ~CQuorel6View() override;

    CQuorel6Doc* GetQuorel6Doc() const;

    COperator* GetCurrOperator() override;
    int IsTextMode() override;
    COperator* BeginTempPan() override;
    void EndTempPan() override;

    void DrawPage(CDC* dc, CDrawOutput* output, CDRect clip, int page, int withSelection) override;
    void DrawSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) override;
    void DrawUnSlctPage(CDC* dc, CDrawOutput* output, CDRect clip, int page) override;

    // The name of the cursor the view shows now: the tool's resource cursor, "SIZEALL" for the
    // pan tool, "" for the handle cursors of selection mode and the text cursor.
    CString CursorName();
    quorel6::ViewPlace Place();

    // The Edit menu.
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    // Rapid input: the text of the first selected text element, replaced after OK in one undo
    // step; without one, a non-empty text goes to the main frame as a new block.
    void OnEditQuickInput();
    // The main frame's part of rapid input: the text as a new block with the given text
    // settings at the top-left of the page's visible part, one undo step; the new element or -1.
    int AddTextBlock(const CString& text, const EDITINFO& settings);
    // File > Import: a DXF, EPS, AI, PLT or KZ5 file into the drawing, chosen by its extension.
    void OnFileImport();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateEditSelection(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, CDPoint point) override;
    void OnLButtonUp(UINT flags, CDPoint point) override;
    void OnKeyDown(UINT ch, UINT flags) override;
    // With the line-arc path current, its context menu (linearcmenu.cpp); else the tool's.
    void OnRButtonDown(UINT flags, CDPoint point) override;
    DECLARE_MESSAGE_MAP()

private:
    // The drawing changed: both bitmaps rebuilt, the window redrawn.
    void Rebuild();
    BOOL OnSetCursorHere();
    int PixelsOf(double millimetres);
};
