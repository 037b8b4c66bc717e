// Transforms, outline export and copies of a drawing's elements.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "imagekit/dibinfo.h"
#include "ringcore/model/ringarray.h"

// With copy set, the originals stay as they are and the transform goes to fresh copies. Elements
// on other pages are skipped.
void CDrawBook::Trans2DimSelected(CMatric* matrix, int copy, int page) {
    CWordArray ids;
    GetRealSelEleArray(ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        int id = ids[k];
        if (!IsEleRecord(id) || m_arrCombineEle.ElementAt(id).nPage != page) continue;
        if (copy) {
            const int made = CopyEleToDest(this, id, page, 1);
            if (made < 0) continue;
            // The addition is journalled before the transform, so for a graph the undo meets the
            // transform entry first and the addition after it.
            if (m_pUndoRedo) m_pUndoRedo->AddUndo(1, 0, made, page);
            // The copy takes the original's slot, which leaves the copies selected. The bounds
            // check is needed because ids is the resolved selection and need not have the same
            // length as m_arrSelEle.
            if (k < m_arrSelEle.GetSize()) m_arrSelEle[k] = WORD(made);
            id = made;
        }
        CBaseSet* set = GetRelBaseSet(id);
        if (!set) continue;
        // A text is not laid out as it was by the inverse transform: the journal keeps it
        // whole before (a copy's addition keeps it whole after).
        const bool text = GetRelTextSet(id) != nullptr;
        if (m_pUndoRedo && text && !copy) m_pUndoRedo->AddTextArrangeChangeUndo(id, page);
        const int index = set->Trans2DimSelected(GetEleTypeID(id), matrix);
        // This entry holds only the matrix, so it can follow the change, whereas the text entry
        // above has to be taken while the old layout still stands.
        if (m_pUndoRedo && !text) m_pUndoRedo->AddTrans2dUndo(id, *matrix, page);
        // The set returns the element's index after the transform and the record is filed under
        // it, so an index fetched with GetEleTypeID earlier should not be used past this point.
        PlaceRecord(id, GetDrawBookIndex(id), index);
    }
}

// Unlike Trans2DimSelected, this drops the element's engraving data, which was made for the old
// outline.
void CDrawBook::Trans2DimEle(CMatric* matrix, int id) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    if (!set) return;
    const int page = m_arrCombineEle.ElementAt(id).nPage;
    // A text is kept whole by the journal (see Trans2DimSelected), engraving data included.
    const bool text = GetRelTextSet(id) != nullptr;
    if (m_pUndoRedo && text) m_pUndoRedo->AddTextArrangeChangeUndo(id, page);
    const int index = set->Trans2DimSelected(GetEleTypeID(id), matrix);
    if (m_pUndoRedo && !text) {
        m_pUndoRedo->AddTrans2dUndo(id, *matrix, page);
        // This has to come before RemoveGraveData below, while there is still data to keep, and
        // after AddTrans2dUndo, whose entry it completes.
        m_pUndoRedo->KeepGraveData(id); // the undo gives the engraving data back
    }
    m_GraveManager.RemoveGraveData(id);
    PlaceRecord(id, GetDrawBookIndex(id), index);
}

// An empty selection gives 0 even for a valid id, and matrix is then left untouched.
int CDrawBook::GetTransMatric(CMatric& matrix, int id) {
    if (m_arrSelEle.GetSize() == 0) return 0;
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    return set ? set->GetTransMatric(matrix, GetEleTypeID(id)) : 0;
}

// An id without a record or set leaves out as it was, so callers pass a fresh ring set and test it
// for figures.
void CDrawBook::GetRealPureGraphRing(CRingArray& out, int id) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    if (set) set->GetRealPureGraphRing(out, GetEleTypeID(id));
}

void CDrawBook::WriteEps(CFile& file, int page) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        CRingArray rings;
        GetRealPureGraphRing(rings, m_PageIndex.GetNextKey(node));
        rings.WriteEps(file);
    }
}

void CDrawBook::WritePlt(CFile& file, int page) {
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        CRingArray rings;
        GetRealPureGraphRing(rings, m_PageIndex.GetNextKey(node));
        rings.WritePlt(file);
    }
}

void CDrawBook::WriteDXF(CFile& file, int page) {
    // The number lives outside the loop and goes into each WriteDXF call, so the elements of a
    // page share one variable instead of each starting again at 63.
    int handle = 63;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        CRingArray rings;
        GetRealPureGraphRing(rings, m_PageIndex.GetNextKey(node));
        rings.WriteDXF(file, handle);
    }
}

// A copy of an engraving record for another element: everything but the id and the element; the
// copy gets a picture of its own.
tagGRAVEDATA* CDrawBook::CopyGraveRecord(const tagGRAVEDATA& src) {
    // The fields are copied one by one, so a field added to tagGRAVEDATA is lost in copies until
    // it is added here too. The caller owns the returned record until a manager accepts it.
    auto* d = new tagGRAVEDATA;
    d->nKnifeIndex = src.nKnifeIndex;
    d->nPartFill = src.nPartFill;
    d->nGraveType = src.nGraveType;
    d->bEdited = src.bEdited;
    d->style = src.style;
    d->hBWImage = src.hBWImage ? CopyHandle(src.hBWImage) : nullptr;
    d->rcEle = src.rcEle;
    d->arrPoint.Copy(src.arrPoint);
    d->arrPointCount.Copy(src.arrPointCount);
    d->ringPath.Add(src.ringPath);
    for (int k = 0; k < src.arrLeadIn.GetSizes(); ++k)
        d->arrLeadIn.Add(src.arrLeadIn.GetAt(k));
    for (int k = 0; k < src.arrLeadOut.GetSizes(); ++k)
        d->arrLeadOut.Add(src.arrLeadOut.GetAt(k));
    d->arrRingProp.Copy(src.arrRingProp);
    d->arrPassKey.Copy(src.arrPassKey);
    d->arrSurface.Copy(src.arrSurface);
    d->arrSurfacePoint.Copy(src.arrSurfacePoint);
    d->dDepth = src.dDepth;
    d->nOutputKind = src.nOutputKind;
    d->bLayered = src.bLayered;
    d->dLayerDepth = src.dLayerDepth;
    d->dFeedSpeed = src.dFeedSpeed;
    return d;
}

// The set copies the element first, because the engraving records need the new id to attach to.
// dest may be this drawing itself, as in Trans2DimSelected.
int CDrawBook::CopyEleToDest(CDrawBook* dest, int id, int page, int onPage) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    if (!set) return -1;
    const int made = set->CopyEleToDest(dest, GetEleTypeID(id), page, onPage);
    if (made < 0) return made;
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    m_GraveManager.GetGraveData(id, records);
    for (INT_PTR k = 0; k < records.GetSize(); ++k) {
        tagGRAVEKNIFEPARA knife;
        m_GraveManager.GetKnifePara(knife, records[k]->nKnifeIndex);
        tagGRAVEDATA* copy = CopyGraveRecord(*records[k]);
        // A knife index counts only within its own manager, so the knife's data is carried over
        // and the index copied from the source is replaced: index 4 here may be 0 in dest.
        copy->nKnifeIndex = dest->m_GraveManager.AddKnife(knife);
        if (dest->m_GraveManager.AddAnGraveData(made, copy) < 0) {
            // When the record is refused, the knife just added is given back and the copy freed.
            // The element itself stays, and its id is still returned.
            dest->m_GraveManager.RemoveKnife(copy->nKnifeIndex);
            delete copy;
        }
    }
    return made;
}
