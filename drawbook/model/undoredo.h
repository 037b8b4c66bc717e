// CUndoRedo: the undo journal of one document. A step is what one command records between
// StartANewUndo and EndANewUndo; the last eight steps are kept in a ring. Removed elements live
// on as copies in a drawing of the journal's own; moves, stretches, transforms and colour
// changes are held as small records. Undo and redo apply a record to the live drawing and leave
// it inverted for the opposite direction. A restored element gets back its record's layer,
// flags, forbidden region, group and place in its page's list; its id may change, and the
// records that name it follow.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "ringcore/model/corresponding.h"
#include "drawbook/model/elerecords.h"
#include "ringcore/model/structcollect.h"
#include "drawbook/text/wordcollect.h"
#include "drawbook/text/wordinfo.h"

class CDrawBook;

#pragma pack(push, 1)
struct tagUNDORECORD {
    int32_t kind;
    int32_t liveID;
    int32_t copyID; // -1 for none
    int32_t liveText;
    int32_t copyText;
    int32_t page;
    int32_t aux;  // move, stretch or matrix record; kind 11: the first colour
    int32_t aux2; // kind 11: the second colour
    int32_t step;
    tagDPOINT viewPos; // a plain pair: the packed record leaves it unaligned
    double zoom;
    int32_t flag;
    int32_t processed; // applied in the current direction
};
struct tagUNDOMOVE {
    double dx, dy;
};
struct tagUNDOSTRETCH {
    tagDPOINT base;
    double sx, sy;
};
#pragma pack(pop)
static_assert(sizeof(tagUNDORECORD) == 68 && offsetof(tagUNDORECORD, viewPos) == 36);
static_assert(sizeof(tagUNDOSTRETCH) == 32);
#pragma pack(push, 1)
// A range of character records: block (first chunk) and 1-based record count of its first and
// last record, counted along the chain; last = first - 1 for an empty range.
struct tagUNDOWORDRANGE {
    int32_t startBlock, startPos, endBlock, endPos;
};
#pragma pack(pop)
static_assert(sizeof(tagUNDOWORDRANGE) == 16);

// Record kinds.
enum : int32_t {
    kUndoAdded = 1,
    kUndoRemoved = 2,
    kUndoMove = 4,
    kUndoStretch = 5,
    kUndoTrans2d = 6,
    kUndoWordsInserted = 7,
    kUndoWordsRemoved = 8,
    kUndoColor = 11,
    kUndoArrange = 12,
};

class CUndoRedo : public CWordChangeJournal {
public:
    static constexpr int kCapacity = 8;

    CUndoRedo();
    ~CUndoRedo() override;
    CUndoRedo(const CUndoRedo&) = delete;
    CUndoRedo& operator=(const CUndoRedo&) = delete;

    void SetRelCollect(CDrawBook* book) { m_pBook = book; }
    void StartANewUndo(CDPoint& viewPos, double zoom);
    void EndANewUndo();
    // Kind 1 after the element was made, kind 2 before it is removed or replaced (copied at once).
    void AddUndo(int kind, int, int id, int page);
    void AddMoveUndo(int id, double dx, double dy);
    // Factors below 1e-5 or above 1e5 in magnitude are not recorded (their stretch does nothing
    // or cannot be undone).
    void AddStretchUndo(int id, CDPoint base, double sx, double sy);
    void AddTrans2dUndo(int id, CMatric& matrix, int page);
    void AddColorUndo(int id, int colour, int colour2);
    // Before a text arrangement changes: the element is copied at once; undo and redo swap the
    // copy and the live element.
    void AddTextArrangeChangeUndo(int id, int page);
    // Characters of text (a block of the live drawing's text set) changed: kind 8 before the
    // records start..end (1-based counts from firstBlock, the text's first chunk) are removed,
    // saving them at once; kind 7 after they were inserted (undotext.cpp).
    void AddWordChangeUndo(int kind, int text, CWordInfoCollect* words, int firstBlock, int start, int,
                           int end, int flag);
    void AddWordChangeUndo(int step, int element, CWordInfoCollect* collect, int firstChunk, int startOffset,
                           int endOffset) override;
    void DoUndo();
    void DoRedo();
    int CanBeUndo() const;
    int CanBeRedo() const;
    void ClearUndoInfo(int step);
    void ClearUndoInfo();
    // Empties the journal and resets the step counters.
    void ClearMySelf();

    int GetCurrStep() const { return m_nCurr; }
    int GetOldestStep() const { return m_nOldest; }
    int GetRedoLimit() const { return m_nRedoLimit; }
    // The records of a step in recorded order.
    int GetStepRecords(int step, CDWordArray& out) const;
    tagUNDORECORD GetRecord(int index) const { return m_arrRecord.GetAt(index); }
    CDrawBook* GetJournalBook() const { return m_pJournal.get(); }

private:
    void AddRecord(tagUNDORECORD& record);
    void Apply(int index);
    void ClearProcessed();
    int StepBefore(int step) const;
    // Copies a live element into the journal drawing with what its record holds; the copy id.
    int SaveCopy(int id, int page);
    // Copies a saved copy back into the live drawing and frees it; the new live id.
    int RestoreCopy(int copy, int page);
    // Records naming the element by its old id follow it to its new id.
    void Renumber(int oldID, int newID);
    void RenumberOtherSide(int oldID, int newID);
    // Groups of the elements restored by one step, set once the whole step is back.
    void FinishGroups();

    struct Saved {
        tagCombineEle record;
        int liveID;       // the id it had
        int ordinal;      // its place in its page's list
        bool alone;       // alone on its layer, whose gap its removal closes
        int groupOrdinal; // its place among its group's members
    };
    std::unique_ptr<CDrawBook> m_pJournal;
    std::unordered_map<int, Saved> m_Saved; // copy id -> what the live record held
    struct Restored {
        int id, group, oldID, groupOrdinal;
    };
    std::vector<Restored> m_Restored;
    struct Placed {
        int page, id, ordinal;
    };
    // Restored elements waiting for their places in the page lists, in order of restoring.
    std::vector<Placed> m_Placed;
    void FinishPlaces();
    bool m_bApplying = false;
    std::unordered_set<int> m_Renumbered; // records renumbered while applying the current step

    CDrawBook* m_pBook = nullptr;
    // Text records (undotext.cpp): apply kind 7 or 8, release what a record owns, empty all.
    void ApplyWordChange(tagUNDORECORD& r, int index);
    void ReleaseWordChange(const tagUNDORECORD& r, int index);
    void ClearWordChanges();
    CRecordCollect<tagUNDOWORDRANGE, 16> m_arrWordRange;
    CWordInfoCollect m_SavedWords; // one chain per saved range of characters
    // Per character record, the text's frame to put back when the record is applied next: layout
    // may widen a block for the characters a change brings, and undo takes that back too.
    struct Frame {
        CDRect rect, whole;
    };
    std::unordered_map<int, Frame> m_WordFrames;

    CRecordCollect<tagUNDORECORD, 68> m_arrRecord;
    CRecordCollect<tagUNDOMOVE, 16> m_arrMove;
    CRecordCollect<tagUNDOSTRETCH, 32> m_arrStretch;
    CMatricCollect m_arrMatric;
    CCorrespondingCollect m_StepIndex; // step -> its records in recorded order
    CDPoint m_ViewPos;
    double m_dZoom = 1;
    int m_nCurr = -1;
    int m_nOldest = -1;
    int m_nRedoLimit = -1;
    int m_nDirection = 0; // 0 recording, 1 undoing, 2 redoing
};
