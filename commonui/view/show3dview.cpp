// The OpenGL preview base: context, projection, rotation rule, lights, material and commands.
#include "commonui/view/show3dview.h"

#include <GL/gl.h>

#include <algorithm>

#include "commonui/dialogs/projectiondialogs.h"
#include "commonui/view/lightpages.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"

IMPLEMENT_DYNCREATE(CShow3DView, CView)

BEGIN_MESSAGE_MAP(CShow3DView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_CORROTATE, &CShow3DView::OnWMCorRotate)
ON_MESSAGE(WM_VIEWANGLECHANGE, &CShow3DView::OnWMViewAngleChange)
ON_COMMAND(ID_3D_ROTATEAUTO, &CShow3DView::OnRotateAuto)
ON_UPDATE_COMMAND_UI(ID_3D_ROTATEAUTO, &CShow3DView::OnUpdateRotateAuto)
ON_COMMAND(ID_3D_SHOWCOORDINATE, &CShow3DView::OnShowCoordinate)
ON_UPDATE_COMMAND_UI(ID_3D_SHOWCOORDINATE, &CShow3DView::OnUpdateShowCoordinate)
ON_COMMAND(ID_3D_LIGHTDEFINE, &CShow3DView::OnLightDefine)
ON_COMMAND(ID_3D_MATERIALDEFINE, &CShow3DView::OnMaterialDefine)
ON_COMMAND(ID_3D_ROTATEHAND, &CShow3DView::OnRotateHand)
ON_UPDATE_COMMAND_UI(ID_3D_ROTATEHAND, &CShow3DView::OnUpdateRotateHand)
ON_COMMAND(ID_3D_VIEWADD, &CShow3DView::OnViewAdd)
ON_COMMAND(ID_3D_VIEWSUB, &CShow3DView::OnViewSub)
ON_COMMAND(ID_3D_SHOWLIGHTPOS, &CShow3DView::OnShowLightpos)
ON_UPDATE_COMMAND_UI(ID_3D_SHOWLIGHTPOS, &CShow3DView::OnUpdateShowLightpos)
ON_COMMAND(ID_3D_VIEWLEFT, &CShow3DView::OnViewLeft)
ON_COMMAND(ID_3D_VIEWRIGHT, &CShow3DView::OnViewRight)
ON_COMMAND(ID_3D_VIEWTOP, &CShow3DView::OnViewTop)
ON_COMMAND(ID_3D_VIEWBOTTOM, &CShow3DView::OnViewBottom)
ON_COMMAND(ID_3D_VIEWPOSITIVE, &CShow3DView::OnViewPositive)
ON_COMMAND(ID_3D_VIEWNEGATIVE, &CShow3DView::OnViewNegative)
ON_COMMAND(ID_3D_VIEWDEFINE, &CShow3DView::OnViewDefine)
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kTimer = 1;
// Windows gives WM_TIMER low priority and merges ticks while one is pending, so 20 ms is a wish,
// not a promise: a slow DrawScene turns the scene more slowly.
constexpr UINT kTimerPeriod = 20; // ms
// Both gluPerspective calls, in Init and in SetProjection, share these clip planes. The near plane
// must be above 0, and a different pair in one place would change the depth range at the first
// resize.
constexpr double kNear = 0.5, kFar = 200.0;

// A white positional light at (x, 5, 20): the trailing 0 is the directional flag, so only the
// switch and the side differ among the start lights.
tagLIGHTPARA Light(int off, int x) {
    return {off, RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), x, 5, 20, 0};
}

// A colour byte as OpenGL takes it: divided by 256.
void ToFloats(COLORREF c, float* out) {
    // A COLORREF keeps red in its low byte, then green, then blue. RGB(255, 128, 0) becomes about
    // 0.996, 0.5, 0 and alpha 1, so a full byte stays just below 1.0.
    out[0] = float(c & 0xFF) / 256.0f;
    out[1] = float((c >> 8) & 0xFF) / 256.0f;
    out[2] = float((c >> 16) & 0xFF) / 256.0f;
    out[3] = 1.0f;
}

} // namespace

// The initialisers go by position, so the zeros must stay to hold their fields' places.
// ChoosePixelFormat takes the record as a request and picks the nearest format the device offers.
const PIXELFORMATDESCRIPTOR CShow3DView::s_PixelFormat = {sizeof(PIXELFORMATDESCRIPTOR),
                                                          1,
                                                          PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                                                              PFD_DOUBLEBUFFER,
                                                          PFD_TYPE_RGBA,
                                                          24,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          0,
                                                          32,
                                                          0,
                                                          0,
                                                          PFD_MAIN_PLANE,
                                                          0,
                                                          0,
                                                          0,
                                                          0};
// The pose of the first automatic frame. ApplyRotation advances it after each automatic frame and
// overwrites it with the pose set by hand.
float CShow3DView::s_AutoAngles[3] = {1.0f, 10.0f, 5.0f};
int CShow3DView::s_InDrawScene = 0;

// Light 0 starts switched on at the left, the other three switched off at the right. The float
// blocks have no initial values of their own, so both are filled here before a frame can read
// them.
CShow3DView::CShow3DView()
    : m_Lights{Light(0, -5), Light(1, 5), Light(1, 5), Light(1, 5)}, m_Material{{0.8f, 0.8f, 0.8f},
                                                                                {0.8f, 0.0f, 0.8f},
                                                                                {1.0f, 1.0f, 1.0f},
                                                                                50.0f} {
    exchangelight();
    exchangematerial();
}

// OnDestroy has normally freed the DC and left a null pointer, on which delete does nothing; this
// covers a view whose OnDestroy did not run.
CShow3DView::~CShow3DView() {
    delete m_pGLDC;
}

void CShow3DView::OnDraw(CDC*) {
    DrawScene();
}

// bActivate is not looked at, so gaining and losing the activation both stop the automatic
// rotation.
void CShow3DView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    m_AutoRotate = 0;
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Must run before wglCreateContext, which needs a DC whose pixel format is set; Windows lets a
// window's format be set only once. A null pDC gives a null handle, for which no format is found,
// and the result is 0.
int CShow3DView::bSetupPixelFormat(CDC* pDC) {
    const HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
    const int format = ChoosePixelFormat(hdc, &s_PixelFormat);
    if (format == 0) {
        ::MessageBox(nullptr, "ChoosePixelFormat failed", nullptr, MB_OK);
        return 0;
    }
    if (!SetPixelFormat(hdc, format, &s_PixelFormat)) {
        ::MessageBox(nullptr, "SetPixelFormat failed", nullptr, MB_OK);
        return 0;
    }
    return 1;
}

// Needs an existing window, whose DC and client size it takes. An early return leaves m_hRC null,
// and by that OnCreate, SetProjection and OnDestroy know that there is no OpenGL to work with.
void CShow3DView::Init() {
    m_pGLDC = new CClientDC(this);
    if (!bSetupPixelFormat(m_pGLDC)) return;
    const HDC hdc = m_pGLDC->GetSafeHdc();
    PIXELFORMATDESCRIPTOR pfd{};
    DescribePixelFormat(hdc, GetPixelFormat(hdc), sizeof pfd, &pfd);
    m_hRC = wglCreateContext(hdc);
    if (!m_hRC || !wglMakeCurrent(hdc, m_hRC)) {
        // A context that cannot be made current is deleted at once, so that a non-null m_hRC means
        // one that has worked.
        if (m_hRC) wglDeleteContext(m_hRC);
        m_hRC = nullptr;
        return;
    }
    GetClientRect(&m_ClientRect);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHT0);
    // Set before GL_COLOR_MATERIAL is enabled: enabling copies the current colour at once into the
    // tracked components, which by default include the diffuse one as well as the ambient.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
    glEnable(GL_COLOR_MATERIAL);
    m_Distance = 40.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A window may be created without height; the aspect 1.0 avoids a division by zero until
    // OnSize brings a real size.
    const double aspect =
        m_ClientRect.Height() > 0 ? double(m_ClientRect.Width()) / double(m_ClientRect.Height()) : 1.0;
    gluPerspective(m_ViewAngle, aspect, kNear, kFar);
    // The modelview matrix is left current, because ApplyRotation multiplies onto whichever matrix
    // is current.
    glMatrixMode(GL_MODELVIEW);
    exchangelight();
    exchangematerial();
}

// The size is recorded even when there is no context. The context is made current first because
// OpenGL calls act on the thread's current one, which may belong to another view.
void CShow3DView::SetProjection(int width, int height) {
    m_ClientRect.right = m_ClientRect.left + width;
    m_ClientRect.bottom = m_ClientRect.top + height;
    if (!m_hRC || !wglMakeCurrent(m_pGLDC->GetSafeHdc(), m_hRC)) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The angle is the vertical one. A client of 800 by 400 has aspect 2, so widening the window
    // shows more at the sides and leaves the height of the picture alone.
    gluPerspective(m_ViewAngle, double(width) / double(height), kNear, kFar);
    glMatrixMode(GL_MODELVIEW);
}

// Each block of 16 floats holds ambient at 0, diffuse at 4, specular at 8 and the position at 12.
// The off switch is not copied, so it can be read only from m_Lights. Run this again after any
// change of m_Lights.
void CShow3DView::exchangelight() {
    for (int i = 0; i < 4; ++i) {
        const tagLIGHTPARA& l = m_Lights[i];
        float* g = m_GLLights[i];
        ToFloats(l.ambient, g);
        ToFloats(l.diffuse, g + 4);
        ToFloats(l.specular, g + 8);
        g[12] = float(l.x);
        g[13] = float(l.y);
        g[14] = float(l.z);
        // In OpenGL a fourth coordinate of 0 makes the position a direction, and 1 makes it a
        // point in space.
        g[15] = l.directional ? 0.0f : 1.0f;
    }
}

// The block holds ambient at 0, diffuse at 4, specular at 8, each with alpha 1, and the shininess
// at 12. It is a copy, so a change of m_Material shows only after this has run again.
void CShow3DView::exchangematerial() {
    const tagMATERIALPARA& m = m_Material;
    for (int k = 0; k < 3; ++k) {
        m_GLMaterial[k] = m.ambient[k];
        m_GLMaterial[4 + k] = m.diffuse[k];
        m_GLMaterial[8 + k] = m.specular[k];
    }
    m_GLMaterial[3] = m_GLMaterial[7] = m_GLMaterial[11] = 1.0f;
    m_GLMaterial[12] = m.shininess;
}

// Automatic rotation wins over rotation by hand; with neither, the matrix stays as it is. The
// automatic angles are copied to m_RotateAngles before they advance, so that array holds the pose
// on screen and the hand mode carries on from it.
void CShow3DView::ApplyRotation() {
    if (m_AutoRotate == 1) {
        for (int k = 0; k < 3; ++k)
            m_RotateAngles[k] = s_AutoAngles[k];
        // OpenGL multiplies each rotation on the right, so a point is turned about z first, then
        // y, then x. Another order gives another pose for the same angles.
        glRotatef(m_RotateAngles[0], 1, 0, 0);
        glRotatef(m_RotateAngles[1], 0, 1, 0);
        glRotatef(m_RotateAngles[2], 0, 0, 1);
        // The step goes by frames drawn, not by time, so an extra repaint also turns the scene. An
        // angle of 359.5 goes to 360.5 and wraps to 0.5.
        for (float& a : s_AutoAngles) {
            a += 1.0f;
            if (a >= 360.0f) a -= 360.0f;
        }
    } else if (m_HandRotate == 1) {
        glRotatef(m_RotateAngles[0], 1, 0, 0);
        glRotatef(m_RotateAngles[1], 0, 1, 0);
        glRotatef(m_RotateAngles[2], 0, 0, 1);
        // Automatic rotation resumes from the pose shown.
        for (int k = 0; k < 3; ++k)
            s_AutoAngles[k] = m_RotateAngles[k];
    }
}

// Init comes after the base call because it needs the window. Its failure does not fail the
// creation: the window opens without a timer.
int CShow3DView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    Init();
    // Without a rendering context there is nothing to turn.
    if (m_hRC) SetTimer(kTimer, kTimerPeriod, nullptr);
    return 0;
}

void CShow3DView::OnSize(UINT nType, int cx, int cy) {
    // A height of 0 keeps the aspect of before.
    if (cy > 0) SetProjection(cx, cy);
    CView::OnSize(nType, cx, cy);
}

// The order matters: the timer stops first, the context is deleted while its DC still exists, and
// the DC goes last. The null pointers keep the destructor from freeing anything twice.
void CShow3DView::OnDestroy() {
    KillTimer(kTimer);
    CView::OnDestroy();
    if (m_hRC) {
        // Only this view's own context is released; another view's may be the current one and
        // stays so.
        if (wglGetCurrentContext() == m_hRC) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    delete m_pGLDC;
    m_pGLDC = nullptr;
}

void CShow3DView::OnTimer(UINT_PTR nIDEvent) {
    // The timer runs for the life of the window; OnRotateAuto only flips the flag tested here.
    if (m_AutoRotate) {
        DrawScene();
        CView::OnTimer(nIDEvent);
    }
    // The ticks that queued while the frame was drawn are dropped.
    MSG msg;
    // The filter names this window and WM_TIMER alone, so waiting mouse and key input stays in the
    // queue.
    while (::PeekMessage(&msg, m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

BOOL CShow3DView::OnEraseBkgnd(CDC*) {
    return TRUE; // the frame covers the whole client
}

// wParam is the address of a C3DDPoint and is read during the call, so the message must be sent,
// not posted. Null keeps the angles and just redraws. During automatic rotation the next
// ApplyRotation replaces the angles received.
LRESULT CShow3DView::OnWMCorRotate(WPARAM wParam, LPARAM) {
    if (const auto* a = reinterpret_cast<const C3DDPoint*>(wParam)) {
        m_RotateAngles[0] = float(a->x);
        m_RotateAngles[1] = float(a->y);
        m_RotateAngles[2] = float(a->z);
    }
    DrawScene();
    return 1;
}

// wParam must point to a float, although m_ViewAngle is a double; the address of a double would be
// misread. Null keeps the angle.
LRESULT CShow3DView::OnWMViewAngleChange(WPARAM wParam, LPARAM) {
    if (const auto* angle = reinterpret_cast<const float*>(wParam)) m_ViewAngle = *angle;
    CRect rc;
    GetClientRect(&rc);
    // A height of 0 keeps the aspect of before.
    if (rc.Height() > 0) SetProjection(rc.Width(), rc.Height());
    DrawScene();
    return 1;
}

void CShow3DView::OnRotateAuto() {
    m_AutoRotate = !m_AutoRotate;
}

void CShow3DView::OnUpdateRotateAuto(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_AutoRotate);
}

void CShow3DView::OnShowCoordinate() {
    m_ShowAxes = !m_ShowAxes;
    DrawScene();
}

void CShow3DView::OnUpdateShowCoordinate(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_ShowAxes);
}

// The pages work on copies, so leaving the sheet without OK changes nothing. After OK the lights
// are converted before the repaint, which draws through OnDraw.
void CShow3DView::OnLightDefine() {
    CPropertySheet sheet(IDS_3D_LIGHTSHEET, this);
    CLight pages[4] = {CLight(0, IDS_3D_LIGHTSHEET + 1), CLight(0, IDS_3D_LIGHTSHEET + 2),
                       CLight(0, IDS_3D_LIGHTSHEET + 3), CLight(0, IDS_3D_LIGHTSHEET + 4)};
    for (int i = 0; i < 4; ++i) {
        const tagLIGHTPARA& l = m_Lights[i];
        CLight& p = pages[i];
        p.m_Off = l.off;
        p.m_Ambient = l.ambient;
        p.m_Diffuse = l.diffuse;
        p.m_Specular = l.specular;
        p.m_PosX = l.x;
        p.m_PosY = l.y;
        p.m_PosZ = l.z;
        p.m_Directional = l.directional;
        sheet.AddPage(&p);
    }
    if (sheet.DoModal() != IDOK) return;
    for (int i = 0; i < 4; ++i) {
        const CLight& p = pages[i];
        // The values stand in the field order of tagLIGHTPARA and must follow any change of it.
        m_Lights[i] = {p.m_Off,  p.m_Ambient, p.m_Diffuse, p.m_Specular,
                       p.m_PosX, p.m_PosY,    p.m_PosZ,    p.m_Directional};
    }
    exchangelight();
    Invalidate(TRUE);
}

void CShow3DView::OnMaterialDefine() {
    CDlgMaterialDefine dialog(this);
    const tagMATERIALPARA& m = m_Material;
    // Ten values in a fixed order: ambient 0 to 2, diffuse 3 to 5, specular 6 to 8, shininess 9.
    // The copy back after OK relies on the same order.
    const float values[10] = {m.ambient[0], m.ambient[1],  m.ambient[2],  m.diffuse[0],  m.diffuse[1],
                              m.diffuse[2], m.specular[0], m.specular[1], m.specular[2], m.shininess};
    std::copy(values, values + 10, dialog.m_Values);
    if (dialog.DoModal() != IDOK) return;
    const float* v = dialog.m_Values;
    m_Material = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}, v[9]};
    exchangematerial();
    Invalidate(FALSE);
}

// A toggle that opens the dialog only when it switches the mode on. As the mode starts on, the
// first command switches it off.
void CShow3DView::OnRotateHand() {
    m_HandRotate = !m_HandRotate;
    if (!m_HandRotate) return;
    // Each change of the dialog arrives as WM_CORROTATE and redraws.
    CDlgRotateHand dlg(this);
    dlg.m_pView = this;
    // The dialog starts from the pose on screen. Its DoModal result is not needed, as the angles
    // arrive while it is open.
    dlg.m_Angles = C3DDPoint(m_RotateAngles[0], m_RotateAngles[1], m_RotateAngles[2]);
    dlg.DoModal();
}

void CShow3DView::OnViewDefine() {
    // Each change of the dialog arrives as WM_VIEWANGLECHANGE.
    CDlgViewDefine dlg(this);
    dlg.m_pView = this;
    dlg.m_fAngle = float(m_ViewAngle);
    dlg.DoModal();
}

void CShow3DView::OnUpdateRotateHand(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_HandRotate);
}

void CShow3DView::OnViewAdd() {
    // A step is a fiftieth of the distance, 40 to 39.2 for example, so steps shrink as the camera
    // comes closer; 2 is the floor.
    m_Distance -= m_Distance / 50.0;
    if (m_Distance <= 2.0) m_Distance = 2.0;
    DrawScene();
}

void CShow3DView::OnViewSub() {
    m_Distance += m_Distance / 50.0;
    // From 190 the steps give 193.8 and 197.676; the next, about 201.6, reaches the limit and
    // falls back to 190.
    if (m_Distance >= 200.0) m_Distance = 190.0;
    DrawScene();
}

void CShow3DView::OnShowLightpos() {
    m_ShowLightPos = !m_ShowLightPos;
    DrawScene();
}

void CShow3DView::OnUpdateShowLightpos(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_ShowLightPos);
}

// The four pan commands pass only an axis and a sign. The derived view decides the length of a
// step in MoveCenterPos, which must not draw itself, as DrawScene follows.
void CShow3DView::OnViewLeft() {
    MoveCenterPos(0, 1);
    DrawScene();
}

void CShow3DView::OnViewRight() {
    MoveCenterPos(0, -1);
    DrawScene();
}

void CShow3DView::OnViewTop() {
    MoveCenterPos(1, 1);
    DrawScene();
}

void CShow3DView::OnViewBottom() {
    MoveCenterPos(1, -1);
    DrawScene();
}

void CShow3DView::OnViewPositive() {
    // -1 is also the starting value, so this command returns to the first depth direction.
    m_DepthSign = -1;
    DrawScene();
}

void CShow3DView::OnViewNegative() {
    m_DepthSign = 1;
    DrawScene();
}
