// KZ6 font files: slots, the point and record codec, the writer, the reader's bounds and a round
// trip of DejaVu Sans outlines.
#include "drawbook/text/kz6font.h"

#include <climits>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/suitefont.h"
#include "drawbook/text/tests/fonttools.h"

namespace {

class Kz6File : public ProgramFolderTest {};

TEST(Kz6Codec, SlotsOfCodes) {
    const struct {
        WORD code;
        int slot;
    } cases[] = {{0x8140, 96},   {0x817E, 158},   {0x817F, 159}, {0x8180, 159}, {0x81FE, 285}, {0x8240, 286},
                 {0xB0A1, 9122}, {0xFEFE, 24035}, {0x121, 0},    {0x17E, 93},   {0x141, 32},   {0x120, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Kz6Slot(c.code), c.slot) << std::hex << c.code;
    EXPECT_EQ(Kz6OneByteSlot(0x80), 95);
    EXPECT_EQ(Kz6OneByteSlot(0xFE), 221);
    // The slots of one lead byte are contiguous and follow the previous lead byte's.
    int expected = 96;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            ASSERT_EQ(Kz6Slot(WORD(lead << 8 | trail)), expected++) << lead << " " << trail;
        }
    EXPECT_EQ(expected, KZ6_DOUBLE_BYTE_SLOTS);
}

TEST(Kz6Codec, PointForms) {
    const struct {
        double x, y;
        std::vector<BYTE> bytes;
    } cases[] = {{767, 0, {0xD1, 0xFF, 0x00}},
                 {768, 0, {0x01, 0x03, 0x00, 0x00, 0x00}},
                 {-2, 5, {0x01, 0xFF, 0xFF, 0x00, 0x05}},
                 {10.5, -0.6, {0x51, 11, 0}},
                 {0, 767, {0x71, 0, 0xFF}},
                 {255.5, 256, {0xA1, 0, 0}},
                 {1e9, -1e9, {0x01, 0x7F, 0xFF, 0x80, 0x00}}};
    for (const auto& c : cases) {
        std::vector<BYTE> out;
        Kz6EncodePoint(out, 1, c.x, c.y);
        EXPECT_EQ(out, c.bytes) << c.x << "," << c.y;
        double x = 0, y = 0;
        int at = 1;
        ASSERT_TRUE(ReadPS6Point(out.data(), int(out.size()), at, out[0], x, y));
        EXPECT_EQ(at, int(out.size()));
        EXPECT_EQ(x, std::clamp(std::trunc(c.x + 0.5), -32768.0, 32767.0));
        EXPECT_EQ(y, std::clamp(std::trunc(c.y + 0.5), -32768.0, 32767.0));
        // One byte short: nothing read.
        at = 1;
        EXPECT_FALSE(ReadPS6Point(out.data(), int(out.size()) - 1, at, out[0], x, y));
        EXPECT_EQ(at, 1);
    }
}

TEST(Kz6Codec, RecordCommandsAndTheirBounds) {
    // move, line, line, end of ring, move, Bezier by 4 5 6, command 3, record end, then junk.
    std::vector<BYTE> r;
    Kz6EncodePoint(r, 0, 10, 10);
    Kz6EncodePoint(r, 1, 100, 10);
    Kz6EncodePoint(r, 1, 100, 900);
    r.push_back(14);
    Kz6EncodePoint(r, 0, 0, 0);
    Kz6EncodePoint(r, 4, 5, 50);
    Kz6EncodePoint(r, 5, 45, 50);
    Kz6EncodePoint(r, 6, 50, 0);
    r.push_back(0x07); // an unknown command is one byte
    const int16_t pts[6] = {60, 10, 70, -10, 80, 0};
    r.push_back(3);
    for (int16_t v : pts) {
        r.push_back(BYTE(v));
        r.push_back(BYTE(uint16_t(v) >> 8));
    }
    r.push_back(15);
    Kz6EncodePoint(r, 1, 1, 1); // after the end: not read
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, reinterpret_cast<const char*>(r.data()), int(r.size())), 1);
    ASSERT_EQ(rings.GetRingNumbers(), 2);
    EXPECT_EQ(rings.GetRingFigureNumber(0), 2);
    EXPECT_EQ(rings.GetRingFigureNumber(1), 2);
    const tagFIGURE last = rings.GetFigure(1, 1);
    EXPECT_EQ(last.type, FIGURE_BEZIER);
    EXPECT_EQ(double(last.P0.x), 50.0);
    EXPECT_EQ(double(last.P2.y), -10.0);
    EXPECT_EQ(double(last.P3.x), 80.0);
    EXPECT_EQ(double(rings.GetFigure(0, 1).P3.y), 900.0);
    // Every cut of the record decodes within its bytes (an exact-size buffer for the sanitiser);
    // a cut inside the second ring keeps the first ring whole.
    for (size_t n = 0; n <= r.size(); ++n) {
        std::vector<char> cut(r.begin(), r.begin() + long(n));
        CRingArray part;
        EXPECT_EQ(ReadPS6Word(part, cut.data(), int(n)), 1);
        if (n > 13) {
            EXPECT_GE(part.GetRingNumbers(), 1) << n;
            EXPECT_EQ(part.GetRingFigureNumber(0), 2) << n;
        }
    }
    // A record without an end command still yields its rings, the last one included.
    std::vector<BYTE> open;
    Kz6EncodePoint(open, 0, 1, 1);
    Kz6EncodePoint(open, 1, 2, 2);
    CRingArray one;
    ReadPS6Word(one, reinterpret_cast<const char*>(open.data()), int(open.size()));
    EXPECT_EQ(one.GetRingNumbers(), 1);
}

TEST_F(Kz6File, WriterCreatesAppendsAndKeysByName) {
    const std::string path = dir.Path("Font1.kz6");
    Kz6Metrics m{512, 400, 112, 600, 300};
    ASSERT_TRUE(Kz6CreateFile(path, KZ6_DOUBLE_BYTE, m));
    std::string bytes = Read("Font1.kz6");
    ASSERT_EQ(bytes.size(), 144728u);
    EXPECT_EQ(Get32(bytes, 0), 144728u);
    EXPECT_EQ(Get32(bytes, 4), 1u);
    EXPECT_EQ(bytes.substr(8, 10), std::string("FONT1.KZ6\0", 10));
    EXPECT_EQ(Get32(bytes, 40), 512u);
    EXPECT_EQ(Get32(bytes, 56), 300u);
    // Creating again, with other values, changes nothing.
    Kz6Metrics other{1, 1, 1, 1, 1};
    ASSERT_TRUE(Kz6CreateFile(path, KZ6_ONE_BYTE, other));
    EXPECT_EQ(Read("Font1.kz6"), bytes);

    CRingArray square;
    square.Add(CDRect(10, 20, 110, 220), nullptr);
    ASSERT_TRUE(Kz6WriteGlyph(path, Kz6Slot(0xB0A1), square));
    const uint32_t end1 = Get32(Read("Font1.kz6"), 0);
    ASSERT_TRUE(Kz6WriteGlyph(path, Kz6Slot(0xB0A1), square));
    const std::string twice = Read("Font1.kz6");
    EXPECT_EQ(Get32(twice, 0) - end1, end1 - 144728u); // both records stay, the entry points at the second
    EXPECT_EQ(twice.size(), Get32(twice, 0));
    // An empty ring set writes entry (0, 0) and appends nothing.
    CRingArray none;
    ASSERT_TRUE(Kz6WriteGlyph(path, Kz6Slot(0xB0A2), none));
    EXPECT_EQ(Get32(Read("Font1.kz6"), 0), Get32(twice, 0));

    // A record longer than its 16-bit length: refused, the file as it was.
    CArray<CDPoint, CDPoint> far;
    for (int k = 0; k < 14000; ++k)
        far.Add(CDPoint(1000 + k % 2, 1000 + k));
    CRingArray huge;
    huge.AddNewRing(far);
    const std::string before = Read("Font1.kz6");
    EXPECT_FALSE(Kz6WriteGlyph(path, Kz6Slot(0xB0A4), huge));
    EXPECT_EQ(Read("Font1.kz6"), before);
    // The blank's slot -1 has its entry at 506, inside the header's zero area.
    ASSERT_TRUE(Kz6WriteGlyph(path, Kz6OneByteSlot(32), square));
    const std::string blank = Read("Font1.kz6");
    EXPECT_NE(blank.substr(506, 6), std::string(6, '\0'));
    EXPECT_EQ(blank.substr(4, 56), before.substr(4, 56));
    // The font maker reads that entry by its slot; the code-based reader refuses code 32.
    {
        CFile f;
        int key = 0;
        ASSERT_TRUE(OpenKZ6FontFile(CString(path.c_str()), f, key));
        char record[64];
        int size = 64;
        EXPECT_EQ(Kz6ReadSlotRecord(f, uint32_t(key), -1, record, size), 1);
        CRingArray rings;
        ReadPS6Word(rings, record, size);
        EXPECT_EQ(rings.GetRingNumbers(), 1);
        for (int slot : {-2, KZ6_DOUBLE_BYTE_SLOTS}) {
            size = 64;
            EXPECT_EQ(Kz6ReadSlotRecord(f, uint32_t(key), slot, record, size), 0) << slot;
            EXPECT_EQ(size, 0);
        }
        size = 64;
        EXPECT_EQ(ReadKZ6Font(record, size, f, key, WORD(32)), 0);
        EXPECT_EQ(size, 0);
    }

    CRingArray back;
    EXPECT_EQ(ReadPS6Word(back, CString(path.c_str()), WORD(0xB0A1)), 1);
    ASSERT_EQ(back.GetRingNumbers(), 1);
    EXPECT_NEAR(back.GetOutRect().right, 110.0, 1e-4);
    EXPECT_EQ(ReadPS6Word(back, CString(path.c_str()), WORD(0xB0A2)), 0); // written empty
    EXPECT_EQ(ReadPS6Word(back, CString(path.c_str()), WORD(0xB0A3)), 0); // never written
    // The key is the name in any case, and only that name.
    std::filesystem::copy_file(path, dir.Path("FONT1.KZ6"));
    std::filesystem::copy_file(path, dir.Path("font2.kz6"));
    EXPECT_EQ(ReadPS6Word(back, CString(dir.Path("FONT1.KZ6").c_str()), WORD(0xB0A1)), 1);
    EXPECT_EQ(ReadPS6Word(back, CString(dir.Path("font2.kz6").c_str()), WORD(0xB0A1)), 0);
    // The size protocol: a small buffer learns the length and reads nothing.
    char small[8];
    int size = 8;
    EXPECT_EQ(ReadPS6Word(small, size, CString(path.c_str()), 0xB0A1), 0);
    EXPECT_EQ(size, int(Get32(twice, 0) - end1));
    TEXTMETRICA tm{};
    EXPECT_EQ(ReadFontHead(CString(path.c_str()), tm), 1);
    EXPECT_EQ(tm.tmAscent, 400);
    EXPECT_EQ(tm.tmMaxCharWidth, 600);
    EXPECT_EQ(ReadFontHead(CString(dir.Path("none.kz6").c_str()), tm), 0);
}

TEST_F(Kz6File, WriterTakesOnlySlotsOfTheFilesOwnIndex) {
    // Slots -1 ... last of the file's kind are written: the end of data, the slot's entry and the
    // appended record change, no other byte. Any other slot (a lead byte of 0x80 gives negative
    // slots, a double-byte code in a one-byte file slots past its index) writes nothing.
    CRingArray square;
    square.Add(CDRect(10, 20, 110, 220), nullptr);
    const struct {
        const char* name;
        int kind;
        int slot;
        bool written;
    } cases[] = {
        {"one.kz6", KZ6_ONE_BYTE, -2, false},
        {"one.kz6", KZ6_ONE_BYTE, -1, true},
        {"one.kz6", KZ6_ONE_BYTE, 0, true},
        {"one.kz6", KZ6_ONE_BYTE, 255, true},
        {"one.kz6", KZ6_ONE_BYTE, 256, false},
        {"one.kz6", KZ6_ONE_BYTE, 9122, false}, // code 0xB0A1 in a one-byte file
        {"one.kz6", KZ6_ONE_BYTE, -94, false},  // into the header's name
        {"one.kz6", KZ6_ONE_BYTE, INT32_MIN, false},
        {"two.kz6", KZ6_DOUBLE_BYTE, -2, false},
        {"two.kz6", KZ6_DOUBLE_BYTE, -1, true},
        {"two.kz6", KZ6_DOUBLE_BYTE, 0, true},
        {"two.kz6", KZ6_DOUBLE_BYTE, 24035, true},
        {"two.kz6", KZ6_DOUBLE_BYTE, 24036, false},
        {"two.kz6", KZ6_DOUBLE_BYTE, 0x80 * 190 + 0x40 - 24478, false}, // lead byte 0x80: slot -94
        {"two.kz6", KZ6_DOUBLE_BYTE, INT32_MAX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(c.slot));
        const std::string path = dir.Path(c.name);
        ASSERT_TRUE(Kz6CreateFile(path, c.kind, {512, 400, 112, 600, 300}));
        const std::string before = Read(c.name);
        EXPECT_EQ(Kz6WriteGlyph(path, c.slot, square), c.written);
        const std::string after = Read(c.name);
        if (!c.written) {
            EXPECT_EQ(after, before);
            continue;
        }
        std::vector<BYTE> record;
        ASSERT_TRUE(Kz6BuildRecord(square, record));
        const uint32_t end = Get32(before, 0);
        ASSERT_EQ(after.size(), end + record.size());
        EXPECT_EQ(Get32(after, 0), end + record.size());
        const size_t at = size_t(KZ6_HEADER_SIZE + 6 * c.slot);
        const uint32_t key = Kz6NameKey(path.c_str());
        uint32_t offset;
        WORD length;
        Kz6DecodeEntry(reinterpret_cast<const BYTE*>(after.data() + at), offset, length, key, c.slot);
        EXPECT_EQ(offset, end);
        EXPECT_EQ(length, record.size());
        std::vector<BYTE> stored(after.begin() + end, after.end());
        Kz6ScrambleRecord(stored.data(), int(stored.size()), key, c.slot);
        EXPECT_EQ(stored, record);
        for (size_t k = 4; k < end; ++k)
            if (k < at || k >= at + 6) {
                ASSERT_EQ(after[k], before[k]) << "byte " << k;
            }
        std::filesystem::remove(path);
    }
}

TEST_F(Kz6File, WriterRefusesFilesWhoseHeaderHasNoIndexForTheSlot) {
    // A kind the format does not have, or an end of data inside the index (a record written there
    // would overwrite entries): nothing is written.
    CRingArray square;
    square.Add(CDRect(1, 2, 30, 40), nullptr);
    const std::string path = dir.Path("head.kz6");
    ASSERT_TRUE(Kz6CreateFile(path, KZ6_ONE_BYTE, {}));
    const std::string good = Read("head.kz6");
    const struct {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"kind 0", 4, 0}, {"kind 3", 4, 3}, {"end of data in the index", 0, 2047}, {"end of data 0", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        Put32(bytes, c.at, c.value);
        Write("head.kz6", bytes);
        EXPECT_FALSE(Kz6WriteGlyph(path, 0, square));
        EXPECT_EQ(Read("head.kz6"), bytes);
    }
    // The end of data exactly at the index's end is where records start.
    Write("head.kz6", good);
    EXPECT_TRUE(Kz6WriteGlyph(path, 0, square));
}

TEST_F(Kz6File, ADoubleByteCodeInAOneByteFileHasNoGlyph) {
    // The slot of 0xB0A1 (9122) has its entry at 55244, past a one-byte file's index: in a file
    // grown that far, those bytes belong to records, here made to look like a sound entry.
    const std::string path = dir.Path("one.kz6");
    ASSERT_TRUE(Kz6CreateFile(path, KZ6_ONE_BYTE, {}));
    CRingArray square;
    square.Add(CDRect(1, 2, 30, 40), nullptr);
    std::vector<BYTE> record;
    ASSERT_TRUE(Kz6BuildRecord(square, record));
    const int slot = Kz6Slot(0xB0A1);
    const uint32_t key = Kz6NameKey(path.c_str());
    std::string bytes = Read("one.kz6");
    bytes.resize(60000, '\0');
    const uint32_t at = uint32_t(bytes.size());
    Kz6ScrambleRecord(record.data(), int(record.size()), key, slot);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
    BYTE entry[6];
    Kz6EncodeEntry(entry, at, WORD(record.size()), key, slot);
    bytes.replace(size_t(KZ6_HEADER_SIZE + 6 * slot), 6, reinterpret_cast<const char*>(entry), 6);
    Write("one.kz6", bytes);
    CRingArray out;
    EXPECT_EQ(ReadPS6Word(out, CString(path.c_str()), WORD(0xB0A1)), 0);
    // The same bytes in a double-byte file are that slot's glyph.
    Put32(bytes, 4, KZ6_DOUBLE_BYTE);
    Write("one.kz6", bytes);
    EXPECT_EQ(ReadPS6Word(out, CString(path.c_str()), WORD(0xB0A1)), 1);
    EXPECT_EQ(out.GetRingNumbers(), 1);
}

TEST_F(Kz6File, DamagedEntriesAndRecordsGiveNoGlyph) {
    const std::string path = dir.Path("dam.kz6");
    ASSERT_TRUE(Kz6CreateFile(path, KZ6_ONE_BYTE, {}));
    CRingArray tri;
    CArray<CDPoint, CDPoint> p;
    p.Add(CDPoint(1, 1));
    p.Add(CDPoint(50, 1));
    p.Add(CDPoint(25, 40));
    p.Add(CDPoint(1, 1));
    tri.AddNewRing(p);
    ASSERT_TRUE(Kz6WriteGlyph(path, Kz6Slot('A'), tri));
    const std::string good = Read("dam.kz6");
    const CString cpath(path.c_str());
    CRingArray out;
    ASSERT_EQ(ReadPS6Word(out, cpath, WORD('A')), 1);
    EXPECT_EQ(out.GetRingFigureNumber(0), 3);
    // The record cut short by the file's end: no glyph, nothing read past the file.
    for (size_t n : {good.size() - 1, size_t(2048 + 3), size_t(512 + 6 * 32 + 3), size_t(100)}) {
        Write("dam.kz6", good.substr(0, n));
        char buffer[64];
        int size = 64;
        EXPECT_EQ(ReadPS6Word(buffer, size, cpath, 'A'), 0) << n;
        EXPECT_EQ(size, 0) << n;
        CFile f;
        int key = 0;
        ASSERT_TRUE(OpenKZ6FontFile(cpath, f, key));
        size = 64;
        EXPECT_EQ(ReadKZ6Font(buffer, size, f, key, 'A'), 0) << n;
        EXPECT_EQ(size, 0);
    }
    // Random index entries and record bytes: never a crash, and a glyph only within the file.
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        for (int k = 0; k < 4; ++k)
            bytes[size_t(512 + 6 * 32 + int(random() % 6))] = char(random());
        for (int k = 0; k < 3; ++k)
            bytes[2048 + random() % (bytes.size() - 2048)] = char(random());
        Write("dam.kz6", bytes);
        CRingArray any;
        ReadPS6Word(any, cpath, WORD('A'));
        EXPECT_LE(any.GetRingNumbers(), 8);
    }
}

TEST_F(Kz6File, DejaVuOutlinesReadBackWithinTheCodecStep) {
    CFontMetricCollect t;
    tagLANGUAGEINFO l = Language();
    const int font = t.GetFontIndex("DejaVu Sans", 0, l);
    const std::string path = dir.Path("dejavu.kz6");
    ASSERT_TRUE(Kz6CreateFile(path, KZ6_ONE_BYTE, {512, 408, 104, 600, 300}));
    const std::string letters = "AQgs&@%8";
    std::vector<std::unique_ptr<CRingArray>> written;
    for (char c : letters) {
        EDITINFO e = FontEdit(font, 512, 512); // font units
        e.code = e.showCode = WORD(0x100 | BYTE(c));
        auto rings = std::make_unique<CRingArray>();
        CDPoint origin(40.25, 700.5); // most points short, some long (y beyond 767)
        t.GetEnglishRing(nullptr, *rings, &e, BYTE(c), origin, 1, nullptr);
        ASSERT_GT(rings->GetRingNumbers(), 0) << c;
        ASSERT_TRUE(Kz6WriteGlyph(path, Kz6OneByteSlot(BYTE(c)), *rings));
        written.push_back(std::move(rings));
    }
    for (size_t i = 0; i < letters.size(); ++i) {
        CRingArray back;
        ASSERT_EQ(ReadPS6Word(back, CString(path.c_str()), WORD(0x100 | BYTE(letters[i]))), 1);
        const CRingArray& want = *written[i];
        ASSERT_EQ(back.GetRingNumbers(), want.GetRingNumbers()) << letters[i];
        for (int r = 0; r < want.GetRingNumbers(); ++r) {
            ASSERT_EQ(back.GetRingFigureNumber(r), want.GetRingFigureNumber(r));
            for (int k = 0; k < want.GetRingFigureNumber(r); ++k) {
                const tagFIGURE a = want.GetFigure(r, k), b = back.GetFigure(r, k);
                ASSERT_EQ(a.type, b.type);
                for (int q = 0; q < 4; ++q) {
                    if (a.type == FIGURE_LINE && (q == 1 || q == 2)) continue;
                    EXPECT_LE(std::fabs(a.GetPoint(q).x - b.GetPoint(q).x), 0.5) << letters[i];
                    EXPECT_LE(std::fabs(a.GetPoint(q).y - b.GetPoint(q).y), 0.5) << letters[i];
                }
            }
        }
    }
}

} // namespace
