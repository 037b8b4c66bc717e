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
#include <utility>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "ringcore/model/corresponding.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/knifepara.h"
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
    // Called by a stretch or transform just before it discards the element's engraving data:
    // the step's last stretch or transform record of the element keeps a copy, which its undo
    // puts back (and its redo discards again).
    void KeepGraveData(int id);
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
    // Frees what the records hold and the records themselves.
    void ReleaseRecords(const CDWordArray& ids);
    // The records of the old step whose slot the open step took; released when the step ends
    // with records of its own, put back (with the step counters) when it ends empty.
    CDWordArray m_Overwritten;
    void ReleaseOverwritten();
    int m_nCurrBefore = -1, m_nOldestBefore = -1;
    bool m_bOpen = false;
    void Apply(int index);
    void ClearProcessed();
    int StepBefore(int step) const;
    // Copies a live element into the journal drawing with what its record holds; the copy id.
    int SaveCopy(int id, int page);
    struct Saved;
    // Copies a saved copy back into the live drawing and frees it; the new live id, wantedID
    // when that slot is free. A swap passes what the live element it replaces held, whose
    // group the copy joins.
    int RestoreCopy(int copy, int page, int wantedID, const Saved* replaced = nullptr);
    // Swaps for the texts of id's group before a move or stretch; the member the move or
    // stretch record names, -1 when there is none.
    int KeepTextsWhole(int id);
    // Records naming the element by its old id follow it to its new id.
    void Renumber(int oldID, int newID);
    void RenumberOtherSide(int oldID, int newID);
    // Records of the steps to come (or, with otherSide, of the steps on the other side of the
    // current one) that name id for another element follow it to a stand-in id.
    void Displace(int id, bool otherSide);
    int m_nNextStandIn = 0x10000; // ids no element has (element ids stay below 65536)
    // The old ids of the elements the step being applied has still to restore.
    std::unordered_multiset<int> m_Pending;
    void StartApplying(const CDWordArray& ids);
    // Groups of the elements restored by one step, set once the whole step is back.
    void FinishGroups();

    // The ids and knife places of an element's engraving records, in order.
    using GravePlaces = std::vector<std::pair<int, int>>;
    GravePlaces GetGravePlaces(int id) const;
    // The restored element's engraving records go back to their ids and knife places.
    void PutGravePlaces(int id, const GravePlaces& places);
    struct Saved {
        tagCombineEle record;
        int liveID;       // the id it had
        int ordinal;      // its place in its page's list
        bool alone;       // alone on its layer, whose gap its removal closes
        int groupOrdinal; // its place among its group's members
        GravePlaces grave;
        int matrix = -1;                            // a text's transform slot, which its body names
        std::vector<std::pair<int, int>> continued; // page and place of each continuation
        std::vector<int> textBlocks;                // the blocks of the texts along a graph
    };
    // Engraving records a stretch or transform discarded, by the index of its undo record.
    struct KeptGrave {
        std::vector<std::unique_ptr<tagGRAVEDATA>> records;
        std::vector<tagGRAVEKNIFEPARA> knives;
        GravePlaces places;
    };
    std::unordered_map<int, KeptGrave> m_KeptGrave;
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
