// The view host with the editing tools: mouse messages sent to the view at client pixels, the
// page points the view makes of them, the journal's steps, and the check that the window shows
// exactly what a repaint from freshly built bitmaps shows (no exclusive-or drawing left over).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "commonui/view/operator.h"
#include "commonui/view/tests/viewhost.h"

namespace toolhost {

using namespace viewhost;

inline LPARAM Lp(CPoint c) {
    return MAKELPARAM(WORD(short(c.x)), WORD(short(c.y)));
}

class ToolViewTest : public ViewHostTest {
protected:
    void SetUp() override {
        ViewHostTest::SetUp();
        SetPage(80, 60);
        view->OnInitialUpdate();
        view->OnCmdMsg(ID_VIEW_RATIO100, CN_COMMAND, nullptr, nullptr);
    }
    void TearDown() override {
        view->SetCurrOperator(nullptr);
        ViewHostTest::TearDown();
    }
    CPoint Px(CDPoint p) { return view->m_DrawOutput.PPtoCP(p); }
    CPoint Px(double x, double y) { return Px(CDPoint(x, y)); }
    CDPoint Pg(CPoint c) { return view->m_DrawOutput.CPtoPP(c); }

    void Press(CPoint c, UINT keys = 0) { view->Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, Lp(c)); }
    void Move(CPoint c, UINT keys = 0) { view->Send(WM_MOUSEMOVE, MK_LBUTTON | keys, Lp(c)); }
    void Release(CPoint c, UINT keys = 0) { view->Send(WM_LBUTTONUP, keys, Lp(c)); }
    // Press at a, moves in steps towards b, release at b.
    void Drag(CPoint a, CPoint b, UINT keys = 0, int steps = 4) {
        Press(a, keys);
        for (int k = 1; k <= steps; ++k)
            Move(CPoint(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps), keys);
        Release(b, keys);
    }
    void Drag(CDPoint a, CDPoint b, UINT keys = 0) { Drag(Px(a), Px(b), keys); }

    // Pixels that differ between the window and a repaint of the document from new bitmaps.
    int ResidueAgainstRepaint(const char* what = "") {
        const std::vector<COLORREF> shown = view->Pixels();
        view->Repaint();
        const std::vector<COLORREF> fresh = view->Pixels();
        int differ = 0;
        for (size_t i = 0; i < shown.size() && i < fresh.size(); ++i)
            if (shown[i] != fresh[i] && differ++ < 4)
                ADD_FAILURE() << what << ": pixel " << i % kViewW << "," << i / kViewW << std::hex
                              << " shown " << shown[i] << " repaint " << fresh[i];
        return differ + int(shown.size() != fresh.size());
    }

    CUndoRedo& Journal() { return doc->m_undoRedo; }
    CDrawBook& Book() { return doc->m_drawBook; }
    // The records of the journal's current step.
    std::vector<tagUNDORECORD> CurrentStep() {
        std::vector<tagUNDORECORD> out;
        CDWordArray ids;
        if (Journal().GetCurrStep() < 0) return out;
        Journal().GetStepRecords(Journal().GetCurrStep(), ids);
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            out.push_back(Journal().GetRecord(int(ids[i])));
        return out;
    }
    // Live elements of page 0.
    std::vector<int> Elements(int page = 0) {
        CWordArray ids;
        Book().GetAllEleID(ids, page);
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
    // The lines' end points and the arcs' centres of an element's rings, as text rounded to
    // 1e-6, sorted, for comparing with points worked out by hand.
    std::vector<std::string> Shape(int id) {
        CRingArray rings;
        Book().GetRealGraphRing(rings, id);
        std::vector<std::string> out;
        const auto put = [&](char kind, CDPoint p) {
            char b[96];
            std::snprintf(b, sizeof b, "%c %.6f %.6f", kind, p.x + 0.0, p.y + 0.0);
            // -0 and 0 print alike.
            std::string s(b);
            for (size_t at; (at = s.find("-0.000000")) != std::string::npos;)
                s.replace(at, 9, "0.000000");
            out.push_back(s);
        };
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE f = rings.GetFigure(r, k);
                if (f.type == FIGURE_LINE)
                    put('p', f.GetPoint(0)), put('p', f.GetPoint(3));
                else if (f.type == FIGURE_ARC || f.type == FIGURE_ELLIPSE)
                    put('c', f.GetPoint(1));
            }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
    static std::vector<std::string> Points(char kind, std::vector<CDPoint> pts) {
        std::vector<std::string> out;
        for (CDPoint p : pts) {
            char b[96];
            std::snprintf(b, sizeof b, "%c %.6f %.6f", kind, p.x + 0.0, p.y + 0.0);
            out.push_back(b);
        }
        return out;
    }
};

} // namespace toolhost
