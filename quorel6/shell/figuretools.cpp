/*
 * Makes the drawing tool for a figure command, choosing among variants by the ellipse or arc mode.
 * IsFigureCommand tells whether an id belongs here, and MakeFigureTool builds a new tool that the
 * caller owns. Both switches list the same ids; a command added to one must be added to the other,
 * or an accepted id would yield a null tool.
 */
#include "quorel6/shell/figuretools.h"

#include "commonui/view/arctools.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/linetools.h"
#include "commonui/view/polytools.h"
#include "commonui/view/quickarctools.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/threepointtools.h"

namespace quorel6 {

namespace {

// T must derive from COperator, as the result is converted to a pointer to that base.
template <class T> std::unique_ptr<COperator> Make(UINT id) {
    return std::make_unique<T>(nullptr, nullptr, id);
}

// The arc, pie or chord tool of the arc mode.
template <class ByRect, class Quick, class ByCentre, class By3Points>
std::unique_ptr<COperator> MakeArc(UINT id, int mode) {
    // Any mode outside 1 to 3, not just 0, gives the tool by rectangle.
    switch (mode) {
    case 1:
        return Make<Quick>(id);
    case 2:
        return Make<ByCentre>(id);
    case 3:
        return Make<By3Points>(id);
    default:
        return Make<ByRect>(id);
    }
}

} // namespace

bool IsFigureCommand(UINT id) {
    switch (id) {
    case ID_DRAW_LINE:
    case ID_DRAW_HCUTLINE:
    case ID_DRAW_VCUTLINE:
    case ID_DRAW_POLYLINE:
    case ID_DRAW_BEZIER:
    case ID_DRAW_ELLIPSE:
    case ID_DRAW_ARC:
    case ID_DRAW_PIE:
    case ID_DRAW_CHORD:
    case ID_DRAW_POLYGON:
    case ID_DRAW_REGPOLYGON:
    case ID_DRAW_STAR:
    case ID_DRAW_SPIRAL:
    case ID_DRAW_LINEARC:
    case ID_MEASURE_ANGLE:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<COperator> MakeFigureTool(UINT id, int ellipseMode, int arcMode) {
    switch (id) {
    case ID_DRAW_LINE:
        return Make<CLineOperator>(id);
    case ID_DRAW_HCUTLINE:
        return Make<CHCutLineOperator>(id);
    case ID_DRAW_VCUTLINE:
        return Make<CVCutLineOperator>(id);
    case ID_DRAW_POLYLINE:
        return Make<CPolylineOperator>(id);
    case ID_DRAW_BEZIER:
        return Make<CBezierOperator>(id);
    case ID_DRAW_POLYGON:
        return Make<CArbtrPolygonOperator>(id);
    case ID_DRAW_ELLIPSE:
        // Modes other than 1 and 2 fall through to the tool by corners.
        if (ellipseMode == 1) return Make<CEllpCenterOperator>(id);
        if (ellipseMode == 2) return Make<CEllp3PtOperator>(id);
        return Make<CEllipseOperator>(id);
    case ID_DRAW_ARC:
        // The order of the template arguments carries the meaning: rectangle, quick, centre, three
        // points. Swapping two would still compile but answer a mode with the wrong tool; as it
        // stands, arc mode 2 makes CArcCenterOperator.
        return MakeArc<CArcOperator, CArcQuickRectOperator, CArcCenterOperator, CArc3PtOperator>(id, arcMode);
    case ID_DRAW_PIE:
        return MakeArc<CFanShapeOperator, CFanQuickRectOperator, CFanCenterOperator, CFan3PtOperator>(
            id, arcMode);
    case ID_DRAW_CHORD:
        return MakeArc<CBowShapeOperator, CBowQuickRectOperator, CBowCenterOperator, CBow3PtOperator>(
            id, arcMode);
    case ID_DRAW_REGPOLYGON:
    // The two share a branch because one pointer type converts to the other, which the conditional
    // expression below requires.
    case ID_DRAW_STAR: {
        // The corner dialogs' defaults until they come: three corners, nothing fixed.
        auto tool = id == ID_DRAW_STAR ? std::make_unique<CStarOperator>(nullptr, nullptr, id)
                                       : std::make_unique<CRegPolygonOperator>(nullptr, nullptr, id);
        tool->SetEdgeNumber(3);
        return tool;
    }
    case ID_DRAW_SPIRAL:
        return Make<CSpiralOperator>(id);
    case ID_DRAW_LINEARC: {
        // Built without Make, which returns only the base pointer, so that the fields can be set
        // on the concrete type first.
        auto tool = std::make_unique<CLineArcOperator>(nullptr, nullptr, id);
        tool->m_CloseFlag = 0;
        tool->m_DrawStyle = -1;
        return tool;
    }
    case ID_MEASURE_ANGLE:
        return Make<CMeasureAngleOperator>(id);
    default:
        return nullptr;
    }
}

} // namespace quorel6
