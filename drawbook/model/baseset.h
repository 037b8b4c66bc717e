// CBaseSet: the base of the drawing's element sets (graph, text, image, table). A set keeps the
// data of its elements under an index in the set and answers the drawing's per-element requests
// through the virtual operations below; the base gives the tables every kind shares and a
// default for every operation a kind does not need.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/structcollect.h"

class CArchive;
class CCutGraphSet;
class CDC;
class CDrawBook;
class CDrawOutput;
class CRingArray;
class CView;
class CWnd;
struct tagCUTOUTPARA;

// Set type codes, also the set-type word of an element in the document body.
enum : int {
    kSetBase = 0,
    kSetGraph = 1,
    kSetText = 2,
    kSetImage = 3,
    kSetTable = 4,
};

// The handle status of a point against a rectangle with tolerance t: 0 outside, 1 inside, 14 the
// centre, 2..13 the corners and side middles.
int GetRectStatus(const CDRect& rect, const CDPoint& point, double t);

class CBaseSet {
public:
    explicit CBaseSet(CDrawBook* owner);
    CBaseSet(const CBaseSet&) = delete;
    CBaseSet& operator=(const CBaseSet&) = delete;

    virtual ~CBaseSet();
    virtual int GetSetType();
    virtual void DrawPage(CDC* dc, CDrawOutput* output, CDRect& clip, int page);
    virtual void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int index);
    virtual void DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page, int index);
    virtual void DrawSlct(CDC* dc, CDrawOutput* output, CDRect& clip, int page, CWordArray& indexes);
    virtual void DrawKnot(CDC* dc, CDrawOutput* output, CDRect& clip, int, int);
    virtual void OnLButtonDown(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page);
    virtual void OnLButtonUp(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page);
    virtual void OnMouseMove(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page);
    virtual void OnKeyDown(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page);
    virtual void OnChar(CView* view, CDrawOutput* output, UINT key, UINT repeat, UINT flags, int page);
    virtual void OnChar(CView* view, CDrawOutput* output, char* text, int a, int b);
    virtual CDRect GetEleRectOut(int index);
    virtual int GetCursorStatus(CDPoint& point, double tolerance, int page, int index);
    virtual int IsPointOnIt(CDPoint point, double tolerance, int index);
    virtual void ChangeSelColorIndex(int, int);
    // The index after the transform.
    virtual int Trans2DimSelected(int index, CMatric* matrix);
    virtual int GetTransMatric(CMatric& matrix, int index);
    // The new element's id in dest.
    virtual int CopyEleToDest(CDrawBook* dest, int index, int page, int onPage);
    virtual int AddSelTextIDArray(int, CWordArray&);
    virtual void DelTextIntersect(int);
    virtual void PrepareCutData(CWnd* window, int index, CCutGraphSet* cut, tagCUTOUTPARA& para);
    virtual DWORD ReadEle(CArchive& ar, int& index);
    virtual DWORD WriteEle(CArchive& ar, int index);
    virtual void MoveEle(int index, CDPoint offset);
    virtual void StretchEle(int index, CDPoint base, double sx, double sy);
    virtual void StretchEle(int index, CDRect& from, CDRect& to, int);
    virtual int RemoveEle(int index);
    virtual void GetRealPureGraphRing(CRingArray& rings, int index);
    virtual int GetAllEleIDArray(CWordArray& out, int page);

    // Empties the page map; the matrix and rectangle tables keep their records.
    void ClearMyself();
    int AddNewTransMatric(CMatric& matrix);
    CDrawBook* GetDrawBook() const { return m_pDrawBook; }

protected:
    CMatricCollect m_arrMatric;
    CDRectCollect m_arrRect;
    CDrawBook* m_pDrawBook;
    CCorrespondingCollect m_PageIndex; // page -> indexes of the set's elements on it
};
