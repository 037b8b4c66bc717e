// A headless stand-in for the program's windows: an application object, a main window that is a
// tool host and answers as the main frame does, a frame holding the drawing view, and a drawing
// document, in a temporary program folder.
#pragma once

#include <memory>

#include "commonui/view/operator.h"
#include "drawbook/model/graphset.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "quorel6/shell/framestate.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/toolbox.h"
#include "quorel6/tests/fixture.h"
#include "quorel6/view/quorel6view.h"
#include "quorel6/view/toolhost.h"

namespace quorel6::test {

// Serves as both the application's main window and the tool host, so window messages and tool
// lookups act on the same members, which tests can set or read directly.
class HostMain : public CWnd, public CToolHost {
public:
    CToolBox tools;
    std::unique_ptr<CDrawBook> clipboard;
    CFrameState state;
    // Borrowed from the document, not owned; null until SetUp points it at the drawing, and valid
    // only as long as that document lives.
    CDrawBook* drawing = nullptr;
    CToolBox& Tools() override { return tools; }
    std::unique_ptr<CDrawBook>& ClipboardDrawing() override { return clipboard; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        // The state gets each message first; when it returns true, its result is the reply and the
        // default window handling is skipped.
        if (state.Answer(message, wParam, lParam, drawing, result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ViewTest : public ::testing::Test {
protected:
    static constexpr int kW = 400, kH = 300;
    void SetUp() override {
        app = std::make_unique<CWinApp>("quorel6test");
        main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
        app->m_pMainWnd = &main;
        doc = std::make_unique<CQuorel6Doc>();
        doc->OnNewDocument();
        // The page has the same 4:3 shape as the 400 by 300 client area.
        CDRect page(0, 0, 200, 150);
        doc->SetPageRect(&page);
        main.drawing = &doc->m_drawBook;
        frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
        view = new CQuorel6View;
        doc->AddView(view);
        view->CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE, 0, 0, kW, kH, frame.m_hWnd, nullptr);
        frame.SetActiveView(view, FALSE);
        // Called by hand, once the view has its document, window and active place in the frame.
        view->OnInitialUpdate();
    }
    void TearDown() override {
        // Leaves any drawing or zoom tool while the view and document still exist.
        main.tools.SelectMode();
        frame.SetActiveView(nullptr, FALSE);
        view->DestroyWindow();
        // The fixture holds the view by raw pointer, so it deletes it here, before the document it
        // was added to.
        delete view;
        doc.reset();
        frame.DestroyWindow();
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
    }
    LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(view->m_hWnd, m, w, l); }
    // A press, moves and a release from one client point to another.
    void Drag(CPoint a, CPoint b) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.x, a.y));
        for (int k = 1; k <= 4; ++k) {
            // Multiplying before dividing keeps the integer steps even and lands the fourth move
            // exactly on b: from (60,50) to (180,140) the moves are (90,72), (120,95), (150,117),
            // (180,140).
            const CPoint p(a.x + (b.x - a.x) * k / 4, a.y + (b.y - a.y) * k / 4);
            Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        }
        Send(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    }
    int Elements() {
        CWordArray ids;
        doc->m_drawBook.GetAllEleID(ids, 0);
        return int(ids.GetSize());
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ProgramFolder program;
    std::unique_ptr<CWinApp> app;
    HostMain main;
    CFrameWnd frame;
    std::unique_ptr<CQuorel6Doc> doc;
    CQuorel6View* view = nullptr;
};

} // namespace quorel6::test
