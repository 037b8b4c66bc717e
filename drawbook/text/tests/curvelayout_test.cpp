// Text along a path: spacing units and gaps, end modes and the fixed gap on a straight path,
// a closed circle, an elliptic arc against mpmath arc lengths (tests/data/ellipse_arc.txt, made
// by make_ellipse_arc.py), orientations, placement and rotation attributes.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/tests/textfixture.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

tagCURVELAYOUTPARA Layout(int orientation, int endMode, double pitch = 0, int words = 0) {
    tagCURVELAYOUTPARA p{};
    p.kind = 1;
    p.orientation = int16_t(orientation);
    p.startAnchor = int16_t(endMode);
    p.pitch = pitch;
    p.wordGrouping = int16_t(words);
    return p;
}

class CurveLayout : public TextSetTest {
protected:
    void SetUp() override {
        TextSetTest::SetUp();
        tagLANGUAGEINFO l = Language();
        latin = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        chinese = book->GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
        ASSERT_GT(latin, 0);
        ASSERT_GT(chinese, 0);
    }
    CGraphSet* graphs() { return book->GetGraphSet(); }

    // A block along graph with the layout; laid out.
    int Along(const std::vector<tagWORDINFO>& records, int graph, tagCURVELAYOUTPARA layout, double size = 10,
              int font = -1) {
        AddRecords(set, FontEdit(font < 0 ? chinese : font, size, size), records);
        CDRect rect(0, 0, 10, 10);
        const int block = set->AddNewBlock(0, rect, 1, 0, kTextAlongCurve);
        tagTEXTBLOCK* b = set->GetTextBlock(block);
        b->prev = graph;
        b->next = set->AddNewCurveAttr(layout);
        if (graph >= 0) graphs()->AddAnGraphWordRel(graph, block);
        set->RecalcBlock(block);
        return block;
    }
    int Circle(CDPoint centre, double radius) {
        tagELEATTRIBUTE attr{0, 0, 0};
        return graphs()->AddEllipse(0, centre, radius, radius, 0, &attr);
    }
    int Path(CFigureArray& figures) {
        CRingArray rings;
        rings.AddNewRing(figures);
        CDRect box = rings.GetOutRect();
        return graphs()->AddRingArray(0, rings, box, nullptr, 1);
    }
    void Points(int block, CArray<CDPoint, CDPoint>& points, CArray<CDPoint, CDPoint>& directions) {
        CFigureArray path;
        tagCURVELAYOUTPARA layout;
        ASSERT_EQ(set->GetCurveBlockData(block, path, layout, points, directions), 1);
    }
    // The row of a block along a path.
    tagROWINFO Row(int block) {
        CDWordArray rows;
        EXPECT_EQ(set->GetRows(block, rows), 1);
        return set->GetRow(int(rows[0]));
    }
    // Rotation records beyond the two of the attribute runs a new text starts with.
    int Rotations(int block) {
        int n = -2;
        for (const tagWORDINFO& r : ChainRecords(words(), set->GetWordStartIndex(block)))
            n += r.code == WA_ROTATE;
        return n;
    }

    int latin = 0, chinese = 0;
};

// On a straight path of length L, four double-byte characters 15 wide (60 in 4 units).
TEST_F(CurveLayout, GapsEndModesAndTheFixedGapOnAStraightPath) {
    struct Case {
        double length;
        int endMode;
        double pitch;
        std::vector<double> centres;
    };
    const double g = 40.0 / 3;
    const Case cases[] = {
        // The text lies within the path: gaps of 40/3, first begins at 0, last ends at 100.
        {100, 1, 0, {7.5, 7.5 + 15 + g, 7.5 + 2 * (15 + g), 92.5}},
        // First and last centres on the ends.
        {100, 0, 0, {0, 100.0 / 3, 200.0 / 3, 100}},
        // A fixed gap of 5 with S = 40: gaps of 5, the text centred (12.5 further along).
        {100, 1, 5, {20, 40, 60, 80}},
        // With S = 10 the fixed gap does not fit: gaps of 10/3.
        {70, 1, 5, {7.5, 7.5 + 15 + 10.0 / 3, 7.5 + 2 * (15 + 10.0 / 3), 62.5}},
        // The text is longer than the path: negative gaps, the characters overlap.
        {40, 1, 0, {7.5, 7.5 + 15 - 20.0 / 3, 7.5 + 2 * (15 - 20.0 / 3), 32.5}},
        // Both outer characters just outside the ends, carried to the end point beyond it.
        {100, 2, 0, {-7.5, 7.5 + 70.0 / 3, 22.5 + 140.0 / 3, 100}},
    };
    for (const Case& c : cases) {
        CFigureArray line;
        line.Add(LineFigure(CDPoint(0, 0), CDPoint(c.length, 0)));
        const int block =
            Along(std::vector<tagWORDINFO>(4, Wide()), Path(line), Layout(0, c.endMode, c.pitch), 15);
        CArray<CDPoint, CDPoint> points, directions;
        Points(block, points, directions);
        ASSERT_EQ(points.GetSize(), 4);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(points[k].x, c.centres[size_t(k)], 1e-9) << c.length << " " << c.endMode << " " << k;
            EXPECT_NEAR(points[k].y, 0, 1e-9);
            EXPECT_EQ(directions[k].x, 0);
            EXPECT_EQ(directions[k].y, 0);
        }
    }
}

// Upright characters get no rotation attribute; each stands with the top-left of its box at its
// point less half its width and its ascent. The row is the union of the boxes.
TEST_F(CurveLayout, UprightCharactersStandCentredOnTheirPoints) {
    CFigureArray line;
    line.Add(LineFigure(CDPoint(10, 50), CDPoint(110, 50)));
    const int block = Along(std::vector<tagWORDINFO>(4, Wide()), Path(line), Layout(0, 1), 15);
    const tagFontMetric f = book->GetFontTable()->GetAt(chinese);
    const double ascent = 15.0 * f.ascent / f.height;
    CArray<CDPoint, CDPoint> points, directions;
    Points(block, points, directions);
    EXPECT_EQ(Rotations(block), 0);
    for (int k = 0; k < 4; ++k) {
        const auto p = CharPos(words(), set->GetWordStartIndex(block), k);
        const tagWORDINFO w = words().GetTextBlockInfo(p.first)[p.second];
        EXPECT_NEAR(w.GetDouble(0), points[k].x - 7.5, 1e-9);
        EXPECT_NEAR(w.GetDouble(1), points[k].y - ascent, 1e-9);
    }
    const tagROWINFO row = Row(block);
    const auto last = CharPos(words(), set->GetWordStartIndex(block), 3);
    EDITINFO e = FontEdit(chinese, 15, 15);
    const CDRect lastBox = words().GetWordOutRect(last.first, last.second, &e, nullptr);
    EXPECT_NEAR(row.left, 10, 1e-9);
    EXPECT_NEAR(row.right, lastBox.right, 1e-9);
    EXPECT_NEAR(row.top, 50 - ascent, 1e-9);
    const CDRect rect = set->GetRect(set->GetBlock(block).rect);
    EXPECT_NEAR(rect.left, 10, 1e-9);
    EXPECT_NEAR(rect.right, lastBox.right, 1e-9);
    EXPECT_EQ(set->GetBlock(block).dirty, 0);
}

// A closed circle: every centre on the radius, the arc steps equal, the last gap too; with
// orientation 2 each direction is perpendicular to the radius.
TEST_F(CurveLayout, ClosedCircleSpacesTheTextEvenlyOnTheRadius) {
    const CDPoint c(100, 100);
    const double R = 50;
    for (int orientation : {1, 2}) {
        const int n = 9;
        const int block =
            Along(std::vector<tagWORDINFO>(size_t(n), Wide()), Circle(c, R), Layout(orientation, 1));
        CArray<CDPoint, CDPoint> points, directions;
        Points(block, points, directions);
        ASSERT_EQ(points.GetSize(), n);
        std::vector<double> angles;
        for (int k = 0; k < n; ++k) {
            const CDPoint p = points[k], v = directions[k];
            EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), R, 1e-6) << k;
            angles.push_back(std::atan2(p.y - c.y, p.x - c.x));
            // Perpendicular to the radius.
            EXPECT_NEAR((v.x * (p.x - c.x) + v.y * (p.y - c.y)) / std::hypot(v.x, v.y), 0, 1e-6) << k;
        }
        const double step = 2 * 3.14159265358979323846 / n;
        for (int k = 0; k < n; ++k) {
            double d = std::fabs(angles[size_t((k + 1) % n)] - angles[size_t(k)]);
            d = std::min(d, 2 * 3.14159265358979323846 - d);
            // The walker's arc lengths on a conic are the kernel's (within 1e-5 of the length).
            EXPECT_NEAR(d * R, step * R, 1e-4) << k;
        }
        // Every character is turned and carries its own rotation.
        EXPECT_GE(Rotations(block), n);
        // The rotation in force at each character is the angle of its direction.
        const auto attrs = ForwardAttributes(words(), set->GetWordStartIndex(block));
        ASSERT_EQ(attrs.size(), size_t(n));
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(attrs[size_t(k)].rotate, std::atan2(directions[k].y, directions[k].x), 1e-12);
        // A second layout gives the same places and no more rotation records.
        const int records = int(ChainRecords(words(), set->GetWordStartIndex(block)).size());
        set->SetBlockDirty(block);
        set->RecalcBlock(block);
        CArray<CDPoint, CDPoint> again, againDirections;
        Points(block, again, againDirections);
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(again[k].x, points[k].x, 1e-12);
        EXPECT_EQ(int(ChainRecords(words(), set->GetWordStartIndex(block)).size()), records);
    }
}

// Orientation 1 turns the path's direction by the extra angle (right angles exactly); 0 keeps
// characters upright; 3 follows the path.
TEST_F(CurveLayout, OrientationTurnsThePathDirection) {
    CFigureArray line;
    line.Add(LineFigure(CDPoint(0, 0), CDPoint(30, 40)));
    struct Case {
        int orientation;
        double angle;
        CDPoint unit;
    };
    const Case cases[] = {{1, 0, {0.6, 0.8}},     {1, 90, {-0.8, 0.6}}, {1, -90, {0.8, -0.6}},
                          {1, 180, {-0.6, -0.8}}, {3, 45, {0.6, 0.8}},  {0, 30, {0, 0}}};
    for (const Case& c : cases) {
        tagCURVELAYOUTPARA layout = Layout(c.orientation, 1);
        layout.angle = c.angle;
        const int block = Along({Wide(), Wide()}, Path(line), layout);
        CArray<CDPoint, CDPoint> points, directions;
        Points(block, points, directions);
        ASSERT_EQ(directions.GetSize(), 2);
        const double len = std::hypot(directions[0].x, directions[0].y);
        if (c.orientation == 0) {
            EXPECT_EQ(len, 0);
            continue;
        }
        EXPECT_NEAR(directions[0].x / len, c.unit.x, 1e-12) << c.orientation << " " << c.angle;
        EXPECT_NEAR(directions[0].y / len, c.unit.y, 1e-12);
    }
}

// Along an elliptic arc with end mode 0, equal characters stand at equal arc-length steps from
// start to end: the places mpmath finds.
TEST_F(CurveLayout, EllipseArcStepsMatchArcLengths) {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/ellipse_arc.txt");
    std::string line;
    double cx = 0, cy = 0, a = 0, b = 0, t0 = 0, t1 = 0, total = 0;
    int n = 0;
    std::vector<CDPoint> expected;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string part; std::getline(s, part, '|');)
            f.push_back(part);
        if (f[0] == "arc") {
            cx = std::stod(f[1]);
            cy = std::stod(f[2]);
            a = std::stod(f[3]);
            b = std::stod(f[4]);
            t0 = std::stod(f[5]);
            t1 = std::stod(f[6]);
            n = std::stoi(f[7]);
        } else if (f[0] == "length") {
            total = std::stod(f[1]);
        } else if (f[0] == "point") {
            expected.emplace_back(std::stod(f[2]), std::stod(f[3]));
        }
    }
    ASSERT_EQ(int(expected.size()), n);
    const CDPoint centre(cx, cy), focus(cx + std::sqrt(a * a - b * b), cy);
    const CDPoint start(cx + a * std::cos(t0), cy + b * std::sin(t0)),
        end(cx + a * std::cos(t1), cy + b * std::sin(t1));
    CFigureArray arc;
    arc.Add(ArcFigure(start, centre, focus, end, 1));
    EXPECT_NEAR(GetLineLength(arc), total, 1e-6);
    const int block = Along(std::vector<tagWORDINFO>(size_t(n), Wide()), Path(arc), Layout(2, 0));
    CArray<CDPoint, CDPoint> points, directions;
    Points(block, points, directions);
    ASSERT_EQ(points.GetSize(), n);
    for (int k = 0; k < n; ++k) {
        // Within the kernel's arc-length tolerance on conics.
        EXPECT_NEAR(points[k].x, expected[size_t(k)].x, 2e-5) << k;
        EXPECT_NEAR(points[k].y, expected[size_t(k)].y, 2e-5) << k;
        // Orientation 2 on a lone arc turns about the arc's centre.
        const CDPoint v = directions[k], p = points[k];
        EXPECT_NEAR(v.x * (p.x - cx) + v.y * (p.y - cy), 0, 1e-9);
    }
}

// Spacing units: without word mode every letter is one, in word mode a run of letters is one;
// blanks and double-byte characters always are, line ends never.
TEST_F(CurveLayout, WordModeKeepsTheLettersOfAWordTogether) {
    std::vector<tagWORDINFO> text = Chars("Sign AB");
    text.push_back(Wide());
    text.push_back(Char('\r'));
    for (int wordMode : {0, 1}) {
        CFigureArray line;
        line.Add(LineFigure(CDPoint(0, 0), CDPoint(200, 0)));
        const int block = Along(text, Path(line), Layout(0, 1, 0, wordMode), 10, latin);
        double ascent, descent, first, last;
        int units = 0, characters = 0;
        const double T = words().GetStringLength(set->GetWordStartIndex(block), ascent, descent, first, last,
                                                 units, characters, wordMode, 0);
        EXPECT_EQ(units, wordMode ? 4 : 8);
        EXPECT_EQ(characters, 9);
        EXPECT_EQ(last, 0); // the carriage return has no width
        EXPECT_GT(first, 0);
        CArray<CDPoint, CDPoint> points, directions;
        Points(block, points, directions);
        ASSERT_EQ(points.GetSize(), 9);
        const double gap = (200 - T) / (units - 1);
        // Centre distances: half widths, plus the gap where a unit starts.
        // The measured widths: letters by their advances, the blank half the double-byte width.
        std::vector<double> widths;
        CFontMetricCollect* fonts = book->GetFontTable();
        for (char ch : std::string("Sign AB")) {
            EDITINFO e = FontEdit(latin, 10, 10);
            double a, d;
            e.code = WORD(0x100 + BYTE(ch));
            e.showCode = e.code;
            widths.push_back(ch == ' ' ? 5.0 : fonts->GetEWidthParas(BYTE(ch), &e, a, d));
        }
        widths.push_back(10);
        widths.push_back(0);
        for (int k = 1; k < 8; ++k) {
            const bool startsUnit = !wordMode || k == 4 || k == 5 || k == 7;
            const double expectedStep =
                widths[size_t(k - 1)] / 2 + widths[size_t(k)] / 2 + (startsUnit ? gap : 0);
            EXPECT_NEAR(points[k].x - points[k - 1].x, expectedStep, 1e-6) << wordMode << " " << k;
        }
    }
}

// A path given by the caller, in one pass: the closed circle spaced evenly, reversed when the
// layout says so (the caller's path is reversed); the block's rectangle stays.
TEST_F(CurveLayout, GivenPathIsLaidOutInOnePass) {
    const CDPoint c(0, 0);
    std::vector<CDPoint> centres[2];
    for (int reverse : {0, 1}) {
        tagCURVELAYOUTPARA p = Layout(2, 1);
        p.reverse = reverse;
        const int block = Along(std::vector<tagWORDINFO>(6, Wide()), -1, p);
        const CDRect before = set->GetRect(set->GetBlock(block).rect);
        CFigureArray circle;
        circle.Add(EllipseFigure(c, c, CDPoint(40, 0)));
        ASSERT_EQ(set->RecalcCurveBlock(block, circle), 1);
        EXPECT_EQ(circle.ElementAt(0).direction, reverse ? 0 : 1);
        EXPECT_EQ(set->GetBlock(block).dirty, 0);
        const CDRect after = set->GetRect(set->GetBlock(block).rect);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.right, before.right);
        EXPECT_EQ(Rotations(block), 2 * 6);
        // The boxes of the turned characters, as the drawing sees them.
        const int chunk = set->GetWordStartIndex(block);
        const auto attrs = ForwardAttributes(words(), chunk);
        CDRect all;
        for (int k = 0; k < 6; ++k) {
            const auto at = CharPos(words(), chunk, k);
            EDITINFO e = attrs[size_t(k)];
            const CDRect box = words().GetWordOutRect(at.first, at.second, &e, nullptr);
            centres[reverse].emplace_back((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            if (k)
                all |= box;
            else
                all = box;
        }
        const tagROWINFO row = Row(block);
        EXPECT_NEAR(row.left, all.left, 1e-9);
        EXPECT_NEAR(row.bottom, all.bottom, 1e-9);
        // Six characters evenly round the centre: the boxes are symmetric about it.
        EXPECT_NEAR(row.left + row.right, 0, 1e-3);
        CFigureArray empty;
        EXPECT_EQ(set->RecalcCurveBlock(block, empty), 0);
    }
    // Run backwards, the characters go round the other way from the same start.
    for (int k = 1; k < 3; ++k) {
        const double forward = std::atan2(centres[0][size_t(k)].y, centres[0][size_t(k)].x);
        const double backward = std::atan2(centres[1][size_t(k)].y, centres[1][size_t(k)].x);
        EXPECT_LT(forward * backward, 0) << k;
    }
}

// A block along the material border has no path yet: no points, no row.
TEST_F(CurveLayout, BorderKindsGiveTheEmptyPathResult) {
    for (int kind = 2; kind <= 5; ++kind) {
        tagCURVELAYOUTPARA p = Layout(1, 1);
        p.kind = kind;
        const int block = Along(std::vector<tagWORDINFO>(3, Wide()), -1, p);
        CFigureArray path;
        tagCURVELAYOUTPARA layout;
        CArray<CDPoint, CDPoint> points, directions;
        EXPECT_EQ(set->GetCurveBlockData(block, path, layout, points, directions), 0);
        EXPECT_EQ(points.GetSize(), 0);
        CDWordArray rows;
        EXPECT_EQ(set->GetRows(block, rows), 0);
        EXPECT_EQ(set->GetBlock(block).dirty, 0);
        double a = 1, d = 1;
        set->GetCurveBorder(block, path, a, d);
        EXPECT_EQ(path.GetSizes(), 0);
    }
    // A graph without rings is an empty path too.
    const int block = Along({Wide()}, 12345, Layout(1, 1));
    CDWordArray rows;
    EXPECT_EQ(set->GetRows(block, rows), 0);
}

// A block along a graph with a transform lays its characters out along the graph taken back
// through the inverse: drawn through the transform, they follow the graph.
TEST_F(CurveLayout, TransformedBlockFollowsTheGraphThroughItsInverse) {
    CFigureArray line;
    line.Add(LineFigure(CDPoint(0, 0), CDPoint(100, 0)));
    const int graph = Path(line);
    const int block = Along(std::vector<tagWORDINFO>(4, Wide()), graph, Layout(0, 1), 15);
    CMatric m = GetOffsetMatric(5, 7);
    set->Trans2DimSelected(block, &m);
    set->SetBlockDirty(block);
    set->RecalcBlock(block);
    CArray<CDPoint, CDPoint> points, directions;
    Points(block, points, directions);
    ASSERT_EQ(points.GetSize(), 4);
    EXPECT_NEAR(points[0].x, 7.5 - 5, 1e-9);
    EXPECT_NEAR(points[0].y, -7, 1e-9);
}

} // namespace
