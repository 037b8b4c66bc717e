// CGraphSet: the element set of the vector shapes (set type 1). Each element is a tagGRAPH record
// with a shared attribute record, a bounding rectangle and an owned ring array. A shape drawn
// with a line width above 0.00001 gets a derived outline element (status 4): the rings the thick
// line covers, linked from its owner, never written to a document and rebuilt with its owner.
#pragma once

#include <climits>

#include "drawbook/model/baseset.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/model/graphpara.h"
#include "drawbook/text/bitmapbuff.h"
#include "platform/base/collections.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/structcollect.h"

class CFile;
class CFigureArray;
struct tagFIGURE;

class CGraphSet : public CBaseSet {
public:
    explicit CGraphSet(CDrawBook* owner);
    ~CGraphSet() override;

    int GetSetType() override;
    void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int id) override;
    CDRect GetEleRectOut(int id) override;
    int IsPointOnIt(CDPoint point, double tolerance, int id) override;
    void ChangeSelColorIndex(int id, int colour) override;
    int Trans2DimSelected(int id, CMatric* matrix) override;
    int CopyEleToDest(CDrawBook* dest, int id, int page, int withPage) override;
    int AddSelTextIDArray(int id, CWordArray& out) override;
    void DelTextIntersect(int id) override;
    void PrepareCutData(CWnd* window, int id, CCutGraphSet* cut, tagCUTOUTPARA& para) override;
    DWORD ReadEle(CArchive& ar, int& id) override;
    DWORD WriteEle(CArchive& ar, int id) override;
    void MoveEle(int id, CDPoint offset) override;
    void StretchEle(int id, CDPoint base, double sx, double sy) override;
    void StretchEle(int id, CDRect& from, CDRect& to, int) override;
    int RemoveEle(int id) override;
    void GetRealPureGraphRing(CRingArray& out, int id) override;
    virtual void ClearMyself();

    // Deletes the ring array of every graph listed on a page.
    void ClearRingArray();

    // Shape adders: the new identifier. attr must not be null.
    int AddLine(int page, CDPoint& from, CDPoint& to, tagELEATTRIBUTE* attr);
    int AddCutLine(int page, CDPoint& from, CDPoint& to, tagELEATTRIBUTE* attr);
    int AddRectangle(int page, CDPoint& corner1, CDPoint& corner2, double angle, tagELEATTRIBUTE* attr);
    int AddEllipse(int page, CDPoint& centre, double a, double b, double angle, tagELEATTRIBUTE* attr);
    int AddRdRect(int page, CDPoint& corner1, CDPoint& corner2, double radius, double angle,
                  tagELEATTRIBUTE* attr, int round);
    int AddPolyline(int page, CArray<CDPoint, CDPoint>& points, tagELEATTRIBUTE* attr);
    int AddPolygon(int page, CArray<CDPoint, CDPoint>& points, tagELEATTRIBUTE* attr);
    int AddArc(int page, CDPoint& centre, double a, double b, double angle, CDPoint& start, CDPoint& end,
               int kind, int direction, tagELEATTRIBUTE* attr);
    int AddQuickArc(CDRect& box, int style, int page);
    int AddStar(int page, CDPoint& centre, CDPoint& vertex, int points, tagELEATTRIBUTE* attr, double inner);
    int AddRegularPolygon(int page, CDPoint& centre, CDPoint& vertex, int sides, tagELEATTRIBUTE* attr);
    // -1 for an empty point list; a width above 0.00001 in the caller's record is set to 0.
    int AddBezier(int page, CArray<CDPoint, CDPoint>& points, tagELEATTRIBUTE* attr);
    // attr may be null (colour 0, reserved 0, width 0).
    int AddRingArray(int page, CRingArray& rings, CDRect& rect, tagELEATTRIBUTE* attr, int status);
    // One ring array per ring; the ids in ids; returns how many.
    int AddSepareteRing(int page, CWordArray& ids, CRingArray& rings, tagELEATTRIBUTE* attr, int status);
    // Replaces the geometry of id, keeping the id and its texts; returns id.
    int ChangeRingArray(int page, int id, CRingArray& rings, CDRect& rect, tagELEATTRIBUTE* attr, int status);

    // Removal: the removed record's outline id (-1 for a negative id), the argument.
    int RemoveOnlyGraph(int id);
    int RemoveParentGraph(int outline);
    int RemoveRelWord(int id);

    // Attributes.
    int GetSameEleAttribute(tagELEATTRIBUTE& attr);
    int AddEleAttribute(tagELEATTRIBUTE* attr);
    tagELEATTRIBUTE GetEleAttr(int id);
    double GetEleAttrLineWidth(tagELEATTRIBUTE* attr);

    // Texts laid along graphs.
    void AddAnGraphWordRel(int id, int text);
    void RemoveAnGraphWordRel(int id, int text);
    int ChangeRelWord(int from, int to);
    int ChangeAnGraphToNewGraph(int oldID, int newID);
    // The related texts of id in relation order.
    int GetRelTextArray(int id, CDWordArray& out) const;

    // Status and kind.
    void SetGraphStatus(int id, int status);
    int GetGraphStatus(int id);
    void SetGraphType(int id, int olderKind);

    // Older-format graph section.
    int ReadKZ5Graph(CFile& file);
    int SetIndexRelID(int index, int id);
    int GetIndexRelID(int index);
    // The graph an older-format number stands for; -1 when none does.
    int FindIndexRelID(int index) const;
    int GetIDRelIndex(int id);

    // Record access: the record of an existing id (not checked), whether id names a live record,
    // the element's rings (a copy appended to out), the outline id (-1 none).
    tagGRAPH GetGraph(int id) const { return m_arrGraph.GetAt(id); }
    int IsGraphExist(int id) const;
    void GetGraphRing(CRingArray& out, int id) const;
    int GetGraphOutline(int id) const;
    int GetGraphType(int id) const;
    CDRect GetGraphRect(int id) const;
    // The number of live records.
    int GetGraphNumbers() const;

    // --- shapes and parameters ---
    // Figures of ring 0 (the precision has no effect); copies of all rings; nothing without rings.
    void GetGraphFigure(CFigureArray& out, int id, double precision);
    // Lines and cubic Beziers only: one ring, or one pure ring per ring (empty rings skipped).
    void GetPureRingFigure(CFigureArray& out, int id, int ring);
    void GetPureGraphRing(CRingArray& out, int id);
    void GetEle(tagFIGURE& out, tagBASEELEMENT element);
    void GetEle(CFigureArray& out, tagBASEELEMENT element);
    void GetPureEle(CFigureArray& out, tagBASEELEMENT element);
    void GetBezierParas(tagBASEELEMENT& element, CArray<CDPoint, CDPoint>& out);
    void GetBezierParas(tagBASEELEMENT& element, CDPoint* out);
    void GetEllipseParas(tagBASEELEMENT& element, CDPoint& centre, double& a, double& b, double& angle);
    // 1 when read; 0 without rings or figures.
    int GetGraphPara(int id, tagGRAPHPARA& para);

    // --- editing helpers ---
    void GetNearHintPoint(CDPoint& point, int id, double tolerance, unsigned long what, int& found);
    double GetMinGraphPtDist(CDPoint point, int id, int& ring);
    double GetDistPtEle(CDPoint& point, tagBASEELEMENT& element);
    int DelGraphIntersect(int id);
    int ChangeGraph(CRingArray& rings, int id, int colour);
    int GetRadiusCenter(int id, CDPoint& centre);
    int GetSplitPos(int page, int horizontal, double* out);
    int ChangeElePartFill(int id, CDPoint point, int colour);
    int CancelPartFill(int id);
    int NeedCancelPartFill(int id);

    // The image cache of small ring elements.
    CBitmapBuff& GetBitmapBuff() { return m_BmpBuff; }
    // Whether the element's rendering is held in the cache.
    int IsEleCached(int id) const { return IsGraphExist(id) ? m_arrGraph.ElementAt(id).bCached : 0; }

protected:
    // Releases the element's cache cell, when it has one.
    void DropCache(int id);
    // The text set, null when the drawing has none.
    CBaseSet* TextSet() const;
    // each(text set, text) for every text along element id, listed before the first call; none
    // without a text set.
    template <class Each> void ForEachText(int id, Each each) {
        CDWordArray texts;
        m_RelText.GetRelativeKeys(id, texts);
        if (CBaseSet* textSet = texts.GetSize() > 0 ? TextSet() : nullptr)
            for (INT_PTR k = 0; k < texts.GetSize(); ++k)
                each(*textSet, int(texts[k]));
    }
    // A copy of element id of source on page, with a copy of its outline.
    int AddCopyOf(CGraphSet& source, int id, int page);
    // A new element of the rings, entered on the page of element id.
    int AddDerivedEle(int id, CRingArray& rings, tagELEATTRIBUTE& attr);

    // Common tail of the shape adders: record, rings from fill, page and outline-owner entries.
    template <class Fill>
    int AddShape(int page, int kind, const CDRect& rect, tagELEATTRIBUTE* attr, int outline, int status,
                 Fill fill);
    // The outline element of a shape whose boundary rings are made by boundary, or -1.
    template <class Boundary> int MakeOutline(int page, tagELEATTRIBUTE* attr, Boundary boundary);
    // The offset outline as AddRingArray and ChangeRingArray build it, or -1.
    int MakeOffsetOutline(int page, CRingArray& rings, const tagELEATTRIBUTE& attr, int status);
    // The fields of a ring-array element (kind 14) but its id, with a copy of the rings.
    void SetRingGraph(tagGRAPH& g, int page, const CRingArray& rings, const CDRect& rect,
                      tagELEATTRIBUTE& attr, int outline, int status);
    void DeleteRings(tagGRAPH& graph);

    CGraphCollect m_arrGraph;
    CAttributeCollect m_arrAttr;
    CCorrespondingCollect m_OutlineOwner; // outline -> owners
    CCorrespondingCollect m_IDRelIndex;   // filled by nothing
    CCorrespondingCollect m_IndexRelID;   // older-format graph number -> id
    CCorrespondingCollect m_RelText;      // graph -> texts along it
    CBitmapBuff m_BmpBuff;                // cells of cached small ring elements
    // The smallest size a search found no room for, until cells are released again: larger
    // searches are not tried (first fit finds no region where a smaller one did not fit).
    CSize m_NoRoom{INT_MAX, INT_MAX};
};
