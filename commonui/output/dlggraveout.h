// The engraving, saw and laser output dialog (template 30726): device, port, output size, turn,
// mirror and diagonal, page and element order of a job, its preview on the material with the
// device's coordinate axes, and the hand-off of the job's temporary device file to the sender of
// the device kind (sendcarve, sendbeam or sendblade).
//
// CDlgBaseGraveOut holds the records and the hand-off; CDlgGraveOut writes the engraving data of
// a document's page, CDlgImageGraveOut a given set of 3D tool paths with one tool. A job file
// begins with a 470-byte header: the port record at 0, the job record at 32 and the device
// record at 196.
#pragma once

#include "commonui/output/joblist.h"
#include "drawbook/output/cutoutpara.h"
#include "drawbook/output/knifepara.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "geombase/point3d.h"
#include "moredialogs/devicerecords.h"
#include "platform/base/collections.h"
#include "platform/base/file.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CBaseDoc;
class CShowView;

namespace commonui {

// The output transform on the rectangle P (points are row vectors, the steps apply in order):
// the mirror about P's vertical centre line (else the identity); turned: the turn by -pi/2 about
// (0, 0) and the shift by (height of P, 0); diagonal: the turn by -pi/4 and the shift by
// (sqrt(2) x max(width, height) / 2, 0).
CMatric GraveOutMatrix(const CDRect& P, int mirror, int turned, int diagonal);

// Writes the 470-byte header of an engraving device file: port, job and device record.
void WriteGraveHeader(CFile& file, const tagCOMMPARA& port, const tagCUTOUTPARA& job,
                      const tagCUTTERPARA& device);

// A device step from millimetres at a resolution in steps per inch: trunc(r x v / 25.4 + 0.5),
// toward zero, saturated to 32 bits.
int MillimetreToSteps(int resolution, double v);

// Creates an empty temporary file "kz6....tmp" in the suite's temporary folder and opens it for
// reading and writing; FALSE (nothing left behind) when it cannot.
BOOL OpenGraveTempFile(CFile& file, CString& path);

} // namespace commonui

class CDlgBaseGraveOut : public CDialog {
    DECLARE_DYNAMIC(CDlgBaseGraveOut)
public:
    explicit CDlgBaseGraveOut(CWnd* pParent = NULL);
    ~CDlgBaseGraveOut() override;

    // The preview of the job into the item rectangle (the base draws nothing).
    virtual void DrawEngravePrevView(CDC* dc, CRect rect);
    // Writes the job's temporary device files, reporting to the sender window (none when null),
    // and appends their full names to the array. FALSE when a file could not be written (the
    // files already made are then deleted and the array is empty).
    virtual BOOL GraveToFile(CWnd* sender, CStringArray& files);

    // The hand-off of the job to the sender of the kind. FALSE when nothing was handed over.
    BOOL GraveOut();
    // Fills the job record and the material rectangle from the members.
    void GetGravePara();
    // The coordinate axes of an origin mode 1 to 10 in rect (other modes draw nothing).
    static void DrawCoordinate(CDC* dc, CRect rect, int mode);

    // The kind of the device by the laser and saw flags.
    commonui::SenderKind Kind() const;
    // The command line of a newly started sender: "1" for an engraver with a command at +84.
    CString SenderCommandLine() const;

    // The toggles' size rules (they read and write the members only).
    void ToggleUpright();
    void ToggleDiagonal();
    // The output sizes of the page rectangle in the current turn (upright or turned); the
    // material sizes follow, truncated.
    void ResetSizesFromPage();
    // The new page number of a spin click: the old minus the delta, 0 becomes 1.
    static int SpinPage(int page, int delta);
    // Rounds v to two decimals, half up.
    static double Round2(double v);

    CComboBox m_cmbOrder, m_cmbPort, m_cmbDevice;
    int m_nCopies = 1;
    double m_dMarginAcross = 0.0;
    double m_dGapAcross = 5.0;
    double m_dMarginAlong = 0.0;
    double m_dGapAlong = 5.0;
    double m_dOutHeight = 5.0;
    double m_dOutWidth = 0.0;
    int m_nPortIndex = 0;
    int m_nMaterialHeight = 0;
    int m_nMaterialWidth = 0;
    int m_bCopyGrid = 0;
    int m_nPage = 1;
    double m_dDeviceValue = 3.0;
    int m_bSelectedOnly = 0;
    int m_nElementOrder = 1;
    int m_bUpright = 1;
    int m_bMirror = 0;
    CDRect m_rcMaterial;
    CDPoint m_ptPrevOrigin;
    int m_bLaser = 0;
    int m_bDiagonal = 0;
    int m_bSaw = 0;
    int m_bNoOutput = 0;
    CToolTipCtrl m_tip;
    CString m_strDeviceFile;
    tagCUTTERPARA m_DevicePara{};
    tagCOMMPARA m_CommPara{};
    CDRect m_rcPage{0, 0, 0, 0};
    tagCUTOUTPARA m_CutOutPara{};

    // How long the hand-off waits for a started sender's window, milliseconds.
    int m_nSenderWaitMs = 10000;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnToggle(UINT id);
    void OnRefresh();
    void OnDeviceParameters();
    void OnDeviceList();
    void OnSelchangePort();
    void OnSelchangeDevice();
    void OnDeltaposPage(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    BOOL DataIn();
    void DataOut();
    // Reads the own devices into the combo and the active one's record (the first when the
    // active one is not listed). FALSE when there is none.
    BOOL FillDevices();
    // Reads record id of the device file into the device record, keeping the dialog's own
    // origin mode when a user origin was in force.
    void ReadDevice(int id);

    // The origin mode (+112) of the device record as the device file holds it; the dialog's
    // record carries mode 1 instead after a job with a user origin.
    int m_nFileOrigin = 0;
    int m_bOwnOrigin = 0;
};

class CDlgGraveOut : public CDlgBaseGraveOut {
    DECLARE_DYNAMIC(CDlgGraveOut)
public:
    explicit CDlgGraveOut(CWnd* pParent = NULL);

    void DrawEngravePrevView(CDC* dc, CRect rect) override;
    BOOL GraveToFile(CWnd* sender, CStringArray& files) override;

    // The output transform of the document's page with the user coordinate step; flag is set to
    // 1 when a user origin is in force.
    CMatric OutputMatrix(int& userOrigin);

    CShowView* m_pView = nullptr;
    CBaseDoc* m_pDoc = nullptr;
};

class CDlgImageGraveOut : public CDlgBaseGraveOut {
    DECLARE_DYNAMIC(CDlgImageGraveOut)
public:
    explicit CDlgImageGraveOut(CWnd* pParent = NULL);

    void DrawEngravePrevView(CDC* dc, CRect rect) override;
    BOOL GraveToFile(CWnd* sender, CStringArray& files) override;
    // Writes the file's content from offset 0: header, one tool and its paths.
    void WriteImageJob(CFile& file);

    tagGRAVEKNIFEPARA* m_pKnife = nullptr;
    CArray<C3DDPoint, C3DDPoint>* m_pPoints = nullptr;
    CWordArray* m_pCounts = nullptr;
};
