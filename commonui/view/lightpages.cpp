/*
 * Lets the user edit a light's colours, position and switches on a property page, and a material's
 * ten numbers in a dialog. DoDataExchange moves the numbers and check boxes between controls and
 * members, while the light's colours bypass it: the buttons change them through PickColour and
 * OnPaint fills the swatches from them. The swatch rectangles are empty until OnInitDialog
 * measures the frames, so that step has to come before any useful painting.
 */
#include "commonui/view/lightpages.h"

#include "platform/gdi/gdiobj.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/paint.h"

IMPLEMENT_DYNCREATE(CLight, CPropertyPage)

BEGIN_MESSAGE_MAP(CLight, CPropertyPage)
ON_WM_PAINT()
ON_COMMAND(IDC_LIGHT_AMBIENT, &CLight::OnAmbient)
ON_COMMAND(IDC_LIGHT_DIFFUSE, &CLight::OnDiffuse)
ON_COMMAND(IDC_LIGHT_SPECULAR, &CLight::OnSpecular)
ON_COMMAND(IDC_LIGHT_OFF, &CLight::OnOff)
ON_COMMAND(IDC_LIGHT_DIRECTIONAL, &CLight::OnDirectional)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The off box is not in this list: it must stay enabled while the light is off, or the user could
// not switch the light on again.
constexpr int kLightControls[] = {IDC_LIGHT_AMBIENT, IDC_LIGHT_DIFFUSE, IDC_LIGHT_SPECULAR,   IDC_LIGHT_X,
                                  IDC_LIGHT_Y,       IDC_LIGHT_Z,       IDC_LIGHT_DIRECTIONAL};

} // namespace

// DECLARE_DYNCREATE needs a constructor without arguments; a page made this way keeps the header's
// zeros, so its colours are black.
CLight::CLight() : CPropertyPage(IDD_3D_LIGHT) {}

CLight::CLight(int off, UINT nIDCaption)
    : CPropertyPage(IDD_3D_LIGHT, nIDCaption), m_Ambient(kWhite), m_Diffuse(kWhite), m_Specular(kWhite),
      m_Off(off), m_PosZ(20) {}

void CLight::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_LIGHT_OFF, m_Off);
    DDX_Check(pDX, IDC_LIGHT_DIRECTIONAL, m_Directional);
    DDX_Text(pDX, IDC_LIGHT_X, m_PosX);
    DDX_Text(pDX, IDC_LIGHT_Y, m_PosY);
    DDX_Text(pDX, IDC_LIGHT_Z, m_PosZ);
}

void CLight::EnableLightControls(BOOL enable) {
    for (int id : kLightControls)
        if (CWnd* c = GetDlgItem(id)) c->EnableWindow(enable);
}

BOOL CLight::OnInitDialog() {
    // The base call runs DoDataExchange towards the controls, so the members must be set before
    // the page is created.
    CPropertyPage::OnInitDialog();
    CheckDlgButton(IDC_LIGHT_OFF, m_Off == 1 ? 1 : 0);
    if (m_Off == 1) EnableLightControls(FALSE);
    if (m_Directional == 1) CheckDlgButton(IDC_LIGHT_DIRECTIONAL, 1);
    // The swatches: the frames' rectangles, their tops 6 pixels down.
    const std::pair<int, RECT*> swatches[] = {{IDC_LIGHT_AMBIENT_SWATCH, &m_AmbientRect},
                                              {IDC_LIGHT_DIFFUSE_SWATCH, &m_DiffuseRect},
                                              {IDC_LIGHT_SPECULAR_SWATCH, &m_SpecularRect}};
    for (auto [id, rect] : swatches)
        if (CWnd* c = GetDlgItem(id)) {
            CRect r;
            // GetWindowRect gives screen coordinates, but OnPaint fills in client coordinates,
            // hence the conversion before the rectangle is kept.
            c->GetWindowRect(&r);
            ScreenToClient(&r);
            r.top += 6;
            *rect = r;
        }
    return TRUE;
}

void CLight::OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(&m_AmbientRect, m_Ambient);
    dc.FillSolidRect(&m_DiffuseRect, m_Diffuse);
    dc.FillSolidRect(&m_SpecularRect, m_Specular);
}

// Works on the caller's member through the reference, so cancelling leaves the colour as it was
// and causes no repaint.
void CLight::PickColour(COLORREF& colour, const RECT& swatch) {
    CColorDialog dialog(0, 0, this);
    if (dialog.DoModal() != IDOK) return;
    colour = dialog.GetColor();
    InvalidateRect(&swatch, TRUE);
}

void CLight::OnAmbient() {
    PickColour(m_Ambient, m_AmbientRect);
}

void CLight::OnDiffuse() {
    PickColour(m_Diffuse, m_DiffuseRect);
}

void CLight::OnSpecular() {
    PickColour(m_Specular, m_SpecularRect);
}

void CLight::OnOff() {
    m_Off = m_Off ? 0 : 1;
    // The box must follow m_Off, because DDX_Check reads the box back into m_Off when the page is
    // saved.
    CheckDlgButton(IDC_LIGHT_OFF, m_Off);
    EnableLightControls(m_Off ? FALSE : TRUE);
}

void CLight::OnDirectional() {
    m_Directional = m_Directional ? 0 : 1;
}

CDlgMaterialDefine::CDlgMaterialDefine(CWnd* pParent) : CDialog(IDD_3D_MATERIAL, pParent) {}

void CDlgMaterialDefine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < 9; ++k) {
        // The nine edits need consecutive ids in the order of m_Values: k = 4, the diffuse green,
        // is control 1013 + 4 = 1017. Each range check directly follows its own transfer, so a
        // refused number is reported at the right edit.
        DDX_Text(pDX, IDC_MATERIAL_AMBIENT_R + k, m_Values[k]);
        DDV_MinMaxFloat(pDX, m_Values[k], 0.0f, 1.0f);
    }
    DDX_Text(pDX, IDC_MATERIAL_SHININESS, m_Values[9]);
    DDV_MinMaxFloat(pDX, m_Values[9], 0.0f, 1000.0f);
}
