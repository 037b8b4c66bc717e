// The conversion runs on fonts that Debian ships, run by the batch entry and read back with the
// text layout's readers, against fontTools reading the same font files (tests/data/reference.txt).
#include <sstream>

#include <gtest/gtest.h>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/file.h"
#include "platform/gdi/dc.h"
#include "tools/glyphsmith/batch.h"
#include "tools/glyphsmith/tests/fixture.h"

using namespace glyphtest;

namespace {

int Batch(std::vector<std::string> args, std::string* output = nullptr) {
    args.insert(args.begin(), "glyphsmith");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    const int rc = glyphsmith::RunBatch(int(argv.size()), argv.data(), out, err);
    if (output) *output = out.str() + err.str();
    return rc;
}

class Conversion : public InFolder {
protected:
    static void SetUpTestSuite() { s_ref = new std::map<std::string, RefFont>(ReadReference()); }
    static void TearDownTestSuite() { delete s_ref; }
    static std::map<std::string, RefFont>* s_ref;

    // Header metrics within one unit of the reference.
    static void ExpectMetrics(const std::string& path, const RefFont& ref) {
        TEXTMETRICA tm{};
        ASSERT_EQ(ReadFontHead(CString(path.c_str()), tm), 1);
        EXPECT_NEAR(tm.tmHeight, ref.height, 1);
        EXPECT_NEAR(tm.tmAscent, ref.ascent, 1);
        EXPECT_NEAR(tm.tmDescent, ref.descent, 1);
        EXPECT_NEAR(tm.tmMaxCharWidth, ref.maxWidth, 1);
        EXPECT_NEAR(tm.tmAveCharWidth, ref.aveWidth, 1);
    }
    // Every glyph of the reference read back and covering its fill within 1 %.
    static void ExpectCover(const std::string& path, const RefFont& ref) {
        for (const auto& [code, g] : ref.glyphs) {
            SCOPED_TRACE(code);
            CRingArray rings;
            ASSERT_EQ(ReadPS6Word(rings, CString(path.c_str()), WORD(code)), 1);
            const CoverDiff d = CompareCover(g, rings);
            ASSERT_GT(d.inside, 100);
            ExpectSameArea(d);
        }
    }
    // The same area within 1 % of the samples; where they differ, near the outline (whole pixels).
    static void ExpectSameArea(const CoverDiff& d) {
        EXPECT_LE(std::abs(d.extra - d.missing), d.inside / 100)
            << d.extra << " extra, " << d.missing << " missing";
        EXPECT_LE(d.extra + d.missing, 5 * d.inside / 100)
            << d.extra << " extra, " << d.missing << " missing";
    }
};
std::map<std::string, RefFont>* Conversion::s_ref = nullptr;

// The on-curve points of each contour lie within 1.5 pixels of a figure end of its ring.
void ExpectOutline(const std::vector<std::vector<CDPoint>>& rings, const RefGlyph& ref) {
    ASSERT_EQ(rings.size(), ref.onCurve.size());
    for (size_t r = 0; r < rings.size(); ++r)
        for (const CDPoint& p : ref.onCurve[r]) {
            double best = 1e9;
            for (const CDPoint& q : rings[r])
                best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
            EXPECT_LE(best, 1.5) << "contour " << r << " point " << p.x << "," << p.y;
        }
}

// The glyph of a one-byte file's slot code - 33 (also codes 0x80 and above).
bool ReadOneByteSlot(const std::string& path, int code, CRingArray& out) {
    CFile f;
    if (!f.Open(path.c_str(), CFile::modeRead)) return false;
    const uint32_t key = Kz6NameKey(path.c_str());
    std::vector<char> record(KZ6_MAX_RECORD);
    int size = KZ6_MAX_RECORD;
    if (!Kz6ReadSlotRecord(f, key, Kz6OneByteSlot(code), record.data(), size)) return false;
    ReadPS6Word(out, record.data(), size);
    return true;
}

} // namespace

TEST_F(Conversion, GbkRunOfWenQuanYiReadsBackAsFontToolsDrawsIt) {
    const std::string file = dir.Path("WQY.KZ6");
    std::string out;
    ASSERT_EQ(
        Batch({"--batch", "gbk", "--face", "WenQuanYi Micro Hei", "--file", file, "--range", "B0A1-B0FE"},
              &out),
        0)
        << out;
    EXPECT_NE(out.find("Now Prcessing...\xe5\x95\x8a, the Number is 97, First Byte: b0,Second Byte a1"),
              std::string::npos); // "啊", after the 96 one-byte codes
    const RefFont& ref = s_ref->at("wqy");
    ExpectMetrics(file, ref);
    ExpectCover(file, ref);
    // A code outside the range was not visited: its entry was never written.
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, CString(file.c_str()), WORD(0xB1A1)), 0);
    EXPECT_EQ(dir.Read("WQY.KZ6").substr(KZ6_HEADER_SIZE + 6 * Kz6Slot(0xB1A1), 6), std::string(6, '\0'));

    // A second run over the complete file skips every glyph it holds and rewrites only the
    // empty entries: the file stays byte for byte.
    const std::string before = dir.Read("WQY.KZ6");
    ASSERT_EQ(
        Batch({"--batch", "gbk", "--face", "WenQuanYi Micro Hei", "--file", file, "--range", "B0A1-B0FE"}),
        0);
    EXPECT_EQ(dir.Read("WQY.KZ6"), before);
}

TEST_F(Conversion, OutlinesBeforeCleaningHaveFontToolsContoursAndPoints) {
    struct Case {
        const char* ref;
        const char* face;
        int code;
    } cases[] = {
        {"english", "DejaVu Sans", 0}, {"russian", "DejaVu Sans", 1}, {"wqy", "WenQuanYi Micro Hei", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ref);
        CGlyphsmithDoc doc;
        ScriptHost host(doc);
        host.recordOutlines = true;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        glyphsmith::CGlyphRuns runs(doc, host, dc);
        CString file(dir.Path(std::string(c.ref) + ".kz6").c_str());
        CString face(c.face);
        const glyphsmith::RunResult r = c.code == 0   ? runs.ConvertEnglish(c.face, file, 512, FALSE)
                                        : c.code == 1 ? runs.ConvertRussian(c.face, file, 512)
                                                      : runs.ConvertGBKFont(face, file, {0xB0A1, 0xB0FE});
        ASSERT_EQ(r.kind, glyphsmith::RunResult::kDone);
        const RefFont& ref = s_ref->at(c.ref);
        // The progress line of a code: one-byte runs count from their first code, the GBK run's
        // double-byte codes follow its 96 one-byte codes.
        const auto line = [&](int code) {
            return size_t(c.code == 0   ? code - 0x20 + 1
                          : c.code == 1 ? code - 0x80 + 1
                                        : 96 + (code & 0xFF) - 0xA1 + 1);
        };
        for (const auto& [code, g] : ref.glyphs) {
            SCOPED_TRACE(code);
            ASSERT_TRUE(host.outlines.count(line(code)));
            ExpectOutline(host.outlines[line(code)], g);
        }
        ExpectMetrics(file.GetString(), ref);
        if (c.code == 2) continue; // read back in the batch test
        // Read back by slot, as the one-byte file's glyphs are (codes 0x80 and above too).
        for (const auto& [code, g] : ref.glyphs) {
            SCOPED_TRACE(code);
            CRingArray rings;
            ASSERT_TRUE(ReadOneByteSlot(file.GetString(), code, rings));
            ExpectSameArea(CompareCover(g, rings));
        }
    }
}
