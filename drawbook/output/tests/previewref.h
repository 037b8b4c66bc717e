// Test helper of the tile preview: a job of two rows of three 10 mm tiles (bNoRotate 1) with a
// line across row 0, and the same strip drawn by plain Rectangle, TextOut and Polyline calls at
// the pixel points the tile grid gives (4 pixels per millimetre).
#pragma once

#include <algorithm>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/cutgraphset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/ringarray.h"

namespace previewref {

constexpr int kW = 320, kH = 80;
constexpr double kScale = 4; // pixels per millimetre
constexpr COLORREF kWhite = RGB(255, 255, 255);

inline int Px(double v) {
    return int(v * kScale + 0.5); // every value here is above -0.5 / kScale
}

// The job: save-paper region (0, 0)-(30, 20), a line from (2, 5) to (28, 5).
inline tagCUTOUTPARA MakeJob(CCutGraphSet& set) {
    set.m_nSavePaper = 1;
    set.m_rcOutput = CDRect(0, 0, 30, 20);
    tagCUTOUTPARA para{};
    para.SetOutputRect(CDRect(0, 0, 30, 20));
    para.dScale = 1;
    para.bNoRotate = 1;
    CRingArray line;
    line.AddLine(CDPoint(2, 5), CDPoint(28, 5));
    set.AddRingArray(nullptr, 0, line, para, 1);
    return para;
}

// The strip by plain calls: tile (i, j) covers x j*10 to j*10+10, y i*10 to i*10+10 and appears
// at j*10 + i*30 in the strip, its top at the strip's top.
inline void DrawWanted(CDC& dc) {
    CPen red;
    red.CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            const double l = j * 10 - 0.0002, r = j * 10 + 10 + 0.0002;
            const double shift = i * 30;
            const int x1 = Px(l + shift), x2 = Px(r + shift), y1 = Px(-0.0002), y2 = Px(10.0002);
            CPen* old = dc.SelectObject(&red);
            dc.Rectangle(x1, y1, x2, y2);
            CString n;
            n.Format("%d", i * 3 + j + 1);
            SIZE size{};
            dc.GetTextExtentPoint32(n, n.GetLength(), &size);
            dc.SetTextColor(RGB(255, 0, 0));
            dc.TextOut((x1 + x2 - size.cx) / 2, (y1 + y2 - size.cy) / 2, n);
            dc.SelectObject(old);
            if (i == 0) {
                const double from = std::max(2.0, l), to = std::min(28.0, r);
                POINT pts[2] = {{Px(from + shift), Px(5)}, {Px(to + shift), Px(5)}};
                dc.Polyline(pts, 2);
            }
        }
}

} // namespace previewref
