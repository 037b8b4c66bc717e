/*
 * Draws the shapes that follow the pointer and carries out the action at the release. A following
 * shape is stored relative to the pointer and shifted by m_EndPoint only when it is drawn or
 * placed. EndOperator acts only while m_bFinished is set; the tools that follow the pointer then
 * go through Finish, which leaves the state in which nothing is drawn. The drill and part-fill
 * tools write their own undo entries, while the others hand the change to the document.
 */
#include "commonui/view/placetools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "imagekit/dibinfo.h"
#include "platform/gdi/dc.h"
#include "platform/ui/paint.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/ringarray.h"

namespace {

bool Finite(double v) {
    return std::isfinite(v);
}

// Works on its own copy, so the tool's stored rectangle stays relative to the pointer. A rectangle
// (-3, -3, 3, 3) moved by (10, 20) becomes (7, 17, 13, 23).
CDRect Moved(CDRect r, CDPoint by) {
    r.left += by.x;
    r.right += by.x;
    r.top += by.y;
    r.bottom += by.y;
    return r;
}

// The rectangle moved to the pointer, dashed while dragging or solid in the view's colour.
void DrawFollowRect(CLineOperator& tool, CDC* dc, const CDRect& rect) {
    // Equal points, the state Finish leaves, show nothing. This test must come out the same when
    // the band is drawn and when it is removed, or one of the two drawings is missing and a stray
    // rectangle stays on the window.
    if (!dc || !tool.m_pView || tool.m_nStep == 0 || tool.m_StartPoint == tool.m_EndPoint) return;
    tooldraw::XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    tool.m_pView->m_DrawOutput.DrawRectangle(dc, tooldraw::BandClip(tool.m_pView, dc),
                                             Moved(rect, tool.m_EndPoint));
}

void PaintFollowRect(CLineOperator& tool, CDC* dc, const CDRect& clip, const CDRect& rect) {
    // Unlike the dashed band, the solid rectangle is also held back once m_bFinished is set.
    if (!dc || !tool.m_pView || tool.m_nStep == 0 || tool.m_bFinished || tool.m_StartPoint == tool.m_EndPoint)
        return;
    tooldraw::XorPen pen(dc, PS_SOLID, tool.m_pView->GetCurColor());
    tool.m_pView->m_DrawOutput.DrawRectangle(dc, clip, Moved(rect, tool.m_EndPoint));
}

// Clearing the step or making the points equal is each enough to stop the drawing helpers.
// m_StartPoint now holds the release point, which the drill tool reads after this call.
void Finish(CLineOperator& tool) {
    tool.m_bFinished = 0;
    tool.m_StartPoint = tool.m_EndPoint;
    tool.m_nStep = 0;
}

// Both bitmaps rebuilt and the window redrawn.
void Rebuild(CShowView* view) {
    view->PrepareUnSlctBmp(nullptr);
    view->PrepareSlctBmp();
    // Redrawing needs a window; without one only the bitmaps are brought up to date.
    if (view->m_hWnd) {
        CClientDC dc(view);
        view->Redraw(&dc);
    }
}

// A table's settings that make a table.
bool TableUsable(int rows, int cols, double cw, double ch, double line) {
    // The cell sizes must be above 0, but the line width need only be finite. Six rows and columns
    // with a cell width of 0 are refused.
    return rows >= 1 && cols >= 1 && Finite(cw) && Finite(ch) && Finite(line) && cw > 0 && ch > 0;
}

} // namespace

// The result is a page length for the scale at the time of the call. A conversion that gives zero,
// a negative or a non-finite length also yields the fallback.
double MarkerHalfSize(CShowView* view, double fallback) {
    if (!view) return fallback;
    const double h = view->m_DrawOutput.CPtoPP(20);
    return std::isfinite(h) && h > 0 ? h : fallback;
}

// ---- Origin --------------------------------------------------------------------------------------

CDefPosOperator::CDefPosOperator() : m_MarkRect(-3.0, -3.0, 3.0, 3.0) {}

CDefPosOperator::CDefPosOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CLineOperator(view, doc, id) {
    const double h = MarkerHalfSize(view, 3.0);
    m_MarkRect = CDRect(-h, -h, h, h);
}

void CDefPosOperator::SetViewAndDoc(CShowView* view, CSingleEleDoc* doc) {
    COperator::SetViewAndDoc(view, doc);
    // Measured from the view passed in, so binding to no view gives the half size 3.
    const double h = MarkerHalfSize(view, 3.0);
    m_MarkRect = CDRect(-h, -h, h, h);
}

void CDefPosOperator::OnDraw(CDC* dc) {
    DrawFollowRect(*this, dc, m_MarkRect);
}

void CDefPosOperator::OnPaint(CDC* dc, CDRect clip) {
    PaintFollowRect(*this, dc, clip, m_MarkRect);
}

void CDefPosOperator::EndOperator(int) {
    if (!m_bFinished) return;
    const int answer = AfxMessageBox(44106, MB_YESNO);
    // The origin moves whatever the answer; Yes only passes 1 for the snapping.
    if (m_pDoc) m_pDoc->SetNewCenter(m_EndPoint, answer == IDYES ? 1 : 0);
    Finish(*this);
    // The rulers are reset only after the origin has been set.
    if (m_pView) m_pView->ResetRulerBar();
}

// ---- Picture -------------------------------------------------------------------------------------

CImageDefPosOperator::~CImageDefPosOperator() {
    // After placing the handle is the drawing's and the field is null.
    if (m_hPicture) GlobalFree(m_hPicture);
    m_hPicture = nullptr;
}

void CImageDefPosOperator::OnDraw(CDC* dc) {
    DrawFollowRect(*this, dc, m_PicRect);
}

void CImageDefPosOperator::OnPaint(CDC* dc, CDRect clip) {
    PaintFollowRect(*this, dc, clip, m_PicRect);
}

void CImageDefPosOperator::EndOperator(int) {
    if (!m_bFinished) return;
    if (m_hPicture && m_pView && m_pDoc) {
        CDRect place = Moved(m_PicRect, m_EndPoint);
        // A result of 0 or more means the drawing has taken the handle, so clearing the field
        // keeps the destructor from freeing it. After a negative result the tool still owns the
        // picture, and the next release tries again.
        if (m_pDoc->AddImage(m_hPicture, place, m_pView->GetCurrPage()) >= 0) m_hPicture = nullptr;
    }
    Finish(*this);
}

// ---- Tables --------------------------------------------------------------------------------------

void CTableDefPosOperator::SetTable(int rows, int cols, double cellWidth, double cellHeight,
                                    double lineWidth) {
    m_Rows = rows;
    m_Cols = cols;
    m_CellWidth = cellWidth;
    m_CellHeight = cellHeight;
    m_TableLineWidth = lineWidth;
    // The left and top of 0 put the table's corner at the pointer. Six columns of 20 and four rows
    // of 10 give (0, 0, 120, 40). Settings changed without this method leave the drawn rectangle
    // at its former size. Nothing is checked here; EndOperator does that.
    m_TableRect = CDRect(0, 0, cols * cellWidth, rows * cellHeight);
}

void CTableDefPosOperator::OnDraw(CDC* dc) {
    DrawFollowRect(*this, dc, m_TableRect);
}

void CTableDefPosOperator::OnPaint(CDC* dc, CDRect clip) {
    PaintFollowRect(*this, dc, clip, m_TableRect);
}

void CTableDefPosOperator::EndOperator(int) {
    if (!m_bFinished) return;
    // Unusable settings add no table, but the tool is still reset and the view refreshed below.
    if (m_pView && m_pDoc && TableUsable(m_Rows, m_Cols, m_CellWidth, m_CellHeight, m_TableLineWidth)) {
        CDRect r = Moved(m_TableRect, m_EndPoint);
        r.NormalizeRect();
        CDPoint corner(r.left, r.top);
        CDSize cell(m_CellWidth, m_CellHeight);
        m_pDoc->AddNewTable(corner, cell, m_Rows, m_Cols, m_TableLineWidth, m_pView->GetClientOrg(),
                            m_pView->GetScale(), m_pView->GetCurrPage());
    }
    Finish(*this);
    tooldraw::Refresh(m_pView);
}

CTableDefSizeOperator::CTableDefSizeOperator() {
    SetRotateStyle(1);
}

CTableDefSizeOperator::CTableDefSizeOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CRectOperator(view, doc, id) {
    SetRotateStyle(1);
}

void CTableDefSizeOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished) return;
    // Equal corners are a plain click, which spans no table, so the work is left to DropClick.
    if (m_StartPoint == m_EndPoint) {
        DropClick();
        return;
    }
    CDRect r(m_StartPoint.x, m_StartPoint.y, m_EndPoint.x, m_EndPoint.y);
    r.NormalizeRect();
    // The counts are fixed and the cell size follows from the drag: 120 across with 6 columns
    // gives cells 20 wide. A count below 1 gives 0, which avoids the division and fails
    // TableUsable, as does a drag without width or height.
    const double cw = m_Cols >= 1 ? (r.right - r.left) / m_Cols : 0;
    const double ch = m_Rows >= 1 ? (r.bottom - r.top) / m_Rows : 0;
    if (TableUsable(m_Rows, m_Cols, cw, ch, m_TableLineWidth)) {
        CDPoint corner(r.left, r.top);
        CDSize cell(cw, ch);
        m_pDoc->AddNewTable(corner, cell, m_Rows, m_Cols, m_TableLineWidth, m_pView->GetClientOrg(),
                            m_pView->GetScale(), m_pView->GetCurrPage());
    }
    m_SlantAngle = 0;
    m_bFinished = 0;
    m_nStep = 0;
    tooldraw::Refresh(m_pView);
}

// ---- Drill points --------------------------------------------------------------------------------

void PrepareDrillGraveData(CDrawBook& book, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife) {
    book.PrepareSelGraveData(nullptr, style, knife, knife, 0, 0);
}

CDefDrillPointOperator::CDefDrillPointOperator() : m_MarkRect(-7.0, -7.0, 7.0, 7.0) {}

CDefDrillPointOperator::CDefDrillPointOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CLineOperator(view, doc, id) {
    const double h = MarkerHalfSize(view, 3.0);
    m_MarkRect = CDRect(-h, -h, h, h);
}

// The fields are copied by hand here and in operator=, so a new field has to be added to both.
CDefDrillPointOperator::CDefDrillPointOperator(const CDefDrillPointOperator& other) : CLineOperator(other) {
    m_GraveStyle = other.m_GraveStyle;
    m_KnifePara = other.m_KnifePara;
    m_MarkRect = other.m_MarkRect;
    m_Graving = other.m_Graving;
}

CDefDrillPointOperator& CDefDrillPointOperator::operator=(const CDefDrillPointOperator& other) {
    if (this == &other) return *this;
    CLineOperator::operator=(other);
    m_GraveStyle = other.m_GraveStyle;
    m_KnifePara = other.m_KnifePara;
    m_MarkRect = other.m_MarkRect;
    m_Graving = other.m_Graving;
    return *this;
}

void CDefDrillPointOperator::SetViewAndDoc(CShowView* view, CSingleEleDoc* doc) {
    COperator::SetViewAndDoc(view, doc);
    const double h = MarkerHalfSize(view, 3.0);
    m_MarkRect = CDRect(-h, -h, h, h);
}

// Uses m_pView unchecked, so callers test it first. A half size of 3 around (10, 10) gives two
// lines that run from 7 to 13 and cross at the pointer.
void CDefDrillPointOperator::DrawCross(CDC* dc, const CDRect& clip) {
    const CDRect r = Moved(m_MarkRect, m_EndPoint);
    const double mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    CDrawOutput& out = m_pView->m_DrawOutput;
    out.DrawLine(dc, clip, CDPoint(r.left, my), CDPoint(r.right, my));
    out.DrawLine(dc, clip, CDPoint(mx, r.top), CDPoint(mx, r.bottom));
}

void CDefDrillPointOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_nStep == 0 || m_StartPoint == m_EndPoint) return;
    tooldraw::XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    DrawCross(dc, tooldraw::BandClip(m_pView, dc));
}

void CDefDrillPointOperator::OnPaint(CDC* dc, CDRect clip) {
    // The tests match those of PaintFollowRect; only the shape drawn is different.
    if (!dc || !m_pView || m_nStep == 0 || m_bFinished || m_StartPoint == m_EndPoint) return;
    tooldraw::XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    DrawCross(dc, clip);
}

void CDefDrillPointOperator::EndOperator(int) {
    if (!m_bFinished) return;
    // Reset first, so that each early return below leaves the tool ready for the next click.
    Finish(*this);
    if (!m_pView || !m_pDoc) return;
    const double r = HoleRadius();
    // A hole needs a radius; nothing is added for a style without one.
    if (!std::isfinite(r) || !(r > 0)) return;
    CDrawBook& book = m_pDoc->m_drawBook;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    const int page = m_pView->GetCurrPage();
    // m_StartPoint is the release point here, because Finish has just copied it. Both radii are
    // equal, which makes the ellipse a circle.
    const int graph = graphs->AddEllipse(page, m_StartPoint, r, r, 0, &attr);
    if (graph < 0) return;
    // The graph record becomes visible on the page only as an element. The journal comes after
    // this, since its entry needs the element's id.
    const int id = book.AddAnEle(book.GetGraphSetIndex(), graph, page);
    if (id < 0) return;
    CDPoint origin = m_pView->GetClientOrg();
    m_pDoc->m_undoRedo.StartANewUndo(origin, m_pView->GetScale());
    m_pDoc->m_undoRedo.AddUndo(kUndoAdded, 0, id, page);
    m_pDoc->m_undoRedo.EndANewUndo();
    m_pDoc->SetModifiedFlag(1);
    // The engraving data goes to the selection, so the new hole must be the only selected element
    // before m_Graving runs.
    book.ClearSelElements();
    book.AppendNewSelEleID(id);
    if (m_Graving) m_Graving(book, m_GraveStyle, m_KnifePara);
    Rebuild(m_pView);
}

// ---- Part fill -----------------------------------------------------------------------------------

namespace {

// The element the drawing's part fill will take at the point: the first graph element of the
// page, in page order, with a ring holding the point; -1 when none. Found on copies so that the
// element can be journalled before it changes.
int PartFillTarget(CDrawBook& book, CDPoint point, int page) {
    CWordArray ids;
    book.GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        // Elements that do not belong to the graph set are passed over.
        if (book.GetDrawBookIndex(id) != book.GetGraphSetIndex()) continue;
        CRingArray rings;
        book.GetRealGraphRing(rings, id);
        // SetRingAttr serves as the hit test: its result tells whether a ring holds the point, and
        // the attribute it sets goes only into the local rings.
        if (rings.GetRingNumbers() > 0 && rings.SetRingAttr(0, point)) return id;
    }
    return -1;
}

} // namespace

void CPartFillOperator::EndOperator(int) {
    if (!m_bFinished) return;
    if (m_pView && m_pDoc && std::isfinite(m_EndPoint.x) && std::isfinite(m_EndPoint.y)) {
        CDrawBook& book = m_pDoc->m_drawBook;
        const tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
        const int page = m_pView->GetCurrPage();
        // Looked up before the journal is opened, so a click outside every shape makes no undo
        // step and leaves the document unmodified.
        const int target = PartFillTarget(book, m_EndPoint, page);
        if (target >= 0) {
            // The filled element replaces its copy in the journal: undo puts the copy back.
            CDPoint origin = m_pView->GetClientOrg();
            m_pDoc->m_undoRedo.StartANewUndo(origin, m_pView->GetScale());
            // Has to come before the fill, while the element still has its former colours.
            m_pDoc->m_undoRedo.AddUndo(kUndoRemoved, 0, target, page);
            const int id = book.ChangeElePartFill(m_EndPoint, attr.colorIndex, page);
            // The fill may return another id. When it returns a negative one the old id is
            // entered, so the step still holds a matching pair.
            m_pDoc->m_undoRedo.AddUndo(kUndoAdded, 0, id >= 0 ? id : target, page);
            m_pDoc->m_undoRedo.EndANewUndo();
            m_pDoc->SetModifiedFlag(1);
            Rebuild(m_pView);
        }
    }
    Finish(*this);
}
