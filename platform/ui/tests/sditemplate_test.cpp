// The single-document template: one document and one frame, reused by every File New, and a
// main frame that is the document's own frame closing without touching itself afterwards.
#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"

namespace {

// Counters are global because the template creates the documents and frames itself from their
// runtime classes. SetUp resets both for each test.
int g_newDocuments = 0;
int g_deletedFrames = 0;

class SketchDoc : public CDocument {
    DECLARE_DYNCREATE(SketchDoc)
public:
    BOOL OnNewDocument() override {
        ++g_newDocuments;
        return CDocument::OnNewDocument();
    }
    int kept = 0; // state a new document keeps
};
IMPLEMENT_DYNCREATE(SketchDoc, CDocument)

class SketchView : public CView {
    DECLARE_DYNCREATE(SketchView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(SketchView, CView)

class SketchFrame : public CFrameWnd {
    DECLARE_DYNCREATE(SketchFrame)
public:
    // Counts deletions of the C++ object, which is a separate step from the end of its window.
    ~SketchFrame() override { ++g_deletedFrames; }
};
IMPLEMENT_DYNCREATE(SketchFrame, CFrameWnd)

struct SingleDocument : ::testing::Test {
    HINSTANCE bundle = nullptr;
    std::unique_ptr<CWinApp> app;
    // Not owned here: after AddDocTemplate it belongs to the application, as in MFC, and is gone
    // after app.reset().
    CSingleDocTemplate* templ = nullptr;

    // The bundle is loaded before the template is built, so that resource 128 can be found. If the
    // assertion fails, the test body is skipped but TearDown still runs, with app empty.
    void SetUp() override {
        bundle =
            AfxLoadResourceBundle((platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\sdirc.dll").c_str());
        ASSERT_NE(bundle, nullptr);
        g_newDocuments = g_deletedFrames = 0;
        app = std::make_unique<CWinApp>("Sketch");
        templ = new CSingleDocTemplate(128, RUNTIME_CLASS(SketchDoc), RUNTIME_CLASS(SketchFrame),
                                       RUNTIME_CLASS(SketchView));
        app->AddDocTemplate(templ);
    }
    // The order matters: the window goes first, messages it left are dispatched while the
    // application still exists, and the resources are freed last.
    void TearDown() override {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        Pump();
        app.reset();
        AfxFreeResourceBundle(bundle);
    }
    // Dispatches what is waiting and returns as soon as the queue is empty, where GetMessage would
    // block.
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    SketchDoc* Doc() const { return static_cast<SketchDoc*>(templ->GetDocument(0)); }
};

} // namespace

TEST_F(SingleDocument, FileNewReusesTheOneDocumentAndFrame) {
    app->OnFileNew();
    ASSERT_EQ(templ->GetDocumentCount(), 1);
    SketchDoc* doc = Doc();
    ASSERT_EQ(doc->GetViewCount(), 1);
    CFrameWnd* frame = doc->GetView(0)->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(doc->GetTitle().GetString(), "Sketch");
    // A mark on the object: if File New made a fresh document, kept would be 0 again.
    doc->kept = 7;
    app->OnFileNew();
    EXPECT_EQ(templ->GetDocumentCount(), 1);
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(doc->kept, 7);
    EXPECT_EQ(doc->GetViewCount(), 1);
    EXPECT_EQ(doc->GetView(0)->GetParentFrame(), frame);
    // OnNewDocument ran twice on the same object, so a reused document has to reset its own state
    // there.
    EXPECT_EQ(g_newDocuments, 2);
}

TEST_F(SingleDocument, ClosingTheMainFrameClosesItsDocumentOnce) {
    app->OnFileNew();
    CFrameWnd* frame = Doc()->GetView(0)->GetParentFrame();
    app->m_pMainWnd = frame;
    // Saved beforehand, because frame points to a deleted object once WM_CLOSE has been handled.
    const HWND hwnd = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE, 0, 0); // the document closes, which destroys and deletes the frame
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(templ->GetDocumentCount(), 0);
    EXPECT_EQ(g_deletedFrames, 1);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    MSG msg;
    // Closing the main frame asked the thread to quit. The range filter picks out that one
    // message, and PM_REMOVE keeps it from being left for later tests.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}
