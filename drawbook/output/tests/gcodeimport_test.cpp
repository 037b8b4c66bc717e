// G-code and HPGL into engraving records, and the depth adjustment: the edge cases of the
// readers, blocks that end exactly at a buffer's end, caps that end endless files.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/tests/importhelpers.h"
#include "geombase/arcpoints.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/ringarray.h"

using namespace importtest;

namespace {

using Pts = std::vector<C3DDPoint>;

// A flat point array cut up by its path lengths. Points that the lengths do not cover land in
// loose instead of being dropped.
struct Paths {
    std::vector<Pts> paths;
    Pts loose; // points after the last path
};

// Cuts arrPoint into paths: arrPointCount[p] is the number of consecutive points of path p, and
// one running index serves both loops. With counts 3 and 4 over 7 points, the paths take points 0
// to 2 and 3 to 6, and loose stays empty. The counts must not add up to more than the array holds,
// as the index is not checked against its size here.
Paths Split(const tagGRAVEDATA& r) {
    Paths out;
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < r.arrPointCount.GetSize(); ++p) {
        Pts path;
        for (DWORD k = 0; k < r.arrPointCount[p]; ++k)
            path.push_back(r.arrPoint[at++]);
        out.paths.push_back(path);
    }
    for (; at < r.arrPoint.GetSize(); ++at)
        out.loose.push_back(r.arrPoint[at]);
    return out;
}

// The size check must come first, as the loop indexes want by the size of got. A failed ASSERT
// returns from this helper alone, so the calling test goes on to its next check.
void ExpectPts(const Pts& got, const Pts& want, const std::string& what, double tol = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].x, want[k].x, tol) << what << " point " << k;
        EXPECT_NEAR(got[k].y, want[k].y, tol) << what << " point " << k;
        EXPECT_NEAR(got[k].z, want[k].z, tol) << what << " point " << k;
    }
}

// Puts a line end after the last line too. The one-record reader does not carry out a final block
// that lacks its carriage return, so a plain join would lose the last line of the input.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// Writes the text to a temporary file, reads it into a new record and hands that record to the
// caller, who must delete it; the tests wrap it in a unique_ptr. An mm of 0 means the numbers are
// inches and come out times 25.4. That is the reverse of the inch flag of ReadRecords, where 0
// means millimetres.
tagGRAVEDATA* OneRecord(const std::string& text, int mm = 1) {
    TempDir dir;
    CString path(dir.Write("p.nc", text).c_str());
    auto* r = new tagGRAVEDATA;
    Get3DGCode(r, path, mm);
    return r;
}

// Owns the records that the list reader allocates. CPtrArray stores bare void pointers and does
// not delete what they point to, so each must be cast back to its type before the delete.
struct Records {
    CPtrArray list;
    ~Records() {
        for (INT_PTR k = 0; k < list.GetSize(); ++k)
            delete static_cast<tagGRAVEDATA*>(list[k]);
    }
    tagGRAVEDATA& operator[](int k) { return *static_cast<tagGRAVEDATA*>(list[k]); }
};

// Runs the list reader over a temporary file. The defaults are millimetres, centres given relative
// to the start of the arc, direction setting 1 and snap 0. Direction 1 sends G2 and G3 the
// opposite way round to the one-record reader, which matters when the same arc is tried on both.
void ReadRecords(Records& out, const std::string& text, int inch = 0, int incCentres = 1, int dir = 1,
                 int snap = 0) {
    TempDir d;
    CString path(d.Write("p.nc", text).c_str());
    Get3DGCode(out.list, path, inch, incCentres, dir, snap);
}

// Two cuts of length 10 at depth -1 with a lift and a travel between them. No rapid follows the
// second cut, so the end of the file has to close that path.
const std::vector<std::string> kTwoCuts = {"G0 X0 Y0 Z5", "G1 Z-1", "G1 X10", "G0 Z5",
                                           "G0 X20",      "G1 Z-1", "G1 X30"};

TEST(GCodeRecord, RapidsCloseThePathsOfOneRecord) {
    std::unique_ptr<tagGRAVEDATA> r(OneRecord(Crlf(kTwoCuts)));
    const Paths p = Split(*r);
    ASSERT_EQ(p.paths.size(), 2u);
    ExpectPts(p.paths[0], {{0, 0, 5}, {0, 0, -1}, {10, 0, -1}}, "first");
    // The lift at (10, 0, 5) opens the second path here: the points of the rapids go to the path
    // that follows them. The list reader leaves this point out for the same input.
    ExpectPts(p.paths[1], {{10, 0, 5}, {20, 0, 5}, {20, 0, -1}, {30, 0, -1}}, "second");
    // One pass key is stored for each path, so this array has to grow together with arrPointCount.
    EXPECT_EQ(r->arrPassKey.GetSize(), 2);
}

// The points are compared as one run, so where the paths are divided is not tested here. The
// reader starts at the origin but adds no point for it, which is why "G1 X10" alone gives one
// point.
TEST(GCodeRecord, EdgeCases) {
    struct Case {
        const char* name;
        std::string text;
        int mm;
        Pts points; // all points, back to back
    };
    const double s = std::sqrt(0.5) * 5;
    (void)s;
    // In the two saturation cases the number lies closer to 2147483648 than to any other double,
    // one more than an int can hold. The saturated code does nothing, and the X1 in its block
    // gives no point; the X2 that follows shows that reading goes on.
    const Case cases[] = {
        {"line feeds only: one block", "G1 X10\nY20\n\r", 1, {{10, 20, 0}}},
        {"the last block without a carriage return is not carried out", "G1 X10\r\nG1 X20", 1, {{10, 0, 0}}},
        {"a block without G is a straight cut", "G1 X10 Y0\r\nX20\r\n", 1, {{10, 0, 0}, {20, 0, 0}}},
        {"incremental", "G91\r\nG1 X5\r\nG1 X5\r\n", 1, {{5, 0, 0}, {10, 0, 0}}},
        {"inches", "G1 X1\r\n", 0, {{25.4, 0, 0}}},
        {"M and G on one line are two blocks", "M3 G1 X5\r\n", 1, {{5, 0, 0}}},
        {"G X10 reads as G10: nothing", "G X10\r\n", 1, {}},
        {"comments are skipped", "(G1 X99)G1 X3\r\n", 1, {{3, 0, 0}}},
        {"a G number rounding past 2147483647 saturates",
         "G2147483647.99999999999 X1\r\nG1 X2\r\n",
         1,
         {{2, 0, 0}}},
        {"so does an M number", "M2147483647.99999999999\r\nG1 X2\r\n", 1, {{2, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<tagGRAVEDATA> r(OneRecord(c.text, c.mm));
        Pts all;
        for (INT_PTR k = 0; k < r->arrPoint.GetSize(); ++k)
            all.push_back(r->arrPoint[k]);
        ExpectPts(all, c.points, c.name);
    }
}

// Arcs: every point on the circle, running the way the code says, through the expected side.
TEST(GCodeRecord, ArcsRunTheirWayAndFullCirclesInTwoHalves) {
    struct Case {
        const char* name;
        const char* text;
        double cx, cy, r, sideY; // sideY: sign of y of the middle point
        bool full;
    };
    // From (0, 0) to (10, 0) about (5, 0) there are two half circles, through (5, 5) and (5, -5).
    // This reader takes G2 through the lower one and G3 through the upper, as the list reader does
    // with direction 0.
    const Case cases[] = {
        {"G2 I J", "G2 X10 Y0 I5 J0\r\n", 5, 0, 5, -1, false},
        {"G3 I J", "G3 X10 Y0 I5 J0\r\n", 5, 0, 5, 1, false},
        {"G2 R", "G2 X10 Y0 R5\r\n", 5, 0, 5, -1, false},
        {"G3 full circle", "G3 X0 Y0 I5 J0\r\n", 5, 0, 5, 0, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<tagGRAVEDATA> r(OneRecord(c.text));
        const INT_PTR n = r->arrPoint.GetSize();
        // More than ten points show that the arc was flattened. A straight piece would have two
        // points, both on the circle, and would pass the radius check below.
        ASSERT_GT(n, 10) << c.name;
        for (INT_PTR k = 0; k < n; ++k)
            EXPECT_NEAR(std::hypot(r->arrPoint[k].x - c.cx, r->arrPoint[k].y - c.cy), c.r, 1e-6) << c.name;
        // A full circle starts and ends at the same point, so the side of its middle point says
        // nothing. Reaching x = 10, opposite the start at x = 0, shows that the circle was not
        // dropped as an arc of zero length.
        if (c.full) {
            double maxX = 0;
            for (INT_PTR k = 0; k < n; ++k)
                maxX = std::max(maxX, r->arrPoint[k].x);
            EXPECT_NEAR(maxX, 10, 1e-6) << c.name << ": passes the opposite point";
        } else {
            // The middle point need not fall exactly on the top or bottom of the arc, hence 4.9
            // and not 5. That allows about 11 degrees to either side.
            EXPECT_GT(r->arrPoint[n / 2].y * c.sideY, 4.9) << c.name;
        }
    }
}

TEST(GCodeRecord, CentreByRadius) {
    CDPoint s(0, 0), e(10, 0);
    struct Case {
        double r, x, y;
    };
    // The chord is 10 long, so a radius of 7.0710678 puts the centre sqrt(50 - 25) = 5 from its
    // midpoint, and the sign of the radius picks the side. A radius of 3 is shorter than half the
    // chord, no such circle exists, and the centre falls back to the midpoint (5, 0).
    for (const Case& c : {Case{7.0710678, 5, 5}, Case{-7.0710678, 5, -5}, Case{3, 5, 0}}) {
        const CDPoint q = GetArcCenterPtbyRadius(s, e, c.r);
        EXPECT_NEAR(q.x, c.x, 1e-5) << c.r;
        EXPECT_NEAR(q.y, c.y, 1e-5) << c.r;
    }
}

TEST(GCodeRecord, NumbersSaturateAndNeverReadPastTheData) {
    struct Case {
        std::string text;
        double value;
        int end;
    };
    const std::string digits(10000, '9');
    // The end is the index of the first character after the number, with a leading letter counted:
    // "X12.5 " ends at 5. A number counts only once a character follows it, so "12" gives 0 and
    // leaves the position at the size of the data.
    const Case cases[] = {
        {"X12.5 ", 12.5, 5},
        {"X-3 ", -3, 3},
        {digits + " ", 2147483647.0, 10000},
        {"0." + digits + " ", 1.0, 10002},
        {"12", 0, 2}, // cut off by the end of the data
    };
    for (const Case& c : cases) {
        int pos = 0;
        const double v = ReadGCodeNumber(c.text.data(), pos, 0, int(c.text.size()));
        EXPECT_NEAR(v, c.value, 1e-9) << c.text.substr(0, 20);
        EXPECT_EQ(pos, c.end) << c.text.substr(0, 20);
    }
}

// A block that ends exactly at the end of a 16384-byte read, and one that straddles it.
TEST(GCodeRecord, BlocksAtTheBufferEnd) {
    // The 7-byte block "G1 X1" with its line end finishes at byte 16384 + shift. With shift 0 it
    // fills the read exactly, with 1 its line feed falls into the next read, and with -1 the G of
    // the following block is the last byte of the first read.
    for (int shift : {0, 1, -1}) {
        std::string text;
        const std::string line = "G1 X1\r\n";
        while (text.size() + line.size() <= size_t(16384 + shift - 7))
            text += "G1 Y1\r\n";
        // Whole 7-byte blocks rarely fill the length exactly, so blanks make up the rest. For
        // shift 0 the target is 16377 bytes: 2339 blocks give 16373, and 4 blanks follow.
        text.resize(size_t(16384 + shift - 7), ' ');
        text += line + "G1 X2\r\n";
        std::unique_ptr<tagGRAVEDATA> r(OneRecord(text));
        const INT_PTR n = r->arrPoint.GetSize();
        ASSERT_GE(n, 2) << shift;
        // The filler blocks move in y and leave x at 0, so a lost or torn block at the boundary
        // shows up as a wrong x in one of the last two points.
        EXPECT_NEAR(r->arrPoint[n - 2].x, 1, 1e-12) << shift;
        EXPECT_NEAR(r->arrPoint[n - 1].x, 2, 1e-12) << shift;
    }
}

Pts AllPoints(const tagGRAVEDATA& r) {
    Pts all;
    for (INT_PTR k = 0; k < r.arrPoint.GetSize(); ++k)
        all.push_back(r.arrPoint[k]);
    return all;
}

// An arc whose end lies far off its circle used to be halved into millions of points (or
// refused after that work); now it is flattened between its ends moved onto the circle, with
// the ends as given first and last. Ends off by no more than the slack,
// max(tolerance, sqrt(2 r tolerance)), are flattened as given.
TEST(GCodeRecord, ArcEndsOffTheirCircle) {
    // The first two cases stand on either side of the slack. X10.316 lies 5.316 from the centre,
    // 0.316 off the circle and within 0.316228; X10.317 is 0.317 off and beyond it.
    struct Case {
        const char* name;
        std::string text;
        int mm;
        double cx, cy, r; // the circle of the inner points (file units)
        CDPoint from, to; // the ends as given
        bool moved;       // the end lies beyond the slack
    };
    // r 5 in millimetres: the slack is sqrt(0.1) = 0.316228.
    const Case cases[] = {
        {"end just inside the slack: as given",
         "G2 X10.316 Y0 I5 J0\r\n",
         1,
         5,
         0,
         5,
         {0, 0},
         {10.316, 0},
         false},
        {"end just beyond the slack", "G2 X10.317 Y0 I5 J0\r\n", 1, 5, 0, 5, {0, 0}, {10.317, 0}, true},
        {"end seven radii out (inches)",
         "G0 X78 Y5\r\nG2 X118 Y5 I5 J0\r\n",
         0,
         83,
         5,
         5,
         {78, 5},
         {118, 5},
         true},
        {"end inside the circle", "G3 X6 Y0.5 I5 J0\r\n", 1, 5, 0, 5, {0, 0}, {6, 0.5}, true},
        {"radius far below half the chord", "G2 X10 Y0 R0.001\r\n", 1, 5, 0, 0.001, {0, 0}, {10, 0}, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<tagGRAVEDATA> rec(OneRecord(c.text, c.mm));
        EXPECT_EQ(GetImportStatus(), IMPORT_OK) << c.name;
        // The reader gives millimetres whatever the file uses. Dividing by the unit brings the
        // points back to file units, so that the inch case can be compared with its own centre,
        // radius and ends.
        const double unit = c.mm ? 1 : 25.4;
        Pts all = AllPoints(*rec);
        for (C3DDPoint& p : all)
            p = C3DDPoint(p.x / unit, p.y / unit, p.z / unit);
        // The arc's points (after the G0 target in the inch case).
        const size_t first = c.mm ? 0 : 1;
        ASSERT_GE(all.size(), first + 3) << c.name;
        // A loose upper bound that catches runaway halving without fixing the exact number of
        // points.
        ASSERT_LT(all.size(), 2000u) << c.name;
        EXPECT_NEAR(all[first].x, c.from.x, 1e-9) << c.name;
        EXPECT_NEAR(all[first].y, c.from.y, 1e-9) << c.name;
        EXPECT_NEAR(all.back().x, c.to.x, 1e-9) << c.name;
        EXPECT_NEAR(all.back().y, c.to.y, 1e-9) << c.name;
        // An arc within the slack must match a direct call of GetArcPoints bit for bit, hence
        // EXPECT_EQ. This holds in millimetres, where the division by 1 changes nothing; an inch
        // case added here would need a tolerance.
        if (!c.moved) {
            CArray<CDPoint, CDPoint> want;
            GetArcPoints(want, CDPoint(c.cx, c.cy), c.r, c.from, CDPoint(all.back().x, all.back().y), 0.01);
            ASSERT_EQ(INT_PTR(all.size() - first), want.GetSize()) << c.name;
            for (INT_PTR k = 0; k < want.GetSize(); ++k) {
                EXPECT_EQ(all[first + k].x, want[k].x) << c.name << " point " << k;
                EXPECT_EQ(all[first + k].y, want[k].y) << c.name << " point " << k;
            }
            continue;
        }
        // Every point between the ends lies on the circle; the ends are joined to it radially.
        const double tol = c.mm ? 0.01 : 0.01 / 25.4;
        for (size_t k = first + 1; k + 1 < all.size(); ++k)
            EXPECT_NEAR(std::hypot(all[k].x - c.cx, all[k].y - c.cy), c.r, 1e-6) << c.name << " point " << k;
        // The point before the given end is that end drawn onto the circle along its radius. For
        // the end (10.317, 0) about (5, 0), d is 5.317 and the scaled offset 5, which gives (10,
        // 0).
        const C3DDPoint last = all[all.size() - 2];
        const double d = std::hypot(c.to.x - c.cx, c.to.y - c.cy);
        EXPECT_NEAR(last.x, c.cx + (c.to.x - c.cx) * c.r / d, 1e-6) << c.name;
        EXPECT_NEAR(last.y, c.cy + (c.to.y - c.cy) * c.r / d, 1e-6) << c.name;
        // No more points than the arc of the same angle on its circle needs.
        CArray<CDPoint, CDPoint> on;
        // The start is drawn onto the circle in the same way, since with R0.001 it lies 5 from the
        // centre. The reference arc then runs between two points on the circle, and the 2 added
        // below allows for the two ends as given.
        const double ds = std::hypot(c.from.x - c.cx, c.from.y - c.cy);
        GetArcPoints(on, CDPoint(c.cx, c.cy), c.r,
                     CDPoint(c.cx + (c.from.x - c.cx) * c.r / ds, c.cy + (c.from.y - c.cy) * c.r / ds),
                     CDPoint(last.x, last.y), tol);
        EXPECT_LE(INT_PTR(all.size() - first), on.GetSize() + 2) << c.name;
    }
    // An end at the centre has no direction: a straight piece to it.
    std::unique_ptr<tagGRAVEDATA> centre(OneRecord("G2 X5 Y0 I5 J0\r\n"));
    // This case stands outside the table because its distance d from the centre is 0, and the
    // projection used there divides by d.
    ExpectPts(AllPoints(*centre), {{0, 0, 0}, {5, 0, 0}}, "end at the centre");
}

// The record reader: the centre moved onto the bisector keeps the radius of the given centre,
// so both ends can lie far off its circle.
TEST(GCodeRecords, ArcEndsOffTheirCircle) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // This is the centre after the move. I5 from x = 78 gives 83 and the radius 5, but the
        // bisector of the chord from 78 to 118 is at x = 98. Both ends then lie 20 from the centre
        // of a circle of radius 5.
        double cx, cy, r;
        CDPoint to;
    };
    const Case cases[] = {
        {"centre offsets seven radii short", {"G1 X78 Y5 Z0", "G2 X118 Y5 I5 J0"}, 98, 5, 5, {118, 5}},
        {"radius far below half the chord", {"G1 X0 Y0 Z0", "G2 X10 Y0 R0.001"}, 5, 0, 0.001, {10, 0}},
    };
    for (const Case& c : cases) {
        Records r;
        ReadRecords(r, Crlf(c.lines));
        ASSERT_EQ(r.list.GetSize(), 1) << c.name;
        EXPECT_EQ(GetImportStatus(), IMPORT_OK) << c.name;
        const Pts all = AllPoints(r[0]);
        ASSERT_GE(all.size(), 4u) << c.name;
        ASSERT_LT(all.size(), 2000u) << c.name;
        EXPECT_NEAR(all.back().x, c.to.x, 1e-9) << c.name;
        EXPECT_NEAR(all.back().y, c.to.y, 1e-9) << c.name;
        // The cut's start, the straight cut's end and the arc's given start come first, then
        // the circle.
        for (size_t k = 3; k + 1 < all.size(); ++k)
            EXPECT_NEAR(std::hypot(all[k].x - c.cx, all[k].y - c.cy), c.r, 1e-6) << c.name << " point " << k;
    }
}

// The bisection of the flattening rounds by about sqrt(r * ulp) of the arc's coordinates; a
// circle whose reach from the origin times its radius passes tolerance^2 / (16 * DBL_EPSILON)
// used to be halved into millions of points. Beyond that an arc is the straight piece between
// its ends; just within it the flattening is bounded.
TEST(GCodeRecord, ArcPrecisionBoundary) {
    // A half circle from (0, 0) to (2r, 0) about (r, 0): reach 2r, limit r = 0.01 / sqrt(32 eps).
    const double limit = 0.01 / std::sqrt(32 * 2.220446049250313e-16);
    // The limit is about 118632, so the two radii are one percent below and above it. The reach 2r
    // times r equals tolerance^2 / (16 eps) there, which gives the 32 under the root.
    for (double f : {0.99, 1.01}) {
        // The text is written with %.0f, so the radius must be a whole number for the file and the
        // expected values to agree exactly.
        const double r = std::round(limit * f);
        char text[160];
        std::snprintf(text, sizeof text, "G2 X%.0f Y0 I%.0f J0\r\n", 2 * r, r);
        std::unique_ptr<tagGRAVEDATA> rec(OneRecord(text));
        // The angle of a chord that strays 0.01 from the circle, the largest step the tolerance
        // allows. At the smaller radius it is about 0.000825, so the half circle needs at least
        // some 3806 points. Halving can overshoot to half that step, hence the factor 2 in the
        // upper bound.
        const double step = 2 * std::acos(1 - 0.01 / r);
        EXPECT_EQ(GetImportStatus(), IMPORT_OK);
        if (f > 1) {
            ExpectPts(AllPoints(*rec), {{0, 0, 0}, {2 * r, 0, 0}}, "beyond: a straight piece");
        } else {
            EXPECT_GT(rec->arrPoint.GetSize(), 3.14159 / step);
            EXPECT_LE(rec->arrPoint.GetSize(), 2 * 3.14159266 / step + 20);
            for (INT_PTR k = 0; k < rec->arrPoint.GetSize(); ++k)
                EXPECT_NEAR(std::hypot(rec->arrPoint[k].x - r, rec->arrPoint[k].y), r, 1e-6);
        }
    }
    // Far beyond it: a short arc of a huge circle.
    std::unique_ptr<tagGRAVEDATA> flat(OneRecord("G3 X10 Y0 I5 J-1000000000\r\n"));
    EXPECT_EQ(GetImportStatus(), IMPORT_OK);
    ExpectPts(AllPoints(*flat), {{0, 0, 0}, {10, 0, 0}}, "a straight piece");
}

// Huge circles one after another end both readers at the import cap, at the block that
// passed it; the one-record reader used to grow without bound.
TEST(GCodeRecord, ImportPointCapEndsTheFile) {
    const std::string line = "G2 X0 Y0 I10000 J0\r\n";
    std::unique_ptr<tagGRAVEDATA> one(OneRecord(line));
    // The size of one circle is measured before the cap is set, so that the cap and the expected
    // counts can be stated in circles.
    const INT_PTR circle = one->arrPoint.GetSize();
    ASSERT_GT(circle, 1000);
    // The cap is 20.5 circles. After 20 circles the count is still below it and the 21st passes
    // it; that block is kept whole, which gives exactly 21 circles below.
    const long long cap = 20 * circle + circle / 2;
    // The cap stays in force across reads until it is set again, so the test has to put back 0 at
    // its end, or later tests would read under this cap.
    SetGCodePointCap(cap);
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += line;
    std::unique_ptr<tagGRAVEDATA> rec(OneRecord(text));
    EXPECT_EQ(GetImportStatus(), IMPORT_LIMIT_REACHED);
    EXPECT_EQ(rec->arrPoint.GetSize(), 21 * circle) << "the circles up to the one that passed the cap";
    Records list;
    // The circles are preceded by a straight cut here, whose points count as well. The total is
    // therefore checked as a range above the cap and not as a whole number of circles.
    ReadRecords(list, "G1 X0 Y0 Z0\r\n" + text);
    EXPECT_EQ(GetImportStatus(), IMPORT_LIMIT_REACHED);
    ASSERT_EQ(list.list.GetSize(), 1);
    EXPECT_GT(list[0].arrPoint.GetSize(), cap);
    EXPECT_LE(list[0].arrPoint.GetSize(), cap + circle + 1);
    // A cap met exactly is not passed: every circle is read.
    SetGCodePointCap(200 * circle);
    std::unique_ptr<tagGRAVEDATA> all(OneRecord(text));
    EXPECT_EQ(GetImportStatus(), IMPORT_OK);
    EXPECT_EQ(all->arrPoint.GetSize(), 200 * circle);
    SetGCodePointCap(0);
}

// Without the test cap a small file may make at most a million points (64 per byte of a file
// of 16 MB would allow 16 million, the most of any import).
TEST(GCodeRecord, SmallFileMakesAtMostAMillionPoints) {
    // The file has 200 lines of 21 bytes, and 64 points for each of its 4200 bytes would be
    // 268800, so the minimum kMinGCodePoints decides. The radius of 100000 gives many points per
    // circle yet stays below the 118632 of the precision test, beyond which an arc becomes a
    // straight piece.
    std::string text;
    for (int k = 0; k < 200; ++k)
        text += "G2 X0 Y0 I100000 J0\r\n";
    std::unique_ptr<tagGRAVEDATA> one(OneRecord("G2 X0 Y0 I100000 J0\r\n"));
    const INT_PTR circle = one->arrPoint.GetSize();
    // Guards the test itself: if a coarser flattening made 200 circles fit under the minimum, the
    // limit would not be reached and the checks below would mean nothing.
    ASSERT_GT(circle * 200, kMinGCodePoints);
    std::unique_ptr<tagGRAVEDATA> rec(OneRecord(text));
    EXPECT_EQ(GetImportStatus(), IMPORT_LIMIT_REACHED);
    EXPECT_GT(rec->arrPoint.GetSize(), kMinGCodePoints);
    EXPECT_LE(rec->arrPoint.GetSize(), kMinGCodePoints + circle);
}

// The same input as for the one-record reader, but here the second path starts at the travel's
// target (20, 0, 5), without the lift at (10, 0, 5).
TEST(GCodeRecords, TwoCutsAndTheModalRepeat) {
    Records r;
    ReadRecords(r, Crlf(kTwoCuts));
    ASSERT_EQ(r.list.GetSize(), 1);
    Paths p = Split(r[0]);
    ASSERT_EQ(p.paths.size(), 2u);
    ExpectPts(p.paths[0], {{0, 0, 5}, {0, 0, -1}, {10, 0, -1}}, "first");
    ExpectPts(p.paths[1], {{20, 0, 5}, {20, 0, -1}, {30, 0, -1}}, "second");
    Records m;
    std::vector<std::string> lines = kTwoCuts;
    // The last motion in kTwoCuts is a G1, which is still in force when M30 comes. The block is
    // carried out as another cut to the same place, so (30, 0, -1) appears twice.
    lines.push_back("M30");
    ReadRecords(m, Crlf(lines));
    p = Split(m[0]);
    ExpectPts(p.paths[1], {{20, 0, 5}, {20, 0, -1}, {30, 0, -1}, {30, 0, -1}}, "M30 repeats the cut");
}

TEST(GCodeRecords, EdgeCases) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int inch;
        int dir;
        Pts points;
    };
    // The comment line acts like M30 above: its X99 is ignored, but the block repeats the cut in
    // force, so (1, 0, 0) comes twice. In the G20 case the lone X5 leaves the position alone, and
    // the cut starts at 0.
    const Case cases[] = {
        {"comment",
         {"G0 X0 Y0 Z0", "G1 X1 Y0 Z0", "(G1 X99)", "G0 Z5"},
         0,
         1,
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        {"G20 scales by 25.4; X is ignored until a motion word",
         {"G20", "X5", "G1 X1 Y0 Z0", "G0 Z1"},
         0,
         1,
         {{0, 0, 0}, {25.4, 0, 0}}},
        {"incremental", {"G91", "G1 X5", "G1 Y5"}, 0, 1, {{5, 0, 0}, {5, 5, 0}}},
        {"feed", {"G1 X10 F300"}, 0, 1, {{10, 0, 0}}},
    };
    for (const Case& c : cases) {
        Records r;
        ReadRecords(r, Crlf(c.lines), c.inch, 1, c.dir);
        Pts all;
        for (INT_PTR k = 0; k < r.list.GetSize(); ++k)
            for (INT_PTR t = 0; t < r[int(k)].arrPoint.GetSize(); ++t)
                all.push_back(r[int(k)].arrPoint[t]);
        ExpectPts(all, c.points, c.name);
    }
    Records f;
    // A block with nothing but F500 after the cut leaves the record's feed at 300 and starts no
    // second record.
    ReadRecords(f, Crlf({"G1 X10 F300", "F500"}));
    ASSERT_EQ(f.list.GetSize(), 1);
    EXPECT_EQ(f[0].dFeedSpeed, 300);
}

TEST(GCodeRecords, ToolChangesStartRecords) {
    Records r;
    ReadRecords(r, Crlf({"T1 G0 X0 Y0 Z5", "G1 Z-1", "G1 X10", "G0 Z5", "T2 G0 X20 Y0 Z5", "G1 Z-1", "G1 X30",
                         "G0 Z5"}));
    ASSERT_EQ(r.list.GetSize(), 2);
    // The tool number is stored as the round corner of the record's style, so T1 reads back as 1
    // and T2 as 2.
    EXPECT_EQ(r[0].style.GetRoundCorner(), 1);
    EXPECT_EQ(r[1].style.GetRoundCorner(), 2);
    EXPECT_EQ(r[0].nGraveType, 6);
    EXPECT_EQ(Split(r[0]).paths.size(), 1u);
    EXPECT_EQ(Split(r[1]).paths.size(), 1u);
}

TEST(GCodeRecords, ArcDirectionSettingAndAutomatic) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int dir;
        double sideY;
    };
    // With setting 2 the height of the rapid before the cut chooses the direction. Z-5 gives the
    // arc through (5, -5), as setting 0 does, and Z5 the one through (5, 5), as setting 1 does.
    const Case cases[] = {
        {"direction 1: G2 clockwise", {"G1 X0 Y0 Z0", "G2 X10 Y0 I5 J0"}, 1, 1},
        {"direction 0", {"G1 X0 Y0 Z0", "G2 X10 Y0 I5 J0"}, 0, -1},
        {"automatic after G0 Z-5", {"G0 Z-5", "G1 X0 Y0 Z-5", "G2 X10 Y0 I5 J0"}, 2, -1},
        {"automatic after G0 Z5", {"G0 Z5", "G1 X0 Y0 Z5", "G2 X10 Y0 I5 J0"}, 2, 1},
    };
    for (const Case& c : cases) {
        Records r;
        ReadRecords(r, Crlf(c.lines), 0, 1, c.dir);
        ASSERT_EQ(r.list.GetSize(), 1) << c.name;
        // Keeps the y that lies farthest from zero together with its sign, so one value tells both
        // the side of the arc and that it reaches the full radius.
        double extreme = 0;
        for (INT_PTR t = 0; t < r[0].arrPoint.GetSize(); ++t)
            if (std::fabs(r[0].arrPoint[t].y) > std::fabs(extreme)) extreme = r[0].arrPoint[t].y;
        EXPECT_NEAR(extreme, 5 * c.sideY, 1e-6) << c.name;
    }
    Records full;
    ReadRecords(full, Crlf({"G1 X0 Y0 Z0", "G3 X0 Y0 I5 J0"}));
    double maxX = 0;
    for (INT_PTR t = 0; t < full[0].arrPoint.GetSize(); ++t)
        maxX = std::max(maxX, full[0].arrPoint[t].x);
    EXPECT_NEAR(maxX, 10, 1e-6);
    Records rthen;
    ReadRecords(rthen, Crlf({"G1 X0 Y0 Z0", "G2 X10 Y0 R5", "G2 X20 Y0 I5 J0"}));
    for (INT_PTR t = 0; t < rthen[0].arrPoint.GetSize(); ++t) {
        const C3DDPoint p = rthen[0].arrPoint[t];
        // The two arcs meet at (10, 0), which is 5 from both centres. Points up to there belong to
        // the circle about x = 5, the rest to the one about x = 15; the small allowance keeps a
        // rounded x of 10 with the first.
        const double cx = p.x <= 10 + 1e-9 ? 5 : 15;
        EXPECT_NEAR(std::hypot(p.x - cx, p.y), 5, 1e-6) << "R does not carry over";
    }
    Records rapid;
    ReadRecords(rapid, Crlf({"G1 X0 Y0 Z0", "G2 X10 Y0", "G0 Z1"}));
    EXPECT_EQ(rapid[0].arrPoint.GetSize(), 2) << "G2 without a centre is a rapid";
}

std::vector<double> Zs(tagGRAVEDATA& r) {
    std::vector<double> z;
    for (INT_PTR t = 0; t < r.arrPoint.GetSize(); ++t)
        z.push_back(r.arrPoint[t].z);
    return z;
}

TEST(GCodeRecords, DrillingCycles) {
    Records peck;
    ReadRecords(peck, Crlf({"G0 X0 Y0 Z5", "G83 X0 Y0 Z-2 Q2.5"}));
    std::vector<double> z = Zs(peck[0]);
    // From the height 5 in steps of Q 2.5 the pecks reach 2.5, 0 and -2, the last cut short at the
    // final depth where a full step would give -2.5. Each peck takes 50 points, so they begin at
    // indexes 2, 52 and 102, and one more point returns to 5.
    ASSERT_EQ(z.size(), 1u + 1 + 3 * 50 + 1);
    EXPECT_NEAR(z[2], 2.5, 1e-12);
    EXPECT_NEAR(z[2 + 50], 0, 1e-12);
    EXPECT_NEAR(z[2 + 100], -2, 1e-12);
    EXPECT_NEAR(z[3], 2.5 - 0.025, 1e-12);
    EXPECT_NEAR(z.back(), 5, 1e-12) << "G83 ends at the retract height";

    Records noQ;
    ReadRecords(noQ, Crlf({"G0 X0 Y0 Z5", "G83 X0 Y0 Z-2"}));
    z = Zs(noQ[0]);
    ASSERT_EQ(z.size(), 1u + 1 + 50 + 1) << "Q of 0: one peck to the full depth";
    EXPECT_NEAR(z[2], -2, 1e-12);

    Records dwell;
    ReadRecords(dwell, Crlf({"G0 X0 Y0 Z2", "G82 X0 Y0 Z-1 P0.5"}));
    z = Zs(dwell[0]);
    // The dwell makes 200 points per unit of P, so P0.5 gives 100. They swing between -0.975 and
    // -1, which keeps the tool at the bottom without repeating the same point.
    ASSERT_EQ(z.size(), 1u + 2 + 100);
    EXPECT_NEAR(z[1], 2, 1e-12);
    EXPECT_NEAR(z[2], -1, 1e-12);
    EXPECT_NEAR(z[3], -0.975, 1e-12);
    EXPECT_NEAR(z[4], -1, 1e-12);

    // Numbers have no exponent here: P1e9 dwells as P1.
    Records e9;
    ReadRecords(e9, Crlf({"G0 X0 Y0 Z2", "G82 X0 Y0 Z-1 P1e9"}));
    EXPECT_EQ(e9[0].arrPoint.GetSize(), 1 + 2 + 200);
    Records endless;
    // At 200 points per unit this dwell would need 200 thousand million points. The cycle is
    // refused before it adds any, so the point of the G0 is all that stays, and the G1 X5 after it
    // is not carried out.
    ReadRecords(endless, Crlf({"G0 X0 Y0 Z2", "G82 X0 Y0 Z-1 P1000000000", "G1 X5"}));
    EXPECT_EQ(GetImportStatus(), IMPORT_LIMIT_REACHED);
    ASSERT_EQ(endless.list.GetSize(), 1);
    EXPECT_EQ(endless[0].arrPoint.GetSize(), 1) << "the import ends at the cycle";
}

// 31036 goes to the thread's active window after every read, and nowhere without one.
TEST(GCodeRecords, ProgressGoesToTheActiveWindowOnly) {
    // The blocks are 14 or 15 bytes long and add up to 74500 bytes. That takes several reads of
    // 16384, so more than one progress message can be expected.
    std::string text;
    for (int k = 0; k < 5000; ++k)
        text += "G1 X" + std::to_string(k % 100) + " Y1 Z-1\r\n";
    {
        Records r;
        ReadRecords(r, text); // no window: nothing to send to, nothing fails
        EXPECT_EQ(r.list.GetSize(), 1);
    }
    CWinApp app{"gcode test"};
    std::vector<WPARAM> progress;
    uitest::FnWnd wnd{[&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
        // 0x793C is 31036 in decimal. Its WPARAM is the progress in percent, which must not fall
        // and has to end at 100.
        if (msg == 0x793C) progress.push_back(wp);
        return false;
    }};
    ASSERT_TRUE(wnd.CreateTop("main"));
    // The messages go to the active window of the thread, so the window has to be made active
    // before the read starts.
    wnd.SetActiveWindow();
    Records r;
    ReadRecords(r, text);
    ASSERT_GE(progress.size(), 2u) << "one message per read of 16384 bytes";
    EXPECT_EQ(progress.back(), 100u);
    for (size_t k = 1; k < progress.size(); ++k)
        EXPECT_LE(progress[k - 1], progress[k]);
    wnd.DestroyWindow();
}

TEST(GCodeRecords, NothingReadGivesNoRecord) {
    Records r;
    // Without a cut before it, M30 has no motion to repeat and makes no record. A file that opens
    // but holds no cuts is reported differently from one that cannot be opened, as the second half
    // shows.
    ReadRecords(r, "%\r\n(only a comment)\r\nM30\r\n");
    EXPECT_EQ(r.list.GetSize(), 0);
    EXPECT_EQ(GetImportStatus(), IMPORT_NOTHING_FOUND);
    Records missing;
    CString path("/nonexistent/p.nc");
    Get3DGCode(missing.list, path, 0, 1, 1, 0);
    EXPECT_EQ(GetImportStatus(), IMPORT_NOT_OPENED);
}

// The counterpart of Split: joins the paths into one flat array and stores the length of each. The
// record belongs to the caller.
tagGRAVEDATA* Made(const std::vector<Pts>& paths) {
    auto* r = new tagGRAVEDATA;
    for (const Pts& p : paths) {
        for (const C3DDPoint& q : p)
            r->arrPoint.Add(q);
        r->arrPointCount.Add(DWORD(p.size()));
    }
    return r;
}

TEST(GCodeDepth, Cases) {
    struct Case {
        const char* name;
        std::vector<std::vector<Pts>> records;
        std::vector<std::vector<double>> z;
        std::vector<double> depth;
    };
    // The usual change is a flipped sign, so that cuts below zero become positive depths; depths
    // already positive under a negative travel stay as they are. Cuts from 7 to 9 under a travel
    // of 15 are mirrored within their own range, z becoming 16 - z: 7 gives 9, 9 gives 7 and 15
    // gives 1. The depth is the largest resulting z, but 0 for the single point that ends at -2.
    const Case cases[] = {
        {"travel above, cuts below zero",
         {{{{0, 0, 5}, {0, 0, -1}, {1, 0, -3}, {2, 0, 5}}}},
         {{-5, 1, 3, -5}},
         {3}},
        {"cuts across zero", {{{{0, 0, 5}, {0, 0, -3}, {1, 0, 2}, {2, 0, 5}}}}, {{-5, 3, -2, -5}}, {3}},
        {"depths already positive, travel below",
         {{{{0, 0, -5}, {0, 0, 1}, {1, 0, 3}, {2, 0, -5}}}},
         {{-5, 1, 3, -5}},
         {3}},
        {"cuts 7 to 9 under travel 15",
         {{{{0, 0, 15}, {0, 0, 7}, {1, 0, 9}, {2, 0, 15}}}},
         {{1, 9, 7, 1}},
         {9}},
        {"single points", {{{{0, 0, 2}}}, {{{0, 0, -4}}}}, {{-2}, {4}}, {0, 4}},
        // Bounds gathered over all records: the first record's deep cut stays the deepest.
        {"bounds over all records",
         {{{{0, 0, 5}, {0, 0, -6}, {1, 0, -6}, {2, 0, 5}}}, {{{0, 0, 5}, {0, 0, -1}, {1, 0, -1}, {2, 0, 5}}}},
         {{-5, 6, 6, -5}, {-5, 1, 1, -5}},
         {6, 1}},
    };
    for (const Case& c : cases) {
        CPtrArray list;
        for (const auto& rec : c.records)
            list.Add(Made(rec));
        // The whole list goes in with one call because the bounds are gathered over all its
        // records. Adjusting them one at a time would test something else.
        AdjustGCodeZAxis(list);
        for (INT_PTR k = 0; k < list.GetSize(); ++k) {
            auto* r = static_cast<tagGRAVEDATA*>(list[k]);
            const std::vector<double> z = Zs(*r);
            ASSERT_EQ(z.size(), c.z[k].size()) << c.name;
            for (size_t t = 0; t < z.size(); ++t)
                EXPECT_NEAR(z[t], c.z[k][t], 1e-12) << c.name << " " << t;
            EXPECT_NEAR(r->dDepth, c.depth[k], 1e-12) << c.name;
            delete r;
        }
    }
}

TEST(Hpgl, RingsEdgeCases) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::vector<double>> lines; // x0 y0 x1 y1 of the one ring
    };
    // 40 plotter units make one millimetre, so 400 becomes 10. After PR the pairs are steps from
    // the last point, which is why 0,400 there matches 400,400 in the absolute case. A command is
    // carried out when the letter of the next one arrives, hence the closing PU or SP0.
    const Case cases[] = {
        {"absolute", "IN;PU0,0;PD400,0,400,400;PU;", {{0, 0, 10, 0}, {10, 0, 10, 10}}},
        {"relative", "IN;PU0,0;PR;PD400,0,0,400;PU;", {{0, 0, 10, 0}, {10, 0, 10, 10}}},
        {"no zero-length line", "PU0,0;PD400,0,400,0;PU;", {{0, 0, 10, 0}}},
        {"the last command without a letter after it is lost", "PU0,0;PD400,0", {}},
        {"a letter after it keeps it", "PU0,0;PD400,0;SP0;", {{0, 0, 10, 0}}},
        {"DF puts the pen down", "PU0,0;DF;PA400,0;PU;", {{0, 0, 10, 0}}},
    };
    for (const Case& c : cases) {
        TempDir d;
        CString path(d.Write("p.plt", c.text).c_str());
        CRingArray rings;
        GetPlt(rings, path);
        const auto got = Rings(rings);
        if (c.lines.empty()) {
            EXPECT_TRUE(got.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.name;
        ASSERT_EQ(got[0].size(), c.lines.size()) << c.name;
        for (size_t k = 0; k < c.lines.size(); ++k) {
            // P0 and P3 are the two ends of a ring's piece, compared with the start and end of the
            // expected line.
            EXPECT_NEAR(got[0][k].P0.x, c.lines[k][0], 1e-12) << c.name;
            EXPECT_NEAR(got[0][k].P0.y, c.lines[k][1], 1e-12) << c.name;
            EXPECT_NEAR(got[0][k].P3.x, c.lines[k][2], 1e-12) << c.name;
            EXPECT_NEAR(got[0][k].P3.y, c.lines[k][3], 1e-12) << c.name;
        }
    }
}

TEST(Hpgl, ThreeDimensionsSignCheckAndSplit) {
    TempDir d;
    CString path(d.Write("p.plt", "PU0,0,-5;PD0,0,2;PD40,0,2;PU;").c_str());
    tagGRAVEDATA r;
    Get3DPlt(&r, path);
    const Paths p = Split(r);
    ASSERT_EQ(p.paths.size(), 1u);
    // The third number is scaled like the other two: 2 / 40 = 0.05, and 40 / 40 = 1 for x. The
    // position set with the pen up gives no point, so the path starts at the first PD.
    ExpectPts(p.paths[0], {{0, 0, 0.05}, {1, 0, 0.05}}, "sign check makes the depths positive");

    // One PD command with 60001 triples, one point more than a path may hold. The PU at its end
    // provides the letter that lets the PD be carried out.
    std::string big = "PU0,0,0;PD";
    for (int k = 1; k <= 60001; ++k)
        big += std::to_string(k) + ",0,1" + (k < 60001 ? "," : ";PU;");
    CString bigPath(d.Write("big.plt", big).c_str());
    tagGRAVEDATA s;
    Get3DPlt(&s, bigPath);
    const Paths q = Split(s);
    ASSERT_EQ(q.paths.size(), 2u);
    EXPECT_EQ(q.paths[0].size(), 60000u);
    // The second path holds points 60000 and 60001. Repeating the last point of the first path
    // keeps the cut joined, since the piece between those two would otherwise be missing.
    EXPECT_EQ(q.paths[1].size(), 2u);
    EXPECT_EQ(q.paths[1][0].x, q.paths[0].back().x) << "the paths share a point";
}

} // namespace
