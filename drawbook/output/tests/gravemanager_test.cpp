// The engraving manager: record ids and their reuse, the shared knife table, knife lists, moves,
// and the engraving data block saved and loaded.
#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/output/gravemanager.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

tagGRAVEDATA* Record(int knife, int outputKind = 1) {
    auto* d = new tagGRAVEDATA;
    d->nKnifeIndex = knife;
    d->nOutputKind = outputKind;
    return d;
}

std::vector<int> Words(const CWordArray& a) {
    std::vector<int> v;
    for (INT_PTR k = 0; k < a.GetSize(); ++k)
        v.push_back(a[k]);
    return v;
}

TEST(GraveManager, FreedIdsAreReusedInRemovalOrder) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    const int k = m.AddKnife(knife);
    for (int i = 0; i < 2; ++i)
        m.AddKnife(knife);
    EXPECT_EQ(m.AddAnGraveData(5, Record(k)), 1);
    EXPECT_EQ(m.AddAnGraveData(5, Record(k)), 2);
    EXPECT_EQ(m.AddAnGraveData(5, Record(k)), 3);
    EXPECT_EQ(m.RemoveGraveData(5), 1);
    EXPECT_EQ(m.RemoveGraveData(5), 0);
    EXPECT_EQ(m.IsGraveHasData(5), 0);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 1);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 2);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 3);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 4); // the record count plus 1
}

TEST(GraveManager, EqualKnivesAreSharedAndCounted) {
    CGraveManager m;
    tagGRAVEKNIFEPARA a{};
    a.dKnifeAngle = 30;
    a.nKnifePara1 = 3;
    tagGRAVEKNIFEPARA renamed = a;
    renamed.SetName("other");
    renamed.crKnifeColor = 0xFF;
    renamed.nKnifeID = 9;
    tagGRAVEKNIFEPARA speed = a;
    speed.nKnifePara2 = 1;
    EXPECT_EQ(m.AddKnife(a), 0);
    EXPECT_EQ(int(a.nRefCount), 1);
    EXPECT_EQ(m.AddKnife(renamed), 0);
    EXPECT_EQ(m.AddKnife(speed), 1);
    tagGRAVEKNIFEPARA got;
    m.GetKnifePara(got, 0);
    EXPECT_EQ(int(got.nRefCount), 2);
    m.GetKnifePara(got, 5);
    EXPECT_EQ(double(got.dKnifeAngle), 0.0);
    CWordArray none;
    tagGRAVEKNIFEPARA one[1];
    m.GetKnifeParas(one, none);
    EXPECT_EQ(double(one[0].dKnifeAngle), 6.0);
    CWordArray list;
    list.Add(1);
    list.Add(7);
    tagGRAVEKNIFEPARA two[2];
    m.GetKnifeParas(two, list);
    EXPECT_EQ(int(two[0].nKnifeID), 1);
    EXPECT_EQ(double(two[1].dKnifeAngle), 0.0);
}

TEST(GraveManager, RemovingTheLastUseOfAKnifeShiftsLaterIndexes) {
    CGraveManager m;
    tagGRAVEKNIFEPARA k[3] = {};
    for (int i = 0; i < 3; ++i)
        k[i].dKnifeWidth = i + 1;
    for (int i = 0; i < 3; ++i)
        m.AddKnife(k[i]);
    m.AddAnGraveData(1, Record(0));
    m.AddAnGraveData(2, Record(1));
    m.AddAnGraveData(3, Record(2));
    m.RemoveGraveData(2);
    EXPECT_EQ(m.GetKnifeNumber(), 2);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> out;
    m.GetGraveData(3, out);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0]->nKnifeIndex, 1);
    m.RemoveKnife(-1);
    m.RemoveKnife(9);
    EXPECT_EQ(m.GetKnifeNumber(), 2);
}

TEST(GraveManager, KnifeNumbersKeepFirstUseOrderOfEngraverRecords) {
    CGraveManager m;
    m.AddAnGraveData(1, Record(2));
    m.AddAnGraveData(1, Record(0));
    m.AddAnGraveData(2, Record(5, 2)); // laser: not an engraver record
    m.AddAnGraveData(2, Record(2));
    m.AddAnGraveData(2, Record(1));
    CWordArray knives, ids;
    knives.Add(99);
    ids.Add(2);
    ids.Add(1);
    EXPECT_EQ(m.GetKnifeNumbers(knives, ids), 3);
    EXPECT_EQ(Words(knives), (std::vector<int>{2, 1, 0}));
}

TEST(GraveManager, MovingAnElementMovesItsPathsButNotItsRectangle) {
    CGraveManager m;
    auto* d = Record(0);
    d->arrPoint.Add(C3DDPoint(1, 2, 3));
    d->arrPointCount.Add(1);
    d->ringPath.AddLine(CDPoint(0, 0), CDPoint(1, 0));
    d->rcEle = CDRect(0, 0, 1, 1);
    d->dDepth = -2;
    m.AddAnGraveData(4, d);
    CDPoint offset(10, 20);
    m.MoveEle(4, offset);
    EXPECT_DOUBLE_EQ(d->arrPoint[0].x, 11);
    EXPECT_DOUBLE_EQ(d->arrPoint[0].z, 3);
    EXPECT_DOUBLE_EQ(d->ringPath.GetFigure(0, 0).P3.y, 20);
    EXPECT_DOUBLE_EQ(d->rcEle.left, 0);
    EXPECT_EQ(m.GetEleMaxHeight(4), 0.0); // negative depths give 0
    EXPECT_EQ(m.GetEleMaxHeight(8), 0.0);
}

TEST(GraveManager, IdsStopAt65535) {
    CGraveManager m;
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(m.AddAnGraveData(i, new tagGRAVEDATA), i + 1);
    auto* extra = new tagGRAVEDATA;
    EXPECT_EQ(m.AddAnGraveData(0, extra), -1);
    delete extra;
    EXPECT_EQ(m.GetGraveDataNumber(), 65535);
}

// The engraving data of one element saved and loaded through a memory archive.
std::string Save(const CGraveManager& m, int ele) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        m.WriteGraveDataToFile(ar, ele);
        ar.Close();
    }
    std::string s(size_t(f.GetLength()), '\0');
    f.SeekToBegin();
    f.Read(s.data(), UINT(s.size()));
    return s;
}

// Loads the block; true when it ended early.
bool Load(CGraveManager& m, const std::string& bytes, int ele, int version) {
    CMemFile f;
    f.Write(bytes.data(), UINT(bytes.size()));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    try {
        m.ReadGraveDataFromFile(ar, ele, version);
    } catch (CBodyEnd&) {
        return true;
    }
    return false;
}

TEST(GraveBody, RecordComesBackWithEveryStoredField) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    m.AddKnife(knife);
    auto* d = Record(0);
    d->nGraveType = 25;
    d->bLayered = 1;
    d->dLayerDepth = 0.3;
    std::memset(&d->style, 0x21, sizeof d->style);
    for (int k = 0; k < 70000; ++k) // a path longer than 16 bits can count
        d->arrPoint.Add(C3DDPoint(k, -k, 0.5));
    d->arrPointCount.Add(70000);
    d->arrPassKey.Add(4);
    d->dDepth = 1.25;
    d->dFeedSpeed = 33;
    m.AddAnGraveData(3, d);
    auto* r = Record(0);
    r->ringPath.AddRectangle(CDPoint(0, 0), CDPoint(5, 5), 0);
    r->arrRingProp.Add(1);
    r->arrPassKey.Add(2);
    tagFIGURE lead{};
    lead.type = 1;
    lead.P3.x = 7;
    r->arrLeadIn.Add(lead);
    r->arrLeadOut.Add(lead);
    m.AddAnGraveData(3, r);
    const std::string bytes = Save(m, 3);

    CGraveManager back;
    back.AddKnife(knife);
    EXPECT_FALSE(Load(back, bytes, 8, 115));
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> out;
    back.GetGraveData(8, out);
    ASSERT_EQ(out.GetSize(), 2);
    EXPECT_EQ(out[0]->nEleID, 8);
    EXPECT_EQ(out[0]->nGraveType, 25);
    EXPECT_EQ(out[0]->arrPointCount[0], 70000u);
    EXPECT_DOUBLE_EQ(out[0]->arrPoint[69999].y, -69999);
    EXPECT_EQ(std::memcmp(&out[0]->style, &d->style, sizeof d->style), 0);
    EXPECT_DOUBLE_EQ(out[0]->dFeedSpeed, 33);
    EXPECT_EQ(out[1]->ringPath.GetRingNumbers(), 1);
    EXPECT_DOUBLE_EQ(out[1]->arrLeadOut.GetAt(0).P3.x, 7);
    EXPECT_EQ(Save(back, 8), bytes);
}

TEST(GraveBody, RecordsThatBreakTheInvariantsAreDropped) {
    struct Case {
        const char* name;
        void (*change)(OldGrave&);
        bool kept;
    };
    const Case cases[] = {
        {"sound", [](OldGrave&) {}, true},
        {"counts do not sum to the points", [](OldGrave& g) { g.paths = {2}; }, false},
        {"a pass word missing", [](OldGrave& g) { g.passes = {}; }, false},
        {"knife outside the table", [](OldGrave& g) { g.knife = 1; }, false},
        {"negative knife", [](OldGrave& g) { g.knife = -1; }, false},
        {"two ring words for one ring",
         [](OldGrave& g) {
             g.points = {};
             g.paths = {};
             g.rings = RingBlock({{{0, 0}, {1, 0}, {1, 1}}});
             g.ringProps = {0, 1};
             g.passes = {1};
         },
         false},
        {"lead-ins without rings", [](OldGrave& g) { g.leadIn = {LineFigure(0, 0, 1, 1)}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OldGrave g;
        g.points = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
        g.paths = {3};
        g.passes = {1};
        c.change(g);
        Bytes b;
        b.I32(2);
        g.Write(b, 115);
        OldGrave sound;
        sound.points = {{0, 0, 0}};
        sound.paths = {1};
        sound.passes = {1};
        sound.Write(b, 115);
        CGraveManager m;
        tagGRAVEKNIFEPARA knife{};
        m.AddKnife(knife);
        EXPECT_FALSE(Load(m, b.b, 1, 115));
        EXPECT_EQ(m.GetGraveDataNumber(), c.kept ? 2 : 1); // the sound record after it is read
    }
}

TEST(GraveBody, KnifeChunkKeepsEqualKnivesAndTheirCounts) {
    Bytes b;
    std::string knife(116, '\0');
    knife[112] = 5; // nRefCount
    b.I32(2).Raw(knife).Raw(knife);
    CMemFile f;
    f.Write(b.b.data(), UINT(b.b.size()));
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CGraveManager m;
    m.LoadKnifeFromFile(ar);
    ASSERT_EQ(m.GetKnifeNumber(), 2);
    tagGRAVEKNIFEPARA got;
    m.GetKnifePara(got, 1);
    EXPECT_EQ(int(got.nRefCount), 5);
}

TEST(GraveBody, BlockCutAtEveryByteKeepsTheRecordsReadWhole) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    m.AddKnife(knife);
    for (int k = 0; k < 3; ++k) {
        auto* d = Record(0);
        d->arrPoint.Add(C3DDPoint(k, 0, 0));
        d->arrPointCount.Add(1);
        d->arrPassKey.Add(1);
        m.AddAnGraveData(1, d);
    }
    const std::string bytes = Save(m, 1);
    const size_t each = (bytes.size() - 4) / 3;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CGraveManager back;
        back.AddKnife(knife);
        EXPECT_TRUE(Load(back, bytes.substr(0, cut), 1, 115)) << cut;
        const int whole = cut < 4 ? 0 : int((cut - 4) / each);
        EXPECT_EQ(back.GetGraveDataNumber(), whole) << cut;
    }
}

} // namespace
