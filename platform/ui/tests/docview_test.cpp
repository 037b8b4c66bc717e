/*
 * Tests how a document tells its views of a change, how a frame passes commands to its active
 * view, and how printing and print preview drive a view. The logging views write down the calls
 * they get, and the tests compare the whole log, so a missing, extra or misplaced call fails. A
 * print job has the view prepare, begins, sets up and draws page by page, and then ends; a preview
 * does the same for its pages but ends the job only when it is closed.
 */
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/ui/ddx.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/resources.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"

namespace {

struct Call {
    int view;
    CView* sender;
    LPARAM hint;
    CObject* extra;
};

// Several views write to one log that the test owns, so the order of calls across views can be
// read from it.
class LogView : public CView {
public:
    LogView(int id, std::vector<Call>* log) : m_id(id), m_log(log) {}
    void OnDraw(CDC* dc) override {
        ++draws;
        dc->FillSolidRect(0, 0, 4, 4, RGB(0, 0, 255));
    }
    // Logs first and runs the hook after, so a hook that changes the document's views does so in
    // the middle of UpdateAllViews with this call already recorded.
    void OnUpdate(CView* sender, LPARAM hint, CObject* extra) override {
        m_log->push_back({m_id, sender, hint, extra});
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;
    int draws = 0;

private:
    int m_id;
    std::vector<Call>* m_log;
};

TEST(DocView, UpdateAllViewsCallsEachViewAtOnceInOrderSkippingTheSender) {
    std::vector<Call> log;
    CDocument doc;
    // Declared after the document, the views are destroyed before it and can still leave it.
    LogView a(1, &log), b(2, &log), c(3, &log);
    doc.AddView(&a);
    doc.AddView(&b);
    doc.AddView(&c);
    doc.AddView(&b); // listed once
    ASSERT_EQ(doc.GetViewCount(), 3);
    EXPECT_EQ(b.GetDocument(), &doc);

    CRect rect(1, 2, 3, 4);
    // The hint object is really a CRect and the cast only carries its address, so a receiver must
    // cast it back and never use it as a CObject.
    doc.UpdateAllViews(nullptr, 2, reinterpret_cast<CObject*>(&rect));
    ASSERT_EQ(log.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(log[size_t(k)].view, k + 1);
        EXPECT_EQ(log[size_t(k)].hint, 2);
        EXPECT_EQ(reinterpret_cast<CRect*>(log[size_t(k)].extra)->bottom, 4);
    }
    log.clear();
    doc.UpdateAllViews(&b, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].view, 1);
    EXPECT_EQ(log[1].view, 3);
    EXPECT_EQ(log[0].sender, &b);
}

TEST(DocView, AViewRemovedDuringAnUpdateIsNotCalledAndViewsLeaveTheirDocument) {
    std::vector<Call> log;
    CDocument doc;
    LogView a(1, &log), c(3, &log);
    {
        LogView b(2, &log);
        doc.AddView(&a);
        doc.AddView(&b);
        doc.AddView(&c);
        // While the first view is being told, the hook takes out the third; the walk must still
        // reach the second.
        a.onUpdate = [&] { doc.RemoveView(&c); };
        doc.UpdateAllViews(nullptr);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].view, 2);
        EXPECT_EQ(c.GetDocument(), nullptr);
    }
    EXPECT_EQ(doc.GetViewCount(), 1); // b left on destruction
    CDocument other;
    other.AddView(&a); // moves
    EXPECT_EQ(doc.GetViewCount(), 0);
    EXPECT_EQ(a.GetDocument(), &other);
}

TEST(DocView, PaintCallsOnDrawAndNewDocumentClearsTheModifiedFlag) {
    std::vector<Call> log;
    LogView v(1, &log);
    ASSERT_TRUE(v.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    v.Invalidate();
    v.UpdateWindow();
    EXPECT_EQ(v.draws, 1);
    // An image pixel keeps blue in its lowest byte, so RGB(0, 0, 255) reads 0x0000FF here; the
    // mask drops the alpha byte.
    EXPECT_EQ(v.GetSurface()->pixel(1, 1) & 0xFFFFFF, 0x0000FFu);
    CDocument doc;
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());
    v.DestroyWindow();
}

// A view that logs its printing calls and can stop the job.
class PrintLogView : public CView {
public:
    std::vector<std::string> calls;
    BOOL prepare = TRUE;
    UINT maxPage = 3;
    UINT stopAt = 0;
    void OnDraw(CDC*) override { calls.push_back("draw"); }
    // The view sets its own last page here, and a FALSE result ends the job before
    // OnBeginPrinting.
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        calls.push_back("prepare");
        info->SetMaxPage(maxPage);
        return prepare;
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { calls.push_back("begin"); }
    void OnPrepareDC(CDC*, CPrintInfo* info) override {
        calls.push_back("dc" + std::to_string(info->m_nCurPage));
        // The flag is cleared after the page is logged, so a job stopped at page 2 shows "dc2"
        // with no "draw" after it.
        if (info->m_nCurPage == stopAt) info->m_bContinuePrinting = FALSE;
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
};

TEST(DocView, APrintJobRunsEachPageOfEachCopyAndStopsWhenTold) {
    QImage surface(4, 4, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&surface);
    // One row is one job: with 1 page and 2 copies, page 1 is set up and drawn twice, which makes
    // 2 sheets.
    struct Case {
        BOOL prepare;
        UINT maxPage, copies, stopAt;
        int sheets;
        std::vector<std::string> calls;
    } cases[] = {
        {TRUE, 2, 1, 0, 2, {"prepare", "begin", "dc1", "draw", "dc2", "draw", "end"}},
        {TRUE, 1, 2, 0, 2, {"prepare", "begin", "dc1", "draw", "dc1", "draw", "end"}},
        {FALSE, 2, 1, 0, 0, {"prepare"}},
        {TRUE, 0, 1, 0, 0, {"prepare"}}, // a last page of 0: nothing to print
        {TRUE, 3, 1, 2, 2, {"prepare", "begin", "dc1", "draw", "dc2", "end"}},
    };
    for (const Case& c : cases) {
        PrintLogView v;
        v.prepare = c.prepare;
        v.maxPage = c.maxPage;
        v.stopAt = c.stopAt;
        CPrintInfo info;
        info.m_nCopies = c.copies;
        int ended = 0;
        const int sheets = platform::ui::RunPrintJob(
            &v, info, [&]() -> CDC* { return &dc; }, [&]() { ++ended; });
        EXPECT_EQ(sheets, c.sheets);
        // A sheet is ended even when the view stops on it: with a stop at page 2 there is one
        // "draw" but two sheets begun and two ended.
        EXPECT_EQ(ended, c.sheets);
        EXPECT_EQ(v.calls, c.calls);
    }
    // A sheet that cannot be had ends the job.
    PrintLogView v;
    CPrintInfo info;
    // The first callback gives no DC, so no sheet is begun and the one that ends a sheet can be
    // null.
    EXPECT_EQ(platform::ui::RunPrintJob(
                  &v, info, []() -> CDC* { return nullptr; }, nullptr),
              0);
    EXPECT_EQ(v.calls.back(), "end");
}

class CmdView : public CView {
public:
    int hits = 0;
    void OnDraw(CDC*) override {}
    void OnHit() { ++hits; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CmdView, CView)
ON_COMMAND(4242, &CmdView::OnHit)
END_MESSAGE_MAP()

TEST(DocView, TheFrameRoutesToItsActiveViewAndViewsMoveToAnotherDocument) {
    CFrameWnd frame;
    frame.CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    CmdView view;
    view.CreateEx(0, nullptr, "view", WS_CHILD, 0, 0, 50, 50, frame.m_hWnd, nullptr);
    EXPECT_EQ(view.GetParentFrame(), &frame);
    // Being a child window of the frame is not enough: until the view is made active, the frame
    // finds no handler for the command.
    EXPECT_FALSE(frame.OnCmdMsg(4242, CN_COMMAND, nullptr, nullptr));
    frame.SetActiveView(&view, FALSE);
    EXPECT_EQ(frame.GetActiveView(), &view);
    EXPECT_TRUE(frame.OnCmdMsg(4242, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(view.hits, 1);
    frame.SetMessageText("Pick the first corner");
    EXPECT_STREQ(frame.GetMessageText(), "Pick the first corner");

    CDocument a, b;
    std::vector<Call> log;
    LogView other(2, &log);
    a.AddView(&view);
    a.AddView(&other);
    // The views keep their order and each one's GetDocument changes to the new document.
    a.MoveViewsTo(&b);
    EXPECT_EQ(a.GetViewCount(), 0);
    ASSERT_EQ(b.GetViewCount(), 2);
    EXPECT_EQ(b.GetView(0), &view);
    EXPECT_EQ(other.GetDocument(), &b);
    // The documents are declared after this view and so are destroyed before it; taking the views
    // out first leaves them with none.
    b.RemoveView(&view);
    b.RemoveView(&other);
    // Clears the frame's pointer before the view's window goes.
    frame.SetActiveView(nullptr, FALSE);
    view.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace

TEST(DocView, APreviewDrawsEachPageOnceAndEndsTheJobWhenItCloses) {
    using namespace platform::ui;
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/suite-preview-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string script = std::string(folder) + "/previewrc.rcs";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Only two buttons are listed, the ones found below as Next and Close; Prev has no place
        // on the bar.
        std::fputs("TOOLBAR 100 16 15 {\n BUTTON 58114\n SEPARATOR\n BUTTON 58112\n}\n", f);
        std::fclose(f);
    }
    // The bundle is asked for under a .dll name, though the folder holds only the .rcs script of
    // the same base name.
    HINSTANCE bundle = AfxLoadResourceBundle((std::string(folder) + "/previewrc.dll").c_str());
    ASSERT_NE(bundle, nullptr);
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    // As many pixels as millimetres each way, so a page image is 40 by 20.
    caps.horzSizeMm = 40;
    caps.vertSizeMm = 20;
    caps.horzRes = caps.physicalWidth = 40;
    caps.vertRes = caps.physicalHeight = 20;
    // The calls are those made by the time the preview has started or failed; afterClose holds
    // what Close adds. A stop at page 1 leaves no page to show, so "end" comes at once and nothing
    // is returned.
    struct Case {
        UINT toolbar;
        bool printer;
        UINT stopAt;
        int pages; // 0: the preview does not start
        std::vector<std::string> calls, afterClose;
    } cases[] = {
        {100, true, 0, 2, {"prepare", "begin", "dc1", "draw", "dc2", "draw"}, {"end"}},
        // A page the view stops at is not shown.
        {100, true, 2, 1, {"prepare", "begin", "dc1", "draw", "dc2"}, {"end"}},
        {100, true, 1, 0, {"prepare", "begin", "dc1", "end"}, {}},
        {101, true, 0, 0, {}, {}}, // no such toolbar: nothing begins
        {100, false, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        PrintLogView v;
        v.maxPage = 2;
        v.stopAt = c.stopAt;
        MessageBoxRecorder boxes;
        CPrintPreviewWnd* p = StartPrintPreview(&v, c.toolbar, c.printer ? &caps : nullptr);
        EXPECT_EQ(v.calls, c.calls) << c.toolbar << " " << c.stopAt;
        if (c.pages == 0) {
            EXPECT_EQ(p, nullptr);
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Records()[0].text, StandardMessage(kCommandFailedMessage));
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(boxes.Count(), 0u);
        EXPECT_EQ(PrintPreviewOf(&v), p);
        ASSERT_EQ(p->GetPageCount(), c.pages);
        EXPECT_EQ(p->GetPage(0).size(), QSize(40, 20));
        // The buttons the resource holds, and none other.
        EXPECT_FALSE(p->GetButtonRect(kPreviewNext).IsRectEmpty());
        EXPECT_FALSE(p->GetButtonRect(kPreviewClose).IsRectEmpty());
        EXPECT_TRUE(p->GetButtonRect(kPreviewPrev).IsRectEmpty());
        // Must come before the view, a local of this loop, is destroyed; the preview pointer is
        // not used afterwards.
        p->Close();
        EXPECT_EQ(PrintPreviewOf(&v), nullptr);
        std::vector<std::string> all = c.calls;
        all.insert(all.end(), c.afterClose.begin(), c.afterClose.end());
        EXPECT_EQ(v.calls, all);
    }
    AfxFreeResourceBundle(bundle);
    // rmdir removes only an empty folder, so the script goes first.
    std::remove(script.c_str());
    ::rmdir(folder);
}
