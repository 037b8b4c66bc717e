// The carved-surface view: one frame of the engraving records' surfaces of page 0, straight from
// the records in immediate mode (nothing is kept between frames).
#include "commonui/view/realshowview.h"

#include <GL/gl.h>

#include <algorithm>

#include "commonui/view/singleeledoc.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "platform/ui/msgmap.h"
#include "ringcore/carve3d/surface3d.h"

IMPLEMENT_DYNCREATE(CRealShowView, CShow3DView)

BEGIN_MESSAGE_MAP(CRealShowView, CShow3DView)
ON_MESSAGE(WM_VIEWCHANGE, &CRealShowView::OnViewChange)
END_MESSAGE_MAP()

namespace {

// Surface types that DrawGLSurface draws; a surface of another type is passed over, but its points
// are still counted.
constexpr int kPlane = 1, kCone = 2;

// Calls f with each engraving record of page 0 that has surfaces, in drawing order.
template <class F> void ForEachSurfaceRecord(CSingleEleDoc& doc, F f) {
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    CGraveManager& graves = doc.m_drawBook.GetGraveManager();
    for (int i = 0; i < ids.GetSize(); ++i) {
        // Declared inside the loop so that the records of one element cannot carry over to the
        // next.
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        if (!graves.GetGraveData(ids[i], records)) continue;
        for (int r = 0; r < records.GetSize(); ++r)
            if (records[r] && records[r]->arrSurface.GetSize() > 0) f(*records[r]);
    }
}

} // namespace

// Null when there is no document or it is of another class; the callers test for that.
CSingleEleDoc* CRealShowView::GetSingleDoc() const {
    return dynamic_cast<CSingleEleDoc*>(m_pDocument);
}

// With scale 20 and centre (50, 25, 3), the point (100, 0, 6) becomes (2.5, 1.25, 0.15 times
// m_DepthSign). The centre itself lands on the origin, which is therefore the pivot of the
// rotation.
C3DDPoint CRealShowView::SceneVertex(const C3DDPoint& p, const C3DDPoint& centre, double scale) const {
    const double qx = p.x - centre.x, qy = p.y - centre.y, qz = p.z - centre.z;
    return C3DDPoint(qx / scale, -qy / scale, m_DepthSign * (qz / scale));
}

void CRealShowView::DrawGLSurface(CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                                  CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint centre, double scale) {
    auto vertex = [&](const C3DDPoint& p) {
        const C3DDPoint v = SceneVertex(p, centre, scale);
        glVertex3f(float(v.x), float(v.y), float(v.z));
    };
    const int total = int(points.GetSize());
    // The surfaces share one point list and take consecutive runs of it; k is the start of the
    // current run. Counts of 3 and 2 mean points 0 to 2 for the first surface and 3 to 4 for the
    // second.
    int k = 0;
    for (int s = 0; s < surfaces.GetSize(); ++s) {
        const tagSURFACEPARA& surface = surfaces[s];
        const int count = surface.m_nPointCount;
        // A count beyond the points left ends the record: nothing is read past the list.
        if (count < 0 || count > total - k) break;
        // For a plane these are the two ends of its top edge; a cone uses only the first, as its
        // apex.
        C3DDPoint a = surface.m_ptCorner[0], b = surface.m_ptCorner[1];
        if (surface.m_nType == kPlane && count > 0) {
            glColor3f(0, 0, 1);
            auto foot = [&](int j) {
                C3DDPoint p = points[k + j];
                return GetProjectPt(p, a, b);
            };
            // The band has one quad between each pair of neighbouring path points, and a triangle
            // at each end fills the gap between the outermost foot and the corner. Three points
            // give two quads and two triangles; a single point gives the triangles alone.
            glBegin(GL_TRIANGLES);
            vertex(a), vertex(points[k]), vertex(foot(0));
            glEnd();
            glBegin(GL_QUADS);
            for (int j = 1; j < count; ++j)
                vertex(foot(j - 1)), vertex(points[k + j - 1]), vertex(points[k + j]), vertex(foot(j));
            glEnd();
            glBegin(GL_TRIANGLES);
            vertex(foot(count - 1)), vertex(points[k + count - 1]), vertex(b);
            glEnd();
        } else if (surface.m_nType == kCone && count > 0) {
            glColor3f(0, 0, 1);
            // The fan is not closed: n points give n - 1 triangles, so a full cone has to repeat
            // its first point at the end of the run.
            glBegin(GL_TRIANGLE_FAN);
            vertex(a);
            for (int j = 0; j < count; ++j)
                vertex(points[k + j]);
            glEnd();
        }
        // Done for undrawn types as well, otherwise every later surface would start at the wrong
        // point.
        k += count;
    }
}

void CRealShowView::DrawScene() {
    // Keeps a nested call from starting a second frame inside this one. The flag is set only after
    // the context is current, so the early return below leaves it clear.
    if (s_InDrawScene) return;
    // Without a rendering context nothing is drawn.
    if (!m_hRC || !m_pGLDC || !wglMakeCurrent(m_pGLDC->GetSafeHdc(), m_hRC)) return;
    s_InDrawScene = 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Issued before the rotation, so the scene turns about its own centre and not about the eye.
    glTranslatef(0, 0, float(-m_Distance));
    CDRect page(0, 0, 1, 1);
    CSingleEleDoc* doc = GetSingleDoc();
    if (doc) doc->GetPageRect(&page);
    // The longer page side spans five units: a page of 100 by 50 gives scale 20. Without a
    // document the unit page gives 0.2.
    double scale = std::max(page.Width(), page.Height()) / 5.0;
    // Written as a negation so that a NaN is replaced too, not just zero or a negative size.
    if (!(scale > 0)) scale = 1.0;

    glPushMatrix();
    glFrontFace(GL_CW);
    glEnable(GL_LIGHTING);
    ApplyRotation();
    // One array holds the whole material: four values each for ambient, diffuse and specular, then
    // the shininess at index 12.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m_GLMaterial);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m_GLMaterial + 4);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m_GLMaterial + 8);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, m_GLMaterial + 12);
    if (doc)
        ForEachSurfaceRecord(*doc, [&](tagGRAVEDATA& record) {
            DrawGLSurface(record.arrSurface, record.arrSurfacePoint, m_ViewCenter, scale);
        });

    glDisable(GL_LIGHTING);
    if (m_ShowAxes == 1) {
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        // A fourth coordinate of 0 makes the second vertex a direction, so each axis runs from the
        // origin to the edge of the view volume, whatever the scale.
        glVertex4f(0, 0, 0, 1), glVertex4f(1, 0, 0, 0);
        glColor3f(0, 1, 0);
        glVertex4f(0, 0, 0, 1), glVertex4f(0, 1, 0, 0);
        glColor3f(0, 0, 1);
        glVertex4f(0, 0, 0, 1), glVertex4f(0, 0, 1, 0);
        glEnd();
    }
    // The lights are placed under the rotation, so they turn with the scene; they light the
    // next frame.
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 4; ++i) {
        // Each light's array holds ambient, diffuse, specular and position in steps of four.
        // Lights 1 to 4 are used; GL_LIGHT0 is not touched here.
        const GLenum light = GLenum(GL_LIGHT1 + i);
        glLightfv(light, GL_POSITION, m_GLLights[i] + 12);
        glLightfv(light, GL_AMBIENT, m_GLLights[i]);
        glLightfv(light, GL_DIFFUSE, m_GLLights[i] + 4);
        glLightfv(light, GL_SPECULAR, m_GLLights[i] + 8);
    }
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 4; ++i)
        if (m_Lights[i].off == 1)
            glDisable(GLenum(GL_LIGHT1 + i));
        else
            glEnable(GLenum(GL_LIGHT1 + i));

    glDisable(GL_LIGHTING);
    // Lighting is off here so that the white shows as set. The lines run from the origin to each
    // light that is on, under the same rotation as the surfaces.
    if (m_ShowLightPos == 1) {
        glColor3f(1, 1, 1);
        glBegin(GL_LINES);
        for (const tagLIGHTPARA& l : m_Lights)
            if (l.off != 1) glVertex3f(0, 0, 0), glVertex3f(float(l.x), float(l.y), float(l.z));
        glEnd();
    }
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glFinish();
    SwapBuffers(m_pGLDC->GetSafeHdc());
    s_InDrawScene = 0;
}

// Any direction other than -1 moves towards the right or bottom. On a page from 0 to 200 the step
// is 4, so a centre at 2 moved by -1 stops at 0. Another axis value changes nothing.
void CRealShowView::MoveCenterPos(int axis, int direction) {
    CSingleEleDoc* doc = GetSingleDoc();
    if (!doc) return;
    CDRect page;
    doc->GetPageRect(&page);
    if (axis == 0) {
        const double step = page.Width() / 50.0;
        if (direction == -1)
            m_ViewCenter.x = std::max(m_ViewCenter.x - step, page.left);
        else
            m_ViewCenter.x = std::min(m_ViewCenter.x + step, page.right);
    } else if (axis == 1) {
        const double step = page.Height() / 50.0;
        if (direction == -1)
            m_ViewCenter.y = std::max(m_ViewCenter.y - step, page.top);
        else
            m_ViewCenter.y = std::min(m_ViewCenter.y + step, page.bottom);
    }
}

LRESULT CRealShowView::OnViewChange(WPARAM, LPARAM) {
    CSingleEleDoc* doc = GetSingleDoc();
    if (!doc) return 1;
    CDRect page;
    doc->GetPageRect(&page);
    m_ViewCenter.x = page.Width() / 2;
    m_ViewCenter.y = page.Height() / 2;
    m_ViewCenter.z = 0;
    ForEachSurfaceRecord(*doc, [&](tagGRAVEDATA& record) {
        for (int i = 0; i < record.arrSurfacePoint.GetSize(); ++i)
            if (record.arrSurfacePoint[i].z > m_ViewCenter.z) m_ViewCenter.z = record.arrSurfacePoint[i].z;
    });
    // The search started at 0, so points below zero do not count: depths up to 6 give a centre at
    // 3, and a page without surfaces stays at 0.
    m_ViewCenter.z /= 2;
    return 1;
}
