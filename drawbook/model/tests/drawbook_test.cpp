// The drawing container: element records and their slots, pages and layers, groups, locks and
// the colour and hatch tables.
#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

namespace {

std::vector<int> Ids(const CWordArray& a) {
    std::vector<int> v;
    for (INT_PTR k = 0; k < a.GetSize(); ++k)
        v.push_back(a[k]);
    return v;
}

// A graph element on the page: a line from (x, 0) to (x + 1, 1).
int AddLineEle(CDrawBook& d, int page, double x = 0) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(x, 0), b(x + 1, 1);
    const int g = d.GetGraphSet()->AddLine(page, a, b, &attr);
    return d.AddAnEle(d.GetGraphSetIndex(), g, page);
}

void Select(CDrawBook& d, std::initializer_list<int> ids) {
    d.ClearSelElements();
    for (int id : ids)
        d.GetSelEleArray().Add(WORD(id));
}

// The id AddAnEle or ChangeAnEle must answer when the page already lists an element of (set,
// index): the first such id in page order (every layer is 0 here), else -1.
int FirstOnPage(const CDrawBook& d, int set, int index, int page) {
    CWordArray ids;
    d.GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const tagCombineEle e = d.GetEleRecord(ids[k]);
        if (e.nSetIndex == set && e.nIndexInSet == index) return ids[k];
    }
    return -1;
}

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    for (size_t k = 0; k < n; ++k)
        h = (h ^ static_cast<const unsigned char*>(data)[k]) * 1099511628211ull;
    return h;
}

// Random adds, re-adds of held (set, index) pairs on any page, changes, transforms and removals
// (stale page entries and reused ids included), each answer checked against a walk of the page;
// the answers, the drawing order of every page and the written body are hashed.
uint64_t RandomEditHash(unsigned seed, int steps) {
    CDrawBook d;
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    uint64_t h = 14695981039346656037ull;
    auto mix = [&](int v) { h = Fnv(h, &v, sizeof v); };
    int count = 0; // ids below it have been handed out
    auto live = [&]() {
        for (int tries = 0; tries < 8; ++tries)
            if (const int id = pick(count); d.IsEleRecord(id)) return id;
        return -1;
    };
    for (int step = 0; step < steps; ++step) {
        if (step == steps / 2) d.ClearMyself(); // the page map goes, the records stay
        const int page = pick(3);
        const int op = pick(10);
        const int id = count ? live() : -1;
        if (op < 4 || id < 0) {
            const int made = AddLineEle(d, page, step);
            count = std::max(count, made + 1);
            mix(made);
        } else if (op < 6) {
            // The (set, index) of a record on some page: found there, or added again.
            const tagCombineEle e = d.GetEleRecord(id);
            const int want = FirstOnPage(d, e.nSetIndex, e.nIndexInSet, page);
            const int got = d.AddAnEle(e.nSetIndex, e.nIndexInSet, page);
            if (want >= 0) EXPECT_EQ(got, want) << "step " << step;
            EXPECT_EQ(d.IsEleExist(got, page), 1) << "step " << step;
            count = std::max(count, got + 1);
            mix(got);
        } else if (op < 7) {
            // Another record's (set, index), held on the page or not.
            const int other = live();
            if (other < 0) continue;
            const tagCombineEle e = d.GetEleRecord(other);
            const int want = FirstOnPage(d, e.nSetIndex, e.nIndexInSet, page);
            const int got = d.ChangeAnEle(id, e.nSetIndex, e.nIndexInSet, page);
            EXPECT_EQ(got, want >= 0 ? want : id) << "step " << step;
            mix(got);
        } else if (op < 8) {
            CMatric m;
            d.Trans2DimEle(&m, id);
            mix(d.GetEleTypeID(id));
        } else {
            const int gone = pick(count); // a freed id now and then
            d.RemoveMainEle(gone);
            mix(-gone);
        }
    }
    for (int page = 0; page <= d.GetPageMaxKey(); ++page) {
        CWordArray ids;
        d.GetAllEleID(ids, page);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            mix(ids[k]);
        mix(-1);
    }
    const std::string body = WriteBody(d);
    return Fnv(h, body.data(), body.size());
}

TEST(DrawBook, RandomEditsAnswerAsAWalkOfThePageAndKeepTheirHash) {
    // Hashes taken with the page walked element by element for every look-up.
    EXPECT_EQ(RandomEditHash(1, 3000), 0x43c2dc55e4b2b9c2ull);
    EXPECT_EQ(RandomEditHash(2, 3000), 0xd382747fc63f607full);
    EXPECT_EQ(RandomEditHash(3, 600), 0x352ed79c53fa78c0ull);
}

TEST(DrawBook, AddAnEleReusesTheRecordOfTheSameSetIndexAndPage) {
    CDrawBook d;
    const int a = d.AddAnEle(0, 5, 0);
    EXPECT_EQ(d.AddAnEle(0, 5, 0), a);
    const int b = d.AddAnEle(0, 5, 1);
    EXPECT_NE(b, a);
    EXPECT_EQ(d.IsEleExist(a, 0), 1);
    EXPECT_EQ(d.IsEleExist(b, 0), 0);
    const tagCombineEle e = d.GetEleRecord(a);
    EXPECT_EQ(e.nFlags, 0);
    EXPECT_EQ(e.nGroupID, -1);
    EXPECT_EQ(e.nLayer, 0);
    EXPECT_EQ(e.forbid.bNonForbid, 1);
    const int single = d.AddAnSingleEle(0, 5);
    EXPECT_NE(single, a);
    EXPECT_EQ(d.IsEleExist(single, 0), 0);
}

TEST(DrawBook, RemovedIdsAreReusedFirstFreedFirst) {
    CDrawBook d;
    int ids[4];
    for (int k = 0; k < 4; ++k)
        ids[k] = AddLineEle(d, 0, k);
    EXPECT_EQ(ids[3], 3);
    d.RemoveMainEle(ids[2]);
    d.RemoveMainEle(ids[0]);
    EXPECT_EQ(d.AddAnSingleEle(0, 40), ids[2]);
    EXPECT_EQ(d.AddAnSingleEle(0, 41), ids[0]);
    EXPECT_EQ(d.AddAnSingleEle(0, 42), 4);
    EXPECT_EQ(d.GetGraphSet()->GetGraphNumbers(), 2); // the set removed the data of both
}

TEST(DrawBook, AnElementThatWouldNeedId65536IsRefused) {
    CDrawBook d;
    for (int k = 0; k < 65536; ++k)
        ASSERT_EQ(d.AddAnSingleEle(0, k), k);
    EXPECT_EQ(d.AddAnSingleEle(0, 1), -1);
    EXPECT_EQ(d.AddAnEle(0, 70000, 0), -1);
    EXPECT_EQ(d.IsEleExist(65536, 0), 0);
    CWordArray page;
    EXPECT_EQ(d.GetAllEleID(page, 0), 0);
    // A freed slot below the limit is taken again.
    d.RemoveMainEle(100);
    EXPECT_EQ(d.AddAnEle(0, 7, 0), 100);
}

TEST(DrawBook, DrawingOrderIsLayerFirstThenOrderOfAddition) {
    CDrawBook d;
    CWordArray out;
    EXPECT_EQ(d.GetAllEleID(out, 0), 0);
    const int a = AddLineEle(d, 0), b = AddLineEle(d, 0), c = AddLineEle(d, 0), e = AddLineEle(d, 0);
    d.SetEleLayer(a, 2);
    d.SetEleLayer(c, 1);
    d.GetAllEleID(out, 0);
    EXPECT_EQ(Ids(out), (std::vector<int>{b, e, c, a}));
}

TEST(DrawBook, ChangeAnEleKeepsFlagsAndGroupAndDropsEngravingData) {
    CDrawBook d;
    const int a = AddLineEle(d, 0), b = AddLineEle(d, 0);
    EXPECT_EQ(d.ChangeAnEle(-1, 0, 0, 0), -1);
    // Another element of the page already holds (set, index): its id, nothing changes.
    EXPECT_EQ(d.ChangeAnEle(a, d.GetDrawBookIndex(b), d.GetEleTypeID(b), 0), b);
    d.SetEleLockStatus(a, 1);
    d.SetEleLayer(a, 3);
    d.GetGraveManager().AddAnGraveData(a, new tagGRAVEDATA);
    EXPECT_EQ(d.ChangeAnEle(a, 0, 99, 2), a);
    const tagCombineEle e = d.GetEleRecord(a);
    EXPECT_EQ(e.nIndexInSet, 99);
    EXPECT_EQ(e.nPage, 2);
    EXPECT_EQ(e.nLayer, 0);
    EXPECT_EQ(d.GetEleLockStatus(a), 1);
    EXPECT_EQ(d.GetGraveManager().IsGraveHasData(a), 0);
    EXPECT_EQ(d.IsEleExist(a, 0), 1); // the page map is left alone
}

TEST(DrawBook, CombineSelEleGroupsUnderTheFirstEntry) {
    CDrawBook d;
    const int p = AddLineEle(d, 0), q = AddLineEle(d, 0), r = AddLineEle(d, 0), s = AddLineEle(d, 0);
    Select(d, {q});
    d.CombineSelEle();
    EXPECT_EQ(d.GetEleGroupID(q), -1); // one entry: nothing
    Select(d, {p, q, r});
    d.CombineSelEle();
    for (int id : {p, q, r})
        EXPECT_EQ(d.GetEleGroupID(id), p);
    EXPECT_EQ(Ids(d.GetSelEleArray()), (std::vector<int>{p}));
    CWordArray members;
    d.GetSonEleArray(p, members);
    EXPECT_EQ(Ids(members), (std::vector<int>{p, q, r}));
    // A loose element first, then the group: every member joins the loose element's group.
    Select(d, {s, p});
    d.CombineSelEle();
    for (int id : {p, q, r, s})
        EXPECT_EQ(d.GetEleGroupID(id), s);
    d.GetSonEleArray(s, members);
    EXPECT_EQ(Ids(members), (std::vector<int>{s, p, q, r}));
    d.GetSonEleArray(p, members); // p left its old list; q and r stay listed there
    EXPECT_EQ(Ids(members), (std::vector<int>{q, r}));
    CWordArray real;
    real.Add(77); // not emptied first
    Select(d, {s});
    EXPECT_EQ(d.GetRealSelEleArray(real), 5);
    EXPECT_EQ(Ids(real), (std::vector<int>{77, s, p, q, r}));
    EXPECT_EQ(d.CanBeSplit(q), 1);
    d.SplitEle(12345); // no members: nothing
    d.SplitEle(s);
    for (int id : {p, q, r, s})
        EXPECT_EQ(d.CanBeSplit(id), 0);
    EXPECT_EQ(d.GetSonEleArray(s, members), 0);
}

TEST(DrawBook, LockingTheSelectionEmptiesItUnlockingKeepsIt) {
    CDrawBook d;
    const int a = AddLineEle(d, 0), b = AddLineEle(d, 0);
    Select(d, {a, b});
    d.SetSelLockStatus(0);
    EXPECT_EQ(d.GetSelEleArray().GetSize(), 2);
    d.SetSelLockStatus(1);
    EXPECT_EQ(d.GetSelEleArray().GetSize(), 0);
    EXPECT_EQ(d.GetEleLockStatus(a) + d.GetEleLockStatus(b), 2);
    EXPECT_EQ(d.GetEleRecord(a).nFlags, kEleLocked);
    d.ClearAllObjLock(0);
    EXPECT_EQ(d.GetEleLockStatus(a) + d.GetEleLockStatus(b), 0);
}

TEST(DrawBook, ClearMyselfKeepsRecordsSoNewIdsFollowTheOldOnes) {
    CDrawBook d;
    AddLineEle(d, 0);
    AddLineEle(d, 1);
    CString name("Grey");
    d.AddColorRef(RGB(9, 9, 9), name);
    Select(d, {0});
    d.ClearMyself();
    EXPECT_EQ(d.GetBaseSetNumber(), 0);
    EXPECT_EQ(d.GetSelEleArray().GetSize(), 0);
    EXPECT_EQ(d.GetPageMaxKey(), 0);
    EXPECT_EQ(d.GetRGBColorNumbers(), 1);
    EXPECT_EQ(AddLineEle(d, 0), 2);
}

TEST(DrawBook, ColourTableDefaultsAndNearestColour) {
    CDrawBook d;
    ASSERT_EQ(d.GetRGBColorNumbers(), 0); // no settings file
    CString n0("A"), n1("B"), n2("C"), n3("D"), n4("E"), n5("F"), again("Other");
    d.AddColorRef(RGB(0, 0, 0), n0);
    d.AddColorRef(RGB(200, 200, 200), n1);
    d.AddColorRef(RGB(100, 0, 0), n2);
    d.AddColorRef(RGB(250, 250, 250), n3);
    d.AddColorRef(RGB(240, 240, 240), n4);
    d.AddColorRef(RGB(120, 0, 0), n5);
    EXPECT_EQ(d.AddColorRef(RGB(200, 200, 200), again), 1);
    EXPECT_EQ(std::string(d.GetRGBName(1).GetString()), "B");
    // 110 is 10 from both 100 (entry 2) and 120 (entry 5): the first wins.
    EXPECT_EQ(d.GetNearColorIndex(RGB(110, 0, 0)), 2);
    EXPECT_EQ(d.GetNearColorIndex(RGB(111, 0, 0)), 5);
    EXPECT_EQ(std::string(d.GetRGBName(-1).GetString()), "UnName");
    EXPECT_EQ(d.GetRGBColor(6), 0u);
    EXPECT_EQ(d.ChangeColorRef(9, 1, again), 5);
    EXPECT_EQ(d.RemoveColorRef(6), -1);
    EXPECT_EQ(d.RemoveColorRef(0), 0);
    EXPECT_EQ(d.GetRGBColor(0), RGB(200, 200, 200));
    CDrawBook empty;
    EXPECT_EQ(empty.GetNearColorIndex(RGB(1, 2, 3)), 0);
    tagCHATCHSTYLE style{};
    style.nKind = 2;
    EXPECT_EQ(d.AddNewHatchStyle(style), 0);
    EXPECT_EQ(d.SetHatchStyle(4, style), 4);
    EXPECT_EQ(d.GetHatchStyle(0).nKind, 2);
    EXPECT_EQ(d.GetHatchStyle(1).nKind, 0);
}

TEST(DrawBook, TransformWithCopySelectsTheCopiesAndLeavesTheSources) {
    CDrawBook d;
    const int a = AddLineEle(d, 0);
    Select(d, {a});
    const CDRect before = d.GetEleRectOut(a);
    CMatric move = GetOffsetMatric(10, 0);
    d.Trans2DimSelected(&move, 1, 0);
    ASSERT_EQ(d.GetSelEleArray().GetSize(), 1);
    const int copy = d.GetSelEleArray()[0];
    EXPECT_NE(copy, a);
    EXPECT_DOUBLE_EQ(d.GetEleRectOut(a).left, before.left);
    EXPECT_DOUBLE_EQ(d.GetEleRectOut(copy).left, before.left + 10);
    EXPECT_EQ(d.GetRelGraphSet(copy)->GetGraphType(d.GetEleTypeID(copy)), 14);
}

TEST(DrawBook, CopyCarriesEngravingRecordsAndSharesEqualKnives) {
    CDrawBook src, dest;
    const int a = AddLineEle(src, 0);
    tagGRAVEKNIFEPARA knife{};
    knife.dKnifeAngle = 30;
    auto* rec = new tagGRAVEDATA;
    rec->nKnifeIndex = src.GetGraveManager().AddKnife(knife);
    rec->dDepth = 0.3;
    src.GetGraveManager().AddAnGraveData(a, rec);
    const int c1 = src.CopyEleToDest(&dest, a, 0, 1);
    const int c2 = src.CopyEleToDest(&dest, a, 0, 0);
    EXPECT_EQ(dest.IsEleExist(c1, 0), 1);
    EXPECT_EQ(dest.IsEleExist(c2, 0), 0);
    EXPECT_EQ(dest.GetGraveManager().GetKnifeNumber(), 1);
    tagGRAVEKNIFEPARA shared;
    dest.GetGraveManager().GetKnifePara(shared, 0);
    EXPECT_EQ(int(shared.nRefCount), 2);
    EXPECT_DOUBLE_EQ(dest.GetGraveManager().GetEleMaxHeight(c2), 0.3);
}

// The bytes of rings as a body stores them.
std::string RingBytes(const CRingArray& rings) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const_cast<CRingArray&>(rings).WriteToFile(ar);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// A copy keeps the shape: its kind, rectangle, rings and (for a thick line) its outline, so the
// copy of the copy writes the body of the original.
TEST(DrawBook, ACopyKeepsTheShapeWithItsRectangleAndOutline) {
    CDrawBook src, dest, back;
    CGraphSet* s = src.GetGraphSet();
    tagELEATTRIBUTE thin{1, 0, 0.0}, thick{2, 0, 0.8};
    CDPoint p(1, 2), q(7, 5);
    const int shapes[] = {s->AddRectangle(0, p, q, 0.3, &thick), s->AddEllipse(0, p, 4, 2, 0.5, &thin),
                          s->AddLine(0, p, q, &thick), s->AddStar(0, p, q, 5, &thin, 0.4)};
    for (int g : shapes) {
        const int id = src.AddAnEle(src.GetGraphSetIndex(), g, 0);
        const int copy = src.CopyEleToDest(&dest, id, 0, 1);
        ASSERT_GE(copy, 0);
        CGraphSet* d = dest.GetGraphSet();
        const int c = dest.GetEleTypeID(copy);
        EXPECT_EQ(d->GetGraphType(c), s->GetGraphType(g));
        EXPECT_EQ(d->GetGraphRect(c), s->GetGraphRect(g));
        EXPECT_EQ(d->GetGraphStatus(c), s->GetGraphStatus(g));
        ASSERT_EQ(d->GetGraphOutline(c) >= 0, s->GetGraphOutline(g) >= 0);
        if (s->GetGraphOutline(g) >= 0) {
            CRingArray mine, theirs;
            s->GetGraphRing(mine, s->GetGraphOutline(g));
            d->GetGraphRing(theirs, d->GetGraphOutline(c));
            EXPECT_EQ(RingBytes(theirs), RingBytes(mine));
        }
        ASSERT_GE(dest.CopyEleToDest(&back, copy, 0, 1), 0);
    }
    EXPECT_EQ(s->GetGraphOutline(shapes[0]) >= 0, true);
    EXPECT_TRUE(WriteBody(back) == WriteBody(src));
    EXPECT_TRUE(WriteBody(dest) == WriteBody(src));
}

} // namespace

namespace {

std::string FileText(CMemFile& f) {
    std::string s(size_t(f.GetLength()), '\0');
    f.SeekToBegin();
    f.Read(s.data(), UINT(s.size()));
    return s;
}

// The handles written after each group code 5, in order.
std::vector<std::string> Handles(const std::string& dxf) {
    std::vector<std::string> out;
    for (size_t at = dxf.find("\r\n5\r\n"); at != std::string::npos; at = dxf.find("\r\n5\r\n", at + 1)) {
        const size_t start = at + 5;
        out.push_back(dxf.substr(start, dxf.find("\r\n", start) - start));
    }
    return out;
}

TEST(DrawBookExport, PageOutlinesInPageOrderWithOneRunningDxfHandle) {
    CDrawBook d;
    AddLineEle(d, 0, 0);
    AddLineEle(d, 1, 5);
    AddLineEle(d, 0, 10);
    CMemFile dxf;
    d.WriteDXF(dxf, 0);
    const std::string text = FileText(dxf);
    // Two polylines of two vertices: polyline, vertex, vertex, seqend each, handles 3F on.
    const std::vector<std::string> want = {"3fd", "40d", "41d", "42d", "43d", "44d", "45d", "46d"};
    EXPECT_EQ(Handles(text), want) << text;
    // The first element's vertex (0, 0) comes before the third's (10, 0).
    EXPECT_LT(text.find("\r\n10\r\n0"), text.find("\r\n10\r\n10"));
    CMemFile plt, eps;
    d.WritePlt(plt, 1);
    d.WriteEps(eps, 1);
    EXPECT_NE(FileText(plt).find("PU200,0"), std::string::npos) << FileText(plt); // x 5 mm
    EXPECT_FALSE(FileText(eps).empty());
}

} // namespace
