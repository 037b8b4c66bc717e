// Text along the material border: character centres on the curve inside each border shape at
// the distance plus the largest ascent (descent for the lower side), widths fitted to an arc given
// by its opening angle or chord, the drawn text against its graph elements, and the copy into
// another drawing.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/elerecords.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/tests/textfixture.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The shape sits centred on a larger material: moved by (10, 5).
constexpr double kMoveX = 10, kMoveY = 5;
constexpr double kSize = 8, kOffset = 3, kInner = 2;

tagBORDERPARA Border(int type, double W, double H, double R = 0) {
    tagBORDERPARA p{};
    p.nType = type;
    p.dWidth = W;
    p.dHeight = H;
    p.dInnerDist = kInner;
    p.dRadius = R;
    p.dMaterialWidth = W + 2 * kMoveX;
    p.dMaterialHeight = H + 2 * kMoveY;
    return p;
}

tagCURVELAYOUTPARA Layout(int kind, int endMode = 1) {
    tagCURVELAYOUTPARA p{};
    p.kind = kind;
    p.borderDistance = kOffset;
    p.orientation = 1;
    p.startAnchor = int16_t(endMode);
    return p;
}

// Length of the arc of the ellipse (semi-axes a, b) between parameters t0 < t1: composite
// Simpson on a fine grid.
double EllipseArc(double a, double b, double t0, double t1) {
    const int n = 200000;
    const double h = (t1 - t0) / n;
    auto f = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
    double s = f(t0) + f(t1);
    for (int k = 1; k < n; ++k)
        s += f(t0 + k * h) * (k % 2 ? 4 : 2);
    return s * h / 3;
}

class BorderLayout : public TextSetTest {
protected:
    void SetUp() override {
        TextSetTest::SetUp();
        tagLANGUAGEINFO l = Language();
        chinese = book->GetFontTable()->GetFontIndex("WenQuanYi Micro Hei", 0, l);
        latin = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        ASSERT_GT(chinese, 0);
        ASSERT_GT(latin, 0);
        const tagFontMetric f = book->GetFontTable()->GetAt(chinese);
        ascent = kSize * f.ascent / f.height;
        descent = kSize * f.descent / f.height;
    }
    int Along(const std::vector<tagWORDINFO>& records, tagCURVELAYOUTPARA layout, int font = -1) {
        AddRecords(set, FontEdit(font < 0 ? chinese : font, kSize, kSize), records);
        CDRect rect(0, 0, 10, 10);
        const int block = set->AddNewBlock(0, rect, 1, 0, kTextAlongCurve);
        tagTEXTBLOCK* b = set->GetTextBlock(block);
        b->prev = -1;
        b->next = set->AddNewCurveAttr(layout);
        set->RecalcBlock(block);
        return block;
    }
    int Points(int block, CArray<CDPoint, CDPoint>& points) {
        CFigureArray path;
        tagCURVELAYOUTPARA layout;
        CArray<CDPoint, CDPoint> directions;
        return set->GetCurveBlockData(block, path, layout, points, directions);
    }
    double TextLength(int block) {
        double a, d, first, last;
        int units, characters;
        return words().GetStringLength(set->GetWordStartIndex(block), a, d, first, last, units, characters, 0,
                                       1);
    }
    int chinese = 0, latin = 0;
    double ascent = 0, descent = 0;
};

// The curve each shape and side should give, found from the shape alone.
struct Expected {
    enum Kind { Ellipse, Circle, Line, None } kind;
    CDPoint centre; // Ellipse, Circle
    double a, b;    // semi-axes (Circle: a is the radius)
    CDPoint p, q;   // Line: the border edge; the centres lie dist inside it
};

TEST_F(BorderLayout, CharacterCentresLieOnTheOffsetCurveOfEachShapeAndSide) {
    struct Case {
        const char* name;
        tagBORDERPARA border;
        int kind;
        Expected::Kind curve;
    };
    const Case cases[] = {
        {"circle", Border(1, 100, 100), 2, Expected::Ellipse},
        {"circle", Border(1, 100, 100), 3, Expected::Ellipse},
        {"circle", Border(1, 100, 100), 4, Expected::Ellipse},
        {"circle", Border(1, 100, 100), 5, Expected::Ellipse},
        {"ellipse", Border(2, 120, 80), 2, Expected::Ellipse},
        {"ellipse", Border(2, 120, 80), 3, Expected::Ellipse},
        {"ellipse", Border(2, 120, 80), 4, Expected::Ellipse},
        {"ellipse", Border(2, 120, 80), 5, Expected::Ellipse},
        {"upright ellipse", Border(2, 70, 110), 2, Expected::Ellipse},
        {"upright ellipse", Border(2, 70, 110), 5, Expected::Ellipse},
        {"arched sides", Border(5, 120, 60, 10), 2, Expected::Circle},
        {"arched sides", Border(5, 120, 60, 10), 3, Expected::Circle},
        {"arched sides", Border(5, 120, 60, 10), 4, Expected::Circle},
        {"arched sides", Border(5, 120, 60, 10), 5, Expected::Circle},
        {"arched top", Border(6, 60, 120, 10), 2, Expected::Circle},
        {"arched top", Border(6, 60, 120, 10), 3, Expected::Circle},
        {"diamond", Border(8, 100, 80), 2, Expected::Line},
        {"diamond", Border(8, 100, 80), 3, Expected::Line},
        {"diamond", Border(8, 100, 80), 4, Expected::Line},
        {"diamond", Border(8, 100, 80), 5, Expected::Line},
        {"triangle", Border(9, 100, 80), 4, Expected::Line},
        {"triangle", Border(9, 100, 80), 5, Expected::Line},
        {"triangle", Border(9, 100, 80), 2, Expected::None},
        {"triangle", Border(9, 100, 80), 3, Expected::None},
        {"inverted triangle", Border(10, 100, 80), 4, Expected::Line},
        {"inverted triangle", Border(10, 100, 80), 5, Expected::Line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        tagBORDERPARA border = c.border;
        book->SetNewBorder(border);
        const int block = Along(std::vector<tagWORDINFO>(4, Wide()), Layout(c.kind));
        CArray<CDPoint, CDPoint> points;
        const int made = Points(block, points);
        if (c.curve == Expected::None) {
            EXPECT_EQ(made, 0);
            EXPECT_EQ(points.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(made, 1);
        ASSERT_EQ(points.GetSize(), 4);
        const double W = c.border.dWidth, H = c.border.dHeight, R = c.border.dRadius;
        const double dist = kInner + kOffset + (c.kind == 3 ? descent : ascent);
        const CDPoint mid(W / 2 + kMoveX, H / 2 + kMoveY);
        for (int k = 0; k < 4; ++k) {
            const CDPoint p = points[k];
            switch (c.curve) {
            case Expected::Ellipse: {
                const double a = W / 2 - dist, b = H / 2 - dist;
                const double q = std::hypot((p.x - mid.x) / a, (p.y - mid.y) / b);
                EXPECT_NEAR((q - 1) * std::max(a, b), 0, 1e-6) << k;
                break;
            }
            case Expected::Circle: {
                const double L = c.border.nType == 5 ? H : W, r = R / 2 + L * L / (8 * R);
                const bool first = c.kind == 2 || c.kind == 4;
                CDPoint centre = c.border.nType == 5 ? CDPoint(first ? r : W - r, H / 2)
                                                     : CDPoint(W / 2, first ? r : H - r);
                centre.x += kMoveX;
                centre.y += kMoveY;
                EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r - dist, 1e-6) << k;
                // On the arch's side of its centre, within the chord's span.
                if (c.border.nType == 5) {
                    EXPECT_TRUE(first ? p.x < centre.x : p.x > centre.x) << k;
                    EXPECT_LT(std::fabs(p.y - mid.y), H / 2) << k;
                } else {
                    EXPECT_TRUE(first ? p.y < centre.y : p.y > centre.y) << k;
                    EXPECT_LT(std::fabs(p.x - mid.x), W / 2) << k;
                }
                break;
            }
            default: {
                // The edge the side follows, then the centre's distance from it towards the inside.
                CDPoint e0, e1;
                if (c.border.nType == 8) {
                    const CDPoint top(W / 2, 0), bottom(W / 2, H), left(0, H / 2), right(W, H / 2);
                    e0 = c.kind == 2 ? top : c.kind == 3 ? bottom : left;
                    e1 = c.kind == 2 ? right : c.kind == 3 ? right : c.kind == 4 ? top : bottom;
                } else {
                    const double apex = c.border.nType == 9 ? 0 : H, base = H - apex;
                    e0 = CDPoint(c.kind == 4 ? 0 : W, base);
                    e1 = CDPoint(W / 2, apex);
                }
                e0 = CDPoint(e0.x + kMoveX, e0.y + kMoveY);
                e1 = CDPoint(e1.x + kMoveX, e1.y + kMoveY);
                const double len = std::hypot(e1.x - e0.x, e1.y - e0.y);
                auto side = [&](CDPoint s) {
                    return ((e1.x - e0.x) * (s.y - e0.y) - (e1.y - e0.y) * (s.x - e0.x)) / len;
                };
                const double inward = side(mid) > 0 ? 1 : -1;
                EXPECT_NEAR(side(p) * inward, dist, 1e-6) << k;
                if (c.border.nType == 8) {
                    // Between the edge's ends.
                    const double t =
                        ((p.x - e0.x) * (e1.x - e0.x) + (p.y - e0.y) * (e1.y - e0.y)) / (len * len);
                    EXPECT_GT(t, 0) << k;
                    EXPECT_LT(t, 1) << k;
                } else {
                    // A triangle's line runs from y = dist to y = H.
                    EXPECT_GT(p.y, dist + kMoveY) << k;
                    EXPECT_LT(p.y, H + kMoveY) << k;
                }
                break;
            }
            }
            // Circles and ellipses: on the side the kind names.
            if (c.curve == Expected::Ellipse) {
                const double across[] = {mid.y - p.y, p.y - mid.y, mid.x - p.x, p.x - mid.x};
                EXPECT_GT(across[c.kind - 2], 0) << k;
            }
        }
        // The border's curve is asked for the text's length: in end mode 1 the first character
        // starts at one end of it and the last ends at the other, the gaps are 0.
        if (c.curve != Expected::Line) {
            double a, d;
            CFigureArray path;
            set->GetCurveBorder(block, path, a, d);
            EXPECT_NEAR(a, ascent, 1e-12);
            EXPECT_NEAR(d, descent, 1e-12);
            EXPECT_NEAR(GetLineLength(path), TextLength(block), 1e-5);
        }
    }
}

// Fitted to an opening angle or a chord: the characters are widened or narrowed so that the
// text spans exactly that arc; without the fit flag they keep their widths.
TEST_F(BorderLayout, FittedTextSpansTheOpeningAngleOrTheChord) {
    const double wide = kSize; // a double-byte character is as wide as it is high
    struct Case {
        const char* name;
        tagBORDERPARA border;
        int kind;
        double angle, chord;
        int fit;
        double pitch = 0;
    };
    const Case cases[] = {
        {"circle, 90 degrees over the top", Border(1, 100, 100), 2, 90, 0, 1},
        {"circle, 200 degrees under the bottom", Border(1, 100, 100), 3, 200, 0, 1},
        {"ellipse, chord 20 over the top", Border(2, 120, 80), 2, 0, 20, 1},
        {"ellipse, chord 15 under the bottom", Border(2, 120, 80), 3, 0, 15, 1},
        {"circle, 90 degrees, not fitted", Border(1, 100, 100), 2, 90, 0, 0},
        // The fixed gaps keep their share of the arc: the characters fill the rest.
        {"circle, 120 degrees with a fixed gap", Border(1, 100, 100), 2, 120, 0, 1, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagBORDERPARA border = c.border;
        book->SetNewBorder(border);
        tagCURVELAYOUTPARA layout = Layout(c.kind);
        layout.spareDouble[0] = c.angle;
        layout.spareDouble[1] = c.chord;
        layout.spareInt = c.fit;
        layout.pitch = c.pitch;
        const int n = 5;
        const int block = Along(std::vector<tagWORDINFO>(size_t(n), Wide()), layout);
        const double dist = kInner + kOffset + (c.kind == 3 ? descent : ascent);
        const double a = c.border.dWidth / 2 - dist, b = c.border.dHeight / 2 - dist;
        // The arc, by its parameters on the ellipse, symmetric about the vertical axis.
        // Half the arc's parameter span about the top (kind 2) or bottom (kind 3) point.
        double half;
        if (c.angle > 0) {
            const double h = c.angle * kPi / 360; // the end's ray, from the vertical axis
            half = std::atan2(b * std::sin(h), a * std::cos(h));
        } else {
            const double u = (b - c.chord) / b; // |y| of the chord on the unit circle
            half = std::atan2(std::sqrt(1 - u * u), u);
        }
        const double arc = EllipseArc(a, b, kPi / 2 - half, kPi / 2 + half);
        const double text = TextLength(block);
        if (!c.fit) {
            EXPECT_NEAR(text, n * wide, 1e-9);
            continue;
        }
        EXPECT_NEAR(text, arc - n * c.pitch, 1e-6);
        // The first and last characters stand half their width inside the arc's ends, mirrored.
        CArray<CDPoint, CDPoint> points;
        ASSERT_EQ(Points(block, points), 1);
        ASSERT_EQ(points.GetSize(), n);
        const CDPoint mid(c.border.dWidth / 2 + kMoveX, c.border.dHeight / 2 + kMoveY);
        const CDPoint f = points[0], l = points[n - 1];
        EXPECT_NEAR(f.x - mid.x, -(l.x - mid.x), 1e-6);
        EXPECT_NEAR(f.y, l.y, 1e-6);
        // Parameter offset of a point from the arc's middle.
        auto offset = [&](CDPoint p) {
            const double v = (p.y - mid.y) / b * (c.kind == 2 ? -1 : 1);
            return std::atan2(std::fabs(p.x - mid.x) / a, v);
        };
        // From the arc's ends to the outer characters' centres: half a (fitted) character, and
        // half a fixed gap, as the text is centred.
        const double outer = std::max(offset(f), offset(l));
        EXPECT_LT(outer, half);
        EXPECT_NEAR(EllipseArc(a, b, kPi / 2 - half, kPi / 2 - outer), text / n / 2 + c.pitch / 2, 1e-5);
        // Laid out again, the widths stay fitted: nothing more changes.
        set->SetBlockDirty(block);
        set->RecalcBlock(block);
        EXPECT_NEAR(TextLength(block), text, 1e-9);
    }
}

constexpr int kWidth = 320, kHeight = 240;
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Surface {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    Surface() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
    }
    ~Surface() { dc.SelectObject(old); }
    int Marked() const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += dc.GetPixel(x, y) != kWhite;
        return n;
    }
    int Differing(const Surface& o) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                n += dc.GetPixel(x, y) != o.dc.GetPixel(x, y);
        return n;
    }
};

// Drawn filled, the border text gives the pixels of its characters converted to graph elements,
// on each kind of curve.
TEST_F(BorderLayout, DrawnBorderTextMatchesItsGraphElements) {
    CString name("black");
    book->AddColorRef(RGB(0, 0, 0), name);
    struct Case {
        tagBORDERPARA border;
        int kind;
    };
    const Case cases[] = {{Border(1, 100, 100), 2},
                          {Border(2, 120, 80), 3},
                          {Border(5, 120, 60, 10), 4},
                          {Border(8, 100, 80), 5},
                          {Border(9, 100, 80), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border.nType);
        tagBORDERPARA border = c.border;
        book->SetNewBorder(border);
        const int block = Along(Chars("SIGN ok"), Layout(c.kind), latin);
        CDrawOutput out;
        out.SetDeviceRes(1, 1);
        out.SetShowScale(3);
        out.SetClientOrg(CDPoint(0, 0));
        out.SetFillOut(1);
        CDRect clip(-1000, -1000, 1000, 1000);
        Surface text, graphs;
        set->DrawSingleEle(&text.dc, &out, clip, block);
        CWordArray ids;
        set->ChangeTextToGraph(book->GetGraphSet(), block, ids);
        EXPECT_EQ(ids.GetSize(), 6);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            book->GetGraphSet()->DrawSingleEle(&graphs.dc, &out, clip, int(ids[k]));
        EXPECT_GT(text.Marked(), 300);
        EXPECT_EQ(text.Differing(graphs), 0);
    }
}

// Copied into another drawing, a border text follows a new graph there that holds the border
// curve, in the same places; a text run backwards along the border too (the graph holds the
// curve as the text runs it).
TEST_F(BorderLayout, CopiedBorderTextFollowsANewGraphHoldingTheCurve) {
    tagBORDERPARA border = Border(2, 120, 80);
    book->SetNewBorder(border);
    struct Case {
        int kind, reverse;
    };
    for (const Case c : {Case{2, 0}, Case{3, 0}, Case{5, 0}, Case{2, 1}, Case{4, 1}}) {
        SCOPED_TRACE(c.kind * 10 + c.reverse);
        tagCURVELAYOUTPARA layout = Layout(c.kind);
        layout.reverse = c.reverse;
        const int block = Along(Chars("Copied"), layout, latin);
        CFigureArray curve;
        double a, d;
        set->GetCurveBorder(block, curve, a, d);
        ASSERT_EQ(curve.GetSizes(), 1);
        CDrawBook other;
        const int element = set->CopyEleToDest(&other, block, 0, 1);
        ASSERT_GE(element, 0);
        CGraphSet* graphs = other.GetGraphSet();
        ASSERT_EQ(other.GetEleTypeID(element) >= 0 && other.GetRelGraphSet(element) == graphs, true);
        const int graph = other.GetEleTypeID(element);
        CRingArray rings;
        graphs->GetGraphRing(rings, graph);
        ASSERT_EQ(rings.GetRingNumbers(), 1);
        CFigureArray held;
        rings.GetRing(held, 0);
        ASSERT_EQ(held.GetSizes(), 1);
        EXPECT_NEAR(GetLineLength(held), GetLineLength(curve), 1e-9);
        EXPECT_EQ(held.GetAt(0).type, curve.GetAt(0).type);
        CWordArray related;
        ASSERT_EQ(graphs->AddSelTextIDArray(graph, related), 1);
        CTextSet* to = other.GetTextSet();
        const int copy = related[0];
        EXPECT_EQ(to->GetRelativeGraphID(copy), graph);
        tagCURVELAYOUTPARA l;
        CFigureArray path;
        CArray<CDPoint, CDPoint> mine, theirs, dirs;
        ASSERT_EQ(set->GetCurveBlockData(block, path, l, mine, dirs), 1);
        ASSERT_EQ(to->GetCurveBlockData(copy, path, l, theirs, dirs), 1);
        EXPECT_EQ(l.kind, 1);
        ASSERT_EQ(theirs.GetSize(), mine.GetSize());
        for (INT_PTR k = 0; k < mine.GetSize(); ++k) {
            EXPECT_NEAR(theirs[k].x, mine[k].x, 1e-9) << k;
            EXPECT_NEAR(theirs[k].y, mine[k].y, 1e-9) << k;
        }
    }
}

} // namespace
