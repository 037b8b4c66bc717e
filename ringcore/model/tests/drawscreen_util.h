// Test helpers of the drawing output tests: a view of the output's point buffer, with the
// canvas of ringcore/testutil/canvas.h and the figure makers of ringcore/testutil/figures.h.
#pragma once

#include <QImage>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/canvas.h"
#include "ringcore/testutil/figures.h"

// Device points compare by value (for EXPECT_EQ on buffered paths).
inline bool operator==(const tagPOINT& a, const tagPOINT& b) {
    return a.x == b.x && a.y == b.y;
}

namespace drawscreen_test {

using namespace ringtest;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The output with its buffer readable.
class OutputProbe : public CDrawOutput {
public:
    using CDrawOutput::AddOnlyPoint;
    using CDrawOutput::AddPoints;
    using CDrawOutput::ExpandLineBuff;
    using CDrawOutput::ExpandPointBuff;
    using CDrawOutput::FlattenFigure;

    int Paths() const { return m_nPathNumber; }
    int Points() const { return m_nPointNumber; }
    int PointCapacity() const { return m_nPointCapacity; }
    int PathCapacity() const { return m_nPathCapacity; }
    int CountAt(int i) const { return m_pPathCounts[i]; }
    short PenAt(int i) const { return m_pPathPens[i]; }
    int Para(int offset) const { return GetParaInt(offset); }
    int ResolutionX() const { return m_nResolutionX; }
    int ResolutionY() const { return m_nResolutionY; }
    // The buffered paths, point by point.
    std::vector<std::vector<POINT>> PathList() const {
        std::vector<std::vector<POINT>> out;
        int k = 0;
        for (int i = 0; i < m_nPathNumber; ++i) {
            out.emplace_back(m_pPoints + k, m_pPoints + k + m_pPathCounts[i]);
            k += m_pPathCounts[i];
        }
        return out;
    }
};

// A job record of 164 bytes with the box flag cleared.
struct JobRecord {
    BYTE bytes[CDrawOutput::CUTOUTPARA_SIZE] = {};
    tagCUTOUTPARA* Get() { return reinterpret_cast<tagCUTOUTPARA*>(bytes); }
    int Int(int offset) const {
        int32_t v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    }
};

// An open chain of lines through the points.
inline void AddOpenRing(CRingArray& set, const std::vector<CDPoint>& pts) {
    CFigureArray figs;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        figs.Add(Line(pts[i], pts[i + 1]));
    set.AddNewRing(figs);
}

} // namespace drawscreen_test
