// Single-line glyphs by ring groups: an outer ring with the holes whose box and first point lie
// inside it.
#include <gtest/gtest.h>

#include "platform/base/file.h"
#include "tools/glyphsmith/glyphruns.h"
#include "tools/glyphsmith/tests/fixture.h"

using namespace glyphtest;

namespace {

// A square ring; reversed gives the other orientation (a hole).
void Square(CRingArray& rings, double l, double t, double r, double b, bool reversed) {
    CArray<CDPoint, CDPoint> p;
    const CDPoint c[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    for (int k = 0; k < 5; ++k)
        p.Add(c[reversed ? 4 - k : k]);
    rings.AddNewRing(p);
}

class SingleLine : public InFolder {
protected:
    int Lines(CRingArray& in, int byGroup, CRingArray& out) {
        CFile report(dir.Path("ERRORSTA.TXT").c_str(), CFile::modeCreate | CFile::modeReadWrite);
        CString format = glyphsmith::ReportTemplate();
        return glyphsmith::CGlyphRuns::MakeSingleLineGlyph(nullptr, out, in, byGroup, report, format);
    }
    static double Length(const CRingArray& rings) {
        double sum = 0;
        CFigureArray f;
        for (int r = 0; r < rings.GetRingNumbers(); ++r) {
            rings.GetRing(f, r);
            for (int k = 0; k < f.GetSizes(); ++k)
                sum += std::hypot(f.GetAt(k).P3.x - f.GetAt(k).P0.x, f.GetAt(k).P3.y - f.GetAt(k).P0.y);
        }
        return sum;
    }
};

} // namespace

TEST_F(SingleLine, AnOWithItsHoleIsOneGroupAndAStrayHoleGivesNoLines) {
    CRingArray o, outerOnly, stray, holeOnly, out;
    Square(o, 0, 0, 400, 400, false);
    Square(o, 100, 100, 300, 300, true);
    Square(outerOnly, 0, 0, 400, 400, false);
    Square(stray, 0, 0, 400, 400, false);
    Square(stray, 300, 100, 500, 300, true); // its box sticks out of the outer ring's box
    Square(holeOnly, 100, 100, 300, 300, true);

    CRingArray whole;
    whole.Add(o);
    Lines(o, 1, out);
    const double ring = Length(out);
    EXPECT_GT(ring, 0);
    // The O's centre lines run between the rings: the whole character at once gives the same.
    CRingArray atOnce;
    Lines(whole, 0, atOnce);
    EXPECT_NEAR(Length(atOnce), ring, 0.02 * ring);
    // The input is left at the font's scale.
    EXPECT_NEAR(o.GetOutRect().right, 400, 1e-3);

    CRingArray a, b;
    Lines(outerOnly, 1, a);
    Lines(stray, 1, b);
    EXPECT_NEAR(Length(b), Length(a), 1e-6); // the stray hole takes no part
    EXPECT_NE(Length(a), ring);
    Lines(holeOnly, 1, out);
    EXPECT_EQ(out.GetRingNumbers(), 0); // a hole alone forms no group
}
