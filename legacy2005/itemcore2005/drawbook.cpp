// The 2005 drawing: its set list, element records with their border blocks, the locked
// selection and the element edits that tell the path manager.
#include "legacy2005/itemcore2005/drawbook.h"

#include <cstring>

#include "drawbook/model/imageset.h"
#include "drawbook/model/tableset.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/output/wordlength.h"
#include "legacy2005/itemcore2005/fontmetric.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/textset.h"
#include "ringcore/model/ringarray.h"

namespace itemcore2005 {

// The 2005 border block lives in the record's last eleven words, where the current record keeps
// its forbidden region: both are 44 bytes stored as they are.
static_assert(sizeof(tagELEBORDERPARA) == sizeof(tagFORBIDPARA));

namespace {

// The font chunk of a 2005 drawing: its texts' font list, with the 2005 chunk reader.
class CFontChunk2005 : public ::CFontChunk {
public:
    // The chunk owns the font table and ties it to the drawing, whose base part is already built
    // when the drawing's constructor passes itself in.
    explicit CFontChunk2005(::CDrawBook* book) : m_table(std::make_unique<CFontMetricCollect>()) {
        m_table->SetRelativeClass(book);
    }
    DWORD WriteToFile(CArchive& ar) override { return DWORD(m_table->WriteToFile(ar)); }
    DWORD ReadFromFile(CArchive& ar, int) override { return DWORD(m_table->ReadFromFile(ar)); }
    ::CFontMetricCollect* GetFontTable() override { return m_table.get(); }

private:
    std::unique_ptr<CFontMetricCollect> m_table;
};

} // namespace

CDrawBook::CDrawBook() {
    // The list starts empty and grows by eight entries at a time.
    m_arrLockObj.SetSize(0, 8);
    m_ColorManage.LoadDefaultColor();
    // GetFontMetric casts the font table without a check and relies on this chunk being the one
    // installed.
    SetFontChunk(std::make_unique<CFontChunk2005>(this));
}

CDrawBook::~CDrawBook() = default;

void CDrawBook::AddNewSet(CBaseSet* set) {
    if (set) m_arrBaseSet.Add(set);
}

// --- element records ---

int CDrawBook::AddAnEle(int set, int index, int page, int unlisted) {
    // Looking first keeps one record for each set, index and page: asking again for the same three
    // gives the same id instead of a second element.
    const int found = FindOnPage(set, index, page);
    if (found >= 0) return found;
    const int id = NewRecord(set, index, page, unlisted == 0);
    if (id < 0) return -1;
    // The page is written into the record even when the element is not listed, because drawing,
    // picking and cutting compare nPage and do not consult the page map for it.
    m_arrCombineEle.ElementAt(id).nPage = page;
    return id;
}

void CDrawBook::RemoveEleRegInfo(int id) {
    if (!IsEleRecord(id)) return;
    // The data kept under this id goes first, while the id still belongs to the element.
    m_GraveManager.RemoveGraveData(id);
    UnlistAndFree(id, false);
}

void CDrawBook::RemoveEleRegInfo(int set, int index, int page) {
    const int id = FindOnPage(set, index, page);
    if (id >= 0) RemoveEleRegInfo(id);
}

void CDrawBook::RemoveSonEle(int id) {
    RemoveMainEle(id);
}

void CDrawBook::SetEleAttr(int id, int bits) {
    // Only the given bits change: flags 1 with 4 set become 5, and clearing 4 again in
    // ClearEleAttr gives back 1.
    if (IsEleRecord(id)) m_arrCombineEle.ElementAt(id).nFlags |= bits;
}

void CDrawBook::ClearEleAttr(int id, int bits) {
    if (IsEleRecord(id)) m_arrCombineEle.ElementAt(id).nFlags &= ~bits;
}

void CDrawBook::GetEleBorderPara(tagELEBORDERPARA& para, int id) const {
    if (!IsEleRecord(id)) {
        // An all-zero block has bBorder 0, so an id without a record reads as having no border.
        para = tagELEBORDERPARA{};
        return;
    }
    const ::tagCombineEle e = m_arrCombineEle.GetAt(id);
    // The bytes are copied because the record declares this area as another type; the size
    // assertion above keeps the copy within it.
    std::memcpy(&para, &e.forbid, sizeof para);
}

void CDrawBook::SetEleBorderPara(tagELEBORDERPARA& para, int id) {
    // This overwrites the record's forbid block, since both share the same 44 bytes. A record can
    // therefore hold a border or a forbidden region, not both.
    if (IsEleRecord(id)) std::memcpy(&m_arrCombineEle.ElementAt(id).forbid, &para, sizeof para);
}

tagCombineEle CDrawBook::GetCombineEle(int id) const {
    tagCombineEle out{};
    if (!IsEleRecord(id)) return out;
    // The result is a converted copy, so changing it does not alter the drawing. Changes go
    // through SetEleAttr, ClearEleAttr and SetEleBorderPara.
    const ::tagCombineEle e = m_arrCombineEle.GetAt(id);
    out.nSetIndex = e.nSetIndex;
    out.nIndexInSet = e.nIndexInSet;
    out.nAttr = e.nFlags;
    out.nGroupID = e.nGroupID;
    out.nPage = e.nPage;
    out.nLayer = e.nLayer;
    std::memcpy(&out.border, &e.forbid, sizeof out.border);
    return out;
}

// --- locked selection ---

int CDrawBook::GetLockObjID(int i) const {
    return i < 0 || i >= m_arrLockObj.GetSize() ? -1 : int(m_arrLockObj[i]);
}

int CDrawBook::UnselLockObj() {
    m_arrLockObj.RemoveAll();
    return 0;
}

int CDrawBook::AddNewSelLockObj(int id) {
    // With 4 and 9 in the list, adding 9 answers 1 and leaves the list alone, while adding 7
    // appends it and answers 2.
    for (INT_PTR k = 0; k < m_arrLockObj.GetSize(); ++k)
        if (int(m_arrLockObj[k]) == id) return int(k);
    // The entries are 16-bit words, so an id has to lie in 0 to 65535 to come back unchanged from
    // GetLockObjID.
    return int(m_arrLockObj.Add(WORD(id)));
}

CFontMetricCollect* CDrawBook::GetFontMetric() const {
    return static_cast<CFontMetricCollect*>(GetFontTable());
}

// --- edits the path manager follows ---

int CDrawBook::CopyEleToDest(CDrawBook* dest, int id, int page, int onPage) {
    const int made = ::CDrawBook::CopyEleToDest(dest, id, page, onPage);
    if (made < 0 || !dest) return made;
    // The border block goes with the element as it is.
    tagELEBORDERPARA border;
    GetEleBorderPara(border, id);
    dest->SetEleBorderPara(border, made);
    // The path is filed under the new id in the destination's manager. ReplaceCopy passes this
    // same drawing as dest, so source and destination manager may be one object.
    dest->m_PathManager.CopyPathtoDest(&m_PathManager, id, made);
    return made;
}

void CDrawBook::ReplaceCopy(CView* view, CWnd*, CWordArray& ids, CWordArray& textIds, CStringArray& texts,
                            CWordArray& lengths, double dx, double dy, int page) {
    // Each element is copied in place, gets its new text if one is listed for it, and is moved
    // last. An id without a record or a failed copy is skipped and the rest go on.
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        if (!IsEleRecord(id)) continue;
        const int copy = CopyEleToDest(this, id, page, 1);
        if (copy < 0) continue;
        if (m_pUndoRedo) m_pUndoRedo->AddUndo(1, 0, copy, page);
        const int text = GetRelTextID(id);
        INT_PTR j = -1;
        // The search stops at the first match and does not run at all for an element without a
        // text. Such an element, or one whose text is not in textIds, is still copied and moved
        // with its content unchanged.
        for (INT_PTR t = 0; text >= 0 && t < textIds.GetSize() && j < 0; ++t)
            if (int(textIds[t]) == text) j = t;
        if (j >= 0 && j < texts.GetSize()) {
            CString content = texts[j];
            // The flag is 1 only if the new content measures exactly the listed length: 5 against
            // 5 gives 1, 6 against 5 gives 0. A text with no entry in lengths also gives 0.
            const int inPlace = j < lengths.GetSize() && GetWordLength(content) == int(lengths[j]) ? 1 : 0;
            if (::CTextSet* set = GetTextSet(); set && GetRelTextID(copy) >= 0)
                set->ReplaceTextContent(view, GetRelTextID(copy), content, inPlace);
            // What the copy took over from the original fits the old wording, so this data is
            // dropped and the path is rebuilt from the new outline.
            m_GraveManager.RemoveGraveData(copy);
            CRingArray outline;
            GetRealPureGraphRing(outline, copy);
            m_PathManager.RecalcPath(copy, outline);
        }
        // The path was built at the original's place, and this call shifts element and path
        // together by the same offset.
        MoveEle(copy, CDPoint(dx, dy));
        if (m_pUndoRedo) m_pUndoRedo->AddMoveUndo(copy, dx, dy);
    }
}

void CDrawBook::MoveEle(int id, CDPoint offset) {
    ::CDrawBook::MoveEle(id, offset);
    // A move keeps the shape, so the path is shifted by the same offset. The StretchEle forms mark
    // it dirty instead, because scaling changes the outline.
    m_PathManager.MoveEle(id, offset.x, offset.y);
}

void CDrawBook::StretchEle(int id, CDPoint base, double sx, double sy) {
    ::CDrawBook::StretchEle(id, base, sx, sy);
    m_PathManager.SetEleDirty(id);
}

void CDrawBook::StretchEle(int id, CDRect& from, CDRect& to, int mode) {
    ::CDrawBook::StretchEle(id, from, to, mode);
    m_PathManager.SetEleDirty(id);
}

void CDrawBook::RemoveSingleEle(int id) {
    ::CDrawBook::RemoveSingleEle(id);
    // The path is stored apart from the element, so it has to be deleted separately under the same
    // id.
    m_PathManager.DeletePath(id);
}

// --- the set list by type ---

CTextSet* VecAddTextSet(CDrawBook* book) {
    // The new set passes to the drawing in AddNewSet. No check is made for an existing set of the
    // type; the VecGet functions do that and so keep to one set per type.
    auto* set = new CTextSet(book);
    book->AddNewSet(set);
    return set;
}

CGraphSet* VecAddGraphSet(CDrawBook* book) {
    auto* set = new CGraphSet(book);
    book->AddNewSet(set);
    return set;
}

CTableSet* VecAddTableSet(CDrawBook* book) {
    auto* set = new CTableSet(book);
    book->AddNewSet(set);
    return set;
}

CImageSet* VecAddImageSet(CDrawBook* book) {
    auto* set = new CImageSet(book);
    book->AddNewSet(set);
    return set;
}

CBaseSet* VecGetBaseSet(CDrawBook* book, int type) {
    const int at = VecGetSetIndex(book, type);
    return at < 0 ? nullptr : book->GetBaseSetPtr(at);
}

int VecGetSetIndex(CDrawBook* book, int type) {
    // The first match in list order counts: for sets of types 2, 1 and 4, asking for 1 gives
    // position 1 and asking for 3 gives -1.
    for (int k = 0; k < book->GetBaseSetCount(); ++k)
        if (book->GetBaseSetPtr(k)->GetSetType() == type) return k;
    return -1;
}

CTextSet* VecGetTextSet(CDrawBook* book) {
    // A set of the type made by the current drawing's own code is not a 2005 set: null then.
    if (CBaseSet* set = VecGetBaseSet(book, kSetText)) return dynamic_cast<CTextSet*>(set);
    // This is reached only when the list has no text set at all. If one exists but is not a 2005
    // set, the caller gets null and no second set is added.
    return VecAddTextSet(book);
}

CGraphSet* VecGetGraphSet(CDrawBook* book) {
    // A set of the type made by the current drawing's own code is not a 2005 set: null then.
    if (CBaseSet* set = VecGetBaseSet(book, kSetGraph)) return dynamic_cast<CGraphSet*>(set);
    return VecAddGraphSet(book);
}

CTableSet* VecGetTableSet(CDrawBook* book) {
    // Tables and images have no 2005 class of their own, so the type number alone justifies the
    // cast here and in VecGetImageSet.
    if (CBaseSet* set = VecGetBaseSet(book, kSetTable)) return static_cast<CTableSet*>(set);
    return VecAddTableSet(book);
}

CImageSet* VecGetImageSet(CDrawBook* book) {
    if (CBaseSet* set = VecGetBaseSet(book, kSetImage)) return static_cast<CImageSet*>(set);
    return VecAddImageSet(book);
}

int VecGetTextSetIndex(CDrawBook* book) {
    // The call is made for its effect, creating the set if it is missing, so that the lookup after
    // it finds a position. That also holds when it returns null, as a text set is then already in
    // the list.
    VecGetTextSet(book);
    return VecGetSetIndex(book, kSetText);
}

int VecGetGraphSetIndex(CDrawBook* book) {
    // As with texts, the set is made first if needed, so the position found is not -1.
    VecGetGraphSet(book);
    return VecGetSetIndex(book, kSetGraph);
}

int VecGetTableSetIndex(CDrawBook* book) {
    VecGetTableSet(book);
    return VecGetSetIndex(book, kSetTable);
}

int VecGetImageSetIndex(CDrawBook* book) {
    VecGetImageSet(book);
    return VecGetSetIndex(book, kSetImage);
}

} // namespace itemcore2005
