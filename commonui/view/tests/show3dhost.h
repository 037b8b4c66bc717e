// A carved-surface view in a frame, on a document of its own page, for the 3D view tests.
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/view/realshowview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/gravemanager.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace show3dhost {

// Puts a CRealShowView in a frame window and ties it to a document that supplies the page size and
// the engraving records. SetUp builds the application, the document with a 100 by 100 page, and
// the frame, but no view. A test therefore calls Create before Command, Checked or Surface, which
// go through the view pointer. AddSurfaces needs only the document.
struct Surface {
    int kind;
    C3DDPoint a, b;
    int count;
};

// Receives the check mark that a command's update handler sets; -1 remains when no handler called
// SetCheck.
class CheckUI : public CCmdUI {
public:
    int checked = -1;
    void SetCheck(int n) override { checked = n; }
};

class Show3DHost : public ProgramFolderTest {
protected:
    static constexpr int kWidth = 160, kHeight = 120;
    void SetUp() override {
        ProgramFolderTest::SetUp();
        app = std::make_unique<CWinApp>("show3d");
        doc = std::make_unique<CSingleEleDoc>();
        SetPage(100, 100);
        frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    }
    void TearDown() override {
        Destroy();
        doc.reset();
        frame.DestroyWindow();
        app.reset();
        ProgramFolderTest::TearDown();
    }
    void SetPage(double w, double h) {
        CDRect r(0, 0, w, h);
        doc->SetPageRect(&r);
    }
    // A view passed in must come from new, because Destroy deletes it. Any earlier view is
    // destroyed first, so a test may call this again.
    void Create(CRealShowView* made = nullptr) {
        Destroy();
        view = made ? made : new CRealShowView;
        doc->AddView(view);
        view->CreateEx(0, nullptr, "3d", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, frame.m_hWnd, nullptr);
        frame.SetActiveView(view, FALSE);
    }
    // The frame lets go of the view while its window still exists, and the document before the
    // object is deleted. The pointer is then null, so TearDown can call this again after a test
    // did.
    void Destroy() {
        if (!view) return;
        frame.SetActiveView(nullptr, FALSE);
        view->DestroyWindow();
        doc->RemoveView(view);
        delete view;
        view = nullptr;
    }
    void Command(UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
    int Checked(UINT id) {
        CheckUI ui;
        ui.m_nID = id;
        ui.DoUpdate(view, FALSE);
        return ui.checked;
    }
    QImage& Surface() { return *platform::ui::WindowSurface(view->m_hWnd); }
    // An element of the page with one engraving record of these surfaces and points.
    int AddSurfaces(int page, const std::vector<struct Surface>& surfaces,
                    const std::vector<C3DDPoint>& points) {
        CDrawBook& d = doc->m_drawBook;
        tagELEATTRIBUTE attr{1, 0, 0.0};
        CDPoint a(0, 0), b(1, 1);
        const int index = d.GetGraphSet()->AddRectangle(page, a, b, 0, &attr);
        const int id = d.AddAnEle(d.GetGraphSetIndex(), index, page);
        auto* record = new tagGRAVEDATA;
        // The method Surface() hides the struct of that name inside this class, hence the word
        // struct.
        for (const struct Surface& s : surfaces) {
            tagSURFACEPARA p{};
            p.m_nType = s.kind;
            p.m_ptCorner[0] = s.a;
            p.m_ptCorner[1] = s.b;
            p.m_nPointCount = s.count;
            record->arrSurface.Add(p);
        }
        for (const C3DDPoint& p : points)
            record->arrSurfacePoint.Add(p);
        EXPECT_GE(d.GetGraveManager().AddAnGraveData(id, record), 0);
        return id;
    }

    std::unique_ptr<CWinApp> app;
    std::unique_ptr<CSingleEleDoc> doc;
    CFrameWnd frame;
    CRealShowView* view = nullptr;
};

} // namespace show3dhost
