// The font maker's dialogs: the conversion dialog (130), the code range (131), the two font files
// of "Big5ToGB..." (132), the overlap question (133) and the About box (100).
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDlgFontConvert : public CDialog {
public:
    explicit CDlgFontConvert(CWnd* pParent = NULL);

    CString m_text; // at most 2 characters
    CString m_fileName;
    CString m_faceName; // the selected TrueType face
    int m_bold = 1;
    int m_size = 512;
    int m_stroke = 1;
    int m_faceFilter = 1; // 1: faces with double-byte names, 0: the others

    // Faces the dialog lists for a filter: TrueType, never "@" names, filter 1 those whose name
    // begins with a byte of 0x80 or more.
    static std::vector<CString> ListFaces(int filter);

protected:
    CComboBox m_faceBox;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBrowse();
    void OnFaceChange();
    DECLARE_MESSAGE_MAP()
};

class CDlgCodeRange : public CDialog {
public:
    explicit CDlgCodeRange(CWnd* pParent = NULL) : CDialog(131, pParent) {}
    UINT m_startHead = 0, m_startTail = 0, m_endHead = 0, m_endTail = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgTwoFontFiles : public CDialog {
public:
    explicit CDlgTwoFontFiles(CWnd* pParent = NULL);
    CString m_source, m_destination;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnBrowseSource();
    void OnBrowseDestination();
    DECLARE_MESSAGE_MAP()
};

// Moves itself to the screen's top-left corner so that it does not cover the drawing.
class CDlgErrorFound : public CDialog {
public:
    explicit CDlgErrorFound(CWnd* pParent = NULL) : CDialog(133, pParent) {}

protected:
    BOOL OnInitDialog() override;
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(100) {}
};
