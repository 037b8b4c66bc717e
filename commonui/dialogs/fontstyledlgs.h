// The character style dialogs: the combined style (alignment, spacing, rotation, slant,
// baseline) with its live messages, the single-value dialogs and the punctuation lists.
#pragma once

#include "moredialogs/dlgunit.h"
#include "platform/base/collections.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"

enum : UINT {
    WM_ALIGNSTYLECHANGED = 0x435, // wParam the alignment bit (0 none)
};

// Resource ids (commonuirc).
enum : int {
    IDD_FONTDTAIL = 121,
    IDD_FONTROTATE = 161,
    IDD_SETSLOP = 162,
    IDD_SETBASEPOS = 160,
    IDD_FONTDIST = 156,
    IDD_SETFONTSIZE = 163,
    IDD_FONTADDBORDER = 221,
    IDD_FLAGSET = 1036,
    IDC_FD_ALIGN = 1011,
    IDC_FD_COLSPACE = 1012,
    IDC_FD_ROTATE = 1007,
    IDC_FD_ROWSPACE = 1009,
    IDC_FD_SLANT = 1005,
    IDC_FD_BASELINE = 1013,
    IDC_FD_SPIN_ROTATE = 1098,
    IDC_FD_SPIN_SLANT = 1099,
    IDC_FR_ROTATE = 1024,
    IDC_SS_SLANT = 1100,
    IDC_FS_HEIGHT = 1058,
    IDC_FS_WIDTH = 1057,
    IDC_FS_KIND = 1355,
    IDC_FB_ON = 1359,
    IDC_FB_SIZE = 1360,
    IDC_FL_HEAD = 1261,
    IDC_FL_TAIL = 1262,
    IDC_FL_VERT = 1263,
};

// Attribute codes of the style records.
enum : WORD {
    FONTATTR_COLSPACE = 6,
    FONTATTR_ROWSPACE = 7,
    FONTATTR_SLANT = 8,
    FONTATTR_ROTATE = 9,
    FONTATTR_HEIGHT = 10,
    FONTATTR_WIDTH = 11,
    FONTATTR_BOX = 13,
    FONTATTR_BASELINE = 15,
};

// Degrees to radians and back with the text layout's value of pi.
double FontDegToRad(double degrees);
double FontRadToDeg(double radians);
// Alignment combo index of an alignment word: the position of its highest set bit + 1.
int AlignIndexOfWord(WORD align);
// Punctuation list entries of a run of characters: bytes 33 to 126 one each, a lead byte with
// the byte after it one, a lead byte at the end and every other byte dropped.
void SplitFlagString(const CString& text, CStringArray& entries);

class CDlgFontDtail : public CDlgUnit {
public:
    explicit CDlgFontDtail(CWnd* pParent = NULL);
    ~CDlgFontDtail() override;
    int m_nAlign = 0;
    float m_fColSpace = 2.0f;
    double m_dRotate = 0;
    float m_fRowSpace = 2.0f;
    double m_dSlant = 0;
    float m_fBaseline = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeCmbalign();
    void OnDeltaposSpinrotate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinslop(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editColSpace, m_editRowSpace, m_editBaseline;
};

class CDlgFontRotate : public CDialog {
public:
    explicit CDlgFontRotate(CWnd* pParent = NULL);
    ~CDlgFontRotate() override;
    double m_dRotate = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinrotate(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDLgSetSlop : public CDialog {
public:
    explicit CDLgSetSlop(CWnd* pParent = NULL);
    ~CDLgSetSlop() override;
    double m_dSlant = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinslop(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDlgSetBasePos : public CDlgUnit {
public:
    explicit CDlgSetBasePos(CWnd* pParent = NULL);
    ~CDlgSetBasePos() override;
    float m_fBaseline = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editBaseline;
};

class CDlgFontDist : public CDlgUnit {
public:
    explicit CDlgFontDist(CWnd* pParent = NULL);
    ~CDlgFontDist() override;
    float m_fRowSpace = 0;
    float m_fColSpace = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editRowSpace, m_editColSpace;
};

class CDlgSetFontSize : public CDlgUnit {
public:
    explicit CDlgSetFontSize(CWnd* pParent = NULL);
    ~CDlgSetFontSize() override;
    float m_fHeight = 0;
    float m_fWidth = 0;
    int m_nKind = 0; // 0 font size, 1 absolute size

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editHeight, m_editWidth;
};

class CDlgFontAddBorder : public CDlgUnit {
public:
    explicit CDlgFontAddBorder(CWnd* pParent = NULL);
    ~CDlgFontAddBorder() override;
    int m_bBorder = 1;
    float m_fSize = 0;
    // The record value: the box size, or -10000.0 without a box.
    double GetBoxValue() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckwordaddborder();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editSize;
};

class CDlgFlagSet : public CDialog {
public:
    explicit CDlgFlagSet(CWnd* pParent = NULL);
    ~CDlgFlagSet() override;
    CString m_strHead, m_strTail, m_strVert;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
