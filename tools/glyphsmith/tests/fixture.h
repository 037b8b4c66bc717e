// Helpers of the font maker's tests: a working folder that is also the current folder (the runs
// write their reports there), a scripted run host, the fontTools reference of the converted fonts.
#pragma once

#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geombase/dpoint.h"
#include "platform/base/tests/testdir.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "tools/glyphsmith/glyphruns.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

namespace glyphtest {

// Runs each test with its own `dir` as the current folder, plays a conversion's user from answers
// the test sets, and measures converted rings against reference outlines read from text. A
// ScriptHost shares the test's document: Progress adds a line, and the next Show copies the points
// of m_outline under that line's number. Stop, pause and error answers are likewise chosen by the
// count of progress lines so far, starting at 1. ReadReference fills the RefFont and RefGlyph
// maps, whose cover bits CompareCover sets against rings sampled on the same grid. A derived
// fixture with its own SetUp must call this one first.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char buffer[4096];
        // If getcwd fails, m_old stays empty and TearDown leaves the current folder alone.
        m_old = ::getcwd(buffer, sizeof buffer) ? buffer : "";
        ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    }
    void TearDown() override {
        if (!m_old.empty()) (void)::chdir(m_old.c_str());
    }
    TestDir dir;

private:
    std::string m_old;
};

// A host whose answers a test scripts; it records the progress lines and, per code, the outline
// of the first showing (the outline before cleaning).
class ScriptHost : public glyphsmith::CGlyphRunHost {
public:
    explicit ScriptHost(CGlyphsmithDoc& doc) : m_doc(doc) {}
    void Progress(const CString& line) override {
        lines.emplace_back(line.GetString());
        m_fresh = true;
    }
    void Show() override {
        ++shows;
        // m_fresh is false until the first Progress and again after a Show, so later showings of
        // the same code cannot overwrite its first outline. Set recordOutlines before the run
        // starts.
        if (m_fresh && recordOutlines) {
            std::vector<std::vector<CDPoint>> rings;
            CFigureArray figures;
            for (int r = 0; r < m_doc.m_outline.GetRingNumbers(); ++r) {
                m_doc.m_outline.GetRing(figures, r);
                std::vector<CDPoint> ends;
                for (int k = 0; k < figures.GetSizes(); ++k)
                    ends.push_back(figures.GetAt(k).P0);
                rings.push_back(ends);
            }
            outlines[lines.size()] = rings;
        }
        m_fresh = false;
    }
    BOOL StopRequested() override { return stopAt && int(lines.size()) == stopAt; }
    glyphsmith::PauseResult Pause(int) override {
        ++pauses;
        return pauseAnswer ? pauseAnswer(int(lines.size())) : glyphsmith::kPauseDone;
    }
    int ErrorFound() override { return errorAnswer ? errorAnswer(int(lines.size())) : IDOK; }
    void Message(const CString& text) override { messages.emplace_back(text.GetString()); }

    std::vector<std::string> lines, messages;
    std::map<size_t, std::vector<std::vector<CDPoint>>> outlines; // by progress line number
    bool recordOutlines = false;
    int shows = 0, pauses = 0, stopAt = 0;
    std::function<glyphsmith::PauseResult(int)> pauseAnswer;
    std::function<int(int)> errorAnswer;

private:
    // Held by reference, so the document must outlive the host.
    CGlyphsmithDoc& m_doc;
    bool m_fresh = false;
};

struct RefGlyph {
    std::vector<std::vector<CDPoint>> onCurve;
    int step = 0, cols = 0, rows = 0;
    std::vector<bool> cover;
};
struct RefFont {
    int height = 0, ascent = 0, descent = 0, maxWidth = 0, aveWidth = 0;
    std::map<int, RefGlyph> glyphs;
};

inline std::vector<std::string> Split(const std::string& s, char c) {
    std::vector<std::string> out;
    std::stringstream in(s);
    // Empty parts inside the string are kept, but a trailing separator adds none: "a||b" gives
    // three parts, "a|" gives one.
    for (std::string part; std::getline(in, part, c);)
        out.push_back(part);
    return out;
}

// tests/data/reference.txt, made by make_reference.py with fontTools.
inline std::map<std::string, RefFont> ReadReference() {
    std::map<std::string, RefFont> fonts;
    // A file that cannot be opened yields no lines, so the result is an empty map rather than an
    // error.
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/reference.txt");
    for (std::string line; std::getline(in, line);) {
        const auto f = Split(line, '|');
        if (f[0] == "metrics") {
            RefFont& r = fonts[f[1]];
            r.height = std::stoi(f[2]), r.ascent = std::stoi(f[3]), r.descent = std::stoi(f[4]);
            r.maxWidth = std::stoi(f[5]), r.aveWidth = std::stoi(f[6]);
        } else if (f[0] == "glyph") {
            RefGlyph& g = fonts[f[1]].glyphs[std::stoi(f[2])];
            // Contours start at field 4, one per field, as x,y pairs parted by semicolons; field 3
            // is not read.
            for (size_t k = 4; k < f.size(); ++k) {
                std::vector<CDPoint> pts;
                for (const auto& p : Split(f[k], ';')) {
                    const auto xy = Split(p, ',');
                    if (xy.size() == 2) pts.emplace_back(std::stod(xy[0]), std::stod(xy[1]));
                }
                g.onCurve.push_back(pts);
            }
        } else if (f[0] == "cover") {
            RefGlyph& g = fonts[f[1]].glyphs[std::stoi(f[2])];
            g.step = std::stoi(f[3]), g.cols = std::stoi(f[4]), g.rows = std::stoi(f[5]);
            for (char h : f[6]) {
                const int v = h <= '9' ? h - '0' : h - 'a' + 10;
                // Each hex digit holds four samples, highest bit first: 'a' is 10, which gives 1,
                // 0, 1, 0.
                for (int b = 3; b >= 0; --b)
                    g.cover.push_back((v >> b) & 1);
            }
            // Drops the padding of the last digit: a 5 by 5 grid needs 25 bits, but seven digits
            // bring 28.
            g.cover.resize(size_t(g.cols * g.rows));
        }
    }
    return fonts;
}

// Samples of the reference grid that the rings cover and the reference does not, and the
// other way round; and the reference's inside count.
struct CoverDiff {
    int extra = 0, missing = 0, inside = 0;
};
inline CoverDiff CompareCover(const RefGlyph& g, const CRingArray& rings) {
    CoverDiff d;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            // The bits run row by row, and each stands for the centre of its cell: with step 5,
            // column 0 is sampled at 2.5, which is why the division is by 2.0.
            const bool ref = g.cover[size_t(r * g.cols + c)];
            const bool got =
                rings.IsPointInIt(CDPoint(c * g.step + g.step / 2.0, r * g.step + g.step / 2.0)) != 0;
            d.inside += ref;
            d.extra += got && !ref;
            d.missing += ref && !got;
        }
    return d;
}

} // namespace glyphtest
