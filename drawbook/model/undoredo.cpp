// The undo journal: the ring of steps and the records of moves, stretches, transforms and
// colours.
#include "drawbook/model/undoredo.h"

#include <cmath>

#include "drawbook/model/baseset.h"
#include "drawbook/model/drawbook.h"

CUndoRedo::CUndoRedo() {
    m_StepIndex.Initialize(128);
}

CUndoRedo::~CUndoRedo() = default;

int CUndoRedo::StepBefore(int step) const {
    if (step - 1 >= 0) return step - 1;
    return m_nOldest >= 0 ? kCapacity - 1 : -1;
}

void CUndoRedo::StartANewUndo(CDPoint& viewPos, double zoom) {
    if (m_nCurr < 0) {
        m_nCurr = 0;
    } else if (++m_nCurr == kCapacity) {
        m_nCurr = 0;
        m_nOldest = 1; // the first wrap
    } else if (m_nOldest >= 0) {
        m_nOldest = (m_nCurr + 1) % kCapacity;
    }
    ClearUndoInfo(m_nCurr); // what the slot held from an old or undone step
    m_ViewPos = viewPos;
    m_dZoom = zoom;
    m_nDirection = 0;
}

void CUndoRedo::EndANewUndo() {
    if (m_nCurr >= 0 && m_StepIndex.GetRelativeKeyNumbers(m_nCurr) == 0) m_nCurr = StepBefore(m_nCurr);
    m_nRedoLimit = m_nCurr;
}

void CUndoRedo::AddRecord(tagUNDORECORD& r) {
    if (m_nCurr < 0) return; // no step open
    r.step = m_nCurr;
    r.viewPos = m_ViewPos;
    r.zoom = m_dZoom;
    const int index = m_arrRecord.Add(r);
    if (index >= 0) m_StepIndex.AddAnKey(m_nCurr, index);
}

namespace {
tagUNDORECORD NewRecord(int kind, int id, int page) {
    tagUNDORECORD r{};
    r.kind = kind;
    r.liveID = id;
    r.copyID = -1;
    r.liveText = r.copyText = -1;
    r.page = page;
    r.aux = r.aux2 = -1;
    return r;
}
} // namespace

void CUndoRedo::AddMoveUndo(int id, double dx, double dy) {
    if (m_nCurr < 0) return;
    tagUNDORECORD r = NewRecord(kUndoMove, id, 0);
    r.aux = m_arrMove.Add(tagUNDOMOVE{dx, dy});
    AddRecord(r);
}

void CUndoRedo::AddStretchUndo(int id, CDPoint base, double sx, double sy) {
    if (m_nCurr < 0) return;
    for (double f : {sx, sy})
        if (!(std::fabs(f) >= 1e-5 && std::fabs(f) <= 1e5)) return;
    tagUNDORECORD r = NewRecord(kUndoStretch, id, 0);
    r.aux = m_arrStretch.Add(tagUNDOSTRETCH{base, sx, sy});
    AddRecord(r);
}

void CUndoRedo::AddTrans2dUndo(int id, CMatric& matrix, int page) {
    if (m_nCurr < 0) return;
    tagUNDORECORD r = NewRecord(kUndoTrans2d, id, page);
    r.aux = m_arrMatric.Add(matrix);
    AddRecord(r);
}

void CUndoRedo::AddColorUndo(int id, int colour, int colour2) {
    if (m_nCurr < 0) return;
    tagUNDORECORD r = NewRecord(kUndoColor, id, 0);
    r.aux = colour;
    r.aux2 = colour2;
    AddRecord(r);
}

int CUndoRedo::GetStepRecords(int step, CDWordArray& out) const {
    out.RemoveAll();
    if (step < 0) return 0;
    return m_StepIndex.GetRelativeKeys(step, out);
}

void CUndoRedo::ClearProcessed() {
    CDWordArray ids;
    for (int s = 0; s < kCapacity; ++s) {
        GetStepRecords(s, ids);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            m_arrRecord.ElementAt(int(ids[k])).processed = 0;
    }
}

void CUndoRedo::Apply(int index) {
    tagUNDORECORD r = m_arrRecord.GetAt(index);
    if (m_pBook && m_pBook->IsEleRecord(r.liveID)) {
        switch (r.kind) {
        case kUndoMove: {
            tagUNDOMOVE& m = m_arrMove.ElementAt(r.aux);
            m.dx = -m.dx;
            m.dy = -m.dy;
            m_pBook->MoveEle(r.liveID, CDPoint(m.dx, m.dy));
            break;
        }
        case kUndoStretch: {
            tagUNDOSTRETCH& s = m_arrStretch.ElementAt(r.aux);
            s.sx = 1 / s.sx;
            s.sy = 1 / s.sy;
            m_pBook->StretchEle(r.liveID, s.base, s.sx, s.sy);
            break;
        }
        case kUndoTrans2d: {
            CMatric& m = m_arrMatric.ElementAt(r.aux);
            CMatric inverse = m;
            // A singular transform cannot be taken back; the element stays as it is.
            if (inverse.Reverse()) {
                m = inverse;
                // The record keeps its layer, flags and engraving data.
                if (CBaseSet* set = m_pBook->GetRelBaseSet(r.liveID))
                    m_pBook->PlaceRecord(r.liveID, m_pBook->GetDrawBookIndex(r.liveID),
                                         set->Trans2DimSelected(m_pBook->GetEleTypeID(r.liveID), &m));
            }
            break;
        }
        default:
            break; // colour: nothing
        }
    }
    // An element removed behind the journal's back leaves its record as it was.
    r.processed = 1;
    m_arrRecord.SetAt(r, index);
}

void CUndoRedo::DoUndo() {
    if (!CanBeUndo()) return;
    if (m_nDirection != 1) {
        m_nDirection = 1;
        ClearProcessed();
    }
    CDWordArray ids;
    GetStepRecords(m_nCurr, ids);
    for (INT_PTR k = ids.GetSize() - 1; k >= 0; --k)
        Apply(int(ids[k]));
    m_nCurr = StepBefore(m_nCurr);
}

void CUndoRedo::DoRedo() {
    if (!CanBeRedo()) return;
    m_nCurr = (m_nCurr + 1) % kCapacity;
    if (m_nDirection != 2) {
        m_nDirection = 2;
        ClearProcessed();
    }
    CDWordArray ids;
    GetStepRecords(m_nCurr, ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        Apply(int(ids[k]));
}

int CUndoRedo::CanBeUndo() const {
    return m_nCurr >= 0 && m_nCurr != m_nOldest ? 1 : 0;
}

int CUndoRedo::CanBeRedo() const {
    return m_nRedoLimit >= 0 && m_nCurr != m_nRedoLimit ? 1 : 0;
}

void CUndoRedo::ClearUndoInfo(int step) {
    CDWordArray ids;
    if (GetStepRecords(step, ids) == 0) return;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int index = int(ids[k]);
        const tagUNDORECORD r = m_arrRecord.GetAt(index);
        switch (r.kind) {
        case kUndoMove:
            m_arrMove.RemoveAt(r.aux);
            break;
        case kUndoStretch:
            m_arrStretch.RemoveAt(r.aux);
            break;
        case kUndoTrans2d:
            m_arrMatric.RemoveAt(r.aux);
            break;
        default:
            break;
        }
        m_arrRecord.RemoveAt(index);
    }
    m_StepIndex.RemoveAnKey(step);
}

void CUndoRedo::ClearUndoInfo() {
    if (m_nCurr >= 0) ClearUndoInfo(m_nCurr);
}

void CUndoRedo::ClearMySelf() {
    for (int s = 0; s < kCapacity; ++s)
        ClearUndoInfo(s);
    m_arrRecord.RemoveAll();
    m_arrMove.RemoveAll();
    m_arrStretch.RemoveAll();
    m_arrMatric.RemoveAll();
    m_StepIndex.Reset(128);
    m_nCurr = m_nOldest = m_nRedoLimit = -1;
    m_nDirection = 0;
}
