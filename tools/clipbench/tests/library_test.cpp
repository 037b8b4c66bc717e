// The library bar and new volumes, and the libraries built from folders, read back with the
// graph-library readers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/docbody.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "quorel6/shell/docheader.h"
#include "tools/clipbench/tests/drawingfile.h"
#include "tools/clipbench/resource.h"
#include "tools/clipbench/tests/fixture.h"

using namespace cliptest;

namespace {

// A drawing file with one element per entry of ringsPerElement, each of that many squares.
std::string Drawing(std::initializer_list<int> ringsPerElement, double size = 10) {
    CSingleEleDoc src;
    src.m_PageRect = CDRect(0, 0, 300, 200);
    CGraphSet* g = src.m_drawBook.GetGraphSet();
    // The counter runs on across elements, so squares never overlap: they start at x = 10, 30, 50
    // and so on. Two squares of size 10 reach from 10 to 40, a width of 30.
    int at = 0;
    for (int n : ringsPerElement) {
        CRingArray rings;
        for (int k = 0; k < n; ++k, ++at)
            rings.AddRectangle(CDPoint(10 + 20 * at, 10), CDPoint(10 + 20 * at + size, 10 + size), 0);
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{};
        src.m_drawBook.AddAnEle(src.m_drawBook.GetGraphSetIndex(), g->AddRingArray(0, rings, box, &attr, 1),
                                0);
    }
    return cliptest::DrawingFileBytes(src);
}

void SetTime(const std::string& path, time_t t) {
    // Access and modification time are both set, with zero nanoseconds, so that files given the
    // same second have exactly equal times.
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

struct Entry {
    std::string name;
    double width;
    int rings;
};

// A library that cannot be read gives an empty list, so callers check the size with ASSERT_EQ
// before they index into it.
std::vector<Entry> ReadLibrary(const std::string& path) {
    CTukuManageArray table;
    tagTUKUHEAD head{};
    std::vector<Entry> out;
    if (!ReadTukuManage(table, head, path.c_str())) return out;
    for (INT_PTR k = 0; k < table.GetSize(); ++k) {
        CRingArray rings;
        GetTukuData(rings, table[k], path.c_str(), 1, CRingArray::TUKU_CODE);
        out.push_back({TukuEntryName(table[k]).GetString(), table[k].dWidth, rings.GetRingNumbers()});
    }
    return out;
}

// The tests run the library commands through the frame and then read the resulting files back with
// the drawing code's own readers, so they check what a user of the library would get.
class Library : public App {
protected:
    std::string Lib(const std::string& name) { return folder.dir.SuitePath("lib/" + name); }
    // The conversion's dialog is modal and the command returns only after it closes, so the texts,
    // the OK and one answer for each of the expected message boxes are queued before the command
    // is sent.
    void Convert(UINT command, const std::string& dir, const std::string& source, const std::string& target,
                 int boxes = 0) {
        platform::ui::ModalTestHook hook;
        hook.SetText(IDC_FOLDER, dir.c_str());
        hook.SetText(IDC_SOURCE, source.c_str());
        hook.SetText(IDC_TARGET, target.c_str());
        hook.Press(IDOK);
        for (int k = 0; k < boxes; ++k)
            hook.AnswerBox(IDOK);
        Command(command);
        // The texts are kept in the order the boxes appeared and add up over several calls within
        // one test.
        for (const auto& b : hook.Boxes())
            boxTexts.push_back(b.text.GetString());
    }
    std::vector<std::string> boxTexts;
};

} // namespace

TEST_F(Library, ADuplicateLabelAndFileShowOnlyTheLabelMessage) {
    folder.dir.Write("lib/flowers.tk", "");
    // The index holds two lines per volume, the title and then the file name. It is written after
    // the application has started, so the bar must be told to read it again.
    folder.dir.Write("lib/newtuku.idx", "Flowers\r\nflowers.tk\r\n");
    frame->m_wndLibraryBar.Reload();
    CString label;
    label.LoadString(IDS_VOLUME_EXISTS);
    CString file;
    file.LoadString(IDS_VOLUMEFILE_EXISTS);
    // In the first case both the label and the file are taken, in the second only the file.
    // Exactly one box in each shows that the label is checked first and ends the check.
    struct Case {
        const char* label;
        const char* file;
        CString message;
    } cases[] = {{"Flowers", "flowers.tk", label}, {"Trees", "flowers.tk", file}};
    for (const Case& c : cases) {
        platform::ui::ModalTestHook hook;
        hook.SetText(IDC_VOLUME_LABEL, c.label);
        hook.SetText(IDC_VOLUME_FILE, c.file);
        hook.Press(IDOK);
        hook.AnswerBox(IDOK);
        Command(ID_LIBRARY_NEWVOLUME);
        ASSERT_EQ(hook.Boxes().size(), 1u) << c.label;
        EXPECT_EQ(std::string(hook.Boxes()[0].text.GetString()), std::string(c.message.GetString()))
            << c.label;
    }
    // Neither refused volume may leave a trace in the index.
    EXPECT_EQ(folder.dir.Read("lib/newtuku.idx"), "Flowers\r\nflowers.tk\r\n");
}

TEST_F(Library, ANewVolumeGetsItsLibraryFileAndTheBarShowsTheFirstTitle) {
    folder.dir.Write("lib/flowers.tk", "");
    folder.dir.Write("lib/newtuku.idx", "Flowers\r\nflowers.tk\r\nGone\r\ngone.tk\r\n");
    frame->m_wndLibraryBar.Reload();
    ASSERT_EQ(frame->m_wndLibraryBar.m_cmbVolume.GetCount(), 1); // gone.tk does not exist
    EXPECT_TRUE(frame->m_strLibFolder.IsEmpty());
    {
        platform::ui::ModalTestHook hook;
        hook.SetText(IDC_VOLUME_LABEL, "Trees");
        hook.SetText(IDC_VOLUME_FILE, "trees.tk");
        hook.Press(IDOK);
        Command(ID_LIBRARY_NEWVOLUME);
        // A free label and file name are accepted without any question.
        EXPECT_TRUE(hook.Boxes().empty());
    }
    // The library file is made together with the volume, not at its first use, and has a fixed
    // size while empty.
    EXPECT_EQ(folder.dir.Read("lib/trees.tk").size(), 44u);
    CStringArray titles, files;
    CString dir;
    GetTuKuTitlePathName(titles, files, dir, 1);
    ASSERT_EQ(titles.GetSize(), 2);
    EXPECT_EQ(titles[1], CString("Trees"));
    CComboBox& combo = frame->m_wndLibraryBar.m_cmbVolume;
    EXPECT_EQ(combo.GetCount(), 2);
    // The refilled list shows its first title, Flowers, and not the volume just added, which is at
    // position 1.
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_TRUE(frame->m_strLibFolder.IsEmpty()); // unchanged until a selection is made
    combo.SetCurSel(1);
    // SetCurSel does not notify the bar, so the selection message is sent by hand. Only then does
    // the frame take over the title, file and folder.
    frame->m_wndLibraryBar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_LIBRARY_LIST, CBN_SELCHANGE),
                                       reinterpret_cast<LPARAM>(combo.m_hWnd));
    EXPECT_EQ(frame->m_strLibTitle, CString("Trees"));
    EXPECT_EQ(frame->m_strLibFile, CString("trees.tk"));
    EXPECT_FALSE(frame->m_strLibFolder.IsEmpty());
}

TEST_F(Library, DigitOrderKeepsTheFirstOfEqualKeys) {
    // The key joins all digits of the name and skips the rest, so "a1b2" gives 12, and a name
    // without digits gives 0.
    EXPECT_EQ(clipbench::DigitKey("a1b2"), 12u);
    EXPECT_EQ(clipbench::DigitKey("none"), 0u);
    CStringArray list;
    for (const char* s : {"c10", "a1", "b01", "x2", "c001"})
        list.Add(s);
    CStringArray kept;
    kept.Copy(list);
    // The list is ordered in place, hence the copy. The keys are 10, 1, 1, 2 and 1; a1 comes first
    // of those with key 1, so b01 and c001 are dropped. The rest follows by number, with 10 after
    // 2.
    clipbench::OrderByDigits(kept, true);
    ASSERT_EQ(kept.GetSize(), 3);
    EXPECT_EQ(kept[0], CString("a1"));
    EXPECT_EQ(kept[1], CString("x2"));
    EXPECT_EQ(kept[2], CString("c10"));
    clipbench::OrderByDigits(list, false);
    ASSERT_EQ(list.GetSize(), 5);
    // Without dropping, the keys in order are 1, 1, 1, 2, 10, so position 3 holds the 2.
    EXPECT_EQ(clipbench::DigitKey(list[3]), 2u);
}

TEST_F(Library, OneLibraryFromAFolderOfDrawings) {
    ::mkdir(folder.dir.Path("pics").c_str(), 0755);
    folder.dir.Write("pics/a1.kz6", Drawing({1}));
    folder.dir.Write("pics/b01.kz6", Drawing({2}));
    folder.dir.Write("pics/c001.kz6", Drawing({3}));
    folder.dir.Write("pics/longtitle2abcdefghij.kz6", Drawing({1}));
    // Equal times: the .kz6 file (one square) is read; a later .vm6 (two squares) wins.
    folder.dir.Write("pics/x3.kz6", Drawing({1}));
    folder.dir.Write("pics/x3.vm6", Drawing({2}));
    // Files written one after the other could differ in time by chance, so the times that decide
    // between .kz6 and .vm6 are set outright.
    SetTime(folder.dir.Path("pics/x3.kz6"), 1000000);
    SetTime(folder.dir.Path("pics/x3.vm6"), 1000000);
    folder.dir.Write("pics/y4.kz6", Drawing({1}));
    folder.dir.Write("pics/y4.vm6", Drawing({2}));
    SetTime(folder.dir.Path("pics/y4.kz6"), 1000000);
    SetTime(folder.dir.Path("pics/y4.vm6"), 1000001);
    folder.dir.Write("pics/z5.txt", "not a drawing");
    const std::string library = folder.dir.SuitePath("out.tk");
    Convert(ID_FOLDER_TOLIBRARY, folder.dir.SuitePath("pics") + "\\", "*.*", library);
    const std::vector<Entry> e = ReadLibrary(folder.dir.Path("out.tk"));
    // The names a1, b01 and c001 share the key 1 and only a1 is kept, x3 and y4 count once each
    // despite their two files, and z5.txt is left out. With the long title that makes four.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].name, "a1");
    EXPECT_EQ(e[0].rings, 1);
    // The title is cut to 16 characters.
    EXPECT_EQ(e[1].name, "longtitle2abcdef");
    EXPECT_EQ(e[2].name, "x3");
    EXPECT_EQ(e[2].rings, 1);
    EXPECT_EQ(e[3].name, "y4");
    EXPECT_EQ(e[3].rings, 2);
    EXPECT_NEAR(e[3].width, 30, 1e-3);
    // A second run keeps what the library lists and adds the pictures again behind it.
    Convert(ID_FOLDER_TOLIBRARY, folder.dir.SuitePath("pics") + "\\", "*.kz6", library);
    // The four entries of the first run stay and four more follow, although their names are
    // already in the library.
    EXPECT_EQ(ReadLibrary(folder.dir.Path("out.tk")).size(), 8u);
}

TEST_F(Library, TransPltNamesEveryElementButKeepsOnlyThoseOfMoreThanTwoRings) {
    ::mkdir(folder.dir.Path("plt").c_str(), 0755);
    ::mkdir(folder.dir.Path("plt/set").c_str(), 0755);
    folder.dir.Write("plt/set/d1.kz6", Drawing({3, 2, 4}));
    // Four boxes are expected: one for the file and one for each of its three elements.
    Convert(ID_FOLDER_TRANSPLT, folder.dir.SuitePath("plt"), "", "", 4);
    const std::vector<Entry> e = ReadLibrary(folder.dir.Path("plt/set.tk"));
    // The elements have 3, 2 and 4 rings. The second is announced as 002 but not kept, so its
    // number is free again and the third element gets 002 too.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].name, "001");
    EXPECT_EQ(e[0].rings, 3);
    EXPECT_EQ(e[1].name, "002");
    EXPECT_EQ(e[1].rings, 4);
    ASSERT_EQ(boxTexts.size(), 4u);
    EXPECT_NE(boxTexts[0].find("d1.kz6"), std::string::npos);
    EXPECT_EQ(boxTexts[1], "001");
    EXPECT_EQ(boxTexts[2], "002");
    EXPECT_EQ(boxTexts[3], "002");
}

TEST_F(Library, TransEpsAddsOnlyFilesBeyondTheCountOfAnEarlierRun) {
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndSetup\n"
                            "10 10 moveto\n110 10 lineto\n110 60 lineto\n10 10 lineto\nclosepath\nstroke\n";
    ::mkdir(folder.dir.Path("root").c_str(), 0755);
    ::mkdir(folder.dir.Path("root/cat").c_str(), 0755);
    folder.dir.Write("root/cat/1.eps", eps);
    folder.dir.Write("root/cat/2.eps", eps);
    Convert(ID_FOLDER_TRANSEPS, folder.dir.SuitePath("root"), "", "");
    // The library's name joins the names of the root folder and its subfolder, and it lies in the
    // root. Entries are a three-digit number followed by the subfolder's name.
    std::vector<Entry> e = ReadLibrary(folder.dir.Path("root/rootcat.tk"));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].name, "001cat");
    EXPECT_EQ(e[1].name, "002cat");
    EXPECT_GE(e[0].rings, 1);
    folder.dir.Write("root/cat/3.eps", eps);
    Convert(ID_FOLDER_TRANSEPS, folder.dir.SuitePath("root"), "", "");
    e = ReadLibrary(folder.dir.Path("root/rootcat.tk"));
    // Two entries are already listed, so the first two files are passed over and only 3.eps is
    // added, as number 003. Adding all files again would give five.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[2].name, "003cat");
}
