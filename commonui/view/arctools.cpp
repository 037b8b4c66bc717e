/*
 * Draws ellipse arcs, pies and chords in several drags, from a rectangle or from a centre, and
 * reuses the centre version to measure angles. m_nStep holds the stage reached and is raised by
 * EndTrack. OnDraw shows the stage being dragged and OnPaint the one already finished, so the same
 * step number means different pictures in the two. Both take their geometry from GetArcFigure, as
 * does EndOperator, which adds the figure to the graph set and resets the state. Pies and chords
 * differ in the closing lines they draw.
 */
#include "commonui/view/arctools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "geombase/clip.h"
#include "platform/gdi/dc.h"
#include "platform/ui/winapp.h"

using tooldraw::XorPen;

namespace {

constexpr double kPi = 3.14159265;

bool Finite(CDPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Adds the whole ellipse, or its arc of the given kind from p1 to p2, to the view's page in the
// view's current attributes.
int AddArcFigure(CShowView* view, CGraphSet* graphs, bool whole, CDPoint c, double a, double b, double angle,
                 CDPoint p1, CDPoint p2, int kind) {
    tagELEATTRIBUTE attr = view->GetCurEleAttribute();
    const int page = view->GetCurrPage();
    // For a whole ellipse the end points and the kind are ignored, so callers may pass whatever
    // they hold.
    if (whole) return graphs->AddEllipse(page, c, a, b, angle, &attr);
    return graphs->AddArc(page, c, a, b, angle, p1, p2, kind, 1, &attr);
}

} // namespace

// ---- By rectangle --------------------------------------------------------------------------------

void CArcOperator::GetArcFigure(CDPoint& centre, double& a, double& b, double& angle, CDPoint& p1,
                                CDPoint& p2) const {
    double base;
    GetEllipseParas(centre, a, b, base);
    // The angle is the rectangle's own plus the one from the rotation drag. m_ArcStart and
    // m_ArcEnd are the raw drag points, from which the arc ends are worked out again on each call.
    angle = base + m_SlantAngle;
    GetEArcRealPoint(p1, centre, a, b, angle, m_ArcStart);
    GetEArcRealPoint(p2, centre, a, b, angle, m_ArcEnd);
}

// Step 0 spans the rectangle, step 1 turns it and step 2 sets the arc. Both ends start at the same
// point, so a press without a drag leaves an empty rectangle or arc that the later checks
// recognise.
void CArcOperator::SaveDownData(CDPoint point) {
    if (m_nStep == 0)
        m_StartPoint = m_EndPoint = point;
    else if (m_nStep == 1)
        SetAngle(point);
    else if (m_nStep == 2)
        m_ArcStart = m_ArcEnd = point;
}

void CArcOperator::SaveMoveData(CDPoint point) {
    if (m_nStep == 0)
        m_EndPoint = point; // no Shift square here
    else if (m_nStep == 1)
        SetAngle(point);
    else if (m_nStep == 2)
        m_ArcEnd = point;
}

void CArcOperator::SaveUpData(CDPoint point) {
    SaveMoveData(point);
}

void CArcOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_StartPoint == m_EndPoint) return;
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    const CDRect clip = tooldraw::BandClip(m_pView, dc);
    if (m_nStep < 2) {
        m_pView->m_DrawOutput.DrawEllipse(dc, clip, c, a, b, angle);
    } else {
        m_pView->m_DrawOutput.DrawEllipseArc(dc, clip, c, a, b, angle, p1, p2);
        DrawLine(dc, clip);
    }
}

void CArcOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep < 1 || m_nStep > 3 || m_StartPoint == m_EndPoint) return;
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    // Rotation has not been settled at step 1, so the slant is taken off again and the painted
    // ellipse stays as the rectangle gave it while OnDraw shows the turning one.
    if (m_nStep == 1) {
        m_pView->m_DrawOutput.DrawEllipse(dc, clip, c, a, b, angle - m_SlantAngle);
    } else if (m_nStep == 2) {
        m_pView->m_DrawOutput.DrawEllipse(dc, clip, c, a, b, angle);
    } else {
        m_pView->m_DrawOutput.DrawEllipseArc(dc, clip, c, a, b, angle, p1, p2);
        DrawLine(dc, clip);
    }
}

void CArcOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished || m_StartPoint == m_EndPoint) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    // At step 2 or below no arc has been dragged, so ending here adds the whole ellipse.
    // m_bEraseOnEnd carries that decision to AddArcFigure.
    if (m_nStep <= 2) m_bEraseOnEnd = 1;
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    if (!m_bEraseOnEnd && p1 == p2) {
        // An arc drag that ends where it began: no arc, the ellipse waits for another drag.
        m_nStep = 2;
        return;
    }
    // A figure with an infinite or NaN value does not reach the document. If the step is 3, the
    // next StartTrack sets it back to 0.
    if (!Finite(c) || !Finite(p1) || !Finite(p2) || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(angle))
        return;
    m_nGraphIndex = AddArcFigure(m_pView, graphs, m_bEraseOnEnd, c, a, b, angle, p1, p2, ArcKind());
    COperator::EndOperator(1);
    // GetArcFigure adds the slant from the first step on, so a value left here would tilt the next
    // figure.
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CArcOperator::StartTrack() {
    COperator::StartTrack();
    // A step of 3 means the last figure is over, so the new drag begins a rectangle. At step 0 the
    // whole-ellipse flag is cleared as well, or it would carry over to the new figure.
    if (m_nStep >= 3) m_nStep = 0;
    if (m_nStep == 0) m_bEraseOnEnd = 0;
}

void CArcOperator::SkipRotation() {
    m_SlantAngle = 0;
    m_bEraseOnEnd = 0;
    m_nStep = 2;
}

void CArcOperator::EndTrack() {
    COperator::EndTrack();
    if (m_nStep == 0 && m_StartPoint == m_EndPoint) {
        // A click is no rectangle: the next press starts a new one.
        m_bFinished = 0;
        return;
    }
    // With m_nRotateStyle at 0 three drags lead through 1, 2 and 3. With any other value the first
    // drag goes from 0 to 1 and straight on to 2, so the second drag already sets the arc and ends
    // the figure.
    ++m_nStep;
    if (m_nRotateStyle != 0 && m_nStep == 1) SkipRotation();
    if (m_nStep >= 3) EndOperator(1);
}

void CArcOperator::JumpTrack() {
    // There is nothing to skip before the rectangle exists, and a drag in progress is left alone.
    if (m_bTracking || m_nStep == 0) return;
    if (m_nStep == 1) {
        SkipRotation();
        tooldraw::Refresh(m_pView);
    } else if (m_nStep == 2) {
        // Skipping the arc asks for the whole ellipse. The flag must be set before EndOperator,
        // because it also bypasses the test for equal arc ends.
        m_bEraseOnEnd = 1;
        m_nStep = 3;
        EndOperator(1);
    }
}

// Two radii close the arc to a pie.
void CFanShapeOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    m_pView->m_DrawOutput.DrawLine(dc, clip, c, p1);
    m_pView->m_DrawOutput.DrawLine(dc, clip, p2, c);
}

// A single chord between the arc ends closes the figure.
void CBowShapeOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    m_pView->m_DrawOutput.DrawLine(dc, clip, p1, p2);
}

// ---- By centre -----------------------------------------------------------------------------------

void CArcCenterOperator::GetArcFigure(CDPoint& centre, double& a, double& b, double& angle, CDPoint& p1,
                                      CDPoint& p2) const {
    centre = m_Center;
    // This angle already includes m_SlantAngle, which is why the painters subtract it for the
    // stage before the rotation.
    GetNormalEllipse(a, b, angle, true);
    GetEArcRealPoint(p1, centre, a, b, angle, m_ArcStart);
    GetEArcRealPoint(p2, centre, a, b, angle, m_ArcEnd);
}

void CArcCenterOperator::SaveDownData(CDPoint point) {
    CEllpCenterOperator::SaveDownData(point);
    // This version has one more stage than the rectangle one: circle, second radius, rotation, and
    // the arc at step 3.
    if (m_nStep == 3) m_ArcStart = m_ArcEnd = point;
}

void CArcCenterOperator::SaveUpData(CDPoint point) {
    CEllpCenterOperator::SaveUpData(point);
    if (m_nStep == 3) m_ArcEnd = point;
}

void CArcCenterOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    // Written as a negated >= so that a NaN radius is turned away along with one that is too
    // small.
    if (!(std::fabs(m_RadiusX) >= kToolMinRadius) || !(std::fabs(m_RadiusY) >= kToolMinRadius)) return;
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    const CDRect clip = tooldraw::BandClip(m_pView, dc);
    CDrawOutput& out = m_pView->m_DrawOutput;
    // Only the first radius is being set here, so it serves for both axes and a circle is shown.
    if (m_nStep == 0) {
        out.DrawEllipse(dc, clip, c, m_RadiusX, m_RadiusX, 0);
    } else if (m_nStep == 1) {
        out.DrawEllipse(dc, clip, c, a, b, angle - m_SlantAngle);
    } else if (m_nStep == 2) {
        out.DrawEllipse(dc, clip, c, a, b, angle);
    } else {
        out.DrawEllipseArc(dc, clip, c, a, b, angle, p1, p2);
        DrawLine(dc, clip);
    }
}

void CArcCenterOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_nStep < 1 || m_nStep > 4) return;
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    CDrawOutput& out = m_pView->m_DrawOutput;
    // Each branch paints what OnDraw showed one step earlier: step 1 the circle, step 2 the
    // unrotated ellipse, step 3 the rotated one, step 4 the arc.
    if (m_nStep == 1) {
        out.DrawEllipse(dc, clip, c, m_RadiusX, m_RadiusX, 0);
    } else if (m_nStep == 2) {
        out.DrawEllipse(dc, clip, c, a, b, angle - m_SlantAngle);
    } else if (m_nStep == 3) {
        out.DrawEllipse(dc, clip, c, a, b, angle);
    } else {
        out.DrawEllipseArc(dc, clip, c, a, b, angle, p1, p2);
        DrawLine(dc, clip);
    }
}

void CArcCenterOperator::EndOperator(int) {
    if (!m_pView || !m_pDoc || !m_bFinished) return;
    if (m_nStep <= 3) m_bEraseOnEnd = 1;
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    if (!(b >= kToolMinRadius) || !std::isfinite(a) || !std::isfinite(angle) || !Finite(p1) || !Finite(p2)) {
        DropFigure();
        return;
    }
    // Jump may have set the flag on the way, so the flag alone does not mean a whole ellipse. Once
    // an arc drag has raised the step to 4, the arc is what gets added.
    const bool whole = m_bEraseOnEnd && m_nStep <= 3;
    if (!whole && p1 == p2) {
        // An arc drag that ends where it began: the ellipse waits for another drag.
        m_bEraseOnEnd = 0;
        m_nStep = 3;
        return;
    }
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    m_nGraphIndex = AddArcFigure(m_pView, graphs, whole, c, a, b, angle, p1, p2, ArcKind());
    COperator::EndOperator(1);
    m_SlantAngle = 0;
    m_nStep = 0;
    m_bEraseOnEnd = 0;
}

void CArcCenterOperator::StartTrack() {
    COperator::StartTrack();
    if (m_nStep >= 4) m_nStep = 0;
    if (m_nStep == 0) m_bEraseOnEnd = 0;
}

// Skips one stage: from step 1 the second radius is made equal to the first, and from step 2 the
// rotation gets a default. If m_nRotateStyle is not 0, a jump from step 1 falls through and lands
// on 3 at once. At step 3 it does nothing.
void CArcCenterOperator::Jump(bool shown) {
    if (m_nStep == 1) {
        m_RadiusY = m_RadiusX;
        m_SlantAngle = 0;
        m_bEraseOnEnd = 1;
        m_nStep = 2;
        if (m_nRotateStyle == 0) {
            if (shown) tooldraw::Refresh(m_pView);
            return;
        }
    }
    if (m_nStep == 2) {
        // Equal radii take the quarter turn too, which makes no visible difference on a circle.
        m_SlantAngle = m_RadiusX > m_RadiusY ? 0 : kToolQuarterTurn;
        m_bEraseOnEnd = 1;
        m_nStep = 3;
        if (shown) tooldraw::Refresh(m_pView);
    }
}

void CArcCenterOperator::EndTrack() {
    COperator::EndTrack();
    // The step stays at 0 after a click or a tiny drag, and a NaN radius counts as no circle as
    // well.
    if (m_nStep == 0 && !(m_RadiusX >= kToolMinRadius)) {
        // No circle: the next press places a new centre.
        m_bFinished = 0;
        return;
    }
    ++m_nStep;
    // When rotation is not offered, the end of the second drag moves on from 2 to 3, so the next
    // drag sets the arc.
    if (m_nRotateStyle != 0 && m_nStep == 2) Jump(false);
    if (m_nStep >= 4) EndOperator(1);
}

void CArcCenterOperator::JumpTrack() {
    if (m_bTracking || m_nStep == 0) return;
    Jump(true);
}

void CFanCenterOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    m_pView->m_DrawOutput.DrawLine(dc, clip, c, p1);
    m_pView->m_DrawOutput.DrawLine(dc, clip, c, p2);
}

void CBowCenterOperator::DrawLine(CDC* dc, CDRect clip) {
    CDPoint c, p1, p2;
    double a, b, angle;
    GetArcFigure(c, a, b, angle, p1, p2);
    m_pView->m_DrawOutput.DrawLine(dc, clip, p1, p2);
}

// ---- Angle measure -------------------------------------------------------------------------------

namespace {

CWnd* HintOwner() {
    // Without a thread object there is no main window to ask for, and the hint is then created
    // with no owner.
    return AfxGetThread() ? AfxGetMainWnd() : nullptr;
}

} // namespace

CMeasureAngleOperator::CMeasureAngleOperator() {
    m_HintWnd.OwnCreate(HintOwner());
}

CMeasureAngleOperator::CMeasureAngleOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CArcCenterOperator(view, doc, id) {
    m_HintWnd.OwnCreate(HintOwner());
}

CMeasureAngleOperator::~CMeasureAngleOperator() {
    if (m_HintWnd.m_hWnd) m_HintWnd.DestroyWindow();
}

// Turns the angle from radians into degrees and reverses its sense: a quarter turn reads as 360 -
// 90 = 270.
double CMeasureAngleOperator::RayDirection(CDPoint vector) {
    return 360 - vector.GetAngle() * 180 / kPi;
}

double CMeasureAngleOperator::IncludedAngle(CDPoint first, CDPoint second) {
    return first.GetIncludeAngle(second) * 180 / kPi;
}

void CMeasureAngleOperator::SaveMoveData(CDPoint point) {
    // The parent's SaveUpData is named explicitly to update the radii. The override in this class
    // would also hide the hint once the step reaches 2.
    CArcCenterOperator::SaveUpData(point);
    char text[128] = "";
    CString format;
    if (m_nStep == 0) {
        m_FirstRayPoint = point;
        // The resource text is the format itself and has to take one double here. The one for the
        // second ray takes three: the included angle, then the directions of both rays.
        if (format.LoadString(44145))
            platform::FormatToBuffer(text, sizeof text, format.GetString(),
                                     RayDirection(m_FirstRayPoint - m_Center));
    } else if (m_nStep == 1) {
        m_SecondRayPoint = point;
        const CDPoint first = m_FirstRayPoint - m_Center, second = m_SecondRayPoint - m_Center;
        if (format.LoadString(44146))
            platform::FormatToBuffer(text, sizeof text, format.GetString(), IncludedAngle(first, second),
                                     RayDirection(first), RayDirection(second));
    } else {
        return;
    }
    // An empty text means that the resource string did not load or gave nothing, and the hint then
    // stays as it was.
    if (!text[0] || !m_HintWnd.m_hWnd || !m_pView) return;
    CString shown(text);
    m_HintWnd.SetNewHintString(shown);
    m_HintWnd.SetWindowText(shown);
    // The point goes from page to client to screen coordinates, as the hint is placed on the
    // screen. The offset of 5 keeps it clear of the pointer.
    CPoint at = m_pView->m_DrawOutput.PPtoCP(point);
    if (m_pView->m_hWnd) m_pView->ClientToScreen(&at);
    m_HintWnd.MoveWindow(at.x + 5, at.y + 5);
}

void CMeasureAngleOperator::SaveUpData(CDPoint point) {
    CArcCenterOperator::SaveUpData(point);
    // Both rays are fixed by now and the step stands at 3, so this is the release of the click
    // that dismisses the measurement.
    if (m_nStep >= 2 && m_HintWnd.m_hWnd) m_HintWnd.ShowWindow(SW_HIDE);
}

void CMeasureAngleOperator::DrawRays(CDC* dc, const CDRect& clip, bool second) {
    CDrawOutput& out = m_pView->m_DrawOutput;
    // If the radius is too small, the ray shrinks to the centre and the stored ray point, which
    // may belong to an earlier measurement, is not used.
    const CDPoint first = std::fabs(m_RadiusX) < kToolMinRadius ? m_Center : m_FirstRayPoint;
    out.DrawLine(dc, clip, m_Center, first);
    if (!second) return;
    const CDPoint other = std::fabs(m_RadiusY) < kToolMinRadius ? m_Center : m_SecondRayPoint;
    out.DrawLine(dc, clip, m_Center, other);
}

void CMeasureAngleOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    DrawRays(dc, tooldraw::BandClip(m_pView, dc), m_nStep >= 1);
}

void CMeasureAngleOperator::OnPaint(CDC* dc, CDRect clip) {
    // The dismissing click takes the rays away with it.
    if (!dc || !m_pView || m_nStep >= 4) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    DrawRays(dc, clip, m_nStep >= 2);
}

// Nothing is added to the graph set and the base class's end is not called: a measurement leaves
// no figure behind.
void CMeasureAngleOperator::EndOperator(int) {
    if (m_bFinished && m_nStep <= 3) m_bEraseOnEnd = 1;
}

void CMeasureAngleOperator::EndTrack() {
    COperator::EndTrack();
    // The second drag raises the step to 2 and Jump takes it to 3, where the rays stay on view.
    // The dismissing click raises it to 4, so OnPaint draws nothing and the next StartTrack begins
    // again at 0.
    ++m_nStep;
    if (m_nStep == 2) Jump(false);
    if (m_nStep >= 2) EndOperator(1);
}
