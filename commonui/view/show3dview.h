// CShow3DView: the base of the OpenGL preview windows. It owns the rendering context, keeps the
// camera, the rotation, four lights and one material, and offers the commands that change them.
// Its frame (DrawScene) is empty here; CRealShowView fills it. It rotates on a 20 ms timer or by
// the angles that the hand-rotation dialog sends (WM_CORROTATE); the view-angle dialog sends
// the perspective angle (WM_VIEWANGLECHANGE).
#pragma once

#include "geombase/point3d.h"
#include "platform/devices/opengl.h"
#include "platform/ui/docview.h"
#include "platform/ui/paint.h"

#define WM_VIEWCHANGE 0xBD0
#define WM_CORROTATE 0xBD1
#define WM_VIEWANGLECHANGE 0xBD2

// Commands of the 3D views.
#define ID_3D_ROTATEAUTO 33190
#define ID_3D_SHOWCOORDINATE 33191
#define ID_3D_LIGHTDEFINE 33192
#define ID_3D_MATERIALDEFINE 33193
#define ID_3D_ROTATEHAND 33194
#define ID_3D_VIEWADD 33195
#define ID_3D_VIEWSUB 33196
#define ID_3D_SHOWLIGHTPOS 33197
#define ID_3D_VIEWLEFT 33198
#define ID_3D_VIEWRIGHT 33199
#define ID_3D_VIEWTOP 33200
#define ID_3D_VIEWPOSITIVE 33202
#define ID_3D_VIEWNEGATIVE 33203
#define ID_3D_VIEWBOTTOM 34012
#define ID_3D_VIEWDEFINE 33204

struct tagLIGHTPARA {
    int off; // 1: switched off
    COLORREF ambient, diffuse, specular;
    int x, y, z;
    int directional; // non-zero: a directional light
};
static_assert(sizeof(tagLIGHTPARA) == 32);

struct tagMATERIALPARA {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess;
};
static_assert(sizeof(tagMATERIALPARA) == 40);

class CShow3DView : public CView {
    DECLARE_DYNCREATE(CShow3DView)
public:
    CShow3DView();
    ~CShow3DView() override;

    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    // One frame; empty here.
    virtual void DrawScene() {}
    // Pans the scene centre along axis 0 (x) or 1 (y); empty here.
    virtual void MoveCenterPos(int /*axis*/, int /*direction*/) {}

    // The device context, the pixel format, the rendering context and the start state.
    void Init();
    // ChoosePixelFormat and SetPixelFormat with the view's descriptor; 1 on success.
    int bSetupPixelFormat(CDC* pDC);
    // Lights and material into their OpenGL float blocks.
    void exchangelight();
    void exchangematerial();

    // The view's descriptor: window, OpenGL, double buffer; RGBA, 24 colour and 32 depth bits.
    static const PIXELFORMATDESCRIPTOR s_PixelFormat;
    // The angles of the automatic rotation, shared by every 3D view.
    static float s_AutoAngles[3];
    // Set while a DrawScene runs; a second one returns at once.
    static int s_InDrawScene;

    CRect m_ClientRect;
    double m_Distance = 40.0;
    C3DDPoint m_ViewCenter;
    CClientDC* m_pGLDC = nullptr;
    int m_DepthSign = -1;
    int m_AutoRotate = 0;
    int m_HandRotate = 1;
    int m_ShowAxes = 1;
    int m_ShowLightPos = 0;
    float m_RotateAngles[3] = {200, 225, 175};
    double m_ViewAngle = 45.0;
    tagLIGHTPARA m_Lights[4];
    tagMATERIALPARA m_Material;
    float m_GLLights[4][16];
    float m_GLMaterial[13];
    // The rendering context; NULL when Init failed.
    HGLRC m_hRC = nullptr;

protected:
    // Viewport, m_ClientRect and projection for a client of this size (height above 0).
    void SetProjection(int width, int height);
    // The rotation of the frame: automatic, by hand, or none.
    void ApplyRotation();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    BOOL OnEraseBkgnd(CDC* pDC);
    LRESULT OnWMCorRotate(WPARAM wParam, LPARAM lParam);
    LRESULT OnWMViewAngleChange(WPARAM wParam, LPARAM lParam);
    void OnRotateAuto();
    void OnUpdateRotateAuto(CCmdUI* pCmdUI);
    void OnShowCoordinate();
    void OnUpdateShowCoordinate(CCmdUI* pCmdUI);
    void OnLightDefine();
    void OnMaterialDefine();
    void OnRotateHand();
    void OnUpdateRotateHand(CCmdUI* pCmdUI);
    void OnViewAdd();
    void OnViewSub();
    void OnShowLightpos();
    void OnUpdateShowLightpos(CCmdUI* pCmdUI);
    void OnViewLeft();
    void OnViewRight();
    void OnViewTop();
    void OnViewBottom();
    void OnViewPositive();
    void OnViewNegative();
    void OnViewDefine();
    DECLARE_MESSAGE_MAP()
};
