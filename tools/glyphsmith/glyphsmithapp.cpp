/*
 * Starts the program. InitInstance loads the resource bundle and makes it current before the
 * document template is registered under a resource id, then opens an empty document and follows
 * template, document and view to the frame it shows.
 */
#include "tools/glyphsmith/glyphsmithapp.h"

#include "platform/ui/doctempl.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "tools/glyphsmith/glyphsmithdoc.h"
#include "tools/glyphsmith/glyphsmithview.h"
#include "tools/glyphsmith/mainframe.h"
#include "tools/glyphsmith/resource.h"

CGlyphsmithApp::CGlyphsmithApp() : CWinApp("glyphsmith") {}

CGlyphsmithApp::~CGlyphsmithApp() {
    // The handle is still null when loading failed, so only a bundle that was obtained is
    // released.
    if (m_hResources) AfxFreeResourceBundle(m_hResources);
}

BOOL CGlyphsmithApp::InitInstance() {
    // The program's resources: glyphsmith.rcs in the program folder.
    m_hResources = AfxLoadResourceBundle("glyphsmith.dll");
    if (!m_hResources) {
        AfxMessageBox("The resources of glyphsmith (glyphsmith.rcs beside the program) cannot be loaded.",
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    AfxSetResourceHandle(m_hResources);
    SetRegistryKey("Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CGlyphsmithDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CGlyphsmithView)));
    OnFileNew();
    CDocTemplate* templ = GetDocTemplateCount() ? GetDocTemplate(0) : nullptr;
    CDocument* doc = templ && templ->GetDocumentCount() ? templ->GetDocument(0) : nullptr;
    CFrameWnd* frame = doc && doc->GetViewCount() ? doc->GetView(0)->GetParentFrame() : nullptr;
    // A missing template, document or view leaves frame null; returning FALSE then ends the
    // program before a main window is set.
    if (!frame) return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    return TRUE;
}
