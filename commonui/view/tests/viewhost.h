// A view host for the tests: a frame standing in for the main program's child frame (it holds
// the view and both rulers, answers the view's ruler and page messages as the child frame does,
// and records them), a main window that answers the current colour and attribute questions, and
// a view drawing the document's drawing page through CDrawBook. The program folder is a
// temporary one, so the INI and sysPara.dat are the test's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/view/rulerwnd.h"
#include "commonui/view/editshowview.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/progfolder.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/strokeoutline.h"

namespace viewhost {

constexpr int kRuler = 20; // ruler thickness in pixels
constexpr int kViewW = 400, kViewH = 300;

// One received message with its payload flattened to doubles. The values are copied on receipt
// because the parameters often point at objects of the sender, which need not outlive the call.
struct Sent {
    UINT message;
    std::vector<double> values;
};

// Each handled message is recorded first and then, for ruler resets and cursor moves, passed to
// the rulers; everything else goes to CFrameWnd. Tests read the record with Count and Last.
class HostFrame : public CFrameWnd {
public:
    CRulerWnd horz{1}, vert{2};
    std::vector<Sent> sent;
    int Count(UINT m) const {
        int n = 0;
        for (const Sent& s : sent)
            n += s.message == m;
        return n;
    }
    // Searches from the newest entry back and returns null if there is none. The pointer refers
    // into the vector, so a further recorded message may invalidate it.
    const Sent* Last(UINT m) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->message == m) return &*it;
        return nullptr;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_RULERRANGE: {
            const auto* size = reinterpret_cast<const CDSize*>(wParam);
            const auto* r = reinterpret_cast<const CDRect*>(lParam);
            // Order of the six values: width, height, then left, top, right, bottom. The range is
            // only recorded; the rulers are not told.
            sent.push_back({message, {size->cx, size->cy, r->left, r->top, r->right, r->bottom}});
            return 0;
        }
        case WM_RULERRESET: {
            const auto* info = reinterpret_cast<const RULERRESETINFO*>(wParam);
            // The scale is recorded as sent, before the substitution below: a scale of 0 is stored
            // as 0 while the rulers get 1.0.
            sent.push_back({message, {info->scale, info->userX, info->userY, double(info->axisType)}});
            // As the child frame does.
            const double scale = info->scale < 0.00001 ? 1.0 : info->scale;
            // Axis type 0 sets the flag for the horizontal ruler only, 3 for the vertical only, 1
            // for both and 2 for neither. The handle checks let the frame take messages before its
            // rulers have windows.
            if (horz.m_hWnd) horz.SetOrgInfo(scale, info->userX, info->axisType == 0 || info->axisType == 1);
            if (vert.m_hWnd) vert.SetOrgInfo(scale, info->userY, info->axisType == 1 || info->axisType == 3);
            return 0;
        }
        case WM_CURSORMOVED: {
            const auto* p = reinterpret_cast<const CDPoint*>(wParam);
            sent.push_back({message, {p->x, p->y}});
            if (horz.m_hWnd) horz.SetCurPos(p->x);
            if (vert.m_hWnd) vert.SetCurPos(p->y);
            return 0;
        }
        case WM_PAGECHANGED:
            sent.push_back({message, {double(wParam)}});
            return 0;
        default:
            return CFrameWnd::WindowProc(message, wParam, lParam);
        }
    }
};

// Tests can change the public fields to alter the answers. Colour and index travel back as the
// message result, but the line width is a fraction and so is written through the pointer in
// wParam.
class HostMain : public CWnd {
public:
    COLORREF colour = RGB(10, 20, 30);
    int colourIndex = 3;
    double lineWidth = 0.25;
    std::vector<Sent> sent;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETCURCOLOR:
            return LRESULT(colour);
        case WM_GETCURATTRA:
            return colourIndex;
        case WM_GETCURATTRB:
            *reinterpret_cast<double*>(wParam) = lineWidth;
            return 0;
        case WM_CURSORMOVED: {
            const auto* p = reinterpret_cast<const CDPoint*>(wParam);
            sent.push_back({message, {p->x, p->y}});
            return 0;
        }
        case WM_SHOWRECTSIZE: {
            const auto* r = reinterpret_cast<const CDRect*>(wParam);
            sent.push_back({message, {r->left, r->top, r->right, r->bottom}});
            return 0;
        }
        case WM_SETGRAPHPARABAR:
        case WM_SETARRANGEBAR:
            // Keeps 1 or 0 for whether lParam was set, not the value itself.
            sent.push_back({message, {double(lParam != 0)}});
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

// The drawing view: the page of the document's drawing, selected elements in the selection
// bitmap.
class HostView : public CEditShowView {
public:
    // Set these to make the creation overrides below return FALSE without calling the base, so
    // that a test can drive the view's failure paths.
    bool failBitmaps = false;
    bool failMemDC = false;
    // Counts calls of DrawUnSlctPage, so a test can tell whether the unselected layer was drawn
    // again.
    int rebuilds = 0;
    int endPreviews = 0, endPrintings = 0, printCommands = 0;

    void OnEndPrintPreview(CDC* dc, CPrintInfo* info) override {
        ++endPreviews;
        CShowView::OnEndPrintPreview(dc, info);
    }
    // Only counts; unlike the preview handler above, it does not call a base version.
    void OnEndPrinting(CDC*, CPrintInfo*) override { ++endPrintings; }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        // The command is counted and still handed to the base class, so printing goes on as usual.
        if (id == ID_FILE_PRINT && code == CN_COMMAND) ++printCommands;
        return CEditShowView::OnCmdMsg(id, code, extra, info);
    }

    // Gives null unless the attached document is a CSingleEleDoc. The drawing methods use the
    // result unchecked, so the view must be added to its document before it paints.
    CSingleEleDoc* Doc() const { return dynamic_cast<CSingleEleDoc*>(m_pDocument); }
    void DrawPage(CDC* dc, CDrawOutput* out, CDRect clip, int page, int) override {
        Doc()->m_drawBook.DrawPage(dc, out, clip, page, 0);
    }
    void DrawSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        Doc()->m_drawBook.DrawSlctPage(dc, out, clip, page);
    }
    void DrawUnSlctPage(CDC* dc, CDrawOutput* out, CDRect clip, int page) override {
        ++rebuilds;
        Doc()->m_drawBook.DrawUnSlctPage(dc, out, clip, page);
    }
    // Window pixels.
    std::vector<COLORREF> Pixels() {
        // Pixels are stored row by row: (x, y) is at y * width + x, so in a client area 400 wide,
        // (5, 2) is at index 805.
        CClientDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        std::vector<COLORREF> p;
        for (int y = 0; y < rc.Height(); ++y)
            for (int x = 0; x < rc.Width(); ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }
    COLORREF At(int x, int y) {
        CClientDC dc(this);
        return dc.GetPixel(x, y);
    }
    // Both bitmaps rebuilt over the whole window and shown.
    void Repaint() {
        PrepareUnSlctBmp(nullptr);
        PrepareSlctBmp();
        CClientDC dc(this);
        Redraw(&dc);
    }
    // Goes through the window, so the message passes WindowProc below, with its recording and the
    // test's own answer, before the handlers of the view.
    LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(m_hWnd, m, w, l); }
    std::vector<WPARAM> rectEditDone; // the elements of the 0x44F messages received
    // A test's own answer to a message (true: answered with result).
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT& result)> answer;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_RECTEDITDONE) rectEditDone.push_back(wParam);
        // The recording above comes first, so a message the test answers itself is still listed.
        // An empty function is skipped, and a false return lets the base class handle the message;
        // result starts at 0 for answers that don't set it.
        if (LRESULT result = 0; answer && answer(message, wParam, lParam, result)) return result;
        return CEditShowView::WindowProc(message, wParam, lParam);
    }

protected:
    BOOL CreateViewBitmap(CBitmap* bitmap, CDC* dc, int w, int h) override {
        return failBitmaps ? FALSE : CShowView::CreateViewBitmap(bitmap, dc, w, h);
    }
    BOOL CreateMemDC(CDC* memDC, CDC* dc) override {
        return failMemDC ? FALSE : CShowView::CreateMemDC(memDC, dc);
    }
};

inline tagELEATTRIBUTE Attr() {
    tagELEATTRIBUTE a{};
    a.colorIndex = 0;
    a.lineWidth = 0;
    return a;
}

// A document of the given page, its frame with rulers, the main window and the view.
class ViewHostTest : public ProgramFolderTest {
protected:
    // GoogleTest makes a new fixture for each test, so counters and records start empty. The order
    // matters: the main window is registered with the application before the document and view
    // exist, and the view joins the document before its window is created.
    void SetUp() override {
        ProgramFolderTest::SetUp();
        app = std::make_unique<CWinApp>("viewhost");
        main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
        app->m_pMainWnd = &main;
        doc = std::make_unique<CSingleEleDoc>();
        // The frame is 420 by 320: a 20 pixel strip at the top and left for the rulers, and the
        // remaining 400 by 300 for the view.
        frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 100, 100, kRuler + kViewW, kRuler + kViewH,
                       nullptr, nullptr);
        frame.horz.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, kRuler, 0, kViewW, kRuler, frame.m_hWnd,
                            nullptr);
        frame.vert.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, kRuler, kRuler, kViewH, frame.m_hWnd,
                            nullptr);
        view = std::make_unique<HostView>();
        doc->AddView(view.get());
        view->CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE, kRuler, kRuler, kViewW, kViewH,
                       frame.m_hWnd, nullptr);
        frame.SetActiveView(view.get(), FALSE);
    }
    void TearDown() override {
        // Taken down roughly in reverse of SetUp. The frame must let go of its active view before
        // that view is deleted, and the view goes before the document it points to. The main
        // window pointer is cleared while the application still exists.
        frame.SetActiveView(nullptr, FALSE);
        view->DestroyWindow();
        view.reset();
        doc.reset();
        frame.DestroyWindow();
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        ProgramFolderTest::TearDown();
    }
    // A rectangle element of the page.
    int AddRect(double l, double t, double r, double b, int page = 0) {
        CDrawBook& d = doc->m_drawBook;
        CDPoint a(l, t), c(r, b);
        tagELEATTRIBUTE attr = Attr();
        CGraphSet* graphs = d.GetGraphSet(); // made on first use
        // Two steps: the graph set stores the shape and returns its index, then the book registers
        // that index as an element of the page. The returned value is the element's id, as the
        // selection calls take it, not the index in the graph set.
        const int index = graphs->AddRectangle(page, a, c, 0, &attr);
        return d.AddAnEle(d.GetGraphSetIndex(), index, page);
    }
    void SetPage(double w, double h) {
        CDRect r(0, 0, w, h);
        doc->SetPageRect(&r);
        doc->SetInitMaybeCenter();
    }

    // Members are destroyed in reverse order, so even without the resets in TearDown the view
    // would go before the document and the application last.
    std::unique_ptr<CWinApp> app;
    HostMain main;
    HostFrame frame;
    std::unique_ptr<CSingleEleDoc> doc;
    std::unique_ptr<HostView> view;
};

} // namespace viewhost
