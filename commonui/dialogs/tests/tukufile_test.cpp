// Graph-library, index and user-library files: the bytes they hold after each change (against an
// in-place reference built here with plain streams), the insert places and delete cases, damaged
// files, and write failures at every step.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/tukufile.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"

namespace {

// A missing file gives an empty string, the same as an empty file, so tests that care about the
// difference ask the file system separately.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so the file is flushed and closed before the function returns and the
// next library call sees the complete bytes.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Copying with memcpy matters because the numbers sit at offsets that need not suit their type,
// such as the 32-bit value at 18 of a user library. Nothing checks the range: offset plus the size
// of T must lie inside bytes.
template <class T> T At(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}
// Writing past the end first grows the string with zero bytes. Callers name T explicitly, so the
// width in the file does not depend on the type of the literal.
template <class T> void Put(std::string& bytes, size_t offset, T v) {
    if (bytes.size() < offset + sizeof v) bytes.resize(offset + sizeof v, '\0');
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

// A line fills the same four points as a Bezier piece: 0 and 1 are both the start, 2 and 3 both
// the end. The inner points carry no extra shape, so the read-back test can skip them.
tagFIGURE Line(double x0, double y0, double x1, double y1) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.SetPoint(0, CDPoint(x0, y0));
    f.SetPoint(1, CDPoint(x0, y0));
    f.SetPoint(2, CDPoint(x1, y1));
    f.SetPoint(3, CDPoint(x1, y1));
    return f;
}

tagFIGURE Bezier(CDPoint a, CDPoint b, CDPoint c, CDPoint d) {
    tagFIGURE f{};
    f.type = FIGURE_BEZIER;
    f.SetPoint(0, a);
    f.SetPoint(1, b);
    f.SetPoint(2, c);
    f.SetPoint(3, d);
    return f;
}

// A closed ring of three lines and a Bezier piece, offset from the origin.
void Drawing(CRingArray& rings, double scale = 1) {
    // Each piece starts where the one before it ends: (10,20), (50,20), (50,45), (10,45) and back
    // to (10,20). The scale multiplies the offset as well as the size, so at scale 2 the ring
    // starts at (20,40) and its box has another corner too.
    CFigureArray figs;
    const double s = scale;
    figs.Add(Line(10 * s, 20 * s, 50 * s, 20 * s));
    figs.Add(Line(50 * s, 20 * s, 50 * s, 45 * s));
    figs.Add(Bezier(CDPoint(50 * s, 45 * s), CDPoint(40 * s, 60 * s), CDPoint(20 * s, 60 * s),
                    CDPoint(10 * s, 45 * s)));
    figs.Add(Line(10 * s, 45 * s, 10 * s, 20 * s));
    rings.AddNewRing(figs);
}

// The ring record the writer stores for a set (the container's bytes are what is tested).
std::string RecordOf(const CRingArray& rings) {
    // The archive lives in an inner block so that it is closed and destroyed before the memory
    // file is measured; bytes still in its 4096-byte buffer would otherwise be missing from the
    // length.
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store, 4096);
        rings.SaveTuKu(ar, 1, CRingArray::TUKU_CODE);
        ar.Close();
    }
    std::string out(size_t(mem.GetLength()), '\0');
    // Storing leaves the file position at the end, so reading without this seek would return
    // nothing.
    mem.SeekToBegin();
    mem.Read(out.data(), UINT(out.size()));
    return out;
}

std::string TableBytes(const CTukuManageArray& table) {
    std::string out;
    // Works on a copy of each entry, since nItem is cleared before the bytes are taken: the file
    // is expected to hold 0 there whatever the caller's table carries. The caller's table stays as
    // it was.
    for (INT_PTR i = 0; i < table.GetSize(); ++i) {
        tagTUKUMANAGE e = table[i];
        e.nItem = 0;
        out.append(reinterpret_cast<const char*>(&e), sizeof e);
    }
    return out;
}

// The in-place update of the library format, done on a copy of the old bytes with a stream:
// append (a record at the table offset, the table behind it) or rewrite the table where it is.
std::string InPlace(std::string old, const std::string* record, const CTukuManageArray& table) {
    // Offset 40 of the head holds the table offset and offset 36 the entry count. The table passed
    // in must already be the one after the change, with record offsets and lengths filled in,
    // because its bytes are used as they are. Its order and parents are therefore checked
    // separately, through Layout.
    int32_t off = At<int32_t>(old, 40);
    if (record) {
        // Cutting at the old table offset drops the old table, and the new record takes its place.
        // If the table began at 500 and the record has 120 bytes, the record sits at 500 and the
        // new table at 620.
        old.resize(size_t(off));
        old += *record;
        off = int32_t(old.size());
    }
    const std::string t = TableBytes(table);
    // Only grows, never cuts: when a table becomes shorter without a new record, the old bytes
    // behind it remain part of the expected file.
    if (old.size() < off + t.size()) old.resize(off + t.size(), '\0');
    std::memcpy(old.data() + off, t.data(), t.size());
    Put<int32_t>(old, 36, int32_t(table.GetSize()));
    Put<int32_t>(old, 40, off);
    return old;
}

// Offset, length and own index stay 0 here; the insert fills them in. A parent of -1 means the top
// level, and a nonzero group marks a group instead of a drawing.
tagTUKUMANAGE Entry(const char* name, int parent, int group, double w = 40, double h = 40) {
    tagTUKUMANAGE e{};
    SetTukuEntryName(e, name);
    e.dWidth = w;
    e.dHeight = h;
    e.nGroup = group;
    e.nParent = parent;
    return e;
}

// Gives each test its own temporary program folder with an INI that names two library folders,
// main and prof. The member table and head play the part of the caller's state, which the library
// functions keep in step with the file, so a test that removes the file must also empty the table.
class TukuFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tukufile.XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so dir may be taken from
        // tmpl only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        platform::SetProgramFolder(dir);
        std::filesystem::create_directories(dir + "/main");
        std::filesystem::create_directories(dir + "/prof");
        std::ofstream(dir + "/Quorel6.ini")
            << "[NEWTUKU]\r\nPATH=" << platform::ToSuitePath(dir + "/main")
            << "\r\n[PROFTUKU]\r\nPATH=" << platform::ToSuitePath(dir + "/prof") << "\r\n";
        // The same file in two spellings: lib is the host path for the standard streams and
        // std::filesystem, libPath is the suite path that the functions under test expect.
        lib = dir + "/main/lib.tk";
        libPath = platform::ToSuitePath(lib).c_str();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Inserts by name: the parent is looked up in the table by its name ("" for the top level).
    int Insert(const char* name, const char* parent, int group) {
        // A name that is not found leaves -1, so a misspelt parent silently becomes a top-level
        // insert; the layout check then shows it. With duplicate names the last one in the table
        // wins, as the loop does not stop at a match.
        int p = -1;
        for (INT_PTR i = 0; i < table.GetSize(); ++i)
            if (TukuEntryName(table[i]) == parent) p = int(i);
        tagTUKUMANAGE e = Entry(name, p, group);
        CRingArray rings;
        // A group is stored with an empty ring set, and the record of that empty set is still
        // expected in the file.
        if (!group) Drawing(rings);
        const std::string before = std::filesystem::exists(lib) ? Slurp(lib) : std::string();
        const int r = InsertNewTuku(table, e, head, libPath, rings);
        // The very first insert has no old bytes to build the reference from, so it is left out
        // here; its exact bytes are checked by the test for a missing file.
        if (r == 1 && !before.empty()) {
            const std::string rec = RecordOf(rings);
            EXPECT_EQ(Slurp(lib), InPlace(before, &rec, table)) << name;
        }
        return r;
    }
    // "name<parent" for each entry in table order, checking that own indices are positions.
    std::string Layout() const {
        std::string s;
        for (INT_PTR i = 0; i < table.GetSize(); ++i) {
            // The unary plus makes a temporary value, so the macro does not bind a reference to a
            // field of the 58-byte entry, which need not be aligned for its type.
            EXPECT_EQ(+table[i].nIndex, i);
            const int p = table[i].nParent;
            s += std::string(TukuEntryName(table[i])) + "<" +
                 (p < 0 ? std::string("") : std::string(TukuEntryName(table[p]))) + " ";
        }
        return s;
    }
    // The table as the file holds it.
    std::string FileLayout() {
        // Layout reads the member table, so the file's table is loaded into that member for a
        // moment and the caller's table is put back afterwards. A separate head is used, which
        // leaves the member head untouched.
        CTukuManageArray saved;
        saved.Copy(table);
        table.RemoveAll();
        tagTUKUHEAD h{};
        EXPECT_EQ(ReadTukuManage(table, h, libPath), 1);
        const std::string s = Layout();
        table.Copy(saved);
        return s;
    }

    std::string dir, lib;
    CString libPath;
    CTukuManageArray table;
    tagTUKUHEAD head{};
};

TEST_F(TukuFiles, FirstInsertOnMissingFileMakesSkeletonRecordAndTable) {
    CRingArray rings;
    Drawing(rings);
    // The name has 20 characters on purpose, to show that 16 are kept both in the file and in the
    // table.
    tagTUKUMANAGE e = Entry("abcdefghijklmnopqrst", -1, 0, 40, 25);
    ASSERT_EQ(InsertNewTuku(table, e, head, libPath, rings), 1);
    const std::string rec = RecordOf(rings);
    // The 44-byte head is built from zeros: 101 at 0, the two code characters at 4, the count at
    // 36 and the table offset at 40. The first record follows at 44 and the table directly behind
    // the record.
    std::string expect(44, '\0');
    Put<int32_t>(expect, 0, 101);
    std::memcpy(expect.data() + 4, CRingArray::TUKU_CODE, 2);
    Put<int32_t>(expect, 36, 1);
    Put<int32_t>(expect, 40, int32_t(44 + rec.size()));
    expect += rec;
    tagTUKUMANAGE stored = Entry("abcdefghijklmnop", -1, 0, 40, 25);
    stored.nOffset = 44;
    stored.nLength = int32_t(rec.size());
    stored.nIndex = 0;
    expect.append(reinterpret_cast<const char*>(&stored), sizeof stored);
    EXPECT_EQ(Slurp(lib), expect);
    // The insert also writes the chosen index and record offset back into the caller's entry, not
    // just into the table.
    EXPECT_EQ(+e.nIndex, 0);
    EXPECT_EQ(+e.nOffset, 44);
    EXPECT_EQ(head.nNumber, 1);
    EXPECT_EQ(head.nTableOffset, int32_t(44 + rec.size()));
    EXPECT_EQ(TukuEntryName(table[0]), "abcdefghijklmnop");
}

TEST_F(TukuFiles, ReadHeadCreatesSkeleton) {
    tagTUKUHEAD h{};
    // The library does not exist yet, so this call creates it. The table offset is 44 even with no
    // entries, which is where the first record will go.
    ASSERT_EQ(ReadTukuHead(h, libPath), 1);
    EXPECT_EQ(h.nNumber, 0);
    EXPECT_EQ(h.nTableOffset, 44);
    EXPECT_EQ(std::filesystem::file_size(lib), 44u);
    tagTUKUFILEHEAD fh{};
    ASSERT_EQ(ReadTukuFileHead(fh, libPath), 1);
    EXPECT_EQ(fh.nVersion, 101);
    EXPECT_STREQ(fh.szCode, CRingArray::TUKU_CODE);
    EXPECT_EQ(ReadTukuHead(h, ""), 0);
    EXPECT_EQ(ReadTukuFileHead(fh, ""), 0);
    // Reading the file head, unlike reading the head with the count, fails on a missing library
    // instead of making one.
    EXPECT_EQ(ReadTukuFileHead(fh, platform::ToSuitePath(dir + "/main/none.tk").c_str()), 0);
}

TEST_F(TukuFiles, InsertPlacesGroupsAheadOfDrawingsAndRenumbers) {
    // Each step: name, parent name, group flag, the layout afterwards.
    struct Step {
        const char *name, *parent;
        int group;
        const char* layout;
    } steps[] = {
        {"d1", "", 0, "d1< "},
        {"g1", "", 1, "g1< d1< "},
        {"d2", "", 0, "g1< d1< d2< "},
        {"g2", "", 1, "g1< g2< d1< d2< "},
        // into g1: a drawing, then a group ahead of it
        {"a", "g1", 0, "g1< a<g1 g2< d1< d2< "},
        {"b", "g1", 1, "g1< b<g1 a<g1 g2< d1< d2< "},
        {"c", "g1", 1, "g1< b<g1 c<g1 a<g1 g2< d1< d2< "},
        {"e", "g1", 0, "g1< b<g1 c<g1 a<g1 e<g1 g2< d1< d2< "},
        // into b (a group at position 1): every later own and parent index rises
        {"x", "b", 0, "g1< b<g1 x<b c<g1 a<g1 e<g1 g2< d1< d2< "},
        // a drawing into g1 stops at the first entry of another parent (x's)
        {"f", "g1", 0, "g1< b<g1 f<g1 x<b c<g1 a<g1 e<g1 g2< d1< d2< "},
        // a group at the top goes behind g2 (a top-level group): the scan passes only top-level
        // entries from 0, stopping at b
        {"g3", "", 1, "g1< g3< b<g1 f<g1 x<b c<g1 a<g1 e<g1 g2< d1< d2< "},
    };
    // The steps build on one another, so their order matters. A drawing starts behind its parent
    // and passes entries with that same parent; a group passes only those that are groups. For "e"
    // into g1 the scan starts at 1, passes b, c and a, and stops at g2, whose parent is the top
    // level, so e lands at 4. Memory and file are both compared, since either could be wrong
    // alone.
    for (const Step& s : steps) {
        ASSERT_EQ(Insert(s.name, s.parent, s.group), 1) << s.name;
        EXPECT_EQ(Layout(), s.layout) << s.name;
        EXPECT_EQ(FileLayout(), s.layout) << s.name;
        EXPECT_EQ(head.nNumber, table.GetSize());
    }
}

TEST_F(TukuFiles, InsertRefusesParentOutsideTable) {
    ASSERT_EQ(Insert("g", "", 1), 1);
    const std::string before = Slurp(lib);
    CRingArray rings;
    // The table has one entry, so 0 is the only valid parent index and -1 the top level. 1 is just
    // past the end, 5 is far past it and -2 is just below the top-level mark.
    for (int parent : {1, 5, -2}) {
        tagTUKUMANAGE e = Entry("bad", parent, 0);
        EXPECT_EQ(InsertNewTuku(table, e, head, libPath, rings), 0) << parent;
    }
    EXPECT_EQ(Slurp(lib), before);
    EXPECT_EQ(table.GetSize(), 1);
}

TEST_F(TukuFiles, DeleteCases) {
    // g1 { g2 { d2 } d1 } d0, built and then reduced by each case.
    struct Case {
        const char* what;
        // The index refers to the starting layout, where g1 is 0, g2 is 1, d2 is 2, d1 is 3 and d0
        // is 4. With the flag at 0 a deleted group hands its children to its own parent: removing
        // g2 puts d2 under g1, and removing g1 puts g2 and d1 at the top level.
        int index, withContents;
        const char* layout;
    } cases[] = {
        {"drawing", 3, 0, "g1< g2<g1 d2<g2 d0< "},
        {"drawing with the flag set", 2, 1, "g1< g2<g1 d1<g1 d0< "},
        {"group without contents", 1, 0, "g1< d2<g1 d1<g1 d0< "},
        {"group with contents", 0, 1, "d0< "},
        {"inner group with contents", 1, 1, "g1< d1<g1 d0< "},
        {"top group without contents", 0, 0, "g2< d2<g2 d1< d0< "},
    };
    for (const Case& c : cases) {
        // File and table are reset together; a fresh file with leftover entries in memory would no
        // longer describe the same library.
        std::filesystem::remove(lib);
        table.RemoveAll();
        ASSERT_EQ(Insert("g1", "", 1), 1);
        ASSERT_EQ(Insert("d0", "", 0), 1);
        ASSERT_EQ(Insert("g2", "g1", 1), 1);
        ASSERT_EQ(Insert("d1", "g1", 0), 1);
        ASSERT_EQ(Insert("d2", "g2", 0), 1);
        ASSERT_EQ(Layout(), "g1< g2<g1 d2<g2 d1<g1 d0< ");
        const std::string before = Slurp(lib);
        ASSERT_EQ(DeleteTuku(table, head, c.index, libPath, c.withContents), 1) << c.what;
        EXPECT_EQ(Layout(), c.layout) << c.what;
        EXPECT_EQ(FileLayout(), c.layout) << c.what;
        // No record is passed, so the reference keeps the table offset. Going from five entries to
        // four leaves the last 58 bytes of the old table at the end of the file.
        EXPECT_EQ(Slurp(lib), InPlace(before, nullptr, table)) << c.what;
        // the table shrank in place: the old bytes behind it stay, the file keeps its length
        EXPECT_EQ(Slurp(lib).size(), before.size()) << c.what;
        EXPECT_EQ(head.nNumber, table.GetSize());
    }
    // The last case leaves four entries, so both 7 and -1 are outside the table.
    EXPECT_EQ(DeleteTuku(table, head, 7, libPath, 0), 0);
    EXPECT_EQ(DeleteTuku(table, head, -1, libPath, 0), 0);
}

TEST_F(TukuFiles, DeleteWithContentsOnParentLoopEnds) {
    // A caller's table whose parents do not precede their children: each entry is visited once.
    ASSERT_EQ(Insert("a", "", 1), 1);
    ASSERT_EQ(Insert("b", "a", 1), 1);
    ASSERT_EQ(Insert("c", "b", 0), 1);
    // The three parents now form a ring: a lies in c, c in b and b in a. A delete that followed
    // parents without marking what it has seen would not end. Since each entry is reached from a,
    // the whole table goes.
    table[0].nParent = 2;
    table[1].nParent = 0;
    table[2].nParent = 1;
    ASSERT_EQ(DeleteTuku(table, head, 0, libPath, 1), 1);
    EXPECT_EQ(table.GetSize(), 0);
}

TEST_F(TukuFiles, ChangeKeepsOldRecordsAndTableOffsetGrows) {
    ASSERT_EQ(Insert("g", "", 1), 1);
    ASSERT_EQ(Insert("d", "g", 0), 1);
    const std::string before = Slurp(lib);
    // Taken from the head as the last insert left it. ChangeTuku gets no head, so the new table
    // offset has to be read from the file further down.
    const int32_t oldTable = head.nTableOffset;
    CRingArray rings;
    Drawing(rings, 3);
    tagTUKUMANAGE e = table[1];
    // Only the entry passed in is altered, so finding 7 in the table later proves that the change
    // stores the caller's entry.
    e.dWidth = 7;
    ASSERT_EQ(ChangeTuku(table, e, libPath, rings, 1), 1);
    const std::string after = Slurp(lib);
    const std::string rec = RecordOf(rings);
    EXPECT_EQ(after, InPlace(before, &rec, table));
    // The range from 44 up to the old table offset holds the earlier records, including the
    // replaced one. They stay byte for byte, and the new record begins exactly where the old table
    // stood.
    EXPECT_EQ(after.substr(44, size_t(oldTable) - 44), before.substr(44, size_t(oldTable) - 44));
    EXPECT_GT(head.nTableOffset, 0);
    tagTUKUHEAD h{};
    ASSERT_EQ(ReadTukuHead(h, libPath), 1);
    EXPECT_EQ(h.nTableOffset, int32_t(oldTable + rec.size()));
    EXPECT_EQ(+table[1].nOffset, oldTable);
    EXPECT_EQ(+table[1].dWidth, 7);
    // a group, or an index outside the table: refused, nothing written
    tagTUKUMANAGE g = table[0];
    EXPECT_EQ(ChangeTuku(table, g, libPath, rings, 0), 0);
    EXPECT_EQ(ChangeTuku(table, e, libPath, rings, 2), 0);
    EXPECT_EQ(ChangeTuku(table, e, libPath, rings, -1), 0);
    EXPECT_EQ(Slurp(lib), after);
}

TEST_F(TukuFiles, StoredDrawingReadsBackInItsBox) {
    CRingArray rings;
    Drawing(rings);
    const CDRect box = rings.GetOutRect();
    // The entry must carry the real size of the drawing, because that is the size the rings are
    // expected to come back in.
    tagTUKUMANAGE e = Entry("d", -1, 0, box.Width(), box.Height());
    ASSERT_EQ(InsertNewTuku(table, e, head, libPath, rings), 1);
    CRingArray back;
    GetTukuData(back, table[0], libPath, 1, CRingArray::TUKU_CODE);
    ASSERT_EQ(back.GetRingNumbers(), 1);
    ASSERT_EQ(back.GetRingFigureNumber(0), rings.GetRingFigureNumber(0));
    // the box the entry names, and the figures up to one unit of the 60000-unit grid of the
    // longer side (both sets taken from their own left and top; the record keeps a margin)
    const CDRect got = back.GetOutRect();
    // The drawing is 40 wide, so a unit is 40 / 60000, about 0.00067, and the allowed difference
    // about 0.0013. Two units leave room for rounding in both the point and the box edge it is
    // measured from.
    const double unit = std::max(box.Width(), box.Height()) / 60000;
    EXPECT_NEAR(got.Width(), box.Width(), 2 * unit);
    EXPECT_NEAR(got.Height(), box.Height(), 2 * unit);
    for (int k = 0; k < rings.GetRingFigureNumber(0); ++k) {
        const tagFIGURE a = rings.GetFigure(0, k), b = back.GetFigure(0, k);
        EXPECT_EQ(a.type, b.type);
        for (int p = 0; p < 4; ++p) {
            if (a.type == FIGURE_LINE && (p == 1 || p == 2)) continue; // a line keeps its ends
            EXPECT_NEAR(b.GetPoint(p).x - got.left, a.GetPoint(p).x - box.left, 2 * unit) << k << " " << p;
            // The smaller of top and bottom is taken because the two sets may not name the
            // vertical edges in the same order.
            EXPECT_NEAR(b.GetPoint(p).y - std::min(got.top, got.bottom),
                        a.GetPoint(p).y - std::min(box.top, box.bottom), 2 * unit)
                << k << " " << p;
        }
    }
    // another code text falls back on the built-in key: the type words do not come back
    CRingArray other;
    GetTukuData(other, table[0], libPath, 1, "ZZ");
    bool same = other.GetRingNumbers() == 1 && other.GetRingFigureNumber(0) == rings.GetRingFigureNumber(0);
    // The loop condition tests same first, so figures are fetched from the other set only when its
    // ring and figure counts match and the indices exist.
    for (int k = 0; same && k < rings.GetRingFigureNumber(0); ++k)
        same = other.GetFigure(0, k).type == rings.GetFigure(0, k).type;
    EXPECT_FALSE(same);
}

TEST_F(TukuFiles, DamagedLibrariesGiveFailureResults) {
    ASSERT_EQ(Insert("g", "", 1), 1);
    ASSERT_EQ(Insert("d", "g", 0), 1);
    ASSERT_EQ(Insert("e", "g", 0), 1);
    const std::string good = Slurp(lib);
    // The table holds g, d and e in this order, 58 bytes each, so toff + 58 is the start of d's
    // entry. Within an entry the record offset is at 38 and the record length at 42.
    const int32_t toff = At<int32_t>(good, 40);
    struct Case {
        const char* what;
        std::string bytes;
        int manage;  // ReadTukuManage
        int records; // rings GetTukuData adds over the read table
    };
    auto with = [&](auto edit) {
        std::string b = good;
        edit(b);
        return b;
    };
    // Damage to the head or the table's range makes the whole read fail. Damage to d's record
    // fields leaves the table readable and loses just that drawing: the group adds no ring, so 2
    // rings become 1. A count of 4 fails because the file ends after the third entry.
    const Case cases[] = {
        {"good", good, 1, 2},
        {"short head", good.substr(0, 40), 0, 0},
        {"head only", good.substr(0, 44), 0, 0},
        {"negative count", with([](std::string& b) { Put<int32_t>(b, 36, -1); }), 0, 0},
        {"count past the end", with([](std::string& b) { Put<int32_t>(b, 36, 4); }), 0, 0},
        {"table offset past the end", with([](std::string& b) { Put<int32_t>(b, 40, 1 << 30); }), 0, 0},
        {"table offset inside the head", with([](std::string& b) { Put<int32_t>(b, 40, 8); }), 0, 0},
        {"record past the end",
         with([&](std::string& b) { Put<int32_t>(b, size_t(toff) + 58 + 38, 1 << 30); }), 1, 1},
        {"record length past the end",
         with([&](std::string& b) { Put<int32_t>(b, size_t(toff) + 58 + 42, 1 << 30); }), 1, 1},
        {"negative record length", with([&](std::string& b) { Put<int32_t>(b, size_t(toff) + 58 + 42, -5); }),
         1, 1},
        {"record cut short", with([&](std::string& b) { Put<int32_t>(b, size_t(toff) + 58 + 42, 6); }), 1, 1},
    };
    for (const Case& c : cases) {
        Spit(lib, c.bytes);
        CTukuManageArray t;
        // The -7 values are sentinels: a failed read must leave the caller's head untouched, not
        // half filled.
        tagTUKUHEAD h{-7, -7};
        EXPECT_EQ(ReadTukuManage(t, h, libPath), c.manage) << c.what;
        if (!c.manage) {
            EXPECT_EQ(t.GetSize(), 0) << c.what;
            EXPECT_EQ(h.nNumber, -7) << c.what;
            EXPECT_EQ(ReadTukuHead(h, libPath), 0) << c.what;
            // The changing calls get a copy of the good table, so a refusal can be checked on the
            // caller's side without putting the member table at risk for later cases.
            CTukuManageArray caller;
            caller.Copy(table);
            tagTUKUMANAGE e = Entry("n", -1, 0);
            CRingArray rings;
            EXPECT_EQ(InsertNewTuku(caller, e, h, libPath, rings), 0) << c.what;
            EXPECT_EQ(WriteTukuManage(caller, h, libPath), 0) << c.what;
            EXPECT_EQ(DeleteTuku(caller, h, 0, libPath, 0), 0) << c.what;
            EXPECT_EQ(caller.GetSize(), table.GetSize()) << c.what;
            EXPECT_EQ(Slurp(lib), c.bytes) << c.what;
        }
        // the good table's entries read nothing from a file whose head fails
        CRingArray rings;
        for (INT_PTR i = 0; i < table.GetSize(); ++i)
            GetTukuData(rings, table[i], libPath, 1, CRingArray::TUKU_CODE);
        if (!c.manage) EXPECT_EQ(rings.GetRingNumbers(), 0) << c.what;
        if (c.manage) {
            // Here the entries come from the damaged file itself, so their bad offsets and lengths
            // are what the reader has to cope with.
            CRingArray fromFile;
            for (INT_PTR i = 0; i < t.GetSize(); ++i)
                GetTukuData(fromFile, t[i], libPath, 1, CRingArray::TUKU_CODE);
            EXPECT_EQ(fromFile.GetRingNumbers(), c.records) << c.what;
        }
    }
}

TEST_F(TukuFiles, TableReaderRepairsParentsAndReadsNamesToTheirField) {
    ASSERT_EQ(Insert("g", "", 1), 1);
    ASSERT_EQ(Insert("d", "g", 0), 1);
    ASSERT_EQ(Insert("e", "", 0), 1);
    std::string b = Slurp(lib);
    const size_t toff = size_t(At<int32_t>(b, 40));
    // An entry has its own index at 46 and its parent at 50. A valid parent is -1 or the index of
    // an earlier entry; the three values break this in different ways, and each is expected to
    // become -1 while the rest of the table is kept.
    Put<int32_t>(b, toff + 0 * 58 + 50, 2);     // a parent behind the entry
    Put<int32_t>(b, toff + 1 * 58 + 50, 1);     // itself
    Put<int32_t>(b, toff + 2 * 58 + 50, -9);    // neither -1 nor an index
    Put<int32_t>(b, toff + 2 * 58 + 46, 77);    // an own index that is not its position
    // All 18 bytes of the name field are filled, so the reader must stop at the field's end rather
    // than look for a NUL in the numbers behind it.
    std::memset(b.data() + toff + 58, 'N', 18); // a name without a NUL
    Spit(lib, b);
    CTukuManageArray t;
    tagTUKUHEAD h{};
    ASSERT_EQ(ReadTukuManage(t, h, libPath), 1);
    ASSERT_EQ(t.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(+t[i].nParent, -1) << i;
        EXPECT_EQ(+t[i].nIndex, i);
    }
    EXPECT_EQ(TukuEntryName(t[1]), CString(std::string(18, 'N').c_str()));
}

// Adds nothing to the fixture; the separate class groups the index file tests under their own
// name.
class TukuIndex : public TukuFiles {};

TEST_F(TukuIndex, NamesComeFromTheProgramIni) {
    CString index, folder;
    // The last argument selects the INI section: 0 reads the main folder and 3 the prof folder. A
    // backslash is appended to the folder in both.
    ASSERT_EQ(GetTukuIndexFileName(index, folder, 0), 1);
    EXPECT_EQ(folder, CString((platform::ToSuitePath(dir + "/main") + "\\").c_str()));
    EXPECT_EQ(index, folder + "newtuku.idx");
    ASSERT_EQ(GetTukuIndexFileName(index, folder, 3), 1);
    EXPECT_EQ(folder, CString((platform::ToSuitePath(dir + "/prof") + "\\").c_str()));
    // a folder already ending with a backslash still gets one; no INI gives the default
    std::ofstream(dir + "/Quorel6.ini", std::ios::trunc) << "[NEWTUKU]\r\nPATH=d:\\lib\\\r\n";
    GetTukuIndexFileName(index, folder, 0);
    EXPECT_EQ(folder, "d:\\lib\\\\");
    std::filesystem::remove(dir + "/Quorel6.ini");
    GetTukuIndexFileName(index, folder, 1);
    EXPECT_EQ(folder, "c:\\Quorel6\\");
}

TEST_F(TukuIndex, PairsWithMissingFilesAndOddLastLineAreLeftOut) {
    // One byte is enough: a pair is kept when its file exists, without the file having to be a
    // valid library.
    Spit(dir + "/main/a.tk", "x");
    Spit(dir + "/main/c.tk", "x");
    struct Case {
        // The text is read as pairs of lines, title then file name. In the third case b.tk does
        // not exist, so B is dropped and C still pairs up with c.tk. A title without a second line
        // is dropped, and so is one followed by an empty name, although the folder itself exists.
        const char *text, *expect;
    } cases[] = {
        {"", ""},
        {"A\r\na.tk\r\n", "A=a.tk "},
        {"A\r\na.tk\r\nB\r\nb.tk\r\nC\r\nc.tk\r\n", "A=a.tk C=c.tk "},
        {"A\r\na.tk\r\nodd\r\n", "A=a.tk "},
        {"A\r\na.tk\r\nodd", "A=a.tk "},
        {"A\na.tk", "A=a.tk "}, // LF ends and no end on the last line
        {"A\r\n\r\nC\r\nc.tk\r\n", "C=c.tk "},
    };
    for (const Case& c : cases) {
        Spit(dir + "/main/newtuku.idx", c.text);
        CStringArray titles, files;
        // The first element shows that the function adds to the caller's lists rather than
        // clearing them, which is why the comparison below starts at 1.
        titles.Add("kept");
        files.Add("kept");
        CString folder;
        ASSERT_EQ(GetTuKuTitlePathName(titles, files, folder, 0), 1) << c.text;
        ASSERT_EQ(titles.GetSize(), files.GetSize());
        EXPECT_EQ(titles[0], "kept");
        std::string got;
        for (INT_PTR i = 1; i < titles.GetSize(); ++i)
            got += std::string(titles[i]) + "=" + std::string(files[i]) + " ";
        EXPECT_EQ(got, c.expect) << c.text;
    }
    // a missing index is created empty
    std::filesystem::remove(dir + "/main/newtuku.idx");
    CStringArray titles, files;
    CString folder;
    ASSERT_EQ(GetTuKuTitlePathName(titles, files, folder, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(dir + "/main/newtuku.idx"));
    EXPECT_EQ(std::filesystem::file_size(dir + "/main/newtuku.idx"), 0u);
    // a folder that does not exist: neither read nor created
    std::ofstream(dir + "/Quorel6.ini", std::ios::trunc)
        << "[NEWTUKU]\r\nPATH=" << platform::ToSuitePath(dir + "/none/deeper") << "\r\n";
    EXPECT_EQ(GetTuKuTitlePathName(titles, files, folder, 0), 0);
}

TEST_F(TukuIndex, RewriteGoesToTheEditorFolderInListOrder) {
    CStringArray titles, files;
    titles.Add("One");
    files.Add("1.tk");
    titles.Add("Two");
    files.Add("2.tk");
    // The folder argument has no influence: the list goes to the prof folder, and no index appears
    // in main.
    ASSERT_EQ(ReWritetTuKuTitlePathName(titles, files, "ignored"), 1);
    EXPECT_EQ(Slurp(dir + "/prof/newtuku.idx"), "One\r\n1.tk\r\nTwo\r\n2.tk\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/main/newtuku.idx"));
}

class UserLib : public TukuFiles {
protected:
    void SetUp() override {
        // The base must run first, since dir and the main folder are made there.
        TukuFiles::SetUp();
        ulb = dir + "/main/kz60001.ulb";
        ulbPath = platform::ToSuitePath(ulb).c_str();
    }
    std::string ulb;
    CString ulbPath;
};

TEST_F(UserLib, CreateAddRemoveGet) {
    ASSERT_EQ(CreateNullUserLib(ulbPath), 1);
    std::string b = Slurp(ulb);
    // 1152 is a 128-byte header plus 256 directory slots of 4 bytes. The header has the version at
    // 0, the creation time at 14 and the entry count at 18; slot n is at 128 + 4 * n.
    ASSERT_EQ(b.size(), 1152u);
    EXPECT_EQ(At<int16_t>(b, 0), 101);
    EXPECT_EQ(At<int32_t>(b, 18), 0);
    EXPECT_LE(std::abs(At<int32_t>(b, 14) - int32_t(std::time(nullptr))), 5);
    EXPECT_EQ(b.substr(22), std::string(1152 - 22, '\0'));
    EXPECT_EQ(GetUserLibNumbers(ulbPath), 0);

    CRingArray one, two, empty;
    Drawing(one);
    Drawing(two, 2);
    // A successful add returns the new number of entries, and the entry's index is that number
    // less one.
    EXPECT_EQ(AddUserLib(ulbPath, one), 1);
    const size_t end1 = std::filesystem::file_size(ulb);
    EXPECT_EQ(AddUserLib(ulbPath, empty), 2);
    EXPECT_EQ(AddUserLib(ulbPath, two), 3);
    b = Slurp(ulb);
    // The first entry starts right behind the directory. Later ones are appended, so the file size
    // before an add is the offset its slot will hold.
    EXPECT_EQ(At<int32_t>(b, 128), 1152);
    EXPECT_EQ(At<int32_t>(b, 132), int32_t(end1));
    // the empty set is the head {0, 0, 0}
    EXPECT_EQ(At<int32_t>(b, 136) - At<int32_t>(b, 132), 6);
    EXPECT_EQ(b.substr(end1, 6), std::string(6, '\0'));

    // read back moved to the origin, figure for figure
    CRingArray back;
    ASSERT_EQ(GetUserLib(ulbPath, 2, back), 1);
    ASSERT_EQ(back.GetRingNumbers(), 1);
    // what comes back is the set as pure rings (lines and Bezier pieces), moved to the origin
    CRingArray pure;
    {
        CFigureArray figs;
        two.GetRing(figs, 0);
        pure.AddNewPureRing(figs);
    }
    ASSERT_EQ(back.GetRingFigureNumber(0), pure.GetRingFigureNumber(0));
    EXPECT_GT(pure.GetRingFigureNumber(0), two.GetRingFigureNumber(0));
    const CDRect box = two.GetOutRect();
    for (int k = 0; k < pure.GetRingFigureNumber(0); ++k) {
        EXPECT_EQ(back.GetFigure(0, k).type, pure.GetFigure(0, k).type);
        for (int p = 0; p < 4; ++p) {
            // No grid tolerance is needed here, unlike with the library records: the coordinates
            // must agree to within the rounding of a double.
            EXPECT_DOUBLE_EQ(back.GetFigure(0, k).GetPoint(p).x,
                             pure.GetFigure(0, k).GetPoint(p).x - box.left);
            EXPECT_DOUBLE_EQ(back.GetFigure(0, k).GetPoint(p).y,
                             pure.GetFigure(0, k).GetPoint(p).y - box.top);
        }
    }
    CRingArray none;
    // An empty entry is a success with no rings, which callers can tell from the 0 returned for a
    // bad index.
    EXPECT_EQ(GetUserLib(ulbPath, 1, none), 1);
    EXPECT_EQ(none.GetRingNumbers(), 0);

    // removing the first moves the later slots down and frees the last
    const std::string before = Slurp(ulb);
    ASSERT_EQ(RemoveUserLib(ulbPath, 0), 1);
    b = Slurp(ulb);
    EXPECT_EQ(GetUserLibNumbers(ulbPath), 2);
    // The slots are compared with their former neighbours: 0 now holds what 1 held, 1 what 2 held,
    // and 2 is cleared. The offsets themselves do not change because no entry data is moved.
    EXPECT_EQ(At<int32_t>(b, 128), At<int32_t>(before, 132));
    EXPECT_EQ(At<int32_t>(b, 132), At<int32_t>(before, 136));
    EXPECT_EQ(At<int32_t>(b, 136), 0);
    EXPECT_EQ(b.size(), before.size()); // the entry's data stay
    // With two entries left, 2 is the first free slot and 255 the last slot of the directory; both
    // must be refused by the count, not by the slot's content.
    for (int bad : {-1, 2, 255})
        EXPECT_EQ(GetUserLib(ulbPath, bad, none), 0) << bad;
    EXPECT_EQ(RemoveUserLib(ulbPath, 2), 0);
    EXPECT_EQ(RemoveUserLib(ulbPath, -1), 0);
    EXPECT_EQ(Slurp(ulb), b);
}

TEST_F(UserLib, FullDamagedAndForeignLibraries) {
    ASSERT_EQ(CreateNullUserLib(ulbPath), 1);
    CRingArray rings;
    Drawing(rings);
    ASSERT_EQ(AddUserLib(ulbPath, rings), 1);
    const std::string good = Slurp(ulb);
    auto with = [&](auto edit) {
        std::string b = good;
        edit(b);
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
        // The expected results of the four calls. A count of 255 is full, so adding gives -1; 256
        // is more than the library may hold and gives -1 even for the count. A header that fails
        // its check, including one whose time was altered, gives -2. A bad slot or record affects
        // only the get, since adding and removing do not depend on the entry's data.
        int numbers, add, remove, get;
    } cases[] = {
        {"good", good, 1, 2, 1, 1},
        {"254 entries", with([](std::string& b) { Put<int32_t>(b, 18, 254); }), 254, 255, 1, 1},
        {"255 entries: full", with([](std::string& b) { Put<int32_t>(b, 18, 255); }), 255, -1, 1, 1},
        {"256 entries", with([](std::string& b) { Put<int32_t>(b, 18, 256); }), -1, -1, 0, 0},
        {"negative count", with([](std::string& b) { Put<int32_t>(b, 18, -3); }), -2, -2, 0, 0},
        {"marker changed", with([](std::string& b) { b[5] ^= 1; }), -2, -2, 0, 0},
        {"time changed", with([](std::string& b) { b[14] ^= 0x55; }), -2, -2, 0, 0},
        {"short header", good.substr(0, 100), -2, -2, 0, 0},
        {"short directory", good.substr(0, 600), -2, -2, 0, 0},
        {"slot past the end", with([](std::string& b) { Put<int32_t>(b, 128, 1 << 30); }), 1, 2, 1, 0},
        {"slot inside the header", with([](std::string& b) { Put<int32_t>(b, 128, 20); }), 1, 2, 1, 0},
        {"record cut short", good.substr(0, 1152 + 9), 1, 2, 1, 0},
    };
    for (const Case& c : cases) {
        Spit(ulb, c.bytes);
        EXPECT_EQ(GetUserLibNumbers(ulbPath), c.numbers) << c.what;
        CRingArray got;
        EXPECT_EQ(GetUserLib(ulbPath, 0, got), c.get) << c.what;
        if (!c.get) EXPECT_EQ(got.GetRingNumbers(), 0) << c.what;
        const int added = AddUserLib(ulbPath, rings);
        EXPECT_EQ(added, c.add) << c.what;
        if (added < 0) EXPECT_EQ(Slurp(ulb), c.bytes) << c.what;
        // The add may have changed the file, so the case's bytes are put back before the removal
        // is tried.
        Spit(ulb, c.bytes);
        EXPECT_EQ(RemoveUserLib(ulbPath, 0), c.remove) << c.what;
        if (!c.remove) EXPECT_EQ(Slurp(ulb), c.bytes) << c.what;
    }
    std::filesystem::remove(ulb);
    EXPECT_EQ(GetUserLibNumbers(ulbPath), -2);
    // A missing user library is not created by an add; CreateNullUserLib has to come first.
    EXPECT_EQ(AddUserLib(ulbPath, rings), -2);
    EXPECT_FALSE(std::filesystem::exists(ulb));
}

// Write failures: the file size limit of the process stops every write at the byte given, as a
// full file system would; the operation must fail with the old file whole and the caller's
// table as it was.
class WriteFailures : public TukuFiles {
protected:
    void SetUp() override {
        TukuFiles::SetUp();
        // The default action of this signal ends the process. Once it is ignored, a write beyond
        // the limit returns an error that the code under test can handle.
        old = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
    }
    void TearDown() override {
        // The limit is restored before the signal handler, so that no write can meet a low limit
        // while the signal would still be fatal.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old);
        TukuFiles::TearDown();
    }
    void Limit(rlim_t bytes) {
        rlimit r = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the process
        // raise the soft one again without extra rights.
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    void Unlimit() { setrlimit(RLIMIT_FSIZE, &saved); }

    // Runs op under each limit below the size it needs; op must fail and leave file alone, then
    // succeed without a limit.
    template <class Op, class Check> void EveryStep(const std::string& file, Op op, Check unchanged) {
        const std::string before = Slurp(file);
        const auto names = Names(file);
        // An upper bound for the loop, generous enough for the new content of the changes tested
        // here. The limits go up byte by byte to 64, which covers the 44-byte head, and then in
        // steps of 29 to keep the run short.
        const size_t need = before.size() + 4096;
        int failures = 0;
        bool done = false;
        for (size_t k = 0; k < need && !done; k += (k < 64 ? 1 : 29)) {
            Limit(rlim_t(k));
            done = op();
            // The limit applies to the whole process, so it is lifted at once; otherwise it could
            // also cut other output, such as a test log sent to a file.
            Unlimit();
            if (done) break; // the new content fits under this limit
            ++failures;
            ASSERT_EQ(Slurp(file), before) << "limit " << k;
            ASSERT_EQ(Names(file), names) << "limit " << k; // no temporary file left behind
            unchanged();
        }
        // Guards against a limit that has no effect: if op succeeded too early, the checks in the
        // loop would hardly have run.
        EXPECT_GT(failures, 40);
        // When the loop already ended in success, op is not run again, since a second insert or
        // removal would change the result. Otherwise it runs once without a limit.
        EXPECT_TRUE(done || op());
    }
    static std::vector<std::string> Names(const std::string& file) {
        std::vector<std::string> out;
        for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
            out.push_back(f.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make the two lists
        // comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    __sighandler_t old;
    rlimit saved{};
};

TEST_F(WriteFailures, LibraryChangesLeaveOldFileAndTable) {
    ASSERT_EQ(Insert("g", "", 1), 1);
    ASSERT_EQ(Insert("d", "g", 0), 1);
    ASSERT_EQ(Insert("e", "g", 0), 1);
    const std::string layout = Layout();
    const tagTUKUHEAD h0 = head;
    auto unchanged = [&] {
        EXPECT_EQ(Layout(), layout);
        EXPECT_EQ(head.nTableOffset, h0.nTableOffset);
    };
    CRingArray rings;
    Drawing(rings, 5);
    EveryStep(
        lib,
        [&] {
            // The entry is built anew for each attempt because the insert writes its index and
            // offset into it.
            tagTUKUMANAGE e = Entry("n", 0, 0);
            return InsertNewTuku(table, e, head, libPath, rings) == 1;
        },
        unchanged);
    // The successful insert put n behind d and e at index 3. Taking it out and writing the table
    // brings memory and file back to the three entries that layout describes.
    table.RemoveAt(3);
    ASSERT_EQ(WriteTukuManage(table, head, libPath), 1);
    const tagTUKUHEAD h1 = head;
    auto unchanged1 = [&] {
        EXPECT_EQ(Layout(), layout);
        EXPECT_EQ(head.nTableOffset, h1.nTableOffset);
    };
    EveryStep(
        lib,
        [&] {
            // Copied from the table on each attempt, so nothing that a failed attempt left in the
            // entry reaches the next one.
            tagTUKUMANAGE e = table[1];
            return ChangeTuku(table, e, libPath, rings, 1) == 1;
        },
        unchanged1);
    const std::string layout2 = Layout();
    // Deleting g with its contents takes d and e along, so the run that succeeds leaves an empty
    // table.
    EveryStep(
        lib, [&] { return DeleteTuku(table, head, 0, libPath, 1) == 1; },
        [&] { EXPECT_EQ(Layout(), layout2); });
    EXPECT_EQ(table.GetSize(), 0);
}

TEST_F(WriteFailures, UserLibraryAndIndexChangesLeaveOldFile) {
    const std::string ulb = dir + "/main/u.ulb";
    const CString path = platform::ToSuitePath(ulb).c_str();
    ASSERT_EQ(CreateNullUserLib(path), 1);
    CRingArray rings;
    Drawing(rings, 4);
    ASSERT_EQ(AddUserLib(path, rings), 1);
    // The expected results follow from the order of the runs: one entry exists, so the add returns
    // 2; the removal leaves one; and the creation replaces the existing library with an empty one,
    // hence the final count of 0.
    EveryStep(
        ulb, [&] { return AddUserLib(path, rings) == 2; }, [] {});
    EveryStep(
        ulb, [&] { return RemoveUserLib(path, 0) == 1; }, [] {});
    EveryStep(
        ulb, [&] { return CreateNullUserLib(path) == 1; }, [] {});
    EXPECT_EQ(GetUserLibNumbers(path), 0);

    CStringArray titles, files;
    // Twenty pairs make 20 * (21 + 17) = 760 bytes with line ends, far more than the 40 failing
    // limits that EveryStep asks for.
    for (int i = 0; i < 20; ++i) {
        titles.Add("A title long enough");
        files.Add("some/library.tk");
    }
    Spit(dir + "/prof/newtuku.idx", "Old\r\nold.tk\r\n");
    EveryStep(
        dir + "/prof/newtuku.idx", [&] { return ReWritetTuKuTitlePathName(titles, files, "") == 1; }, [] {});
}

} // namespace
