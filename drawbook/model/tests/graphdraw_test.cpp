// Drawing graph elements: the image cache gives the same pixels as drawing directly, before and
// after a zoom and a move; which elements are cached; cells released and taken again; what the
// machine outputs leave out; hit tests, snaps, split positions and part fills.
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr int kWidth = 640, kHeight = 320;

// A white memory DC; printing turns the cache off (drawing goes straight to the DC).
struct Surface {
    CDC dc;
    CBitmap bmp;
    // The bitmap the DC held at first. The destructor selects it again before bmp is destroyed,
    // since GDI does not delete a bitmap that is still selected into a DC.
    CBitmap* old = nullptr;
    explicit Surface(bool printing = false) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        // Keeps the screen's capabilities and sets just the printing flag, so both kinds of
        // surface draw at the same resolution and their pixels can be compared.
        if (printing) dc.SetDevice(gdi::GetScreenCaps(), TRUE);
        Clear();
    }
    ~Surface() { dc.SelectObject(old); }
    void Clear() { dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255)); }
    // Row by row from the top, so equal positions in two results are the same pixel.
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> p;
        p.reserve(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }
    // Counts what differs from the white background; something drawn in white would not be
    // counted.
    int Marked() const {
        int n = 0;
        for (COLORREF c : Pixels())
            n += c != RGB(255, 255, 255);
        return n;
    }
};

// None of the five colours is white, so what is drawn in them shows up in Marked.
void AddColours(CDrawBook& d) {
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(200, 30, 30), RGB(30, 160, 40), RGB(20, 40, 220),
                                RGB(120, 0, 140)};
    for (COLORREF c : colours) {
        CString name("c");
        d.AddColorRef(c, name);
    }
}

// A small closed ring element (a traced outline of lines) with its element record.
int AddRingEle(CDrawBook& d, double x, double y, double w, double h, int colour) {
    CRingArray rings;
    CArray<CDPoint, CDPoint> pts;
    for (CDPoint p : {CDPoint(x, y), CDPoint(x + w, y + h / 4), CDPoint(x + w * 3 / 4, y + h),
                      CDPoint(x, y + h * 3 / 4), CDPoint(x, y)})
        pts.Add(p);
    // The last point repeats the first, which closes the ring. The rectangle added next is ring 1,
    // the hole, from a quarter to half of the width and height.
    rings.AddNewRing(pts);
    rings.Add(CDRect(x + w / 4, y + h / 4, x + w / 2, y + h / 2), nullptr);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{colour, 0, 0};
    CGraphSet* s = d.GetGraphSet();
    // Returns the element id, not the graph index; callers pass it through GetEleTypeID before
    // they use the graph set.
    return d.AddAnEle(d.GetGraphSetIndex(), s->AddRingArray(0, rings, box, &attr, 1), 0);
}

// A page of mixed shapes (thick lines among them, whose outlines are cached ring elements) and
// 500 small ring elements on a grid.
void BuildPage(CDrawBook& d, std::vector<int>& rings) {
    AddColours(d);
    CGraphSet* s = d.GetGraphSet();
    const int set = d.GetGraphSetIndex();
    // The width of 1.5 gives the ellipse, the line and the star an outline graph of their own,
    // which goes through the cache too.
    tagELEATTRIBUTE thin{1, 0, 0}, thick{2, 0, 1.5}, blue{3, 0, 0};
    CDPoint a(330, 20), b(420, 70), c(480, 60), e(560, 40), f(600, 120);
    d.AddAnEle(set, s->AddRectangle(0, a, b, 0.3, &thin), 0);
    d.AddAnEle(set, s->AddEllipse(0, c, 40, 18, 0.5, &thick), 0);
    d.AddAnEle(set, s->AddLine(0, e, f, &thick), 0);
    CDPoint g(340, 150), h(460, 230), k(520, 200), v(520, 160);
    d.AddAnEle(set, s->AddRdRect(0, g, h, 8, 0.1, &blue, 1), 0);
    d.AddAnEle(set, s->AddStar(0, k, v, 5, &thick, 15), 0);
    CDPoint m(400, 280), p(450, 280), q(360, 270);
    d.AddAnEle(set, s->AddArc(0, m, 40, 25, 0, p, q, 8, 1, &thin), 0);
    for (int i = 0; i < 500; ++i) {
        // 25 columns and 20 rows; i = 27 is column 2 of row 1, at x = 29, y = 19.25. The steps of
        // 12.5 and 15.25 put elements at fractions of a pixel, so the comparison also covers
        // rounding.
        const double x = 4 + (i % 25) * 12.5, y = 4 + (i / 25) * 15.25;
        rings.push_back(AddRingEle(d, x, y, 9.5, 11, i % 5));
        // Every seventh element has its hole filled in a colour of its own.
        if (i % 7 == 0) s->ChangeElePartFill(d.GetEleTypeID(rings.back()), CDPoint(x + 3.5, y + 4), 4);
    }
}

TEST(GraphCache, CachedPageEqualsTheDirectlyDrawnPageBeforeAndAfterZoomAndMove) {
    CDrawBook d;
    std::vector<int> rings;
    BuildPage(d, rings);
    CGraphSet* s = d.GetGraphSet();
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    // Reaches far beyond the surface, so elements that fall off the bitmap after a zoom are still
    // drawn and the count of cached ones stays at 500.
    CDRect clip(-1000, -1000, 5000, 5000);
    // The printing surface bypasses the cache and serves as the reference picture.
    Surface cached, direct(true);

    auto compare = [&](const char* step) {
        SCOPED_TRACE(step);
        cached.Clear();
        direct.Clear();
        d.DrawPage(&cached.dc, &out, clip, 0, 0);
        d.DrawPage(&direct.dc, &out, clip, 0, 0);
        const std::vector<COLORREF> a = cached.Pixels(), b = direct.Pixels();
        int differ = 0;
        for (size_t i = 0; i < a.size(); ++i)
            differ += a[i] != b[i];
        EXPECT_EQ(differ, 0);
        // Two blank pages would be equal as well, so the reference must have a good deal drawn on
        // it.
        EXPECT_GT(direct.Marked(), 10000);
    };
    // Counts the 500 ring elements only; the outlines of the thick shapes are not in the list.
    auto cachedCount = [&] {
        int n = 0;
        for (int id : rings)
            n += s->IsEleCached(d.GetEleTypeID(id));
        return n;
    };

    int partFilled = 0;
    for (int id : rings)
        partFilled += s->NeedCancelPartFill(d.GetEleTypeID(id));
    // The filled ones are i = 0, 7, ..., 497, which makes 72. The fill point (x + 3.5, y + 4) lies
    // in the hole, which spans x + 2.375 to x + 4.75 and y + 2.75 to y + 5.5.
    EXPECT_EQ(partFilled, 72);
    compare("first draw fills the cache");
    EXPECT_EQ(cachedCount(), 500);
    compare("second draw copies from the cache");
    EXPECT_EQ(cachedCount(), 500);

    // The cached pictures were made for scale 1, so they have to be made again; copying the old
    // ones would show up as differing pixels.
    out.SetShowScale(2);
    compare("after a zoom");
    EXPECT_EQ(cachedCount(), 500);
    out.SetShowScale(1.5);
    compare("after a second zoom");

    // Moving the view by whole pixels keeps every cell; moving elements drops theirs.
    out.SetClientOrg(CDPoint(-6, -10));
    compare("after moving the view");
    for (int k = 0; k < 40; ++k)
        d.GetRelBaseSet(rings[size_t(k)])->MoveEle(d.GetEleTypeID(rings[size_t(k)]), CDPoint(2, 1.5));
    // Read before the next draw: 500 less the 40 moved elements. The draw that follows fills the
    // cache again, which brings the count back to 500.
    EXPECT_EQ(cachedCount(), 460);
    compare("after moving elements");
    EXPECT_EQ(cachedCount(), 500);
}

TEST(GraphCache, ElementsAtMost128PixelsOneWayAreCached) {
    struct Case {
        double w, h; // millimetres = pixels; the screen rectangle adds 2 on every side
        int cached;
    };
    // With the 2 pixels on every side a size grows by 4. 124 becomes 128 and is cached, 125
    // becomes 129 and is not if the other side is too long as well. One short side is enough: 124
    // x 300 gives 128 x 304 and is cached.
    for (const Case c : {Case{196, 96, 1}, Case{196, 196, 0}, Case{196, 124, 1}, Case{196, 125, 0},
                         Case{124, 300, 1}, Case{1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        CDrawBook d;
        AddColours(d);
        const int id = d.GetEleTypeID(AddRingEle(d, 10, 10, c.w, c.h, 1));
        CDrawOutput out;
        out.SetDeviceRes(1, 1);
        out.SetShowScale(1);
        CDRect clip(0, 0, 2000, 2000);
        Surface surface;
        // Caching is decided while drawing, so the element must be drawn once before IsEleCached
        // says anything about its size.
        d.GetGraphSet()->DrawSingleEle(&surface.dc, &out, clip, id);
        EXPECT_EQ(d.GetGraphSet()->IsEleCached(id), c.cached);
        if (c.cached) {
            const tagGRAPH g = d.GetGraphSet()->GetGraph(id);
            // rcCache holds left, top, right, bottom in pixels of the cache bitmap. The size is
            // rounded to whole pixels before the 4 are added, so 1 x 1 takes 5 x 5.
            EXPECT_EQ(g.rcCache[2] - g.rcCache[0], int(c.w + 0.5) + 4);
            EXPECT_EQ(g.rcCache[3] - g.rcCache[1], int(c.h + 0.5) + 4);
        }
    }
}

TEST(GraphCache, ZoomReleasesTheCellAndTakesANewOne) {
    CDrawBook d;
    AddColours(d);
    const int first = d.GetEleTypeID(AddRingEle(d, 10, 10, 20, 20, 1));
    const int second = d.GetEleTypeID(AddRingEle(d, 50, 10, 20, 20, 2));
    CGraphSet* s = d.GetGraphSet();
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    CDRect clip(0, 0, 2000, 2000);
    Surface surface;
    s->DrawSingleEle(&surface.dc, &out, clip, first);
    s->DrawSingleEle(&surface.dc, &out, clip, second);
    // A copy, kept so that the old place can still be looked up after the zoom has given the
    // element a new one.
    const tagGRAPH before = s->GetGraph(first);
    const CBitmapBuff& buff = s->GetBitmapBuff();
    // Cells are 16 pixels wide and high, and the row comes before the column: top / 16, then left
    // / 16. The owner is the graph index, or -1 for a free cell.
    EXPECT_EQ(buff.GetCellOwner(before.rcCache[1] / 16, before.rcCache[0] / 16), first);

    out.SetShowScale(3);
    s->DrawSingleEle(&surface.dc, &out, clip, first);
    const tagGRAPH after = s->GetGraph(first);
    EXPECT_EQ(after.bCached, 1);
    // 20 mm at scale 3 is 60 pixels, plus 2 on each side. At scale 1 it was 24, so the old region
    // could not hold the new picture.
    EXPECT_EQ(after.rcCache[2] - after.rcCache[0], 64);
    // The old cell went back; the new region lies where the first fit found room.
    EXPECT_EQ(buff.GetCellOwner(before.rcCache[1] / 16, before.rcCache[0] / 16), -1);
    EXPECT_EQ(buff.GetCellOwner(after.rcCache[1] / 16, after.rcCache[0] / 16), first);

    // Removing an element frees its cells; geometry and colour changes drop the cache.
    s->RemoveEle(first);
    // A cell still owned by a removed element would be lost to later ones.
    EXPECT_EQ(buff.GetCellOwner(after.rcCache[1] / 16, after.rcCache[0] / 16), -1);
    out.SetShowScale(1);
    s->DrawSingleEle(&surface.dc, &out, clip, second);
    EXPECT_EQ(s->IsEleCached(second), 1);
    // The cached picture holds the old colour, so it must be dropped and not copied again.
    s->ChangeSelColorIndex(second, 3);
    EXPECT_EQ(s->IsEleCached(second), 0);
    // Filled output draws directly.
    out.SetFillOut(1);
    s->DrawSingleEle(&surface.dc, &out, clip, second);
    // The colour change had already dropped the cache, so a 0 here shows that the filled drawing
    // did not put the element back.
    EXPECT_EQ(s->IsEleCached(second), 0);
}

TEST(GraphDraw, MachineOutputLeavesOutCentreLinesCutLinesAndMarkedElements) {
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    CDRect clip(0, 0, 2000, 2000);
    // Status 0 draws for the screen and 1 for a machine. The cut line appears under both, so its
    // absence is due to the status and not to the line itself.
    struct Case {
        const char* name;
        int status; // draw status
        bool thick, cut, marked;
        bool drawn;
    };
    for (const Case c : {Case{"thick line on screen", 0, true, false, false, true},
                         Case{"thick line for a machine", 1, true, false, false, true},
                         Case{"cut line on screen", 0, false, true, false, true},
                         Case{"cut line for a machine", 1, false, true, false, false},
                         Case{"marked for a machine", 1, false, false, true, false}}) {
        SCOPED_TRACE(c.name);
        CDrawBook d;
        AddColours(d);
        CGraphSet* s = d.GetGraphSet();
        tagELEATTRIBUTE attr{1, 0, c.thick ? 4.0 : 0.0};
        CDPoint p(20, 40), q(200, 40);
        // Both calls return a graph index, which DrawSingleEle takes directly; no element record
        // is made here.
        const int id = c.cut ? s->AddCutLine(0, p, q, &attr) : s->AddLine(0, p, q, &attr);
        if (c.marked) s->SetGraphStatus(id, kGraphMarked);
        // The output is shared by all cases, so the status must be set again for each one.
        out.SetDrawStatus(c.status);
        // A printing surface, so the lines are drawn straight to the DC and not through the cache.
        Surface surface(true);
        s->DrawSingleEle(&surface.dc, &out, clip, id);
        EXPECT_EQ(surface.Marked() > 0, c.drawn);
        if (c.thick) {
            // The outline element's sides are drawn; the centre line only on the screen.
            EXPECT_NE(surface.dc.GetPixel(100, 38), RGB(255, 255, 255));
            EXPECT_NE(surface.dc.GetPixel(100, 42), RGB(255, 255, 255));
            // Compares two truth values: the pixel on the centre line is coloured exactly when the
            // status is 0.
            EXPECT_EQ(surface.dc.GetPixel(100, 40) != RGB(255, 255, 255), c.status == 0);
        }
    }
}

TEST(GraphEdit, HitTestStaysInsideTheStoredRectangle) {
    CDrawBook d;
    CGraphSet* s = d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint p(0, 0), q(10, 10);
    const int id = s->AddLine(0, p, q, &attr);
    // The distance from the line is 0.2 / 1.414, about 0.14, and so within 0.5. The next point,
    // (5, 6), is about 0.71 away.
    EXPECT_EQ(s->IsPointOnIt(CDPoint(5, 5.2), 0.5, id), 1);
    EXPECT_EQ(s->IsPointOnIt(CDPoint(5, 6), 0.5, id), 0);
    // Within tolerance of the end, but outside the rectangle.
    EXPECT_EQ(s->IsPointOnIt(CDPoint(10.1, 10.1), 0.5, id), 0);
    int ring = -1;
    // No graph has the index 9999; the call answers with the large distance 10000 instead of
    // failing.
    EXPECT_EQ(s->GetMinGraphPtDist(CDPoint(3, 3), 9999, ring), 10000.0);
}

TEST(GraphEdit, SnapsMoveXAndYIndependently) {
    CDrawBook d;
    CGraphSet* s = d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint p(0, 0), q(10, 20);
    const int id = s->AddLine(0, p, q, &attr);
    CDPoint near(0.3, -0.2);
    int found = 0;
    // Bit 4 asks for the end points and bit 8 for the middle. The point is changed in place, and
    // found is 3 when both x and y have snapped.
    s->GetNearHintPoint(near, id, 0.5, 4 + 8, found);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(near.x, 0);
    EXPECT_EQ(near.y, 0);
    // x is 0.3 from the first end and y is 0.2 from the second, so the result (0, 20) is a corner
    // that lies on neither end of the line.
    CDPoint mixed(0.3, 19.8);
    found = 0;
    s->GetNearHintPoint(mixed, id, 0.5, 4, found);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(mixed.x, 0);
    EXPECT_EQ(mixed.y, 20);
    // The middle point only with bit 8; a ring array gives no snap.
    CDPoint middle(5.2, 9.9);
    found = 0;
    // The middle of the line is (5, 10). Both coordinates are more than 0.5 from either end, so
    // bit 4 alone finds nothing and the point stays as it was for the next call.
    s->GetNearHintPoint(middle, id, 0.5, 4, found);
    EXPECT_EQ(found, 0);
    s->GetNearHintPoint(middle, id, 0.5, 8, found);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(middle.x, 5);
    CRingArray rings;
    rings.AddLine(p, q);
    CDRect box = rings.GetOutRect();
    const int ringEle = s->AddRingArray(0, rings, box, &attr, 1);
    // Only about 0.14 from the end of the same line, now stored as a ring array, so distance is
    // not what prevents the snap.
    CDPoint untouched(0.1, 0.1);
    found = 0;
    s->GetNearHintPoint(untouched, ringEle, 0.5, 4, found);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(untouched.x, 0.1);
}

TEST(GraphEdit, SplitPositionsOfCutLines) {
    CDrawBook d;
    CGraphSet* s = d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint v0(30, 0), v1(30, 100), h0(0, 40), h1(100, 40), o0(0, 0), o1(10, 10);
    s->AddCutLine(0, v0, v1, &attr);
    s->AddCutLine(0, h0, h1, &attr);
    s->AddCutLine(0, o0, o1, &attr);
    s->AddLine(0, v0, v1, &attr); // not a cut line
    // The arguments are the page and the direction: 0 for the x of vertical cut lines, 1 for the y
    // of horizontal ones. The slanted cut line counts in neither. With a null pointer the
    // positions are counted but not written.
    EXPECT_EQ(s->GetSplitPos(0, 0, nullptr), 1);
    double out[4] = {};
    EXPECT_EQ(s->GetSplitPos(0, 1, out), 1);
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(s->GetSplitPos(0, 0, out), 1);
    EXPECT_EQ(out[0], 30);
    // All the lines are on page 0, so page 1 has no positions.
    EXPECT_EQ(s->GetSplitPos(1, 0, nullptr), 0);
    // A cut line moves only across itself and is not stretched.
    CDRect before = s->GetGraphRect(0);
    // Doubling about the origin would take the line from x = 30 to x = 60. Index 0 is the vertical
    // cut line, the first graph added to this set.
    s->StretchEle(0, CDPoint(0, 0), 2, 2);
    EXPECT_TRUE(s->GetGraphRect(0) == before);
}

TEST(GraphEdit, PartFillsAreSetAndCancelled) {
    CDrawBook d;
    CGraphSet* s = d.GetGraphSet();
    CRingArray rings;
    rings.Add(CDRect(0, 0, 10, 10), nullptr);
    rings.Add(CDRect(3, 3, 7, 7), nullptr);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{2, 0, 0};
    const int id = s->AddRingArray(0, rings, box, &attr, 1);
    EXPECT_EQ(s->NeedCancelPartFill(id), 0);
    // Without a part fill there is nothing to cancel, and the result is 0.
    EXPECT_EQ(s->CancelPartFill(id), 0);
    // The point lies outside both rings, so nothing is filled.
    EXPECT_EQ(s->ChangeElePartFill(id, CDPoint(20, 20), 4), 0);
    // A point in the hole fills the hole only; the rest keeps the element's colour.
    EXPECT_EQ(s->ChangeElePartFill(id, CDPoint(5, 5), 4), 1);
    CRingArray now;
    s->GetGraphRing(now, id);
    // Ring attributes are colour indices here: the outer ring gets the element's colour 2 and the
    // hole the new colour 4.
    EXPECT_EQ(now.GetRingAttr(0), 2);
    EXPECT_EQ(now.GetRingAttr(1), 4);
    EXPECT_EQ(s->NeedCancelPartFill(id), 1);
    // An index below zero is answered with 0.
    EXPECT_EQ(s->NeedCancelPartFill(-1), 0);
    EXPECT_EQ(s->CancelPartFill(id), 1);
    CRingArray reset;
    s->GetGraphRing(reset, id);
    // Cancelling sets both rings to 0; the outer ring does not keep the 2 it had during the fill.
    EXPECT_EQ(reset.GetRingAttr(0), 0);
    EXPECT_EQ(reset.GetRingAttr(1), 0);
}

TEST(GraphEdit, StretchesKeepTheBaseAndRefuseFactorsThatCannotBeUndone) {
    CDrawBook d;
    CGraphSet* s = d.GetGraphSet();
    tagELEATTRIBUTE attr{0, 0, 0};
    CDPoint p(10, 10), q(20, 30);
    const int id = s->AddRectangle(0, p, q, 0, &attr);
    // Seen from (10, 10), the width 10..20 doubles to 10..30 and the height 10..30 halves to
    // 10..20.
    s->StretchEle(id, CDPoint(10, 10), 2, 0.5);
    CDRect r = s->GetGraphRect(id);
    EXPECT_NEAR(r.left, 10, 1e-4);
    EXPECT_NEAR(r.right, 30, 1e-4);
    EXPECT_NEAR(r.bottom, 20, 1e-4);
    EXPECT_EQ(s->GetGraphType(id), 3); // stretched in place, still a rectangle
    // A factor this close to zero would flatten the shape so far that stretching back could not
    // restore it, so the call leaves the rectangle alone.
    s->StretchEle(id, CDPoint(0, 0), 0.000009, 1);
    EXPECT_TRUE(s->GetGraphRect(id) == r);
    // The same limit for the form with two rectangles: the source is only 0.000009 wide, so the
    // call is refused although the target is an ordinary size.
    CDRect from(0, 0, 0.000009, 5), to(0, 0, 10, 10);
    s->StretchEle(id, from, to, 0);
    EXPECT_TRUE(s->GetGraphRect(id) == r);
    CDRect from2 = r, to2(100, 100, 120, 130);
    // Maps 10..30 x 10..20 onto 100..120 x 100..130, a shift in x and a threefold stretch in y.
    // The stored rectangle must equal the target exactly, the rings within 1e-4.
    s->StretchEle(id, from2, to2, 0);
    EXPECT_TRUE(s->GetGraphRect(id) == to2);
    CRingArray rings;
    s->GetGraphRing(rings, id);
    const CDRect real = rings.GetOutRect();
    EXPECT_NEAR(real.left, 100, 1e-4);
    EXPECT_NEAR(real.bottom, 130, 1e-4);
    // Stretched as a member of a group, and with its outline, each stored rectangle stays the
    // extent of its own rings.
    tagELEATTRIBUTE thick{0, 0, 2};
    CDPoint a(0, 0), b(10, 10);
    const int owner = s->AddRectangle(0, a, b, 0, &thick);
    const int outline = s->GetGraphOutline(owner);
    ASSERT_GE(outline, 0);
    // The group's rectangle is larger than the element. x doubles from -5..20 to -10..40, which
    // takes the owner's 0..10 to 0..20, while y stays. Storing the group's target for the element
    // would make its rectangle too large.
    CDRect group(-5, -5, 20, 20), wider(-10, -5, 40, 20);
    s->StretchEle(owner, group, wider, 0);
    for (int e : {owner, outline}) {
        CRingArray r;
        s->GetGraphRing(r, e);
        const CDRect want = r.GetOutRect(), got = s->GetGraphRect(e);
        EXPECT_NEAR(got.left, want.left, 1e-4) << e;
        EXPECT_NEAR(got.right, want.right, 1e-4) << e;
        EXPECT_NEAR(got.top, want.top, 1e-4) << e;
        EXPECT_NEAR(got.bottom, want.bottom, 1e-4) << e;
    }
}

TEST(GraphEdit, OverlapRemovalMakesANewElementBesideTheOld) {
    CDrawBook d;
    CGraphSet* s = d.GetGraphSet();
    CRingArray rings;
    rings.Add(CDRect(0, 0, 10, 10), nullptr);
    rings.Add(CDRect(5, 5, 15, 15), nullptr);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{1, 0, 0};
    const int ele = d.AddAnEle(d.GetGraphSetIndex(), s->AddRingArray(0, rings, box, &attr, 1), 0);
    // Takes a graph index but returns the id of a new element, hence GetEleTypeID(made) below. The
    // old element stays in the set.
    const int made = s->DelGraphIntersect(d.GetEleTypeID(ele));
    ASSERT_GE(made, 0);
    EXPECT_NE(made, ele);
    EXPECT_TRUE(s->IsGraphExist(d.GetEleTypeID(ele)));
    CRingArray merged;
    s->GetGraphRing(merged, d.GetEleTypeID(made));
    // The squares share 5..10 in both directions, so their two rings become one.
    EXPECT_EQ(merged.GetRingNumbers(), 1);
    CDPoint centre;
    // The merged shape has no radius centre, so the result is 0. The ellipse with equal radii
    // below has one and gives back the centre it was built with.
    EXPECT_EQ(s->GetRadiusCenter(d.GetEleTypeID(made), centre), 0);
    CDPoint c(3, 4);
    const int circle = s->AddEllipse(0, c, 2, 2, 0, &attr);
    EXPECT_EQ(s->GetRadiusCenter(circle, centre), 1);
    EXPECT_NEAR(centre.x, 3, 1e-9);
    EXPECT_NEAR(centre.y, 4, 1e-9);
}

} // namespace
