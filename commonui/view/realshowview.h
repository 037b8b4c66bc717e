// CRealShowView: the carved-surface view. For every element of page 0 it draws the inclined
// surfaces that the carving engine left in the element's engraving records: planes as the band
// between the tool path and its feet on the top edge, cones as fans about their apex.
#pragma once

#include "commonui/view/show3dview.h"
#include "platform/base/collections.h"
#include "ringcore/carve3d/calc3dpath.h"

class CSingleEleDoc;

class CRealShowView : public CShow3DView {
    DECLARE_DYNCREATE(CRealShowView)
public:
    void DrawScene() override;
    // Pans the centre by a fiftieth of the page along the axis, never past the page border.
    void MoveCenterPos(int axis, int direction) override;

    // The vertex OpenGL gets for a drawing point: centred, scaled, y flipped, depth signed.
    C3DDPoint SceneVertex(const C3DDPoint& p, const C3DDPoint& centre, double scale) const;

protected:
    // The surfaces of one engraving record.
    void DrawGLSurface(CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces, CArray<C3DDPoint, C3DDPoint>& points,
                       C3DDPoint centre, double scale);
    // The centre becomes the middle of the page at half the deepest point's height.
    LRESULT OnViewChange(WPARAM wParam, LPARAM lParam);
    CSingleEleDoc* GetSingleDoc() const;
    DECLARE_MESSAGE_MAP()
};
