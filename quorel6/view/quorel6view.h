// CQuorel6View: the main program's drawing view. It draws the document's drawing, shows the
// cursor of the current tool, drives the main frame's current tool (CEditShowView), hands the
// mouse, keys and typed characters to the drawing's text editor in text mode, makes the text
// caret, and carries the Edit menu's commands.
#pragma once

#include "commonui/view/editshowview.h"
#include "drawbook/text/wordinfo.h"
#include "quorel6/view/editsteps.h"

class CQuorel6Doc;
class CRingArray;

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
    // Library drops from the graph-library browser (librarydrop.cpp): WM_MAPLIBDRAG is answered
    // 1, WM_MAPLIBDRAGGING draws or erases the inverting outline, WM_MAPLIBDROP adds the entry
    // (with Ctrl every entry of the library in a grid) in one undo step.
    LRESULT OnLibraryDrop(UINT message, WPARAM wParam, LPARAM lParam);
    // The rings of a dropped entry scaled to width x height (the smaller scale when equal) with
    // the box's corner shown top-left at page point at, as one new graph element; -1 if none.
    int AddLibraryEntry(CRingArray& rings, double width, double height, int equal, const CDPoint& at);
    // The graph library's commands (librarycommands.cpp): the first selected element into a
    // chosen user library (the browser then shows it); the insignia library, whose chosen entry
    // comes to the page centre at the chosen width; the user-library manager.
    void OnAddToUserLib();
    void OnInsignia();
    void OnUserLibManager();
    // The legend dialogs: the chosen drawing at the page centre in its stored size.
    void OnLegendDir();
    void OnLegend();
    // The rings moved from centre to the page centre as one new graph element, selected, in one
    // undo step; the element or -1.
    int AddAtPageCentre(CRingArray& rings, const CDPoint& centre);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateEditSelection(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // Tools acting on the drawing (drawingtools.cpp): the mirror and rotate tools' matrix applied
    // to the selection in one undo step (1), or nothing without a selection (0); the end of a
    // rectangle edit starts the text-on-arc editor or the 2D transform tool for the element.
    LRESULT OnSelectionTransformed(WPARAM copy, LPARAM matrix);
    void OnRectEditDone(int id);
    // The user coordinate system of the document in its dialog (baseangle.cpp).
    void OnUserAxes();
    // Text commands (textcommands.cpp): the bars' and dialogs' text messages applied to the
    // text being typed or the selected texts, each in one undo step (0 when not a text message);
    // the character style, size, punctuation, font type and arc layout commands; bold, outline,
    // hollow, inline/outline, break apart, gradual change, change into graph, the band under a
    // border text and the arrangement along the material border.
    BOOL OnTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Typed characters still waiting for more go into the text (the application's idle time).
    void FlushTypedText();
    int ApplyTextRecords(tagWORDINFO* records, int n);
    void OnTextStyle();
    void OnTextRotate();
    void OnTextSlant();
    void OnTextBaseline();
    void OnTextSpace();
    void OnTextBox();
    void OnTextSize(UINT id);
    void OnTextPunctuation();
    void OnTextLayout(UINT id);
    void OnTextBold(UINT id);
    void OnGraphBolder();
    void OnTextBreakApart();
    void OnTextGradual();
    void OnTextToGraph();
    void OnTextBaseBand();
    void OnTextAlongBorder();
    void OnUpdateTextSelected(CCmdUI* pCmdUI);
    void OnUpdateAnySelected(CCmdUI* pCmdUI);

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
