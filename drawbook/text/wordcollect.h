// The record chunks of the texts of a drawing and the operations that edit them.
//
// Chunks are zero-filled moveable global memory, locked for their lifetime and named by their
// index (int16 in heads and links). Positions are (chunk, record); text is inserted before the
// record at a position, and a chunk's end or link record index is the position after its last
// record.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "drawbook/text/bitmapbuff.h"
#include "drawbook/text/weiword.h"
#include "drawbook/text/wordinfo.h"
#include "geombase/dpoint.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class CArchive;
class CDrawBook;
class CDC;
class CDRect;
class CFile;
struct tagROWINFO;
class CFontMetricCollect;
struct tagFontMetric;
class CDrawOutput;
class CGraphSet;
class CMatric;
class CRingArray;
class CWordArray;
class CFigureArray;
struct tagCURVELAYOUTPARA;
class CWnd;
class CCutGraphSet;
struct tagCUTOUTPARA;

class CWordInfoCollect {
public:
    static constexpr int kDefaultCapacity = 256;
    CWordInfoCollect();
    explicit CWordInfoCollect(unsigned capacity);
    ~CWordInfoCollect();
    CWordInfoCollect(const CWordInfoCollect&) = delete;
    CWordInfoCollect& operator=(const CWordInfoCollect&) = delete;

    void SetRelativeClass(CDrawBook* book) { m_book = book; }
    // Frees every chunk and empties the free list.
    void RemoveAll();
    int Capacity() const { return m_capacity; }
    int ChunkCount() const { return int(m_chunks.size()); }
    const std::deque<short>& FreeList() const { return m_free; }

    // The records of a chunk. Callers may change characters through it; attribute records are
    // changed through the primitives, which keep the per-chunk summaries of look-ups current.
    tagWORDINFO* GetTextBlockInfo(int chunk) const;
    // Index of the end or link record plus one; -1 for a bad index or a chunk without one.
    int GetCurrBlockUsed(int chunk) const;
    int GetNextBlock(int chunk) const;
    int GetPrevBlock(int chunk) const;

    // Edit tracking: every change of a chunk's records (insertions, removals, splits, codes and
    // attribute values changed in place, a chunk taken or freed) gives the chunk the next tick
    // of the edit clock, so a re-layout finds the chunks changed since it last looked without
    // reading their records. Places and shown codes are not edits.
    uint64_t EditClock() const { return m_editClock; }
    // The clock's value at the chunk's latest change; 0 for a bad index.
    uint64_t ChunkStamp(int chunk) const { return Valid(chunk) ? m_stamp[size_t(chunk)] : 0; }
    // Counts attribute records entering, leaving or changing value anywhere.
    uint64_t AttributeEpoch() const { return m_attributeEpoch; }
    // For a caller that changed the chunk's records through GetTextBlockInfo (codes, not places
    // or shown codes).
    void MarkChanged(int chunk) {
        if (Valid(chunk)) Touch(chunk);
    }

    // A new chain of one empty chunk; -1 when no chunk can be had.
    int AddNewTextBlock();
    // A new chain holding two full runs of e; e's chunk and record get the position between them.
    int AddNewTextBlock(EDITINFO* e);
    // A new empty chunk linked after chunk; -1 when none can be had.
    int AppendTextBlock(int chunk);
    // Puts the chunk and every chunk after it on the free list; -1.
    int RemoveTextBlock(int chunk);

    // Inserts n records before the position and moves the position past them. Returns n, or 0
    // when a chunk could not be had; the text is then as it was.
    int InsertNewWordInfo(int& chunk, int& record, const tagWORDINFO* records, int n);
    // Removes n records from the position on, following the chain. Chunks after the first that
    // are emptied on the way go back to the free list; the position stays where it was.
    void RemoveWordInfo(int& chunk, int& record, int n);

    int SetWordInfo(const EDITINFO* e, tagWORDINFO* out) const;
    void SetOldWordFlag(tagWORDINFO* out, const EDITINFO* e, int kind) const;
    int SetDiffWordInfo(tagWORDINFO* outA, tagWORDINFO* outB, const EDITINFO* a, const EDITINFO* b) const;
    int GetEditInfo(EDITINFO* e, const tagWORDINFO* records, int n) const;
    // Applies one attribute record to e (kind 5: slots 0 and 1, slot 2 when not negative).
    static void ApplyAttribute(EDITINFO* e, const tagWORDINFO& w);
    int GetCurrentEditInfo(EDITINFO* e, int chunk, int record) const;
    int GetFormatInfo(int chunk, tagWORDINFO* first, tagWORDINFO* last) const;
    double GetMaxFontWidth(int chunk) const;

    int GetPrevRealWord(int& chunk, int& record, EDITINFO* e, int skipStart) const;
    int GetNextRealWord(int& chunk, int& record, EDITINFO* e, int skip) const;
    int MovePrev(int& chunk, int& record) const;
    int MoveNext(int& chunk, int& record) const;
    int GetParaFinishPos(int& chunk, int& record) const;

    int InsertString(int& chunk, int& record, EDITINFO* wanted, const char* text, int mode);
    int ReplaceTextContent(int chunk, int record, const CString& text);
    void SelectAllBlock(EDITINFO* start, EDITINFO* end, int chunk) const;
    // The position of the n-th counted record (records 1 to used - 2 of each chunk, empty chunks
    // passed over); record 1 of the last chunk when n runs past the end.
    int GetWordStartPos(int chunk, int n, int& outChunk, int& outRecord) const;
    int GetBlockSize(int chunkA, int recordA, int chunkB, int recordB) const;
    // The 1-based count along the chain from firstChunk of the record at the position (a chunk's
    // end counts as the record after it): what the undo journal's ranges hold.
    int GetRecordOffset(int firstChunk, int chunk, int record) const;
    int CopyToNewBlock(int chunkA, int recordA, int chunkB, int recordB);
    int CopyTo(CWordInfoCollect* dest, int& destChunk, int& destRecord, int chunkA, int recordA, int chunkB,
               int recordB) const;
    int CopyToString(int chunkA, int recordA, int chunkB, int recordB, char* buffer, int size) const;
    static int CopyToString(char* buffer, int start, int size, const tagWORDINFO* records, int n);

    int RemoveWord(int& startChunk, int& startRecord, int& endChunk, int& endRecord);
    int RemoveSelWord(int& startChunk, int& startRecord, int& endChunk, int& endRecord);
    int ReplaceWordAttriute(int& startChunk, int& startRecord, int& endChunk, int& endRecord,
                            unsigned char kind, tagWORDINFO record, CWordChangeJournal* undo, int element,
                            int firstChunk);

    // Character sizes (textsize.cpp), over the characters from the first position up to the first
    // character at or after the second; every change is an attribute written with
    // ReplaceWordAttriute, journalled for element (a text block) when undo is given.
    // The printed size: mode 1 the largest outline fits width by height, 2 each character's
    // outline does, 3 by width, 4 by height, others the nominal sizes. Outlines without width or
    // height keep their size.
    int TextAbsChange(int& startChunk, int& startRecord, int& endChunk, int& endRecord, int mode,
                      double width, double height, CWordChangeJournal* undo, int element = -1,
                      int firstChunk = -1);
    // The index-th character from the range's start (not bounded by its end) gets width and
    // height; the positions become that character's and the one after it.
    int ChangeSingleTextSize(int& startChunk, int& startRecord, int& endChunk, int& endRecord, double width,
                             double height, int index, CWordChangeJournal* undo, int element = -1,
                             int firstChunk = -1);
    // Heights (heightFlag non-zero) or widths graded from one value to the other.
    int TextGradualChange(int& startChunk, int& startRecord, int& endChunk, int& endRecord, int heightFlag,
                          double from, double to, CWordChangeJournal* undo, int element = -1,
                          int firstChunk = -1);

    // Character positions of a chain (textsize.cpp): the first chunk of the chain holding
    // chunk; the count of characters before a position; the n-th character (0-based), false
    // past the last (the position is then the chain's end).
    int ChainStart(int chunk) const;
    int CharactersBefore(int first, int chunk, int record) const;
    bool NthCharacter(int first, int n, int& chunk, int& record) const;

    // The font table of the texts (made on first use).
    CFontMetricCollect& FontTable();
    // Gives the font records from position A up to B (excluded) the indexes of their fonts in
    // the table to, looked up or added; negative indexes stay.
    int ChangeFontID(int chunkA, int recordA, int chunkB, int recordB, CFontMetricCollect* to,
                     CFontMetricCollect* from);
    // Sets every character's shown code of the chain to its code, then shapes the runs of
    // single-byte characters with bit 7 set in one TrueType font that shapes glyphs.
    int SetRealShowWord(int chunk);
    // Shapes one run at cell height 512: the k-th character gets the glyph g - 1 - k of the g
    // glyphs in visual order (0 from g on), each glyph's advance goes into the font's glyph width
    // table; the run and both lists are emptied. 0 for an empty run.
    int ResetWordGlyph(CDC* dc, const CString& face, int charSet, CString& run, CWordArray& chunks,
                       CWordArray& records, tagFontMetric& font);

    // The row bitmap cache of the texts: cells of laid-out rows kept for redraws.
    void ClearAllRowTextBmp() { m_RowTextBmp.ClearAllBmp(); }
    int GetSuitableTextBmp(CRect& out, CSize size) const {
        return m_RowTextBmp.GetSuitableBmpRect(out, size);
    }
    int SetSuitableBmp(int owner, CRect pixels) { return m_RowTextBmp.SetSuitableBmp(owner, pixels); }
    // Frees the cells of the region that belong to the owner.
    void RemoveTextRowBmp(int owner, CRect pixels) { m_RowTextBmp.RemoveBmp(owner, pixels); }
    CBitmap* GetRowTextBmp() const { return m_RowTextBmp.GetBitmap(); }
    // Frees the cells of the row's cached rendering and clears its cached flag.
    void ReleaseRowBmp(tagROWINFO& row);
    // The pixels a row rendering of the box's pixel size holds: one more column and row, which
    // outlines on the box's right and bottom edges cover, where the cache has room for them.
    CSize RenderedSize(int width, int height) const;
    // The cache itself, for its creation on the first drawing.
    CBitmapBuff& GetRowTextBmpBuff() { return m_RowTextBmp; }

    // Output preparation of one row's characters (bodies come with the cut output).
    void PrepareRowData(CWnd* window, CDC* dc, CCutGraphSet* cut, tagROWINFO* row, int flags, CMatric* matrix,
                        tagCUTOUTPARA& para);
    void PrepareRowData(CWnd* window, CDC* dc, CRingArray& out, tagROWINFO* row, int flags, CMatric* matrix,
                        tagCUTOUTPARA& para);

    // Row and column layout: fills the row record and the positions of its characters from the
    // row's first position within area, which receives the row's rectangle. 1 when the text ended
    // in the row.
    int LayoutHorzRowInfo(tagROWINFO* row, CDRect& area, int forward, int, int forbid, int justify);
    int LayoutVertColInfo(tagROWINFO* row, CDRect& area, int forward, int, int forbid, int justify);
    // The last character the latest row layout read; chunk -1 when it read to the text's end.
    void LastReach(int& chunk, int& record) const {
        chunk = m_reachChunk;
        record = m_reachRecord;
    }
    // -1 when A lies before B, 0 when equal, 1 after.
    int ComparePosition(int chunkA, int recordA, int chunkB, int recordB) const;
    // 1 when the character at or before the position lies within the row.
    int WordInThisRow(tagROWINFO* row, int chunk, int record) const;
    // Adds the offset to every character of the row; 1.
    int Move(tagROWINFO& row, CDPoint& offset);
    void ResetFlags(CStringArray& head, CStringArray& tail);
    // Changes whenever the rules of layout (the forbidden lists) change.
    unsigned LayoutRules() const { return m_layoutRules; }
    // The character list of an older-format text: chunk receives the new chain, -1 when the list
    // is empty or bad (then nothing is added).
    void LoadFrom(CFile& file, int& chunk);
    // The records of the chain from firstChunk: 4 + 20 n bytes.
    DWORD WriteToFile(CArchive& ar, int firstChunk) const;
    // A new chain of the records read; firstChunk receives it. The count must fit the bytes left,
    // else the body ends (CBodyEnd) with nothing added.
    DWORD ReadFromFile(CArchive& ar, int& firstChunk);

    // Changes the value of an attribute record in place (slot: which double), keeping the
    // look-ups of the attributes in force valid.
    void SetAttributeValue(int chunk, int record, double value, int slot = 0);
    // Multiplies every width-ratio record of the chain from block by ratio (text fitted to a
    // border arc); a ratio that is not a positive number changes nothing.
    void ChangeTextWidthRatio(int& block, double ratio);
    // Scales the chain's positions about origin (then moves them by offset) and its size-like
    // attributes: widths by sx, heights by sy, spacings along and across the writing direction.
    void Stretch(int chunk, int flags, CDPoint& origin, CDPoint& offset, double sx, double sy, int);

    // Row drawing. The box of the character at a position (e's code and shown code from its
    // record), and the box of its actual outline.
    CDRect GetWordOutRect(int chunk, int record, EDITINFO* e, CMatric* matrix);
    CDRect GetWordRealOutRect(int chunk, int record, EDITINFO* e, CMatric* matrix);
    // Draws the row's characters, through the row bitmap cache where the row qualifies (the
    // row's cache fields change). 1 when the row misses clip or was drawn into the cache.
    int DrawOneRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, CMatric* matrix,
                   int horizontal);
    // Draws the row again from the character before from on (from moves there); 0, or 1 when
    // the row misses clip.
    int DrawOneRowAfter(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, CMatric* matrix,
                        EDITINFO* from, int horizontal);
    // The nodes of the row's characters; 0 when the row has no character.
    int DrawKnotOneRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, int horizontal,
                       CMatric* matrix);
    // One graph element on page per drawn character of the row, ids appended; 0 when the row
    // has no character.
    int ChangeOneRowToGraph(CGraphSet* graphs, tagROWINFO* row, CMatric* matrix, CWordArray& ids, int page,
                            int horizontal);
    // Appends the outlines of the row's characters to out.
    void GetGraphFromRow(CRingArray& out, CDC* dc, tagROWINFO* row, int horizontal, int spare,
                         CMatric* matrix);

    // Text along a path. The widths of the chain's characters (their sum is the result), the
    // largest ascent and descent, the first and last widths, the spacing units and characters.
    double GetStringLength(int chunk, double& ascent, double& descent, double& firstWidth, double& lastWidth,
                           int& units, int& characters, int wordMode, int orientation);
    // Appends a point on the path and a direction per character, space shared by the gaps.
    void GetWordPosAndDrct(int chunk, double space, CFigureArray& path, tagCURVELAYOUTPARA& layout, int units,
                           int characters, CArray<CDPoint, CDPoint>& points,
                           CArray<CDPoint, CDPoint>& directions);
    // Places the characters at the points, turned by the directions (rotation attributes around
    // turned characters); the union of their boxes, also the row's rectangle.
    CDRect ResetWordPosAndDrct(tagROWINFO& row, int chunk, CArray<CDPoint, CDPoint>& points,
                               CArray<CDPoint, CDPoint>& directions);
    // Points and placement in one pass (no fixed gap; the centre of the path's box).
    void ResetWordPosAndDrct(tagROWINFO& row, int chunk, double space, CFigureArray& path,
                             tagCURVELAYOUTPARA& layout, int units, int characters);

    // Caret positions in a row (caretmove.cpp). flags are the row's direction flags.
    // The caret point of e's position: 1, or 0 when the chain has no character.
    int SetCaretPos(EDITINFO* e, int flags, int atRowEnd);
    // The character of the row nearest the point between the two positions; 0 when the row has
    // no character.
    int SetCurrCaretPos(EDITINFO* e, tagROWINFO* row, CDPoint point, int firstChunk, int firstRecord,
                        int lastChunk, int lastRecord, int flags);
    int MovePrevWord(EDITINFO* e, tagROWINFO* row);
    int MoveNextWord(EDITINFO* e, tagROWINFO* row, int flags);
    int MoveRowHome(EDITINFO* e, tagROWINFO* row);
    int MoveRowEnd(EDITINFO* e, tagROWINFO* row, int flags);
    // The character of the row under e's x (y in SetRowVertPos) before a row change.
    int SetRowHorzPos(EDITINFO* e, tagROWINFO* row, int flags);
    int SetRowVertPos(EDITINFO* e, tagROWINFO* row);
    // The advance of the character at the position with e's attributes (its code and shown
    // code in e); a contextual letter in its form.
    double CaretAdvance(EDITINFO* e, int chunk, int record);

    int GetWeiWordStatus(const EDITINFO* e);
    CWeiWordChange& WeiWordChange() { return m_weiWord; }
    // The values of sections "FORBID HEAD" and "FORBID TAIL" of the settings file.
    const CStringArray& ForbidHead() const { return m_forbidHead; }
    const CStringArray& ForbidTail() const { return m_forbidTail; }

protected:
    int IsForbidHead(unsigned code) const;
    int IsForbidTail(unsigned code) const;

private:
    // One row or column; vertical selects the column rules.
    int LayoutRow(tagROWINFO* row, CDRect& area, bool forward, bool forbid, bool justify, bool vertical);
    // Stored records with control codes are dropped; font records take the font table's indexes.
    // Inserts the cleaned records at the position; 0 when a chunk could not be had.
    int InsertReadRecords(int& chunk, int& record, std::vector<tagWORDINFO>& records, bool oldMap);
    int NewChunk();
    void FreeChunk(int chunk);
    void LinkAfter(int chunk, int fresh);
    bool Valid(int chunk) const { return chunk >= 0 && chunk < int(m_chunks.size()) && m_chunks[chunk]; }
    // The chunk's records changed: its stamp moves on and its used count is found again.
    void Touch(int chunk) {
        m_stamp[size_t(chunk)] = ++m_editClock;
        m_used[size_t(chunk)] = 0;
    }
    int InsertPiece(int& chunk, int& record, const tagWORDINFO* records, int n);
    // Rebuilds the chunk's mask of attribute kinds from its records.
    void RecountKinds(int chunk);
    // The last attribute record of each kind before the chunk's first record in its chain.
    struct KindsBefore {
        uint64_t epoch = 0; // valid while it equals m_attributeEpoch
        uint32_t kinds = 0;
        tagWORDINFO last[18];
    };
    const KindsBefore& Before(int chunk) const;
    // Called when attribute records enter or leave any chain.
    void AttributesChanged() { ++m_attributeEpoch; }
    // The records from A to B, both included (B not past the record before its chunk's end).
    std::vector<tagWORDINFO> Collect(int chunkA, int recordA, int chunkB, int recordB) const;
    // True when position A comes after position B in the chain.
    bool After(int chunkA, int recordA, int chunkB, int recordB) const;

    void LoadForbidLists();
    // One attribute value (kind 10 or 11) over the characters first .. first + n - 1.
    void WriteSize(int first, int from, int n, int kind, double value, CWordChangeJournal* undo, int element,
                   int journalChunk);

    // One character of a text along a path as measuring sees it.
    struct CurveChar {
        enum Kind { Control, Space, Printable, Double } kind = Control;
        bool skip = false; // a ligature part without a glyph
        unsigned code = 0; // the byte or form (single-byte), the code word (double-byte)
        double width = 0, ascent = 0, descent = 0;
    };
    CurveChar MeasureCurveChar(EDITINFO& e, int chunk, int record);
    // visit(e, chunk, record, measure) for each character of the chain that is not skipped.
    template <class Visit> void WalkCurveText(int chunk, Visit&& visit);
    void CurvePoints(int chunk, double space, CFigureArray& path, const tagCURVELAYOUTPARA& layout, int units,
                     bool fixedGap, bool lonelyArc, CArray<CDPoint, CDPoint>& points,
                     CArray<CDPoint, CDPoint>& directions);
    CDRect PlaceCurveText(tagROWINFO& row, int chunk, const CArray<CDPoint, CDPoint>& points,
                          const CArray<CDPoint, CDPoint>& directions, bool alwaysRotate);

    // Calls visit(chunk, record, record) for each character of the row with e holding the
    // attributes in force at it, until visit returns false; the number of characters visited.
    template <class Visit> int WalkRow(const tagROWINFO& row, EDITINFO& e, Visit&& visit);
    // A contextual letter's form between its neighbours; e's position becomes the letter's and
    // its code the form + 512.
    BYTE ContextualForm(EDITINFO* e, int chunk, int record, const tagWORDINFO& w);
    // Calls emit(rings, chunk, record, e) with the outline of each character of the row that has
    // a glyph and, when para names one, para's colour; e holds the attributes in force at it.
    template <class Emit>
    void RowCharacterRings(CDC* dc, const tagROWINFO& row, int flags, CMatric* matrix,
                           const tagCUTOUTPARA& para, Emit&& emit);
    // The outline of one character into out. byShownCode: shaped letters by their glyph.
    int CharacterRing(CDC* dc, CRingArray& out, EDITINFO* e, int chunk, int record, const tagWORDINFO& w,
                      int horizontal, CMatric* matrix, bool byShownCode);
    int DrawCharacter(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, int chunk, int record,
                      const tagWORDINFO& w, int horizontal, CMatric* matrix, bool knots);

    CStringArray m_forbidHead;
    CStringArray m_forbidTail;
    // The codes whose strings the lists hold, looked up per character by layout.
    struct CodeSet {
        std::vector<uint64_t> bits; // one bit per key of a code's string
        void Build(const CStringArray& list);
        bool Holds(unsigned code) const;
    };
    CodeSet m_headCodes, m_tailCodes;
    // The first-pass places of the characters a row layout visits (record slots 0 and 1).
    struct FirstPlace {
        int chunk, record;
        double v0, v1;
    };
    std::vector<FirstPlace> m_firstPass;
    int m_reachChunk = -1, m_reachRecord = -1;
    unsigned m_layoutRules = 0;
    std::vector<tagWORDINFO*> m_chunks;
    // Per chunk, bit k set when the chunk holds a record of attribute kind k; lets backward scans
    // pass over chunks without the kinds they still look for.
    std::vector<uint32_t> m_kinds;
    // Per chunk, what a look-up of the attributes in force finds before it; recomputed lazily
    // after any attribute record was inserted or removed (splits and characters keep it valid).
    mutable std::vector<KindsBefore> m_before;
    uint64_t m_attributeEpoch = 1;
    uint64_t m_editClock = 0;
    std::vector<uint64_t> m_stamp; // per chunk, the clock at its latest change
    // Per chunk, its used count as last found (0: to be found); every change touches the chunk.
    mutable std::vector<int> m_used;
    std::deque<short> m_free;
    int m_capacity = kDefaultCapacity;
    CDrawBook* m_book = nullptr;
    CWeiWordChange m_weiWord;
    std::unique_ptr<CFontMetricCollect> m_fontTable;
    CBitmapBuff m_RowTextBmp;
};
