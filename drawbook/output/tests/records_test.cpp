// The cut job record and the engraving file settings byte for byte, the cut job record read by
// the device output, and the style read under the output's field names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/output/cutoutpara.h"
#include "drawbook/output/gravefilepara.h"
#include "platform/base/file.h"
#include "ringcore/model/cutstartpoint.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/gravestyle.h"
#include "ringcore/model/ringarray.h"

namespace {

// Little-endian values at fixed offsets of a record image.
struct Image {
    // Starts as all zeros, so a byte that no Put call reaches demands a zero in the record it is
    // compared with.
    std::vector<unsigned char> bytes;
    explicit Image(size_t n) : bytes(n, 0) {}
    // Writes the low byte first, whatever the byte order of the machine: I32(4, 1200) is 0x4B0 and
    // puts B0 04 00 00 at offsets 4 to 7. The at() call throws when an offset runs past the image
    // instead of writing beyond it.
    void Put(size_t offset, uint64_t value, size_t width) {
        for (size_t k = 0; k < width; ++k)
            bytes.at(offset + k) = (unsigned char)(value >> (8 * k));
    }
    void I32(size_t offset, int32_t v) { Put(offset, uint32_t(v), 4); }
    void I16(size_t offset, int16_t v) { Put(offset, uint16_t(v), 2); }
    void F64(size_t offset, double v) {
        // The double goes through its bit pattern, not a numeric conversion, which would lose the
        // fraction of values such as 1.25.
        uint64_t u;
        std::memcpy(&u, &v, 8);
        Put(offset, u, 8);
    }
    // Writes no terminator; the zeros already in the image stand for it and for the unused rest of
    // the text buffer.
    void Text(size_t offset, const char* s) {
        for (size_t k = 0; s[k]; ++k)
            bytes.at(offset + k) = (unsigned char)s[k];
    }
};

TEST(CutOutPara, FieldsLieAtTheirOffsets) {
    // Every field of the record's table with a value of its own.
    Image w(164);
    w.I32(0, 2);
    w.I32(4, 1200);
    w.I32(8, 50000);
    // The record keeps its edges as left, right, top, bottom, while CDRect takes left, top, right,
    // bottom. The second value here is therefore 300, the third argument of SetOutputRect below.
    // The doubles start at 12, which is no multiple of 8, so the comparison holds only for a
    // record without alignment padding.
    w.F64(12, 1.5);  // left
    w.F64(20, 300);  // right
    w.F64(28, -2.5); // top
    w.F64(36, 410);  // bottom
    w.I32(44, 1);
    w.I32(48, 1);
    w.I32(52, 0);
    w.I32(56, 1);
    w.I32(60, 1);
    w.F64(64, 1.25);
    w.I32(72, 1);
    w.I32(76, -1);
    w.I32(80, 1);
    w.I32(84, 2);
    w.I32(88, 1);
    w.F64(92, 10.5);
    w.F64(100, -7.25);
    // Two 16-bit fields share the four bytes from 108 to 111. Widening either one would move
    // everything from offset 112 on.
    w.I16(108, 1);
    w.I16(110, 3);
    w.F64(112, 2.5);
    w.F64(120, 4.5);
    w.I32(128, 3);
    w.I32(132, 1);
    w.I32(136, 1);
    w.I32(140, -40);
    w.I32(144, 50);
    w.I32(148, 60000);
    w.I32(152, 70000);
    // 470 is 306 + 164, the position right behind the leading bytes and the record in the file
    // that CutTile builds.
    w.I32(156, 470);
    w.I32(160, 1);

    tagCUTOUTPARA p{};
    p.nPage = 2;
    p.nMaterialWidth = 1200;
    p.nMaterialHeight = 50000;
    p.SetOutputRect(CDRect(1.5, -2.5, 300, 410));
    p.bSortStart = 1;
    p.bPageBorder = 1;
    p.bCharBox = 0;
    p.bBlockBox = 1;
    p.bMirror = 1;
    p.dScale = 1.25;
    p.bNoRotate = 1;
    p.nColor = -1;
    p.nSavePaper = 1;
    p.nTextGroup = 2;
    p.bMultiPen = 1;
    p.dOffsetX = 10.5;
    p.dOffsetY = -7.25;
    p.nHatchFill = 1;
    p.nCopies = 3;
    p.dCopyGapX = 2.5;
    p.dCopyGapY = 4.5;
    p.nCopyCols = 3;
    p.nCopyRows = 1;
    p.bBoxStarted = 1;
    p.nMinX = -40;
    p.nMinY = 50;
    p.nMaxX = 60000;
    p.nMaxY = 70000;
    p.nStartTableOffset = 470;
    p.nReserved = 1;
    EXPECT_EQ(std::memcmp(&p, w.bytes.data(), 164), 0);
    // The copy is compared as raw bytes too, so a copy operation that drops or moves a field is
    // noticed.
    const tagCUTOUTPARA copy = p;
    EXPECT_EQ(std::memcmp(&copy, w.bytes.data(), 164), 0);
    // Reading the rectangle back checks that the getter undoes the stored edge order; swapping
    // right and top would give (1.5, 300, -2.5, 410).
    EXPECT_EQ(p.GetOutputRect(), CDRect(1.5, -2.5, 300, 410));
}

// One tile through the device output: two squares in one batch, the right one first.
struct Tile {
    std::vector<tagCUTSTARTPOINT> table;
    tagCUTOUTPARA record;
};

// Sets up the output with resolution and job record, cuts both squares into a memory file, then
// reads back the record and the start table it points to. The results come from the file and not
// from para, so they show what was written.
Tile CutTile(int sort, int savePaper) {
    tagCUTOUTPARA para{};
    para.bSortStart = sort;
    para.nSavePaper = savePaper;
    CDrawOutput out;
    out.SetDrawStatus(2);
    out.SetCutterResolutionDPI(254, 254); // 10 steps per millimetre
    out.SetCutOutPara(&para);
    out.ClearSPIndex();
    CMemFile file;
    // Zero filler for the 306 leading bytes and the record, so cutting data begins at 470. As the
    // record area holds zeros at first, any nonzero field read from it later was put there by the
    // output calls.
    const std::string head(306 + 164, '\0');
    file.Write(head.data(), UINT(head.size()));
    CRingArray rings;
    rings.AddRectangle(CDPoint(10, 5), CDPoint(12, 7), 0);
    rings.AddRectangle(CDPoint(3, 6), CDPoint(4, 8), 0);
    // Both squares go in one call, which makes them one batch, with the right one added first.
    // Without sorting, that order is expected to survive into the table.
    out.CutRing(file, rings, 0);
    out.CutFinish(file);
    Tile t;
    file.Seek(306, CFile::begin);
    EXPECT_EQ(file.Read(&t.record, 164), 164u);
    // The table is found through the offset in the record just read, so the record must be read
    // before this seek.
    file.Seek(t.record.nStartTableOffset, CFile::begin);
    tagCUTSTARTPOINT sp;
    // No entry count is read; the loop takes whole entries until the file ends. Anything written
    // behind the table would be counted as further entries and break the size check in the test.
    while (file.Read(&sp, sizeof sp) == sizeof sp)
        t.table.push_back(sp);
    return t;
}

TEST(CutOutPara, DeviceOutputSortsStartPointsAndPlacesTheBoxAsTheFieldsSay) {
    struct Case {
        int sort, savePaper;
        int firstX; // steps: 100 the right square, 30 the left one
        int minX, minY;
    };
    // At 10 steps per millimetre the left edges 10 and 3 give 100 and 30. Without save paper the
    // box minimum is the smallest corner of both squares, x 3 and y 5, thus 30 and 50; with save
    // paper it is expected at 0, 0. Sorting changes the first start point but not the box.
    const Case cases[] = {{0, 0, 100, 30, 50}, {1, 0, 30, 30, 50}, {0, 1, 100, 0, 0}, {1, 1, 30, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sort " << c.sort << ", save paper " << c.savePaper);
        const Tile t = CutTile(c.sort, c.savePaper);
        ASSERT_EQ(t.table.size(), 2u);
        EXPECT_EQ(t.table[0].x, c.firstX);
        // CutTile passes this flag in as 0, so a 1 here proves that the output updated the record.
        EXPECT_EQ(t.record.bBoxStarted, 1);
        EXPECT_EQ(t.record.nMinX, c.minX);
        EXPECT_EQ(t.record.nMinY, c.minY);
        // The maximum is the same in all four cases: the right square ends at x 12 and the left
        // one at y 8, giving 120 and 80.
        EXPECT_EQ(t.record.nMaxX, 120);
        EXPECT_EQ(t.record.nMaxY, 80);
    }
}

TEST(GraveFilePara, FieldsLieAtTheirOffsets) {
    Image w(1220);
    w.Text(0, "maker");
    w.I32(32, 4);
    w.Text(36, "name");
    w.I32(84, 1);
    w.I32(88, 5);
    w.I32(92, 4);
    w.I32(96, 1);
    w.I32(100, 3);
    w.I32(104, 1);
    w.I32(108, 2);
    w.F64(112, 5.0);
    w.F64(120, 1);
    w.F64(128, 2);
    w.F64(136, 3);
    w.F64(144, 4);
    // The rectangle ends at 152, so bytes 152 to 155 are set on neither side and must be zero in
    // both.
    w.F64(156, 0.01);
    w.I32(164, 1);
    w.I32(168, 1);
    w.I32(172, 1);
    w.F64(176, 12.5);
    w.I32(184, 1);
    // The four long texts start 256 bytes apart within each pair: 188 and 444, then 708 and 964,
    // the last one reaching the record's end at 1220.
    w.Text(188, "/usr/bin/post");
    w.Text(444, "/tmp/out.nc");
    w.I32(700, 1);
    w.I32(704, 1);
    w.Text(708, "%\nG21");
    w.Text(964, "M30");

    tagGRAVEFILEPARA p{};
    // Each strcpy relies on the zeroed record: it writes the text and one terminator, and the
    // bytes behind must still be zero to match the image.
    std::strcpy(p.szMakerName, "maker");
    p.nIndex = 4;
    std::strcpy(p.szConfigName, "name");
    p.bOwnConfig = 1;
    p.nFileFormat = 5;
    p.nOriginMode = 4;
    p.bSwapXY = 1;
    p.nDecimals = 3;
    p.bDepthPositive = 1;
    p.nSortMode = 2;
    p.dLiftHeight = 5.0;
    p.rcWork.left = 1;
    p.rcWork.right = 2;
    p.rcWork.top = 3;
    p.rcWork.bottom = 4;
    p.dCurveTolerance = 0.01;
    p.nUnit = 1;
    p.bOption = 1;
    p.bSplitSegment = 1;
    p.dMaxSegment = 12.5;
    p.bRunProgram = 1;
    std::strcpy(p.szProgramPath, "/usr/bin/post");
    std::strcpy(p.szOutputFile, "/tmp/out.nc");
    p.bUseHeadText = 1;
    p.bUseTailText = 1;
    std::strcpy(p.szHeadText, "%\nG21");
    std::strcpy(p.szTailText, "M30");
    EXPECT_EQ(std::memcmp(&p, w.bytes.data(), 1220), 0);
}

// Each accessor reads and writes exactly its bytes of the record.
template <class T>
void CheckField(const char* name, size_t offset, void (tagGRAVEKNIFESTYLE::*set)(T),
                T (tagGRAVEKNIFESTYLE::*get)() const, T value) {
    SCOPED_TRACE(name);
    // A fresh zeroed record for each field means that a value put at a wrong offset shows up, and
    // that names sharing bytes cannot disturb each other.
    tagGRAVEKNIFESTYLE s{};
    (s.*set)(value);
    unsigned char bytes[sizeof s];
    std::memcpy(bytes, &s, sizeof s);
    unsigned char expected[sizeof s] = {};
    std::memcpy(expected + offset, &value, sizeof value);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof s), 0);
    // The getter is checked apart from the bytes, since a correct setter says nothing about where
    // the getter reads.
    EXPECT_EQ((s.*get)(), value);
}

TEST(GraveStyleFields, EachNameReadsItsBytes) {
    using S = tagGRAVEKNIFESTYLE;
    CheckField<double>("GraveDepth", 0, &S::SetGraveDepth, &S::GetGraveDepth, 1.75);
    // Overlaps the first half of GraveDepth, so setting either one destroys the other. The four
    // different bytes expose a wrong order or a shortened access, which a small value such as 1
    // could hide.
    CheckField<INT>("LaserValue", 0, &S::SetLaserValue, &S::GetLaserValue, 0x01020304);
    CheckField<INT>("Option", 8, &S::SetOption, &S::GetOption, 0x05060708);
    CheckField<INT>("GraveType", 12, &S::SetGraveType, &S::GetGraveType, 0x00010019);
    CheckField<INT>("SecondType", 16, &S::SetSecondType, &S::GetSecondType, -1);
    CheckField<double>("LineSpace", 20, &S::SetLineSpace, &S::GetLineSpace, 0.15);
    CheckField<INT>("LaserOption", 28, &S::SetLaserOption, &S::GetLaserOption, 0x0A0B0C0D);
    CheckField<INT>("PathOption", 32, &S::SetPathOption, &S::GetPathOption, 0x0E0F1011);
    CheckField<double>("LaserExtent", 36, &S::SetLaserExtent, &S::GetLaserExtent, 2.5);
    CheckField<INT>("Layered", 44, &S::SetLayered, &S::GetLayered, 0x12131415);
    CheckField<INT>("SideMode", 44, &S::SetSideMode, &S::GetSideMode, 2);
    CheckField<double>("LayerDepth", 48, &S::SetLayerDepth, &S::GetLayerDepth, 0.3);
    // LayerCount and ColorIndex both lie in the first four bytes of the LayerDepth double; a
    // record can carry just one of the three at a time.
    CheckField<INT>("LayerCount", 48, &S::SetLayerCount, &S::GetLayerCount, 0x16171819);
    CheckField<INT>("ColorIndex", 48, &S::SetColorIndex, &S::GetColorIndex, 7);
    CheckField<INT>("Layer", 56, &S::SetLayer, &S::GetLayer, 0x1A1B1C1D);
    CheckField<double>("RoundRadius", 60, &S::SetRoundRadius, &S::GetRoundRadius, 0.5);
    CheckField<double>("MarginLeft", 68, &S::SetMarginLeft, &S::GetMarginLeft, 1.0);
    CheckField<double>("MarginRight", 76, &S::SetMarginRight, &S::GetMarginRight, 2.0);
    CheckField<double>("MarginTop", 84, &S::SetMarginTop, &S::GetMarginTop, 3.0);
    CheckField<double>("MarginBottom", 92, &S::SetMarginBottom, &S::GetMarginBottom, 4.0);
    CheckField<double>("Overlap", 100, &S::SetOverlap, &S::GetOverlap, -0.25);
    CheckField<double>("AuxDistance", 108, &S::SetAuxDistance, &S::GetAuxDistance, 6.5);
    CheckField<double>("SurfaceHeight", 116, &S::SetSurfaceHeight, &S::GetSurfaceHeight, 12.0);
    CheckField<BYTE>("EntryType", 124, &S::SetEntryType, &S::GetEntryType, 3);
    CheckField<BYTE>("ExitType", 128, &S::SetExitType, &S::GetExitType, 2);
    CheckField<BYTE>("StartAtCorner", 132, &S::SetStartAtCorner, &S::GetStartAtCorner, 1);
    CheckField<BYTE>("StartAtMiddle", 133, &S::SetStartAtMiddle, &S::GetStartAtMiddle, 1);
    // The two single-byte flags at 132 and 133 push this float to 134, off any four-byte boundary.
    // Inserting padding here would shift the fields behind it.
    CheckField<float>("LeadLength", 134, &S::SetLeadLength, &S::GetLeadLength, 1.5f);
    CheckField<float>("BridgeDepth", 148, &S::SetBridgeDepth, &S::GetBridgeDepth, 0.75f);
    CheckField<BYTE>("ArcFit", 162, &S::SetArcFit, &S::GetArcFit, 1);
    CheckField<INT>("OutputKind", 164, &S::SetOutputKind, &S::GetOutputKind, 2);
    CheckField<INT>("PathDirection", 168, &S::SetPathDirection, &S::GetPathDirection, 0x1E1F2021);
    CheckField<INT>("BWResolution", 172, &S::SetBWResolution, &S::GetBWResolution, 600);
    CheckField<INT>("BWMode", 176, &S::SetBWMode, &S::GetBWMode, 0x22232425);
    CheckField<INT>("FlattenCurves", 176, &S::SetFlattenCurves, &S::GetFlattenCurves, 1);
    CheckField<INT>("BWDivisor", 180, &S::SetBWDivisor, &S::GetBWDivisor, 0x26272829);
    CheckField<INT>("ContinuousLines", 180, &S::SetContinuousLines, &S::GetContinuousLines, 1);
    CheckField<INT>("BWLevel", 184, &S::SetBWLevel, &S::GetBWLevel, 2);
    // Shares its four bytes with the integer BWLevel, so reading a stored 0.2f through GetBWLevel
    // gives its bit pattern, not a rounded number.
    CheckField<float>("JoinDistance", 184, &S::SetJoinDistance, &S::GetJoinDistance, 0.2f);
    CheckField<INT>("BWValue", 188, &S::SetBWValue, &S::GetBWValue, 0x2A2B2C2D);
    CheckField<float>("FeedSpeed", 196, &S::SetFeedSpeed, &S::GetFeedSpeed, 20.0f);
    CheckField<float>("FeedSpeed2", 200, &S::SetFeedSpeed2, &S::GetFeedSpeed2, 30.0f);
    CheckField<INT>("MaxPower", 204, &S::SetMaxPower, &S::GetMaxPower, 80);
    CheckField<INT>("SecondPower", 208, &S::SetSecondPower, &S::GetSecondPower, 0x2E2F3031);
    CheckField<INT>("RoundCorner", 212, &S::SetRoundCorner, &S::GetRoundCorner, 1);
    CheckField<INT>("CornerMode", 216, &S::SetCornerMode, &S::GetCornerMode, 0x32333435);
}

// Writes through the accessors and reads the plain members, whose names do not match one to one.
TEST(GraveStyleFields, TheDialogsNamesSeeTheSameBytes) {
    tagGRAVEKNIFESTYLE s{};
    s.SetOverlap(0.4);
    s.SetLineSpace(0.2);
    s.SetLayer(3);
    s.SetOutputKind(2);
    s.SetFeedSpeed(12.5f);
    s.SetMarginTop(9);
    // Packed fields are compared as copies.
    const double runPast = s.dKindValue2, spacing = s.dOverlap;
    const INT layer = s.nKindOption, kind = s.nWidthSource;
    const float speed = s.fSpeed1;
    EXPECT_EQ(runPast, 0.4);
    // The member dOverlap holds the line spacing, while the overlap lies in dKindValue2. Code that
    // picks the member by its name gets 0.2 where it expects 0.4.
    EXPECT_EQ(spacing, 0.2);
    EXPECT_EQ(layer, 3);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(speed, 12.5f);
    EXPECT_EQ(s.GetMargin().top, 9.0);
    // The two angles come back as whole numbers by different rules: the entry angle drops its
    // fraction, 12.7 to 12, while the exit angle rounds, with the half going up, 12.5 to 13.
    s.SetEntryAngle(12.7);
    s.SetExitAngle(12.5);
    EXPECT_EQ(s.GetEntryAngle(), 12);
    EXPECT_EQ(s.GetExitAngle(), 13);
}

} // namespace
