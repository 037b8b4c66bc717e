// Bold outlines and concentric contours of elements, overlap removal, part fills and the radius centre of
// round shapes.
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"
#include "ringcore/boolean/boldoutline.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/model/ringarray.h"

namespace {

// Distances and widths smaller than this change nothing.
constexpr double kNoWidth = 1e-6;

// A ring can be present without figures, so the ring count alone does not show that there is an
// outline.
bool HasFigures(const CRingArray& rings) {
    for (int k = 0; k < rings.GetRingNumbers(); ++k)
        if (rings.GetRingFigureNumber(k) > 0) return true;
    return false;
}

} // namespace

// The text is first turned into temporary graphs; each one is outlined, and the result is handed
// to the graph set with the given colour.
void CDrawBook::ChangeTextBold(int text, double width, int colour, int side, int join, int mode) {
    CTextSet* texts = GetTextSet();
    CGraphSet* graphs = GetGraphSet();
    // Written as a negated comparison so that a NaN width is rejected too.
    if (!texts || !graphs || !(std::fabs(width) > kNoWidth)) return;
    CWordArray temporary;
    texts->ChangeTextToGraph(graphs, text, temporary);
    for (INT_PTR k = 0; k < temporary.GetSize(); ++k) {
        CRingArray rings, bold;
        graphs->GetRealPureGraphRing(rings, temporary[k]);
        // The outline takes mode and join by name; the side goes in its unread slot.
        ChangeGraphBold(bold, rings, width, mode, side, join);
        if (HasFigures(bold)) graphs->ChangeGraph(bold, temporary[k], colour);
        // The temporary graph goes whether or not an outline came out, so none is left behind in
        // the graph set.
        graphs->RemoveEle(temporary[k]);
    }
    ClearSelElements();
}

// A text is outlined through ChangeTextBold. An element with texts attached has only those texts
// outlined, not its own shape. Any other element stays as it is and gets its outline as a new
// element on the same page.
void CDrawBook::ChangeEleBold(int id, double width, int colour, int side, int join, int mode) {
    if (!IsEleRecord(id) || !(std::fabs(width) > kNoWidth)) return;
    CBaseSet* set = GetRelBaseSet(id);
    if (!set) return;
    if (set->GetSetType() == 2) {
        ChangeTextBold(GetEleTypeID(id), width, colour, side, join, mode);
        m_GraveManager.RemoveGraveData(id);
        return;
    }
    CWordArray along;
    set->AddSelTextIDArray(GetEleTypeID(id), along);
    if (along.GetSize() > 0) {
        for (INT_PTR k = 0; k < along.GetSize(); ++k)
            ChangeTextBold(along[k], width, colour, side, join, mode);
        m_GraveManager.RemoveGraveData(id);
        return;
    }
    CRingArray rings, bold;
    GetRealPureGraphRing(rings, id);
    ChangeGraphBold(bold, rings, width, mode, side, join);
    const int page = m_arrCombineEle.ElementAt(id).nPage;
    JournalAdded(AddRingEle(page, bold, colour));
}

void CDrawBook::ChangeGraphBolder(CWnd* wnd, int id, double distance, int colour, int frame, int keep,
                                  int count, int option) {
    // The finite check is needed because an infinite distance would pass the minimum test.
    if (!IsEleRecord(id) || count < 1 || !std::isfinite(distance) || !(std::fabs(distance) > kNoWidth))
        return;
    CRingArray rings;
    GetRealPureGraphRing(rings, id);
    // This test comes before the removal below, so an element without an outline is not lost.
    if (!HasFigures(rings)) return;
    // The page is taken now because the record may be removed on the next line.
    const int page = m_arrCombineEle.ElementAt(id).nPage;
    if (!keep) JournalAndRemove(id);
    for (int pass = 0; pass < count; ++pass) {
        if (frame) {
            CDRect box = rings.GetOutRect();
            // With a distance of 2, a box from 0 to 10 gets a frame from -8 to 18.
            const double grow = 4 * distance;
            rings.Add(CDRect(box.left - grow, box.top - grow, box.right + grow, box.bottom + grow), nullptr);
        }
        CRingArray contour;
        const int finished = GetBorderDataUntilStopped(wnd, contour, rings, distance, frame ? 1 : 0, option);
        JournalAdded(AddRingEle(page, contour, colour));
        // A contour that was stopped part way has already been added above; only the remaining
        // passes are dropped.
        if (!finished || !HasFigures(contour)) break;
        // Each pass starts from the contour just made: without a frame, a distance of 2 and a
        // count of 3 give contours about 2, 4 and 6 from the original.
        rings.RemoveAll();
        rings.Add(contour);
    }
}

void CDrawBook::DelTextIntersect() {
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        // Each id is tested again here because earlier passes of this loop remove records.
        CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
        if (!set) continue;
        // This must precede the removal, since it finds the element through its record.
        set->DelTextIntersect(GetEleTypeID(id));
        JournalAndRemove(id);
    }
    ClearSelElements();
}

// Returns the first graph element in page order that accepts the fill at the point, and adds it to
// the selection; -1 means none did.
int CDrawBook::ChangeElePartFill(CDPoint& point, int fill, int page) {
    CGraphSet* graphs = GetGraphSet();
    const int graphSet = GetGraphSetIndex();
    if (!graphs) return -1;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        // GetEleTypeID gives an index within the element's own set, so elements of other sets must
        // not reach the graph set.
        if (!IsEleRecord(id) || GetDrawBookIndex(id) != graphSet) continue;
        if (graphs->ChangeElePartFill(GetEleTypeID(id), point, fill) > 0) {
            AppendNewSelEleID(id);
            return id;
        }
    }
    return -1;
}

// Returns 0 and leaves centre untouched when the id has no record or belongs to another set.
int CDrawBook::GetRadiusCenter(int id, CDPoint& centre) {
    if (!IsEleRecord(id) || GetDrawBookIndex(id) != GetGraphSetIndex()) return 0;
    CGraphSet* graphs = GetGraphSet();
    return graphs ? graphs->GetRadiusCenter(GetEleTypeID(id), centre) : 0;
}
