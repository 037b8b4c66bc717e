// The engraving file output dialog (template 213): the operator chooses one of the own engraving
// output configurations of "grvfile.cfg", the element order, the output file and the
// transformations, and writes the engraving paths as HPGL, G-code or DXF text, all tools into
// one file or one file per tool; after each file a post-processing program of the configuration
// may run on it (ExecOutProg).
#pragma once

#include "drawbook/output/gravefilepara.h"
#include "drawbook/output/knifepara.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CBaseDoc;
class CDrawBook;

// Starts the program on the output file: execv(program, [program, output]), no shell, no
// descriptor but the standard ones inherited, normal priority, nothing waited for. Only when both
// files exist and both paths fit 255 bytes (a longer one is refused with a message). Because a
// configuration can name any program, the operator confirms a program (its full path shown)
// before its first run and again whenever the program file or the configuration (configTag)
// changed since; the approval is kept in the user's profile. TRUE when the program was started.
BOOL ExecOutProg(const CString& program, const CString& output, const CString& configTag = CString());

// The tool combo: entries filled navy when selected, else white; text red once the tool's file
// was written (item data 1), green before.
class CGraveToolCombo : public CComboBox {
    DECLARE_DYNAMIC(CGraveToolCombo)
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CDlgBaseGraveFilePara : public CDialog {
    DECLARE_DYNAMIC(CDlgBaseGraveFilePara)
public:
    explicit CDlgBaseGraveFilePara(CWnd* pParent = NULL);

    // Copies the configuration with the element order (+108), lift height (+112), output
    // rectangle (+120) and output file (+444). FALSE, with para unchanged, when the output
    // path does not fit its 256-byte field.
    BOOL GetGraveFilePara(tagGRAVEFILEPARA& para);
    // (Re)fills the configuration combo and loads the active configuration (the first listed
    // one when the active one is not among the own ones). FALSE when there is no own one.
    BOOL ResetInitCfgFile();
    // The output transform on the rectangle P with the dialog's toggles.
    CMatric OutputMatrix(const CDRect& P) const;

    int m_nKnifeCount = 0;
    tagGRAVEKNIFEPARA* m_pKnifes = nullptr;
    CDRect m_rcOutput;
    int m_nChosenKnife = -1;
    int m_bBlocked = 0;
    int m_bUpright = 1;
    int m_bMirror = 0;
    int m_bDiagonal = 0;
    tagGRAVEFILEPARA m_CfgPara{};
    CComboBox m_cmbConfig;
    CComboBox m_cmbOrder;
    CString m_strOutFile;
    double m_dLiftHeight = 5.0;
    CGraveToolCombo m_cmbKnife;
    int m_bOneFilePerTool = 0;
    int m_bSelectedOnly = 0;
    int m_nElementOrder = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnToggle(UINT id);
    void OnSelchangeConfig();
    void OnBrowse();
    void OnToolSet();
    void OnConfigParameters();
    void OnConfigList();
    DECLARE_MESSAGE_MAP()
};

class CDlgGraveFilePara : public CDlgBaseGraveFilePara {
    DECLARE_DYNAMIC(CDlgGraveFilePara)
public:
    explicit CDlgGraveFilePara(CWnd* pParent = NULL);

    CDrawBook* m_pDrawBook = nullptr;
    CBaseDoc* m_pDoc = nullptr;

protected:
    void OnOK() override;
};
