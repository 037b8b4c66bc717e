#include <gtest/gtest.h>

#include <QByteArray>
#include <QImageReader>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "imagekit/dibcheck.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "imagekit/imagecodec.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"
#include "platform/base/tempfile.h"
#include "pictures.h"
#include "testdib.h"

using namespace pictures;

namespace {

// Temporary files of these tests go to a folder of their own (made on first use, before anything
// asks for the temporary folder), so that a test can see that none is left behind. The folder
// goes when the program ends.
struct TempRoot {
    TempRoot() {
        char tmpl[] = "/tmp/imagekit-load-XXXXXX";
        if (const char* dir = ::mkdtemp(tmpl)) {
            path = dir;
            ::setenv("TMPDIR", dir, 1);
        } else {
            path = "/tmp";
        }
    }
    ~TempRoot() {
        if (path == "/tmp") return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};
const std::string& TempBase() {
    static const TempRoot root;
    return root.path;
}

std::vector<std::string> TempBmpFiles() {
    std::vector<std::string> names;
    TempBase();
    const std::string folder = platform::TempFolder();
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).rfind("bmp", 0) == 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// A file of the test's own, removed at the end of the test.
class ScratchFile {
public:
    ScratchFile(const std::string& name, const std::vector<BYTE>& bytes) : m_path(TempBase() + "/" + name) {
        WriteBytes(m_path, bytes);
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

HDIB LoadBmp(const std::vector<BYTE>& bytes) {
    std::vector<BYTE> copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
    return setBMPDIBData(&file);
}

HDIB LoadTiff(const std::vector<BYTE>& bytes) {
    std::vector<BYTE> copy(bytes);
    CMemFile file(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
    return setTIFFDIBData(&file);
}

struct Fixture {
    const char* name;
    int width, height;
    int bits;         // bits per pixel after loading
    int headerSize;   // header size after loading
    int precision[3]; // bits per channel the file holds
};

constexpr int kFull[3] = {8, 8, 8};
constexpr int k555[3] = {5, 5, 5};
constexpr int kBlackOrWhite[3] = {1, 1, 1};

#define FULL                                                                                                 \
    { 8, 8, 8 }

const Fixture kBmpFixtures[] = {
    {"bmp12_1", 37, 9, 1, 12, FULL},
    {"bmp12_4", 13, 7, 4, 12, FULL},
    {"bmp12_8", 13, 7, 8, 12, FULL},
    {"bmp12_24", 13, 7, 24, 12, FULL},
    {"bmp40_1", 37, 9, 1, 40, FULL},
    {"bmp40_4", 13, 7, 4, 40, FULL},
    {"bmp40_8", 13, 7, 8, 40, FULL},
    {"bmp40_16", 13, 7, 16, 40, {5, 5, 5}},
    {"bmp40_24", 13, 7, 24, 40, FULL},
    {"bmp40_32", 13, 7, 32, 40, FULL},
    {"bmp108_8", 13, 7, 8, 40, FULL},
    {"bmp108_16", 13, 7, 24, 40, {5, 6, 5}}, // 5-6-5 bit fields become 24 bits
    {"bmp108_24", 13, 7, 24, 40, FULL},
    {"bmp108_32", 13, 7, 32, 40, FULL},
    {"bmp124_1", 37, 9, 1, 40, FULL},
    {"bmp124_16", 13, 7, 16, 40, {5, 5, 5}}, // 5-5-5 bit fields stay 16 bits, without masks
    {"bmp124_24", 13, 7, 24, 40, FULL},
    {"bmp124_32", 13, 7, 32, 40, FULL},
    {"bmp40_1_topdown", 37, 9, 1, 40, FULL},
    {"bmp40_8_topdown", 13, 7, 8, 40, FULL},
    {"bmp40_24_topdown", 13, 7, 24, 40, FULL},
    {"bmp108_16_topdown", 13, 7, 24, 40, {5, 6, 5}},
    {"bmp124_32_topdown", 13, 7, 32, 40, FULL},
    {"bmp40_8_gap", 13, 7, 8, 40, FULL},
};

TEST(BmpReader, LoadsTheFilesOfAnotherProgramWithItsPixels) {
    for (const Fixture& f : kBmpFixtures) {
        SCOPED_TRACE(f.name);
        const std::vector<BYTE> bytes = ReadBytes(Path(std::string(f.name) + ".bmp"));
        ASSERT_FALSE(bytes.empty());
        HDIB h = LoadBmp(bytes);
        ASSERT_NE(h, nullptr);
        const Picture pic = Decode(h);
        EXPECT_EQ(pic.width, f.width);
        EXPECT_EQ(pic.height, f.height);
        EXPECT_EQ(pic.bits, f.bits);
        EXPECT_EQ(pic.headerSize, f.headerSize);
        ExpectPixels(pic, Expected(f.name, f.width, f.height), f.name, f.precision);
        GlobalFree(h);
    }
}

TEST(BmpReader, DropsTheGapThatThePixelOffsetLeavesAfterThePalette) {
    // Seven bytes between palette and rows: taking the rows right after the palette (as a reader
    // that ignores the offset does) would shift every pixel.
    HDIB h = LoadBmp(ReadBytes(Path("bmp40_8_gap.bmp")));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), SIZE_T(40 + 256 * 4 + 16 * 7));
    const char* p = static_cast<const char*>(GlobalLock(h));
    EXPECT_EQ(FindDIBBits(p) - p, 40 + 1024);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(BmpReader, AnOffsetThatPointsNowhereUsefulLeavesTheRowsAfterThePalette) {
    const std::vector<BYTE> good = ReadBytes(Path("bmp40_24.bmp"));
    const std::vector<Rgb> expected = Expected("bmp40_24", 13, 7);
    for (uint32_t offset : {0u, 20u, 999999u, uint32_t(good.size()) + 1}) {
        std::vector<BYTE> bytes = good;
        std::memcpy(bytes.data() + 10, &offset, 4);
        HDIB h = LoadBmp(bytes);
        ASSERT_NE(h, nullptr) << offset;
        ExpectPixels(Decode(h), expected, "offset " + std::to_string(offset));
        GlobalFree(h);
    }
}

TEST(BmpReader, DamagedOrShortFilesGiveNullAndLeaveNothingAllocated) {
    const std::vector<BYTE> good = ReadBytes(Path("bmp40_8.bmp"));
    ASSERT_EQ(good.size(), 1190u);
    auto with = [&](size_t at, std::vector<BYTE> value) {
        std::vector<BYTE> b = good;
        std::copy(value.begin(), value.end(), b.begin() + long(at));
        return b;
    };
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"signature BA", with(0, {'B', 'A'})},
        {"empty file", {}},
        {"file header only", std::vector<BYTE>(good.begin(), good.begin() + 14)},
        {"header of 64 bytes", with(14, {64, 0, 0, 0})},
        {"header of 41 bytes", with(14, {41, 0, 0, 0})},
        {"two planes", with(26, {2, 0})},
        {"2 bits per pixel", with(28, {2, 0})},
        {"run-length compression", with(30, {1, 0, 0, 0})},
        {"bit fields at 8 bits", with(30, {3, 0, 0, 0})},
        {"width 0", with(18, {0, 0, 0, 0})},
        {"negative width", with(18, {0xF3, 0xFF, 0xFF, 0xFF})},
        {"height beyond the rows", with(22, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"300 colours at 8 bits", with(46, {0x2C, 0x01, 0, 0})},
        {"one row too many", with(22, {8, 0, 0, 0})},
    };
    const size_t blocks = platform::GlobalBlockCount();
    for (const auto& c : cases) {
        HDIB h = LoadBmp(c.bytes);
        EXPECT_EQ(h, nullptr) << c.what;
        if (h) GlobalFree(h);
    }
    // Every cut of whole files of several layouts.
    for (const char* name :
         {"bmp40_1.bmp", "bmp12_24.bmp", "bmp124_32.bmp", "bmp108_16.bmp", "bmp40_8_gap.bmp"}) {
        const std::vector<BYTE> bytes = ReadBytes(Path(name));
        for (size_t n = 0; n < bytes.size(); ++n) {
            HDIB h = LoadBmp(std::vector<BYTE>(bytes.begin(), bytes.begin() + long(n)));
            EXPECT_EQ(h, nullptr) << name << " cut to " << n << " bytes";
            if (h) GlobalFree(h);
        }
    }
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
}

TEST(BmpReader, ReadsFromTheStartOfARealFile) {
    CFile file;
    ASSERT_TRUE(file.Open(Path("bmp12_8.bmp").c_str(), CFile::modeRead));
    file.Seek(100, CFile::begin);
    HDIB h = setBMPDIBData(&file);
    ASSERT_NE(h, nullptr);
    ExpectPixels(Decode(h), Expected("bmp12_8", 13, 7), "bmp12_8");
    GlobalFree(h);
    EXPECT_EQ(setBMPDIBData(nullptr), nullptr);
}

// A file of the test's own of `size` bytes that begins with `head` and is a hole after it (made
// with ftruncate: it takes no room on disk), removed at the end of the test.
class SparseFile {
public:
    SparseFile(const std::string& name, const std::vector<BYTE>& head, off_t size)
        : m_path(TempBase() + "/" + name) {
        WriteBytes(m_path, head);
        EXPECT_EQ(::truncate(m_path.c_str(), size), 0) << m_path;
    }
    ~SparseFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Seconds that f takes.
double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(BmpReader, HugeFilesAreJudgedByTheirHeadersBeforeAnythingElseIsRead) {
    constexpr off_t kTwoGigabytes = off_t(1) << 31;
    // "BM" and then 2 GB of zeros: a header size of 0, refused at once.
    SparseFile zeros("zeros.bmp", {'B', 'M'}, kTwoGigabytes + 2);
    // A valid 1 x 1 picture of 24 bits padded to 2^31 bytes: the block is the 44 bytes that its
    // header says, not the file's size.
    std::vector<BYTE> one = ReadBytes(Path("bmp40_24.bmp"));
    ASSERT_GE(one.size(), 54u);
    one.resize(54);
    const int32_t size1 = 1;
    std::memcpy(one.data() + 18, &size1, 4);
    std::memcpy(one.data() + 22, &size1, 4);
    one.insert(one.end(), {10, 20, 30, 0});
    SparseFile padded("padded.bmp", one, kTwoGigabytes);
    for (const auto& [path, expected] :
         {std::pair{zeros.path(), SIZE_T(0)}, std::pair{padded.path(), SIZE_T(44)}}) {
        SCOPED_TRACE(path);
        for (int route = 0; route < 2; ++route) {
            HDIB h = NULL;
            const double s = Seconds([&, path = path] {
                if (route == 0) {
                    CFile file;
                    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
                    h = setBMPDIBData(&file);
                } else {
                    h = GetImageDIB(CString(path.c_str()), 0);
                }
            });
            EXPECT_LT(s, 0.5) << "route " << route;
            EXPECT_EQ(h ? GlobalSize(h) : 0, expected) << "route " << route;
            if (h) {
                const Picture pic = Decode(h);
                ASSERT_EQ(pic.pixels.size(), 1u);
                EXPECT_EQ(pic.pixels[0], (Rgb{30, 20, 10}));
                GlobalFree(h);
            }
        }
    }
}

TEST(BmpReader, TheBlockHoldsWhatTheHeaderSaysAndNoMore) {
    // Bytes after the rows stay in the file, and a long header that becomes a 40-byte one leaves
    // no room behind the rows: 40 + 7 rows of 40 bytes.
    std::vector<BYTE> trailing = ReadBytes(Path("bmp40_24.bmp"));
    trailing.insert(trailing.end(), 1000, 0xEE);
    for (const std::vector<BYTE>& bytes :
         {trailing, ReadBytes(Path("bmp124_24.bmp")), ReadBytes(Path("bmp108_24.bmp"))}) {
        HDIB h = LoadBmp(bytes);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(GlobalSize(h), SIZE_T(40 + 7 * 40));
        ExpectPixels(Decode(h), Expected("bmp40_24", 13, 7), "bmp40_24");
        GlobalFree(h);
    }
}

const Fixture kTiffFixtures[] = {
    {"tif1_white", 37, 9, 1, 40, {1, 1, 1}}, // greys 255 and 127: black or white is what counts
    {"tif1_black", 37, 9, 1, 40, {1, 1, 1}}, // greys 0 and 128
    {"tif8_grey", 11, 40, 8, 40, FULL},      // 16 rows per strip: three strips, the last of 8 rows
    {"tif8_palette", 13, 7, 8, 40, FULL},    {"tif4_palette", 13, 7, 4, 40, FULL},
    {"tif24_onestrip", 13, 7, 24, 40, FULL}, {"tif24_strips", 13, 7, 24, 40, FULL},
    {"tif24_planar", 13, 7, 24, 40, FULL},
};

TEST(TiffReader, LoadsUncompressedFilesOfLibtiffWithItsPixels) {
    for (const Fixture& f : kTiffFixtures) {
        SCOPED_TRACE(f.name);
        HDIB h = LoadTiff(ReadBytes(Path(std::string(f.name) + ".tif")));
        ASSERT_NE(h, nullptr);
        const Picture pic = Decode(h);
        EXPECT_EQ(pic.width, f.width);
        EXPECT_EQ(pic.height, f.height);
        EXPECT_EQ(pic.bits, f.bits);
        ExpectPixels(pic, Expected(f.name, f.width, f.height), f.name, f.precision);
        GlobalFree(h);
    }
}

TEST(TiffReader, GreyPalettesOfOneBitFilesFollowThePhotometricValue) {
    const struct {
        const char* name;
        int grey0, grey1;
    } cases[] = {{"tif1_white.tif", 255, 127}, {"tif1_black.tif", 0, 128}};
    for (const auto& c : cases) {
        HDIB h = LoadTiff(ReadBytes(Path(c.name)));
        ASSERT_NE(h, nullptr) << c.name;
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
        EXPECT_EQ(DIBNumColors(reinterpret_cast<const char*>(p)), 2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p[40 + k], c.grey0) << c.name;
            EXPECT_EQ(p[44 + k], c.grey1) << c.name;
        }
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

TEST(TiffReader, ResolutionBecomesPixelsPerMetreOfTheSameSize) {
    // 300 dots per inch are 11,811 pixels per metre (not 300 * 100).
    HDIB h = LoadTiff(ReadBytes(Path("tif24_onestrip.tif")));
    ASSERT_NE(h, nullptr);
    const BITMAPINFOHEADER* hdr = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h));
    EXPECT_EQ(hdr->biXPelsPerMeter, 11811);
    EXPECT_EQ(hdr->biYPelsPerMeter, 11811);
    GlobalUnlock(h);
    GlobalFree(h);
}

// A 4 x 3 8-bit grey file in two strips of two rows and one row.
TiffBuilder GreyTiff() {
    std::vector<BYTE> data;
    for (int i = 0; i < 12; ++i)
        data.push_back(BYTE(20 * i + 7));
    TiffBuilder t;
    t.Data(data)
        .Long(256, {4})
        .Long(257, {3})
        .Short(258, {8})
        .Short(259, {1})
        .Short(262, {1})
        .Long(273, {8, 16})
        .Short(277, {1})
        .Long(278, {2})
        .Long(279, {8, 4});
    return t;
}

std::vector<Rgb> GreyPixels() {
    std::vector<Rgb> v;
    for (int i = 0; i < 12; ++i)
        v.push_back(Rgb{20 * i + 7, 20 * i + 7, 20 * i + 7});
    return v;
}

TEST(TiffReader, ReadsTheValuesOfAHandMadeFile) {
    const struct {
        const char* what;
        TiffBuilder file;
    } cases[] = {
        {"as made", GreyTiff()},
        {"two SHORT strip offsets in the value field", GreyTiff().Short(273, {8, 16})},
        {"SHORT strip offsets stored elsewhere", GreyTiff().Long(278, {1}).Short(273, {8, 12, 16})},
        {"one strip", GreyTiff().Remove(278).Long(273, {8})},
        {"rows per strip beyond the height", GreyTiff().Long(278, {0xFFFFFFFF}).Long(273, {8})},
        {"separate planes of one sample", GreyTiff().Short(284, {2})},
    };
    for (const auto& c : cases) {
        HDIB h = LoadTiff(c.file.Build());
        ASSERT_NE(h, nullptr) << c.what;
        ExpectPixels(Decode(h), GreyPixels(), c.what);
        GlobalFree(h);
    }
}

TEST(TiffReader, RefusesWhatItCannotReadWhole) {
    // The second strip's last rows beyond the end: the file's length does not change with the offset.
    const uint32_t length = uint32_t(GreyTiff().Build().size());
    std::vector<uint32_t> manyOffsets(65536);
    for (size_t i = 0; i < manyOffsets.size(); ++i)
        manyOffsets[i] = uint32_t(8 + i);
    const struct {
        const char* what;
        TiffBuilder file;
    } cases[] = {
        {"byte order MM", GreyTiff().ByteOrder(0x4D4D)},
        {"version 43", GreyTiff().Version(43)},
        {"LZW compression", GreyTiff().Short(259, {5})},
        {"PackBits compression", GreyTiff().Short(259, {32773})},
        {"no compression tag", GreyTiff().Remove(259)},
        {"no width", GreyTiff().Remove(256)},
        {"no height", GreyTiff().Remove(257)},
        {"rows per strip 0", GreyTiff().Long(278, {0})},
        {"fewer strip offsets than strips", GreyTiff().Long(273, {8})},
        {"no strip offsets", GreyTiff().Remove(273)},
        {"a strip past the end of the file", GreyTiff().Long(273, {8, 4000})},
        {"a strip that ends past the file", GreyTiff().Long(273, {8, length - 3})},
        {"strip offsets past the file", GreyTiff().Raw(273, 4, 2, 5000)},
        {"separate planes with the strips of one",
         GreyTiff().Short(277, {3}).Short(284, {2}).Long(273, {8, 8, 8})},
        {"a picture beyond 2^31 bytes",
         GreyTiff().Long(256, {70000}).Long(257, {70000}).Remove(278).Long(273, {8})},
        {"more rows than the file holds", GreyTiff().Long(257, {300}).Remove(278).Long(273, {8})},
        {"more than 65535 strips", GreyTiff()
                                       .Data(std::vector<BYTE>(65536, 9))
                                       .Long(256, {1})
                                       .Long(257, {65536})
                                       .Long(278, {1})
                                       .Long(273, manyOffsets)},
        {"16-bit samples", GreyTiff().Short(258, {16})},
        {"four samples", GreyTiff().Short(277, {4})},
        {"three samples of 4 bits", GreyTiff().Short(277, {3}).Short(258, {4, 4, 4})},
        {"palette without colour map", GreyTiff().Short(262, {3})},
        {"colour map too short", GreyTiff().Short(262, {3}).Short(320, std::vector<uint16_t>(300, 1))},
        {"planar configuration 3", GreyTiff().Short(284, {3})},
    };
    const size_t blocks = platform::GlobalBlockCount();
    for (const auto& c : cases) {
        HDIB h = LoadTiff(c.file.Build());
        EXPECT_EQ(h, nullptr) << c.what;
        if (h) GlobalFree(h);
    }
    // Half as many strips of two rows are read.
    std::vector<uint32_t> halfOffsets;
    for (uint32_t i = 0; i < 32768; ++i)
        halfOffsets.push_back(8 + 2 * i);
    HDIB h = LoadTiff(GreyTiff()
                          .Data(std::vector<BYTE>(65536, 9))
                          .Long(256, {1})
                          .Long(257, {65536})
                          .Long(278, {2})
                          .Long(273, halfOffsets)
                          .Build());
    EXPECT_NE(h, nullptr);
    GlobalFree(h);
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
}

TEST(TiffReader, DamagedFilesGiveNull) {
    std::vector<BYTE> bad = GreyTiff().Build();
    bad[4] = 0xF0; // directory past the end
    EXPECT_EQ(LoadTiff(bad), nullptr);
    bad = GreyTiff().Build();
    const uint32_t ifd = U32(bad.data() + 4);
    bad[ifd] = 0xFF, bad[ifd + 1] = 0xFF; // more entries than the file holds
    EXPECT_EQ(LoadTiff(bad), nullptr);
    EXPECT_EQ(setTIFFDIBData(nullptr), nullptr);
    // Every cut of whole files: NULL, or the whole picture when only bytes it does not use are
    // lost.
    for (const char* name : {"tif24_planar.tif", "tif8_palette.tif", "tif1_white.tif", "tif4_palette.tif"}) {
        const std::vector<BYTE> bytes = ReadBytes(Path(name));
        HDIB whole = LoadTiff(bytes);
        ASSERT_NE(whole, nullptr) << name;
        const Picture expected = Decode(whole);
        GlobalFree(whole);
        // What loads is a prefix long enough for everything the picture needs: every longer cut
        // loads as well.
        size_t loaded = 0;
        for (size_t n = 0; n < bytes.size(); ++n) {
            HDIB h = LoadTiff(std::vector<BYTE>(bytes.begin(), bytes.begin() + long(n)));
            if (!h) {
                EXPECT_EQ(loaded, 0u) << name << " cut to " << n;
                continue;
            }
            ++loaded;
            ExpectPixels(Decode(h), expected.pixels, std::string(name) + " cut to " + std::to_string(n));
            GlobalFree(h);
        }
    }
}

TEST(TiffReader, AnUnsortedDirectoryMissesTags) {
    // The halving search expects the entries in tag order; with the compression entry moved to
    // the end it is not found, and the file counts as compressed.
    std::vector<BYTE> bytes = GreyTiff().Build();
    const uint32_t ifd = U32(bytes.data() + 4);
    const size_t first = ifd + 2;
    const int count = U16(bytes.data() + ifd);
    // Move entry 3 (compression, tag 259) to the end.
    std::vector<BYTE> entries(bytes.begin() + long(first), bytes.begin() + long(first + 12 * size_t(count)));
    std::vector<BYTE> moved(entries.begin() + 36, entries.begin() + 48);
    ASSERT_EQ(U16(moved.data()), 259);
    entries.erase(entries.begin() + 36, entries.begin() + 48);
    entries.insert(entries.end(), moved.begin(), moved.end());
    std::copy(entries.begin(), entries.end(), bytes.begin() + long(first));
    EXPECT_EQ(LoadTiff(bytes), nullptr);
}

TEST(TiffReader, OddDepthsAndTheDefaultDepth) {
    // Two bits per sample: a 4-bit picture with four grey entries and the samples unpacked.
    HDIB h = LoadTiff(TiffBuilder()
                          .Data({0x1B, 0xE4})
                          .Long(256, {4})
                          .Long(257, {2})
                          .Short(258, {2})
                          .Short(259, {1})
                          .Short(262, {1})
                          .Long(273, {8})
                          .Build());
    ASSERT_NE(h, nullptr);
    Picture pic = Decode(h);
    EXPECT_EQ(pic.bits, 4);
    const int levels[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pic.pixels[size_t(i)], (Rgb{levels[i] * 64, levels[i] * 64, levels[i] * 64})) << i;
    const BITMAPINFOHEADER* hdr = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h));
    EXPECT_EQ(hdr->biClrUsed, 4u);
    GlobalUnlock(h);
    GlobalFree(h);
    // No BitsPerSample: TIFF's default of one bit.
    h = LoadTiff(TiffBuilder()
                     .Data({0xA5, 0x00})
                     .Long(256, {8})
                     .Long(257, {2})
                     .Short(259, {1})
                     .Short(262, {0})
                     .Long(273, {8})
                     .Build());
    ASSERT_NE(h, nullptr);
    pic = Decode(h);
    EXPECT_EQ(pic.bits, 1);
    const int bits[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pic.pixels[size_t(i)].r, bits[i] ? 127 : 255) << i;
    GlobalFree(h);
}

TEST(ImageCodecs, LoadOtherKindsThroughTheCodecs) {
    const struct {
        const char* file;
        const char* name;
        int width, height, bits;
        const int* precision;
        int tolerance;
    } cases[] = {
        {"png24.png", "png24", 13, 7, 24, kFull, 0},
        {"png8.png", "png8", 13, 7, 8, kFull, 0},
        {"png1.png", "png1", 37, 9, 1, kFull, 0},
        {"gif8.gif", "gif8", 13, 7, 0, kFull, 0}, // the depth Qt's reader gives
        {"jpeg24.jpg", "jpeg24", 13, 7, 24, kFull, 3},
        // TIFF through the library's own reader, PackBits included.
        {"tif24_packbits.tif", "tif24_packbits", 13, 7, 24, kFull, 0},
        {"tif8_packbits.tif", "tif8_packbits", 11, 40, 8, kFull, 0},
        {"tif1_packbits.tif", "tif1_packbits", 37, 9, 1, kBlackOrWhite, 0},
        {"tif24_planar.tif", "tif24_planar", 13, 7, 24, kFull, 0},
        {"tif4_palette.tif", "tif4_palette", 13, 7, 8, kFull, 0},
        // A BMP file under another name is a picture like any other.
        {"bmp40_16.bmp", "bmp40_16", 13, 7, 24, k555, 0},
    };
    const std::vector<std::string> before = TempBmpFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string path = Path(c.file);
        std::unique_ptr<ScratchFile> renamed;
        if (std::string(c.file).ends_with(".bmp")) {
            renamed = std::make_unique<ScratchFile>("bmp-as.pic", ReadBytes(path));
            path = renamed->path();
        }
        HDIB h = GetImageDIB(CString(path.c_str()), 0);
        ASSERT_NE(h, nullptr);
        const Picture pic = Decode(h);
        EXPECT_EQ(pic.width, c.width);
        EXPECT_EQ(pic.height, c.height);
        if (c.bits) {
            EXPECT_EQ(pic.bits, c.bits);
        }
        ExpectPixels(pic, Expected(c.name, c.width, c.height), c.name, c.precision, c.tolerance);
        GlobalFree(h);
    }
    EXPECT_EQ(TempBmpFiles(), before) << "a temporary BMP file was left behind";
}

TEST(ImageCodecs, HugeFilesOfNoKindTheyTakeAreRefusedUnread) {
    // 2^31 - 1 bytes of zeros under the names of every kind: the first bytes say that the file is
    // none of them, and nothing more is read.
    for (const char* name : {"huge.png", "huge.tif", "huge.jpg", "huge.gif"}) {
        SparseFile file(name, {0}, off_t(INT32_MAX));
        HDIB h = NULL;
        EXPECT_LT(Seconds([&] { h = GetImageDIB(CString(file.path().c_str()), 0); }), 0.5) << name;
        EXPECT_EQ(h, nullptr) << name;
        if (h) GlobalFree(h);
        std::vector<BYTE> bytes;
        EXPECT_FALSE(imagekit::ReadFileBytes(file.path().c_str(), bytes)) << name;
    }
}

// The public BMP test suites' kinds of file, made by tests/data/bmpsuite/make_bmpsuite.py.
std::string SuitePath(const std::string& name) {
    return std::string(SUITE_TEST_DATA) + "/bmpsuite/" + name;
}

// The roads by which a BMP file comes into the library, each giving a new picture or NULL: an
// open file and the same bytes in memory (setBMPDIBData), the packed picture as a block from a
// document (CheckDIBBlock, which must leave a refused block as it was), the file by its .bmp
// name and under another name (GetImageDIB), and the codecs on the bytes.
struct BmpRoad {
    const char* name;
    int keepsBits; // 1 when the picture keeps the file's bit count, else 8 bits
    std::function<HDIB(const std::string& path, const std::vector<BYTE>& bytes)> load;
};

std::vector<BmpRoad> BmpRoads() {
    return {
        {"open file", 1,
         [](const std::string& path, const std::vector<BYTE>&) {
             CFile file;
             if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone)) return HDIB(NULL);
             return setBMPDIBData(&file);
         }},
        {"memory file", 1, [](const std::string&, const std::vector<BYTE>& bytes) { return LoadBmp(bytes); }},
        {"document block", 1,
         [](const std::string&, const std::vector<BYTE>& bytes) {
             HDIB h = GlobalAlloc(GHND, bytes.size() - 14);
             BYTE* p = static_cast<BYTE*>(GlobalLock(h));
             std::memcpy(p, bytes.data() + 14, bytes.size() - 14);
             GlobalUnlock(h);
             if (CheckDIBBlock(h)) return h;
             const std::vector<BYTE> left = testdib::Bytes(h);
             EXPECT_TRUE(std::equal(left.begin(), left.end(), bytes.begin() + 14, bytes.end()))
                 << "a refused block was changed";
             GlobalFree(h);
             return HDIB(NULL);
         }},
        {"name .bmp", 1,
         [](const std::string& path, const std::vector<BYTE>&) {
             return GetImageDIB(CString(path.c_str()), 0);
         }},
        {"other name", 0,
         [](const std::string&, const std::vector<BYTE>& bytes) {
             ScratchFile other("rle.pic", bytes);
             return GetImageDIB(CString(other.path().c_str()), 0);
         }},
        {"codecs", 0,
         [](const std::string&, const std::vector<BYTE>& bytes) {
             return imagekit::PictureDIBFromBytes(bytes, 0);
         }},
    };
}

TEST(RunLengthBmp, EveryRoadGivesTheSamePixels) {
    // The expected pixels were decoded by make_bmpsuite.py from the format's rules alone: pixels
    // that deltas or an early end skip take entry 0, whose colour is one of its own in these
    // files. Runs ending exactly at a row's end, deltas to a row's end and past the top row, and
    // end-of-picture codes with and without an end of line are among them.
    const struct {
        const char* name;
        int width, height, bits;
    } cases[] = {{"rle8", 11, 5, 8},           {"rle8-no-eol", 11, 5, 8}, {"rle8-delta", 11, 5, 8},
                 {"rle8-early-end", 11, 5, 8}, {"rle8-blank", 11, 5, 8},  {"rle8-delta-to-edges", 11, 5, 8},
                 {"rle4", 13, 4, 4},           {"rle4-delta", 13, 4, 4},  {"rle4-early-end", 13, 4, 4},
                 {"rle4-edges", 13, 4, 4}};
    const size_t blocks = platform::GlobalBlockCount();
    for (const auto& c : cases) {
        const std::string path = SuitePath(std::string(c.name) + ".bmp");
        const std::vector<BYTE> bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << c.name;
        const std::vector<Rgb> expected = Expected("../bmpsuite/" + std::string(c.name), c.width, c.height);
        for (const BmpRoad& road : BmpRoads()) {
            SCOPED_TRACE(std::string(c.name) + " by " + road.name);
            HDIB h = road.load(path, bytes);
            ASSERT_NE(h, nullptr);
            const Picture pic = Decode(h);
            EXPECT_EQ(pic.headerSize, 40);
            EXPECT_EQ(pic.bits, road.keepsBits ? c.bits : 8);
            EXPECT_EQ(pic.width, c.width);
            EXPECT_EQ(pic.height, c.height);
            ExpectPixels(pic, expected, c.name);
            GlobalFree(h);
        }
        // Under a .bmp name any code but 0 is a half turn; elsewhere code 5 turns and flips.
        std::vector<Rgb> halfTurn(expected.rbegin(), expected.rend());
        HDIB h = GetImageDIB(CString(path.c_str()), 5);
        ASSERT_NE(h, nullptr);
        ExpectPixels(Decode(h), halfTurn, std::string(c.name) + " turned");
        GlobalFree(h);
        ScratchFile other("rle.pic", bytes);
        h = GetImageDIB(CString(other.path().c_str()), 5);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(Decode(h).width, c.height);
        GlobalFree(h);
    }
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
}

TEST(RunLengthBmp, CodesStartAtThePixelOffset) {
    // Six bytes of end-of-picture codes between the palette and the codes, skipped by the file
    // header's pixel offset: every road of a file reads the codes from there (a picture block has
    // no pixel offset).
    std::vector<BYTE> bytes = ReadBytes(SuitePath("rle8.bmp"));
    ASSERT_FALSE(bytes.empty());
    DWORD offset;
    std::memcpy(&offset, &bytes[10], 4);
    const BYTE gap[] = {0, 1, 0, 1, 0, 1};
    bytes.insert(bytes.begin() + offset, gap, gap + sizeof gap);
    offset += sizeof gap;
    std::memcpy(&bytes[10], &offset, 4);
    const DWORD size = DWORD(bytes.size());
    std::memcpy(&bytes[2], &size, 4);
    ScratchFile named("gap.bmp", bytes);
    const std::vector<Rgb> expected = Expected("../bmpsuite/rle8", 11, 5);
    for (const BmpRoad& road : BmpRoads()) {
        if (std::string(road.name) == "document block") continue;
        SCOPED_TRACE(road.name);
        HDIB h = road.load(named.path(), bytes);
        ASSERT_NE(h, nullptr);
        ExpectPixels(Decode(h), expected, "rle8 with a gap");
        GlobalFree(h);
    }
}

TEST(RunLengthBmp, EveryRoadRefusesCodesThatDoNotFitThePicture) {
    // A run past a row's end or above the top row, a delta past a row's end, codes that end before
    // the picture does (a pair, a delta or an absolute run cut short), a file shorter than its
    // header says: NULL on every road, and nothing left behind.
    const std::vector<std::string> before = TempBmpFiles();
    const size_t blocks = platform::GlobalBlockCount();
    for (const char* name :
         {"rle8-run-past-row", "rle8-past-top", "rle8-absolute-past-row", "rle8-delta-past-row",
          "rle8-truncated", "rle8-delta-truncated", "rle8-absolute-truncated", "rle8-short-file",
          "rle4-run-past-row", "rle4-past-top", "rle4-truncated"}) {
        const std::string path = SuitePath(std::string(name) + ".bmp");
        const std::vector<BYTE> bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << name;
        for (const BmpRoad& road : BmpRoads()) {
            SCOPED_TRACE(std::string(name) + " by " + road.name);
            HDIB h = road.load(path, bytes);
            EXPECT_EQ(h, nullptr);
            if (h) GlobalFree(h);
        }
    }
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
    EXPECT_EQ(TempBmpFiles(), before);
}

TEST(RunLengthBmp, EveryRoadHoldsPicturesToTheCodecsSizeLimit) {
    // A few bytes of codes can describe a picture of any size: width x height pixels are held to
    // Qt's allocation limit for readers on every road, up to and including the limit itself.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1); // 1 MiB
    auto file = [](int width, int height) {
        const BYTE codes[] = {0, 1}; // the end of the picture: every pixel entry 0
        std::vector<BYTE> b(14 + 40 + 4 * 256, 0);
        b[0] = 'B', b[1] = 'M';
        const DWORD offset = DWORD(b.size());
        std::memcpy(&b[10], &offset, 4);
        const BITMAPINFOHEADER h{40, width, height, 1, 8, BI_RLE8, 2, 0, 0, 0, 0};
        std::memcpy(&b[14], &h, 40);
        b.insert(b.end(), codes, codes + 2);
        return b;
    };
    const struct {
        int width, height;
        bool loads;
    } cases[] = {{1024, 1024, true}, {1025, 1024, false}, {1, 1 << 20, true}, {2, 1 << 20, false}};
    for (const auto& c : cases) {
        const std::vector<BYTE> bytes = file(c.width, c.height);
        ScratchFile named("big.bmp", bytes);
        for (const BmpRoad& road : BmpRoads()) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " by " + road.name);
            HDIB h = road.load(named.path(), bytes);
            EXPECT_EQ(h != nullptr, c.loads);
            if (h) GlobalFree(h);
        }
    }
    QImageReader::setAllocationLimit(limit);
}

TEST(ImageCodecs, PicturesTheDecoderCannotReadWholeGiveNull) {
    // Codes that write past a row or above the top row, data that ends before the picture does,
    // and plain files shorter than their header says.
    const std::vector<std::string> before = TempBmpFiles();
    const size_t blocks = platform::GlobalBlockCount();
    for (const char* name : {"rle8-run-past-row", "rle8-past-top", "rle8-absolute-past-row",
                             "rle8-delta-past-row", "rle8-truncated", "rle8-short-file", "rle4-run-past-row",
                             "rle4-past-top", "rle4-truncated", "pal8-short", "rgb24-short"}) {
        SCOPED_TRACE(name);
        const std::vector<BYTE> bytes = ReadBytes(SuitePath(std::string(name) + ".bmp"));
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(imagekit::DecodePicture(bytes).isNull());
        ScratchFile other("bad.pic", bytes);
        for (const std::string& path : {SuitePath(std::string(name) + ".bmp"), other.path()}) {
            HDIB h = GetImageDIB(CString(path.c_str()), 2);
            EXPECT_EQ(h, nullptr) << path;
            if (h) GlobalFree(h);
        }
    }
    EXPECT_EQ(platform::GlobalBlockCount(), blocks);
    EXPECT_EQ(TempBmpFiles(), before);
}

TEST(ImageCodecs, AOneEntryPaletteIsFilledUpWithBlack) {
    // Index 0 keeps its colour and index 1 is black, as beyond any palette; a replacement by black
    // and white would make every pixel of index 0 black.
    ScratchFile other("one.pic", ReadBytes(SuitePath("pal1-one-entry.bmp")));
    HDIB h = GetImageDIB(CString(other.path().c_str()), 0);
    ASSERT_NE(h, nullptr);
    const Picture pic = Decode(h);
    EXPECT_EQ(pic.bits, 1);
    ExpectPixels(pic, Expected("../bmpsuite/pal1-one-entry", 9, 3), "pal1-one-entry");
    GlobalFree(h);
}

TEST(ImageCodecs, BitsPastTheWidthOfOneBitRowsAreZero) {
    // Qt's decoders leave them as whatever memory held; the DIB of every turn has them cleared,
    // so that one file always gives the same block.
    for (const char* file : {"png1.png", "tif1_packbits.tif", "bmp40_1.bmp"}) {
        ScratchFile other("mono.pic", ReadBytes(Path(file)));
        for (int code = 0; code < 8; ++code) {
            SCOPED_TRACE(std::string(file) + " code " + std::to_string(code));
            HDIB h = GetImageDIB(CString(other.path().c_str()), code);
            ASSERT_NE(h, nullptr);
            const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
            const int w = int(DIBWidth(reinterpret_cast<LPCSTR>(p))),
                      height = int(DIBHeight(reinterpret_cast<LPCSTR>(p)));
            const int64_t rowBytes = ((int64_t(w) + 31) / 32) * 4;
            const BYTE* rows = p + 48;
            for (int y = 0; y < height; ++y)
                for (int64_t bit = w; bit < rowBytes * 8; ++bit)
                    ASSERT_EQ((rows[y * rowBytes + bit / 8] >> (7 - bit % 8)) & 1, 0)
                        << "row " << y << " bit " << bit;
            GlobalUnlock(h);
            GlobalFree(h);
        }
    }
}

TEST(ImageCodecs, TiffPicturesGoStraightIntoTheDibTheDecodedImageWouldGive) {
    // Unturned TIFF pictures skip the decoded image; the block must be the one that the image
    // would give, byte for byte, at every depth and with or without a resolution.
    for (const Fixture& f : kTiffFixtures) {
        SCOPED_TRACE(f.name);
        const std::string path = Path(std::string(f.name) + ".tif");
        const std::vector<BYTE> bytes = ReadBytes(path);
        HDIB straight = GetImageDIB(CString(path.c_str()), 0);
        HDIB decoded = imagekit::DibFromImage(imagekit::DecodePicture(bytes));
        ASSERT_NE(straight, nullptr);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(GlobalSize(straight), GlobalSize(decoded));
        const BYTE* a = static_cast<const BYTE*>(GlobalLock(straight));
        const BYTE* b = static_cast<const BYTE*>(GlobalLock(decoded));
        EXPECT_EQ(std::vector<BYTE>(a, a + GlobalSize(straight)),
                  std::vector<BYTE>(b, b + GlobalSize(decoded)));
        GlobalUnlock(straight);
        GlobalUnlock(decoded);
        GlobalFree(straight);
        GlobalFree(decoded);
    }
}

TEST(ImageCodecs, PackBitsTiffIsForTheCodecsOnly) {
    HDIB h = LoadTiff(ReadBytes(Path("tif24_packbits.tif")));
    EXPECT_EQ(h, nullptr);
}

TEST(ImageCodecs, TurnByTheRotateFlipCode) {
    // A 24-bit and a 1-bit picture (whose odd width does not fill its last byte).
    for (const auto& [name, file, W, H] :
         {std::tuple{"png24", "png24.png", 13, 7}, std::tuple{"png1", "png1.png", 37, 9}}) {
        const std::vector<Rgb> original = Expected(name, W, H);
        auto at = [&, W = W](int x, int y) { return original[size_t(y) * size_t(W) + size_t(x)]; };
        const int w = W - 1, h = H - 1;
        const struct {
            int code;
            bool swapped;
            std::function<Rgb(int, int)> source; // the original pixel that lands at (x, y)
        } cases[] = {
            {0, false, [&](int x, int y) { return at(x, y); }},
            {1, true, [&](int x, int y) { return at(y, h - x); }},
            {2, false, [&](int x, int y) { return at(w - x, h - y); }},
            {3, true, [&](int x, int y) { return at(w - y, x); }},
            {4, false, [&](int x, int y) { return at(w - x, y); }},
            {5, true, [&](int x, int y) { return at(y, x); }},
            {6, false, [&](int x, int y) { return at(x, h - y); }},
            {7, true, [&](int x, int y) { return at(w - y, h - x); }},
            {99, false, [&](int x, int y) { return at(x, y); }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + " code " + std::to_string(c.code));
            HDIB hDIB = GetImageDIB(CString(Path(file).c_str()), c.code);
            ASSERT_NE(hDIB, nullptr);
            const Picture pic = Decode(hDIB);
            const int width = c.swapped ? H : W, height = c.swapped ? W : H;
            ASSERT_EQ(pic.width, width);
            ASSERT_EQ(pic.height, height);
            std::vector<Rgb> expected;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    expected.push_back(c.source(x, y));
            ExpectPixels(pic, expected, name);
            GlobalFree(hDIB);
        }
    }
}

TEST(ImageCodecs, PathsAreInTheSuiteCodePage) {
    // "\xCD\xBC" is one character in GBK; the file on disk has the name in UTF-8.
    ScratchFile file("\xE5\x9B\xBE.png", ReadBytes(Path("png24.png")));
    HDIB h = GetImageDIB(CString((TempBase() + "/\xCD\xBC.png").c_str()), 0);
    ASSERT_NE(h, nullptr);
    ExpectPixels(Decode(h), Expected("png24", 13, 7), "png24");
    GlobalFree(h);
}

TEST(ImageCodecs, BmpNamesAreReadDirectlyAndTurnedByHalfATurn) {
    // Any case of the extension; any non-zero code is a half turn; every bit count turns.
    const struct {
        const char* file;
        const char* name;
        int width, height;
        int code;
    } cases[] = {{"bmp40_1.bmp", "x.BMP", 37, 9, 2},
                 {"bmp12_4.bmp", "y.Bmp", 13, 7, 2},
                 {"bmp40_24.bmp", "z.bmp", 13, 7, 5},
                 {"bmp40_24.bmp", "w.bmp", 13, 7, 0}};
    for (const auto& c : cases) {
        ScratchFile file(c.name, ReadBytes(Path(c.file)));
        HDIB h = GetImageDIB(CString(file.path().c_str()), c.code);
        ASSERT_NE(h, nullptr) << c.name;
        const std::vector<Rgb> original =
            Expected(std::string(c.file).substr(0, std::strlen(c.file) - 4), c.width, c.height);
        std::vector<Rgb> expected;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected.push_back(
                    c.code ? original[size_t(c.height - 1 - y) * size_t(c.width) + size_t(c.width - 1 - x)]
                           : original[size_t(y) * size_t(c.width) + size_t(x)]);
        ExpectPixels(Decode(h), expected, c.name);
        GlobalFree(h);
    }
}

TEST(ImageCodecs, FilesThatCannotBeDecodedGiveNull) {
    const std::vector<std::string> before = TempBmpFiles();
    ScratchFile garbage("garbage.png", std::vector<BYTE>(300, 0x5A));
    ScratchFile empty("empty.jpg", {});
    std::vector<BYTE> cut = ReadBytes(Path("png24.png"));
    cut.resize(cut.size() / 2);
    ScratchFile half("half.png", cut);
    ScratchFile lzw("lzw.tif", GreyTiff().Short(259, {5}).Build());
    ScratchFile shortBmp("short.bmp", std::vector<BYTE>{'B', 'M', 0, 0});
    for (const std::string& path : {garbage.path(), empty.path(), half.path(), lzw.path(), shortBmp.path(),
                                    TempBase() + "/missing.png", std::string()}) {
        HDIB h = GetImageDIB(CString(path.c_str()), 2);
        EXPECT_EQ(h, nullptr) << path;
        if (h) GlobalFree(h);
    }
    EXPECT_EQ(TempBmpFiles(), before);
}

TEST(ImageCodecs, OnlyTheKindsOfThePlatformLoad) {
    // Qt reads these kinds too, but the platform's loader takes PNG, JPEG, GIF, BMP and TIFF only:
    // an icon (made by ImageMagick), pixmap texts and a portable pixmap give NULL.
    const std::vector<std::string> before = TempBmpFiles();
    auto text = [](const char* s) { return std::vector<BYTE>(s, s + std::strlen(s)); };
    ScratchFile icon("icon.ico", ReadBytes(Path("icon.ico")));
    ScratchFile xpm(
        "pic.xpm", text("/* XPM */\nstatic const char *p[] = {\n\"2 1 1 1\",\n\"a c #FF0000\",\n\"aa\"};\n"));
    ScratchFile xbm("pic.xbm",
                    text("#define p_width 8\n#define p_height 1\nstatic char p_bits[] = {0x0f};\n"));
    ScratchFile ppm("pic.ppm", text("P3\n2 1\n255\n255 0 0 0 255 0\n"));
    ASSERT_GT(ReadBytes(icon.path()).size(), 100u);
    for (const ScratchFile* f : {&icon, &xpm, &xbm, &ppm}) {
        HDIB h = GetImageDIB(CString(f->path().c_str()), 0);
        EXPECT_EQ(h, nullptr) << f->path();
        if (h) GlobalFree(h);
    }
    EXPECT_EQ(TempBmpFiles(), before);
}

// CRC-32 of PNG chunks (bitwise, from the polynomial).
uint32_t Crc32(const BYTE* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A valid 8-bit RGB PNG of w x h pixels, all black.
std::vector<BYTE> BlackPng(uint32_t w, uint32_t h) {
    std::vector<BYTE> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [](std::vector<BYTE>& v, uint32_t x) {
        for (int i = 3; i >= 0; --i)
            v.push_back(BYTE(x >> (8 * i)));
    };
    auto chunk = [&](const char* type, const std::vector<BYTE>& data) {
        be32(out, uint32_t(data.size()));
        std::vector<BYTE> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        be32(out, Crc32(body.data(), body.size()));
    };
    std::vector<BYTE> ihdr;
    be32(ihdr, w), be32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", ihdr);
    // qCompress gives a zlib stream after a 4-byte length.
    const QByteArray z = qCompress(QByteArray(qsizetype(h) * (1 + 3 * qsizetype(w)), '\0'));
    chunk("IDAT", std::vector<BYTE>(z.begin() + 4, z.end()));
    chunk("IEND", {});
    return out;
}

TEST(ImageCodecs, PicturesBeyondQtsAllocationLimitGiveNull) {
    // 600 x 600 pictures take about 1.1 MB as a 24-bit DIB (1.4 MB as Qt's 32-bit image): they
    // load under Qt's default limit and give NULL under a limit of 1 MB, as a PNG through Qt's
    // reader and as a TIFF through the library's own.
    std::vector<BYTE> rows(600 * 600 * 3, 0);
    const std::vector<BYTE> tiff = TiffBuilder()
                                       .Data(rows)
                                       .Long(256, {600})
                                       .Long(257, {600})
                                       .Short(258, {8, 8, 8})
                                       .Short(259, {1})
                                       .Short(262, {2})
                                       .Long(273, {8})
                                       .Short(277, {3})
                                       .Build();
    ScratchFile png("black.png", BlackPng(600, 600));
    ScratchFile tif("black.tif", tiff);
    const int limit = QImageReader::allocationLimit();
    ASSERT_GT(limit, 2);
    for (const ScratchFile* f : {&png, &tif}) {
        HDIB h = GetImageDIB(CString(f->path().c_str()), 0);
        ASSERT_NE(h, nullptr) << f->path();
        EXPECT_EQ(Decode(h).width, 600);
        GlobalFree(h);
        QImageReader::setAllocationLimit(1);
        h = GetImageDIB(CString(f->path().c_str()), 0);
        QImageReader::setAllocationLimit(limit);
        EXPECT_EQ(h, nullptr) << f->path() << " under a limit of 1 MB";
        if (h) GlobalFree(h);
    }
    // The direct reader keeps the size limit of every picture.
    QImageReader::setAllocationLimit(1);
    HDIB h = LoadTiff(tiff);
    QImageReader::setAllocationLimit(limit);
    EXPECT_NE(h, nullptr);
    GlobalFree(h);
}

TEST(ImageCodecs, PathsOfAnyLengthLoad) {
    // A path of more than 1,024 characters (no fixed buffer cuts it), through both routes.
    std::string folder = TempBase();
    for (int i = 0; i < 6; ++i) {
        folder += "/" + std::string(200, char('a' + i));
        ::mkdir(folder.c_str(), 0700);
    }
    ASSERT_GT(folder.size(), 1100u);
    const std::string png = folder + "/pic.png", bmp = folder + "/pic.bmp";
    WriteBytes(png, ReadBytes(Path("png24.png")));
    WriteBytes(bmp, ReadBytes(Path("bmp40_24.bmp")));
    for (const auto& [path, name] : {std::pair{png, "png24"}, std::pair{bmp, "bmp40_24"}}) {
        HDIB h = GetImageDIB(CString(path.c_str()), 0);
        ASSERT_NE(h, nullptr) << name;
        ExpectPixels(Decode(h), Expected(name, 13, 7), name);
        GlobalFree(h);
    }
    std::remove(png.c_str());
    std::remove(bmp.c_str());
}

TEST(ImageCodecs, KeepTheResolutionOfTheFile) {
    HDIB h = GetImageDIB(CString(Path("tif24_onestrip.tif").c_str()), 0);
    ASSERT_NE(h, nullptr);
    int xRes = 0, yRes = 0;
    const CRect r = GetPicRectRes(h, &xRes, &yRes);
    EXPECT_EQ(r, CRect(0, 0, 13, 7));
    EXPECT_EQ(xRes, 11811);
    EXPECT_EQ(yRes, 11811);
    GlobalFree(h);
}

TEST(BlankPictures, CreateNullDibRunsFromBlackThroughTheColourToWhite) {
    HDIB h = CreateNullDIB(100, 10, 256, RGB(255, 0, 0));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GlobalSize(h), SIZE_T(40 + 1024 + 100 * 10));
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    const BITMAPINFOHEADER* hdr = reinterpret_cast<const BITMAPINFOHEADER*>(p);
    EXPECT_EQ(hdr->biSize, 40u);
    EXPECT_EQ(hdr->biWidth, 100);
    EXPECT_EQ(hdr->biHeight, 10);
    EXPECT_EQ(hdr->biPlanes, 1);
    EXPECT_EQ(hdr->biBitCount, 8);
    EXPECT_EQ(hdr->biCompression, 0u);
    EXPECT_EQ(hdr->biSizeImage, 0u);
    EXPECT_EQ(hdr->biXPelsPerMeter, 4000);
    EXPECT_EQ(hdr->biYPelsPerMeter, 4000);
    EXPECT_EQ(hdr->biClrUsed, 0u);
    EXPECT_EQ(hdr->biClrImportant, 0u);
    const struct {
        int index;
        Rgb colour;
    } entries[] = {
        {0, {0, 0, 0}}, {64, {128, 0, 0}}, {127, {254, 0, 0}}, {128, {255, 1, 1}}, {255, {255, 255, 255}}};
    for (const auto& e : entries) {
        const BYTE* q = p + 40 + 4 * e.index;
        EXPECT_EQ((Rgb{q[2], q[1], q[0]}), e.colour) << e.index;
        EXPECT_EQ(q[3], 0);
    }
    for (int i = 40 + 1024; i < 40 + 1024 + 1000; ++i)
        ASSERT_EQ(p[i], 0) << i;
    GlobalUnlock(h);
    GlobalFree(h);
    EXPECT_EQ(CreateNullDIB(-1, 10, 256, 0), nullptr);
    EXPECT_EQ(CreateNullDIB(100000, 100000, 256, 0), nullptr);
}

TEST(BlankPictures, FillLightSmoothRectMakesRamps) {
    HDIB h = CreateNullDIB(5, 3, 256, RGB(0, 0, 255));
    ASSERT_NE(h, nullptr);
    FillLightSmoothRect(h, 5, 3, 1);
    {
        const BYTE* rows = static_cast<const BYTE*>(GlobalLock(h)) + 40 + 1024;
        for (int y = 0; y < 3; ++y) {
            const std::vector<BYTE> row(rows + 8 * y, rows + 8 * y + 5);
            EXPECT_EQ(row, (std::vector<BYTE>{0, 63, 127, 191, 255})) << y;
        }
        GlobalUnlock(h);
    }
    FillLightSmoothRect(h, 5, 3, 0);
    {
        const BYTE* rows = static_cast<const BYTE*>(GlobalLock(h)) + 40 + 1024;
        const BYTE levels[3] = {0, 127, 255};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(rows[8 * y + x], levels[y]) << x << ", " << y;
        GlobalUnlock(h);
    }
    GlobalFree(h);
    // A single column or row gets 0.
    h = CreateNullDIB(1, 1, 256, 0);
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    p[40 + 1024] = 77;
    GlobalUnlock(h);
    FillLightSmoothRect(h, 1, 1, 1);
    EXPECT_EQ(static_cast<const BYTE*>(GlobalLock(h))[40 + 1024], 0);
    GlobalUnlock(h);
    // A size the picture does not hold writes nothing.
    FillLightSmoothRect(h, 1000, 1000, 1);
    EXPECT_EQ(GlobalSize(h), SIZE_T(40 + 1024 + 4));
    EXPECT_EQ(static_cast<const BYTE*>(GlobalLock(h))[40 + 1024], 0);
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST(FileNames, JudgeFileTypeKnowsBmpNamesInAnyCase) {
    const struct {
        const char* name;
        int type;
    } cases[] = {{"a.bmp", 1}, {"A.BMP", 1}, {"c:\\x\\pic.bMp", 1}, {"pic.tif", 2},   {"pic.TIF", 2},
                 {"bmp", 2},   {"", 2},      {"x.bmp.png", 2},      {"x.png.bmp", 1}, {"x.bmpx", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(JudgeFileType(CString(c.name)), c.type) << c.name;
}

TEST(FileNames, MyReadReadsInPiecesAndFailsOnAShortPiece) {
    std::vector<BYTE> bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(i * 7 + i / 256);
    ScratchFile file("myread.bin", bytes);
    CFile f(file.path().c_str(), CFile::modeRead);
    std::vector<BYTE> got(bytes.size());
    EXPECT_EQ(MyRead(f.m_hFile, got.data(), DWORD(got.size())), 1);
    EXPECT_EQ(got, bytes);
    f.SeekToBegin();
    std::vector<BYTE> more(bytes.size() + 1);
    EXPECT_EQ(MyRead(f.m_hFile, more.data(), DWORD(more.size())), 0);
    EXPECT_EQ(MyRead(HFILE(-1), got.data(), 10), 0);
}

} // namespace
