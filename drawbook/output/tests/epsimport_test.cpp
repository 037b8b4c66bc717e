// EPS and AI into the drawing (the converter stand-in with ghostscript, and the raw pass) and
// into ring sets; the extents of imported files are checked against ghostscript's bbox device.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/epsparse.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/tests/importhelpers.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/ringarray.h"

using namespace importtest;

namespace {

// Millimetres in one PostScript point: 25.4 mm to the inch, 72 points to the inch.
constexpr double kPt = 25.4 / 72;

// Sets both boxes to zero first, so that a parse does not start from boxes left in r, then returns
// the elements the text added to book. With raw set, the text is read with the short operators m
// and l in place of moveto and lineto.
std::vector<Element> Parse(CDrawBook& book, const std::string& text, bool raw, EpsParseResult& r) {
    r.pageBox = CDRect(0, 0, 0, 0);
    r.resultBox = CDRect(0, 0, 0, 0);
    ParseEpsText(book, text, raw, "", r);
    return Elements(book);
}

TEST(EpsText, EdgeCasesOfTheConverterText) {
    {
        CDrawBook book;
        EpsParseResult r;
        const auto e = Parse(book, "6000 0 moveto\n6000 6000 lineto\nstroke\n", false, r);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_NEAR(e[0].figures[0].P0.x, 254, 1e-9);
        EXPECT_NEAR(e[0].figures[0].P3.y, 254, 1e-9) << "default scale 600/72";
    }
    {
        CDrawBook book;
        EpsParseResult r;
        const auto e =
            Parse(book, "0 0 612 792 pageboundingbox\n1 1 resolution\n72 72 moveto\n144 72 lineto\nstroke\n",
                  false, r);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_NEAR(e[0].figures[0].P0.x, 25.4, 1e-9);
        EXPECT_NEAR(e[0].figures[0].P0.y, 279.4 - 25.4, 1e-9) << "y = page height - y";
    }
    {
        CDrawBook book;
        EpsParseResult r;
        const auto e = Parse(
            book, "0 0 moveto\n600 0 lineto\n600 600 lineto\n0 0 lineto\nclosepath\nstroke\n", false, r);
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].figures.size(), 3u) << "a closed path gets no closing line";
    }
    {
        CDrawBook book;
        EpsParseResult r;
        EXPECT_TRUE(Parse(book, "5 5 moveto\n5 5 lineto\nstroke\n", false, r).empty())
            << "a group of no size";
        EXPECT_FALSE(r.added);
    }
}

// The path ahead of %%EndSetup must be dropped: its end would lie at x = 200, while the one kept
// ends at 150. No painting operator follows that path, so it also shows that an open group is
// taken over when the text ends.
TEST(EpsText, RawModeReadsOnlyTheBody) {
    CDrawBook book;
    EpsParseResult r;
    const auto e =
        Parse(book, "%!PS-Adobe-3.0\n100 100 m\n200 100 l\n%%EndSetup\n100 200 m\n150 200 l\n", true, r);
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(e[0].figures.size(), 1u);
    EXPECT_NEAR(e[0].figures[0].P0.x, 100 * kPt, 1e-9);
    EXPECT_NEAR(e[0].figures[0].P3.x, 150 * kPt, 1e-9);
    EXPECT_NEAR(e[0].figures[0].P0.y, 200 * kPt, 1e-9);
}

// The last argument tells how to read the numbers: 0 as four CMYK parts, 1 as three RGB parts. A
// part of 0.5 gives 127.5, which is cut down to 127, not rounded up.
TEST(EpsText, Colours) {
    EXPECT_EQ(ReadEpsColor("0 0 0 1 setcmykcolor\n", 0), RGB(0, 0, 0));
    EXPECT_EQ(ReadEpsColor("0 0 0 0 setcmykcolor\n", 0), RGB(255, 255, 255));
    EXPECT_EQ(ReadEpsColor("1 0 0.5 setcolor\n", 1), RGB(255, 0, 127));
    EXPECT_EQ(ReadEpsColor("7 -3 0 setcolor\n", 1), RGB(255, 0, 0)) << "values held between 0 and 1";
}

TEST(EpsText, NumbersOfALine) {
    float v[6] = {-1, -1, -1, -1, -1, -1};
    // The array is longer than the four values asked for, so v[4] still being -1 shows that
    // nothing was written beyond them.
    ReadEpsNumbers(v, "1 2 3 4 5 6 pageboundingbox\n", 4);
    EXPECT_EQ(v[3], 4);
    EXPECT_EQ(v[4], -1) << "four values at most";
    float w[4] = {-1, -1, -1, -1};
    ReadEpsNumbers(w, "10 20", 2);
    EXPECT_EQ(w[1], 20) << "the number running to the line's end counts when fewer ended";
    int ok = 0;
    ReadEpsPoint("12", ok);
    EXPECT_EQ(ok, 0);
    // The exponent form is understood, 1.5e1 being 15, although IsNumberChar below does not count
    // 'e' as part of a number.
    const CDPoint p = ReadEpsPoint("1.5e1 -2 lineto", ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(p.y, -2);
    tagFIGURE f{};
    // ok is 1 from the point before, so the 0 checked next was set by this call.
    ReadEpsCurve(f, "1 2 3 4 5 curveto", ok);
    EXPECT_EQ(ok, 0) << "a curve needs six numbers";
    EXPECT_TRUE(IsNumberChar(' ') && IsNumberChar('-') && !IsNumberChar('e'));
}

// The image is named once by its full path and once by a way up and over from the call's own
// folder, which needs both temporary folders to share a parent. The file outside has to remain on
// disk, and no element may come of it.
TEST(EpsText, ImagesOutsideTheCallFolderAreIgnored) {
    TempDir own, other;
    const std::string victim = other.Write("keep.bmp", "not a picture");
    CDrawBook book;
    EpsParseResult r;
    r.pageBox = r.resultBox = CDRect(0, 0, 0, 0);
    ParseEpsText(book,
                 victim + " image\n../" + std::filesystem::path(other.path).filename().string() +
                     "/keep.bmp image\n",
                 false, own.path, r);
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_TRUE(Elements(book).empty());
}

// ghostscript's bbox device: the painted extents in points.
bool GsBox(const std::string& file, double b[4]) {
    const std::string cmd = "/usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + file + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[256];
    bool ok = false;
    while (fgets(line, sizeof line, p))
        if (std::sscanf(line, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &b[0], &b[1], &b[2], &b[3]) == 4)
            ok = true;
    pclose(p);
    return ok;
}

// Points the program folder at a temporary one for the length of a test. The old value is saved by
// the member initialiser, which runs before the constructor body changes it, and the destructor
// body puts it back before dir is destroyed. Without the two links the folder is empty, as if the
// converter were not installed.
struct ProgramFolder {
    TempDir dir;
    std::string before = platform::ProgramFolder();
    ProgramFolder(bool withConverter) {
        if (withConverter) {
            std::filesystem::create_symlink(std::string(PAGESCRIPT_DIR) + "/pagescript.so",
                                            dir.path + "/pagescript.so");
            std::filesystem::create_symlink(std::string(PAGESCRIPT_DIR) + "/pagescript.ps",
                                            dir.path + "/pagescript.ps");
        }
        platform::SetProgramFolder(dir.path);
    }
    ~ProgramFolder() { platform::SetProgramFolder(before); }
};

// Three painted paths, so three elements: a filled triangle, a filled curve and a stroked
// rectangle. The rectangle sets the right and lower extents; with the default line width of 1, its
// paint reaches half a point beyond x = 280 and y = 20.
const char* kEps = R"(%!PS-Adobe-3.0 EPSF-3.0
%%BoundingBox: 0 0 300 200
%%EndComments
%%EndSetup
newpath 20 30 moveto 120 30 lineto 120 90 lineto closepath 0 0 1 setrgbcolor fill
newpath 150 50 moveto 150 150 250 150 250 50 curveto closepath 0 0 0 1 setcmykcolor fill
newpath 200 20 moveto 280 20 lineto 280 180 lineto 200 180 lineto closepath 1 0 0 setrgbcolor stroke
showpage
)";

// Counts the entries of the temporary folder whose names begin with "eps". Only the difference
// across a test matters, so entries that were there before do no harm.
int CountEpsFolders() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(platform::TempFolder()))
        if (e.path().filename().string().rfind("eps", 0) == 0) ++n;
    return n;
}

TEST(EpsImport, ConverterPathsMatchGhostscriptExtents) {
    if (access("/usr/bin/gs", X_OK) != 0) GTEST_SKIP() << "ghostscript is not installed";
    ProgramFolder folder(true);
    TempDir files;
    const std::string plain = files.Write("art.eps", kEps);
    const std::string normalised = files.path + "/norm.eps";
    // eps2eps rewrites the same picture in another form, so the import is tried on two quite
    // different texts; its extents are asked for anew from ghostscript.
    ASSERT_EQ(std::system(("/usr/bin/eps2eps '" + plain + "' '" + normalised + "' 2>/dev/null").c_str()), 0);
    const int folders = CountEpsFolders();
    for (const std::string& file : {plain, normalised}) {
        double b[4];
        ASSERT_TRUE(GsBox(file, b)) << file;
        CDrawBook book;
        // The box starts at 9 on all sides, so the zeros expected for left and top must have been
        // written by the import.
        CDRect box(9, 9, 9, 9);
        CString path(file.c_str());
        book.ProcessEpsFile(box, path);
        EXPECT_EQ(GetImportStatus(), IMPORT_OK) << file;
        EXPECT_EQ(Elements(book).size(), 3u) << file;
        // The page box is the file's %%BoundingBox (eps2eps makes it tight): x - left, y = top - y;
        // the result box starts at (0, 0). The stroke's half width lies outside the path.
        double pb[4] = {0, 0, 0, 0};
        const std::string text = ReadText(file);
        std::sscanf(text.c_str() + text.find("%%BoundingBox:"), "%%%%BoundingBox: %lf %lf %lf %lf", &pb[0],
                    &pb[1], &pb[2], &pb[3]);
        // For the plain file ghostscript gives 280.5 on the right and 19.5 at the bottom. Less the
        // stroke's half width, that is 280 points across, 98.78 mm, and 200 - 20 = 180 points
        // down, 63.5 mm.
        EXPECT_NEAR(box.right, (b[2] - 0.5 - pb[0]) * kPt, 0.05) << file;
        EXPECT_NEAR(box.bottom, (pb[3] - (b[1] + 0.5)) * kPt, 0.05) << file;
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
    }
    EXPECT_EQ(CountEpsFolders(), folders) << "the private folder is removed";
}

// The operators m, l and S are not defined in the file, so running it as PostScript gives no paths
// and the raw pass has to find the line. Its length is 50 points; comparing the difference of the
// ends leaves its position open.
TEST(EpsImport, TextTheConverterCannotReadGoesThroughTheRawPass) {
    ProgramFolder folder(true);
    TempDir files;
    const std::string ai =
        files.Write("logo.old.ai", "%!PS-Adobe-3.0\n%%EndSetup\n100 200 m\n150 200 l\nS\n");
    CDrawBook book;
    CDRect box;
    CString path(ai.c_str());
    book.ProcessEpsFile(box, path);
    const auto e = Elements(book);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NEAR(e[0].figures[0].P3.x - e[0].figures[0].P0.x, 50 * kPt, 1e-9);
    // The path checked is the input's with only the last extension replaced, which is why the name
    // has two dots.
    EXPECT_FALSE(std::filesystem::exists(files.path + "/logo.old.pqv")) << "nothing beside the input";
}

// The EPS file exists and is readable; the status comes from the empty program folder. The box and
// the drawing must stay untouched, so the raw pass does not step in here either.
TEST(EpsImport, WithoutTheConverterNothingChanges) {
    ProgramFolder folder(false);
    TempDir files;
    CString path(files.Write("a.eps", kEps).c_str());
    CDrawBook book;
    CDRect box(1, 2, 3, 4);
    book.ProcessEpsFile(box, path);
    EXPECT_EQ(GetImportStatus(), IMPORT_NOT_OPENED);
    EXPECT_EQ(box.left, 1);
    EXPECT_TRUE(Elements(book).empty());
}

// GetEps returns 1 for a file it could open, even when the status says the format is wrong, and 0
// for the missing one; whether anything was read is told by the status. Each case with rings ends
// at x = 72 points, which is 25.4 mm. After closepath the next line still starts from (72, 0), so
// no closing line is added and the ring has two figures.
TEST(EpsRings, EdgeCases) {
    struct Case {
        const char* name;
        const char* text;
        size_t rings, figures;
        int status;
    };
    const Case cases[] = {
        {"no setup end marker", "0 0 moveto\n72 0 lineto\n", 0, 0, IMPORT_NOT_FORMAT},
        {"two lines", "%%EndSetup\n0 0 moveto\n72 0 lineto\n72 72 lineto\n", 1, 2, IMPORT_OK},
        {"a line beginning with closepath does not close",
         "%%EndSetup\n0 0 moveto\n72 0 lineto\nclosepath\n72 72 lineto\n", 1, 2, IMPORT_OK},
        {"two open paths joined", "%%EndSetup\n0 0 moveto\n72 0 lineto\n72 0 moveto\n72 72 lineto\n", 1, 2,
         IMPORT_OK},
    };
    for (const Case& c : cases) {
        TempDir d;
        std::string p = d.Write("r.eps", c.text);
        CRingArray rings;
        EXPECT_EQ(GetEps(rings, p.data()), 1) << c.name;
        EXPECT_EQ(GetImportStatus(), c.status) << c.name;
        const auto got = Rings(rings);
        ASSERT_EQ(got.size(), c.rings) << c.name;
        // Without a ring there is no got[0] to look into.
        if (c.rings) {
            EXPECT_EQ(got[0].size(), c.figures) << c.name;
            EXPECT_NEAR(got[0].back().P3.x, 25.4, 1e-9) << c.name;
        }
    }
    CRingArray none;
    char missing[] = "/nonexistent/x.eps";
    EXPECT_EQ(GetEps(none, missing), 0);
}

} // namespace
