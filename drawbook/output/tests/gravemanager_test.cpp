// The engraving manager: record ids and their reuse, the shared knife table, knife lists, moves,
// layers, blank moves, record reset, output rectangles, element order, and the engraving data
// block saved and loaded.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/gravehelpers.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/sortregion.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

// Builds small records by hand, gives them to a CGraveManager under an element id, and checks what
// the manager's calls return or leave behind. The manager keeps the very pointer it is given, so a
// test can still see through it what a move did; a record that was refused stays with the test,
// which deletes it. The blank tests share one set of records and work out the extent again on
// their own, so the rectangles MoveBlank returns are not checked against themselves. The GraveBody
// tests pass blocks through a memory archive, partly written by Save and partly put together byte
// by byte. Knives have to be in the table before records that name them are loaded.
tagGRAVEDATA* Record(int knife, int outputKind = 1) {
    auto* d = new tagGRAVEDATA;
    d->nKnifeIndex = knife;
    d->nOutputKind = outputKind;
    return d;
}

// Order and repeats are kept, so a comparison with a vector also checks the sorting and the
// removal of duplicates.
std::vector<int> Words(const CWordArray& a) {
    std::vector<int> v;
    for (INT_PTR k = 0; k < a.GetSize(); ++k)
        v.push_back(a[k]);
    return v;
}

TEST(GraveManager, FreedIdsAreReusedInRemovalOrder) {
    CGraveManager m;
    tagGRAVEKNIFEPARA knife{};
    // The same knife is added three times, once for each record below, because removing a record
    // gives back one use of its knife.
    const int k = m.AddKnife(knife);
    for (int i = 0; i < 2; ++i)
        m.AddKnife(knife);
    EXPECT_EQ(m.AddAnGraveData(5, Record(k)), 1);
    EXPECT_EQ(m.AddAnGraveData(5, Record(k)), 2);
    EXPECT_EQ(m.AddAnGraveData(5, Record(k)), 3);
    // The result says whether anything was removed, not how many: three records go and 1 comes
    // back, then the second call finds none and gives 0.
    EXPECT_EQ(m.RemoveGraveData(5), 1);
    EXPECT_EQ(m.RemoveGraveData(5), 0);
    EXPECT_EQ(m.IsGraveHasData(5), 0);
    // Ids 1, 2 and 3 were freed in that order and the first freed is handed out first. Taking the
    // last freed id first would give 3 here.
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 1);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 2);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 3);
    EXPECT_EQ(m.AddAnGraveData(6, Record(0)), 4); // the record count plus 1
}

// Name, colour and id take no part in the comparison of knives, while nKnifePara2 does. So renamed
// falls on entry 0 and raises its count to 2, and speed gets entry 1.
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
    // AddKnife writes to the knife passed in: the count was 0 before the call. The copies renamed
    // and speed were taken earlier and do not carry it.
    EXPECT_EQ(int(a.nRefCount), 1);
    EXPECT_EQ(m.AddKnife(renamed), 0);
    EXPECT_EQ(m.AddKnife(speed), 1);
    tagGRAVEKNIFEPARA got;
    m.GetKnifePara(got, 0);
    EXPECT_EQ(int(got.nRefCount), 2);
    // got still holds knife 0 with angle 30, so reading 0 shows that an index outside the table
    // overwrites the target instead of leaving it alone.
    m.GetKnifePara(got, 5);
    EXPECT_EQ(double(got.dKnifeAngle), 0.0);
    CWordArray none;
    tagGRAVEKNIFEPARA one[1];
    // An empty list still fills one knife, with an angle of 6, so the array passed needs room for
    // at least one.
    m.GetKnifeParas(one, none);
    EXPECT_EQ(double(one[0].dKnifeAngle), 6.0);
    CWordArray list;
    // The words are table indexes. 1 is the last entry and 7 lies outside, which gives a knife
    // with angle 0 in its own slot, so later slots stay in step with the list.
    list.Add(1);
    list.Add(7);
    tagGRAVEKNIFEPARA two[2];
    m.GetKnifeParas(two, list);
    // speed was added with id 0; the 1 read back matches its index in the table.
    EXPECT_EQ(int(two[0].nKnifeID), 1);
    EXPECT_EQ(double(two[1].dKnifeAngle), 0.0);
}

TEST(GraveManager, RemovingTheLastUseOfAKnifeShiftsLaterIndexes) {
    CGraveManager m;
    tagGRAVEKNIFEPARA k[3] = {};
    // Different widths keep the three knives apart, so each has its own entry with a single use.
    for (int i = 0; i < 3; ++i)
        k[i].dKnifeWidth = i + 1;
    for (int i = 0; i < 3; ++i)
        m.AddKnife(k[i]);
    m.AddAnGraveData(1, Record(0));
    m.AddAnGraveData(2, Record(1));
    m.AddAnGraveData(3, Record(2));
    // The record of element 2 held the one use of knife 1, so the table shrinks from 3 to 2.
    // Indexes above the removed one must drop by one, or element 3 would name entry 2, which no
    // longer exists.
    m.RemoveGraveData(2);
    EXPECT_EQ(m.GetKnifeNumber(), 2);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> out;
    m.GetGraveData(3, out);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0]->nKnifeIndex, 1);
    // Indexes below and beyond the table are ignored.
    m.RemoveKnife(-1);
    m.RemoveKnife(9);
    EXPECT_EQ(m.GetKnifeNumber(), 2);
}

// The order follows the id list and, within an element, the order of adding. Element 2 gives 2 and
// 1 with the laser's 5 skipped, then element 1 repeats 2 and adds 0. The table is empty here, so
// the numbers come from the records alone.
TEST(GraveManager, KnifeNumbersKeepFirstUseOrderOfEngraverRecords) {
    CGraveManager m;
    m.AddAnGraveData(1, Record(2));
    m.AddAnGraveData(1, Record(0));
    m.AddAnGraveData(2, Record(5, 2)); // laser: not an engraver record
    m.AddAnGraveData(2, Record(2));
    m.AddAnGraveData(2, Record(1));
    CWordArray knives, ids;
    // A word already in the output must vanish: this list is emptied first, unlike the one of
    // GetAllLayerInfo.
    knives.Add(99);
    ids.Add(2);
    ids.Add(1);
    EXPECT_EQ(m.GetKnifeNumbers(knives, ids), 3);
    EXPECT_EQ(Words(knives), (std::vector<int>{2, 1, 0}));
}

// The offset applies to x and y of the point paths and to the rings; z is a depth and stays. rcEle
// keeps its old place.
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
    // The search for the greatest depth starts from 0, so -2 does not replace it, and an element
    // without records gives the same 0.
    EXPECT_EQ(m.GetEleMaxHeight(4), 0.0); // negative depths give 0
    EXPECT_EQ(m.GetEleMaxHeight(8), 0.0);
}

// Ids start at 1 and run across all elements, so 65535, the largest 16-bit value, bounds the whole
// manager and not one element.
TEST(GraveManager, IdsStopAt65535) {
    CGraveManager m;
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(m.AddAnGraveData(i, new tagGRAVEDATA), i + 1);
    auto* extra = new tagGRAVEDATA;
    // The refused record is not taken over, so the caller still has to delete it.
    EXPECT_EQ(m.AddAnGraveData(0, extra), -1);
    delete extra;
    EXPECT_EQ(m.GetGraveDataNumber(), 65535);
}

TEST(GraveManager, LayersAreListedOnceAscending) {
    CGraveManager m;
    for (int layer : {3, 1, 3, 2}) {
        auto* d = Record(0);
        d->style.SetLayer(layer);
        m.AddAnGraveData(1, d);
    }
    CWordArray out;
    m.GetAllLayerInfo(out);
    EXPECT_EQ(Words(out), (std::vector<int>{1, 2, 3}));
    CWordArray held;
    held.Add(5);
    held.Add(2);
    // The held words 5 and 2 are merged with layers 1, 2 and 3: the 2 appears once and the whole
    // list is sorted, not just the added part.
    m.GetAllLayerInfo(held); // words already held stay, once
    EXPECT_EQ(Words(held), (std::vector<int>{1, 2, 3, 5}));
}

// Three records: point paths, rings with lead figures, and a single point (no extent), in a
// blank 100 high.
void FillBlankRecords(CGraveManager& m) {
    auto* points = Record(0);
    points->arrPoint.Add(C3DDPoint(10, 20, 1));
    points->arrPoint.Add(C3DDPoint(30, 50, 2));
    points->arrPointCount.Add(2);
    m.AddAnGraveData(1, points);
    auto* rings = Record(0);
    rings->ringPath.AddRectangle(CDPoint(40, 5), CDPoint(60, 15), 0);
    rings->arrLeadIn.Add(LineFigure(CDPoint(35, 5), CDPoint(40, 5)));
    // The lead-out ends at y 0, which mirrors to 100. The extent expected of these records stops
    // at 95, so lead figures do not widen a record's rectangle.
    rings->arrLeadOut.Add(LineFigure(CDPoint(40, 5), CDPoint(45, 0)));
    m.AddAnGraveData(2, rings);
    auto* dot = Record(0);
    // Far from the rest on purpose: if the dot counted, the extent would stretch to 500.
    dot->arrPoint.Add(C3DDPoint(500, 500, 0));
    dot->arrPointCount.Add(1);
    m.AddAnGraveData(3, dot);
}

// The union of the records' rectangles, mirrored in the height h, and the reference point of an
// origin code on it.
CDRect MirroredUnion(CGraveManager& m, double h) {
    CDRect all;
    // The first rectangle replaces the default one instead of being joined to it, so the default's
    // own coordinates cannot enter the union.
    bool any = false;
    for (int k = 0; k < m.GetGraveDataNumber(); ++k) {
        CDRect r = GetOutRect(m.GetGraveDataAt(k));
        // Mirroring swaps the edges, so top comes from the old bottom and stays the smaller: 20 to
        // 50 in a height of 100 becomes 50 to 80.
        r.SetRect(r.left, h - r.bottom, r.right, h - r.top);
        // Both sides must be tiny for a record to be skipped; a level or upright line has one long
        // side and counts.
        if (r.Width() < 1e-5 && r.Height() < 1e-5) continue;
        if (any)
            all |= r;
        else
            all = r;
        any = true;
    }
    return all;
}

// Line rectangles are widened by 2e-5 across a thin side.
void ExpectRect(const CDRect& a, const CDRect& b) {
    EXPECT_NEAR(a.left, b.left, 1e-4);
    EXPECT_NEAR(a.top, b.top, 1e-4);
    EXPECT_NEAR(a.right, b.right, 1e-4);
    EXPECT_NEAR(a.bottom, b.bottom, 1e-4);
}

// Codes 0 to 3 go round the corners from left top by way of left bottom, and 4 is the centre. The
// code indexes the array directly, so it must lie in 0 to 4.
CDPoint ReferencePoint(const CDRect& r, int origin) {
    const CDPoint at[] = {{r.left, r.top},
                          {r.left, r.bottom},
                          {r.right, r.bottom},
                          {r.right, r.top},
                          {(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
    return at[origin];
}

TEST(GraveManager, BlankMovesPutTheReferencePointAtTheOriginAndRestoreUndoesThem) {
    CDRect blank(0, 0, 200, 100);
    for (int origin = 0; origin <= 4; ++origin) {
        SCOPED_TRACE(origin);
        CGraveManager m;
        FillBlankRecords(m);
        // Mirrored in 100: points 10..30 x 50..80, rings 40..60 x 85..95; the dot is left out.
        const CDRect before = MirroredUnion(m, 100);
        ExpectRect(before, CDRect(10, 50, 60, 95));
        CDRect moved;
        // With 1 as second argument the extent of the records decides the move, not the blank; its
        // height of 100 serves for the mirroring.
        const CDRect r = m.MoveBlank(blank, 1, origin, moved);
        // The extent is measured again from the moved records, independently of the two rectangles
        // the call gives back.
        const CDPoint ref = ReferencePoint(MirroredUnion(m, 100), origin);
        EXPECT_NEAR(ref.x, 0, 1e-12);
        EXPECT_NEAR(ref.y, 0, 1e-12);
        const CDPoint corner = ReferencePoint(before, origin);
        // The returned rectangle has the size of the extent, 50 by 45, but its left top is the old
        // reference point, which is the shift. For origin 2 that point is (60, 95), giving 60, 95,
        // 110, 140.
        ExpectRect(r, CDRect(corner.x, corner.y, corner.x + 50, corner.y + 45));
        // x falls by the shift while y grows by it, since the records' heights run against the
        // mirrored ones. For origin 2 the extent 10, 50, 60, 95 becomes -50, 145, 0, 190.
        ExpectRect(moved, CDRect(before.left - r.left, before.top + r.top, before.right - r.left,
                                 before.bottom + r.top));
        CDRect back = r;
        // Undoing takes the returned rectangle, whose left top holds the shift, and not moved.
        m.RestoreBlank(back);
        CGraveManager fresh;
        FillBlankRecords(fresh);
        // The dot is compared as well: it has no say in the extent but must end up where it began.
        for (int k = 0; k < 3; ++k) {
            const tagGRAVEDATA* a = m.GetGraveDataAt(k);
            const tagGRAVEDATA* b = fresh.GetGraveDataAt(k);
            for (INT_PTR p = 0; p < a->arrPoint.GetSize(); ++p) {
                EXPECT_NEAR(a->arrPoint[p].x, b->arrPoint[p].x, 1e-12);
                EXPECT_NEAR(a->arrPoint[p].y, b->arrPoint[p].y, 1e-12);
                // z is compared exactly because the moves leave it alone, whereas x and y may
                // carry rounding from being shifted there and back.
                EXPECT_EQ(a->arrPoint[p].z, b->arrPoint[p].z);
            }
            // Two of the records have no rings, so ring 0 is asked for its figures only where it
            // exists.
            const int figures = a->ringPath.GetRingNumbers() > 0 ? a->ringPath.GetRingFigureNumber(0) : 0;
            for (int f = 0; f < figures; ++f) {
                const tagFIGURE fa = a->ringPath.GetFigure(0, f), fb = b->ringPath.GetFigure(0, f);
                EXPECT_NEAR(fa.P0.x, fb.P0.x, 1e-12);
                EXPECT_NEAR(fa.P0.y, fb.P0.y, 1e-12);
                EXPECT_NEAR(fa.P3.x, fb.P3.x, 1e-12);
                EXPECT_NEAR(fa.P3.y, fb.P3.y, 1e-12);
            }
            for (int f = 0; f < a->arrLeadIn.GetSizes(); ++f) {
                EXPECT_NEAR(a->arrLeadIn.GetAt(f).P3.x, b->arrLeadIn.GetAt(f).P3.x, 1e-12);
                EXPECT_NEAR(a->arrLeadIn.GetAt(f).P3.y, b->arrLeadIn.GetAt(f).P3.y, 1e-12);
                EXPECT_NEAR(a->arrLeadOut.GetAt(f).P3.x, b->arrLeadOut.GetAt(f).P3.x, 1e-12);
                EXPECT_NEAR(a->arrLeadOut.GetAt(f).P3.y, b->arrLeadOut.GetAt(f).P3.y, 1e-12);
            }
        }
    }
}

TEST(GraveManager, BlankMoveByTheBlankItself) {
    CGraveManager m;
    FillBlankRecords(m);
    CDRect blank(5, 10, 205, 110), moved;
    // With 0 the blank itself is the extent, taken without mirroring. Its right bottom, (205,
    // 110), is the shift, and its size of 200 by 100 gives the returned 205, 110, 405, 210.
    const CDRect r = m.MoveBlank(blank, 0, 2, moved);
    EXPECT_EQ(r, CDRect(205, 110, 405, 210));
    EXPECT_EQ(moved, CDRect(5 - 205, 10 + 110, 205 - 205, 110 + 110));
    EXPECT_DOUBLE_EQ(m.GetGraveDataAt(0)->arrPoint[0].x, 10 - 205);
    EXPECT_DOUBLE_EQ(m.GetGraveDataAt(0)->arrPoint[0].y, 20 + 110);
}

TEST(GraveManager, BlankMovesOfNothingOrOfDegenerateRectangles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An unset rectangle, one without size, one whose right and bottom lie before its left and
    // top, and one with NaN edges.
    const CDRect blanks[] = {CDRect(), CDRect(10, 10, 10, 10), CDRect(50, 80, 0, 0), CDRect(nan, 0, 1, nan)};
    for (const CDRect& b : blanks)
        for (int use = 0; use < 2; ++use)
            for (int origin = 0; origin <= 4; ++origin) {
                // No values are expected in these loops; the calls just have to come back, with
                // records and without, for both extents and each origin code.
                CGraveManager empty;
                CDRect blank = b, moved;
                CDRect r = empty.MoveBlank(blank, use, origin, moved);
                empty.RestoreBlank(r);
                CGraveManager m;
                FillBlankRecords(m);
                r = m.MoveBlank(blank, use, origin, moved);
                m.RestoreBlank(r);
            }
    CGraveManager empty;
    CDRect blank(0, 0, 10, 10), moved;
    EXPECT_EQ(empty.MoveBlank(blank, 1, 2, moved), CDRect()); // no record: no extent
    // Origin codes beyond 0 to 4 break the callers' contract: checked in debug builds.
    EXPECT_DEBUG_DEATH(empty.MoveBlank(blank, 0, 5, moved), "assertion failed");
}

TEST(GraveManager, ResettingARecordKeepsWhatItNames) {
    CGraveManager m;
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        tagGRAVEDATA d;
        // Each field gets a value that tells a cleared field from a kept one afterwards.
        d.arrPoint.Add(C3DDPoint(1, 1, 1));
        d.arrPointCount.Add(1);
        d.ringPath.AddRectangle(CDPoint(0, 0), CDPoint(1, 1), 0);
        d.arrRingProp.Add(1);
        d.arrPassKey.Add(2);
        d.arrLeadIn.Add(LineFigure(CDPoint(0, 0), CDPoint(1, 0)));
        d.arrLeadOut.Add(LineFigure(CDPoint(0, 0), CDPoint(1, 0)));
        d.arrSurface.Add(tagSURFACEPARA{});
        d.arrSurfacePoint.Add(C3DDPoint());
        d.nKnifeIndex = 4;
        d.rcEle = CDRect(1, 2, 3, 4);
        d.nPartFill = 1;
        d.dFeedSpeed = 9;
        // The handle passes to the record, so the test does not free it.
        d.hBWImage = GlobalAlloc(GMEM_MOVEABLE, 64); // a reused record lets its picture go
        tagGRAVEKNIFESTYLE style{};
        style.SetOutputKind(kind);
        // 0x10019 is 25 with bit 16 set as well; the record's own type comes out as 25, without
        // that bit.
        style.SetGraveType(0x10019);
        style.SetLayered(1);
        if (kind == 1) {
            style.SetGraveDepth(1.5);
            style.SetLayerDepth(0.25);
        } else {
            style.SetLaserValue(77);
            style.SetLayerCount(3);
        }
        m.InitSetGraveData(&d, style, 0.5);
        EXPECT_EQ(d.nOutputKind, kind);
        EXPECT_EQ(d.arrPoint.GetSize(), 0);
        EXPECT_EQ(d.arrSurface.GetSize(), 0);
        EXPECT_EQ(d.arrSurfacePoint.GetSize(), 0);
        EXPECT_EQ(d.arrLeadIn.GetSizes(), 0);
        EXPECT_EQ(d.arrLeadOut.GetSizes(), 0);
        EXPECT_EQ(std::memcmp(&d.style, &style, sizeof style), 0);
        EXPECT_EQ(d.bLayered, 1);
        EXPECT_EQ(d.nPartFill, 0);
        EXPECT_EQ(d.nGraveType, 25);
        EXPECT_EQ(d.hBWImage, nullptr);
        if (kind == 1) {
            // 1.5 from the style plus the 0.5 passed in. These fractions are exact in binary, so
            // the doubles can be compared for equality.
            EXPECT_EQ(d.dDepth, 2.0); // the style's depth and the extra depth
            EXPECT_EQ(d.dLayerDepth, 0.25);
        } else {
            // For output kind 2 the two depth fields hold integers in their first four bytes, so
            // they are copied out as such; read as doubles they would mean nothing. The extra
            // depth of 0.5 is not added to the laser value.
            INT laser, count;
            std::memcpy(&laser, &d.dDepth, 4);
            std::memcpy(&count, &d.dLayerDepth, 4);
            EXPECT_EQ(laser, 77);
            EXPECT_EQ(count, 3);
        }
        // Left as they were.
        EXPECT_EQ(d.arrPointCount.GetSize(), 1);
        // Rings, ring words and pass words stay, like the point count above, although the points
        // are gone. Whoever refills the record has to bring them back in step.
        EXPECT_EQ(d.ringPath.GetRingNumbers(), 1);
        EXPECT_EQ(Words(d.arrRingProp), (std::vector<int>{1}));
        EXPECT_EQ(Words(d.arrPassKey), (std::vector<int>{2}));
        EXPECT_EQ(d.nKnifeIndex, 4);
        EXPECT_EQ(d.rcEle, CDRect(1, 2, 3, 4));
        EXPECT_EQ(d.dFeedSpeed, 9);
    }
    tagGRAVEKNIFESTYLE style{};
    m.InitSetGraveData(nullptr, style, 0); // nothing to reset
}

TEST(GraveManager, OutputRectangleOfAnOutputKind) {
    CGraveManager m;
    auto add = [&](int kind, double l, double t, double r, double b) {
        auto* d = Record(0, kind);
        d->arrPoint.Add(C3DDPoint(l, t, 0));
        d->arrPoint.Add(C3DDPoint(r, b, 0));
        d->arrPointCount.Add(2);
        m.AddAnGraveData(1, d);
    };
    add(1, 10, 10, 20, 20);
    add(2, -5, 0, 5, 3);
    add(1, 15, 30, 40, 35);
    EXPECT_EQ(m.GetGraveOutRect(1), CDRect(10, 10, 40, 35)); // the default rectangle is replaced
    // Left would be -5 for kind 1 too if the kinds were mixed. A kind without records, like an
    // empty manager, gives the default rectangle.
    EXPECT_EQ(m.GetGraveOutRect(2), CDRect(-5, 0, 5, 3));
    EXPECT_EQ(m.GetGraveOutRect(3), CDRect());
    CGraveManager empty;
    EXPECT_EQ(empty.GetGraveOutRect(1), CDRect());
}

// Elements as rectangles on a page; their ids in the order SortOutEle gives.
TEST(GraveManager, ElementsAreOrderedUpsideDownWithinThePage) {
    CDrawBook book;
    CGraphSet* set = book.GetGraphSet();
    const int position = book.GetGraphSetIndex();
    tagELEATTRIBUTE attr{1, 0, 0};
    auto add = [&](double l, double t, double r, double b) {
        CArray<CDPoint, CDPoint> pts;
        pts.Add(CDPoint(l, t));
        pts.Add(CDPoint(r, t));
        pts.Add(CDPoint(r, b));
        pts.Add(CDPoint(l, b));
        // The first corner is repeated to close the outline.
        pts.Add(CDPoint(l, t));
        return book.AddAnEle(position, set->AddPolygon(0, pts, &attr), 0);
    };
    CDRect page(0, 50, 210, 250); // 200 high
    // Spanning y 10 to 30 it is seen as 170 to 190: below the element at 150 to 160 (40 to 50
    // upside down), which comes first.
    const int low = add(0, 10, 10, 30);
    const int high = add(50, 150, 60, 160);
    EXPECT_EQ(book.GetEleRectOut(low), CDRect(0, 10, 10, 30));
    CWordArray ids;
    // The list starts in the wrong order, so the sort has to change it.
    ids.Add(WORD(low));
    ids.Add(WORD(high));
    book.GetGraveManager().SortOutEle(ids, page);
    EXPECT_EQ(Words(ids), (std::vector<int>{high, low}));

    // Random elements: the order of SortRegion on the rectangles turned within 200.
    std::mt19937 rng(133);
    std::uniform_real_distribution<double> u(0, 190);
    CWordArray all, expected;
    std::vector<CDRect> turned;
    for (int k = 0; k < 40; ++k) {
        const double x = u(rng), y = u(rng);
        // Sides run from 2 to 11.5, so an element can reach 201.5, a little past the page height,
        // and have a negative top once turned.
        const int id = add(x, y, x + 2 + u(rng) / 20, y + 2 + u(rng) / 20);
        all.Add(WORD(id));
        expected.Add(WORD(id));
        const CDRect r = book.GetEleRectOut(id);
        turned.push_back(CDRect(r.left, 200 - r.bottom, r.right, 200 - r.top));
    }
    // Rectangle k belongs to id k of the list, and both lists start in the same order, so the two
    // sorts begin from equal input.
    SortRegion(expected, turned.data());
    book.GetGraveManager().SortOutEle(all, page);
    EXPECT_EQ(Words(all), Words(expected));

    CWordArray none;
    book.GetGraveManager().SortOutEle(none, page);
    EXPECT_EQ(none.GetSize(), 0);
    CGraveManager alone; // no drawing: the list stays
    alone.SortOutEle(ids, page);
    EXPECT_EQ(Words(ids), (std::vector<int>{high, low}));
}

// The engraving data of one element saved and loaded through a memory archive.
std::string Save(const CGraveManager& m, int ele) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        m.WriteGraveDataToFile(ar, ele);
        // Closing writes out what the archive still buffers; the length read below would otherwise
        // be too short.
        ar.Close();
    }
    std::string s(size_t(f.GetLength()), '\0');
    // Writing left the position at the end, so it goes back before the read.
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
    // A nonzero pattern in all bytes of the style shows up any byte that is not stored.
    std::memset(&d->style, 0x21, sizeof d->style);
    for (int k = 0; k < 70000; ++k) // a path longer than 16 bits can count
        d->arrPoint.Add(C3DDPoint(k, -k, 0.5));
    // Cut to 16 bits this count would come back as 4464.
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
    // The records name knife 0, and a record whose knife is outside the table is dropped on
    // loading.
    back.AddKnife(knife);
    // The block was saved for element 3 and is loaded for 8: the records take the id the caller
    // gives.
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
    // Saving again covers the fields not compared one by one. Equal bytes under another element id
    // also show that the block does not depend on that id.
    EXPECT_EQ(Save(back, 8), bytes);
}

TEST(GraveBody, RecordsThatBreakTheInvariantsAreDropped) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing.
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
             // The points make way for one closed ring with one pass word, which is sound by
             // itself, so the second ring word is the single thing wrong.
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
        // Three points in one path with one pass word is a sound record; each case then breaks one
        // rule.
        g.points = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
        g.paths = {3};
        g.passes = {1};
        c.change(g);
        Bytes b;
        // The block opens with the number of records. The sound one behind the changed one is
        // found only if a dropped record is still read to its last byte.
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
        // A broken record is not an early end, so no exception may come out.
        EXPECT_FALSE(Load(m, b.b, 1, 115));
        EXPECT_EQ(m.GetGraveDataNumber(), c.kept ? 2 : 1); // the sound record after it is read
    }
}

TEST(GraveBody, KnifeChunkKeepsEqualKnivesAndTheirCounts) {
    Bytes b;
    std::string knife(116, '\0');
    knife[112] = 5; // nRefCount
    // AddKnife would merge these two into one entry. Loading must not, since saved records name
    // knives by index and merging would shift the later ones.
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
    // The count comes from the stored bytes, not from the two equal entries.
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
    // The block is a 4-byte count and three records of equal length, as each holds one point, one
    // path and one pass word.
    const size_t each = (bytes.size() - 4) / 3;
    // The full length is left out, so each cut takes away at least one byte and loading must
    // report an early end.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CGraveManager back;
        back.AddKnife(knife);
        EXPECT_TRUE(Load(back, bytes.substr(0, cut), 1, 115)) << cut;
        // Below 4 bytes even the count is incomplete. A cut at 4 + each leaves one whole record,
        // and one byte less leaves none, because a partly read record is not kept.
        const int whole = cut < 4 ? 0 : int((cut - 4) / each);
        EXPECT_EQ(back.GetGraveDataNumber(), whole) << cut;
    }
}

} // namespace
