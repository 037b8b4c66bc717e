// Library drops on the drawing view: the view takes drags, draws the outline inverting (the same
// call erases it), and a drop adds the entry at the cursor in the size asked, in one undo step;
// with Ctrl every entry of the library goes on the page in a grid.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/maplib.h"
#include "commonui/dialogs/tukufile.h"
#include "platform/base/paths.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "quorel6/shell/graphlibmessages.h"
#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/dlgmaplib.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/tests/viewfixture.h"
#include "quorel6/view/legenddialogs.h"

namespace quorel6::test {
namespace {

// Works on a user library with two shapes of different proportions, so that a test can tell which
// entry was placed and how it was scaled. The tests send the library messages straight to the
// view, with no browser window taking part.
class LibraryDrop : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        path = (platform::ToSuitePath(program.Dir().Path()) + "\\lib.ulb").c_str();
        ASSERT_EQ(CreateNullUserLib(path), 1);
        CRingArray square, wide;
        square.Add(CDRect(0, 0, 10, 10), nullptr);
        wide.Add(CDRect(0, 0, 20, 5), nullptr);
        // The results rise from 1, while a drop counts entries from 0: the square is entry 0 and
        // the wide shape entry 1.
        ASSERT_EQ(AddUserLib(path, square), 1);
        ASSERT_EQ(AddUserLib(path, wide), 2);
    }
    // Builds the record that a drop hands to the view. The point is given in the view's client
    // area and converted, since the record carries screen coordinates; it is passed by value, so
    // the caller's point stays as it was.
    tagMAPLIBDROPINFO Info(int index, int w, int h, CPoint client) {
        tagMAPLIBDROPINFO info;
        info.strPath = path;
        info.strType = "User";
        info.strLibName = "Lib";
        info.nIndex = index;
        info.nWidth = w;
        info.nHeight = h;
        // Set when both sizes asked are the same. The drop test expects such an entry to keep its
        // proportions, and one with two different sizes to be stretched to both.
        info.nEqual = w == h;
        info.nKind = MAPLIB_USER;
        view->ClientToScreen(&client);
        info.x = client.x;
        info.y = client.y;
        return info;
    }
    // Takes the last id in the list as the newest element. The drawing must hold at least one
    // element, because an empty list would be read at index -1; callers check the count first.
    CDRect LastElementBox() {
        CWordArray ids;
        doc->m_drawBook.GetAllEleID(ids, 0);
        return doc->m_drawBook.GetEleRectOut(ids[ids.GetSize() - 1]);
    }
    // Handles what is already queued and returns when the queue is empty; it does not wait for
    // messages still to come.
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
    CString path;
};

TEST_F(LibraryDrop, OutlineIsInvertedAndErasedBySameCall) {
    EXPECT_EQ(Send(0x411, 0, 0), 1);
    // The outline is given in screen coordinates but the pixel is read in the client area, so the
    // corner is converted and the pixel at (50, 40) lies on the outline.
    CPoint corner(50, 40);
    view->ClientToScreen(&corner);
    CDRect outline(corner.x, corner.y, corner.x + 20, corner.y + 10);
    CClientDC dc(view);
    // Read before the first call, as the reference for both comparisons: one inversion must change
    // the pixel and a second must bring the same colour back.
    const COLORREF before = dc.GetPixel(50, 40);
    Send(0x413, 0, LPARAM(&outline));
    EXPECT_NE(dc.GetPixel(50, 40), before);
    Send(0x413, 0, LPARAM(&outline));
    EXPECT_EQ(dc.GetPixel(50, 40), before);
}

TEST_F(LibraryDrop, DropAddsTheEntryAtTheCursorInOneUndoStep) {
    // The last two numbers are the size expected on the page. The square asked at 30 by 20 is
    // stretched to just that. The 20 by 5 shape asked at 30 by 30 keeps its proportions: the
    // factor is the smaller of 30/20 and 30/5, so 1.5, which gives 30 by 7.5.
    struct Case {
        int index, w, h;
        double boxW, boxH;
    } cases[] = {{0, 30, 20, 30, 20}, {1, 30, 30, 30, 7.5}, {0, 12, 12, 12, 12}};
    for (const Case& c : cases) {
        const int before = Elements();
        const CPoint at(120, 80);
        tagMAPLIBDROPINFO info = Info(c.index, c.w, c.h, at);
        // The result is the number of entries placed: 1 here, 2 for the drop with Ctrl and 0 for
        // the entry that cannot be read.
        EXPECT_EQ(Send(0x412, 2, LPARAM(&info)), 1);
        ASSERT_EQ(Elements(), before + 1);
        const CDRect box = LastElementBox();
        EXPECT_NEAR(box.Width(), c.boxW, 0.01) << c.index << " " << c.w;
        EXPECT_NEAR(box.Height(), c.boxH, 0.01);
        // its corner shown at the top left is where the cursor was
        const CDPoint p = view->m_DrawOutput.CPtoPP(at);
        // The smaller side is taken because the box may come with its sides in either order.
        EXPECT_NEAR(std::min(box.left, box.right), p.x, 0.01);
        // The height is compared in pixels on the screen, where the smaller y is the upper edge
        // whichever way the page's y axis runs. One pixel is allowed for rounding.
        const CPoint a = view->m_DrawOutput.PPtoCP(CDPoint(box.left, box.top));
        const CPoint b = view->m_DrawOutput.PPtoCP(CDPoint(box.left, box.bottom));
        EXPECT_NEAR(std::min(a.y, b.y), at.y, 1);
        // A single undo must remove the whole drop; it also empties the drawing for the next case.
        doc->m_undoRedo.DoUndo();
        EXPECT_EQ(Elements(), before);
    }
    // an entry that cannot be read adds nothing and no step
    tagMAPLIBDROPINFO bad = Info(5, 30, 30, CPoint(10, 10));
    EXPECT_EQ(Send(0x412, 2, LPARAM(&bad)), 0);
    EXPECT_EQ(Elements(), 0);
}

TEST_F(LibraryDrop, CtrlPlacesEveryEntryInAGrid) {
    // The key state follows the messages taken from the queue, so it has to be pumped before
    // GetKeyState reports the key as down, which it does with a negative value.
    platform::ui::PostInputMessage(view->m_hWnd, WM_KEYDOWN, VK_CONTROL, 0);
    Pump();
    ASSERT_LT(::GetKeyState(VK_CONTROL), 0);
    // Index 0 names one entry only, yet with Ctrl held both entries of the library are expected.
    tagMAPLIBDROPINFO info = Info(0, 20, 20, CPoint(10, 10));
    EXPECT_EQ(Send(0x412, 2, LPARAM(&info)), 2);
    // The key is released again so that code running later on this thread does not see Ctrl held
    // down.
    platform::ui::PostInputMessage(view->m_hWnd, WM_KEYUP, VK_CONTROL, 0);
    Pump();
    EXPECT_EQ(Elements(), 2);
    doc->m_undoRedo.DoUndo();
    EXPECT_EQ(Elements(), 0);
}

// The program makes the browser at start-up and hands WM_RESETUSERLIB to it.
class BrowserAtStartUp : public ProgramApp {
protected:
    // The library list is added to the INI file before the base SetUp starts the program, because
    // the browser is made during that start. The text is appended, so settings already in the file
    // stay.
    void SetUp() override {
        const std::string dir = program.Dir().Path();
        std::ofstream(dir + "/English/quorel6.ini", std::ios::app)
            << "[MAP LIB TYPE]\r\nUser=USER DEF MAPLIB\r\n[USER DEF MAPLIB]\r\nPATH="
            << platform::ToSuitePath(dir) << "\r\nOne=one.ulb,0,2\r\nTwo=two.ulb,3,2\r\n";
        ProgramApp::SetUp();
        ASSERT_EQ(CreateNullUserLib((platform::ToSuitePath(dir) + "\\one.ulb").c_str()), 1);
    }
    // A new selected element (a 10 x 10 square) in the start-up drawing.
    CQuorel6View* ViewWithSquare() {
        // Returns null when there is no drawing view or the square could not be added. The new
        // element is also selected, which gives the library commands called afterwards something
        // to store.
        auto* view = dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView());
        if (!view) return nullptr;
        CRingArray square;
        square.Add(CDRect(0, 0, 10, 10), nullptr);
        const int made = view->AddLibraryEntry(square, 10, 10, 1, CDPoint(20, 20));
        if (made < 0) return nullptr;
        view->GetQuorel6Doc()->m_drawBook.AppendNewSelEleID(made);
        return view;
    }
    int Elements(CQuorel6View* view) {
        CWordArray ids;
        view->GetQuorel6Doc()->m_drawBook.GetAllEleID(ids, 0);
        return int(ids.GetSize());
    }
    std::string Dir() const { return program.Dir().Path(); }
};

TEST_F(BrowserAtStartUp, ResetUserLibShowsTheLibrary) {
    ASSERT_NE(frame->m_pMapLib, nullptr);
    ASSERT_NE(frame->m_pMapLib->m_hWnd, nullptr);
    EXPECT_EQ(frame->m_pMapLib->m_list.GetCount(), 0); // the first library, empty
    // The 1 is the position of the library to show, so the browser must change from "One" to
    // "Two".
    frame->SendMessage(WM_RESETUSERLIB, 1, 0);
    EXPECT_EQ(frame->m_pMapLib->m_cmbName.GetCurSel(), 1);
    // No file two.ulb is made by the fixture, so the three entries come from the 3 in its INI line
    // "two.ulb,3,2".
    EXPECT_EQ(frame->m_pMapLib->m_list.GetCount(), 3);
    EXPECT_EQ(frame->m_pMapLib->m_list.GetCurSel(), 0);
}

TEST_F(BrowserAtStartUp, AddToUserLibraryThenTheBrowserShowsIt) {
    CQuorel6View* view = ViewWithSquare();
    ASSERT_NE(view, nullptr);
    // The dialog answers must be queued before the command is sent, since SendMessage returns only
    // after the dialog has closed. A problem in the hook is reported as a failure of the test.
    platform::ui::ModalTestHook hook;
    hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    hook.Press(IDOK); // the first library, "One"
    view->SendMessage(WM_COMMAND, ID_LIBRARY_ADDTOUSERLIB, 0);
    EXPECT_EQ(GetUserLibNumbers((platform::ToSuitePath(Dir()) + "\\one.ulb").c_str()), 1);
    CString ini;
    GetINIFileName(ini);
    char value[64] = {};
    GetPrivateProfileString("USER DEF MAPLIB", "One", "", value, sizeof value, ini);
    // The middle number is the entry count: it was 0 in the line written by SetUp and must now
    // agree with the library file.
    EXPECT_STREQ(value, "one.ulb,1,2");
    // the browser was told: it shows that library with its new entry
    EXPECT_EQ(frame->m_pMapLib->m_cmbName.GetCurSel(), 0);
    EXPECT_EQ(frame->m_pMapLib->m_list.GetCount(), 1);
}

TEST_F(BrowserAtStartUp, InsigniaAddedThenPlacedAtThePageCentre) {
    CQuorel6View* view = ViewWithSquare();
    ASSERT_NE(view, nullptr);
    const int before = Elements(view);
    {
        // Each dialog run has its own hook in its own block, so the answers of the first run are
        // gone before the second begins.
        platform::ui::ModalTestHook hook;
        hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        // Stores the selected square as the first entry. The library file is not made by the test,
        // so the count of 1 below also shows that the command created it.
        hook.Press(IDC_FLAG_ADD);
        hook.Press(IDOK); // a new library: nothing chosen, nothing placed
        view->SendMessage(WM_COMMAND, ID_LIBRARY_INSIGNIA, 0);
    }
    EXPECT_EQ(Elements(view), before);
    EXPECT_EQ(GetUserLibNumbers((platform::ToSuitePath(Dir()) + "\\quoflag.smb").c_str()), 1);
    {
        platform::ui::ModalTestHook hook;
        hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        // Selects the stored entry in the list before OK is pressed; in the first run nothing was
        // selected and OK placed nothing.
        hook.Call([](HWND d) { ::SendMessage(::GetDlgItem(d, IDC_FLAG_LIST), LB_SETCURSEL, 0, 0); });
        hook.Press(IDOK);
        view->SendMessage(WM_COMMAND, ID_LIBRARY_INSIGNIA, 0);
    }
    ASSERT_EQ(Elements(view), before + 1);
    CWordArray ids;
    CDrawBook& book = view->GetQuorel6Doc()->m_drawBook;
    book.GetAllEleID(ids, 0);
    const CDRect box = book.GetEleRectOut(ids[ids.GetSize() - 1]);
    // The stored square is 10 wide but is placed 3 wide.
    EXPECT_NEAR(box.Width(), 3.0, 0.01);
    CDRect page;
    view->GetQuorel6Doc()->GetPageRect(&page);
    // The mean of two opposite sides is the centre whichever of them is larger.
    EXPECT_NEAR((box.left + box.right) / 2, (page.left + page.right) / 2, 0.01);
    EXPECT_NEAR((box.top + box.bottom) / 2, (page.top + page.bottom) / 2, 0.01);
}

} // namespace
} // namespace quorel6::test

namespace quorel6::test {
namespace {

// The legend dialogs on a library folder: a folder tree beside a library tree, and a library
// tree alone; the chosen drawing comes to the page centre in its stored size.
class Legends : public BrowserAtStartUp {
protected:
    // The library folder and the INI file naming it are written after the program has started, so
    // the tests depend on the legend commands reading them when they run.
    void SetUp() override {
        BrowserAtStartUp::SetUp();
        lib = Dir() + "/libs";
        std::filesystem::create_directories(lib);
        std::ofstream(Dir() + "/quorel6.ini") << "[NEWTUKU]\r\nPATH=" << platform::ToSuitePath(lib) << "\r\n";
        // The table and the head are kept across both insertions, so the second entry joins the
        // first in the same library.
        CTukuManageArray t;
        tagTUKUHEAD h{};
        const CString path = (platform::ToSuitePath(lib) + "\\signs.tk").c_str();
        // The first pass adds a group with no parent and no drawing, the second an arrow whose
        // parent is entry 0. The group must therefore go in first.
        for (int i = 0; i < 2; ++i) {
            tagTUKUMANAGE e{};
            SetTukuEntryName(e, i ? "Arrow" : "Group");
            e.nGroup = i ? 0 : 1;
            e.nParent = i ? 0 : -1;
            // The stored size has the same 2 to 1 proportions as the arrow's 2 by 1 shape, so
            // placing it at 30 by 15 enlarges it 15 times without distortion.
            e.dWidth = 30;
            e.dHeight = 15;
            CRingArray r;
            if (i) r.Add(CDRect(0, 0, 2, 1), nullptr);
            ASSERT_EQ(InsertNewTuku(t, e, h, path, r), 1);
        }
        // A title line followed by its file, the same pairs as in an installed index.
        std::ofstream(lib + "/newtuku.idx") << "Signs\r\nsigns.tk\r\n";
    }
    CDRect Last(CQuorel6View* view) {
        CWordArray ids;
        CDrawBook& book = view->GetQuorel6Doc()->m_drawBook;
        book.GetAllEleID(ids, 0);
        return book.GetEleRectOut(ids[ids.GetSize() - 1]);
    }
    std::string lib;
};

TEST_F(Legends, FolderTreeBesideLibraryTreeAndLibraryTreeAlone) {
    auto* view = dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView());
    ASSERT_NE(view, nullptr);
    // Both commands run on the same drawing, so each pass counts from its own starting number of
    // elements.
    for (UINT command : {UINT(ID_LIBRARY_LEGENDDIR), UINT(ID_LIBRARY_LEGEND)}) {
        const int before = Elements(view);
        // The steps run in the order they are queued, all on one dialog: choose the library if
        // there is a folder tree, choose the group, OK, choose the arrow, OK.
        platform::ui::ModalTestHook hook;
        hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        if (command == ID_LIBRARY_LEGENDDIR)
            hook.Call([](HWND d) {
                auto* dir = static_cast<CTreeDir*>(CWnd::FromHandle(::GetDlgItem(d, IDC_LEGEND_DIRTREE)));
                ASSERT_EQ(dir->Nodes().size(), 2u);     // the folder and its library
                dir->SelectItem(dir->Nodes()[1].hItem); // fills the library tree beside it
            });
        hook.Call([](HWND d) {
            auto* tuku = static_cast<CTreeTuKu*>(CWnd::FromHandle(::GetDlgItem(d, IDC_LEGEND_TUKUTREE)));
            ASSERT_EQ(tuku->Table().GetSize(), 2);
            tuku->SelectItem(tuku->EntryItem(0)); // a group: OK does nothing
        });
        // This OK must leave the dialog open, because the next step looks up the library tree in
        // it again.
        hook.Press(IDOK);
        hook.Call([](HWND d) {
            auto* tuku = static_cast<CTreeTuKu*>(CWnd::FromHandle(::GetDlgItem(d, IDC_LEGEND_TUKUTREE)));
            tuku->SelectItem(tuku->EntryItem(1));
        });
        // With the arrow chosen, OK closes the dialog and places the drawing, so the command adds
        // exactly one element.
        hook.Press(IDOK);
        view->SendMessage(WM_COMMAND, command, 0);
        ASSERT_EQ(Elements(view), before + 1) << command;
        const CDRect box = Last(view);
        EXPECT_NEAR(box.Width(), 30, 0.05);
        EXPECT_NEAR(box.Height(), 15, 0.05);
        CDRect page;
        view->GetQuorel6Doc()->GetPageRect(&page);
        EXPECT_NEAR((box.left + box.right) / 2, (page.left + page.right) / 2, 0.01);
    }
}

} // namespace
} // namespace quorel6::test
