/*
 * Measures during a drag and shows the result as text in a hint window. Each SaveMoveData works
 * out its numbers, puts them into a format string from the resources and passes the text to
 * ShowHint. The ruler measures its own dragged line, while the length and area tools look up the
 * shape under the pointer through ShapeAt. All three share the ruler's release, which hides the
 * hint, and its EndOperator, which resets the line without adding an element.
 */
#include "commonui/view/measuretools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

CWnd* HintOwner() {
    return AfxGetThread() ? AfxGetMainWnd() : nullptr;
}

// The format string of the resource, or empty.
CString Format(UINT id) {
    // A missing string ends as an empty text, which the callers test; their buffer then stays
    // empty and ShowHint does nothing.
    CString s;
    if (!s.LoadString(id)) s.Empty();
    return s;
}

} // namespace

CRulerOperator::CRulerOperator() {
    m_HintWnd.OwnCreate(HintOwner());
}

CRulerOperator::CRulerOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CLineOperator(view, doc, id) {
    m_HintWnd.OwnCreate(HintOwner());
}

CRulerOperator::~CRulerOperator() {
    if (m_HintWnd.m_hWnd) m_HintWnd.DestroyWindow();
}

void CRulerOperator::ShowHint(const char* text, CDPoint point) {
    if (!text[0] || !m_HintWnd.m_hWnd || !m_pView) return;
    CString shown(text);
    m_HintWnd.SetNewHintString(shown);
    m_HintWnd.SetWindowText(shown);
    CPoint at = m_pView->m_DrawOutput.PPtoCP(point);
    // The hint is placed in screen coordinates, so the client point has to be converted before the
    // offset is added.
    if (m_pView->m_hWnd) m_pView->ClientToScreen(&at);
    m_HintWnd.MoveWindow(at.x + 5, at.y + 5);
}

void CRulerOperator::SaveMoveData(CDPoint point) {
    // An unchanged line is not drawn again.
    if (m_nFlags & kToolShift) {
        // Shift pins y, so x alone can alter the line; with Control it is the reverse. A click
        // without movement also stops in these tests, because SaveDownData has already set the end
        // to that point.
        if (m_EndPoint.x == point.x) return;
    } else if (m_nFlags & kToolControl) {
        if (m_EndPoint.y == point.y) return;
    } else if (m_EndPoint == point) {
        return;
    }
    CLineOperator::SaveMoveData(point);
    // The differences keep their sign, end minus start: from (1, 6) to (4, 2) they are 3 and -4,
    // with a distance of 5. The format string must take three doubles in the order dx, dy,
    // distance.
    const double dx = m_EndPoint.x - m_StartPoint.x, dy = m_EndPoint.y - m_StartPoint.y;
    const double distance = std::sqrt(std::fabs(dx * dx + dy * dy));
    char text[128] = "";
    const CString format = Format(44010);
    if (!format.IsEmpty()) platform::FormatToBuffer(text, sizeof text, format.GetString(), dx, dy, distance);
    ShowHint(text, point);
}

void CRulerOperator::SaveUpData(CDPoint point) {
    // The base call runs the tool's SaveMoveData once more and may update the hint, so hiding has
    // to come after it.
    CLineOperator::SaveUpData(point);
    if (m_HintWnd.m_hWnd) m_HintWnd.ShowWindow(SW_HIDE);
}

void CRulerOperator::EndOperator(int) {
    if (!m_bFinished) return;
    m_bFinished = 0;
    m_EndPoint = m_StartPoint;
    m_nStep = 0;
}

namespace {

// The graph element under the point on the view's page, its rings and the nearest ring; false
// when there is none.
bool ShapeAt(CShowView* view, CSingleEleDoc* doc, CDPoint point, CRingArray& rings, int& nearest) {
    if (!view || !doc) return false;
    CDrawBook& book = doc->m_drawBook;
    const int id = book.GetNearEleGraph(point, view->GetCurrPage(), view->GetHandleSize());
    if (id < 0) return false;
    // An element may yield no rings, and the index of the nearest one is range-checked, so callers
    // can use it without testing again.
    book.GetRealGraphRing(rings, id);
    if (rings.GetRingNumbers() <= 0) return false;
    nearest = 0;
    rings.GetMinGraphPtDist(point, nearest);
    return nearest >= 0 && nearest < rings.GetRingNumbers();
}

} // namespace

// Leaves the line's end points alone. Over empty ground it returns early and the last hint stays.
// For a shape with outlines of 40 and 12 and the pointer nearer the second, the values are 12 and
// 52.
void CMeasureLengthOperator::SaveMoveData(CDPoint point) {
    CRingArray rings;
    int nearest = 0;
    if (!ShapeAt(m_pView, m_pDoc, point, rings, nearest)) return;
    double total = 0, ring = 0;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        CFigureArray figures;
        rings.GetRing(figures, r);
        const double length = GetLineLength(figures);
        total += length;
        if (r == nearest) ring = length;
    }
    char text[128] = "";
    const CString format = Format(44147);
    if (!format.IsEmpty()) platform::FormatToBuffer(text, sizeof text, format.GetString(), ring, total);
    ShowHint(text, point);
}

void CMeasureAreaOperator::SaveMoveData(CDPoint point) {
    CRingArray rings;
    int nearest = 0;
    if (!ShapeAt(m_pView, m_pDoc, point, rings, nearest)) return;
    // CalcArea works on a ring array, so the nearest outline is copied into one of its own. The
    // whole shape is computed from all its rings together, not by adding up single areas as the
    // length tool does.
    CRingArray one;
    CFigureArray figures;
    rings.GetRing(figures, nearest);
    one.AddNewRing(figures);
    char text[128] = "";
    const CString format = Format(44148);
    if (!format.IsEmpty())
        platform::FormatToBuffer(text, sizeof text, format.GetString(), one.CalcArea(), rings.CalcArea());
    ShowHint(text, point);
}
