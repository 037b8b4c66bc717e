// Reading tile job files: the records of the head, the start-point table and the checks that
// keep a damaged file from being sent.
#include "plotsend/tilejob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "plotsend/tests/tilejobbuilder.h"

namespace {

void PutInt32(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
    // Copied bytewise, since the offset into the buffer need not be aligned for an int32. The
    // caller keeps at + 4 within the file.
    std::memcpy(bytes.data() + at, &v, 4);
}

TEST(TileJob, ReadsRecordsAndPathsInTableOrder) {
    TileJobBuilder b;
    b.job.nCopies = 4;
    // The third path has no points, yet it still gets a record in the table and counts as a path.
    b.Path({{1, 2}, {3, 4}}, 2).Path({{5, 6}}, 7).Path({}, 1);
    const CTileJob tile = b.Load();
    ASSERT_EQ(tile.GetPathCount(), 3);
    EXPECT_EQ(tile.Job().nCopies, 4);
    EXPECT_EQ(GetCutterText(tile.Device(), ctMoveCmd), "PU");
    std::vector<tagSTEPPOINT> pts;
    tile.GetPoints(0, pts);
    EXPECT_EQ(pts, (std::vector<tagSTEPPOINT>{{1, 2}, {3, 4}}));
    EXPECT_EQ(tile.GetPath(1).pen, 7);
    // pts still holds the points of path 0 here, so an empty result shows that GetPoints replaces
    // the vector's content and does not add to it.
    tile.GetPoints(2, pts);
    EXPECT_TRUE(pts.empty());
}

TEST(TileJob, EmptyJobHasNoPaths) {
    const auto bytes = TileJobBuilder().Bytes();
    // 470 bytes is the head alone, the smallest file that loads.
    ASSERT_EQ(bytes.size(), 470u);
    CTileJob tile;
    EXPECT_EQ(tile.Load(bytes.data(), bytes.size()), CTileJob::tjOk);
    EXPECT_EQ(tile.GetPathCount(), 0);
}

TEST(TileJob, TableEndsAtTheLastMarkOrTheFileEnd) {
    TileJobBuilder b;
    b.Path({{1, 1}, {2, 2}}).Path({{3, 3}, {4, 4}});
    auto bytes = b.Bytes();
    // The table stands at the end of the file with 28 bytes to a record, so two paths take the
    // last 56.
    const size_t table = bytes.size() - 56;
    // The first record marked last: the second is not read.
    auto marked = bytes;
    // A record begins with a 16-bit mark, and -1 there means the last one. Set in the first
    // record, it hides the second although its bytes are still present.
    int16_t last = -1;
    std::memcpy(marked.data() + table, &last, 2);
    CTileJob tile;
    ASSERT_EQ(tile.Load(marked.data(), marked.size()), CTileJob::tjOk);
    EXPECT_EQ(tile.GetPathCount(), 1);
    // No record marked: read to the end, and a partial record there is left alone.
    auto open = bytes;
    // Any value but -1 lets the reading go on, so this removes the end mark from the second
    // record.
    int16_t next = 5;
    std::memcpy(open.data() + table + 28, &next, 2);
    // The table is now 59 bytes long: two whole records and three bytes that are too few for
    // another.
    open.insert(open.end(), {1, 2, 3});
    ASSERT_EQ(tile.Load(open.data(), open.size()), CTileJob::tjOk);
    EXPECT_EQ(tile.GetPathCount(), 2);
}

TEST(TileJob, DamagedFilesAreRefusedAndLeaveNothing) {
    TileJobBuilder b;
    b.Path({{1, 1}, {2, 2}, {3, 3}});
    const auto good = b.Bytes();
    const size_t table = good.size() - 28;
    // Offset 462 (306 + 156) in the head holds where the table starts. In a record, offset 4 holds
    // where the points start and offset 8 how many there are. Since the head takes 470 bytes, 469
    // is one too low for either start, and a count of 4 is one more than the three points before
    // the table.
    const struct {
        const char* what;
        size_t at; // offset of an int32 to change; 0: truncate instead
        int64_t value;
        int result;
    } cases[] = {
        {"shorter than the head", 0, 469, CTileJob::tjShortHeader},
        {"table before the paths", 306 + 156, 469, CTileJob::tjBadTable},
        {"table past the end", 306 + 156, int64_t(good.size()) + 1, CTileJob::tjBadTable},
        {"negative table offset", 306 + 156, -1, CTileJob::tjBadTable},
        {"points inside the head", table + 4, 469, CTileJob::tjBadPath},
        {"points past the table", table + 4, int64_t(table) + 1, CTileJob::tjBadPath},
        {"negative count", table + 8, -1, CTileJob::tjBadPath},
        {"count one past the table", table + 8, 4, CTileJob::tjBadPath},
        {"count past the file", table + 8, 0x7fffffff, CTileJob::tjBadPath},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        if (c.at == 0)
            bytes.resize(size_t(c.value));
        else
            PutInt32(bytes, c.at, int32_t(c.value));
        CTileJob tile;
        EXPECT_EQ(tile.Load(bytes.data(), bytes.size()), c.result) << c.what;
        // Also holds for the cases where the table was found and only a path's points were bad: a
        // refused file leaves no part of itself behind.
        EXPECT_EQ(tile.GetPathCount(), 0) << c.what;
        EXPECT_STRNE(CTileJob::DescribeResult(c.result), "") << c.what;
    }
    // The boundaries themselves are accepted: the points ending exactly at the table, the table
    // ending exactly at the file's end.
    CTileJob tile;
    EXPECT_EQ(tile.Load(good.data(), good.size()), CTileJob::tjOk);
    auto atEnd = good;
    // Cuts the table off and sets its offset to the new file size, which leaves a valid table
    // without records.
    atEnd.resize(table);
    PutInt32(atEnd, 306 + 156, int32_t(table));
    EXPECT_EQ(tile.Load(atEnd.data(), atEnd.size()), CTileJob::tjOk);
    EXPECT_EQ(tile.GetPathCount(), 0);
}

TEST(TileJob, SizeInMillimetresTruncatesAndIsZeroWithoutResolution) {
    const struct {
        int boxSet, resX, resY;
        int width, height;
    } cases[] = {
        {1, 254, 254, 100, 50},                                             // 1000 x 500 steps at 10 per mm
        {1, 1000, 1000, 25, 12},                                            // 25.4 and 12.7 mm truncated
        {1, 0, 254, 0, 50},      {1, 254, -3, 100, 0}, {0, 254, 254, 0, 0}, // no box
    };
    // A size in millimetres is steps * 25.4 / resolution: 500 steps at 1000 give 12.7, cut to 12.
    // Each axis is worked out alone, so a resolution of 0 or less makes only its own size zero.
    for (const auto& c : cases) {
        TileJobBuilder b;
        b.job.bBoxStarted = c.boxSet;
        b.job.nMaxX = 1000;
        b.job.nMaxY = 500;
        b.device.nResolutionX = c.resX;
        b.device.nResolutionY = c.resY;
        // Started at -1 so that a size GetSizeMm did not set cannot pass for the expected 0.
        int w = -1, h = -1;
        b.Load().GetSizeMm(w, h);
        EXPECT_EQ(w, c.width) << c.resX;
        EXPECT_EQ(h, c.height) << c.resY;
    }
}

TEST(TileJob, LoadFileReadsTheFileAndNamesAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / "plotsend_tilejob_test";
    std::filesystem::create_directories(dir);
    TileJobBuilder b;
    b.Path({{1, 1}, {2, 2}});
    const auto bytes = b.Bytes();
    const auto file = dir / "kz6A1B2.tmp";
    // The unnamed stream closes at the end of the statement, so the file is complete when LoadFile
    // opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CTileJob tile;
    EXPECT_EQ(tile.LoadFile(file.c_str()), CTileJob::tjOk);
    EXPECT_EQ(tile.GetPathCount(), 1);
    EXPECT_EQ(tile.LoadFile((dir / "kz6none.tmp").c_str()), CTileJob::tjMissing);
    // The same object held one path from the load before, so a missing file also clears what was
    // loaded earlier.
    EXPECT_EQ(tile.GetPathCount(), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
