/*
 * Runs the mouse drag that drawing tools share and turns a finished graph record into an element
 * of the drawing. A press binds the tool to the view, captures the mouse and starts tracking;
 * moves and the release pass their points to virtual hooks, with drawing calls around them.
 * EndOperator then adds the record, journals it as one undo step and makes it the selection. A
 * tool also enters itself in the list of an edit view, so that neither is left pointing at a tool
 * that is gone. The last part maps command ids and status numbers to cursors.
 */
#include "commonui/view/operator.h"

#include <algorithm>

#include "commonui/view/editshowview.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/dc.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

COperator::COperator() = default;

COperator::COperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : m_pView(view), m_pDoc(doc), m_nOperator(id) {}

COperator::COperator(const COperator& other) {
    *this = other;
}

// The link itself is not copied: m_pLinked must match an entry in the view's list, and the other
// tool's entry does not stand for this one. LinkView makes this tool's own entry and drops any it
// had with a former view.
COperator& COperator::operator=(const COperator& other) {
    if (this == &other) return *this;
    m_pView = other.m_pView;
    m_pDoc = other.m_pDoc;
    m_nOperator = other.m_nOperator;
    m_bTracking = other.m_bTracking;
    m_bFinished = other.m_bFinished;
    m_bFirstMove = other.m_bFirstMove;
    m_nStep = other.m_nStep;
    m_bEraseOnEnd = other.m_bEraseOnEnd;
    m_nFlags = other.m_nFlags;
    m_nGraphIndex = other.m_nGraphIndex;
    m_nRotateStyle = other.m_nRotateStyle;
    // The copy is linked to the view on its own once the view drives it.
    LinkView();
    return *this;
}

COperator::~COperator() {
    m_bTracking = 0;
    // A view must not go on handing messages to a tool that is gone.
    if (m_pLinked) {
        if (m_pLinked->m_pCurrOperator == this) m_pLinked->m_pCurrOperator = nullptr;
        if (m_pLinked->m_pBeforePan == this) m_pLinked->m_pBeforePan = nullptr;
    }
    UnlinkView();
}

// Keeps at most one entry per tool: the same view returns early, another view first loses the old
// entry. A null view, or one that is not a CEditShowView, leaves the tool unlinked.
void COperator::LinkView() {
    CEditShowView* view = dynamic_cast<CEditShowView*>(m_pView);
    if (view == m_pLinked) return;
    UnlinkView();
    if (!view) return;
    view->m_Linked.push_back(this);
    m_pLinked = view;
}

void COperator::UnlinkView() {
    if (!m_pLinked) return;
    auto& list = m_pLinked->m_Linked;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_pLinked = nullptr;
}

// The client area in drawing units, or an empty rectangle without a window. Normalizing puts the
// edges in order whatever the mapping does to them.
CDRect COperator::ClientClip() const {
    if (!m_pView || !m_pView->m_hWnd) return CDRect();
    CRect rc;
    m_pView->GetClientRect(&rc);
    CDRect r = m_pView->m_DrawOutput.CPtoPP(rc);
    r.NormalizeRect();
    return r;
}

void COperator::OnLButtonDown(CShowView* view, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (!m_pView) {
        m_pView = view;
    } else if (m_pView != view) {
        // Ends the work while m_pView is still the old view, because EndOperator draws and adds to
        // the page through that pointer. Only then does the tool change over.
        EndOperator(1);
        m_pView = view;
        StartOperator();
    }
    LinkView();
    if (!m_pView) return;
    // With the capture, moves and the release still arrive when the pointer leaves the window.
    if (m_pView->m_hWnd) m_pView->SetCapture();
    StartTrack();
    SaveDownData(point);
}

void COperator::OnMouseMove(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    if (!m_bTracking || !m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    const CDRect clip = ClientClip();
    // On the first move no OnDraw figure stands on the window yet, so OnPaint runs instead. Later
    // moves call OnDraw on both sides of SaveMoveData: a tool that draws by inverting removes the
    // old figure with the first call and shows the new one with the second.
    if (m_bFirstMove) {
        OnPaint(&dc, clip);
        m_bFirstMove = 0;
    } else {
        OnDraw(&dc);
    }
    SaveMoveData(point);
    OnDraw(&dc);
}

void COperator::OnLButtonUp(CShowView*, UINT flags, CDPoint point) {
    m_nFlags = flags;
    ReleaseCapture();
    if (!m_bTracking || !m_pView || !m_pView->m_hWnd) return;
    {
        // The block releases this DC before SaveUpData and EndTrack run. A press without a move
        // still has m_bFirstMove set and so gets OnPaint here.
        CClientDC dc(m_pView);
        const CDRect clip = ClientClip();
        if (m_bFirstMove)
            OnPaint(&dc, clip);
        else
            OnDraw(&dc);
    }
    SaveUpData(point);
    m_bFinished = 1;
    // EndTrack may end the tool (and repaint the window), so the figure of the drag is painted
    // only while the tool still has a window to paint in.
    EndTrack();
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    OnPaint(&dc, ClientClip());
}

int COperator::OnRButtonDown(CShowView*, UINT, CDPoint) {
    JumpTrack();
    return 1;
}

void COperator::OnKeyDown(CShowView*, UINT, UINT) {}
void COperator::SaveDownData(CDPoint) {}
void COperator::SaveUpData(CDPoint) {}
void COperator::SaveMoveData(CDPoint) {}
void COperator::OnDraw(CDC*) {}
void COperator::OnPaint(CDC*, CDRect) {}

int COperator::CanbeChangeView() {
    return 1;
}

// Without a graph index this at most paints once more, when m_bEraseOnEnd is 1. With one, the
// order matters: the element needs its id before it can be journalled or selected, and a refused
// add returns before either.
void COperator::EndOperator(int) {
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    CDRect clip = ClientClip();
    CWordArray ids;
    if (m_bEraseOnEnd == 1) OnPaint(&dc, clip);
    if (m_nGraphIndex < 0 || !m_pDoc) return;
    const int graph = m_nGraphIndex;
    // The record is consumed: a second end step must not add it again.
    m_nGraphIndex = -1;
    CDrawBook& book = m_pDoc->m_drawBook;
    CDrawOutput* out = &m_pView->m_DrawOutput;
    const int page = m_pView->GetCurrPage();
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return;
    graphs->DrawSingleEle(&dc, out, clip, graph);
    const int id = book.AddAnEle(book.GetGraphSetIndex(), graph, page);
    if (id < 0) {
        // The drawing is full: nothing was added, so nothing is journalled or selected.
        m_bFinished = 0;
        m_pView->PrepareUnSlctBmp(nullptr);
        m_pView->PrepareSlctBmp();
        m_pView->CShowView::Redraw(&dc);
        return;
    }
    CDPoint origin = m_pView->GetClientOrg();
    m_pDoc->m_undoRedo.StartANewUndo(origin, m_pView->GetScale());
    m_pDoc->m_undoRedo.AddUndo(1, 0, id, page);
    m_pDoc->m_undoRedo.EndANewUndo();

    // Selection marks are inverted, so drawing the old ones again removes them. That has to happen
    // before the selection is cleared, hence the copied ids; the new element's marks are then
    // drawn in the same mode.
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    ids.Copy(book.GetSelEleArray());
    if (ids.GetSize() > 0) book.DrawSlct(&dc, out, clip, page, ids);
    book.ClearSelElements();
    book.AppendNewSelEleID(id);
    m_pView->ResetParas(m_pDoc);
    book.DrawSlct(&dc, out, clip, page, id);
    dc.SetROP2(oldRop);

    m_bFinished = 0;
    m_pView->PrepareUnSlctBmp(nullptr);
    m_pView->PrepareSlctBmp();
    m_pDoc->SetModifiedFlag(1);
    // The window shows what the bitmaps hold, so no drawing of the tool is left behind.
    m_pView->CShowView::Redraw(&dc);
}

void COperator::StartOperator() {
    m_bFinished = 0;
}

// Setting m_bFirstMove makes the next move or release call OnPaint in place of OnDraw.
void COperator::StartTrack() {
    m_bTracking = 1;
    m_bFirstMove = 1;
    m_bFinished = 0;
}

void COperator::EndTrack() {
    m_bTracking = 0;
}

void COperator::JumpTrack() {}
void COperator::SetCursorByPosition(CDPoint) {}
void COperator::OnMButtonDown(CShowView*, UINT, CDPoint) {}

int COperator::OnMouseWheel(CShowView*, UINT, short, CDPoint) {
    return 0;
}

void COperator::SetViewAndDoc(CShowView* view, CSingleEleDoc* doc) {
    m_pView = view;
    m_pDoc = doc;
    LinkView();
}

// ---- Cursors -----------------------------------------------------------------------------------

namespace {

struct ToolCursor {
    UINT id;
    const char* name;
};

constexpr ToolCursor kToolCursors[] = {
    {32786, "CURLINE"},     {32872, "CURLINE"},         {33088, "CURLINE"},
    {32787, "CURPOLYLINE"}, {32788, "CURBEZIER"},       {32789, "CURRECT"},
    {32873, "CURRECT"},     {32790, "CURRDRECT"},       {32960, "CURRDRECT"},
    {32791, "CUROVAL"},     {32874, "CUROVAL"},         {32792, "CURARC"},
    {32793, "CURPIE"},      {32794, "CURCHORD"},        {32795, "CURPOLYGON"},
    {32961, "CURPOLYGON"},  {32962, "CURPOLYGON"},      {32799, "ZOOMMOVE"},
    {32820, "ZOOMMOVE"},    {32809, "CURDOTEDIT"},      {32851, "CURDOTEDIT"},
    {32871, "CURDOTEDIT"},  {32817, "ZOOMMULTI2"},      {32818, "ZOOMDIVIDE2"},
    {32819, "ZOOMRECT"},    {32888, "CURRULER"},        {33289, "CURRULER"},
    {33296, "CURRULER"},    {33290, "CURMEASUREANGLE"}, {33292, "AREADMESSURECURSOR"},
    {33297, "CURSPIRAL"},   {34014, "PARTFILL"},
};

} // namespace

// An id that is not in the table leaves the name empty. Several ids may share a cursor: 32786,
// 32872 and 33088 all give CURLINE.
void GetOperatorStrName(UINT id, CString& name) {
    name.Empty();
    for (const ToolCursor& c : kToolCursors)
        if (c.id == id) {
            name = c.name;
            return;
        }
}

// Returns 0 for a status without a cursor of its own, which SetCurrCursorStatus takes as a request
// for the system cross.
UINT CursorIdOfStatus(int status) {
    switch (status) {
    case 1:
    case 5:
    case 9:
    case 11:
    case 13:
    case 14:
        return 30988;
    case 2:
    case 8:
        return 30983;
    case 4:
    case 6:
        return 30984;
    case 3:
    case 7:
        return 30986;
    case 10:
    case 12:
        return 30985;
    case 20:
        return 106;
    case 21:
        return 105;
    case 22:
        return 114;
    default:
        return 0;
    }
}

void SetCurrCursorStatus(int status) {
    HCURSOR cursor = nullptr;
    if (const UINT id = CursorIdOfStatus(status)) {
        // LoadCursor looks for a group cursor resource, so the module is searched for by that
        // type. If no module or cursor is found, the cross below is used.
        if (HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_CURSOR))
            cursor = LoadCursor(h, MAKEINTRESOURCE(id));
    }
    if (!cursor) cursor = LoadCursor(nullptr, IDC_CROSS);
    SetCursor(cursor);
}
