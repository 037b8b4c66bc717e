// The graph-library trees against the tables and folders they show.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/dialogsresource.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/tukutree.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"

namespace {

// Tests a tree control that shows a graphic-library file, and a second one that shows a folder of
// libraries, by comparing what they display with what lies on disk. The fixture writes a
// five-entry library; two text dumps in one format, one walked from the tree's items and one
// computed from the file read again, must then agree after adding, renaming and deleting. Items
// carry their table index as item data, so the dumps also catch stale numbering. Label edits are
// opened and ended by code, since no user types.
void Square(CRingArray& rings, double side) {
    rings.Add(CDRect(0, 0, side, side), nullptr);
}

class Trees : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "trees", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
        lib = folder + "/lib.tk";
        // lib is the native path for std::filesystem and the streams; libPath is the same file in
        // the suite's path form, which the library functions and the tree take.
        libPath = platform::ToSuitePath(lib).c_str();
    }
    void TearDown() override {
        // The window goes first, while the resource bundles and the folder still exist; the base
        // class frees and removes those.
        parent.DestroyWindow();
        UnitFolder::TearDown();
    }
    // Builds a library: g1 { g2 { d2 } d1 } d0, by names.
    void Build() {
        CTukuManageArray t;
        tagTUKUHEAD h{};
        // The parent is an index into the table as it stands at that call. A failed ASSERT returns
        // from the lambda alone, so the later additions still run.
        auto add = [&](const char* name, int parent, int group) {
            tagTUKUMANAGE e{};
            SetTukuEntryName(e, name);
            e.nParent = parent;
            e.nGroup = group;
            e.dWidth = e.dHeight = 10;
            CRingArray r;
            // A group is stored with an empty ring array; drawings carry the geometry.
            if (!group) Square(r, 10);
            ASSERT_EQ(InsertNewTuku(t, e, h, libPath, r), 1);
        };
        add("g1", -1, 1);
        add("d0", -1, 0);
        // g2 lands at index 1, right behind g1, and pushes d0 back, so the parent 1 given for d2
        // below means g2. The finished order is g1 0, g2 1, d2 2, d1 3, d0 4.
        add("g2", 0, 1);
        add("d1", 0, 0);
        add("d2", 1, 0);
    }
    void Create() {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS,
                                CRect(0, 0, 300, 300), &parent, 300));
    }
    // The tree below item as "text<parent text#data " in pre-order.
    static std::string Walk(const CTreeCtrl& t, HTREEITEM item) {
        std::string s;
        for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c)) {
            s += std::string(t.GetItemText(c)) + "<" + std::string(t.GetItemText(item)) + "#" +
                 std::to_string(INT_PTR(t.GetItemData(c))) + " ";
            // Going down before moving to the next sibling gives the pre-order. The start item
            // appears only as a parent name, so a walk from the root has no entry for the root
            // itself.
            s += Walk(t, c);
        }
        return s;
    }
    // The file's table as the tree must show it: each entry under its parent, in table order.
    std::string FromFile() {
        CTukuManageArray t;
        tagTUKUHEAD h{};
        // EXPECT and not ASSERT: the fatal macros use a bare return, which does not compile in a
        // function returning a string.
        EXPECT_EQ(ReadTukuManage(t, h, libPath), 1);
        // The lambda calls itself, so it needs a named std::function that it can capture by
        // reference.
        std::function<std::string(int)> below = [&](int p) {
            std::string s;
            for (INT_PTR i = 0; i < t.GetSize(); ++i)
                if (t[i].nParent == p) {
                    s += std::string(TukuEntryName(t[i])) + "<" +
                         (p < 0 ? std::string("Library") : std::string(TukuEntryName(t[p]))) + "#" +
                         std::to_string(i) + " " + below(int(i));
                }
            return s;
        };
        return below(-1);
    }
    // Looks the name up in the tree's own table and turns the index into an item. The first match
    // wins, and an unknown name gives nullptr.
    HTREEITEM ItemNamed(const char* name) {
        for (INT_PTR i = 0; i < tree.Table().GetSize(); ++i)
            if (TukuEntryName(tree.Table()[i]) == name) return tree.EntryItem(int(i));
        return nullptr;
    }
    // Takes over an edit that is already open, as after AddNewgroup, where the callers pass no
    // item; otherwise it starts one on item. Ending it from code stands in for Enter, or for
    // Escape with cancel.
    void Rename(HTREEITEM item, const char* text, bool cancel = false) {
        CEdit* edit = tree.GetEditControl();
        if (!edit) edit = tree.EditLabel(item);
        ASSERT_NE(edit, nullptr);
        edit->SetWindowText(text);
        tree.EndEditLabelNow(cancel ? TRUE : FALSE);
    }

    CWnd parent;
    CTreeTuKu tree;
    std::string lib;
    CString libPath;
};

TEST_F(Trees, FillMirrorsTableAndCreationFillsLater) {
    Build();
    tree.SetInitData("Library", libPath); // before the window exists
    // The library is already set here, so creating the window must fill the tree. The other
    // library tests create first and set the data afterwards, which covers the opposite order.
    Create();
    EXPECT_EQ(tree.GetItemText(tree.RootItem()), "Library");
    EXPECT_EQ(INT_PTR(tree.GetItemData(tree.RootItem())), -1);
    EXPECT_EQ(Walk(tree, tree.RootItem()), FromFile());
    // The literal pins the layout itself; the comparison above would also pass if both dumps were
    // wrong in the same way, for example both empty.
    EXPECT_EQ(Walk(tree, tree.RootItem()), "g1<Library#0 g2<g1#1 d2<g2#2 d1<g1#3 d0<Library#4 ");
    EXPECT_EQ(tree.GetIndent(), 6u);
    EXPECT_EQ(tree.GetItemState(tree.RootItem(), TVIS_EXPANDED), UINT(TVIS_EXPANDED));
    // a missing library shows the root alone (and is made as an empty library)
    tree.SetInitData("Empty", platform::ToSuitePath(folder + "/none.tk").c_str());
    EXPECT_EQ(tree.GetCount(), 1u);
    // The size shows that the missing library was really written to disk and not merely displayed
    // as empty.
    EXPECT_EQ(std::filesystem::file_size(folder + "/none.tk"), 44u);
}

TEST_F(Trees, AddBesideDrawingGoesToItsParentAfterGroupsAndRenumbers) {
    Build();
    Create();
    tree.SetInitData("Library", libPath);
    CRingArray rings;
    Square(rings, 25);
    // a drawing under g1 selected: the new group goes to g1, behind g2
    ASSERT_TRUE(tree.SelectItem(ItemNamed("d1")));
    // The second argument chooses the kind of entry: 1 adds a group, 0 a drawing.
    tree.AddNewgroup(rings, 1);
    ASSERT_NE(tree.GetEditControl(), nullptr); // renaming started
    Rename(nullptr, "g3");
    EXPECT_EQ(Walk(tree, tree.RootItem()), FromFile());
    // the group goes behind g2 in the table (before g2's own child), and the tree shows it there
    EXPECT_EQ(Walk(tree, tree.RootItem()), "g1<Library#0 g2<g1#1 d2<g2#3 g3<g1#2 d1<g1#4 d0<Library#5 ");
    // the root selected: a drawing at the top level, the default name kept when renaming is
    // cancelled, its size from the rings
    ASSERT_TRUE(tree.SelectItem(tree.RootItem()));
    // The drawing lands at index 1, right behind g1, the one group at the top level. That moves g2
    // from 1 to 2, d2 from 3 to 4 and d0 from 5 to 6.
    tree.AddNewgroup(rings, 0);
    Rename(nullptr, "ignored", true);
    EXPECT_EQ(Walk(tree, tree.RootItem()), FromFile());
    EXPECT_EQ(TukuEntryName(tree.Table()[1]), "New entry");
    // The unary plus hands the macro a copy of the value, so no reference is bound to the record's
    // field itself.
    EXPECT_EQ(+tree.Table()[1].nParent, -1);
    EXPECT_NEAR(+tree.Table()[1].dWidth, 25, 1e-3);
    // a group selected: into the group, behind its children
    ASSERT_TRUE(tree.SelectItem(ItemNamed("g2")));
    tree.AddNewgroup(rings, 0);
    Rename(nullptr, "d3");
    EXPECT_EQ(Walk(tree, tree.RootItem()), FromFile());
    // d3 takes index 3, right behind g2 at 2, and is shown before d2. g3 moves from 3 to 4 and d2
    // from 4 to 5. The 43 characters end just before g3's index.
    EXPECT_EQ(Walk(tree, tree.RootItem()).substr(0, 43), "g1<Library#0 g2<g1#2 d3<g2#3 d2<g2#5 g3<g1#");
}

TEST_F(Trees, RenameKeepsOldNameWhenEmptyAndRefusesRoot) {
    Build();
    Create();
    tree.SetInitData("Library", libPath);
    struct Case {
        const char* text;
        bool cancel;
        const char* expect;
    } cases[] = {
        {"", false, "d1"},
        {"new", true, "d1"},
        {"renamed", false, "renamed"},
        {"a name far longer than sixteen", false, "a name far longe"},
    };
    // The cases share one library and run in order, so a kept name is the one the case before
    // left: both "d1" rows have to precede "renamed". The last text is cut to its first 16
    // characters.
    for (const Case& c : cases) {
        const HTREEITEM item = tree.EntryItem(3);
        Rename(item, c.text, c.cancel);
        EXPECT_EQ(tree.GetItemText(item), c.expect) << c.text;
        EXPECT_EQ(TukuEntryName(tree.Table()[3]), c.expect);
        EXPECT_EQ(Walk(tree, tree.RootItem()), FromFile()) << c.text;
    }
    Rename(tree.RootItem(), "Other");
    EXPECT_EQ(tree.GetItemText(tree.RootItem()), "Library");
    // Enter in the tree is taken and does nothing
    NMHDR nm{tree.m_hWnd, 300, UINT(NM_RETURN)};
    // The notification goes to the parent, as a control sends it. The parent is a plain CWnd, so
    // the answer 1 has to come from the tree, through message reflection.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 300, LPARAM(&nm)), 1);
}

TEST_F(Trees, DeleteAnswersAndDrawings) {
    // IDNO removes the group alone and its children move up: d2 passes from g2 to g1 and from
    // index 2 to 1. IDYES takes the contents along, and IDCANCEL changes nothing. A drawing is
    // deleted without asking.
    struct Case {
        const char* name;
        int answer; // 0: no question
        const char* layout;
    } cases[] = {
        {"g2", IDNO, "g1<Library#0 d2<g1#1 d1<g1#2 d0<Library#3 "},
        {"g2", IDYES, "g1<Library#0 d1<g1#1 d0<Library#2 "},
        {"g1", IDYES, "d0<Library#0 "},
        {"g1", IDCANCEL, "g1<Library#0 g2<g1#1 d2<g2#2 d1<g1#3 d0<Library#4 "},
        {"d2", 0, "g1<Library#0 g2<g1#1 d1<g1#2 d0<Library#3 "},
    };
    for (const Case& c : cases) {
        // Build starts from an empty table, so the old file has to go for each case to begin with
        // the same five entries.
        std::filesystem::remove(lib);
        Build();
        if (!tree.m_hWnd) Create();
        tree.SetInitData("Library", libPath);
        ASSERT_TRUE(tree.SelectItem(ItemNamed(c.name)));
        // The modal hook has its own message box handler; it is taken away so that the recorder
        // below receives the question.
        hook.reset();
        platform::ui::MessageBoxRecorder boxes;
        if (c.answer) boxes.QueueAnswer(c.answer);
        tree.DeleteSel();
        // Fatal, because the next check reads the first record, which would not exist if no box
        // came up.
        ASSERT_EQ(boxes.Count(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) EXPECT_EQ(boxes.Records()[0].type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
        EXPECT_EQ(Walk(tree, tree.RootItem()), c.layout) << c.name << " " << c.answer;
        EXPECT_EQ(Walk(tree, tree.RootItem()), FromFile()) << c.name;
    }
    // the root: nothing
    ASSERT_TRUE(tree.SelectItem(tree.RootItem()));
    tree.DeleteSel();
    // The last case removed d2 from the five entries, so four remain, and deleting at the root
    // must leave them alone.
    EXPECT_EQ(tree.Table().GetSize(), 4);
}

TEST_F(Trees, ChangeKeepsSizeBoxAndRefusesGroups) {
    Build();
    Create();
    tree.SetInitData("Library", libPath);
    CRingArray big;
    Square(big, 80);
    const HTREEITEM d1 = ItemNamed("d1");
    ASSERT_TRUE(tree.SelectItem(d1));
    const int32_t before = tree.Table()[3].nOffset;
    tree.Changetuku(big);
    Rename(nullptr, "");
    // The replacement data sits further into the file than the old data did, and the entry now
    // points to it.
    EXPECT_GT(+tree.Table()[3].nOffset, before);
    EXPECT_DOUBLE_EQ(+tree.Table()[3].dWidth, 10);
    CRingArray back;
    GetTukuData(back, tree.Table()[3], libPath, 1, CRingArray::TUKU_CODE);
    // The 80 wide square was scaled by 1/8 to fit the entry's box of 10, so the stored geometry
    // changed in size and not just the recorded width.
    EXPECT_NEAR(back.GetOutRect().Width(), 10, 0.01);
    // The whole file is kept as bytes, so that the attempt on a group can be shown to write
    // nothing. The temporary stream lives until the end of the full expression, long enough to be
    // read.
    const std::string file =
        std::string(std::istreambuf_iterator<char>(std::ifstream(lib, std::ios::binary).rdbuf()), {});
    ASSERT_TRUE(tree.SelectItem(ItemNamed("g1")));
    tree.Changetuku(big);
    Rename(nullptr, "");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(lib, std::ios::binary).rdbuf()), {}),
              file);
}

class DirTree : public Trees {};

TEST_F(DirTree, FoldersAndIndexesInDepthFirstOrder) {
    namespace fs = std::filesystem;
    const std::string top = folder + "/libs";
    for (const char* d : {"libs/b", "libs/a/inner", "libs/a/deeper.x", "libs/c"})
        fs::create_directories(folder + "/" + d);
    auto touch = [](const std::string& p) { std::ofstream(p) << "x"; };
    touch(top + "/one.tk");
    touch(top + "/a/two.tk");
    touch(top + "/a/inner/three.tk");
    // An index holds pairs of lines, a title and then a file name. "Gone" names a file that does
    // not exist and gets no node.
    std::ofstream(top + "/newtuku.idx") << "One\r\none.tk\r\nGone\r\ngone.tk\r\n";
    // The last title has no file name after it, so "odd" is left out as well.
    std::ofstream(top + "/a/newtuku.idx") << "Two\r\ntwo.tk\r\nodd";
    std::ofstream(top + "/a/inner/newtuku.idx") << "Three\r\nthree.tk\r\n";
    CTreeDir dir;
    dir.SetInitData(platform::ToSuitePath(top + "/").c_str());
    ASSERT_TRUE(dir.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), &parent, 301));
    std::string nodes;
    for (const tagTREEDIRNODE& n : dir.Nodes())
        nodes += std::string(n.szText) + "<" + std::to_string(n.nParent) + (n.nFolder ? "/" : "") + " ";
    // "deeper.x" has an extension: not a folder of the tree
    EXPECT_EQ(nodes, "libs<-1/ a<0/ inner<1/ Three<2 Two<1 b<0/ c<0/ One<0 ");
    EXPECT_EQ(std::string(dir.Nodes()[3].szPath), platform::ToSuitePath(top + "/a/inner/three.tk"));
    EXPECT_EQ(Walk(dir, dir.RootItem()),
              "a<libs#1 inner<a#2 Three<inner#3 Two<a#4 b<libs#5 c<libs#6 One<libs#7 ");
    for (size_t i = 1; i < dir.Nodes().size(); ++i)
        EXPECT_EQ(INT_PTR(dir.GetItemData(dir.Nodes()[i].hItem)), INT_PTR(i));
    // labels cannot be changed
    CEdit* edit = dir.EditLabel(dir.Nodes()[1].hItem);
    // An edit does open; the refusal comes when it ends, and the typed text is dropped.
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("renamed");
    dir.EndEditLabelNow(FALSE);
    EXPECT_EQ(dir.GetItemText(dir.Nodes()[1].hItem), "a");
    // a folder with nothing in it: the root alone
    dir.SetInitData(platform::ToSuitePath(top + "/c").c_str());
    // Setting another folder replaces the earlier nodes and items instead of adding to them.
    EXPECT_EQ(dir.GetCount(), 1u);
    EXPECT_EQ(dir.Nodes().size(), 1u);
    EXPECT_EQ(dir.GetItemText(dir.RootItem()), "c");
}

TEST_F(DirTree, ImagesComeFromTheBitmap) {
    CImageList images;
    ASSERT_TRUE(images.Create(IDB_TUKUTREE, 16, 1, RGB(255, 255, 255)));
    EXPECT_EQ(images.GetImageCount(), 4);
    // white is transparent; each image draws something
    for (const QImage& im : images.Images()) {
        // The bottom left pixel is taken as background: with white as the mask colour it must be
        // fully transparent.
        EXPECT_EQ(qAlpha(im.pixel(0, 15)), 0);
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(im.pixel(x, y)) != 0;
        // More than 30 of the 256 pixels must show, which rules out an image that is blank or
        // masked away entirely.
        EXPECT_GT(opaque, 30);
    }
}

} // namespace
