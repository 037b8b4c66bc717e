/*
 * Checks the document base class through what it keeps between runs and what it computes for
 * views. Creating a CBaseDoc reads page size, origin and axis settings from the program's ini
 * file, and destroying it writes them back, so the tests set ini values before construction and
 * read them after the object's scope has ended. The rest works on a live document: modified flags,
 * the nine snap points, moving the origin, and the matrix from page to user coordinates. The last
 * test needs no document and pins the byte layout of the grid record.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "commonui/view/basedoc.h"
#include "commonui/view/tests/viewhost.h"
#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/ui/msgbox.h"

namespace {

class BaseDocTest : public ProgramFolderTest {
protected:
    std::string Ini(const char* section, const char* key) {
        CString ini;
        GetINIFileName(ini);
        char buf[64] = {};
        GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, ini);
        return buf;
    }
    // Takes the value as text, so that a test can store things that are not numbers at all.
    void SetIni(const char* section, const char* key, const char* value) {
        CString ini;
        GetINIFileName(ini);
        WritePrivateProfileString(section, key, value, ini);
    }
};

TEST_F(BaseDocTest, WithoutAnIniThePageIsA0PortraitAndTheOriginHidden) {
    CBaseDoc doc;
    EXPECT_EQ(doc.m_PageRect.left, 0);
    EXPECT_EQ(doc.m_PageRect.top, 0);
    EXPECT_EQ(doc.m_PageRect.right, 2100);
    EXPECT_EQ(doc.m_PageRect.bottom, 2970);
    EXPECT_EQ(doc.m_UserOrg.x, 0);
    EXPECT_EQ(doc.m_UserOrg.y, 0);
    EXPECT_EQ(doc.m_nAxisType, 1);
    EXPECT_EQ(doc.m_bShowOrg, 0);
    const tagBACKGRID grid = doc.m_BackGrid; // packed: fields compared as copies
    EXPECT_EQ(uint16_t(grid.colorIndex), 15);
    EXPECT_EQ(uint32_t(grid.rgb), 16777215u);
    EXPECT_EQ(double(grid.originX), 1050);
    EXPECT_EQ(double(grid.originY), 1485);
    EXPECT_EQ(double(grid.vSpacing), 50.0);
    EXPECT_EQ(uint16_t(grid.style), 1);
    EXPECT_EQ(doc.m_SnapPara.distance, 5.0);
    EXPECT_EQ(doc.m_SnapPara.color, 65535u);
    EXPECT_EQ(doc.m_MaybeCenter.GetSize(), 0);
}

TEST_F(BaseDocTest, ClosingWritesTruncatedPageSidesAndSignedRoundedOrigin) {
    {
        // The inner block ends this document's life, so its values are in the ini file before the
        // reads below.
        CBaseDoc doc;
        doc.ChangePageSize(500.2, 1000.7); // height first
        doc.m_UserOrg = CDPoint(-12.3456, 7.0004);
        doc.m_nAxisType = 3;
        doc.m_bShowOrg = 1;
    }
    // Page sides are cut, not rounded: 1000.7 gives 1000.
    EXPECT_EQ(Ini("PAGE SIZE", "WIDTH"), "1000");
    EXPECT_EQ(Ini("PAGE SIZE", "HEIGHT"), "500");
    // The origin is stored in thousandths. Adding 0.5 and then cutting towards zero turns -12345.6
    // into -12345.1 and so -12345, while 7000.4 becomes 7000.9 and so 7000.
    EXPECT_EQ(Ini("USERCOR", "X"), "-12345"); // (int)(-12345.6 + 0.5)
    EXPECT_EQ(Ini("USERCOR", "Y"), "7000");
    EXPECT_EQ(Ini("USERCOR", "TYPE"), "3");
    EXPECT_EQ(Ini("USERCOR", "SHOW"), "1");
    CBaseDoc next;
    EXPECT_EQ(next.m_PageRect.right, 1000);
    EXPECT_EQ(next.m_PageRect.bottom, 500);
    EXPECT_DOUBLE_EQ(next.m_UserOrg.x, -12.345); // a negative origin comes back negative
    EXPECT_DOUBLE_EQ(next.m_UserOrg.y, 7.0);
    EXPECT_EQ(next.m_nAxisType, 3);
    EXPECT_EQ(next.m_bShowOrg, 1);
}

TEST_F(BaseDocTest, IniValuesThatAreNotUsableKeepTheDefaults) {
    // Each row mixes a width, an origin x and an axis type, judged independently: in the last row
    // the width falls back to 2100 while type 3 is taken. A width must be a whole number from 1 to
    // 1000000, so "12.5" is refused outright and not read as 12. The origin may use the full range
    // of a 32-bit int, and the type must be 0 to 3.
    struct Case {
        const char* width;
        const char* x;
        const char* type;
        double wantWidth, wantX;
        int wantType;
    } cases[] = {
        {"abc", "x12", "two", 2100, 0, 1},
        {"99999999999999999999", "99999999999999999999", "99999999999", 2100, 0, 1},
        {"-5", "-2147483648", "-1", 2100, -2147483.648, 1},
        {"0", "2147483647", "4", 2100, 2147483.647, 1},
        {"12.5", "3e3", "0x2", 2100, 0, 1},
        {"1000000", "-1", "0", 1000000, -0.001, 0},
        {"1000001", "", "3", 2100, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SetIni("PAGE SIZE", "WIDTH", c.width);
        SetIni("USERCOR", "X", c.x);
        SetIni("USERCOR", "TYPE", c.type);
        auto doc = std::make_unique<CBaseDoc>();
        EXPECT_EQ(doc->m_PageRect.right, c.wantWidth);
        EXPECT_DOUBLE_EQ(doc->m_UserOrg.x, c.wantX);
        EXPECT_EQ(doc->m_nAxisType, c.wantType);
        // Closing writes its values back; the next case sets its own first.
    }
}

TEST_F(BaseDocTest, ModifiedAndBackupFlagsAreSetTogetherAndClearedApart) {
    CBaseDoc doc;
    doc.SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetBakModifiedFlag(), 1);
    // Clearing the backup flag must leave the document modified, so that a finished backup does
    // not pass for a save.
    doc.SetBakModifiedFlag(0);
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(FALSE);
    EXPECT_EQ(doc.GetBakModifiedFlag(), 0);
    doc.SetBakModifiedFlag(1);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(BaseDocTest, SnapPointsAreTheNinePointsOfTheCurrentPage) {
    CBaseDoc doc;
    doc.ChangePageSize(100, 200);
    // The second size replaces the first. Height comes first, so the page is 40 wide and 60 high:
    // x takes 0, 20, 40 and y takes 0, 30, 60, with x running fastest.
    doc.ChangePageSize(60, 40);
    CArray<CDPoint, CDPoint> pts;
    pts.Add(CDPoint(1, 1)); // emptied first
    doc.GetInitMaybeCenter(pts);
    const double want[9][2] = {{0, 0},   {20, 0}, {40, 0},  {0, 30}, {20, 30},
                               {40, 30}, {0, 60}, {20, 60}, {40, 60}};
    ASSERT_EQ(pts.GetSize(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(pts[i].x, want[i][0]) << i;
        EXPECT_EQ(pts[i].y, want[i][1]) << i;
    }
}

TEST_F(BaseDocTest, NewCenterSnapsToTheFirstOfTheNearestPointsAndBeepsOnChange) {
    CBaseDoc doc;
    CDPoint p(5, 5);
    // With 1 the point is to snap, but the list of snap points is still empty, so neither the
    // origin nor the caller's point moves.
    doc.SetNewCenter(p, 1); // no snap points yet: nothing
    EXPECT_EQ(doc.m_UserOrg.x, 0);
    EXPECT_EQ(p.x, 5);
    doc.ChangePageSize(60, 40);
    // Later checks compare against this count, so beeps from earlier code do not matter.
    const int beeps = platform::ui::BeepCount();
    CDPoint tie(10, 0); // as near to (0, 0) as to (20, 0): the first wins
    doc.SetNewCenter(tie, 1);
    EXPECT_EQ(tie.x, 0);
    EXPECT_EQ(platform::ui::BeepCount(), beeps); // (0, 0) is the origin already
    CDPoint q(39, 31);
    doc.SetNewCenter(q, 1);
    // The snapped position is also written back into the caller's point: (39, 31) becomes (40,
    // 30).
    EXPECT_EQ(q.x, 40);
    EXPECT_EQ(q.y, 30);
    EXPECT_EQ(doc.m_UserOrg.x, 40);
    EXPECT_EQ(platform::ui::BeepCount(), beeps + 1);
    CDPoint free(3.5, -2);
    // With 0 the point is taken as it is, even off the page.
    doc.SetNewCenter(free, 0);
    EXPECT_EQ(doc.m_UserOrg.x, 3.5);
    EXPECT_EQ(doc.m_UserOrg.y, -2);
}

// Treats the point as a row vector, so the shift sits in the third row of the matrix.
CDPoint Apply(const CMatric& m, CDPoint p) {
    return CDPoint(p.x * m.GetData(0, 0) + p.y * m.GetData(1, 0) + m.GetData(2, 0),
                   p.x * m.GetData(0, 1) + p.y * m.GetData(1, 1) + m.GetData(2, 1));
}

TEST_F(BaseDocTest, OutputMatrixGivesTheUserCoordinatesOfEachAxisType) {
    CBaseDoc doc;
    doc.ChangePageSize(80, 120);
    doc.m_UserOrg = CDPoint(100, 50);
    // The user coordinates of the view's table, computed by hand.
    const auto user = [](int type, CDPoint p) {
        // Must match the origin set above. For (110, 40), type 0 gives (10, 10) and type 1 gives
        // (10, -10).
        const double X = 100, Y = 50;
        switch (type) {
        case 0:
            return CDPoint(p.x - X, Y - p.y);
        case 1:
            return CDPoint(p.x - X, p.y - Y);
        case 2:
            return CDPoint(X - p.x, Y - p.y);
        default:
            return CDPoint(X - p.x, p.y - Y);
        }
    };
    for (int type = 0; type < 4; ++type)
        for (CDPoint p :
             {CDPoint(100, 50), CDPoint(110, 40), CDPoint(0, 0), CDPoint(120, 80), CDPoint(7.5, 63)}) {
            doc.m_nAxisType = type;
            // Starts at a value the call does not report, so the check also proves that the flag
            // was written.
            int flag = -1;
            const CDPoint got = Apply(doc.GetCorChangeToUser(flag), p);
            EXPECT_EQ(flag, 1);
            const CDPoint want = user(type, p);
            EXPECT_NEAR(got.x, want.x, 1e-9) << type;
            EXPECT_NEAR(got.y, want.y, 1e-9) << type;
        }
}

TEST_F(BaseDocTest, AnOriginWithinTheToleranceOfZeroGivesTheIdentity) {
    CBaseDoc doc;
    doc.ChangePageSize(80, 120);
    // The limit is strict and applies to both coordinates: 0.000009 still counts as zero, while
    // exactly 0.00001 in either one does not.
    struct Case {
        CDPoint origin;
        int flag;
    } cases[] = {{CDPoint(0, 0), 0},
                 {CDPoint(0.000004, -0.000009), 0},
                 {CDPoint(0.00001, 0), 1},
                 {CDPoint(0, -0.00001), 1},
                 {CDPoint(0.0004, 0), 1}};
    for (const Case& c : cases)
        for (int type = 0; type < 4; ++type) {
            doc.m_UserOrg = c.origin;
            doc.m_nAxisType = type;
            int flag = -1;
            const CMatric m = doc.GetCorChangeToUser(flag);
            EXPECT_EQ(flag, c.flag) << c.origin.x << " " << type;
            if (c.flag == 0) {
                EXPECT_TRUE(m.IsNormal());
            }
        }
}

TEST(BackGridRecord, OffsetsReadByTheDrawingOutput) {
    tagBACKGRID g{};
    g.vSpacing = 1.5;
    g.hSpacing = 2.5;
    g.originX = 3.5;
    g.originY = 4.5;
    // The offsets hold only while the record is packed: six bytes precede the first double, which
    // ordinary alignment would push to 8. The values are copied out with memcpy because a double
    // at offset 6 is misaligned.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&g);
    const auto at = [&](int offset) {
        double v;
        std::memcpy(&v, bytes + offset, 8);
        return v;
    };
    EXPECT_EQ(at(6), 1.5);
    EXPECT_EQ(at(14), 2.5);
    EXPECT_EQ(at(24), 3.5);
    EXPECT_EQ(at(32), 4.5);
}

} // namespace
