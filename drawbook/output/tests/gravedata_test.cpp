// Image runs and their text, and the engraver and laser device data read back by a reader written
// from the file layout: knife sections and their offsets, depth blocks, pass order, laser units.
#include <array>
#include <cstdint>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/tests/dibs.h"
#include "drawbook/output/gravetext.h"
#include "drawbook/output/tests/textfixture.h"
#include "platform/base/globalmem.h"

using namespace outtest;

struct tagCUTTERPARA;

namespace {

// A 1-bit picture from rows of '1' (engraved, bit 0) and '.', the first string the top row.
HDIB Picture(const std::vector<std::string>& rows) {
    const int h = int(rows.size()), w = int(rows[0].size());
    return MakeDIB(w, h, 1, {0, 0xFFFFFF}, [&](int x, int row) {
        return DWORD(rows[size_t(h - 1 - row)][size_t(x)] == '1' ? 0 : 1);
    });
}

std::vector<double> Flat(const CArray<CDPoint, CDPoint>& pts) {
    std::vector<double> v;
    for (INT_PTR k = 0; k < pts.GetSize(); ++k) {
        v.push_back(pts[k].x);
        v.push_back(pts[k].y);
    }
    return v;
}

TEST(ImageRuns, RunsOfAtLeastTwoPixelsAlongRowsAndColumns) {
    struct Case {
        const char* line;
        std::vector<double> runs; // start, end pairs
    } cases[] = {
        {".11.1", {1, 2}}, // the single pixel 4 is dropped
        {"..111", {2, 4}}, // a run ending at the last pixel
        {"11111", {0, 4}},
        {"1....", {}},
        {".....", {}},
        {".11.11.", {1, 2, 4, 5}},
        {"111111111111111111111111111111111111", {0, 35}}, // past one 32-bit word
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        HDIB row = Picture({line});
        HDIB column = MakeDIB(1, int(line.size()), 1, {0, 0xFFFFFF},
                              [&](int, int r) { return DWORD(line[size_t(r)] == '1' ? 0 : 1); });
        for (int kind = 0; kind < 2; ++kind) {
            HDIB dib = kind ? column : row;
            BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
            const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(p);
            const int stride = ((h->biWidth + 31) >> 3) & ~3;
            CArray<CDPoint, CDPoint> out;
            if (kind)
                FindImageColumnRuns(out, p + 48, h->biWidth, h->biHeight, 0, stride);
            else
                FindImageRowRuns(out, p + 48, h->biWidth, h->biHeight, 0, stride);
            std::vector<double> expected;
            for (size_t k = 0; k < c.runs.size(); ++k) {
                // (start, line) for a row, (line, start) for a column.
                expected.push_back(kind ? 0 : c.runs[k]);
                expected.push_back(kind ? c.runs[k] : 0);
            }
            EXPECT_EQ(Flat(out), expected) << c.line << " " << kind;
            GlobalUnlock(dib);
        }
        GlobalFree(row);
        GlobalFree(column);
    }
}

tagGRAVEKNIFESTYLE ImageStyle(int kind, int resolution, double spacing, int layer) {
    tagGRAVEKNIFESTYLE s{};
    s.SetGraveType(kind);
    s.SetBWResolution(resolution);
    s.SetLineSpace(spacing);
    s.SetLayer(layer);
    return s;
}

std::string ImageText(HDIB dib, tagGRAVEKNIFESTYLE style, int format = kTextHpgl2D,
                      CDRect rect = CDRect(0, 0, 0.5, 0.3)) {
    CGraveManager m;
    CMemFile file;
    int counter = 0;
    tagGRAVEFILEPARA p = Settings(format);
    CMatric matrix;
    m.GraveImageTxtFile(file, matrix, dib, rect, counter, p, style);
    return Bytes(file);
}

// Three rows of five pixels at 254 pixels per inch (0.1 mm, 4 plotter units a pixel).
TEST(ImageRuns, TextRowsAlternateWithTheLayerWord) {
    HDIB dib = Picture({"11.11", ".....", "111.."});
    // Rows from the bottom: "111.." (row 0), "....." (row 1), "11.11" (row 2). Page y of row r is
    // (3 - r) * 0.1 mm from the top.
    EXPECT_EQ(ImageText(dib, ImageStyle(0, 254, 0.1, 0)),
              "PU0,12;\r\nPD8,12;\r\nPU0,4;\r\nPD4,4;\r\nPU12,4;\r\nPD16,4;\r\n");
    // With layer word 1 the second scanned line (the empty one) is reversed, the third is not.
    EXPECT_EQ(ImageText(dib, ImageStyle(0, 254, 0.1, 1)),
              "PU0,12;\r\nPD8,12;\r\nPU0,4;\r\nPD4,4;\r\nPU12,4;\r\nPD16,4;\r\n");
    HDIB two = Picture({"111..", "11.11"});
    // Row 0 ("11.11") at 0.3 mm, then row 1 ("111..") right to left.
    EXPECT_EQ(ImageText(two, ImageStyle(0, 254, 0.1, 1)),
              "PU0,12;\r\nPD4,12;\r\nPU12,12;\r\nPD16,12;\r\nPU8,8;\r\nPD0,8;\r\n");
    // Every second row at twice the spacing; columns with kind 1.
    EXPECT_EQ(ImageText(dib, ImageStyle(0, 254, 0.2, 0)),
              "PU0,12;\r\nPD8,12;\r\nPU0,4;\r\nPD4,4;\r\nPU12,4;\r\nPD16,4;\r\n");
    HDIB columns = Picture({"1.1", "1.1", "11."});
    EXPECT_EQ(ImageText(columns, ImageStyle(1, 254, 0.1, 0)), "PU0,12;\r\nPD0,4;\r\nPU8,8;\r\nPD8,4;\r\n");
    GlobalFree(columns);
    GlobalFree(dib);
    GlobalFree(two);
}

TEST(ImageRuns, SpacingAndResolutionGiveTheLineStep) {
    // 0.254 mm at 100 pixels per inch: every row; 0.508 mm: every second row.
    HDIB dib = Picture({"11", "11", "11", "11"});
    CDRect rect(0, 0, 0.508, 1.016);
    auto lines = [&](double spacing) {
        int n = 0;
        for (const std::string& l : Lines(ImageText(dib, ImageStyle(0, 100, spacing, 0), kTextHpgl2D, rect)))
            n += l.rfind("PU", 0) == 0;
        return n;
    };
    EXPECT_EQ(lines(0.254), 4);
    EXPECT_EQ(lines(0.508), 2);
    EXPECT_EQ(lines(0.1), 0); // a step of 0 (less than half a pixel) writes no rows
    EXPECT_EQ(lines(-1), 0);
    tagGRAVEKNIFESTYLE other = ImageStyle(2, 100, 0.254, 0);
    EXPECT_EQ(ImageText(dib, other), ""); // other kinds write nothing
    tagGRAVEKNIFESTYLE noRes = ImageStyle(0, 0, 0.254, 0);
    EXPECT_EQ(ImageText(dib, noRes), "");
    GlobalFree(dib);
}

TEST(ImageRuns, ModalGCodeWritesTheAxesThatDifferFromTheLastPoint) {
    HDIB dib = Picture({"..11"});
    EXPECT_EQ(ImageText(dib, ImageStyle(0, 254, 0.1, 0), kTextGCodeModal, CDRect(0, 0, 0.4, 0.1)),
              "G0 X0.200 Y0.100 \r\nG1 X0.300 \r\n");
    GlobalFree(dib);
}

TEST(ImageRuns, AnUnreadableBitmapWritesNothing) {
    HDIB dib = Picture({"1111", "1111"});
    BITMAPINFOHEADER* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    h->biHeight = 1 << 20; // rows past the block
    GlobalUnlock(dib);
    EXPECT_EQ(ImageText(dib, ImageStyle(0, 254, 0.1, 0)), "");
    h = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    h->biHeight = 2;
    h->biBitCount = 8; // not a 1-bit picture
    GlobalUnlock(dib);
    EXPECT_EQ(ImageText(dib, ImageStyle(0, 254, 0.1, 0)), "");
    GlobalFree(dib);
    EXPECT_EQ(ImageText(nullptr, ImageStyle(0, 254, 0.1, 0)), "");
}

// The device record: resolutions x at 100, y at 154, z at 164.
struct Device {
    unsigned char bytes[274] = {};
    Device(int x, int y, int z) {
        std::memcpy(bytes + 100, &x, 4);
        std::memcpy(bytes + 154, &y, 4);
        std::memcpy(bytes + 164, &z, 4);
    }
    tagCUTTERPARA& Para() { return *reinterpret_cast<tagCUTTERPARA*>(bytes); }
};

// A reader of the device data layout for records of point paths.
struct Reader {
    std::string bytes;
    size_t at = 0;
    bool bad = false;
    int32_t Int() {
        int32_t v = 0;
        if (at + 4 > bytes.size()) {
            bad = true;
            return -1;
        }
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return v;
    }
    struct Block {
        std::vector<std::array<int32_t, 3>> points;
    };
    // One unit of point paths: its blocks.
    std::vector<Block> Unit(int32_t count) {
        std::vector<Block> out;
        for (int32_t b = 0; b < count && !bad; ++b) {
            Block block;
            const int32_t n = Int();
            for (int32_t k = 0; k < n && !bad; ++k)
                block.points.push_back({Int(), Int(), Int()});
            out.push_back(block);
        }
        return out;
    }
};

std::string MachineData(CGraveManager& m, std::vector<int> ids, Device& device, CMatric* matrix = nullptr) {
    CWordArray list;
    for (int id : ids)
        list.Add(WORD(id));
    CMemFile file;
    m.WriteGraveToMachineFile(file, matrix, device.Para(), list, 0);
    return Bytes(file);
}

TEST(DeviceData, KnifeSectionsInFirstUseOrderWithTheirOffsets) {
    CGraveManager m;
    for (int k = 0; k < 3; ++k) {
        tagGRAVEKNIFEPARA knife{};
        knife.nKnifeID = 100 + k;
        knife.dKnifeWidth = k + 1; // different knives stay apart
        m.AddKnife(knife);
    }
    m.AddAnGraveData(1, PointRecord({{{0, 0, 1}, {1, 0, 1}}}, {1}, 1, 2));
    m.AddAnGraveData(2, PointRecord({{{2, 0, 1}, {3, 0, 1}}}, {1}, 1, 0));
    m.AddAnGraveData(3, PointRecord({{{4, 0, 1}, {5, 0, 1}}}, {1}, 1, 2));
    tagGRAVEDATA* laser = PointRecord({{{9, 9, 1}, {9, 8, 1}}}, {1}, 1, 1);
    laser->nOutputKind = 2; // not engraver data
    m.AddAnGraveData(2, laser);
    Device device(254, 254, 0);
    Reader r{MachineData(m, {1, 2, 3}, device)};
    ASSERT_EQ(r.Int(), 2);
    tagGRAVEKNIFEPARA knives[2];
    std::memcpy(knives, r.bytes.data() + 4, sizeof knives);
    EXPECT_EQ(knives[0].nKnifeID, 102);
    EXPECT_EQ(knives[1].nKnifeID, 100);
    r.at = 4 + sizeof knives;
    std::vector<std::vector<int32_t>> sectionXs;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(size_t(knives[k].nRefCount), r.at) << k;
        std::vector<int32_t> xs;
        for (int32_t count = r.Int(); count != -1 && !r.bad; count = r.Int())
            for (const Reader::Block& b : r.Unit(count))
                xs.push_back(b.points[0][0]);
        sectionXs.push_back(xs);
    }
    EXPECT_EQ(r.at, r.bytes.size());
    // x in steps of 254 per inch: 10 a millimetre.
    EXPECT_EQ(sectionXs, (std::vector<std::vector<int32_t>>{{0, 40}, {20}}));
}

TEST(DeviceData, DepthBlocksRunBackAndForthUpToTheTotal) {
    CGraveManager m;
    m.AddKnife(*std::make_unique<tagGRAVEKNIFEPARA>());
    tagGRAVEDATA* open = PointRecord({{{0, 0, 1}, {1, 0, 1}}, {{0, 0, 1}, {1, 1, 1}, {0, 0, 1}}}, {1, 1}, 1);
    open->bLayered = 1;
    open->dLayerDepth = 0.3;
    m.AddAnGraveData(1, open);
    Device device(1000, 500, 1000);
    Reader r{MachineData(m, {1}, device)};
    ASSERT_EQ(r.Int(), 1);
    r.at += 116;
    const std::vector<Reader::Block> blocks = r.Unit(r.Int());
    ASSERT_EQ(blocks.size(), 8u); // 4 depth passes for each of the two paths
    // Limits of 0.3, 0.6, 0.9 and 1.0 mm in z steps (+0.5, truncated): 12, 24, 35, 39.
    const int32_t limits[] = {12, 24, 35, 39};
    for (int k = 0; k < 4; ++k) {
        const Reader::Block& b = blocks[size_t(k)];
        EXPECT_EQ(b.points[0][2], limits[k]);
        // The open path runs forward, backward, forward...; y at its own resolution.
        EXPECT_EQ(b.points[0][0], k % 2 ? 39 : 0);
        const Reader::Block& c = blocks[size_t(4 + k)];
        ASSERT_EQ(c.points.size(), 3u);
        EXPECT_EQ(c.points[1][1], 20); // the closed path always forward
        EXPECT_EQ(c.points[0][2], limits[k]);
    }
    EXPECT_EQ(r.Int(), -1);
    EXPECT_EQ(r.at, r.bytes.size());
}

TEST(DeviceData, PartnersInterleaveTheirPassesAndLaserUnitsFollowTheLastPassWord) {
    CGraveManager m;
    m.AddKnife(*std::make_unique<tagGRAVEKNIFEPARA>());
    m.AddAnGraveData(1, PointRecord({{{0, 0, 1}, {1, 0, 1}}, {{2, 0, 1}, {3, 0, 1}}}, {1, 2}, 1));
    m.AddAnGraveData(1, PointRecord({{{5, 0, 1}, {6, 0, 1}}}, {1}, 1));
    Device device(254, 254, 254);
    Reader r{MachineData(m, {1}, device)};
    r.at = 4 + 116;
    std::vector<std::vector<int32_t>> units;
    for (int32_t count = r.Int(); count != -1 && !r.bad; count = r.Int()) {
        std::vector<int32_t> xs;
        for (const Reader::Block& b : r.Unit(count))
            xs.push_back(b.points[0][0]);
        units.push_back(xs);
    }
    // Record pass 1, partner pass 1, record pass 2, partner pass 2 (empty).
    EXPECT_EQ(units, (std::vector<std::vector<int32_t>>{{0}, {50}, {20}, {}}));

    CGraveManager laser;
    tagGRAVEDATA* d =
        PointRecord({{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}}, {{4, 0, 0}, {5, 0, 0}}}, {1, 3, 2}, 0);
    d->nOutputKind = 2;
    const int32_t value = 77;
    std::memcpy(&d->dDepth, &value, 4);
    d->bLayered = 1;
    d->style.SetLayerCount(3);
    laser.AddAnGraveData(1, d);
    CWordArray ids;
    ids.Add(1);
    CMemFile file;
    laser.WriteGravesendbeamFile(file, nullptr, device.Para(), ids, 0);
    Reader l{Bytes(file)};
    std::vector<int32_t> seen;
    for (int pass = 1; pass <= 2; ++pass) {
        EXPECT_EQ(l.Int(), 3);  // repeat count
        EXPECT_EQ(l.Int(), 77); // laser value
        for (const Reader::Block& b : l.Unit(l.Int()))
            seen.push_back(b.points[0][0]);
        EXPECT_EQ(l.Int(), -1);
    }
    EXPECT_EQ(l.Int(), -1);
    EXPECT_EQ(l.at, l.bytes.size());
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 40})); // pass 3 is not written
}

TEST(DeviceData, ImageRecordsWriteTheirRunsInImageUnits) {
    HDIB dib = Picture({".111", "11.."});
    CGraveManager m;
    CMemFile file;
    CDRect rect(0, 0, 0.4, 0.2);
    tagGRAVEKNIFESTYLE style = ImageStyle(0, 254, 0.1, 1);
    m.GraveImageDataFile(file, nullptr, dib, rect, style);
    Reader r{Bytes(file)};
    // Row 0 (bottom, "11..") at y 2 pixels, then row 1 reversed.
    const std::vector<int32_t> expected = {1, 2, 0, 2, 0, 1, 2, 0, 1, 2, 3, 1, 0, 1, 1, 0};
    std::vector<int32_t> got;
    while (r.at < r.bytes.size())
        got.push_back(r.Int());
    EXPECT_EQ(got, expected);
    GlobalFree(dib);
}

} // namespace
