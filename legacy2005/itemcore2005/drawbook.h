// The 2005 drawing: the current drawing's element sets, records, page and group maps, selection
// and undo journal, with the 2005 element record (a layer and a border block per element), a
// list of locked-and-selected elements, the colour manager the drawing paints with, and a path
// manager told of every change to an element. Its stored form is the version-207 body.
#pragma once

#include <cstddef>
#include <cstdint>

#include "drawbook/model/drawbook.h"
#include "legacy2005/formatreader/colormanage.h"
#include "legacy2005/itemcore2005/pathmanager.h"
#include "platform/base/collections.h"

class CArchive;
class CCutGraphSet;
class CImageSet;
class CTableSet;

namespace itemcore2005 {

class CFontMetricCollect;
class CGraphSet;
class CTextSet;
using ::CBaseSet;
using ::CImageSet;
using ::CTableSet;

#pragma pack(push, 1)
// The border block of an element (eleven int32, 44 bytes).
struct tagELEBORDERPARA {
    INT bBorder;     // non-zero: the element shows a border
    INT nColorIndex; // into the design palette
    INT nPara[9];    // stored and copied as they are
};
// The 2005 element record, seventeen int32.
struct tagCombineEle {
    INT nSetIndex;   // position of the element's set in the set list
    INT nIndexInSet; // index of the element in its set
    INT nAttr;       // attribute flags
    INT nGroupID;    // -1 for none, else the id of the group's first element
    INT nPage;
    INT nLayer;
    tagELEBORDERPARA border;
};
#pragma pack(pop)
static_assert(sizeof(tagELEBORDERPARA) == 44 && offsetof(tagELEBORDERPARA, nPara) == 8);
static_assert(sizeof(tagCombineEle) == 68 && offsetof(tagCombineEle, border) == 24);

class CDrawBook : public ::CDrawBook {
public:
    // The body version written.
    static constexpr int kBodyVersion = 207;

    CDrawBook();
    ~CDrawBook();

    // The element-set list, in the order the sets were made, at most one set per type.
    int GetBaseSetCount() const { return GetBaseSetNumber(); }
    // Null outside 0 .. count - 1.
    CBaseSet* GetBaseSetPtr(int position) const { return GetBaseSet(position); }
    // Appends a set (the drawing owns it from then on).
    void AddNewSet(CBaseSet* set);

    // Element records. AddAnEle answers the id of the page's element with that set and index
    // when there is one; else a new record (group -1, no flags, layer 0, border off), listed on
    // the page unless unlisted is non-zero. -1 when no id is left.
    int AddAnEle(int set, int index, int page, int unlisted);
    // Takes the element off its page's list and deletes its record; the set keeps the data.
    void RemoveEleRegInfo(int id);
    void RemoveEleRegInfo(int set, int index, int page);
    // Deletes the record and the set's data; the page map is not touched.
    void RemoveSonEle(int id);
    void SetEleAttr(int id, int bits);
    void ClearEleAttr(int id, int bits);
    void GetEleBorderPara(tagELEBORDERPARA& para, int id) const;
    void SetEleBorderPara(tagELEBORDERPARA& para, int id);
    // The 2005 form of the element record; zeros for an id without a record.
    tagCombineEle GetCombineEle(int id) const;

    // Locked selection: ids without repeats, in the order added.
    int GetLockObjNumber() const { return int(m_arrLockObj.GetSize()); }
    // -1 when i is negative or not below the count.
    int GetLockObjID(int i) const;
    int UnselLockObj();
    // The position of id in the list, appended when it is not there.
    int AddNewSelLockObj(int id);

    formatreader::CColorManage& GetColorManage() { return m_ColorManage; }
    CPathManager& GetPathManager() { return m_PathManager; }
    // The font list of the drawing's texts (the table behind its font chunk).
    CFontMetricCollect* GetFontMetric() const;

    // Element edits that also tell the path manager.
    int CopyEleToDest(CDrawBook* dest, int id, int page, int onPage);
    void ReplaceCopy(CView* view, CWnd* wnd, CWordArray& ids, CWordArray& textIds, CStringArray& texts,
                     CWordArray& lengths, double dx, double dy, int page);
    void MoveEle(int id, CDPoint offset);
    void StretchEle(int id, CDPoint base, double sx, double sy);
    void StretchEle(int id, CDRect& from, CDRect& to, int mode);
    void RemoveSingleEle(int id);

    // Display, locks and picking (display2005.cpp). Frames are XOR-ed in a dotted pen of the
    // colour manager's selection colour; colours all come from the colour manager.
    // The selection frame of id when it lies on page; the first-selection flag is set when the
    // selection is empty or starts with id.
    void DrawSlct(CDC* dc, CDrawOutput* output, CDRect& view, int page, int id) override;
    using ::CDrawBook::DrawSlct;
    // The frame of one element of page, both flags off.
    virtual void DrawLock(CDC* dc, CDrawOutput* output, CDRect& view, int page, int id);
    // The locked frame of every listed element on page; the last form for the locked selection.
    virtual void DrawLock(CDC* dc, CDrawOutput* output, CDRect& view, int page, CWordArray& ids);
    virtual void DrawLock(CDC* dc, CDrawOutput* output, CDRect& view, int page);
    // The outer rectangle of id in a solid hairline of its border colour.
    void DrawEleBorder(CDC* dc, CDrawOutput* output, CDRect& view, int id);
    // Every element of page added to layers under its layer number; the highest layer, 0 for
    // an empty page.
    int GetMaxLayer(CCorrespondingCollect& layers, int page);
    using ::CDrawBook::GetMaxLayer;
    // The handle status of the point over the selection on page; id the element answering, -1
    // when the common rectangle of several decided or nothing answered.
    int GetCursorStatus(CDPoint& point, double tolerance, int page, int& id) override;
    // The element of page whose outline lies nearest the point among those whose outer
    // rectangle holds it (the earlier on equal distances); -1 when none.
    int GetIncludeEleGraph(CDPoint point, int page);
    // The element's outline rings (an image gives its rectangle), with the four lines of its
    // outer rectangle added when its border is switched on; nothing for an id without record.
    void GetRealPureGraphRing(CRingArray& rings, int id);

    // Cut output and page export (cutout2005.cpp).
    // The element's cut data into cut when it lies on the job's page and its outer rectangle
    // meets the job's range.
    void PrepareCutData(CWnd* wnd, int id, ::CCutGraphSet* cut, tagCUTOUTPARA& job);
    using ::CDrawBook::PrepareCutData;
    // The union of the selected (groups expanded) or all elements' rectangles of page: outer
    // rectangles for a negative colour, else the rectangles of their cut data of that colour.
    // Rectangles of no extent are left out; none gives the empty rectangle at 0.
    CDRect GetOutputEleRectOut(int page, int selectedOnly, int colour);
    // The bounding rectangle of the element's cut data of one colour; empty when it has none.
    CDRect GetEleSingleColorRectOut(int id, int colour);
    // Every element of page, outline mirrored to an upward y axis within the page rectangle's
    // height, as EPS path text, HP-GL and DXF entities (handles from 63 across the page).
    void WriteEps(CFile& file, int page, CDRect& pageRect);
    void WritePlt(CFile& file, int page, CDRect& pageRect);
    void WriteDXF(CFile& file, int page, CDRect& pageRect);
    using ::CDrawBook::WriteDXF;
    using ::CDrawBook::WriteEps;
    using ::CDrawBook::WritePlt;

    // Text on curves and welding (textcurve2005.cpp, weld2005.cpp).
    // The first selected text (groups expanded) laid along the first selected graph, journalled;
    // the text's element (the graph's) ends selected alone. 0 with nothing changed when the
    // selection lacks a text or a graph.
    int ChangeSelTextToCurve(tagCURVELAYOUTPARA* layout);
    using ::CDrawBook::ChangeSelTextToCurve;
    // Every selected element (groups expanded) welded by its set; each old element journalled
    // and removed; the selection ends empty.
    void DelIntersect();

    // Document body: loading reads any older body, storing writes version 207.
    void SerializeOld(CArchive& ar);
    void WriteToFile(CArchive& ar);
    DWORD WritePage(CArchive& ar, int page);
    DWORD ReadPage(CArchive& ar);
    // The version of the body last read or written.
    int GetBodyVersion() const { return m_nVersion; }
    int GetMorePageFlag() const { return m_bMorePage; }

protected:
    // Reads chunks until an end chunk or a header that cannot be read whole.
    void LoadFromOldFile(CArchive& ar);
    // Readers of older chunks whose contents the 2005 drawing drops; they return the bytes read.
    DWORD OldReadColorIndex(CArchive& ar);
    DWORD OldReadHatchStyleIndex(CArchive& ar);
    DWORD OldLoadKnifeFromFile(CArchive& ar);
    DWORD OldReadBorderPara(CArchive& ar);
    DWORD OldReadCenterRect(CArchive& ar);
    // Reads and drops the engraving data block of one element of a body of version 101 to 199.
    void OldReadGraveDataFromFile(CArchive& ar, int element, int version);

    // A new element's border block: zeros, the border off.
    tagFORBIDPARA NewRecordTail() const override { return tagFORBIDPARA{}; }

private:
    DWORD WriteOneEle(CArchive& ar, int id, int group);
    // One element record of a page; throws CBodyEnd at the end of the data.
    void ReadOneEle2005(CArchive& ar, int page, int& prevGroup, int& head);
    // The colour chunk of a 2005 body: the colour set and the design palette.
    DWORD ReadColorManage(CArchive& ar);

    // Set by ReadPage when the data ended inside a page: the load stops there.
    bool m_bBodyEnded = false;
    // The highest page number of the body read so far, -1 before the first page.
    int m_nBodyPage = -1;

    CWordArray m_arrLockObj;
    formatreader::CColorManage m_ColorManage;
    CPathManager m_PathManager;
};

// The element sets by type (1 graph, 2 text, 3 image, 4 table).
// A new set of that kind bound to the drawing, appended to its list.
CTextSet* VecAddTextSet(CDrawBook* book);
CGraphSet* VecAddGraphSet(CDrawBook* book);
CTableSet* VecAddTableSet(CDrawBook* book);
CImageSet* VecAddImageSet(CDrawBook* book);
// The first set of that type, else null; its position, else -1.
CBaseSet* VecGetBaseSet(CDrawBook* book, int type);
int VecGetSetIndex(CDrawBook* book, int type);
// The set of that kind, made when there is none, and its position.
CTextSet* VecGetTextSet(CDrawBook* book);
CGraphSet* VecGetGraphSet(CDrawBook* book);
CTableSet* VecGetTableSet(CDrawBook* book);
CImageSet* VecGetImageSet(CDrawBook* book);
int VecGetTextSetIndex(CDrawBook* book);
int VecGetGraphSetIndex(CDrawBook* book);
int VecGetTableSetIndex(CDrawBook* book);
int VecGetImageSetIndex(CDrawBook* book);

} // namespace itemcore2005
