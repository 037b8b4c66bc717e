// The node editor's state, selection, history, availability tests and the hand-over of the
// rings at its end.
#include "commonui/view/knotedit.h"

#include <algorithm>
#include <cstring>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/drawbook.h"
#include "ringcore/model/strokeoutline.h"
#include "platform/ui/msgqueue.h"

namespace {
// Figures per history block: small enough that a one-knot change copies little, large enough
// that the block table of a full ring stays small.
constexpr int kBlock = 128;
} // namespace

// ---- CBaseEditOperator ------------------------------------------------------------------------

void CBaseEditOperator::SetInitRingArray(CRingArray& rings) {
    m_RingArray.RemoveAll();
    if (&rings != &m_RingArray) m_RingArray.Add(rings);
}

void CBaseEditOperator::GetCurrRingArray(CRingArray& out) const {
    // Add appends, so without this an array reused by the caller would keep its earlier rings in
    // front of the copy.
    out.RemoveAll();
    out.Add(m_RingArray);
}

// ---- construction -----------------------------------------------------------------------------

CKnotEditOperator::CKnotEditOperator() {
    Construct(32);
}

CKnotEditOperator::CKnotEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CBaseEditOperator(view, doc, id) {
    Construct(128);
    m_RingArray.RemoveAll();
    ClearSel();
}

void CKnotEditOperator::Construct(int capacity) {
    m_nUndoCapacity = capacity;
    // Creates all the slots at once, empty, because AddUndo, DoUndo and DoRedo index m_Undo
    // directly with positions from 0 to capacity - 1.
    m_Undo.assign(size_t(capacity), Snapshot());
    m_SlctTable.Initialize(128);
    m_FreePoints.SetSize(0, 1024);
}

CKnotEditOperator::~CKnotEditOperator() {
    m_Undo.clear();
    m_FreePoints.RemoveAll();
    m_SlctKnots.RemoveAll();
    m_RingArray.RemoveAll();
}

// Selection records name rings and figures by index, so those of the previous ring set are dropped
// once the new set is in. AddUndo comes after the load, so that on a new editor slot 0 holds the
// rings as they were handed in.
void CKnotEditOperator::SetInitRingArray(CRingArray& rings) {
    CBaseEditOperator::SetInitRingArray(rings);
    ClearSel();
    AddUndo();
    m_bDrawStatus = rings.GetRingNumbers() == 0 ? 1 : 0;
}

void CKnotEditOperator::SetSmoothStatus(int status) {
    m_nSmoothStatus = status < 0 ? 0 : status >= 3 ? 2 : status;
}

// ---- selection --------------------------------------------------------------------------------

void CKnotEditOperator::ClearSel() {
    m_SlctKnots.RemoveAll();
    m_SlctTable.Initialize(128);
    m_KnotMark.clear();
}

// Keeps the list, the table and the marks in step. A start knot (kind 0) of figure 3 marks knot 3,
// while the end knot (kind 2) of figure 4 marks knot 5, since that knot lies after its figure.
// Other kinds get a record and a table entry but no mark.
void CKnotEditOperator::AddSel(const tagKNOTPOINT& record) {
    const int index = m_SlctKnots.Add(record);
    // A negative index means there is no stored record, so nothing may be entered in the table for
    // it.
    if (index < 0) return;
    m_SlctTable.AddAnKey(record.ring, index);
    if (record.kind == 0 || record.kind == 2) {
        const int knot = record.figure + (record.kind == 2 ? 1 : 0);
        if (record.ring >= 0 && knot >= 0) {
            if (size_t(record.ring) >= m_KnotMark.size()) m_KnotMark.resize(size_t(record.ring) + 1);
            auto& marks = m_KnotMark[size_t(record.ring)];
            if (size_t(knot) >= marks.size()) marks.resize(size_t(knot) + 1, 0);
            marks[size_t(knot)] = 1;
        }
    }
}

// The mark vectors grow only as far as AddSel needed, so a ring or knot beyond their end counts as
// not selected.
bool CKnotEditOperator::IsKnotSelected(int ring, int knot) const {
    if (ring < 0 || knot < 0 || size_t(ring) >= m_KnotMark.size()) return false;
    const auto& marks = m_KnotMark[size_t(ring)];
    return size_t(knot) < marks.size() && marks[size_t(knot)];
}

// A position of 0 ends the walk. The numbers collected are indices into m_SlctKnots, as AddSel
// entered them.
std::vector<int> CKnotEditOperator::RingRecords(int ring) const {
    std::vector<int> out;
    for (int node = m_SlctTable.GetFirstKeyPos(ring); node; node = m_SlctTable.GetNextKeyPos(node))
        out.push_back(m_SlctTable.GetNextKey(node));
    return out;
}

// The end knot of an open ring is one past its last figure, hence figure + 1. With at most 65535
// figures in a ring the highest knot index is 65535, which still fits a WORD.
int CKnotEditOperator::GetSelEndIndex(int ring, CWordArray& out) {
    for (int index : RingRecords(ring)) {
        const tagKNOTPOINT& r = m_SlctKnots.ElementAt(index);
        if (r.kind == 0)
            out.Add(WORD(r.figure));
        else if (r.kind == 2)
            out.Add(WORD(r.figure + 1));
    }
    return 1;
}

int CKnotEditOperator::IsSelEnd(int knot, CWordArray& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (int(list[i]) == knot) return 1;
    return 0;
}

std::vector<int> CKnotEditOperator::SortedKnots(int ring) {
    std::vector<int> out;
    for (int index : RingRecords(ring)) {
        const tagKNOTPOINT& r = m_SlctKnots.ElementAt(index);
        if (r.kind == 0)
            out.push_back(WORD(r.figure));
        else if (r.kind == 2)
            out.push_back(WORD(r.figure + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Finds the first point on a figure (kind 1) in the ring's table order. The loop writes each
// candidate into record, so on a result of 0 record may hold some other selected item, while index
// is left untouched.
int CKnotEditOperator::GetSelPartKnot(int ring, tagKNOTPOINT& record, int& index) {
    for (int i : RingRecords(ring)) {
        record = m_SlctKnots.GetAt(i);
        if (record.ring == ring && record.kind == 1) {
            index = i;
            return 1;
        }
    }
    return 0;
}

void CKnotEditOperator::QuitSortIntArray(CWordArray& values) {
    std::sort(values.GetData(), values.GetData() + values.GetSize());
}

int CKnotEditOperator::IsRingClosed(int ring) const {
    const int n = FigCount(ring);
    // An empty ring counts as open, and leaving here also keeps the figure index n - 1 below from
    // becoming -1.
    if (n == 0) return 0;
    return CDPoint(Fig(ring, 0).P0) == CDPoint(Fig(ring, n - 1).P3);
}

CKnotEditOperator::Chain CKnotEditOperator::ReadRing(int ring) const {
    Chain out;
    const int n = FigCount(ring);
    out.reserve(size_t(n));
    // The figures of all rings lie in one array; m_ringStart gives the place of the ring's first
    // figure and n the length of its run. The ring index must be valid.
    m_RingArray.m_figures.VisitRun(int(m_RingArray.m_ringStart[ring]), n,
                                   [&](const tagFIGURE& f) { out.push_back(f); });
    return out;
}

// ---- availability -----------------------------------------------------------------------------

int CKnotEditOperator::CanbeDeleteKnot() {
    for (int r = 0; r < RingCount(); ++r) {
        CWordArray list;
        GetSelEndIndex(r, list);
        if (list.GetSize() > 0) return 1;
    }
    return 0;
}

int CKnotEditOperator::CanbeSplit() {
    return m_SlctKnots.GetSizes() > 0;
}

// Exactly two end knots of open rings must be selected. In an open ring of 3 figures these are
// knots 0 and 3. Both may belong to one ring or to two different rings; selected inner knots are
// ignored, and a third selected end makes the answer 0.
int CKnotEditOperator::CanbeJoin() {
    int count = 0;
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        if (n == 0 || IsRingClosed(r)) continue;
        for (int k : SortedKnots(r)) {
            if (k == 0) ++count;
            if (k == n) ++count;
        }
    }
    return count == 2;
}

namespace {
// Looks for a selected record of any kind whose figure has the given type. Records that name no
// existing ring or figure are passed over, so GetFigure gets only indices in range.
int NamesType(CKnotEditOperator& ed, const CRingArray& rings, WORD type) {
    for (int i = 0; i < ed.GetSelCount(); ++i) {
        const tagKNOTPOINT r = ed.GetSel(i);
        if (r.ring < 0 || r.ring >= rings.GetRingNumbers() || r.figure < 0 ||
            r.figure >= rings.GetRingFigureNumber(r.ring))
            continue;
        if (rings.GetFigure(r.ring, r.figure).type == type) return 1;
    }
    return 0;
}
} // namespace

int CKnotEditOperator::CanbeLine() {
    // The type asked for is the one to be converted: changing to a line needs a selected Bezier,
    // and CanbeCurve below needs a selected line.
    return NamesType(*this, m_RingArray, FIGURE_BEZIER);
}

int CKnotEditOperator::CanbeCurve() {
    return NamesType(*this, m_RingArray, FIGURE_LINE);
}

int CKnotEditOperator::CanbeMinusPt() {
    // Only the first two records decide, in the order they were added; later ones may lie on other
    // rings.
    if (m_SlctKnots.GetSizes() < 2) return 0;
    return m_SlctKnots.ElementAt(0).ring == m_SlctKnots.ElementAt(1).ring;
}

int CKnotEditOperator::CanbeZoom() {
    int sum = 0;
    // Knots are added up over all rings, so one knot on each of two rings is enough. Counting
    // stops once the sum reaches 2.
    for (int r = 0; r < RingCount() && sum < 2; ++r) {
        CWordArray list;
        GetSelEndIndex(r, list);
        sum += int(list.GetSize());
    }
    return sum >= 2;
}

int CKnotEditOperator::CanbeAutoClose() {
    for (int i = 0; i < m_SlctKnots.GetSizes(); ++i) {
        const int r = m_SlctKnots.ElementAt(i).ring;
        if (r >= 0 && r < RingCount() && FigCount(r) > 0 && !IsRingClosed(r)) return 1;
    }
    return 0;
}

int CKnotEditOperator::CanbeExtend() {
    if (m_SlctKnots.GetSizes() != 1) return 0;
    const tagKNOTPOINT& s = m_SlctKnots.ElementAt(0);
    if (s.ring < 0 || s.ring >= RingCount()) return 0;
    const int n = FigCount(s.ring);
    if (n == 0 || IsRingClosed(s.ring)) return 0;
    // The figure decides, not the kind: in an open ring of 5 figures, a record on figure 0 or 4
    // qualifies, even if it is a point on the figure and not its end knot.
    return s.figure == 0 || s.figure == n - 1;
}

int CKnotEditOperator::CanbeCut() {
    return m_SlctKnots.GetSizes() == 1;
}

// ---- history ----------------------------------------------------------------------------------

CKnotEditOperator::Snapshot CKnotEditOperator::TakeSnapshot(const Snapshot* like) const {
    Snapshot snap(static_cast<size_t>(RingCount()));
    std::vector<tagFIGURE> block;
    for (int r = 0; r < RingCount(); ++r) {
        RingSnap& rs = snap[size_t(r)];
        rs.count = FigCount(r);
        rs.attr = WORD(m_RingArray.GetRingAttr(r));
        // Blocks are matched by ring index and position, so an older ring is of use only with the
        // same figure count. That also makes block b equally long in both, which the memcmp below
        // relies on. Inserting one figure therefore copies the whole ring anew.
        const RingSnap* old = like && size_t(r) < like->size() && (*like)[size_t(r)].count == rs.count
                                  ? &(*like)[size_t(r)]
                                  : nullptr;
        const int start = int(m_RingArray.m_ringStart[r]);
        // Cuts the ring into runs of kBlock figures with a shorter last one: 300 figures give
        // blocks of 128, 128 and 44.
        for (int b = 0; b * kBlock < rs.count; ++b) {
            const int len = std::min(kBlock, rs.count - b * kBlock);
            block.clear();
            m_RingArray.m_figures.VisitRun(start + b * kBlock, len,
                                           [&](const tagFIGURE& f) { block.push_back(f); });
            // The comparison is by bytes, so a difference that matters to no value costs just an
            // extra block. Sharing is possible because the blocks are const and held by
            // shared_ptr, so a slot can be replaced without harm to others using its blocks.
            if (old && std::memcmp(old->blocks[size_t(b)]->data(), block.data(),
                                   sizeof(tagFIGURE) * size_t(len)) == 0)
                rs.blocks.push_back(old->blocks[size_t(b)]);
            else
                rs.blocks.push_back(std::make_shared<const std::vector<tagFIGURE>>(block));
        }
    }
    return snap;
}

void CKnotEditOperator::RestoreSnapshot(const Snapshot& snap) {
    m_RingArray.RemoveAll();
    CFigureArray ring;
    for (const RingSnap& rs : snap) {
        ring.RemoveAll();
        for (const auto& b : rs.blocks)
            for (const tagFIGURE& f : *b)
                ring.Add(f);
        const int before = m_RingArray.GetRingNumbers();
        m_RingArray.AddNewRing(ring);
        // The attribute is set only if AddNewRing really added a ring; otherwise index before
        // would name no ring.
        if (m_RingArray.GetRingNumbers() == before + 1) m_RingArray.SetRingAttr(before, rs.attr);
    }
}

size_t CKnotEditOperator::HistoryBytes() const {
    std::vector<const void*> seen;
    size_t bytes = 0;
    for (const Snapshot& s : m_Undo)
        for (const RingSnap& rs : s) {
            bytes += rs.blocks.size() * sizeof(rs.blocks[0]) + sizeof(RingSnap);
            for (const auto& b : rs.blocks)
                seen.push_back(b.get());
        }
    // Sorting brings equal block addresses together so that unique can drop the repeats. The block
    // tables were already counted above for each slot, as these are not shared.
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    for (const void* p : seen)
        bytes += static_cast<const std::vector<tagFIGURE>*>(p)->size() * sizeof(tagFIGURE);
    return bytes;
}

// Stores the rings as they are now, so it must run before the change. The slots form a circle, and
// m_nOldUndo stays -1 until the first wrap. With 128 slots, the step after slot 127 goes to slot 0
// and sets m_nOldUndo to 1; the next goes to slot 1 and moves it to 2.
void CKnotEditOperator::AddUndo() {
    const int p = m_nCurrUndo;
    if (p == -1)
        m_nCurrUndo = 0;
    else {
        m_nCurrUndo = p + 1;
        if (m_nOldUndo >= 0) m_nOldUndo = (p + 2) % m_nUndoCapacity;
        if (p + 1 == m_nUndoCapacity) {
            m_nCurrUndo = 0;
            m_nOldUndo = 1;
        }
    }
    const Snapshot* like = p >= 0 ? &m_Undo[size_t(p)] : nullptr;
    Snapshot snap = TakeSnapshot(like);
    m_Undo[size_t(m_nCurrUndo)] = std::move(snap);
    // The newest step is now the current one, so CanBeRedo answers 0 and steps undone earlier can
    // no longer be redone.
    m_nNewUndo = m_nCurrUndo;
}

int CKnotEditOperator::CanBeUndo() {
    // The slot at m_nOldUndo is the stop mark and is not undone itself, which leaves 127 undoable
    // steps of 128 after a wrap.
    return m_nCurrUndo != -1 && m_nCurrUndo != m_nOldUndo;
}

int CKnotEditOperator::CanBeRedo() {
    return m_nNewUndo != -1 && m_nNewUndo != m_nCurrUndo;
}

void CKnotEditOperator::DoUndo() {
    if (!CanBeUndo()) return;
    // The highlight is removed by drawing it a second time, which needs the rings it was drawn
    // from, so this comes before the restore.
    DropHover();
    Snapshot& slot = m_Undo[size_t(m_nCurrUndo)];
    // Undo swaps the slot with the edited rings. If slot 1 holds A and the rings are now B, the
    // rings become A, slot 1 keeps B for redo, and the current index drops to 0. The snapshot must
    // be taken before RestoreSnapshot empties the rings.
    Snapshot leaving = TakeSnapshot(&slot);
    RestoreSnapshot(slot);
    slot = std::move(leaving);
    if (--m_nCurrUndo == -1) {
        if (m_nOldUndo == -1) return;
        // After a wrap the step before slot 0 is in the last slot.
        m_nCurrUndo = m_nUndoCapacity - 1;
    }
    SelectionReset();
    SendSelChanged(1);
}

void CKnotEditOperator::DoRedo() {
    if (m_nCurrUndo == m_nNewUndo || m_nNewUndo == -1) return;
    DropHover();
    // Redo moves forward first and then swaps, so it meets the same slot that the matching undo
    // filled. From -1 this gives slot 0.
    m_nCurrUndo = m_nCurrUndo + 1 == m_nUndoCapacity ? 0 : m_nCurrUndo + 1;
    Snapshot& slot = m_Undo[size_t(m_nCurrUndo)];
    Snapshot leaving = TakeSnapshot(&slot);
    RestoreSnapshot(slot);
    slot = std::move(leaving);
    SelectionReset();
    SendSelChanged(1);
}

// ---- command conventions ----------------------------------------------------------------------

void CKnotEditOperator::SelectionReset() {
    // The pressed and hovered items hold ring and figure indices just as the selection does, so
    // they are set to kind 5, nothing, when the rings are replaced.
    ClearSel();
    m_PressPoint.kind = 5;
    m_HoverPoint.kind = 5;
    m_bHoverShown = 0;
}

// ---- the end ----------------------------------------------------------------------------------

void CKnotEditOperator::EndOperator(int) {
    // A second call does nothing; otherwise the rings would be added to the drawing again and the
    // journal step closed twice.
    if (m_bFinished) return;
    m_bFinished = 1;
    if (!m_pDoc) return;
    const int page = m_pView ? m_pView->GetCurrPage() : 0;
    if (m_RingArray.GetRingNumbers() > 0) {
        tagELEATTRIBUTE attr{};
        if (m_pView) attr = m_pView->GetCurEleAttribute();
        const int id = m_pDoc->AddResultRing(m_RingArray, attr, page);
        // A negative id means no element was added, so there is nothing to record.
        if (id >= 0) m_pDoc->m_undoRedo.AddUndo(1, 0, id, page);
    }
    // Runs even when no ring is left, because BeginKnotEdit has opened the step in any case.
    m_pDoc->m_undoRedo.EndANewUndo();
}

CKnotEditOperator* BeginKnotEdit(CShowView* view, CSingleEleDoc* doc) {
    if (!view || !doc) return nullptr;
    doc->SetModifiedFlag(TRUE);
    CDPoint origin = view->GetClientOrg();
    doc->m_undoRedo.StartANewUndo(origin, view->GetScale());
    CRingArray rings;
    CDrawBook& book = doc->m_drawBook;
    if (book.GetSelEleNumbers() > 0) {
        const int id = book.GetSelEleID(0);
        // The rings are copied out and the journal entry is made while the element is still in the
        // book; RemoveEle has to come after both. With nothing selected, rings stays empty and
        // SetInitRingArray turns freehand mode on.
        book.GetRealPureGraphRing(rings, id);
        doc->m_undoRedo.AddUndo(2, 0, id, view->GetCurrPage());
        book.RemoveEle(id);
        book.ClearSelElements();
        doc->UpdateAllViews(nullptr, 2, nullptr);
    }
    auto* editor = new CKnotEditOperator(view, doc, ID_KNOT_EDIT);
    editor->SetInitRingArray(rings);
    return editor;
}
