// The drawing file: its header laid out field by field, a save read back whole, and every kind
// of bad input refused with a message that names the file, leaving the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <grp.h>
#include <sys/wait.h>

#include "drawbook/model/graphset.h"
#include "platform/base/file.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/docheader.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/tests/fixture.h"
#include "ringcore/model/ringarray.h"

using namespace quorel6;
using namespace quorel6::test;

namespace {

// Copies the value out with memcpy because the file's fields are packed: a double at offset 12 or
// 46 is not aligned for direct access. The offset is not checked, so the caller makes sure that
// the bytes reach far enough.
template <class T> T At(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// A document with two rectangles and a line, guide lines and header fields unlike the defaults.
void FillDocument(CQuorel6Doc& doc) {
    doc.OnNewDocument();
    // Fractions such as .5 and .25 are exact in binary, so the tests can compare the doubles for
    // equality after a round trip.
    doc.m_PageRect = CDRect(0, 0, 640.5, 480.25);
    // The index must lie within the colour table loaded below, since the reopening test looks up
    // the colour with it.
    doc.m_BackGrid.colorIndex = 3;
    doc.m_BackGrid.vSpacing = 12.5;
    doc.m_BackGrid.hSpacing = 7.75;
    doc.m_BackGrid.style = 2;
    doc.m_BackGrid.originX = 11;
    doc.m_BackGrid.originY = -4.5;
    // Four different bytes, so that a swapped or shortened field would show.
    doc.m_BackGrid.option = 0x01020304;
    doc.m_SnapPara.enabled = 1;
    doc.m_SnapPara.reserved = 9;
    doc.m_SnapPara.distance = 2.25;
    doc.m_bShowGrid = 1;
    doc.m_drawBook.LoadDefaultColor(); // the test program folder's colour table
    tagELEATTRIBUTE attr{};
    CGraphSet* graphs = doc.m_drawBook.GetGraphSet();
    const int g = doc.m_drawBook.GetGraphSetIndex();
    // The line runs from the first rectangle's corner to the second's, which makes three graphs in
    // all.
    CDPoint a(10, 20), b(110, 70), c(200, 30), d(260, 90);
    doc.m_drawBook.AddAnEle(g, graphs->AddRectangle(0, a, b, 0, &attr), 0);
    doc.m_drawBook.AddAnEle(g, graphs->AddRectangle(0, c, d, 0, &attr), 0);
    doc.m_drawBook.AddAnEle(g, graphs->AddLine(0, a, d, &attr), 0);
    // The two guide lines differ in position and in second argument, so the one at 33 can be asked
    // for by its argument 1.
    doc.m_HintLineSet.AddNewHintLine(33, 1);
    doc.m_HintLineSet.AddNewHintLine(44, 0);
}

// Runs fn in a child process, as an ordinary user when this one is root (whom permissions do
// not stop); the child's exit code.
int RunUnprivileged(const std::function<int()>& fn) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it neither goes on with the remaining tests nor runs the
    // parent's exit handlers. A failed expectation in it would not reach the parent either, which
    // is why fn reports by its return code.
    if (pid == 0) {
        // Groups and group id are given up before the user id, because after setuid the process no
        // longer has the right to change them.
        if (::geteuid() == 0) {
            ::setgroups(0, nullptr);
            // Codes 90 here and 99 below stay clear of the 0 to 3 that the tests' functions
            // return, so a failed change of user or a crash is not taken for a result.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        }
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Gives each test a program folder, from which FillDocument takes the colour table, and a separate
// folder for the drawings it writes. Both are made anew for each test, so no file of one test is
// met by another.
class DocFile : public ::testing::Test {
protected:
    ProgramFolder program;
    TempFolder files;
};

TEST_F(DocFile, HeaderFieldsLieAtTheirOffsets) {
    CQuorel6Doc doc;
    FillDocument(doc);
    const std::string bytes = doc.StoreToBytes();
    // Stops the test on short output, since At would read past the end.
    ASSERT_GT(bytes.size(), kDocHeaderBytes);
    EXPECT_EQ(bytes.substr(0, 8), "QUOREL6!");
    // Four zero bytes follow the signature, which puts the page's first double at 12.
    EXPECT_EQ(At<uint32_t>(bytes, 8), 0u);
    EXPECT_EQ(At<double>(bytes, 12), 0.0);    // left
    EXPECT_EQ(At<double>(bytes, 20), 0.0);    // top
    EXPECT_EQ(At<double>(bytes, 28), 640.5);  // right
    EXPECT_EQ(At<double>(bytes, 36), 480.25); // bottom
    // The index takes two bytes, so the next double starts at 44 + 2 = 46 with no padding.
    EXPECT_EQ(At<uint16_t>(bytes, 44), 3);
    EXPECT_EQ(At<double>(bytes, 46), 12.5);
    EXPECT_EQ(At<double>(bytes, 54), 7.75);
    EXPECT_EQ(At<uint16_t>(bytes, 62), 2);
    EXPECT_EQ(At<double>(bytes, 64), 11.0);
    EXPECT_EQ(At<double>(bytes, 72), -4.5);
    EXPECT_EQ(At<uint32_t>(bytes, 80), 0x01020304u);
    EXPECT_EQ(At<uint32_t>(bytes, 84), 1u);
    EXPECT_EQ(At<uint32_t>(bytes, 88), 9u);
    EXPECT_EQ(At<double>(bytes, 92), 2.25);
    EXPECT_EQ(At<uint32_t>(bytes, 100), 1u);
    // The body follows at once: its version chunk (type 1, then the block with version 115).
    EXPECT_EQ(At<int32_t>(bytes, 104), 1);
    // The chunk's head takes 12 bytes, so its block starts at 104 + 12 = 116.
    EXPECT_EQ(At<int32_t>(bytes, 116), 115);
}

TEST_F(DocFile, ASavedDrawingOpensWholeAndSavesToTheSameBytes) {
    const std::string path = files / "drawing.kz6";
    CQuorel6Doc doc;
    FillDocument(doc);
    // Set by hand so that the cleared flag below is the work of the save.
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    EXPECT_FALSE(doc.IsModified());
    const std::string first = ReadWhole(path);
    // The file holds just what StoreToBytes gives, which lets the other tests build their files
    // from those bytes.
    EXPECT_EQ(first, doc.StoreToBytes());

    // Must exist before the opening so that a message is recorded; a good file gives none.
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc back;
    ASSERT_TRUE(back.OnOpenDocument(path.c_str()));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(back.m_PageRect.right, 640.5);
    EXPECT_EQ(uint32_t(back.m_BackGrid.option), 0x01020304u);
    EXPECT_EQ(back.m_SnapPara.distance, 2.25);
    EXPECT_EQ(back.m_bShowGrid, 1);
    EXPECT_EQ(back.m_drawBook.GetGraphSet()->GetGraphNumbers(), 3);
    EXPECT_EQ(back.m_HintLineSet.GetHintLinePos(0, 1), 33);
    // The grid colour follows its index in the drawing's colour table.
    ASSERT_GT(back.m_drawBook.GetRGBColorNumbers(), 3);
    EXPECT_EQ(uint32_t(back.m_BackGrid.rgb), back.m_drawBook.GetRGBColor(3));
    // A second name keeps the first file out of the comparison of the two saves.
    const std::string second = files / "again.kz6";
    ASSERT_TRUE(back.OnSaveDocument(second.c_str()));
    const std::string again = ReadWhole(second);
    // The sizes must agree before std::mismatch runs, because it walks the second string for the
    // full length of the first.
    ASSERT_EQ(again.size(), first.size());
    EXPECT_TRUE(again == first) << "first difference at byte "
                                << std::mismatch(first.begin(), first.end(), again.begin()).first -
                                       first.begin();
}

// What each bad file is and the words its message must hold.
struct BadCase {
    const char* name;
    // Puts at path whatever the case needs, usually a damaged copy of good; the missing file's
    // case makes nothing.
    std::function<void(const std::string& path, const std::string& good)> make;
    // A part of the expected message, found by search, so the wording around it is free.
    const char* cause;
};

TEST_F(DocFile, BadInputGivesAMessageNamingTheFileAndLeavesItAlone) {
    CQuorel6Doc source;
    FillDocument(source);
    const std::string good = source.StoreToBytes();
    // With the header's 104 bytes, the colour chunk begins at 104 + 12 + 256 = 372 and its count
    // lies 12 bytes on, at 384.
    const size_t colourCount = kDocHeaderBytes + 12 + 256 + 12;  // after the version and colour chunk heads
    // Guards the offset: if the layout before it changed, the colours case would damage some other
    // field.
    ASSERT_EQ(At<int32_t>(good, kDocHeaderBytes + 12 + 256), 3); // the colour chunk

    const std::vector<BadCase> cases = {
        {"picture.kz6",
         [](const std::string& p, const std::string&) {
             // Only 62 bytes, shorter than the header, yet the message must speak of a foreign
             // file: a wrong signature counts before the missing length.
             std::string bmp = "BM";
             bmp += std::string(60, '\x11');
             WriteWhole(p, bmp);
         },
         "not a Quorel6 drawing"},
        {"empty.kz6", [](const std::string& p, const std::string&) { WriteWhole(p, ""); }, "empty"},
        {"folder.kz6", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0755); }, "folder"},
        {"missing.kz6", [](const std::string&, const std::string&) {}, "does not exist"},
        {"signature.kz6",
         [](const std::string& p, const std::string& g) {
             std::string b = g;
             // Changes only the last of the eight signature characters, so a comparison of fewer
             // would let the file through.
             b[7] = '?';
             WriteWhole(p, b);
         },
         "not a Quorel6 drawing"},
        {"page.kz6",
         [](const std::string& p, const std::string& g) {
             std::string b = g;
             const double nan = std::nan("");
             // Offset 28 is the page's right edge. NaN makes every ordering comparison false, so a
             // plain check for right <= left would not catch it.
             std::memcpy(b.data() + 28, &nan, 8);
             WriteWhole(p, b);
         },
         "header is damaged"},
        {"emptypage.kz6",
         [](const std::string& p, const std::string& g) {
             std::string b = g;
             const double zero = 0;
             // Offset 36 is the bottom edge; with the top at 0 as well the page has no height.
             std::memcpy(b.data() + 36, &zero, 8);
             WriteWhole(p, b);
         },
         "header is damaged"},
        {"colours.kz6",
         [colourCount](const std::string& p, const std::string& g) {
             std::string b = g;
             // The largest 32-bit count, far more colours than the file holds, so the reader must
             // refuse it and not follow it.
             const int32_t huge = 0x7FFFFFFF;
             std::memcpy(b.data() + colourCount, &huge, 4);
             WriteWhole(p, b);
         },
         "end early or are damaged"},
        {"header with blanks 中文.kz6",
         [](const std::string& p, const std::string& g) { WriteWhole(p, g.substr(0, 50)); },
         "ends inside its header"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files / c.name;
        c.make(path, good);
        const std::string before = ReadWhole(path);
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        // The document gets the path in the suite's own form and the message is searched for that
        // same form, while the test's file helpers go on using the original path. The name with
        // Chinese characters needs this distinction.
        const CString suitePath = platform::ToSuitePath(path).c_str();
        EXPECT_FALSE(doc.OnOpenDocument(suitePath));
        // Exactly one message, and a stop otherwise, because the next line reads the first record.
        ASSERT_EQ(boxes.Count(), 1u);
        const CString text = boxes.Records()[0].text;
        EXPECT_GE(text.Find(suitePath), 0) << text.GetString();
        EXPECT_GE(text.Find(c.cause), 0) << text.GetString();
        EXPECT_EQ(ReadWhole(path), before);
    }
}

TEST_F(DocFile, EveryCutOfTheFileIsRefused) {
    CQuorel6Doc source;
    FillDocument(source);
    const std::string good = source.StoreToBytes();
    const std::string path = files / "cut.kz6";
    // Every header byte, then every fifth body byte and each of the last 40.
    std::vector<size_t> cuts;
    // Starts at 1 because an empty file has a message of its own, tested above. The last cut
    // leaves the header whole and no body at all.
    for (size_t n = 1; n <= kDocHeaderBytes; ++n)
        cuts.push_back(n);
    for (size_t n = kDocHeaderBytes + 1; n < good.size(); n += 5)
        cuts.push_back(n);
    // The subtraction is unsigned, so the drawing must have at least 40 bytes; FillDocument's has
    // far more than that. Lengths already listed may come again, which only repeats a check.
    for (size_t n = good.size() - 40; n < good.size(); ++n)
        cuts.push_back(n);
    for (size_t n : cuts) {
        SCOPED_TRACE(n);
        WriteWhole(path, good.substr(0, n));
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
        ASSERT_EQ(boxes.Count(), 1u);
        const CString text = boxes.Records()[0].text;
        // At 103 bytes the header itself is cut; at 104 it is complete and the message changes to
        // the body's.
        EXPECT_GE(text.Find(n < kDocHeaderBytes ? "inside its header" : "end early"), 0) << text.GetString();
    }
    // The uncut bytes open under the same name, so the refusals above came from the cutting alone.
    WriteWhole(path, good);
    CQuorel6Doc doc;
    EXPECT_TRUE(doc.OnOpenDocument(path.c_str()));
}

TEST_F(DocFile, AnUnreadableFileIsNamedWithTheCause) {
    const std::string path = files / "locked.kz6";
    CQuorel6Doc source;
    FillDocument(source);
    WriteWhole(path, source.StoreToBytes());
    ::chmod(path.c_str(), 0);
    // Returns 1 if the file opened, 2 for a wrong number of messages and 3 for a message without
    // the path or the cause, so the exit code tells which check failed.
    const int rc = RunUnprivileged([&] {
        // The recorder belongs to the child: what it records stays in the child's memory, so it is
        // also examined there.
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        if (doc.OnOpenDocument(path.c_str())) return 1;
        if (boxes.Count() != 1) return 2;
        const CString text = boxes.Records()[0].text;
        if (text.Find(path.c_str()) < 0 || text.Find("cannot be read") < 0) return 3;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(DocFile, ASaveIntoAFolderThatCannotBeWrittenLeavesTheOldFileWhole) {
    const std::string folder = files / "readonly";
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/drawing.kz6";
    CQuorel6Doc old;
    old.OnNewDocument();
    // Saved while the folder is still writable. This drawing is a plain new one, unlike the filled
    // one tried later, so an overwrite would show in the bytes.
    ASSERT_TRUE(old.OnSaveDocument(path.c_str()));
    const std::string before = ReadWhole(path);
    ::chmod(path.c_str(), 0666); // the file itself could be written in place
    ::chmod(folder.c_str(), 0555);
    const int rc = RunUnprivileged([&] {
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        FillDocument(doc);
        doc.SetModifiedFlag(TRUE);
        if (doc.OnSaveDocument(path.c_str())) return 1;
        // The document must stay marked as modified, or the unsaved changes would look saved.
        if (!doc.IsModified()) return 2;
        if (boxes.Count() != 1 || boxes.Records()[0].text.Find(path.c_str()) < 0) return 3;
        return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadWhole(path), before);
    DIR* d = ::opendir(folder.c_str());
    int entries = 0;
    // Names beginning with a dot are not counted, which leaves out the folder's own two entries.
    while (dirent* e = ::readdir(d))
        entries += e->d_name[0] != '.';
    ::closedir(d);
    EXPECT_EQ(entries, 1); // no temporary file left behind
}

} // namespace

namespace {

// The header read back by the separate reader written from the file's table.
TEST_F(DocFile, TheStandaloneHeaderReaderReadsTheFieldsBack) {
    const std::string path = files / "fields.kz6";
    CQuorel6Doc doc;
    FillDocument(doc);
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    // The single quotes keep blanks in the paths together for the shell; the paths themselves must
    // hold no single quote.
    const std::string cmd =
        std::string("python3 '") + SUITE_SOURCE_DIR + "/quorel6/tests/kz6header.py' '" + path + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::map<std::string, std::string> fields;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        // Splits at the first equals sign, so a value may hold more of them; lines without one are
        // passed over.
        const size_t eq = s.find('=');
        if (eq != std::string::npos) fields[s.substr(0, eq)] = s.substr(eq + 1);
    }
    // The output has been read to its end, so the reader can finish; a nonzero status stops the
    // test before its fields are used.
    ASSERT_EQ(::pclose(p), 0);
    // A missing field or text that is no number throws, which GoogleTest reports as a failure of
    // this test.
    auto num = [&](const char* name) { return std::stod(fields.at(name)); };
    EXPECT_EQ(fields.at("signature"), "QUOREL6!");
    EXPECT_EQ(num("skipped"), 0);
    EXPECT_EQ(num("page_left"), doc.m_PageRect.left);
    EXPECT_EQ(num("page_top"), doc.m_PageRect.top);
    EXPECT_EQ(num("page_right"), doc.m_PageRect.right);
    EXPECT_EQ(num("page_bottom"), doc.m_PageRect.bottom);
    EXPECT_EQ(num("grid_colour_index"), double(doc.m_BackGrid.colorIndex));
    // The reader's grid_x goes with vSpacing and grid_y with hSpacing; their different values,
    // 12.5 and 7.75, would show an exchange.
    EXPECT_EQ(num("grid_x"), double(doc.m_BackGrid.vSpacing));
    EXPECT_EQ(num("grid_y"), double(doc.m_BackGrid.hSpacing));
    EXPECT_EQ(num("grid_style"), double(doc.m_BackGrid.style));
    EXPECT_EQ(num("grid_point_x"), double(doc.m_BackGrid.originX));
    EXPECT_EQ(num("grid_point_y"), double(doc.m_BackGrid.originY));
    EXPECT_EQ(num("grid_option"), double(doc.m_BackGrid.option));
    EXPECT_EQ(num("snap_switch"), doc.m_SnapPara.enabled);
    EXPECT_EQ(num("snap_int"), doc.m_SnapPara.reserved);
    EXPECT_EQ(num("snap_distance"), doc.m_SnapPara.distance);
    EXPECT_EQ(num("grid_shown"), doc.m_bShowGrid);
}

} // namespace
