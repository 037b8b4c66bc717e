// The 3D views' light and material settings: one property page per light (template 30740) in a
// sheet of four, and the material dialog (134).
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"

#define IDD_3D_LIGHT 30740
#define IDD_3D_MATERIAL 134
#define IDS_3D_LIGHTSHEET 44129 // the sheet's caption; 44130-44133 the pages'

// Light page controls.
#define IDC_LIGHT_AMBIENT 1000
#define IDC_LIGHT_SPECULAR 1001
#define IDC_LIGHT_DIFFUSE 1002
#define IDC_LIGHT_DIFFUSE_SWATCH 1003
#define IDC_LIGHT_SPECULAR_SWATCH 1004
#define IDC_LIGHT_AMBIENT_SWATCH 1005
#define IDC_LIGHT_X 1007
#define IDC_LIGHT_Y 1008
#define IDC_LIGHT_Z 1009
#define IDC_LIGHT_OFF 1010
#define IDC_LIGHT_DIRECTIONAL 1011

// Material dialog edits: shininess, then ambient, diffuse and specular red, green, blue.
#define IDC_MATERIAL_SHININESS 1012
#define IDC_MATERIAL_AMBIENT_R 1013

class CLight : public CPropertyPage {
    DECLARE_DYNCREATE(CLight)
public:
    CLight();
    // A page of the sheet: off flag, white colours, position (0, 0, 20), not directional.
    explicit CLight(int off, UINT nIDCaption = 0);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    COLORREF m_Ambient = 0, m_Diffuse = 0, m_Specular = 0;
    RECT m_AmbientRect{}, m_DiffuseRect{}, m_SpecularRect{};
    int m_Off = 0;
    int m_Directional = 0;
    int m_PosX = 0, m_PosY = 0, m_PosZ = 0;

protected:
    void OnPaint();
    void OnAmbient();
    void OnDiffuse();
    void OnSpecular();
    void OnOff();
    void OnDirectional();
    // The common colour dialog for one of the colours; its swatch is repainted on OK.
    void PickColour(COLORREF& colour, const RECT& swatch);
    // The seven controls of a light that is on.
    void EnableLightControls(BOOL enable);
    DECLARE_MESSAGE_MAP()
};

class CDlgMaterialDefine : public CDialog {
public:
    explicit CDlgMaterialDefine(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    // Ambient, diffuse and specular red, green, blue (0 to 1), then the shininess (0 to 1000).
    float m_Values[10] = {0.8f, 0.8f, 0.8f, 0.8f, 0.0f, 0.8f, 1.0f, 1.0f, 1.0f, 50.0f};
};
