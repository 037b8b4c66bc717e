// The engraving output configuration catalogue, checked byte by byte against files built by hand
// at the offsets of its layout (count at 0, active id at 4, 1220-byte records from 8).
#include <gtest/gtest.h>

#include "commonui/output/gravefilestore.h"
#include "moredialogs/tests/storefolder.h"
#include "platform/base/recordfile.h"

#include <unistd.h>

namespace {

constexpr size_t kRec = 1220;

// A record built by hand: maker at 0, index at 32, name at 36, own flag at 84, a marker at 88.
std::string HandRecord(const std::string& maker, int index, const std::string& name, int own, int kind = 2) {
    std::string r(kRec, '\0');
    PutText(r, 0, maker);
    PutI32(r, 32, index);
    PutText(r, 36, name);
    PutI32(r, 84, own);
    PutI32(r, 88, kind);
    r.resize(kRec);
    return r;
}

std::string HandFile(int count, int active, const std::vector<std::string>& records) {
    std::string b;
    PutI32(b, 0, count);
    PutI32(b, 4, active);
    for (const std::string& r : records)
        b += r;
    return b;
}

tagGRAVEFILEPARA Para(const std::string& maker, const std::string& name, int own = 0) {
    tagGRAVEFILEPARA p;
    std::memset(&p, 0xA5, sizeof p); // untouched bytes must travel unchanged
    std::snprintf(p.szMakerName, sizeof p.szMakerName, "%s", maker.c_str());
    std::snprintf(p.szConfigName, sizeof p.szConfigName, "%s", name.c_str());
    p.bOwnConfig = own;
    return p;
}

std::vector<std::string> Names(const CStringArray& a) {
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(Str(a[i]));
    return v;
}
std::vector<int> Ids(const CWordArray& a) {
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

class GraveFileStore : public StoreFolder {
protected:
    std::string File() const { return Read(Lang("grvfile.cfg")); }
    void Put(const std::string& bytes) const { Write(Lang("grvfile.cfg"), bytes); }
    // Three records: two of maker "Ardel" (own, catalogue), one of "Brisk" (own).
    std::string Three() const {
        return HandFile(3, 1,
                        {HandRecord("Ardel", 0, "mill", 1), HandRecord("Ardel", 1, "plain", 0),
                         HandRecord("Brisk", 2, "router", 1)});
    }
};

TEST_F(GraveFileStore, PathIsInTheLanguageFolder) {
    CString name;
    EXPECT_EQ(GetNewGrave2FileConfigFile(name), 1);
    EXPECT_EQ(Str(name), dir.SuitePath("English/grvfile.cfg"));
}

TEST_F(GraveFileStore, AddingToAnAbsentFileMakesOneOwnActiveRecord) {
    tagGRAVEFILEPARA p = Para("Ardel", "mill", 0);
    std::string expected = HandFile(1, 0, {std::string(reinterpret_cast<const char*>(&p), kRec)});
    PutI32(expected, 8 + 32, 0);
    PutI32(expected, 8 + 84, 1);
    AddConfigPara(p);
    const std::string file = File();
    EXPECT_EQ(file.size(), 1228u);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(p.nIndex, 0);
    EXPECT_EQ(p.bOwnConfig, 1);
}

TEST_F(GraveFileStore, AddingAFourthRecordMakesItActive) {
    Put(Three());
    tagGRAVEFILEPARA p = Para("Brisk", "laser");
    AddConfigPara(p);
    std::string expected = Three() + BytesOf(p);
    PutI32(expected, 0, 4);
    PutI32(expected, 4, 3);
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(GetI32(File(), 8 + 3 * kRec + 32), 3);
    EXPECT_EQ(GetActiveCfgID(), 3);
}

TEST_F(GraveFileStore, ListsOfMakersAllOwnAndOneMaker) {
    Put(Three());
    CStringArray makers;
    makers.Add("Brisk"); // already there: not added again
    EXPECT_EQ(GetAllCfgMakerName(makers), 2);
    EXPECT_EQ(Names(makers), (std::vector<std::string>{"Brisk", "Ardel"}));

    CStringArray all, own, part;
    CWordArray allIds, ownIds, partIds;
    EXPECT_EQ(GetAllConfigName(all, allIds), 3);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"mill", "plain", "router"}));
    EXPECT_EQ(Ids(allIds), (std::vector<int>{0, 1, 2}));
    // The catalogue record "plain" (own flag 0) is not an own one.
    EXPECT_EQ(GetUserConfigName(own, ownIds), 2);
    EXPECT_EQ(Names(own), (std::vector<std::string>{"mill", "router"}));
    EXPECT_EQ(Ids(ownIds), (std::vector<int>{0, 2}));
    // Exact comparison: "ardel" is another maker. The lists append.
    part.Add("kept");
    partIds.Add(77);
    EXPECT_EQ(GetPartConfigName("Ardel", part, partIds), 3);
    EXPECT_EQ(Names(part), (std::vector<std::string>{"kept", "mill", "plain"}));
    EXPECT_EQ(Ids(partIds), (std::vector<int>{77, 0, 1}));
    CStringArray none;
    CWordArray noIds;
    EXPECT_EQ(GetPartConfigName("ardel", none, noIds), 0);
}

TEST_F(GraveFileStore, ReadAndWriteByIdNegativeMeansTheFirst) {
    Put(Three());
    tagGRAVEFILEPARA p;
    GetConfigPara(2, p);
    EXPECT_EQ(BytesOf(p), HandRecord("Brisk", 2, "router", 1));
    GetConfigPara(-4, p);
    EXPECT_EQ(BytesOf(p), HandRecord("Ardel", 0, "mill", 1));

    tagGRAVEFILEPARA q = Para("Cobalt", "new");
    SetConfigPara(1, q);
    EXPECT_EQ(q.nIndex, 1);
    std::string expected = Three();
    expected.replace(8 + kRec, kRec, BytesOf(q));
    EXPECT_EQ(File(), expected);
    // A negative id writes the first place, with the place as its id.
    tagGRAVEFILEPARA r = Para("Dune", "first");
    SetConfigPara(-1, r);
    EXPECT_EQ(GetI32(File(), 8 + 32), 0);
    EXPECT_EQ(File().substr(8, 5), std::string("Dune\0", 5));
}

TEST_F(GraveFileStore, WritingPastTheCountKeepsTheCountAndReadsBack) {
    Put(Three());
    tagGRAVEFILEPARA p = Para("Edge", "after");
    SetConfigPara(3, p);
    const std::string file = File();
    EXPECT_EQ(file.size(), 8 + 4 * kRec);
    EXPECT_EQ(GetI32(file, 0), 3);
    tagGRAVEFILEPARA back = Para("x", "y");
    GetConfigPara(3, back);
    EXPECT_EQ(BytesOf(back), BytesOf(p));
    // A place that would leave a gap after the file's end is refused.
    tagGRAVEFILEPARA far = Para("Far", "gap");
    SetConfigPara(5, far);
    SetConfigPara(70000, far);
    EXPECT_EQ(File(), file);
}

TEST_F(GraveFileStore, ActiveIdReadAndWritten) {
    Put(Three());
    EXPECT_EQ(GetActiveCfgID(), 1);
    EXPECT_EQ(SetActiveCfgID(2), 1);
    std::string expected = Three();
    PutI32(expected, 4, 2);
    EXPECT_EQ(File(), expected);
}

TEST_F(GraveFileStore, AMissingFileGivesEmptyResultsAndIsNotMade) {
    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(GetActiveCfgID(), 0);
    EXPECT_EQ(SetActiveCfgID(3), 0);
    EXPECT_EQ(GetAllCfgMakerName(names), 0);
    EXPECT_EQ(GetAllConfigName(names, ids), 0);
    EXPECT_EQ(GetUserConfigName(names, ids), 0);
    EXPECT_EQ(GetPartConfigName("Ardel", names, ids), 0);
    tagGRAVEFILEPARA p = Para("Keep", "me");
    const std::string before = BytesOf(p);
    GetConfigPara(0, p);
    EXPECT_EQ(BytesOf(p), before);
    SetConfigPara(0, p);
    EXPECT_FALSE(Exists(Lang("grvfile.cfg")));
}

// Damaged files: short headers, counts beyond the bytes, torn records, negative counts. Readers
// see only whole records; setters other than add change nothing on a file without its header.
TEST_F(GraveFileStore, DamagedFilesReadOnlyWholeRecords) {
    const std::string three = Three();
    const struct Case {
        const char* what;
        std::string bytes;
        int listed; // records listed
        int active;
    } cases[] = {
        {"empty", "", 0, 0},
        {"header cut", three.substr(0, 6), 0, 0},
        {"header only", three.substr(0, 8), 0, 1},
        {"count beyond the bytes", three.substr(0, 8 + 2 * kRec + 100), 2, 1},
        {"record torn by one byte", three.substr(0, three.size() - 1), 2, 1},
        {"negative count",
         [&] {
             std::string b = three;
             PutI32(b, 0, -3);
             return b;
         }(),
         0, 1},
        {"huge count",
         [&] {
             std::string b = three;
             PutI32(b, 0, 0x7FFFFFFF);
             return b;
         }(),
         3, 1},
        {"count below the records",
         [&] {
             std::string b = three;
             PutI32(b, 0, 1);
             return b;
         }(),
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.bytes);
        CStringArray names, makers;
        CWordArray ids;
        EXPECT_EQ(GetAllConfigName(names, ids), c.listed);
        EXPECT_EQ(GetActiveCfgID(), c.active);
        GetAllCfgMakerName(makers);
        EXPECT_LE(makers.GetSize(), c.listed);
        tagGRAVEFILEPARA p = Para("Keep", "me");
        const std::string before = BytesOf(p);
        GetConfigPara(c.listed == 0 && c.bytes.size() < 8 + kRec ? 0 : 7, p);
        EXPECT_EQ(BytesOf(p), before);
        if (c.bytes.size() < 8) {
            EXPECT_EQ(SetActiveCfgID(5), 0);
            SetConfigPara(0, p);
            EXPECT_EQ(File(), c.bytes);
        }
    }
}

TEST_F(GraveFileStore, AddingToATornFileWritesAfterTheWholeRecords) {
    const std::string three = Three();
    Put(three.substr(0, 8 + 2 * kRec + 100)); // count 3, two whole records
    tagGRAVEFILEPARA p = Para("Brisk", "next");
    AddConfigPara(p);
    const std::string file = File();
    EXPECT_EQ(p.nIndex, 2);
    EXPECT_EQ(file.size(), 8 + 3 * kRec);
    EXPECT_EQ(GetI32(file, 0), 3);
    EXPECT_EQ(GetI32(file, 4), 2);
    EXPECT_EQ(file.substr(8, 2 * kRec), three.substr(8, 2 * kRec));
    EXPECT_EQ(file.substr(8 + 2 * kRec), BytesOf(p));
}

} // namespace

namespace {

// A file larger than any genuine catalogue (sparse, so the test stays cheap) is not read at all:
// every function gives its failure result and the file stays as it is.
TEST_F(GraveFileStore, AnOversizedFileIsNotReadAndNotChanged) {
    Put(Three());
    const std::string path = dir.Path(Lang("grvfile.cfg"));
    ASSERT_EQ(::truncate(path.c_str(), off_t(platform::kMaxRecordFileBytes) + 1), 0);
    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(GetActiveCfgID(), 0);
    EXPECT_EQ(GetAllConfigName(names, ids), 0);
    EXPECT_EQ(SetActiveCfgID(2), 0);
    tagGRAVEFILEPARA p = Para("Keep", "me");
    const std::string before = BytesOf(p);
    GetConfigPara(0, p);
    EXPECT_EQ(BytesOf(p), before);
    SetConfigPara(0, p);
    AddConfigPara(p);
    EXPECT_EQ(std::filesystem::file_size(path), platform::kMaxRecordFileBytes + 1);
    EXPECT_EQ(Read(Lang("grvfile.cfg")).substr(0, 8 + 3 * kRec), Three());
}

} // namespace
