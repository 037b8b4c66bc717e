// The cut output dialog (template 126): device, port, material, colours, region, scale and
// copies of a cut job, its layout rules and previews, and the hand-off of the job to plotsend.
//
// The layout rules work on the dialog's members; without a window they skip the data exchange,
// so they can be used (and tested) on the values alone.
#pragma once

#include <memory>

#include "commonui/dialogs/colorlists.h"
#include "drawbook/output/cutoutpara.h"
#include "geombase/drect.h"
#include "moredialogs/devicerecords.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"

class CBaseDoc;
class CCutGraphSet;
class CDrawBook;
class CDrawOutput;
class CShowView;

class CDlgCutOut : public CDlgUnit {
    DECLARE_DYNAMIC(CDlgCutOut)
public:
    explicit CDlgCutOut(CWnd* pParent = NULL);
    ~CDlgCutOut() override;

    // The drawing's colour names and RGB values (as many entries as there are values).
    void SetOutputColorIndex(const CStringArray& names, const CDWordArray& colours);

    // Fills the job record from the controls (exchange in first when the window exists).
    void SetCutOutPara(tagCUTOUTPARA& para);
    void PrepareCutData();

    // Layout rules.
    // Clamps W and L to the cutter's maximum sizes; 0 when either changed, else 1.
    int CheckPaperSize();
    // The rotation rule; 0 when the rotate button must do nothing.
    int CanbeRotate();
    // The output rectangle from (0, 0): width the across extent, height the along extent.
    CDRect GetRealOutPageSize();
    // The copies grid; may lower the number of copies.
    void GetCopyHorzVertNumber(int& across, int& along);
    // The regions of a page: split lines sorted, the region list rebuilt, region 0 chosen.
    void ResetPageInfo(int page);
    CDRect GetRegionInfo(int region);
    void ResetRegionInfo(int region);
    int GetRegionCount() const { return (int(m_arrSplitX.GetSize()) + 1) * (int(m_arrSplitY.GetSize()) + 1); }

    // Opening steps that read the INI files (need the window: they fill combos).
    void SetInitMaterialSize();
    void SetInitOutRatio();
    void SetInitBlockSpace();
    void SetInitColorCmb();
    // Reads the edit text of combo 1141 (ratio) or 1137 (block space) as a new value.
    void ResetCombox(int id);
    // Enables the colour combo when multi-pen output is on or the all-colours check is off.
    void EnableColorCombo();

    // Previews.
    void SetInitPrevBmp();
    void SetInitOutBmp();
    void DrawPrevPage(CDC* dc);
    void DrawOutPreview(CDC* dc);
    void DrawPageFlag(CDC* dc);
    // Output preview scale: screen millimetres per material millimetre.
    double OutScale();
    // Pixel offsets of the job from the start offsets.
    void ResetOutOffsets();

    // Caller's objects.
    CShowView* m_pView = nullptr;
    CBaseDoc* m_pDoc = nullptr;
    CDrawBook* m_pDrawBook = nullptr;

    // Records.
    tagCUTTERPARA m_CutterPara{};
    tagCOMMPARA m_CommPara{};
    int m_nPortID = 0;
    tagCUTOUTPARA m_CutOutPara{};

    // Colours.
    CStringArray m_arrColorName;
    CDWordArray m_arrColor;
    CWordArray m_arrPenID;

    // Material table (width, length per entry of 1205).
    CDWordArray m_arrMaterialW, m_arrMaterialL;

    // Regions.
    CArray<double, double> m_arrSplitX; // vertical split lines, ascending
    CArray<double, double> m_arrSplitY; // horizontal split lines, ascending
    CDRect m_rcRegion{0, 0, 210, 297};
    CDRect m_rcPage{0, 0, 210, 297};
    int m_nRegion = 0;
    // The job's bounding rectangle, taken from the cut job after each preparation.
    CDRect m_rcJob;

    // Bound values.
    float m_fMaterialW = 210, m_fMaterialL = 297;
    float m_fOutW = 210, m_fOutL = 297;
    float m_fStartX = 0, m_fStartY = 0; // across (1169), along (1034)
    float m_fSpaceX = 0, m_fSpaceY = 0; // across (1179), along (1181)
    int m_nCopies = 1;
    int m_nCopiesAcross = 1, m_nCopiesAlong = 1; // the last copies grid
    int m_nPage = 1;
    int m_nPenNo = 0;
    int m_bAllColor = 1;
    int m_b1233 = 1;
    int m_bCopies = 1;
    int m_bColorByColor = 0;
    int m_bMultiPen = 0;
    int m_nSavePaper = 0;

    // Job layout state.
    int m_nRatio = 100;
    int m_nBlockSpace = 0;
    int m_nColorIndex = -1;
    int m_bMirror = 0;
    int m_bPageBorder = 0;
    int m_bUpright = 1;
    int m_bTextBorder = 0;
    int m_bTextBlockBorder = 0;

    // Preview state.
    CBitmap m_bmpPrev;
    BOOL m_bPrevReady = FALSE;
    CBitmap m_bmpOut;
    CSize m_sizeOut{0, 0};
    BOOL m_bOutReady = FALSE;
    std::unique_ptr<CDrawOutput> m_pPrevOutput;
    int m_nOutX = 0; // along, pixels
    int m_nOutY = 0; // across, pixels
    int m_nScrollPos = 0;
    BOOL m_bDragging = FALSE;
    CPoint m_ptDrag;
    int m_nDragX = 0, m_nDragY = 0; // offsets while dragging

    std::unique_ptr<CCutGraphSet> m_pCutSet;

    // Controls.
    CEditMetric m_edits[8];
    CComboBox m_cmbSavePaper, m_cmbDevice, m_cmbPort, m_cmbMaterial, m_cmbBlockSpace, m_cmbRatio, m_cmbRegion;
    CColorCmbBox m_cmbColor;
    CScrollBar m_scroll;
    CToolTipCtrl m_tip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnDestroy();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnSelchangeMaterial();
    void OnSelchangeColor();
    void OnSelchangeRatio();
    void OnSelchangeBlockSpace();
    void OnSelchangeRegion();
    void OnSelchangeDevice();
    void OnSelchangePort();
    void OnAllColor();
    void OnMultiPen();
    void OnCopies();
    void OnToggle(UINT id);
    void OnRefresh();
    void OnAssignPen();
    void OnAddDevice();
    void OnPortSetup();
    void OnDeviceParameters();
    void OnCut();
    void OnTestCut();
    DECLARE_MESSAGE_MAP()

    // Exchange in / out only while the window exists.
    BOOL DataIn();
    void DataOut();
    // Reads the user's cutters into the device combo and loads the chosen one's record.
    void FillDevices();
    // Loads the port record for m_nPortID (the combo's item when it is a spooler port).
    void LoadPortRecord(int item);
    // Exchange in, prepare, rotation rule, output preview, repaint.
    void RefreshJob();
    CRect OutClient();
    CRect PrevClient();
    CRect OutBitmapRect(int x, int y);
    // Applies the drag rules to pixel offsets.
    void ClampDrag(int& x, int& y);
};
