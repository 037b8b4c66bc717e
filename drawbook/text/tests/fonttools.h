// Helpers of the font tests: the fontTools fixture (tests/data/font_metrics.txt, made by
// make_font_metrics.py), edit records with a font, signed areas of ring sets.
#pragma once

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drawbook/model/language.h"
#include "drawbook/text/fontmetric.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

struct FixtureGlyph {
    int contours = 0;
    double area = 0;    // y up, at the cell of 512
    double advance = 0; // at the cell of 512, unrounded
};

struct FixtureFont {
    int ascent = 0, descent = 0;
    std::map<int, double> advances; // unrounded
    std::map<int, FixtureGlyph> glyphs;
};

inline std::map<std::string, FixtureFont> ReadFontFixture() {
    std::map<std::string, FixtureFont> out;
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/font_metrics.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string part; std::getline(s, part, '|');)
            f.push_back(part);
        if (f.size() >= 4 && f[0] == "font") {
            out[f[1]].ascent = std::stoi(f[2]);
            out[f[1]].descent = std::stoi(f[3]);
        } else if (f.size() >= 4 && f[0] == "advance") {
            out[f[1]].advances[std::stoi(f[2])] = std::stod(f[3]);
        } else if (f.size() >= 6 && f[0] == "glyph") {
            out[f[1]].glyphs[std::stoi(f[2])] = {std::stoi(f[3]), std::stod(f[4]), std::stod(f[5])};
        }
    }
    return out;
}

inline tagLANGUAGEINFO Language(int charSet = 1, int16_t langId = 0) {
    tagLANGUAGEINFO l;
    std::memset(&l, 0, sizeof l);
    l.charSet = charSet;
    l.langId = langId;
    return l;
}

// An edit record with every font slot on index font, the given size and no border.
inline EDITINFO FontEdit(int font, double height, double width) {
    EDITINFO e;
    ClearEditInfo(e);
    for (int& f : e.font)
        f = font;
    e.height = height;
    e.width = width;
    return e;
}

// Signed area (x right, y up positive) of the rings, Beziers flattened finely.
inline double SignedArea(const CRingArray& rings) {
    double area = 0;
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        for (int k = 0; k < figs.GetSizes(); ++k) {
            const tagFIGURE f = figs.GetAt(k);
            std::vector<CDPoint> p;
            if (f.type == FIGURE_BEZIER) {
                for (int i = 0; i <= 64; ++i) {
                    const double t = i / 64.0, u = 1 - t;
                    const CDPoint a = f.P0, b = f.P1, c = f.P2, d = f.P3;
                    p.emplace_back(
                        u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                        u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y);
                }
            } else {
                p = {f.P0, f.P3};
            }
            for (size_t i = 0; i + 1 < p.size(); ++i)
                area += (p[i].x * p[i + 1].y - p[i + 1].x * p[i].y) / 2;
        }
    }
    return area;
}
