// The drawing's engraving preparation: inlays, page and board results, the continuous laser
// line with its detours, and a drawing of text, graphs and a picture whose records come back
// the same from the document body.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/dibs.h"
#include "drawbook/output/tests/gravefixture.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/tests/textfixture.h"
#include "ringcore/boolean/linesplit.h"
#include "ringcore/model/flatten.h"

using namespace gravetest;

namespace {

// Stores the rings in the graph set and wraps the stored graph in an element on the given page.
// The returned value is the element id, which the tests pass on to the selection and to Records.
int AddGraph(CDrawBook& d, CRingArray& rings, int page = 0) {
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{1, 0, 0.0};
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRingArray(page, rings, box, &attr, 1), page);
}

// A one-ring element on page 0, with x and y as the low corner: side 10 at (5, 5) covers 5 to 15
// on both axes.
int AddSquare(CDrawBook& d, double x, double y, double side) {
    CRingArray r;
    Square(r, x, y, side);
    return AddGraph(d, r);
}

// The record's points without z. The paths are joined end to end with no mark between them; their
// lengths are only in arrPointCount.
std::vector<CDPoint> Points(const tagGRAVEDATA& d) {
    std::vector<CDPoint> out;
    for (INT_PTR k = 0; k < d.arrPoint.GetSize(); ++k)
        out.push_back(CDPoint(d.arrPoint[k].x, d.arrPoint[k].y));
    return out;
}

// Only the base is selected, yet the other elements decide its record. The base covers 0 to 50
// with a hole from 20 to 40, so the three squares stand for the cases solid part, hole and clear
// of the base.
TEST(GraveEntry, InlayTakesTheElementsInsideTheBaseUnderTheBase) {
    CDrawBook d;
    CRingArray base;
    Square(base, 0, 0, 50);
    Square(base, 20, 20, 20); // a hole
    const int b = AddGraph(d, base);
    const int inside = AddSquare(d, 5, 5, 10);
    const int inHole = AddSquare(d, 25, 25, 5); // inside the rectangle, its figure in the hole
    const int outside = AddSquare(d, 60, 0, 10);
    d.AppendNewSelEleID(b);
    tagGRAVEKNIFESTYLE s = EngraverStyle(4);
    s.SetOption(0);
    tagGRAVEKNIFEPARA k = StraightKnife(0.5);
    d.PrepareSelGraveData(nullptr, s, k, k, 0, 2);
    // The call takes the style by reference and changes it: the 0 set above comes back as 1.
    EXPECT_EQ(s.GetOption(), 1);
    CGraveManager& m = d.GetGraveManager();
    // The squares get no records of their own; what is kept of them appears among the base's
    // rings.
    for (int id : {inside, inHole, outside})
        EXPECT_TRUE(Records(m, id).empty());
    const auto records = Records(m, b);
    ASSERT_EQ(records.size(), 1u);
    const CRingArray& rings = records[0]->ringPath;
    // The base's outline, its hole and the square from 5 to 15.
    ASSERT_EQ(rings.GetRingNumbers(), 3);
    CFigureArray ring;
    for (int r = 0; r < 3; ++r) {
        rings.GetRing(ring, r);
        const CDRect box = ring.GetOutRect();
        // Only the square in the hole, 25 to 30, would fit between 24 and 31. The hole itself
        // starts at 20 and the kept square at 5, so neither trips the check.
        EXPECT_FALSE(box.left > 24 && box.right < 31) << "the element in the hole is left out";
    }
}

// The first run leaves a record behind on purpose: the zeros that follow then show that preparing
// a page without elements clears earlier results, knives included, and not just that nothing was
// added.
TEST(GraveEntry, PageOfNoElementEmptiesTheManager) {
    CDrawBook d;
    AddSquare(d, 0, 0, 10);
    tagGRAVEKNIFESTYLE s = EngraverStyle(4);
    tagGRAVEKNIFEPARA k = StraightKnife(0.5);
    EXPECT_EQ(d.PrepareAllGraveData(nullptr, s, k, k, 0, 0), 1);
    EXPECT_EQ(d.GetGraveManager().GetGraveDataNumber(), 1);
    EXPECT_EQ(d.PrepareAllGraveData(nullptr, s, k, k, 0, 3), 0);
    EXPECT_EQ(d.GetGraveManager().GetGraveDataNumber(), 0);
    EXPECT_EQ(d.GetGraveManager().GetKnifeNumber(), 0);
    EXPECT_EQ(d.PrepareLineSplitData(nullptr, 3, CDPoint(0, 0)), 0);
    EXPECT_EQ(d.GetGraveManager().GetGraveDataNumber(), 0);
}

// The board covers 0 to 100 and the content 10 to 30. The same board is prepared three times, and
// each run must replace the board's records, since the later checks read the first record or
// expect exactly one.
TEST(GraveEntry, BoardKindElevenFillsTheBoardAloneAsLineFill) {
    CDrawBook d;
    const int board = AddSquare(d, 0, 0, 100);
    AddSquare(d, 10, 10, 20);
    tagGRAVEKNIFESTYLE s = EngraverStyle(11);
    s.SetOption(1);
    s.SetLaserOption(1);
    tagGRAVEKNIFEPARA k = StraightKnife(2.0);
    // The result is 2, the number of elements on the page, although the board ends up with a
    // single record.
    EXPECT_EQ(d.PrepareChapterGraveData(nullptr, board, s, k, k, 0, 0, 0.0), 2);
    const auto records = Records(d.GetGraveManager(), board);
    ASSERT_EQ(records.size(), 1u);
    // The record carries the kind of the fill that was made, 0, and not the 11 asked for in the
    // style.
    EXPECT_EQ(records[0]->nGraveType, 0);
    // No hole where the content lies: the board alone is filled, its lines run across.
    const std::vector<CDPoint> pts = Points(*records[0]);
    bool throughContent = false;
    // Looks for two neighbouring points at one height that span the content from left of x = 10 to
    // right of x = 30. The band from 12 to 28 keeps 2 clear of the content's lower and upper
    // edges, so lines along those edges do not count.
    for (size_t j = 0; j + 1 < pts.size(); ++j)
        throughContent |= pts[j].y > 12 && pts[j].y < 28 && std::fabs(pts[j + 1].y - pts[j].y) < 1e-9 &&
                          std::min(pts[j].x, pts[j + 1].x) < 10 && std::max(pts[j].x, pts[j + 1].x) > 30;
    EXPECT_TRUE(throughContent);

    // Any other kind takes the content; with nOption 1 a board of one ring is not content.
    s = EngraverStyle(4);
    d.PrepareChapterGraveData(nullptr, board, s, k, k, 0, 0, 0.0);
    const auto outlines = Records(d.GetGraveManager(), board);
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0]->ringPath.GetRingNumbers(), 1);
    // A left edge at 10 identifies the content's square; the board's ring would give 0.
    EXPECT_NEAR(outlines[0]->ringPath.GetOutRect().left, 10, 1e-3);
    // With nOption 0 it is: the board's ring and the content's.
    s = EngraverStyle(4);
    s.SetOption(0);
    d.PrepareChapterGraveData(nullptr, board, s, k, k, 0, 0, 0.0);
    EXPECT_EQ(Records(d.GetGraveManager(), board)[0]->ringPath.GetRingNumbers(), 2);
}

// The chain point before the detour, and where the detour starts, for an open path p.
void ExpectDetour(const std::vector<CDPoint>& chain, const std::vector<CDPoint>& before,
                  const std::vector<CDPoint>& path) {
    // The nearest chain point to either end, the first end winning ties.
    auto d2 = [](CDPoint a, CDPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    // Index of the chain point where the detour leaves, and whether the path is entered at its
    // last point.
    size_t at = 0;
    bool last = false;
    double best = 1e300;
    for (size_t j = 0; j < before.size(); ++j)
        if (d2(before[j], path.front()) < best) best = d2(before[j], path.front()), at = j;
    // The best distance is carried over from the first loop, not reset. With the strict comparison
    // the last end wins only when it is really nearer, and among equally near chain points the
    // earliest is kept.
    for (size_t j = 0; j < before.size(); ++j)
        if (d2(before[j], path.back()) < best) best = d2(before[j], path.back()), at = j, last = true;
    // The path as it is travelled outward, starting from the end nearer to the chain.
    std::vector<CDPoint> out(path);
    if (last) std::reverse(out.begin(), out.end());
    // Chain up to the turn-off, path out, path back, the turn-off point again, then the rest of
    // the chain. The far end therefore stands twice in a row, and the length grows by twice the
    // path's points plus one.
    std::vector<CDPoint> want(before.begin(), before.begin() + std::ptrdiff_t(at) + 1);
    want.insert(want.end(), out.begin(), out.end());
    want.insert(want.end(), out.rbegin(), out.rend());
    want.push_back(before[at]);
    want.insert(want.end(), before.begin() + std::ptrdiff_t(at) + 1, before.end());
    // The sizes must agree before the loop indexes both lists. A failed ASSERT leaves only this
    // helper, which has to return void for it; the calling test goes on.
    ASSERT_EQ(chain.size(), want.size());
    for (size_t k = 0; k < chain.size(); ++k)
        EXPECT_EQ(chain[k], want[k]) << k;
}

// Each case has one square from 0 to 10 and one open line. In the first, (12, 4) is 2 from the
// square's right side while (30, 3) is 20 away. In the second, both ends lie 2 beyond the square
// at x = 5, so their squared distance to the nearest corner is 4 + 25 = 29 either way.
TEST(GraveEntry, LaserLineRunsOutAndBackAlongEachOpenPath) {
    struct Case {
        CDPoint from, to;
    } cases[] = {
        {CDPoint(30, 3), CDPoint(12, 4)}, // the last point is the nearer end
        {CDPoint(5, 12), CDPoint(5, -2)}, // both ends equally near: the first end wins
    };
    for (const Case& c : cases) {
        CDrawBook d;
        AddSquare(d, 0, 0, 10);
        CRingArray line;
        line.AddLine(c.from, c.to);
        AddGraph(d, line);
        EXPECT_EQ(d.PrepareLineSplitData(nullptr, 0, CDPoint(0, 0)), 2);
        CWordArray ids;
        d.GetAllEleID(ids, 0);
        // The line covers the whole page but is stored once, under the page's first element.
        const auto records = Records(d.GetGraveManager(), ids[0]);
        ASSERT_EQ(records.size(), 1u);
        const tagGRAVEDATA& r = *records[0];
        EXPECT_EQ(r.nGraveType, 10);
        EXPECT_EQ(r.nOutputKind, 2);
        // One path holding all the points, with one pass key: the line is never broken between the
        // square and the detour.
        ASSERT_EQ(r.arrPointCount.GetSize(), 1);
        EXPECT_EQ(INT_PTR(r.arrPointCount[0]), r.arrPoint.GetSize());
        ASSERT_EQ(r.arrPassKey.GetSize(), 1);
        EXPECT_EQ(r.arrPassKey[0], 1);
        for (INT_PTR k = 0; k < r.arrPoint.GetSize(); ++k)
            EXPECT_EQ(r.arrPoint[k].z, 0);
        // The chain of the square alone, then the line spliced in.
        CRingArray closed;
        Square(closed, 0, 0, 10);
        CArray<CDPoint, CDPoint> plain;
        // The expected chain of the square comes from the same splitting function, with the same
        // start point. The test thus checks where and how the open line is spliced in, not the way
        // round the square.
        GetLineSplitRingArray(nullptr, plain, closed, CDPoint(0, 0), 0.0254);
        ExpectDetour(Points(r), std::vector<CDPoint>(plain.GetData(), plain.GetData() + plain.GetSize()),
                     {c.from, c.to});
    }
}

TEST(GraveEntry, LaserLineOfOpenPathsOnlyStartsWithTheFirst) {
    CDrawBook d;
    CRingArray a, b;
    a.AddLine(CDPoint(0, 0), CDPoint(10, 0));
    b.AddLine(CDPoint(10, 2), CDPoint(20, 2));
    AddGraph(d, a);
    AddGraph(d, b);
    d.PrepareLineSplitData(nullptr, 0, CDPoint(0, 0));
    CWordArray ids;
    d.GetAllEleID(ids, 0);
    const auto records = Records(d.GetGraveManager(), ids[0]);
    ASSERT_EQ(records.size(), 1u);
    // With no closed ring the first line itself serves as the chain. (10, 2) is nearest to (10,
    // 0), squared distance 4, so the detour hangs on the chain's end: (0,0) (10,0) (10,2) (20,2)
    // (20,2) (10,2) (10,0), seven points.
    ExpectDetour(Points(*records[0]), {CDPoint(0, 0), CDPoint(10, 0)}, {CDPoint(10, 2), CDPoint(20, 2)});
}

// A drawing of text, graphs and a picture.
class GraveDrawing : public TextSetTest {
protected:
    // Puts four elements on page 0: a text block, a square, an ellipse and a picture. The test
    // counts on that number, and has to call this itself before preparing anything.
    void Build() {
        tagLANGUAGEINFO language = Language();
        const int font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        AddRecords(set, FontEdit(font, 12, 12), Chars("Rg8"));
        CDRect area(10, 10, 150, 40);
        const int block = set->AddNewBlock(0, area, 1, 0, 0);
        set->RecalcBlock(block);
        book->AddAnEle(book->GetTextSetIndex(), block, 0);
        AddSquare(*book, 0, 60, 20);
        CRingArray ellipse;
        ellipse.AddEllipse(CDPoint(60, 70), 12, 8, 0.3);
        AddGraph(*book, ellipse);
        // A colour gradient of 8 by 6 pixels; the largest values, 210 and 200, still fit a colour
        // byte. The 16 by 12 rectangle makes each pixel 2 by 2.
        HDIB picture = MakeDIB(8, 6, 24, {}, [](int x, int row) { return DWORD(RGB(30 * x, 40 * row, 0)); });
        book->AddAnEle(book->GetImageSetIndex(),
                       book->GetImageSet()->AddAnImage(picture, CDRect(100, 60, 116, 72), 0), 0);
    }
};

// Compares numbers exactly, without tolerance, because saving and loading must not alter them.
// Each size is asserted before its loop, since the second record is indexed by the first one's
// count.
void ExpectSameRecord(const tagGRAVEDATA& a, const tagGRAVEDATA& b) {
    EXPECT_EQ(a.nGraveType, b.nGraveType);
    EXPECT_EQ(a.nKnifeIndex, b.nKnifeIndex);
    EXPECT_EQ(a.nOutputKind, b.nOutputKind);
    EXPECT_EQ(a.bLayered, b.bLayered);
    EXPECT_EQ(a.dDepth, b.dDepth);
    EXPECT_EQ(a.dFeedSpeed, b.dFeedSpeed);
    EXPECT_EQ(std::memcmp(&a.style, &b.style, sizeof a.style), 0);
    // The two drawings hold separate images, so the handles differ; only the presence of an image
    // is compared.
    EXPECT_EQ(a.hBWImage != nullptr, b.hBWImage != nullptr);
    ASSERT_EQ(a.arrPoint.GetSize(), b.arrPoint.GetSize());
    for (INT_PTR k = 0; k < a.arrPoint.GetSize(); ++k)
        ASSERT_TRUE(a.arrPoint[k].x == b.arrPoint[k].x && a.arrPoint[k].y == b.arrPoint[k].y &&
                    a.arrPoint[k].z == b.arrPoint[k].z)
            << k;
    ASSERT_EQ(a.arrPointCount.GetSize(), b.arrPointCount.GetSize());
    for (INT_PTR k = 0; k < a.arrPointCount.GetSize(); ++k)
        EXPECT_EQ(a.arrPointCount[k], b.arrPointCount[k]);
    ASSERT_EQ(a.arrPassKey.GetSize(), b.arrPassKey.GetSize());
    for (INT_PTR k = 0; k < a.arrPassKey.GetSize(); ++k)
        EXPECT_EQ(a.arrPassKey[k], b.arrPassKey[k]);
    ASSERT_EQ(a.arrRingProp.GetSize(), b.arrRingProp.GetSize());
    ASSERT_EQ(a.ringPath.GetRingNumbers(), b.ringPath.GetRingNumbers());
    for (int r = 0; r < a.ringPath.GetRingNumbers(); ++r) {
        ASSERT_EQ(a.ringPath.GetRingFigureNumber(r), b.ringPath.GetRingFigureNumber(r));
        for (int k = 0; k < a.ringPath.GetRingFigureNumber(r); ++k) {
            // Copies, so that memcmp has objects to point at; the figures are compared byte for
            // byte.
            const tagFIGURE fa = a.ringPath.GetFigure(r, k), fb = b.ringPath.GetFigure(r, k);
            EXPECT_EQ(std::memcmp(&fa, &fb, sizeof fa), 0);
        }
    }
    EXPECT_EQ(a.arrLeadIn.GetSizes(), b.arrLeadIn.GetSizes());
    EXPECT_EQ(a.arrLeadOut.GetSizes(), b.arrLeadOut.GetSizes());
}

// The same drawing is prepared anew for each kind, then written out and read into an empty
// drawing. Records are checked for soundness first, so that two equally broken copies cannot pass
// as equal.
TEST_F(GraveDrawing, PreparedRecordsComeBackTheSameFromTheDocumentBody) {
    Build();
    struct Case {
        int kind, second;
    } cases[] = {{0, 4}, {4, -1}, {5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        tagGRAVEKNIFESTYLE s = EngraverStyle(c.kind, 0.4, 0.2);
        s.SetSecondType(c.second);
        s.SetLaserExtent(0.5); // the picture's line spacing
        s.SetRoundRadius(0.1);
        s.SetFeedSpeed(12.5f);
        tagGRAVEKNIFEPARA k1 = StraightKnife(0.5), k2 = StraightKnife(0.3);
        CWordArray ids;
        // GetAllEleID both fills ids and gives the expected count, so the list is ready for the
        // loops below.
        ASSERT_EQ(book->PrepareAllGraveData(nullptr, s, k1, k2, 0, 0), book->GetAllEleID(ids, 0));
        ASSERT_EQ(ids.GetSize(), 4);
        CGraveManager& m = book->GetGraveManager();
        // Counts records that have point paths, so that the comparison has real points to work on.
        // Several records of one element count separately.
        int withPaths = 0;
        for (INT_PTR e = 0; e < ids.GetSize(); ++e) {
            const auto records = Records(m, ids[e]);
            EXPECT_FALSE(records.empty()) << "element " << e;
            for (tagGRAVEDATA* r : records) {
                ExpectSound(*r);
                withPaths += Paths(*r) > 0;
            }
        }
        EXPECT_GE(withPaths, 4);

        CDrawBook loaded;
        ReadBody(loaded, WriteBody(*book));
        CWordArray back;
        // Elements are paired by their place in the list, ids[e] with back[e], so the loaded ids
        // need not equal the old ones.
        ASSERT_EQ(loaded.GetAllEleID(back, 0), 4);
        CGraveManager& l = loaded.GetGraveManager();
        ASSERT_EQ(l.GetKnifeNumber(), m.GetKnifeNumber());
        // Knives are compared index by index because the records refer to them through
        // nKnifeIndex; a changed order would point a record at another knife.
        for (int k = 0; k < m.GetKnifeNumber(); ++k) {
            tagGRAVEKNIFEPARA a, b;
            m.GetKnifePara(a, k);
            l.GetKnifePara(b, k);
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        }
        for (INT_PTR e = 0; e < ids.GetSize(); ++e) {
            const auto ours = Records(m, ids[e]), theirs = Records(l, back[e]);
            ASSERT_EQ(ours.size(), theirs.size()) << "element " << e;
            for (size_t r = 0; r < ours.size(); ++r)
                ExpectSameRecord(*ours[r], *theirs[r]);
        }
    }
}

} // namespace
