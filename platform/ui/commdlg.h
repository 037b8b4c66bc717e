// Common dialogs: file open and save, colour, font and print.
//
// Each DoModal is answered by the thread's common-dialog handler: headless by the ModalTestHook
// (AnswerFile, AnswerColor, AnswerFont, AnswerPrint, CancelCommonDialog), with a display by the
// display layer. Without a handler a dialog gives IDCANCEL. Cancel changes nothing the caller
// holds and creates nothing.
//
// File dialogs return suite paths: a Linux path given as the answer comes back with '\' (and in
// GBK), as ToSuitePath makes it. A save dialog adds its default extension to a name without one.
#pragma once

#include <functional>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "platform/ui/dialog.h"

// File dialog flags.
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

// Colour, font and print dialog flags.
#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_EFFECTS 0x00000100
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_PRINTSETUP 0x00000040
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_RETURNDC 0x00000100

namespace platform::ui {

enum class CommonDialogKind { FileOpen, FileSave, Color, Font, Print };

// What a dialog asks (texts in GBK).
struct CommonDialogRequest {
    CommonDialogKind kind = CommonDialogKind::FileOpen;
    DWORD flags = 0;
    std::string filter; // "Plot files (*.plt)|*.plt||"
    std::string defaultExt;
    std::string initialName;
    std::string title;
    COLORREF color = 0;
    LOGFONT font{};
};

// The user's answer: IDOK or IDCANCEL, and what was chosen.
struct CommonDialogAnswer {
    int result = IDCANCEL;
    std::string path; // a Linux path (or a suite path with '\')
    COLORREF color = 0;
    LOGFONT font{};
    COLORREF fontColor = 0;
    std::string printer; // the queue's name (GBK), as the printer list names it
    int copies = 1;
    int fromPage = 0, toPage = 0;
};

using CommonDialogHandler = std::function<CommonDialogAnswer(const CommonDialogRequest&)>;
// Replaces the process's handler (an empty one: every dialog gives IDCANCEL).
void SetCommonDialogHandler(CommonDialogHandler handler);
// Asks the handler; IDCANCEL without one.
CommonDialogAnswer RunCommonDialog(const CommonDialogRequest& request);

} // namespace platform::ui

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd) : CDialog() { m_pParentWnd = pParentWnd; }
};

class CFileDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = NULL, LPCSTR lpszFileName = NULL,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = NULL,
                CWnd* pParentWnd = NULL);
    INT_PTR DoModal() override;
    // The chosen path ('\' separators), its file name, extension (without the dot) and title.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    DWORD m_dwFlags;
    CString m_strTitle; // the dialog's caption; empty for the default

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CString m_strPath;
};

class CColorDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = NULL);
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_color; }
    void SetCurrentColor(COLORREF clr) { m_color = clr; }

private:
    COLORREF m_color;
    DWORD m_dwFlags;
};

class CFontDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = NULL, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = NULL, CWnd* pParentWnd = NULL);
    INT_PTR DoModal() override;
    void GetCurrentFont(LPLOGFONT lplf) const;
    CString GetFaceName() const;
    int GetSize() const; // tenths of a point
    COLORREF GetColor() const { return m_color; }

    LOGFONT m_lf{};

private:
    DWORD m_dwFlags;
    COLORREF m_color = 0;
    LPLOGFONT m_initial;
};

class CPrintDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CPrintDialog)
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION,
                          CWnd* pParentWnd = NULL);
    INT_PTR DoModal() override;
    CString GetDeviceName() const { return m_strDevice; }
    int GetCopies() const { return m_nCopies; }
    int GetFromPage() const { return m_nFromPage; }
    int GetToPage() const { return m_nToPage; }
    BOOL PrintRange() const { return (m_dwFlags & PD_PAGENUMS) != 0; }

    DWORD m_dwFlags;

private:
    BOOL m_bPrintSetupOnly;
    CString m_strDevice;
    int m_nCopies = 1;
    int m_nFromPage = 0;
    int m_nToPage = 0;
};
