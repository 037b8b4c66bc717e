// The node editor: knot-by-knot editing of the outline of one graph element.
//
// CKnotEditOperator edits a private copy of the element's rings (CBaseEditOperator's ring set).
// The selection is a collection of tagKNOTPOINT records plus a table from each ring to the
// indices of its records in the order they were added. Every command stores the rings as they
// were in the editor's own history before it changes them (128 steps, 127 of them undoable).
//
// Drawing: everything the editor puts on the window (rings, knot marks, the handles of the item
// under the cursor, the rubber band, the freehand stroke) is drawn with R2_NOTXORPEN, so that a
// second identical drawing removes the first and the window stays what a repaint draws.
//
// The history slots share the blocks of figures that did not change between steps, so that a
// step after a small change costs about the changed blocks only.
#pragma once

#include <memory>
#include <vector>

#include "commonui/view/operator.h"
#include "platform/base/collections.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/structcollect.h"

class CDC;

// Node-edit command ids of the main program.
enum : UINT {
    ID_KNOT_EDIT = 32851,
    ID_KNOT_AUTOCLOSE = 32798,
    ID_KNOT_EXTEND = 32800,
    ID_KNOT_ADD = 32842,
    ID_KNOT_DELETE = 32843,
    ID_KNOT_JOIN = 32844,
    ID_KNOT_SPLIT = 32845,
    ID_KNOT_TOLINE = 32846,
    ID_KNOT_TOCURVE = 32847,
    ID_KNOT_SMOOTH = 32848,
    ID_KNOT_SHARP = 32849,
    ID_KNOT_SYMMETRY = 32850,
    ID_KNOT_AUTODELETE = 32984,
    ID_KNOT_SUBPATH = 32985,
    ID_KNOT_ZOOM = 32986,
    ID_KNOT_ROTATE = 32987,
    ID_KNOT_ALIGN = 32988,
    ID_KNOT_JOINBYLINE = 32989,
    ID_KNOT_HVLINE = 33099,
    ID_KNOT_ROUNDANGLE = 33114,
    ID_KNOT_ACUTEANGLE = 33115,
    ID_KNOT_MINUSPT = 33161,
    ID_KNOT_CUT = 33162,
    ID_KNOT_AUTOSMOOTH = 33175,
    ID_KNOT_DRAWON = 34026,
    ID_KNOT_DRAWOFF = 34027,
};

// Status prompts of the two-step commands.
enum : UINT { IDS_KNOT_MINUSPT = 44119, IDS_KNOT_EXTEND = 44120, IDS_KNOT_CUT = 44121 };

// One selected, pressed or hovered item. kind: 0 the start knot of the figure, 1 a point on the
// figure, 2 the end knot of an open ring (P3 of its last figure, which is the named figure),
// 3 and 4 the control points P1 and P2 of a Bezier, 5 nothing.
struct tagKNOTPOINT {
    CDPoint position;
    int ring;
    int figure;
    int kind;
};
static_assert(sizeof(tagKNOTPOINT) == 32);

class CKnotPointCollect : public CRecordCollect<tagKNOTPOINT, 32> {
public:
    CKnotPointCollect() = default;
    explicit CKnotPointCollect(int blockBytes) : CRecordCollect(blockBytes) {}
};

// The questions of the editor's dialogs (alignment, corner rounding, point reduction, automatic
// smoothing). Each answers 1 with the values (OK) or 0 (Cancel); the values come in with their
// defaults. With no asker installed every question counts as Cancel.
class CKnotEditAsk {
public:
    virtual ~CKnotEditAsk() = default;
    // mode 0 equal y, 1 equal x.
    virtual int AskKnotAlign(int& mode) = 0;
    // mode 0 absolute radius, 1 percent of the shorter line, 2 deviation from the corner.
    virtual int AskKnotRAngle(int& mode, double& value) = 0;
    // tolerance in model units, 0.00001 to 100.
    virtual int AskMinusPt(double& tolerance) = 0;
    // tolerance (above 0) and angle in degrees.
    virtual int AskAutoSmooth(double& tolerance, double& angle) = 0;
    // The order of count paths: order receives one path index per place (the tool-path
    // editor). Without an answer of its own an asker cancels.
    virtual int AskSortPath(int count, std::vector<int>& order) {
        (void)count;
        (void)order;
        return 0;
    }
};

namespace commonui {
// The fillet between two lines a and b meeting at V = a.P3 = b.P0: trims a and b to the tangent
// points and fills arc (type 7, centre in P1 and P2). mode 0: value is the radius; 1: percent of
// the shorter line; 2: distance from the corner to the fillet. 0 with nothing changed for a line
// shorter than 0.00001, lines that go on straight or point the same way, a radius above a line's
// length in mode 0, a tangent point that would fall beyond a line's far end, another mode or a
// result that is not finite.
int GetRoundAngle(tagFIGURE& a, tagFIGURE& b, tagFIGURE& arc, int mode, double value);
} // namespace commonui

// COperator with the rings being edited.
class CBaseEditOperator : public COperator {
public:
    CBaseEditOperator() = default;
    CBaseEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}

    // The edited rings become a copy of rings.
    virtual void SetInitRingArray(CRingArray& rings);
    // Empties out and appends a copy of the edited rings.
    void GetCurrRingArray(CRingArray& out) const;

    CRingArray m_RingArray;
};

class CKnotEditOperator : public CBaseEditOperator {
public:
    CKnotEditOperator();
    CKnotEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CKnotEditOperator() override;

    // The rings, a first history step, freehand mode when there is no ring.
    void SetInitRingArray(CRingArray& rings) override;
    void SetCurrOperatorID(UINT id) { m_nCurrOperator = id; }
    UINT GetCurrOperatorID() const { return m_nCurrOperator; }
    void ChangeDrawStatus(int status) { m_bDrawStatus = status; }
    int GetDrawStatus() const { return m_bDrawStatus; }
    // 0 sharp, 1 smooth, 2 symmetric; below 0 gives 0, 3 and above give 2.
    void SetSmoothStatus(int status);
    int GetSmoothStatus() const { return m_nSmoothStatus; }
    // The asker of the dialogs' values (not owned); null makes every dialog a Cancel.
    void SetAsk(CKnotEditAsk* ask) { m_pAsk = ask; }

    // Mouse and keys.
    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnMouseMove(CShowView* view, UINT flags, CDPoint point) override;
    void OnLButtonUp(CShowView* view, UINT flags, CDPoint point) override;
    // 0 when the click ended freehand mode, else 1 (the view handles it).
    int OnRButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnKeyDown(CShowView* view, UINT ch, UINT flags) override;
    void SaveDownData(CDPoint) override {}
    void SaveUpData(CDPoint) override {}
    void SaveMoveData(CDPoint) override {}
    int CanbeChangeView() override { return 0; }
    // Adds the edited rings as a new element (when there are any) and closes the journal step
    // that the hand-over opened.
    void EndOperator(int) override;

    // Display.
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    virtual void DrawUnSelEnd(CDC* dc, CDRect clip, CDPoint point);
    virtual void DrawSelPoint(CDC* dc, CDRect clip, CDPoint point, double side);
    virtual void DrawKnotPoint(CDC* dc, CDRect clip);
    virtual void DrawFirstPartCtrlFig(CDC* dc, CDRect clip, tagFIGURE& figure);
    virtual void DrawLastPartCtrlFig(CDC* dc, CDRect clip, tagFIGURE& figure);
    // Appends the ring's selected knot indices in table order; 1.
    virtual int GetSelEndIndex(int ring, CWordArray& out);
    // 1 when knot is one of the values of list.
    virtual int IsSelEnd(int knot, CWordArray& list);
    // The tool-path editor's operations (empty here).
    virtual void SelectPath() {}
    virtual void DefineStart() {}
    virtual void Reverse() {}
    virtual void SplitPath(double) {}
    virtual void SortPath() {}
    virtual void SavePath() {}
    virtual int CanbeSlctPath() { return 0; }
    virtual int CanbeDefineStart() { return 0; }
    virtual int CanbeGravePathEdit() { return 0; }
    virtual int CanbeSave() { return 0; }

    void DrawFig(CDC* dc, CDRect clip, int ring, int figure);
    void DrawRelativeFigs(int ring, int prev, int figure, int next, int mode);
    void DrawSlctRect(CDPoint& a, CDPoint& b);

    // Hit test: the kind 0 to 5, with the ring, figure and position of the item.
    int GetPointRealPos(CDPoint point, int& ring, int& figure, CDPoint& position);
    int GetPrevFig(tagKNOTPOINT record);
    int GetNextFig(tagKNOTPOINT record);
    // Moves the selected knots with their control points by d (arrow keys).
    void MoveKnot(CDPoint& d);
    // The figure becomes the Bezier from P0 to P3 through p at parameter t.
    void MoveFigToPassPoint(tagFIGURE& figure, CDPoint& p, double t);
    void ResetSlctKnots(CDRect& rect, int flags);
    void ResetSlctKnots(tagKNOTPOINT record, int flags);

    // Availability of the commands.
    int CanbeDeleteKnot();
    int CanbeSplit();
    int CanbeAddKnot() { return CanbeSplit(); }
    int CanbeAutoSmooth() { return CanbeSplit(); }
    int CanbeJoin();
    int CanbeJoinByAddLine() { return CanbeJoin(); }
    int CanbeLine();
    int CanbeCurve();
    int CanbeSharp() { return m_nSmoothStatus != 0; }
    int CanbeSmooth() { return m_nSmoothStatus != 1; }
    int CanbeSymmetry() { return m_nSmoothStatus != 2; }
    int CanbeMinusPt();
    int CanbeAutoDelete() { return 1; }
    int CanbeGetSubPath() { return 1; }
    int CanbeZoom();
    int CanbeRotate() { return CanbeZoom(); }
    int CanbeAlign() { return CanbeZoom(); }
    int CanbeAutoClose();
    int CanbeExtend();
    int CanbeCut();

    // Commands without effect in this editor.
    void AutoDelete() {}
    void GetSubPath() {}
    void Zoom() {}
    void Rotate() {}

    // Structure.
    void AddKnot();
    void DeleteKnot();
    void Split();
    void Join();
    void JoinByAddLine();
    // Segment type and alignment.
    void ChangeToHVLine();
    void ChangeToLine();
    void ChangeToCurve();
    void Align();
    void AutoSmooth();
    // Corners.
    void RoundAngle();
    void AcuteAngle();
    // Open ends, cutting and point reduction.
    void AutoClose();
    void Extend();
    void DoExtendPt(tagKNOTPOINT& record);
    void Cut();
    void DoCutPt(tagKNOTPOINT& record);
    void MinusPt();
    void DoMinusPt(tagKNOTPOINT& record);
    void DoAllMinus();

    // History.
    void AddUndo();
    int CanBeUndo();
    int CanBeRedo();
    void DoUndo();
    void DoRedo();
    int GetSelPartKnot(int ring, tagKNOTPOINT& record, int& index);
    void QuitSortIntArray(CWordArray& values);

    // Read-only views for callers and tests.
    int GetSelCount() const { return m_SlctKnots.GetSizes(); }
    tagKNOTPOINT GetSel(int i) const { return m_SlctKnots.GetAt(i); }
    int GetUndoCapacity() const { return m_nUndoCapacity; }
    // Bytes of figure data the history holds (blocks shared between steps count once).
    size_t HistoryBytes() const;
    // Adds a record to the selection (no check); the band selection and the click use it.
    void AddSel(const tagKNOTPOINT& record);
    void ClearSel();

    // The most figures a ring holds.
    static constexpr int kMaxRingFigures = 65535;

    UINT m_nCurrOperator = 0;
    tagKNOTPOINT m_PressPoint{CDPoint(), 0, 0, 5};
    tagKNOTPOINT m_HoverPoint{CDPoint(), 0, 0, 5};
    CDPoint m_PressPos;
    CDPoint m_LastPos;
    int m_bJustPressed = 0;
    double m_dGrabPara = 0;
    int m_nSmoothStatus = 0;
    int m_bDrawStatus = 0;
    CArray<CDPoint, CDPoint> m_FreePoints;

    // A snapshot of one ring set in the history.
    struct RingSnap {
        int count = 0;
        WORD attr = 0;
        std::vector<std::shared_ptr<const std::vector<tagFIGURE>>> blocks;
    };
    using Snapshot = std::vector<RingSnap>;

protected:
    using Chain = std::vector<tagFIGURE>;
    struct NewRing {
        Chain figures;
        WORD attr = 0;
    };

    void Construct(int capacity);
    int RingCount() const { return m_RingArray.GetRingNumbers(); }
    int FigCount(int ring) const { return m_RingArray.GetRingFigureNumber(ring); }
    tagFIGURE Fig(int ring, int k) const { return m_RingArray.GetFigure(ring, k); }
    int IsRingClosed(int ring) const;
    Chain ReadRing(int ring) const;
    // The ring's selected knot indices, sorted ascending.
    std::vector<int> SortedKnots(int ring);
    // The record indices of the ring in table order.
    std::vector<int> RingRecords(int ring) const;
    bool IsKnotSelected(int ring, int knot) const;
    // Stores the undo step and makes rings the edited set; false (nothing changed, no step)
    // when a ring would pass kMaxRingFigures figures.
    bool Rebuild(std::vector<NewRing>& rings);
    // Rebuild, then on success no knot selected and the edit reported.
    void RebuildUnselected(std::vector<NewRing>& rings);
    // One undo step that applies change to each selected figure of type from.
    void RetypeSelected(int from, void (*change)(tagFIGURE&));
    void SelectionReset();
    // The pieces of Split: a closed ring cut at one knot has its first point moved by
    // knotShift in x and y; with trim, every piece of a ring with a cut is passed through it
    // before it is added (an emptied piece is dropped).
    void SplitRings(double knotShift, void (*trim)(Chain&, double), double distance);
    // The repaint message to the view, then the view redrawn.
    void SendSelChanged(int wParam);
    void RepaintView();
    void ShowPrompt(UINT id);
    void JoinEnds(bool addLine);
    void SetModified();
    // Removes the hover highlight from the window (before a command changes the rings).
    void DropHover();
    double HandleSize() const;
    double PixelStep() const;
    CDRect ViewClip() const;
    // The handles of the hovered item, drawn with the dash-dot pen (part of the picture).
    void DrawHoverHandles(CDC* dc, CDRect clip);
    void DrawHandlesOf(CDC* dc, CDRect clip, int ring, int prev, int figure, int next);
    void DrawKnotMarksOf(CDC* dc, CDRect clip, int ring, int figure);
    void FinishFreehand();
    // The pixels of a line or Bezier wholly inside clip as a polyline (0: draw it clipped).
    int FigurePixels(const CDRect& clip, const tagFIGURE& f, CPoint* q);
    // The square of a knot mark wholly inside clip as a closed polyline of five points.
    bool MarkPixels(const CDRect& clip, CDPoint p, double side, CPoint* q);
    std::vector<tagKNOTPOINT> PartRecords() const;
    // The marks of the knots whose selection changed since marksBefore, and of the part points.
    void RedrawChangedMarks(const std::vector<std::vector<char>>& marksBefore,
                            const std::vector<tagKNOTPOINT>& partsBefore);
    void ChangeByDrag(UINT flags);
    // Snapshot of the edited rings sharing the unchanged blocks of like.
    Snapshot TakeSnapshot(const Snapshot* like) const;
    void RestoreSnapshot(const Snapshot& snap);
    int AskOk(int answer) const { return answer == 1; }

    CKnotEditAsk* m_pAsk = nullptr;

private:
    std::vector<Snapshot> m_Undo;
    int m_nUndoCapacity = 128;
    int m_nCurrUndo = -1, m_nOldUndo = -1, m_nNewUndo = -1;
    CKnotPointCollect m_SlctKnots;
    CCorrespondingCollect m_SlctTable;
    // Per ring, the knots the selection holds (kinds 0 and 2), for the quick tests.
    std::vector<std::vector<char>> m_KnotMark;
    int m_bHoverShown = 0;
};

// The hand-over of the node-edit command: opens a step of the document's journal, takes the
// first selected element's rings out of the drawing (recorded in that step) and makes the
// editor on them (freehand mode when nothing was selected). The caller owns the editor and ends
// it with EndOperator, which closes the step.
CKnotEditOperator* BeginKnotEdit(CShowView* view, CSingleEleDoc* doc);
