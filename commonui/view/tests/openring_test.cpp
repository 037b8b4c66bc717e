// The open-path editor driven through the editing view as a user drives it: bands laid, moved,
// selected, nudged and deleted by mouse and keys, the cut with its history, the hand-back to the
// drawing; and the cut compared with GEOS on random bands.
#include <cmath>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "commonui/view/openringedit.h"
#include "commonui/view/tests/toolhost.h"
#include "ringcore/boolean/tests/boolean_util.h"

using namespace toolhost;

namespace {

// Drives an editor through the view that the base class supplies. StartOnRect takes the full path
// from a selected element to the editor; StartOn hands rings straight to an editor for tests that
// need no element.
class OpenRingTest : public ToolViewTest {
protected:
    void TearDown() override {
        // The view holds a plain pointer to the editor, so it must let go before the editor is
        // destroyed, and both must happen before the base class tears down the view.
        view->SetCurrOperator(nullptr);
        editor.reset();
        ToolViewTest::TearDown();
    }
    // The element (10, 10) - (40, 40) handed to a new editor.
    void StartOnRect() {
        original = AddRect(10, 10, 40, 40);
        // The editor is made from the selection; with nothing selected BeginOpenRingEdit returns
        // null.
        Book().AppendNewSelEleID(original);
        view->Repaint();
        // Step and shape are noted before the editor starts, because starting it takes the element
        // out of the drawing. The ending test measures the whole edit against them.
        stepBefore = Journal().GetCurrStep();
        originalShape = Shape(original);
        // The caller owns the returned editor, here through the unique_ptr.
        editor.reset(BeginOpenRingEdit(view.get(), doc.get()));
        ASSERT_TRUE(editor);
        view->SetCurrOperator(editor.get());
        view->Repaint();
    }
    // An editor on the given rings, without the drawing.
    void StartOn(CRingArray& rings) {
        editor = std::make_unique<COpenRingEditOperator>(view.get(), doc.get(), ID_KNOT_EDIT);
        editor->SetInitRingArray(rings);
        view->SetCurrOperator(editor.get());
        view->Repaint();
    }
    // The width applies to bands laid afterwards. Bands already there keep theirs, unlike with
    // ResetSplitWidth.
    void Mode(UINT mode, double width = 2) {
        editor->SetSplitWidth(width);
        editor->SetCurrOperatorID(mode);
    }
    void Same(const char* what) { EXPECT_EQ(ResidueAgainstRepaint(what), 0) << what; }
    void Key(UINT vk) { view->Send(WM_KEYDOWN, vk, 0); }
    CRingArray& Rings() { return editor->m_RingArray; }
    // The steps that can be undone, counted by undoing them all and redoing them again (the
    // first step restores the rings as they were handed over).
    int Steps() {
        // Redoing exactly as many steps as were undone puts the editor back where it was, so a
        // test can call this in mid-course. The limit of 100 ends the loop if undoing never runs
        // out.
        int n = 0;
        while (editor->CanBeUndo() && n < 100) {
            editor->DoUndo();
            ++n;
        }
        for (int k = 0; k < n; ++k)
            editor->DoRedo();
        return n;
    }

    std::unique_ptr<COpenRingEditOperator> editor;
    // Stays -1 in tests that do not call StartOnRect.
    int original = -1;
    int stepBefore = 0;
    std::vector<std::string> originalShape;
};

tagSPLITBAND Band(double x0, double y0, double x1, double y1, double w, int sel = 0) {
    return tagSPLITBAND{CDPoint(x0, y0), CDPoint(x1, y1), w, sel};
}

double Area(CRingArray& rings) {
    return booltest::EvenOddArea(rings);
}

TEST_F(OpenRingTest, ModesLockTheAxisOfTheDragAndBandsComeOnRelease) {
    StartOnRect();
    // mode, expected end of the band for a drag from (5, 20) to (30, 33).
    const struct {
        UINT mode;
        CDPoint end;
    } cases[] = {{1, CDPoint(30, 20)}, {2, CDPoint(5, 33)}, {3, CDPoint(30, 33)}};
    // For the drag from (5, 20) to (30, 33), mode 1 keeps the start's y and ends at (30, 20), mode
    // 2 keeps its x and ends at (5, 33), and mode 3 follows the mouse.
    for (const auto& c : cases) {
        Mode(c.mode, 1.5);
        // The mouse works in whole pixels, so the exact expectations go through Px and back
        // through Pg. The round page numbers of the table hold only to within half a unit.
        const CPoint a = Px(5, 20), b = Px(30, 33);
        // New bands go to the end of the array, so the old count is the index of the new band.
        const int before = editor->GetBandCount();
        Drag(a, b);
        ASSERT_EQ(editor->GetBandCount(), before + 1) << c.mode;
        const tagSPLITBAND band = editor->GetBand(before);
        EXPECT_EQ(band.start, Pg(a)) << c.mode;
        const CDPoint want = c.mode == 1   ? CDPoint(Pg(b).x, Pg(a).y)
                             : c.mode == 2 ? CDPoint(Pg(a).x, Pg(b).y)
                                           : Pg(b);
        EXPECT_EQ(band.end, want) << c.mode;
        EXPECT_NEAR(band.end.x, c.end.x, 0.5);
        EXPECT_NEAR(band.end.y, c.end.y, 0.5);
        EXPECT_EQ(band.width, 1.5);
        EXPECT_EQ(band.selected, 0);
        Same("after a band drag");
    }
    // A drag back to its start lays a band of zero length; mode 0 lays nothing.
    Mode(3);
    Press(Px(20, 50));
    Move(Px(25, 52));
    Move(Px(20, 50));
    // The release lies away from the start on purpose: the last move decides the end, so the band
    // still has no length.
    Release(Px(22, 51));
    ASSERT_EQ(editor->GetBandCount(), 4);
    EXPECT_EQ(editor->GetBand(3).start, editor->GetBand(3).end);
    Same("zero band");
    Mode(0);
    Drag(Px(5, 5), Px(30, 5));
    EXPECT_EQ(editor->GetBandCount(), 4);
}

TEST_F(OpenRingTest, SelectModeMovesAGrabbedBandOrSelectsByRectangle) {
    StartOnRect();
    editor->AddBand(Band(5, 20, 45, 20, 2));  // box 5..45 x 19..21
    editor->AddBand(Band(25, 5, 25, 45, 2));  // box 24..26 x 5..45
    editor->AddBand(Band(50, 50, 60, 50, 2)); // box 50..60 x 49..51
    view->Repaint();
    Mode(4);
    // A press inside band 0 (away from band 1) drags it by the drag's offset.
    const CPoint a = Px(10, 20), b = Px(14, 27);
    Drag(a, b);
    // Pixel rounding makes the real offset only roughly (4, 7), so it is worked out from the same
    // pixels the drag used.
    const double dx = Pg(b).x - Pg(a).x, dy = Pg(b).y - Pg(a).y;
    EXPECT_NEAR(editor->GetBand(0).start.x, 5 + dx, 1e-9);
    EXPECT_NEAR(editor->GetBand(0).start.y, 20 + dy, 1e-9);
    EXPECT_NEAR(editor->GetBand(0).end.x, 45 + dx, 1e-9);
    EXPECT_EQ(editor->GetBand(1).start, CDPoint(25, 5));
    Same("band moved");
    // Where bands overlap, the first in array order is grabbed.
    const CDPoint cross(25, editor->GetBand(0).start.y);
    Drag(Px(cross), Px(cross.x + 3, cross.y));
    EXPECT_NEAR(editor->GetBand(0).start.x, 5 + dx + (Pg(Px(cross.x + 3, cross.y)).x - Pg(Px(cross)).x),
                1e-9);
    EXPECT_EQ(editor->GetBand(1).start, CDPoint(25, 5));
    // A rectangle from outside every band: exactly the bands whose boxes it meets.
    editor->AddBand(Band(50, 50, 60, 50, 2, 1));
    const struct {
        CDPoint a, b;
        std::vector<int> selected;
    } cases[] = {
        {CDPoint(47, 40), CDPoint(52, 55), {0, 0, 1, 1}},
        {CDPoint(2, 2), CDPoint(4, 4), {0, 0, 0, 0}},
        {CDPoint(70, 2), CDPoint(24.5, 3), {0, 0, 0, 0}},
        {CDPoint(70, 2), CDPoint(22, 8), {0, 1, 0, 0}},
    };
    // The first rectangle meets only the two bands at 50..60. The third spans band 1 in x but ends
    // at y = 3, above its box, which begins at 5; the fourth reaches y = 8 and meets it. The last
    // two are dragged from right to left, so the corners may come in either order.
    for (const auto& c : cases) {
        Drag(Px(c.a), Px(c.b));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(editor->GetBand(i).selected, c.selected[size_t(i)]) << i;
        Same("rectangle selection");
    }
}

TEST_F(OpenRingTest, TouchingBoxesCountAsMeeting) {
    StartOnRect();
    editor->AddBand(Band(20, 50, 30, 50, 2)); // box 20..30 x 49..51
    Mode(4);
    // The release point is not used; the last move's position is.
    Press(Px(10, 40));
    Move(Px(15, 45));
    const CDPoint corner = Pg(Px(15, 45));
    Release(Px(60, 60));
    EXPECT_EQ(editor->GetBand(0).selected, 0);
    // A box edge exactly on the rectangle's edge.
    // (The box of a ring is its figures' boxes grown by 2e-5.)
    const double y0 = corner.y + 1 + 2e-5;
    tagSPLITBAND touching = Band(corner.x - 4, y0, corner.x - 1, y0, 2);
    CRingArray outline;
    // Rounding can leave the top a few last digits off, so the band moves by one representable
    // double at a time until the computed edge is equal: downwards on the page when the top is too
    // small, upwards otherwise.
    for (int k = 0; k < 64; ++k) {
        GetSplitBandRing(touching, outline);
        const double top = outline.GetOutRect().top;
        if (top == corner.y) break;
        touching.start.y = touching.end.y = std::nextafter(touching.start.y, top < corner.y ? 100.0 : 0.0);
    }
    // Without exact equality the selection test below would prove nothing about touching.
    ASSERT_EQ(outline.GetOutRect().top, corner.y);
    editor->AddBand(touching);
    // Lies 0.001 further down and so just misses the rectangle.
    editor->AddBand(Band(corner.x - 4, y0 + 0.001, corner.x - 1, y0 + 0.001, 2));
    // The same pixels as before give the same corner, on which the two bands were built.
    Drag(Px(10, 40), Px(15, 45));
    EXPECT_EQ(editor->GetBand(1).selected, 1);
    EXPECT_EQ(editor->GetBand(2).selected, 0);
}

TEST_F(OpenRingTest, DeleteRemovesTheSelectedBandsKeepingOrder) {
    StartOnRect();
    // Bands 1 and 3 are selected. The widths 0.5, 1.5, 2.5 and 3.5 serve as names, so finding 0.5
    // and 2.5 afterwards shows both which bands stayed and their order.
    for (int i = 0; i < 4; ++i)
        editor->AddBand(Band(5, 10.0 + i, 45, 10.0 + i, 0.5 + i, i % 2));
    Mode(4);
    view->Repaint();
    editor->SetCurrOperatorID(3);
    Key(VK_DELETE); // only in mode 4
    EXPECT_EQ(editor->GetBandCount(), 4);
    editor->SetCurrOperatorID(4);
    Key(VK_DELETE);
    ASSERT_EQ(editor->GetBandCount(), 2);
    EXPECT_EQ(editor->GetBand(0).width, 0.5);
    EXPECT_EQ(editor->GetBand(1).width, 2.5);
    Same("after delete");
    Key(VK_DELETE); // nothing selected: nothing removed, the view redraws
    EXPECT_EQ(editor->GetBandCount(), 2);
    Same("delete of nothing");
}

TEST_F(OpenRingTest, ResetSplitWidthChangesSelectedBandsAndNewOnes) {
    StartOnRect();
    editor->AddBand(Band(5, 20, 45, 20, 1, 1));
    editor->AddBand(Band(5, 30, 45, 30, 1, 0));
    editor->ResetSplitWidth(3);
    EXPECT_EQ(editor->GetBand(0).width, 3);
    EXPECT_EQ(editor->GetBand(1).width, 1);
    // The width set by the reset also holds for the next band drawn, not only for the selected
    // one.
    editor->SetCurrOperatorID(1);
    Drag(Px(5, 50), Px(30, 50));
    EXPECT_EQ(editor->GetBand(2).width, 3);
    Same("reset width");
    // A width that is not finite is refused: nothing changes.
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        // Both setters are tried with each value; the width of 3 from before must survive in the
        // editor and in the selected band.
        editor->ResetSplitWidth(bad);
        editor->SetSplitWidth(bad);
        EXPECT_EQ(editor->GetSplitWidth(), 3);
        EXPECT_EQ(editor->GetBand(0).width, 3);
    }
}

TEST_F(OpenRingTest, ArrowKeysTakeOnlyTheWaitingArrowPresses) {
    StartOnRect();
    editor->AddBand(Band(5, 20, 45, 20, 1, 1));
    editor->AddBand(Band(5, 30, 45, 30, 1, 0));
    Mode(4);
    // The page length of one pixel, which is how far one arrow press moves a band.
    const double s = view->m_DrawOutput.CPtoPP(1);
    // Posted messages wait in the queue, while Key sends its message directly. The editor thus
    // meets the queued ones while it handles the first press.
    HWND w = view->m_hWnd;
    // Queued: a release, a character, two arrow presses, another key, an arrow after it.
    ::PostMessage(w, WM_KEYUP, VK_RIGHT, 0);
    ::PostMessage(w, WM_CHAR, 'x', 0);
    ::PostMessage(w, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessage(w, WM_KEYUP, VK_DOWN, 0);
    ::PostMessage(w, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessage(w, WM_KEYDOWN, 'A', 0);
    ::PostMessage(w, WM_KEYDOWN, VK_LEFT, 0);
    // The sent press moves right by s and the two waiting Down presses add 2 * s in y. The 'A'
    // press ends the collecting: had the Left press behind it been taken, x would be back at 5.
    Key(VK_RIGHT);
    EXPECT_NEAR(editor->GetBand(0).start.x, 5 + s, 1e-12);
    EXPECT_NEAR(editor->GetBand(0).start.y, 20 + 2 * s, 1e-12);
    EXPECT_NEAR(editor->GetBand(0).end.x, 45 + s, 1e-12);
    EXPECT_EQ(editor->GetBand(1).start, CDPoint(5, 30));
    // What stays, in order.
    const std::vector<std::pair<UINT, WPARAM>> want = {
        {WM_KEYUP, VK_RIGHT}, {WM_CHAR, 'x'}, {WM_KEYUP, VK_DOWN}, {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, VK_LEFT}};
    std::vector<std::pair<UINT, WPARAM>> left;
    MSG m;
    // Takes the remaining key messages out in queue order without dispatching them, so none of
    // them reaches the editor.
    while (::PeekMessage(&m, w, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        left.emplace_back(m.message, m.wParam);
    EXPECT_EQ(left, want);
    Same("after the keys");
    // Other keys and other modes move nothing.
    editor->MoveSlct(VK_HOME);
    EXPECT_NEAR(editor->GetBand(0).start.x, 5 + s, 1e-12);
    editor->SetCurrOperatorID(1);
    Key(VK_LEFT);
    EXPECT_NEAR(editor->GetBand(0).start.x, 5 + s, 1e-12);
}

TEST_F(OpenRingTest, OpenRingCutsTheRectangleInTwoAndOneUndoRestoresIt) {
    StartOnRect();
    ASSERT_EQ(Rings().GetRingNumbers(), 1);
    // A new editor already has one step to undo, so a cut raises the count to 2.
    EXPECT_EQ(Steps(), 1);
    Mode(1, 2);
    // The band runs from x = 0 to x = 50 and so passes right through the rectangle at 10..40; only
    // then does it fall into two parts.
    Drag(Px(0, 25), Px(50, 25));
    // The drag starts on a pixel, so the band's real height may differ a little from 25.
    const double y = Pg(Px(0, 25)).y;
    editor->OpenRing();
    ASSERT_EQ(Rings().GetRingNumbers(), 2);
    EXPECT_TRUE(Rings().IsClose());
    EXPECT_EQ(editor->GetBandCount(), 0);
    // 900 less a strip of 30 by 2 leaves 840, wherever exactly the band lies within the rectangle.
    EXPECT_NEAR(Area(Rings()), 30.0 * 30.0 - 30.0 * 2, 1e-6);
    const CDRect box = Rings().GetOutRect();
    EXPECT_NEAR(box.top, 10, 1e-4);
    EXPECT_NEAR(box.bottom, 40, 1e-4);
    // Nothing is left inside the band.
    for (int r = 0; r < 2; ++r) {
        CFigureArray figs;
        Rings().GetRing(figs, r);
        const CDRect b = figs.GetOutRect();
        // Each part must end above the band or begin below it. The 1e-4 allows for the slight
        // growth of a ring's box.
        EXPECT_TRUE(b.bottom < y - 1 + 1e-4 || b.top > y + 1 - 1e-4) << r;
    }
    Same("after the cut");
    EXPECT_EQ(Steps(), 2);
    editor->DoUndo();
    ASSERT_EQ(Rings().GetRingNumbers(), 1);
    EXPECT_NEAR(Area(Rings()), 900, 1e-9);
    // Undo brings back the rings but not the bands that made the cut.
    EXPECT_EQ(editor->GetBandCount(), 0);
    Same("after undo");
    editor->DoRedo();
    EXPECT_EQ(Rings().GetRingNumbers(), 2);
    EXPECT_FALSE(editor->CanBeRedo());
}

TEST_F(OpenRingTest, OpenRingWithoutACuttingBandStoresNoStep) {
    StartOnRect();
    // No band; then only a band of zero length and one of zero width.
    editor->OpenRing();
    EXPECT_EQ(Steps(), 1);
    editor->AddBand(Band(20, 20, 20, 20, 3));
    editor->AddBand(Band(0, 20, 50, 20, 0));
    editor->OpenRing();
    EXPECT_EQ(Steps(), 1);
    // Bands that cannot cut stay in the array when there is no cut, whereas a real cut empties it.
    EXPECT_EQ(editor->GetBandCount(), 2);
    EXPECT_EQ(Rings().GetRingNumbers(), 1);
    // A zero-length band beside a real one takes no part.
    editor->AddBand(Band(0, 30, 50, 30, 2));
    editor->OpenRing();
    EXPECT_EQ(Rings().GetRingNumbers(), 2);
    // Only the band at y = 30 counts: it removes 30 by 2, which is 60.
    EXPECT_NEAR(Area(Rings()), 900 - 60, 1e-6);
    // Without a view nothing happens.
    COpenRingEditOperator alone;
    CRingArray r;
    // The band crosses this square from side to side, so only the lack of a view keeps it from
    // being cut.
    booltest::AddSquare(r, 0, 0, 10);
    alone.SetInitRingArray(r);
    alone.AddBand(Band(-5, 5, 15, 5, 2));
    alone.OpenRing();
    EXPECT_EQ(alone.GetBandCount(), 1);
    EXPECT_EQ(alone.m_RingArray.GetRingNumbers(), 1);
}

TEST_F(OpenRingTest, TheHistoryHoldsThirtyOneSteps) {
    StartOnRect();
    // Forty cuts are more than the history can hold, so the oldest steps drop out while the newest
    // stay.
    for (int i = 0; i < 40; ++i) {
        editor->AddBand(Band(50, 50, 60, 50, 1)); // cuts nothing, still a step
        editor->OpenRing();
    }
    int undos = 0;
    while (editor->CanBeUndo() && undos < 100) {
        editor->DoUndo();
        ++undos;
    }
    // One undo fewer than there are slots; the limit of 100 above lies well beyond that.
    EXPECT_EQ(undos, COpenRingEditOperator::kUndoSlots - 1);
}

TEST_F(OpenRingTest, EndingAddsTheResultAsOneJournalStep) {
    StartOnRect();
    // While the editor is open, the element is out of the drawing.
    EXPECT_TRUE(Elements().empty());
    Mode(1, 2);
    Drag(Px(0, 25), Px(50, 25));
    editor->OpenRing();
    // The view is detached before the editor ends, so it no longer sends anything to an editor
    // that has handed over its result.
    view->SetCurrOperator(nullptr);
    editor->EndOperator(0);
    ASSERT_EQ(Elements().size(), 1u);
    CRingArray out;
    Book().GetRealGraphRing(out, Elements()[0]);
    EXPECT_EQ(out.GetRingNumbers(), 2);
    // Taking the element out at the start and adding the result at the end share one journal step,
    // so the single undo below brings the original shape back.
    EXPECT_EQ(Journal().GetCurrStep(), stepBefore + 1);
    Journal().DoUndo();
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Shape(Elements()[0]), originalShape);
}

TEST_F(OpenRingTest, EndingAfterEverythingIsCutAwayAddsAnElementWithoutRings) {
    StartOnRect();
    // A width of 40 around y = 25 covers 5 to 45, more than the rectangle's 10 to 40.
    editor->AddBand(Band(0, 25, 50, 25, 40));
    editor->OpenRing();
    EXPECT_EQ(Rings().GetRingNumbers(), 0);
    view->SetCurrOperator(nullptr);
    editor->EndOperator(0);
    ASSERT_EQ(Elements().size(), 1u);
    CRingArray out;
    Book().GetRealGraphRing(out, Elements()[0]);
    EXPECT_EQ(out.GetRingNumbers(), 0);
}

TEST_F(OpenRingTest, NothingSelectedMakesNoEditor) {
    AddRect(10, 10, 40, 40);
    const int before = Journal().GetCurrStep();
    EXPECT_EQ(BeginOpenRingEdit(view.get(), doc.get()), nullptr);
    // The refused start leaves neither a journal step nor a change in the drawing.
    EXPECT_EQ(Journal().GetCurrStep(), before);
    EXPECT_EQ(Elements().size(), 1u);
}

// ---- against GEOS -----------------------------------------------------------------------------

GEOSGeometry* BandUnion(const booltest::Geos& g, const std::vector<tagSPLITBAND>& bands) {
    // Stays null when there are no bands, so callers pass at least one. The caller frees the
    // result.
    GEOSGeometry* u = nullptr;
    for (const tagSPLITBAND& b : bands) {
        CRingArray ring;
        GetSplitBandRing(b, ring);
        GEOSGeometry* p = g.FromRings(ring);
        if (!u) {
            u = p;
            continue;
        }
        // GEOS returns a new geometry and leaves both inputs to the caller, so they are freed here
        // before the result takes the place of u.
        GEOSGeometry* n = GEOSUnion_r(g.ctx(), u, p);
        g.Free(u);
        g.Free(p);
        u = n;
    }
    return u;
}

// The rings as GEOS line strings (flattened).
GEOSGeometry* Lines(const booltest::Geos& g, CRingArray& rings, double tolerance) {
    std::vector<GEOSGeometry*> parts;
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        CArray<CDPoint, CDPoint> p;
        GetLinePointArray(p, figs, tolerance, 0);
        // A line string needs at least two points, so a ring that flattens to fewer is left out.
        if (p.GetSize() < 2) continue;
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(g.ctx(), unsigned(p.GetSize()), 2);
        for (INT_PTR k = 0; k < p.GetSize(); ++k) {
            GEOSCoordSeq_setX_r(g.ctx(), s, unsigned(k), p[k].x);
            GEOSCoordSeq_setY_r(g.ctx(), s, unsigned(k), p[k].y);
        }
        // The line string takes over the coordinate sequence, which must not be freed separately.
        parts.push_back(GEOSGeom_createLineString_r(g.ctx(), s));
    }
    // The collection takes over the line strings, so freeing it frees them all; the vector holds
    // only the pointers.
    return GEOSGeom_createCollection_r(g.ctx(), GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
}

// Measures the figures themselves rather than a flattened copy, so the result does not depend on
// the tolerance passed to Lines.
double TotalLength(CRingArray& rings) {
    double s = 0;
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        s += GetLineLength(figs);
    }
    return s;
}

// Ends fall in a 60 by 60 field, so a band may cross the shapes, stop inside them or miss them.
std::vector<tagSPLITBAND> RandomBands(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> pos(0, 60), width(0.5, 4);
    std::vector<tagSPLITBAND> bands;
    for (int i = 0; i < n; ++i)
        bands.push_back(Band(pos(rng), pos(rng), pos(rng), pos(rng), width(rng)));
    return bands;
}

TEST_F(OpenRingTest, ClosedRingsKeepTheAreaOfGeosDifference) {
    booltest::Geos g;
    // A fixed seed lets a failing trial number be run again with the same sequence from the
    // generator.
    std::mt19937 rng(82);
    for (int trial = 0; trial < 12; ++trial) {
        CRingArray rings;
        booltest::RandomShapes(rng, rings, CDPoint(15, 25), 2, 9);
        // The trials go through one to four bands, so overlapping bands come up as well as single
        // ones.
        const std::vector<tagSPLITBAND> bands = RandomBands(rng, 1 + trial % 4);
        StartOn(rings);
        for (const tagSPLITBAND& b : bands)
            editor->AddBand(b);
        editor->OpenRing();
        // The local rings must still be the uncut ones here: they are the reference, and only the
        // editor's own array has been cut.
        GEOSGeometry* a = g.FromRings(rings);
        GEOSGeometry* u = BandUnion(g, bands);
        GEOSGeometry* d = GEOSDifference_r(g.ctx(), a, u);
        GEOSGeometry* got = g.FromRings(Rings());
        // The tolerance grows with the area, so large shapes are not held to a tighter relative
        // bound than small ones.
        EXPECT_NEAR(g.Area(got), g.Area(d), 1e-6 * (1 + g.Area(a))) << trial;
        EXPECT_TRUE(g.Valid(got)) << trial;
        // Nothing of the result lies inside a band.
        GEOSGeometry* inside = GEOSIntersection_r(g.ctx(), got, u);
        // Shared edges have no area, so the result may touch a band but not reach into it.
        EXPECT_LT(g.Area(inside), 1e-6) << trial;
        for (GEOSGeometry* x : {a, u, d, got, inside})
            g.Free(x);
        // The same order as in TearDown, needed in each trial because StartOn makes a new editor.
        view->SetCurrOperator(nullptr);
        editor.reset();
    }
}

TEST_F(OpenRingTest, OpenPathsKeepGeosDifferenceOfTheirLines) {
    booltest::Geos g;
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> pos(0, 60);
    for (int trial = 0; trial < 12; ++trial) {
        CRingArray rings;
        for (int k = 0; k < 3; ++k) {
            const CDPoint p0(pos(rng), pos(rng)), p1(pos(rng), pos(rng)), p2(pos(rng), pos(rng)),
                p3(pos(rng), pos(rng));
            // The first path is a single curve and the other two are pairs of joined lines, so
            // cuts are tried both on curves and on figures that meet at a corner.
            if (k == 0)
                booltest::AddRing(rings, {booltest::Bezier(p0, p1, p2, p3)});
            else
                booltest::AddRing(rings, {booltest::Line(p0, p1), booltest::Line(p1, p2)});
        }
        // A closed ring would be cut as an area, and comparing lengths would then be wrong.
        ASSERT_FALSE(rings.IsClose());
        const std::vector<tagSPLITBAND> bands = RandomBands(rng, 1 + trial % 3);
        StartOn(rings);
        for (const tagSPLITBAND& b : bands)
            editor->AddBand(b);
        editor->OpenRing();
        const double tol = 1e-4;
        GEOSGeometry* l = Lines(g, rings, tol);
        GEOSGeometry* u = BandUnion(g, bands);
        // A line less an area leaves the pieces of the line outside the bands, which is what the
        // editor must keep of an open path.
        GEOSGeometry* d = GEOSDifference_r(g.ctx(), l, u);
        double want = 0;
        GEOSLength_r(g.ctx(), d, &want);
        // The wanted length comes from flattened curves and the measured one from the figures, so
        // the bound is wider than the flattening tolerance of 1e-4.
        EXPECT_NEAR(TotalLength(Rings()), want, 2e-3) << trial;
        for (GEOSGeometry* x : {l, u, d})
            g.Free(x);
        view->SetCurrOperator(nullptr);
        editor.reset();
    }
}

} // namespace
