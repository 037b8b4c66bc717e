// The older document reader: the fixtures written by commonui/view/fuzz/make_kz5doc_corpus.py
// from the format's tables, read into a document, whole and cut at every byte.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/ui/resources.h"
#include "ringcore/model/ringarray.h"

namespace {

// Offsets into a fixture are counted from this length, because Read drops these bytes before the
// reader sees the file.
constexpr size_t kSignature = 16; // "KZ5 DRAWING FILE"

// Returns the whole file as raw bytes. A file that cannot be opened is reported with its path, but
// EXPECT_TRUE does not stop the test, so the caller goes on with an empty string.
std::string Fixture(const std::string& name) {
    const auto path = std::filesystem::path(COMMONUI_SOURCE_DIR) / "commonui" / "view" / "fuzz" / "corpus" /
                      "kz5doc" / name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a new document on top of the base class's program folder. Tests replace doc when
// they need a second reading, because reading adds to what the drawing already holds.
class Kz5Reader : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        doc = std::make_unique<CSingleEleDoc>();
    }
    void TearDown() override {
        // The document writes its settings file when it is destroyed, so it must go while the base
        // class's program folder still stands.
        doc.reset();
        ProgramFolderTest::TearDown();
    }
    // Reads the bytes behind the signature, as the import does after IsKZ5File.
    int Read(const std::string& bytes) {
        CMemFile file;
        // The bytes must be at least kSignature long: the subtraction is unsigned. Exactly 16
        // bytes give the reader an empty file.
        file.Write(bytes.data() + kSignature, UINT(bytes.size() - kSignature));
        // Writing leaves the position at the end, and the reader starts from the current position.
        file.SeekToBegin();
        return doc->ReadOldKz5(file);
    }
    // Counts through the return value of GetAllEleID; the ids themselves are dropped.
    int Elements() {
        CWordArray ids;
        return doc->m_drawBook.GetAllEleID(ids, 0);
    }
    // Exports the text set into a memory file and returns it as one string, each text followed by
    // "\r\n". A text tied to a graph appears here although Elements does not count it.
    std::string Texts() {
        CMemFile file;
        doc->m_drawBook.GetTextSet()->WriteToTxt(file);
        std::string bytes(size_t(file.GetLength()), '\0');
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    }
    std::unique_ptr<CSingleEleDoc> doc;
};

TEST_F(Kz5Reader, TheSignatureIsTheResourceTextAndAnEmptyOneMatchesNothing) {
    const std::string file = Fixture("empty");
    // Returns the file position with the verdict, so a test also sees how many bytes the check
    // consumed.
    auto check = [&](const std::string& bytes) {
        CMemFile f;
        f.Write(bytes.data(), UINT(bytes.size()));
        f.SeekToBegin();
        const int result = doc->IsKZ5File(f);
        return std::pair{result, f.GetPosition()};
    };
    // Without the resource library there is no signature text: no file is taken for one.
    EXPECT_EQ(check(file), std::pair(0, ULONGLONG(0)));
    const auto script = std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll";
    HINSTANCE bundle = AfxLoadResourceBundle(script.string().c_str());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(check(file), std::pair(1, ULONGLONG(kSignature)));
    std::string wrong = file;
    // Only the lowest bit of the last signature byte changes, so a comparison that stopped one
    // byte early would still accept the file.
    wrong[kSignature - 1] ^= 1;
    EXPECT_EQ(check(wrong), std::pair(0, ULONGLONG(kSignature))) << "left behind the bytes compared";
    EXPECT_EQ(check(file.substr(0, kSignature - 1)).first, 0);
    // The 16 signature bytes alone are enough; nothing has to follow them.
    EXPECT_EQ(check(file.substr(0, kSignature)).first, 1);
    AfxFreeResourceBundle(bundle);
}

TEST_F(Kz5Reader, EndMarksAloneReplacePageGridAndSnapAndAddNothing) {
    CDPoint a(1, 1), b(2, 2);
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CGraphSet* graphs = doc->m_drawBook.GetGraphSet();
    // One element is in the drawing beforehand, so a reader that cleared the drawing would show a
    // count of 0 below.
    doc->m_drawBook.AddAnEle(doc->m_drawBook.GetGraphSetIndex(), graphs->AddRectangle(0, a, b, 0, &attr), 0);
    // The values set here differ from those in the file, so each check below tells a field that
    // was written from one left alone. With all 32 option bits set, the expected 0x81 also proves
    // that the upper bytes are cleared.
    doc->m_BackGrid.rgb = 0x123456;
    doc->m_BackGrid.option = 0xFFFFFFFF;
    doc->m_SnapPara = {1, 7, 9.0, 0x21, 77, 3};
    // A reader that wrote only the low byte would leave 0x101 here instead of 1.
    doc->m_bShowGrid = 0x100;
    EXPECT_EQ(Read(Fixture("empty")), 1);
    EXPECT_EQ(Elements(), 1) << "what the drawing held stays";
    const CDRect page = doc->m_PageRect;
    EXPECT_EQ(page.left, 0.0);
    EXPECT_EQ(page.top, 0.0);
    EXPECT_EQ(page.right, 300.0);
    EXPECT_EQ(page.bottom, 200.0);
    const tagBACKGRID& g = doc->m_BackGrid; // packed: fields are read by value
    // The unary plus makes a temporary: EXPECT_EQ takes its arguments by reference, and a
    // reference cannot bind to a packed field.
    EXPECT_EQ(+g.colorIndex, 3);
    EXPECT_EQ(+g.rgb, 0u) << "set from the index later by the main program";
    EXPECT_EQ(+g.vSpacing, 10.0);
    EXPECT_EQ(+g.hSpacing, 12.5);
    EXPECT_EQ(+g.style, 1);
    EXPECT_EQ(+g.originX, 5.0);
    EXPECT_EQ(+g.originY, 6.0);
    EXPECT_EQ(+g.option, 0x81u) << "the low byte only";
    EXPECT_EQ(doc->m_SnapPara.enabled, 0);
    EXPECT_EQ(doc->m_SnapPara.reserved, 0);
    EXPECT_EQ(doc->m_SnapPara.distance, 2.5);
    EXPECT_EQ(doc->m_SnapPara.kinds, 0x21) << "the other snap settings keep their values";
    EXPECT_EQ(doc->m_SnapPara.color, COLORREF(77));
    EXPECT_EQ(doc->m_SnapPara.extra, 3);
    EXPECT_EQ(doc->m_bShowGrid, 1);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(Kz5Reader, OlderFigureKindsAreRenumbered) {
    ASSERT_EQ(Read(Fixture("figures")), 1);
    CWordArray ids;
    ASSERT_EQ(doc->m_drawBook.GetAllEleID(ids, 0), 1);
    CRingArray rings;
    // An element id is not an index into the graph set; the element's record gives that index.
    doc->m_drawBook.GetGraphSet()->GetGraphRing(rings, doc->m_drawBook.GetEleRecord(ids[0]).nIndexInSet);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    ASSERT_EQ(rings.GetRingFigureNumber(0), 4);
    // The shift is not uniform: 1 stays, 5 and 6 go up by one, and 14 goes down by one.
    const int expected[] = {1, 6, 7, 13}; // from 1, 5, 6, 14
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(rings.GetFigure(0, k).type, expected[k]) << k;
        EXPECT_EQ(rings.GetFigure(0, k).lastWord, 0) << k;
    }
}

TEST_F(Kz5Reader, TextOnAGraphIsTiedToItAndMatrixSwitchesChooseTheMatrix) {
    ASSERT_EQ(Read(Fixture("texts")), 1);
    CGraphSet* graphs = doc->m_drawBook.GetGraphSet();
    CTextSet* texts = doc->m_drawBook.GetTextSet();
    // The second graph has relation number 9: the square (100, 50)-(120, 70).
    const int target = graphs->FindIndexRelID(9);
    ASSERT_TRUE(graphs->IsGraphExist(target));
    CDWordArray tied;
    // The tie is checked from both ends: the graph lists the text, and the text names the graph.
    graphs->GetRelTextArray(target, tied);
    ASSERT_EQ(tied.GetSize(), 1);
    const int curve = int(tied[0]);
    EXPECT_EQ(texts->GetRelativeGraphID(curve), target);
    // The block starts on the graph's rectangle grown by 40; laying it out along the path keeps
    // it inside that.
    CRingArray rings;
    graphs->GetGraphRing(rings, target);
    CDRect outer = rings.GetOutRect();
    EXPECT_NEAR(outer.left, 100.0, 1e-4);
    EXPECT_NEAR(outer.bottom, 70.0, 1e-4);
    // The square grows to about (60, 10)-(160, 110).
    outer.InflateRect(40.0, 40.0);
    const CDRect r = texts->GetRect(texts->GetBlock(curve).rect);
    EXPECT_TRUE(r.left >= outer.left && r.right <= outer.right && r.top >= outer.top &&
                r.bottom <= outer.bottom);
    // An empty rectangle could pass the containment test above, so the width is checked as well.
    EXPECT_GT(r.Width(), 0.0);
    // Two graphs and two plain blocks are elements of the page; the tied text is not.
    CWordArray ids;
    ASSERT_EQ(doc->m_drawBook.GetAllEleID(ids, 0), 4);
    int plain = 0, turned = 0;
    for (int i = 0; i < ids.GetSize(); ++i) {
        const tagCombineEle e = doc->m_drawBook.GetEleRecord(ids[i]);
        // Graphs are elements too; only those from the text set are counted as plain or turned.
        if (e.nSetIndex != doc->m_drawBook.GetTextSetIndex()) continue;
        const int block = e.nIndexInSet;
        CMatric m;
        ++(texts->GetTransMatric(m, block) ? turned : plain);
    }
    EXPECT_EQ(plain, 1) << "switch -1: no matrix follows";
    EXPECT_EQ(turned, 1) << "switch 0: nine doubles follow";
    EXPECT_EQ(Texts(), "arc\r\nflat\r\nturned\r\n");
}

TEST_F(Kz5Reader, AFaceNameOfMoreThan31BytesEndsTheTextSection) {
    ASSERT_EQ(Read(Fixture("font31")), 1);
    EXPECT_EQ(Texts(), "kept\r\n");
    // Runs the fixture's own steps by hand, so the second file is read into an empty document.
    TearDown();
    SetUp();
    // Taken before the reading, to show that the refused face name leaves no entry in the font
    // table.
    const int fonts = doc->m_drawBook.GetTextSet()->GetWordInfoCollect()->FontTable().GetSize();
    ASSERT_EQ(Read(Fixture("longfont")), 1);
    EXPECT_EQ(Texts(), "");
    EXPECT_EQ(Elements(), 0);
    EXPECT_EQ(doc->m_drawBook.GetTextSet()->GetWordInfoCollect()->FontTable().GetSize(), fonts);
}

TEST_F(Kz5Reader, AWrongTagIsConsumedAndTheNextSectionRead) {
    ASSERT_EQ(Read(Fixture("wrongtag")), 1);
    // The graph section is lost with its tag, while the text section behind it still arrives.
    EXPECT_EQ(doc->m_drawBook.GetGraphSet()->GetGraphNumbers(), 0);
    EXPECT_EQ(Texts(), "read\r\n");
}

TEST_F(Kz5Reader, ACountBeyondTheFileEndsTheReadingKeepingWhatCameBefore) {
    ASSERT_EQ(Read(Fixture("hugecount")), 1);
    EXPECT_EQ(Elements(), 1);
    EXPECT_EQ(Texts(), "") << "nothing behind the refused record is read as a section";
    EXPECT_EQ(doc->m_PageRect.right, 300.0);
    TearDown();
    SetUp();
    ASSERT_EQ(Read(Fixture("noend")), 1);
    EXPECT_EQ(Elements(), 1);
}

// Every fixture cut at every byte: nothing changes before the header is whole, then the elements
// read are a growing prefix of those of the whole file.
TEST_F(Kz5Reader, FilesCutAtEveryByteKeepTheRecordsReadSoFar) {
    // Each document writes its settings file when it goes; in memory that costs no disk syncs.
    std::string shm = "/dev/shm/kz5cut.XXXXXX";
    // mkdtemp replaces the X's in shm itself, so shm then holds the real path. It is not called
    // when /dev/shm is missing, and the base class's folder stays in use.
    const bool inMemory = std::filesystem::is_directory("/dev/shm") && ::mkdtemp(shm.data());
    if (inMemory) platform::SetProgramFolder(shm);
    for (const char* name : {"empty", "figures", "texts", "font31", "wrongtag", "hugecount"}) {
        const std::string whole = Fixture(name);
        // The whole file is read first, to give the upper bounds for its cut versions.
        ASSERT_EQ(Read(whole), 1);
        const int all = Elements();
        const std::string allTexts = Texts();
        int last = 0;
        // The first cut leaves no byte behind the signature. The full length is left out because
        // it was read above.
        for (size_t n = kSignature; n < whole.size(); ++n) {
            doc = std::make_unique<CSingleEleDoc>();
            const CDRect before = doc->m_PageRect;
            ASSERT_EQ(Read(whole.substr(0, n)), 1) << name << " " << n;
            // The header takes 84 bytes behind the signature, so n = 99 still changes nothing and
            // n = 100 is the first length that sets the page.
            if (n < kSignature + 84) {
                EXPECT_EQ(doc->m_PageRect.right, before.right) << name << " " << n;
                EXPECT_EQ(doc->m_PageRect.bottom, before.bottom) << name << " " << n;
            } else {
                EXPECT_EQ(doc->m_PageRect.right, 300.0) << name << " " << n;
            }
            const int got = Elements();
            EXPECT_GE(got, last) << name << " " << n;
            EXPECT_LE(got, all) << name << " " << n;
            const std::string t = Texts();
            // Zero means that the texts read so far are a prefix of the full export; an empty
            // export passes too.
            EXPECT_EQ(allTexts.compare(0, t.size(), t), 0) << name << " " << n << ": " << t;
            last = got;
        }
        doc = std::make_unique<CSingleEleDoc>();
    }
    // Destroyed before the folder is removed, since its destructor writes there. The reset in
    // TearDown then finds nothing to do.
    doc.reset();
    if (inMemory) {
        std::filesystem::remove_all(shm);
        platform::SetProgramFolder(dir.Path());
    }
}

TEST_F(Kz5Reader, AGraphOfLengthsNoDrawingHoldsEndsTheReading) {
    for (const char* name : {"farpoint", "widewidth"}) {
        ASSERT_EQ(Read(Fixture(name)), 1);
        EXPECT_EQ(Elements(), 1) << name << ": the graph before it stays";
        EXPECT_EQ(Texts(), "") << name;
        // Without a new document the second file's element would add to the first one's.
        doc = std::make_unique<CSingleEleDoc>();
    }
}

TEST_F(Kz5Reader, AHeaderWithANumberThatIsNotFiniteChangesNothing) {
    std::string bytes = Fixture("empty");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Bytes 75 to 82 lie within the 84-byte header. The page numbers before them stay finite, yet
    // the page must not change either: the header is taken as a whole or not at all.
    std::memcpy(bytes.data() + kSignature + 75, &nan, 8); // the snap distance
    const CDRect before = doc->m_PageRect;
    const double snap = doc->m_SnapPara.distance;
    ASSERT_EQ(Read(bytes), 1);
    EXPECT_EQ(doc->m_PageRect.right, before.right);
    EXPECT_EQ(doc->m_SnapPara.distance, snap);
}

} // namespace
