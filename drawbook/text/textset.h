// CTextSet: the element set of the text blocks of a drawing (set type 2). A block is a
// tagTEXTBLOCK with a rectangle, split into column records that are laid out into rows; its
// characters are a chunk chain of the set's character collection. A block may follow a curve
// described by a tagCURVELAYOUTPARA. The set also holds the editing state of the one block being
// edited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "drawbook/model/baseset.h"
#include "drawbook/output/cutoutpara.h"
#include "drawbook/text/wordcollect.h"
#include "drawbook/text/wordinfo.h"
#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/structcollect.h"

class CFile;
class CFontMetricCollect;
class CGraphSet;
class CFigureArray;
class CRgn;
class CDC;
class CRect;

// p multiplied by m, for the points of the packed curve record (taken and given by value: a
// member of the packed record is never bound to a reference).
inline tagDPOINT Transformed(tagDPOINT p, const CMatric& m) {
    CDPoint q(p.x, p.y);
    q *= m;
    p.x = q.x;
    p.y = q.y;
    return p;
}

#pragma pack(push, 1)
// One laid-out row (or, in vertical text, one column of characters).
struct tagROWINFO {
    int32_t id;
    double baseline; // y of the baseline; x of the centre line in vertical text
    double left, top, right, bottom;
    int32_t reserved[2];
    double headIndent;
    double tailIndent;
    double rowSpace;
    int32_t firstChunk, firstRecord;
    int32_t lastChunk, lastRecord;
    int32_t reserved2;
    int32_t cacheLeft, cacheTop, cacheRight, cacheBottom;
    int32_t cached;
};

// The layout of a block along a curve.
struct tagCURVELAYOUTPARA {
    int32_t kind; // 1 along a graph; 2 to 5 along the material border
    double borderDistance;
    double pitch;
    int16_t orientation;
    int16_t wordGrouping;
    int16_t reserved;
    int16_t startAnchor;
    int32_t reverse;
    int32_t arcDirection;
    double spareDouble[2];
    int32_t spareInt;
    tagDPOINT centre; // plain points: the record is packed and copied as bytes
    int32_t partial;
    tagDPOINT start;
    tagDPOINT end;
    int32_t centreFlag;
    double angle; // degrees
};
#pragma pack(pop)
static_assert(sizeof(tagROWINFO) == 116);
static_assert(offsetof(tagROWINFO, baseline) == 4 && offsetof(tagROWINFO, headIndent) == 52 &&
              offsetof(tagROWINFO, firstChunk) == 76 && offsetof(tagROWINFO, lastChunk) == 84 &&
              offsetof(tagROWINFO, cacheLeft) == 96 && offsetof(tagROWINFO, cached) == 112);
static_assert(sizeof(tagCURVELAYOUTPARA) == 120);
static_assert(offsetof(tagCURVELAYOUTPARA, orientation) == 20 &&
              offsetof(tagCURVELAYOUTPARA, reverse) == 28 &&
              offsetof(tagCURVELAYOUTPARA, spareDouble) == 36 && offsetof(tagCURVELAYOUTPARA, centre) == 56 &&
              offsetof(tagCURVELAYOUTPARA, partial) == 72 && offsetof(tagCURVELAYOUTPARA, start) == 76 &&
              offsetof(tagCURVELAYOUTPARA, end) == 92 && offsetof(tagCURVELAYOUTPARA, centreFlag) == 108 &&
              offsetof(tagCURVELAYOUTPARA, angle) == 112);

// The text parameters exchanged with the text dialogs, the arrangement toolbar and the view.
struct tagSTRINGINPUT {
    CString text;
    int32_t arrangement =
        0; // 0 right horizontal, 1 vertical, 2 left horizontal, 3 vertical reversed, 4 arc, 5 curve
    double x = 0, y = 0;
    double width = 0, height = 0;
    int32_t blockAlign = 0;
    int32_t reserved = 0;
    tagCURVELAYOUTPARA curve{};
};

// Direction flags of a block.
enum : int {
    kTextVertical = 1,
    kTextReversed = 2,
    kTextAlongCurve = 0x10,
};

class CTextBlockCollect : public CRecordCollect<tagTEXTBLOCK, 64> {
public:
    using CRecordCollect::CRecordCollect;
    // True when slot i is on the free list.
    bool IsFree(int i) const { return i >= 0 && size_t(i) < m_freed.size() && m_freed[size_t(i)]; }
};
class CRowInfoCollect : public CRecordCollect<tagROWINFO, 116> {
public:
    using CRecordCollect::CRecordCollect;
};

class CTextSet : public CBaseSet {
public:
    explicit CTextSet(CDrawBook* owner);
    ~CTextSet() override;

    // Overrides of the element set.
    int GetSetType() override;
    void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int block) override;
    void DrawKnot(CDC* dc, CDrawOutput* output, CDRect& clip, int, int block) override;
    CDRect GetEleRectOut(int block) override;
    void ChangeSelColorIndex(int block, int colour) override;
    int Trans2DimSelected(int block, CMatric* matrix) override;
    int GetTransMatric(CMatric& out, int block) override;
    // A copy of the block in dest on page: the element made there (on the page when onPage).
    int CopyEleToDest(CDrawBook* dest, int block, int page, int onPage) override;
    void MoveEle(int block, CDPoint offset) override;
    // Factors or a from side below 1e-5 in magnitude leave the block as it is.
    void StretchEle(int block, CDPoint base, double sx, double sy) override;
    void StretchEle(int block, CDRect& from, CDRect& to, int scaleCharacters) override;
    // Converts the block to graph elements and removes the overlaps of each (the text stays).
    void DelTextIntersect(int block) override;
    void PrepareCutData(CWnd* window, int block, CCutGraphSet* cut, tagCUTOUTPARA& para) override;
    DWORD WriteEle(CArchive& ar, int block) override;
    int RemoveEle(int block) override;
    // The pure outline rings of the block's characters, appended to out.
    void GetRealPureGraphRing(CRingArray& out, int block) override;
    virtual void ClearMyself();

    // Drawing of columns and rows (flags: the column's direction flags).
    virtual void DrawSubBlock(CDC* dc, CDrawOutput* output, CDRect& clip, int column, int flags);
    virtual void DrawRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, int flags,
                         CMatric* matrix);
    virtual void DrawKnotSubBlock(CDC* dc, CDrawOutput* output, CDRect& clip, int column, int horizontal);
    virtual void DrawKnotRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, int horizontal,
                             CMatric* matrix);

    // Output preparation of rows (bodies come with the cut output).
    virtual void PrepareRowData(CWnd* window, CDC* dc, CCutGraphSet* cut, tagROWINFO* row, int flags,
                                CMatric* matrix, tagCUTOUTPARA& para);
    virtual void PrepareRowData(CWnd* window, CDC* dc, CRingArray& out, tagROWINFO* row, int flags,
                                CMatric* matrix, tagCUTOUTPARA& para);
    // Output preparation of one column of a block (body comes with the cut output).
    virtual void PrepareSubBlockData(CWnd* window, CDC* dc, CCutGraphSet* cut, int block, int column,
                                     tagCUTOUTPARA para);
    // The body of one block; graph is the element the text follows when nested in its body.
    virtual DWORD ReadEle(CArchive& ar, int& block, int graph);
    virtual CDRect GetSonEleRectOut(int column);
    virtual CDRect GetEleRealRectOut(int block);
    // A copy of a text along a graph that follows graph of dest; the new block (which the
    // caller relates to graph), -1 for any other block.
    virtual int CopyEleToDest(CDrawBook* dest, int block, int page, int graph, int);
    // The records between the two positions as a new chain of dest, font records translated to
    // dest's font table; its first chunk.
    int CopySelWordTo(CTextSet* dest, int firstChunk, int firstRecord, int lastChunk, int lastRecord);

    // Caret positioning and moves (caretmove.cpp). The moves read the direction flags of e's
    // column record and refuse (0) a row field that is not a row.
    // The caret goes into the block of the page that holds the point; 1 when placed (always 1
    // for a transformed block, which is hit but gets no caret).
    int SetCurrCaretPos(EDITINFO* e, int page, CDPoint point);
    int SetCurrCaretBlockPos(EDITINFO* e, int block, CDPoint point);
    int SetCurrCaretRowPos(EDITINFO* e, int column, CDPoint point);
    int SetCurrCaretRowPos(EDITINFO* e, tagROWINFO* row, CDPoint point, int flags);
    // The caret point of e's position; 0 without a block.
    int SetCaretPos(EDITINFO* e);
    int SetCaretPos(EDITINFO* e, int flags, int atRowEnd);
    int IsNullBlock(int block);
    int IsThisInRowEnd(EDITINFO* e);
    int IsThisInRowHome(EDITINFO* e);
    int MoveUp(EDITINFO* e);
    int MoveDown(EDITINFO* e);
    int MoveLeft(EDITINFO* e);
    int MoveRight(EDITINFO* e);
    int MoveHome(EDITINFO* e, int);
    int MoveEnd(EDITINFO* e, int);
    int MovePrevRow(EDITINFO* e);
    int MoveNextRow(EDITINFO* e);
    int MovePrevSubBlock(EDITINFO* e);

    // Selection highlight, partial redraw and caret (textselect.cpp). Regions are client pixels.
    CDRect GetCurrRect(EDITINFO* a, EDITINFO* b);
    // 1 with the region of the range on the page made in out; 0 with out untouched.
    int GetCurrRgn(CRgn& out, CView* view, EDITINFO* a, EDITINFO* b, int page);
    void UnCurrSel(CView* view, int page);
    void SetSelEnd(CView* view, EDITINFO* newEnd, int page);
    void RecalcSel(CView* view);
    // Redraws the rows from the earlier of a and b on into the view's memory bitmap; the caret
    // is left hidden.
    void DrawAfter(CView* view, EDITINFO* a, EDITINFO* b, int fromPosition, int interruptible);
    void DrawMemRow(CView* view, CDRect rect, tagROWINFO* row, CMatric* matrix, int);
    void CreateCaret(CView* view);
    void DestroyCaret(CView* view);
    void DrawSlctRegion(CDC* dc, CView* view, CRect& clip, int page);
    double GetBaseLineOffset(double, double offset, tagCURVELAYOUTPARA& layout);
    void GetGraphFigure(CFigureArray& out, int graph, double precision, int reverse);

    // Text input (textinput.cpp).
    void OnLButtonDown(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page) override;
    void OnLButtonUp(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page) override;
    void OnMouseMove(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page) override;
    void OnKeyDown(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page) override;
    void OnChar(CView* view, CDrawOutput* output, UINT character, UINT repeat, UINT flags, int page) override;
    // A string composed by the input method.
    void OnChar(CView* view, CDrawOutput* output, char* text, int length, int page) override;
    // Inserts the typed characters still waiting.
    virtual void ProcessIdle(CView* view, CDrawOutput* output, int page);
    // 1 when typing is single-byte; stores the character-input status.
    int GetCurrCharInputStatus();
    // The text as a new block in rect; e: the attributes in, the block's caret out. No element
    // record or undo record is made.
    int InsertString(CString& text, CDRect& rect, int page, EDITINFO* e, int, int flags);
    int InsertCurveString(CString& text, CDRect& rect, int page, EDITINFO* e, int graph,
                          tagCURVELAYOUTPARA& layout);
    // The block is laid along graph from now on; 0 for a chained block.
    int SetCurveLayout(int block, CDRect& rect, int graph, tagCURVELAYOUTPARA& layout);

    // Accessors.
    int IsSelected() const { return m_bSelected; }
    void SetSelected(int on) { m_bSelected = on; }
    int GetActiveStatus() const { return m_bActive; }
    void SetActive(int on) { m_bActive = on; }
    EDITINFO& GetCurrEditInfo() { return m_CurrEditInfo; }
    EDITINFO& GetSelStart() { return m_SelStart; }
    EDITINFO& GetSelEnd() { return m_SelEnd; }
    int IsNewBlockPending() const { return m_bNewBlock; }
    CDPoint GetNewBlockPoint() const { return m_NewBlockPoint; }
    int IsMouseTracking() const { return m_bMouseDown; }
    int HasCaret() const { return m_bCaret; }
    int GetCharInputStatus() const { return m_nCharInputStatus; }
    // The typed bytes waiting and whether a lead byte waits for its second byte.
    int GetTypedCount() const { return m_nTypeCount; }
    const char* GetTypedBytes() const { return m_pTypeBuffer; }
    int IsLeadBytePending() const { return m_bLeadByte; }
    void ChangeCurrCharInputStatus(int status) { m_nCharInputStatus = status; }
    CWordInfoCollect* GetWordInfoCollect() { return &m_WordInfo; }
    CFontMetricCollect* GetFontmetric();
    int GetWordStartIndex(int block) const;
    void CloseFontFile();
    int IsBlock(int block) const { return block >= 0 && block < m_arrTextBlock.GetSizes(); }
    tagTEXTBLOCK GetBlock(int block) const { return m_arrTextBlock.GetAt(block); }
    // The record itself, for the block's settings (forbid style, alignment); null out of range.
    tagTEXTBLOCK* GetTextBlock(int block) {
        return IsBlock(block) ? &m_arrTextBlock.ElementAt(block) : nullptr;
    }
    CDRect GetRect(int index) const { return m_arrRect.GetAt(index); }
    tagCURVELAYOUTPARA GetCurveAttr(int index) const { return m_arrCurveAttr.GetAt(index); }
    tagROWINFO GetRow(int row) const { return m_arrRowInfo.GetAt(row); }
    // The column records of a block and the rows of a column, in order.
    int GetColumns(int block, CDWordArray& out) const;
    int GetRows(int column, CDWordArray& out) const;
    int GetRelativeGraphID(int block) const;

    // Construction of blocks.
    int AddNewRect(CDRect& rect);
    int AddNewCurveAttr(tagCURVELAYOUTPARA& para);
    int AddNewBlock(tagTEXTBLOCK block);
    int AddNewBlock(int page, CDRect& rect, int columns, double gap, int flags);
    // The next blocks AddNewBlock (tagTEXTBLOCK) makes take these ids in turn, each where that
    // slot is free: the undo journal puts texts back under the ids a graph names them by.
    void SetWantedBlocks(std::vector<int> ids) { m_wantedBlocks = std::move(ids); }
    void SetSonBlock(tagTEXTBLOCK& block);
    // The block's rectangle becomes rect (with columns rebuilt); the block is laid out again.
    void SetBlockSize(int block, CDRect& rect);
    // The block follows graph from now on.
    void ChangeRelTextGraph(int block, int graph);
    // The block and its columns take their transform from matrix slot index instead, when no
    // other block uses that slot (a text given back by the undo journal keeps the index its
    // body stores); 1 when the block's matrix is at index.
    int MoveMatrixTo(int block, int index);

    double GetRowBasePos(int block, int n);

    // Text to graph elements: one element per drawn character, on the column's page, ids
    // appended; the text stays.
    void ChangeTextToGraph(CGraphSet* graphs, int block, CWordArray& ids);
    void ChangeSubBlockToGraph(CGraphSet* graphs, int column, int flags, CWordArray& ids);
    void ChangeRowToGraph(CGraphSet* graphs, tagROWINFO* row, int flags, CMatric* matrix, CWordArray& ids,
                          int page);
    int RemoveOnlyText(int block);

    // Text along a path: the block's path (out), its layout copy, points and directions; 0
    // without a path.
    int GetCurveBlockData(int block, CFigureArray& path, tagCURVELAYOUTPARA& layout,
                          CArray<CDPoint, CDPoint>& points, CArray<CDPoint, CDPoint>& directions);
    int GetCurveBlockRealData(int block, CFigureArray& path, CArray<CDPoint, CDPoint>& points,
                              CArray<CDPoint, CDPoint>& directions);
    int RecalcCurveBlockData(int block, CArray<CDPoint, CDPoint>& points,
                             CArray<CDPoint, CDPoint>& directions);
    int RecalcCurveBlock(int block);
    // Along a path given by the caller (reversed in place when the layout says so).
    int RecalcCurveBlock(int block, CFigureArray& path);
    // The path along the material border at the layout's distance, asked for the text's length
    // (fitting the character widths to an arc given by angle or chord when the layout says so);
    // empty for a block along a graph. ascent and descent: the largest of the text.
    void GetCurveBorder(int block, CFigureArray& path, double& ascent, double& descent);
    double GetSpaceLength(double pathLength, double textLength, tagCURVELAYOUTPARA& layout, double firstWidth,
                          double lastWidth);

    // Block recalculation.
    int RecalcBlock(int block);
    // How many recalculations so far re-laid only the rows around an edit.
    int QuickRelayoutCount() const { return m_quick.relayouts; }
    int RecalcWholeTextBlock(int block);
    int RecalcSonBlock(CDRect& area, int& chunk, int& record, int block, int column, int flags, int);
    void RecalcWholeBlock(int column);
    void ClearRowInfo(int column);
    void ClearAllRowInfo(int block);
    void SetBlockDirty(int block);
    void ResetEditInfo(EDITINFO* e, int block);
    void MoveRow(int row, int flags, CDPoint offset);
    void StretchRow(int row, int flags, CDPoint& origin, CDPoint& offset, double sx, double sy);

    // Content editing (textcontent.cpp). Character changes go to the drawing's undo journal as
    // kind 8 before and kind 7 after. Results 0 from the deletions: the block became empty and
    // was removed.
    void InsertNewString(CView* view, EDITINFO* e, const char* text);
    // The source's font indexes must already belong to this set's font table.
    void InsertNewFormatString(CView* view, EDITINFO* e, CWordInfoCollect* source, int sourceChunk,
                               CFontMetricCollect*);
    int DeleteCurrSelected(CView* view, EDITINFO* e);
    int DeleteWord(CView* view, EDITINFO* e, int backward);
    void ReplaceWord(CView* view, EDITINFO* e, const char* text);
    void ReplaceTextContent(CView* view, int block, CString& text, int inPlace);
    // how: 0 by paragraph, 1 by row, 2 by character; the block broken apart stays.
    int SpltTextBlock(CView* view, int block, int how);
    int SpltTextBlockByParagraph(CView* view, int block);
    int SpltTextBlockByRow(CView* view, int block);
    int SpltTextBlockByWord(CView* view, int block);
    // Every text of the drawing as GBK bytes, page by page, each chain ended by CR LF; 1.
    int WriteToTxt(CFile& file);
    // The text section of the older document format (kz5text.cpp): blocks read whole are kept,
    // the reading stops at the end mark, at the file's end or at the first bad record; 1.
    int ReadKZ5Txt(CFile& file);

    // Formatting commands (textformat.cpp). 1 when something changed.
    void SetBlockAllSelect(int block);
    int ChangeSelFont(CView* view, EDITINFO* e);
    int ChangeSelColor(CView* view, EDITINFO* e);
    int ChangeFontType(CView* view, FONTSTRUCT fonts[4]);
    int ChangeFontType(CView* view, FONTSTRUCT fonts[4], int block);
    int ChangeColor(CView* view, int colour, COLORREF);
    int ChangeColor(CView* view, int block, int colour, COLORREF);
    int ChangeAlignStyle(CView* view, int block, int style);
    int ChangeAlignStyle(CView* view, int style);
    int ChangeFontInfo(CView* view, tagWORDINFO* records, int n);
    int ChangeFontInfo(CView* view, int block, tagWORDINFO* records, int n);
    int TextAbsChange(CView* view, int mode, double width, double height);
    int TextAbsChange(CView* view, int block, int mode, double width, double height);
    int TextGradualChange(CView* view, int mode, int block, int from, int to);
    int ChangeSingleTextSize(int block, double width, double height, int index);
    int GetBlockWholeAlign(int block);
    int GetCurrWholeAlign();
    int GetBlockAdvDrct(int block);
    int GetCurrAdvDrct();
    int SetBlockAdvDrct(int element, int block, int flags);
    int SetCurrAdvDrct(int element, int flags);
    int SetBlockNewCols(int, int block, int columns, double gap);
    int SetBlockAlignStyle(int block, int style);
    int SetCurrAlignStyle(int style);
    int SetBlockForbidStyle(int block, int style);
    int SetCurrForbidStyle(int style);
    // Keeps the whole rectangle's left and top.
    int SetBlockSize(int block, double width, double height);
    int SetCurrSize(double width, double height);
    int SetBlockAdvToArc(int block, tagSTRINGINPUT* para, int& element);
    int SetCurrAdvToArc(tagSTRINGINPUT* para);
    int SetBlockAdvToCurve(int block, int graph, tagSTRINGINPUT* para);
    int SetBlockAdvToBorder(int element, int block, tagCURVELAYOUTPARA& para);
    int ResetCurveBlockPara(int block, tagCURVELAYOUTPARA& para);
    // The text parameters of a block for the dialogs; the text whole, sized to the text.
    int GetTextPara(int block, tagSTRINGINPUT& out);
    int GetTextPara(tagSTRINGINPUT& out);
    int GetTextPara(int block, CString& out);

    // New blocks, clipboard and attributes (textnewblock.cpp).
    int AddNewTextBlock(CView* view, CDrawOutput* output, int page);
    int AddNewTextBlock(CView* view, CDrawOutput* output, int page, CDPoint point);
    int AddNewTextBlock(CView* view, CDrawOutput* output, int page, CDPoint point, char* text);
    // The whole text of page 0 in rect; its element.
    int AddNewTextBlock(CDRect& rect);
    // The frame of a block made at a point: to the page's right and bottom, or page-sized.
    CDRect GetSuitableTextRect(CDPoint point, CDRect page);
    int PasteFrom(CView* view, CDrawOutput* output, CTextSet* clipboard, int page);
    // The selection as CF_TEXT on the system clipboard and formatted into clipboard; the copy's
    // first chunk there, 0 without a selection, -1 when this set is not active.
    int CopySelWordTo(CTextSet* clipboard);
    int CopySelWordTo(CTextSet* dest, EDITINFO* a, EDITINFO* b);
    void GetTextAttribute(EDITINFO* out, int block);
    // The block's rectangle and whole rectangle, which layout may widen; setting them rebuilds
    // the columns (the block is laid out by the caller).
    bool GetBlockFrame(int block, CDRect& rect, CDRect& whole) const;
    void SetBlockFrame(int block, const CDRect& rect, const CDRect& whole);

protected:
    // Command helpers (textcontent.cpp, textformat.cpp, textnewblock.cpp).
    // The selection ends in text order.
    void OrderedSelection(EDITINFO& a, EDITINFO& b);
    // Resolves the font slots of e that name a font to font-table indexes.
    void ResolveFonts(EDITINFO* e);
    // The drawing's journal as the character chain sees it (null without one).
    CWordChangeJournal* Journal() const;
    // 1-based counts along block's chain of the record at a position.
    int RecordOffset(int block, int chunk, int record) const;
    // Writes one attribute over the selection; both ends move to the next character.
    void ReplaceOverSelection(int kind, const tagWORDINFO& record);
    // The selection flag set, the whole block selected, fn() run, the flag cleared again.
    template <class Fn> int OverWholeBlock(int block, Fn fn);
    // The emptied block leaves: its element removed (or a new whole-page text), or a new block
    // left pending at the caret point.
    void RemoveEmptiedBlock(EDITINFO* e);
    // A piece of a block broken apart, from template with rect, holding the records a..b; its
    // element on the page.
    int AddSplitPiece(CView* view, tagTEXTBLOCK templ, CDRect rect, int chunkA, int recordA, int chunkB,
                      int recordB);
    // The block made in a table cell under point, or -1 when point is in no table.
    int AddTableCellBlock(CView* view, int page, CDPoint point, int flags);
    // 1 when block was the text of a table cell and left it.
    int RemoveFromTableCell(int block);
    // A table cell's text continued: the caret moved to its end.
    void ContinueBlock(int block);
    // The block's setters end: dirty, laid out, selection flag cleared.
    int FinishBlockChange(int block);

    // Row and column records of a caret (caretmove.cpp): the column record's flags and the row;
    // false when the row field is not a row.
    bool CaretRow(const EDITINFO* e, int& flags, tagROWINFO& row) const;
    // Left or right one place along the row (across the columns of vertical text).
    int MoveAlongRow(EDITINFO* e, bool right);
    int WalkForward(EDITINFO* e, tagROWINFO& row, int flags);
    int WalkBackward(EDITINFO* e, tagROWINFO& row, int flags);
    // Input helpers (textinput.cpp).
    void InheritFormatBeforeCaret();
    void RefreshFontStructs(EDITINFO* e);
    void FlushTyped(CView* view, CDrawOutput* output, int page);
    void InsertTyped(CView* view, CDrawOutput* output, int page, const char* text);
    // A piece of a selection region (textselect.cpp), client pixels, added to out.
    void AddRgnPiece(CRgn& out, bool& made, CView* view, CDRect piece);
    int AddNewBlockFor(EDITINFO* e, CDRect& rect, int page, int flags);
    // The block's rectangle and whole rectangle become one new rectangle.
    void ReplaceRects(tagTEXTBLOCK& b, CDRect rect);
    // m becomes the block's transform (its columns' too), its rectangle the whole one through m.
    void UseMatrix(int block, CMatric& m);
    // Rectangles, rows and characters mapped from one frame into another.
    void ScaleRowsAndCharacters(int block, const CDRect& from, const CDRect& to, double sx, double sy);
    // The block takes rect and is laid out again; the characters keep their size.
    void ReflowInto(int block, const CDRect& rect);
    // The characters of the block's whole chain copied into dest; the new chain's first chunk.
    int CopyChain(CTextSet* dest, int block);
    // An exact copy of a text along the material border as an element of dest.
    int CopyBorderText(CDrawBook* dest, int block, int page, int onPage);
    // A copy of the curve block record in to, along graph, laid out along figures.
    int AddCurveCopy(CTextSet* to, tagTEXTBLOCK record, tagCURVELAYOUTPARA layout, int graph, int page,
                     const CDRect& rect, CFigureArray& figures);
    // Re-layout after a small edit (recalcquick.cpp): what the last layout of a plain block read
    // and where its rows began; 1 when the block was laid out that way.
    struct QuickLayout;
    struct ChainMap;
    struct QuickLayouts {
        QuickLayouts();
        ~QuickLayouts();
        std::map<int, std::unique_ptr<QuickLayout>> map;
        std::unique_ptr<ChainMap> chain; // the chain walked last, its buffers kept for the next walk
        int relayouts = 0;               // recalculations done by re-laying the rows of an edit
    };
    int QuickRecalc(int block);
    // Lays out old row t again where the re-laid rows end; true when it came out as it was.
    bool Readopt(const QuickLayout& q, int t, int delta, int chunk, int record, const CDRect& area,
                 const ChainMap& map, const tagTEXTBLOCK& b);
    void KeepQuickLayout(int block, const std::vector<CDRect>& areas);
    void ForgetQuickLayout(int block);
    bool QuickEligible(int block, int& column) const;
    // The chunks of the chain from chunk and their first offsets; false for a broken chain and,
    // with checkRecords, for one with shaped or contextual letters.
    bool MapChain(int chunk, ChainMap& map, bool checkRecords);
    // row starts at chunk, record over a and is laid out in it, a becoming the area it takes; 1
    // when the text ends in the row.
    int LayOutRow(tagROWINFO& row, int chunk, int record, CDRect& a, bool vertical, int forward, int multi,
                  int forbid);
    // chunk, record move on to the first real word from there, when there is one.
    void SkipToRealWord(int& chunk, int& record);
    // What is left of whole for the row after one that took a.
    static CDRect NextRowArea(const CDRect& whole, const CDRect& a, bool vertical, int forward);
    // The column's transform in storage, or null.
    CMatric* ColumnMatrix(int column, CMatric& storage);
    // fn(column) for each column of block that is a block record.
    template <class Fn> void ForEachColumn(int block, Fn fn) {
        CDWordArray columns;
        GetColumns(block, columns);
        for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
            const int column = int(columns[c]);
            if (IsBlock(column)) fn(column);
        }
    }
    // fn(row) with a copy of each row of column that is stored.
    template <class Fn> void ForEachStoredRow(int column, Fn fn) {
        CDWordArray rows;
        GetRows(column, rows);
        for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
            const int id = int(rows[k]);
            if (id < 0 || id >= m_arrRowInfo.GetSizes()) continue;
            tagROWINFO row = m_arrRowInfo.ElementAt(id);
            fn(row);
        }
    }
    // For each column of block: its rectangles (block's own excepted) become rect(whole rectangle),
    // then row(id) for each of its rows (texttransform.cpp).
    template <class RectFn, class RowFn> void TransformColumns(int block, RectFn rect, RowFn row);
    CGraphSet* GraphSet() const;
    // A copy of the block's curve record; false when it has none.
    bool CurveLayout(int block, tagCURVELAYOUTPARA& out) const;
    int SpaceAndPoints(int block, CFigureArray& path, tagCURVELAYOUTPARA& layout,
                       CArray<CDPoint, CDPoint>& points, CArray<CDPoint, CDPoint>& directions);
    // The block and its columns as the recalculation walks them.
    int LayOutChain(int block, bool whole);
    // A continuation block of block on the next page; its identifier.
    int AddContinuation(int block, int chunk, int record);
    void WidenBlock(int block);
    // The first block of a block's chain.
    int ChainHead(int block) const;
    // Releases a block record with its own rectangle.
    void ReleaseBlock(int block);

    int m_bCaret = 0;
    EDITINFO m_SelStart;
    EDITINFO m_SelEnd;
    int m_bSelected = 0;
    EDITINFO m_CurrEditInfo;
    int m_bActive = 0;
    char* m_pTypeBuffer = nullptr;
    int m_nTypeCount = 0;
    int m_nTypeCapacity = 1024;
    int m_nCharInputStatus = 0;
    int32_t m_bLeadByte = 0; // 1 while a lead byte waits for its second byte
    BYTE m_LeadByte = 0;
    int m_bMouseDown = 0;
    int m_bNewBlock = 0;
    CDPoint m_NewBlockPoint;
    CTextBlockCollect m_arrTextBlock;
    std::vector<int> m_wantedBlocks; // of SetWantedBlocks, first one first
    CWordInfoCollect m_WordInfo;
    CRowInfoCollect m_arrRowInfo;
    CCurveLayoutParaCollect m_arrCurveAttr;
    CCorrespondingCollect m_SonBlock; // block -> column records
    CCorrespondingCollect m_RowIndex; // column -> rows
    QuickLayouts m_quick;
    std::vector<CDRect>* m_areaTrace = nullptr;    // the areas rows are laid out in, while recorded
    std::vector<std::pair<int, int>> m_reachTrace; // and the last character each read
};

// The input attributes of from copied into to (fonts, colour, alignment, sizes, spacings,
// rotation, offsets and the font choices but their active flags), so typing goes on in them.
void CopyEditAttribute(EDITINFO* to, EDITINFO* from);
