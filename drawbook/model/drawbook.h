// CDrawBook: the whole drawing of one document. Element records (the record index is the element
// id, a 16-bit value wherever ids travel), the page and group maps, the element sets, the colour
// and hatch tables, the selection, the material border and the engraving data of the elements.
// Its stored form is the chunked document body (WriteToFile, LoadFromFile).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "drawbook/model/baseset.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/model/fontchunk.h"
#include "drawbook/output/gravemanager.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/structcollect.h"

class CArchive;
class CCutGraphSet;
class CFigureArray;
class CFile;
class CMatric;
class CWnd;
struct tagCURVELAYOUTPARA;
struct tagCUTTERPARA;
struct tagGRAVEFILEPARA;
struct tagSTRINGINPUT;
class CGraphSet;
class CImageSet;
class CTableSet;
class CTextSet;
class CUndoRedo;
class CView;

class CDrawBook {
public:
    // The body version written.
    static constexpr int kBodyVersion = 115;

    CDrawBook();
    ~CDrawBook();
    CDrawBook(const CDrawBook&) = delete;
    CDrawBook& operator=(const CDrawBook&) = delete;

    // Virtual operations of the drawing.
    virtual void DrawPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page, int withSelection);
    virtual void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int id);
    virtual void DrawSlctPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page);
    virtual void DrawUnSlctPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page);
    virtual void DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page, int id);
    virtual void DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page, CWordArray& ids);
    virtual void DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page);
    virtual void DrawKnot(CDC* dc, CDrawOutput* output, CDRect& clip, int, int);
    virtual void FinishOperator();
    virtual CDRect GetEleRectOut(int id);
    virtual int GetCursorStatus(CDPoint& point, double t, int page, int& id);
    virtual int GetAllCursorStatus(CDPoint& point, double t, int page, int& id);
    // Pointer and key input; mode 1 (text editing) hands it to the text set, any other mode
    // ignores it.
    virtual void OnLButtonDown(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page,
                               int mode);
    virtual void OnLButtonUp(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page,
                             int mode);
    virtual void OnMouseMove(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page,
                             int mode);
    virtual void OnKeyDown(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page,
                           int mode);
    virtual void OnChar(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page,
                        int mode);
    virtual void OnChar(CView* view, CDrawOutput* output, char* text, int a, int b, int mode);

    // Life.
    // Deletes the sets, empties the page and group maps and the selection, and takes the font
    // table back to its default font; element records, engraving data, colours, hatch styles,
    // version and multi-page flag stay.
    void ClearMyself();
    int GetVersion() const { return m_nVersion; }
    tagBORDERPARA GetBorderPara() const { return m_BorderPara; }
    int GetBorderID() const { return m_nBorderID; }
    void SetUndoRedo(CUndoRedo* undo) { m_pUndoRedo = undo; }
    // True for the drawing an undo journal keeps its copies in: copies to and from it are exact.
    bool IsJournalDrawing() const { return m_bJournalDrawing; }
    CUndoRedo* GetUndoRedo() const { return m_pUndoRedo; }

    // Sets. The graph set is made on first use; sets of the other kinds are found when present.
    CGraphSet* AddGraphSet();
    CGraphSet* GetGraphSet();
    int GetGraphSetIndex();
    int GetBaseSetNumber() const { return int(m_arrBaseSet.GetSize()); }
    CBaseSet* GetBaseSet(int position) const;
    // The image set, made on first use (null when it cannot be), and its position.
    CImageSet* GetImageSet();
    int GetImageSetIndex();
    // A picture of the element's engraving record as the style converts it: a black-and-white
    // version of the image element, copied for the record, which owns it. Null for an element
    // that is not an image or a picture that cannot be made.
    HDIB MakeGraveImage(int id, const tagGRAVEKNIFESTYLE& style);
    CImageSet* AddImageSet();
    // The text set, made on first use, and its position.
    CTextSet* AddTextSet();
    CTextSet* GetTextSet();
    int GetTextSetIndex();
    CTextSet* GetRelTextSet(int id) const;
    CImageSet* GetRelImageSet(int id) const;
    // The table set, made on first use, and its position.
    CTableSet* AddTableSet();
    CTableSet* GetTableSet();
    int GetTableSetIndex();
    CTableSet* GetRelTableSet(int id) const;
    // In page order, the first table element whose rectangle holds the point: its index in the
    // table set, -1 when none.
    int IsPtInTable(CDPoint& point, int page);
    // Fits an element of a table cell to the cell's rectangle; nothing to do for any element.
    void RecalcObjects(int, CRect&) {}
    // Texts and their elements.
    // The element of a text: its own, else the graph it is laid along; -1 when none.
    int GetTextRelEleID(int text);
    // A text element's index in the text set, else the first text laid along the element; -1.
    int GetRelTextID(int id);
    int GetEleIDbyTypeID(int set, int index);
    int GetSelTextIDArray(CWordArray& out);
    int GetSelTextIDArray(int id, CWordArray& out);
    int IsWholeTextID(int id) const;
    int GetCurrPageWholeTextID(int page) const;
    // The whole text of page 0 made in rect, or the one there moved and sized to it.
    void SetNewWholeText(CDRect& rect);
    // Copies of the elements ids moved by (dx, dy) on page, with the texts named in textIds
    // given the contents texts (in place when the character count equals lengths).
    void ReplaceCopy(CView* view, CWnd*, CWordArray& ids, CWordArray& textIds, CStringArray& texts,
                     CWordArray& lengths, double dx, double dy, int page);
    // The first set of the type, null when there is none.
    CBaseSet* FindSet(int type) const;
    int GetDrawBookIndex(int id) const;
    CBaseSet* GetRelBaseSet(int id) const;
    CGraphSet* GetRelGraphSet(int id) const;
    int GetEleTypeID(int id) const;

    // Element records. The adders answer -1 and add nothing when the id would pass 65535.
    int AddAnEle(int set, int index, int page);
    int AddAnSingleEle(int set, int index);
    int ChangeAnEle(int id, int set, int index, int page);
    void RemoveMainEle(int id);
    int IsEleExist(int id, int page) const;
    int GetAllEleID(CWordArray& out, int page) const;
    CDRect GetAllOutRect(int page);
    tagCombineEle GetEleRecord(int id) const { return m_arrCombineEle.GetAt(id); }
    // Whether id names a live record.
    int IsEleRecord(int id) const;
    int GetPageMaxKey() const { return m_PageIndex.GetMaxKeyID(); }
    void SetEleLayer(int id, int layer);
    void SetForbidPara(int id, tagFORBIDPARA& para);
    void AddEleAttr(int id, DWORD bits);

    // Selection, groups and locks.
    CWordArray& GetSelEleArray() { return m_arrSelEle; }
    // The selection: group leaders only, each once; position 0 is the first selection.
    // Empties it and answers how many entries it held.
    int ClearSelElements();
    int GetSelEleNumbers() const { return int(m_arrSelEle.GetSize()); }
    // position below GetSelEleNumbers() (the caller's duty).
    int GetSelEleID(int position) const;
    // 1 when id (or its group) is added as the first selection; 0 for a locked or whole-page
    // text element, and for one already selected, which becomes the first.
    int AppendNewSelEleID(int id);
    void RemoveSelByID(int id);
    void ResetFirstSel(int id);
    CDRect GetAllSlctRectOut();
    // Hit-testing: the first unlocked element of the page in drawing order under the point.
    int GetNearEleGraph(CDPoint point, int page, double t);
    // A click (keep: add to the selection) and a drag (whole: only elements wholly inside).
    void ChangeSlctStatus(CDPoint point, int page, double t, int keep);
    void ChangeSlctStatus(CDRect rect, int page, int keep, int whole);
    // The selected element whose corner handle is under the point with its four corners
    // (left top, left bottom, right bottom, right top); -1 when no corner answers.
    int GetNearPspcGraphRect(CDPoint point, double t, int page, CDPoint* corners);
    void CombineSelEle();
    void SplitEle(int group);
    int GetSonEleArray(int group, CWordArray& out) const;
    void ChangeNewParentID(CWordArray& ids, int group);
    int GetRealSelEleArray(CWordArray& out) const;
    int CanBeSplit(int id) const;
    int GetEleGroupID(int id) const;
    void SetEleLockStatus(int id, int lock);
    int GetEleLockStatus(int id) const;
    void SetSelLockStatus(int lock);
    void ClearAllObjLock(int page);

    // Colours and hatch styles.
    int LoadDefaultColor();
    int GetRGBColorNumbers() const { return int(m_arrColor.GetSize()); }
    COLORREF GetRGBColor(int i) const;
    CString GetRGBName(int i) const;
    int AddColorRef(COLORREF colour, CString& name);
    int ChangeColorRef(int i, COLORREF colour, CString& name);
    int RemoveColorRef(int i);
    int GetNearColorIndex(COLORREF colour) const;
    tagCHATCHSTYLE GetHatchStyle(int i) const;
    int SetHatchStyle(int i, tagCHATCHSTYLE& style);
    int AddNewHatchStyle(tagCHATCHSTYLE& style);
    int GetHatchStyleNumbers() const { return int(m_arrHatch.GetSize()); }

    // Transforms, export and copies.
    void Trans2DimSelected(CMatric* matrix, int copy, int page);
    void Trans2DimEle(CMatric* matrix, int id);
    int GetTransMatric(CMatric& matrix, int id);
    void GetRealPureGraphRing(CRingArray& out, int id);
    // The geometry rings of a graph element, the outline rings of any other.
    void GetRealGraphRing(CRingArray& out, int id);
    // Outline rings of the page's elements, bottom layer first; the rectangle is not used.
    void GetAllPureGraphRing(CRingArray& out, CDRect& rect, int page);
    void WriteEps(CFile& file, int page);
    void WritePlt(CFile& file, int page);
    void WriteDXF(CFile& file, int page);
    int CopyEleToDest(CDrawBook* dest, int id, int page, int onPage);

    // Imports (drawbook/output): DXF with its block table, EPS and AI. Each records the cause
    // of its last run in GetImportStatus (drawbook/output/importers.h); a damaged file leaves
    // the drawing as it was.
    void ProcessDXFFile(CDRect& box, CString& path);
    void AddDXFBlockData(CString& name, CWordArray& elements);
    int InsertDXFBlock(CString& name, C3DDPoint position, double* scale, double rotation, int columns,
                       int rows, double columnSpacing, double rowSpacing, CWordArray& inserted, CDRect& box);
    void RemoveDXFBlockData();
    void ProcessEpsFile(CDRect& box, CString& path);

    // Editing of elements; an element of a group takes its whole group along. The callers
    // journal moves, stretches and colours.
    void MoveEle(int id, CDPoint offset);
    // Factors (or a from side) below 1e-5 in magnitude leave the element unchanged.
    void StretchEle(int id, CDPoint base, double sx, double sy);
    void StretchEle(int id, CDRect& from, CDRect& to, int mode);
    // Moves (and journals) every selection entry; answers their number.
    int MoveAllSlct(CDPoint offset);
    void ChangeSelColorIndex(int colour);
    // Removal: of one element, of an element with its group, of the selection; RemoveOnlyEle
    // drops the record and leaves the set's data.
    void RemoveSingleEle(int id);
    void RemoveEle(int id);
    void RemoveAllSlct();
    void RemoveOnlyEle(int id);
    void RemoveOnlyEle(int set, int index, int page);
    // Layers of a page: 0 at the bottom, numbered without gaps.
    int GetMaxLayer(int page) const;
    int MoveEleBottomLayer(int id);
    int MoveEleTopLayer(int id);
    int MoveElePrevLayer(int id);
    int MoveEleNextLayer(int id);
    int AddAllEleLayer(int page);
    // 1 when no element of the page has the layer any more and those above moved down.
    int DelNullLayer(int page, int layer);

    // Shape replacement on the selection with groups expanded: each element used is journalled
    // (kind 2) and removed, each new ring-array element journalled as added; the selection ends
    // empty. A cutter without extent, an empty ring set or a selection without a usable element
    // changes nothing and records nothing. Results without rings make no element.
    void SplitSlctEle(int page, CRingArray& cutter);
    void CombineAutoCloseSelEles(int page);
    void CombineSelEles(int page);
    // operation 0 intersection, 1 exclusive or, 2 difference of the first closed element with
    // the following closed ones.
    void CombEles(int page, int operation);
    int CutSelByLine(int page, CDPoint& p1, CDPoint& p2);
    int CutSelByRect(int page, CDPoint& corner1, CDPoint& corner2, double angle);
    int CutSelByEllipse(int page, CDPoint& centre, double a, double b, double angle);
    int CutSelByRing(int page, CRingArray& cutter);
    // The first text of the selection (or the one already along the first graph) laid along the
    // first graph of the selection, which ends selected alone; 0 and nothing changed without a
    // graph or a text.
    int ChangeSelTextToCurve(tagSTRINGINPUT& layout);
    // Bold outlines of a text block's characters as new graph elements; the text stays.
    void ChangeTextBold(int text, double width, int colour, int side, int join, int mode);
    // Overlaps of every selected element's outline removed into new elements; the selection ends
    // empty.
    void DelTextIntersect();
    // Bold outline of an element as one new element (journalled as added); the element stays.
    void ChangeEleBold(int id, double width, int colour, int side, int join, int mode);
    // count concentric contours at distance, each a new element; progress through message 1424
    // to wnd (none for a null window), a reply of 0 stops and keeps what was made.
    void ChangeGraphBolder(CWnd* wnd, int id, double distance, int colour, int frame, int keep, int count,
                           int option);
    // The first graph element of the page that takes the part fill at the point, selected; -1.
    int ChangeElePartFill(CDPoint& point, int fill, int page);
    int GetRadiusCenter(int id, CDPoint& centre);
    // Add box: every selected graph element that carries no text (groups taken apart, the material
    // border left out) gets the rectangle around its rings, grown by the four margins, as one
    // more ring; the element keeps its id and selection and takes colour-only attributes (width
    // 0). Each change is journalled; answers the number of elements changed.
    int AddSelEleBox(double left, double right, double top, double bottom);
    // Concentric contour: the material border's shape scaled by ratio / 100 (width, height and
    // shape parameter), with lineWidth as its inner line's distance, centred in the material and
    // added as a new graph element of page 0 (journalled). The new id; -1 and nothing added
    // without a border or for a scaled shape without size.
    int AddSameBorder(double ratio, double lineWidth);

    // Material border: replaces the border element (normalising para: the material never
    // smaller than the shape); a type below 1 removes it.
    void SetNewBorder(tagBORDERPARA& para);
    // The curve that text along the border follows for the layout's kind (2 to 5); the arc
    // length for circle and ellipse borders, else length.
    double GetCurveBorder(CFigureArray& curve, tagCURVELAYOUTPARA& layout, CFigureArray& spare, double a,
                          double b, double length);

    // Output order and engraving output of a page's elements.
    // Appends ids to out: mode 0 as given; else in runs of equal engraving height, inner
    // rectangles before those holding them, siblings by SortRegion. Mode 2 also sorts ids by
    // height.
    void SortEleRect(CWordArray& out, CWordArray& ids, int mode);
    void WriteGraveFile(CFile& file, CMatric* matrix, CDRect& area, tagCUTTERPARA& device, int page, int pass,
                        int laser, int selectedOnly, int mode);
    void WriteGraveTXTFile(CFile& file, CDRect& area, tagGRAVEFILEPARA& para, CMatric& matrix, int pass,
                           int selectedOnly);
    int GetKnifeNumbers(CWordArray& out, CDRect& area);
    void DrawGravePage(CDC* dc, CDrawOutput* output, CDRect& clip, int page, CMatric* matrix,
                       int selectedOnly);

    // Multi-page flag, centre rectangle.
    // The flag is forced on while a page above 0 holds an element.
    int IsSupportMorePage();
    void ChangeSupportMorePage();
    // Sets the flag as given (the form the text code and its tests call).
    void ChangeSupportMorePage(int on) { m_bMorePage = on ? 1 : 0; }
    CDRect GetCenterRect() const { return m_rcCenter; }
    void SetCenterRect(const CDRect& rect) { m_rcCenter = rect; }
    void SetBorderPara(const tagBORDERPARA& para) { m_BorderPara = para; }

    // Document body.
    void Serialize(CArchive& ar);
    void WriteToFile(CArchive& ar);
    void LoadFromFile(CArchive& ar);
    // Whether the last LoadFromFile reached the body's end chunk; false when the body stopped
    // early (cut short, or a field that did not hold together).
    bool IsBodyReadWhole() const { return m_bBodyReadWhole; }
    DWORD WriteColorIndex(CArchive& ar);
    DWORD ReadColorIndex(CArchive& ar);
    DWORD WriteHatchStyleIndex(CArchive& ar);
    DWORD ReadHatchStyleIndex(CArchive& ar);
    DWORD WriteCenterRect(CArchive& ar);
    DWORD ReadCenterRect(CArchive& ar);
    DWORD WriteBorderPara(CArchive& ar);
    DWORD ReadBorderPara(CArchive& ar);
    DWORD WritePage(CArchive& ar, int page);
    // A page's element chunk with writeEle writing each element: loose elements as they come, a
    // group whole at its first member, the groups numbered from 1 in that order.
    DWORD WritePageWith(CArchive& ar, int page,
                        const std::function<DWORD(int id, int groupOrdinal)>& writeEle);
    DWORD ReadPage(CArchive& ar);
    DWORD WriteEle(CArchive& ar, int id, int groupOrdinal);
    DWORD ReadEle(CArchive& ar, int& id);
    // The font chunk: the drawing's font table unless replaced; the drawing owns it.
    CFontChunk* GetFontChunk() const { return m_pFontChunk.get(); }
    CFontMetricCollect* GetFontTable() const { return m_pFontChunk ? m_pFontChunk->GetFontTable() : nullptr; }
    void SetFontChunk(std::unique_ptr<CFontChunk> chunk) { m_pFontChunk = std::move(chunk); }
    // The body of a text laid along a graph; ends the body until the text set reads it.
    void ReadGraphText(CArchive& ar, int graph);

    CGraveManager& GetGraveManager() { return m_GraveManager; }

    // Output preparation (bodies in drawbook/output).
    // The cut rings of page para.nPage (of the selection on it, when there is one) into set.
    void PrepareCutData(CWnd* wnd, CCutGraphSet* set, tagCUTOUTPARA& para);
    // The clipped outline rings of the page's elements (or the selection's) meeting region,
    // transformed by matrix when given, into closedRings or openRings.
    void PrepareGraveData(CRingArray* closedRings, CRingArray* openRings, CDRect& region, int page,
                          CMatric* matrix);
    // The page drawn in one colour: what each element of that colour leaves visible.
    void DrawPageSlctColor(CDC* dc, CDrawOutput* output, CDRect clip, int colour, int page, int black);
    // The shapes of colour that element id leaves visible under the elements above it; their
    // number.
    int DrawSingleEleSlctColor(CDC* dc, CDrawOutput* output, CDRect& clip, int id, int colour, int page);

    // Laser part colour fill (drawbook/output/laserpaths.cpp): the selected elements (all, and
    // selected, when none is) lose their engraving records and get one laser record per style
    // and element with rings of the style's colour, or with merge one per style for all of them.
    void LaserPartColorFill(CArray<tagGRAVEKNIFESTYLE, tagGRAVEKNIFESTYLE>& styles, int merge);
    // Pen paths (drawbook/output/penpaths.cpp): the element's records replaced by an outline
    // record, a fill record, or both (fill first), output kind 3; swapXY 1 when the caller has
    // exchanged x and y of the rings and region.
    void CalcDrawPath(int id, CDRect& region, CRingArray& rings, int outline, int fill, int bands,
                      float bandHeight, int fillMode, float spacing, float penWidth, int swapXY);
    void CalcDrawPathOnlyDraw(tagGRAVEDATA* data, CRingArray& rings, int bands, float bandHeight,
                              CDRect region);
    // Fill modes 0 and 1: the laser scan lines as strokes.
    void CalcDrawPathSimpleFill(tagGRAVEDATA* data, int fillMode, CRingArray& rings, int bands,
                                float bandHeight, CDRect region, float spacing, float penWidth);
    // Fill mode 2 (connected strokes); modes 3 and above (separate strokes) come the same way.
    void CalcDrawPathConnect(tagGRAVEDATA* data, int fillMode, CRingArray& rings, int bands, float bandHeight,
                             CDRect region, float spacing, float penWidth);

    // Engraving preparation (drawbook/output/graveentry.cpp); each answers the number of elements
    // it walked. The selected elements, each by itself (mode 0, or mode 1 with the style's
    // nOption 1), else as one inlay result of the first with the page-0 elements inside it.
    int PrepareSelGraveData(CWnd* wnd, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                            tagGRAVEKNIFEPARA& knife2, int option, int mode);
    // Every element of the page by itself, in page order, into an emptied manager.
    int PrepareAllGraveData(CWnd* wnd, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                            tagGRAVEKNIFEPARA& knife2, int option, int page);
    // The sign board element with the page's content (or, for kinds 11 to 13, the board alone)
    // as one result of the board.
    int PrepareChapterGraveData(CWnd* wnd, int boardID, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                                tagGRAVEKNIFEPARA& knife2, int option, int page, double extraDepth);
    // One continuous laser line through the page's closed rings from start, with each open
    // path spliced in as an out-and-back detour; one record under the page's first element.
    int PrepareLineSplitData(CWnd* wnd, int page, CDPoint start);
    // One laser sweep record of all the page's rings.
    int PrepareSwapAllGraveData(CWnd* wnd, tagGRAVEKNIFESTYLE& style, CDRect& area, int page);

protected:
    friend class CUndoRedo;
    // One element record of a body with its set body; steps shared by ReadPage and ReadEle.
    // Returns the new id or -1; prevGroup and head carry the page reader's group state (null for
    // ReadEle).
    int ReadOneEle(CArchive& ar, int page, bool onPage, int* prevGroup, int* head, DWORD& bytes);
    // The set of a body's set type, created when missing; null for a kind not built here.
    CBaseSet* GetSetOfType(int type, int& position);
    int NewRecord(int set, int index, int page, bool onPage);
    // The last eleven words of a new element record: no forbidden region.
    virtual tagFORBIDPARA NewRecordTail() const { return NewForbidPara(); }
    // Move or stretch id, or every member of its group, texts only when asked (the journal
    // keeps the texts of a move or stretch whole and applies it to the rest).
    void MoveMembers(int id, CDPoint offset, bool texts);
    void StretchMembers(int id, CDPoint base, double sx, double sy, bool texts);
    // The elements of the continuation blocks of the text id heads, in chain order.
    std::vector<int> GetContinuedEles(int id);
    // The element of the first block of the text whose chain id's block continues; id itself
    // for any other element.
    int GetTextHeadEle(int id);
    // Gives the record of id another set and index, keeping m_RecordsAt in step; the set and
    // index of a record change only here and in NewRecord.
    void PlaceRecord(int id, int set, int index);
    // The first id in the page map of page whose record holds set and index, -1 when none.
    int FindOnPage(int set, int index, int page) const;
    int WalkPage(int set, int index, int page) const;
    // Takes id out of its page list and its group and frees its record; answers whether the
    // page listed it.
    bool UnlistAndFree(int id, bool removeData);
    static uint64_t PairKey(int a, int b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); }
    // A copy of an engraving record for another element: everything but the id and the
    // element, with a picture of its own.
    static tagGRAVEDATA* CopyGraveRecord(const tagGRAVEDATA& src);
    // The copy's engraving records made anew for its outline as the source's were made.
    void RegraveCopy(int source, int copy);
    // Reads and drops the engraving data that follows a set body that made no element.
    void SkipGraveData(CArchive& ar);
    // Pre-output shape checks (drawbook/output/shapechecks.cpp): faults reported with the
    // caller's format; open and self-crossing outlines replaced by repaired graph elements.
public:
    int CheckAllUnCloseErr(CFile& report, CString& format, int page);
    int CheckSelUnCloseErr(CFile& report, CString& format);
    int CheckAllSelfIntersectErr(CFile& report, CString& format, int page, int mode);
    int CheckSelSelfIntersectErr(CFile& report, CString& format, int mode);
    int CheckAllMutualIntersectErr(CFile& report, CString& format, int page);
    int CheckSelMutualIntersectErr(CFile& report, CString& format);

protected:
    int CheckAndReplaceEles(CWordArray& ids, CFile& report, CString& format, int kind, int mode,
                            CWordArray& made, CWordArray& kept);
    // Shared steps of the shape replacements (drawbookcut.cpp).
    int AddRingEle(int page, CRingArray& rings, int colour);
    void JournalAndRemove(int id);
    void JournalAdded(int id);
    void CutEleByRing(int id, CRingArray& cutter);
    // The page's elements in page-map order.
    void PageOrder(CWordArray& out, int page) const;
    // One element's engraving records: an image through the image preparations, any other
    // element's outline rings through the manager.
    void PrepareOneGraveData(CWnd* wnd, int id, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                             tagGRAVEKNIFEPARA& knife2, int option);
    // The elements of the page that the operations of the output choose, in drawing order.
    void ChooseOutputEles(CWordArray& out, int page, const CDRect* area, int selectedOnly);

    // DXF block table.
    CStringArray m_arrBlockName;
    CWordArray m_arrBlockEle;
    CWordArray m_arrBlockCount;
    CWordArray m_arrSelEle;
    CCombineEleCollect m_arrCombineEle;
    // The slot the next new record takes when it is free (the journal restoring an element
    // under its old id); -1 for the first free slot.
    int m_nWantedID = -1;
    bool m_bJournalDrawing = false;     // the undo journal's own drawing
    CCorrespondingCollect m_PageIndex;  // page -> ids in order of addition
    CCorrespondingCollect m_GroupIndex; // group id -> members
    // Indexes that spare FindOnPage a walk of the page: the ids of the records holding each
    // (set, index) with set >= 0, and every (page, id) that the page map lists.
    std::unordered_multimap<uint64_t, WORD> m_RecordsAt;
    std::unordered_set<uint64_t> m_PageListed;
    CUndoRedo* m_pUndoRedo = nullptr;
    CGraveManager m_GraveManager;
    CPtrArray m_arrBaseSet;
    CArray<COLORREF, COLORREF> m_arrColor;
    CStringArray m_arrColorName;
    CArray<tagCHATCHSTYLE, tagCHATCHSTYLE> m_arrHatch;
    int m_nVersion = 0;
    bool m_bBodyReadWhole = false;
    // The highest page number of the body read so far, -1 before the first page.
    int m_nBodyPage = -1;
    int m_bMorePage = 0;
    CDRect m_rcCenter;
    tagBORDERPARA m_BorderPara{};
    int m_nBorderID = -1;
    std::unique_ptr<CFontChunk> m_pFontChunk;
};
