/*
 * Feeds print-job text to GetPrintData and compares the rings it builds for each page. A call
 * handles one page: it returns 0 after ENDPAGE and 1 when the document or the file ends. Text read
 * past the end of a page stays in the caller's buffer, with its length in kept, so the same buffer
 * and count must go into the next call. ReadPages keeps that loop and copies each page into plain
 * structs for the checks. At the 254 dpi used here 100 units are 10 mm, so expected points are a
 * tenth of the numbers in the text.
 */
#include <cstring>

#include "legacy2005/formatreader/printjob.h"
#include "legacy2005/formatreader/tests/readertest.h"

namespace {

// A copy of one tagFIGURE with its points in an array, so tests can loop over them. A line starts
// at p[0] and ends at p[3]; a Bezier piece also uses the two between.
struct Figure {
    WORD type;
    CDPoint p[4];
};
// The figures of one ring and its attribute, which holds the pen number on a page closed by
// ENDPAGE.
struct Ring {
    std::vector<Figure> figures;
    int attr;
};
// What one GetPrintData call returned and the rings it left.
struct Page {
    int result;
    std::vector<Ring> rings;
};

// Copies everything out, because ReadPages uses a new CRingArray for each page and the old one is
// gone by the time of the checks.
std::vector<Ring> RingsOf(const CRingArray& rings) {
    std::vector<Ring> out;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        Ring ring{{}, rings.GetRingAttr(r)};
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            ring.figures.push_back({f.type, {f.P0, f.P1, f.P2, f.P3}});
        }
        out.push_back(ring);
    }
    return out;
}

// Every page of the text, read through a buffer of bufferSize bytes.
std::vector<Page> ReadPages(const std::string& text, int bufferSize, int dpi = 254) {
    std::vector<BYTE> bytes(text.begin(), text.end());
    // CMemFile works on the vector's memory without copying it, so bytes must outlive file.
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), UINT(bytes.size()));
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    int kept = 0;
    std::vector<Page> pages;
    // The limit of 100 pages ends the loop even if the reader never returns 1.
    for (int k = 0; k < 100; ++k) {
        CRingArray rings;
        const int r = formatreader::GetPrintData(rings, file, buffer.data(), bufferSize, kept, dpi);
        pages.push_back({r, RingsOf(rings)});
        if (r == 1) break;
    }
    return pages;
}

// Checks joined lines against their corner points: n lines need n + 1 points, and line k runs from
// chain[k] to chain[k + 1]. A wrong count ends only this function, not the test that called it.
void ExpectLines(const Ring& ring, const std::vector<CDPoint>& chain) {
    ASSERT_EQ(ring.figures.size() + 1, chain.size());
    for (size_t k = 0; k < ring.figures.size(); ++k) {
        EXPECT_EQ(ring.figures[k].type, FIGURE_LINE);
        EXPECT_NEAR(ring.figures[k].p[0].x, chain[k].x, 1e-9);
        EXPECT_NEAR(ring.figures[k].p[0].y, chain[k].y, 1e-9);
        EXPECT_NEAR(ring.figures[k].p[3].x, chain[k + 1].x, 1e-9);
        EXPECT_NEAR(ring.figures[k].p[3].y, chain[k + 1].y, 1e-9);
    }
}

// PU is absolute and PE is relative, and a bare pair after PE goes on with it: (100,100),
// (200,100), (200,200) on the first page. Both ';' and line ends separate commands.
const std::string kJob = "STARTDOC;STARTPAGE;SP2;PU100,100;PE100,0;0,100;ENDPAGE;\r\n"
                         "STARTPAGE\r\nPU0,0;PE10,0;ENDDOC;";

TEST(PrintJob, PagesWithPensAndKeptText) {
    std::vector<BYTE> bytes(kJob.begin(), kJob.end());
    CMemFile file(bytes.data(), UINT(bytes.size()));
    char buffer[4096];
    int kept = 0;
    CRingArray rings;
    EXPECT_EQ(formatreader::GetPrintData(rings, file, buffer, sizeof buffer, kept, 254), 0);
    const std::vector<Ring> page1 = RingsOf(rings);
    ASSERT_EQ(page1.size(), 1u);
    EXPECT_EQ(page1[0].attr, 2);
    ExpectLines(page1[0], {{10, 10}, {20, 10}, {20, 20}});
    // The text after ENDPAGE's separator is kept at the buffer's start.
    const std::string rest = "\r\nSTARTPAGE\r\nPU0,0;PE10,0;ENDDOC;";
    ASSERT_EQ(kept, int(rest.size()));
    EXPECT_EQ(std::string(buffer, size_t(kept)), rest);
    // ENDDOC ends the page without closing the ring in progress.
    EXPECT_EQ(formatreader::GetPrintData(rings, file, buffer, sizeof buffer, kept, 254), 1);
    // The array still held the first page's ring before this call, so 0 also shows that each call
    // empties it.
    EXPECT_EQ(rings.GetRingNumbers(), 0);
}

TEST(PrintJob, BezierPairsAreRelativeToTheSegmentStart) {
    // Three pairs make one curve, each measured from the curve's start. The first curve ends at
    // (300,100); the second adds (300,-100) to that and ends at (600,0), which is 60 mm.
    const std::vector<Page> pages =
        ReadPages("PU0,0;BR100,0\n200,100\n300,100\n100,0\n200,0\n300,-100\nENDPAGE\n", 4096);
    // The second page is the call that finds only the end of the file.
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].rings.size(), 1u);
    const Ring& ring = pages[0].rings[0];
    // The pure ring may split a piece; its first piece starts at (0, 0) and the chain reaches
    // (30, 10), then (60, 0).
    ASSERT_GE(ring.figures.size(), 2u);
    EXPECT_EQ(ring.figures[0].type, 13);
    EXPECT_NEAR(ring.figures[0].p[0].x, 0, 1e-9);
    bool reached = false;
    for (const Figure& f : ring.figures)
        reached = reached || (std::fabs(f.p[3].x - 30) < 1e-9 && std::fabs(f.p[3].y - 10) < 1e-9);
    EXPECT_TRUE(reached);
    EXPECT_NEAR(ring.figures.back().p[3].x, 60, 1e-9);
    EXPECT_NEAR(ring.figures.back().p[3].y, 0, 1e-9);
}

TEST(PrintJob, CommandRules) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::vector<CDPoint>> chains;
        std::vector<int> attrs;
    };
    // The pen is 1 until an SP sets it. STARTPAGE drops the figures but keeps the position, so the
    // next line starts at 0.5, where PE5,5 ended. Cut at 127 characters, the long command's second
    // number is only zeros; the 7 at its end would have moved the line off y = 0. In the last case
    // the ring closed by SP2 has attribute 0, as no ENDPAGE came, and the PE after it adds no
    // ring.
    const Case cases[] = {
        {"each pen-up starts a ring",
         "PU0,0;PE100,0;PU0,100;PE0,100;ENDPAGE;",
         {{{0, 0}, {10, 0}}, {{0, 10}, {0, 20}}},
         {1, 1}},
        {"a pen change closes the ring",
         "sp3;pu0,0;pe100,0;sp4;pe0,100;endpage;",
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}},
         {3, 4}},
        {"PE without a pair closes the ring",
         "PU0,0;PE100,0;PE;PE0,100;ENDPAGE;",
         {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}},
         {1, 1}},
        {"empty commands do nothing; STARTPAGE drops figures",
         "PU0,0;PE5,5;STARTPAGE;;\r\n\r\nPE100,0;ENDPAGE;",
         {{{0.5, 0.5}, {10.5, 0.5}}},
         {1}},
        {"a command past 127 characters is read as far as 127",
         "PU0,0;PE100," + std::string(200, '0') + "7;PE0,100;ENDPAGE;",
         {{{0, 0}, {10, 0}, {10, 10}}},
         {1}},
        {"the file ends without a marker", "PU0,0;PE100,0;SP2;PE0,5", {{{0, 0}, {10, 0}}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Page> pages = ReadPages(c.text, 4096);
        ASSERT_GE(pages.size(), 1u);
        ASSERT_EQ(pages[0].rings.size(), c.chains.size());
        for (size_t k = 0; k < c.chains.size(); ++k) {
            ExpectLines(pages[0].rings[k], c.chains[k]);
            EXPECT_EQ(pages[0].rings[k].attr, c.attrs[k]);
        }
    }
}

// Every buffer size, so that every command and marker is split between two reads somewhere,
// gives the pages of one large buffer.
TEST(PrintJob, CommandSplitBetweenReads) {
    // Cuts the 7 characters of "ENDDOC;" off the job so that its second page goes on with a new
    // pen and a curve. Two pages and the closing ENDDOC give three results.
    const std::string text =
        kJob.substr(0, kJob.size() - 7) + "SP5;PU-100,50;BR10,0;20,10;30,10;ENDPAGE;ENDDOC;";
    const std::vector<Page> want = ReadPages(text, 4096);
    ASSERT_EQ(want.size(), 3u);
    // Buffers shorter than a word such as STARTPAGE can never hold it whole, so the reader has to
    // put it together across reads.
    for (int size = 1; size <= 64; ++size) {
        SCOPED_TRACE(size);
        const std::vector<Page> got = ReadPages(text, size);
        ASSERT_EQ(got.size(), want.size());
        for (size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(got[p].result, want[p].result);
            ASSERT_EQ(got[p].rings.size(), want[p].rings.size());
            for (size_t r = 0; r < got[p].rings.size(); ++r) {
                EXPECT_EQ(got[p].rings[r].attr, want[p].rings[r].attr);
                ASSERT_EQ(got[p].rings[r].figures.size(), want[p].rings[r].figures.size());
                for (size_t f = 0; f < got[p].rings[r].figures.size(); ++f)
                    for (int k = 0; k < 4; ++k) {
                        // Compared exactly, as the same numbers go through the same arithmetic
                        // whatever the buffer size.
                        EXPECT_EQ(got[p].rings[r].figures[f].p[k].x, want[p].rings[r].figures[f].p[k].x);
                        EXPECT_EQ(got[p].rings[r].figures[f].p[k].y, want[p].rings[r].figures[f].p[k].y);
                    }
            }
        }
    }
}

TEST(PrintJob, BadArgumentsReadNothing) {
    // The resolution sets the scale from units to millimetres, and neither zero nor a negative
    // value gives one. The first call returns 1, which ends the loop in ReadPages.
    for (int dpi : {0, -300}) {
        const std::vector<Page> pages = ReadPages("PU0,0;PE100,0;ENDPAGE;", 64, dpi);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].result, 1);
        EXPECT_TRUE(pages[0].rings.empty());
    }
    // A kept count outside the buffer is taken as 0.
    std::string text = "PU0,0;PE100,0;ENDPAGE;";
    std::vector<BYTE> bytes(text.begin(), text.end());
    CMemFile file(bytes.data(), UINT(bytes.size()));
    char buffer[64];
    // Far more than the 64 bytes of the buffer. Taken as it stands, it would put the next read
    // outside the buffer.
    int kept = 1000;
    CRingArray rings;
    EXPECT_EQ(formatreader::GetPrintData(rings, file, buffer, sizeof buffer, kept, 254), 0);
    EXPECT_EQ(rings.GetRingNumbers(), 1);
}

} // namespace
