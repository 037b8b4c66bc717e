// The node editor's repaint against the same picture drawn one piece at a time: every line with
// its own MoveTo and LineTo at the points of CDrawOutput::PPtoCP, every knot mark as four lines,
// and whatever leaves the clip through the clipped output, all in the inverting mode. Marks sit
// on and across the edges of the window and of a smaller clip, partly outside, and on top of
// each other (selected over unselected).
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/view/knotedit.h"
#include "commonui/view/tests/toolhost.h"
#include "platform/gdi/gdiobj.h"

using namespace toolhost;

namespace {

class KnotMarksTest : public ToolViewTest {
protected:
    // A page point a fraction of a pixel off the client pixel c.
    CDPoint At(int x, int y, double fx = 0.3, double fy = 0.6) {
        const CDPoint p = Pg(CPoint(x, y)), q = Pg(CPoint(x + 1, y + 1));
        return CDPoint(p.x + fx * (q.x - p.x), p.y + fy * (q.y - p.y));
    }
    static tagFIGURE Line(CDPoint a, CDPoint b) {
        tagFIGURE f{};
        f.type = FIGURE_LINE;
        f.P0 = a;
        f.P3 = b;
        f.P1 = a;
        f.P2 = b;
        return f;
    }
    void AddPath(CRingArray& rings, const std::vector<CDPoint>& p, bool closed) {
        CFigureArray figs;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            figs.Add(Line(p[i], p[i + 1]));
        if (closed) figs.Add(Line(p.back(), p.front()));
        rings.AddNewRing(figs);
        closedRings.push_back(closed);
    }

    // The picture drawn piece by piece through MoveTo and LineTo and the clipped output.
    void OneByOne(CDC& dc, CKnotEditOperator& ed, const CDRect& clip) {
        CDrawOutput& out = view->m_DrawOutput;
        const double side = view->GetHandleSize(), h = side / 2;
        const auto inside = [&](CDPoint p) {
            return p.x > clip.left && p.x < clip.right && p.y > clip.top && p.y < clip.bottom;
        };
        const auto line = [&](CDPoint a, CDPoint b) {
            if (inside(a) && inside(b)) {
                dc.MoveTo(out.PPtoCP(a));
                dc.LineTo(out.PPtoCP(b));
            } else {
                out.DrawLine(&dc, clip, a, b);
            }
        };
        const auto mark = [&](CDPoint p) {
            const CDPoint lt(p.x - h, p.y - h), rt(p.x + h, p.y - h), rb(p.x + h, p.y + h),
                lb(p.x - h, p.y + h);
            line(lt, rt);
            line(rt, rb);
            line(rb, lb);
            line(lb, lt);
        };
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        CRingArray& rings = ed.m_RingArray;
        {
            CPen black(PS_SOLID, 1, RGB(0, 0, 0));
            CPen* old = dc.SelectObject(&black);
            for (int r = 0; r < rings.GetRingNumbers(); ++r)
                for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                    const tagFIGURE f = rings.GetFigure(r, k);
                    line(CDPoint(f.P0), CDPoint(f.P3));
                }
            dc.SelectObject(old);
        }
        for (bool selected : {false, true}) {
            CPen pen(PS_SOLID, 0, selected ? RGB(255, 0, 0) : RGB(0, 0, 255));
            CPen* old = dc.SelectObject(&pen);
            for (int r = 0; r < rings.GetRingNumbers(); ++r) {
                const int n = rings.GetRingFigureNumber(r);
                for (int k = 0; k < n; ++k)
                    if (Selected(r, k) == selected) mark(CDPoint(rings.GetFigure(r, k).P0));
                if (!closedRings[size_t(r)] && Selected(r, n) == selected)
                    mark(CDPoint(rings.GetFigure(r, n - 1).P3));
            }
            dc.SelectObject(old);
        }
        dc.SetROP2(rop);
    }

    bool Selected(int r, int k) const {
        return std::find(selection.begin(), selection.end(), std::pair{r, k}) != selection.end();
    }

    std::vector<bool> closedRings;
    std::vector<std::pair<int, int>> selection;

    std::vector<COLORREF> Drawn(const std::function<void(CDC&)>& draw) {
        {
            CClientDC dc(view.get());
            dc.FillSolidRect(0, 0, kViewW, kViewH, RGB(255, 255, 255));
            draw(dc);
        }
        return view->Pixels();
    }
};

TEST_F(KnotMarksTest, TheRepaintLightsThePixelsOfDrawingEachPieceOnItsOwn) {
    CRingArray rings;
    // On the window's corners and edges, the marks partly outside.
    AddPath(rings, {At(0, 0, 0, 0), At(399, 0), At(399, 299, 0.9, 0.9), At(0, 299), At(1, 150)}, true);
    // Marks a pixel or two apart, overlapping; knots just outside the window.
    AddPath(rings,
            {At(100, 100), At(101, 101), At(103, 100), At(104, 102), At(-2, 50), At(60, -3), At(402, 200)},
            false);
    // On the edges of the inner clip below and either side of them.
    AddPath(rings,
            {At(50, 40, 0, 0), At(49, 120), At(51, 200), At(150, 249), At(299, 250), At(300, 130),
             At(200, 39), At(120, 41)},
            true);
    // A path along one row and down one column, through both clips' edges.
    AddPath(rings, {At(-10, 260), At(420, 260), At(300, 260), At(300, -5)}, false);

    const std::vector<std::pair<std::string, CRect>> clips = {{"window", CRect(0, 0, kViewW, kViewH)},
                                                              {"inner clip", CRect(50, 40, 300, 250)}};
    for (const auto& [name, rc] : clips) {
        CKnotEditOperator ed(view.get(), doc.get(), ID_KNOT_EDIT);
        ed.SetInitRingArray(rings);
        // Selected marks over unselected ones, on an edge, and an open path's end.
        selection = {{1, 1}, {0, 0}, {2, 4}, {1, 6}, {3, 1}};
        for (const auto& [r, k] : selection) {
            const int n = ed.m_RingArray.GetRingFigureNumber(r);
            if (k == n)
                ed.AddSel({CDPoint(ed.m_RingArray.GetFigure(r, n - 1).P3), r, n - 1, 2});
            else
                ed.AddSel({CDPoint(ed.m_RingArray.GetFigure(r, k).P0), r, k, 0});
        }
        CDRect clip = view->m_DrawOutput.CPtoPP(rc);
        clip.NormalizeRect();
        SCOPED_TRACE(name);
        const std::vector<COLORREF> want = Drawn([&](CDC& dc) { OneByOne(dc, ed, clip); });
        const std::vector<COLORREF> got = Drawn([&](CDC& dc) {
            const int rop = dc.SetROP2(R2_NOTXORPEN);
            ed.OnPaint(&dc, clip);
            dc.SetROP2(rop);
        });
        ASSERT_EQ(got.size(), want.size());
        int differ = 0, blue = 0, red = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i] && differ++ < 4)
                ADD_FAILURE() << "pixel (" << i % kViewW << ", " << i / kViewW << ")";
            blue += want[i] == RGB(0, 0, 255);
            red += want[i] == RGB(255, 0, 0);
        }
        // The fixture draws what it means to: marks of both kinds.
        EXPECT_GT(blue, 100);
        EXPECT_GT(red, 15);
    }
}

} // namespace
