// The open-path editor: straight bands of a chosen width laid across the outline of one graph
// element, selected, moved, nudged, re-widthed and deleted; OpenRing removes from the rings
// everything inside the bands (closed rings minus the bands, open paths clipped outside them).
//
// Like the node editor it works on a copy of the element's rings with its own history (32
// steps) and hands the result back to the drawing as a new element when it ends.
#pragma once

#include <vector>

#include "commonui/view/knotedit.h"
#include "platform/base/collections.h"

// Open-path command ids of the main program.
enum : UINT {
    ID_OPENRING_HORZ = 34020,
    ID_OPENRING_VERT = 34021,
    ID_OPENRING_FREE = 34022,
    ID_OPENRING_WIDTH = 34023,
    ID_OPENRING_OPEN = 34024,
    ID_OPENRING_SELECT = 34025,
};

// One band: its centre line from start to end and its full width.
struct tagSPLITBAND {
    CDPoint start;
    CDPoint end;
    double width;
    int selected;
};
static_assert(sizeof(tagSPLITBAND) == 48);

// The band's outline as a ring: with d = end - start, m = width d / (2 |d|) and u = m turned a
// quarter, the polygon start + u, end + u, end - u, start - u, start + u. A band of zero length
// gives a ring without figures.
void GetSplitBandRing(const tagSPLITBAND& band, CRingArray& out);

class COpenRingEditOperator : public CBaseEditOperator {
public:
    COpenRingEditOperator();
    COpenRingEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~COpenRingEditOperator() override;

    // Copies the rings and stores the first history step.
    void SetInitRingArray(CRingArray& rings) override;
    // 0 none, 1 horizontal band, 2 vertical band, 3 free band, 4 select and move bands.
    void SetCurrOperatorID(UINT mode) { m_nCurrOperator = mode; }
    UINT GetCurrOperatorID() const { return m_nCurrOperator; }
    // The width of new bands; a width that is not finite is refused (nothing changes).
    void SetSplitWidth(double width);
    // The same, and every selected band takes the width; the view redraws.
    void ResetSplitWidth(double width);
    double GetSplitWidth() const { return m_dSplitWidth; }
    // Cuts the rings by the union of the bands (one history step) and removes the bands.
    // Nothing happens without a view or without a band of length and width.
    void OpenRing();

    void AddUndo();
    int CanBeUndo();
    int CanBeRedo();
    void DoUndo();
    void DoRedo();

    // Moves the selected bands by one pixel for an arrow key.
    void MoveSlct(UINT key);

    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnMouseMove(CShowView* view, UINT flags, CDPoint point) override;
    void OnLButtonUp(CShowView* view, UINT flags, CDPoint point) override;
    int OnRButtonDown(CShowView*, UINT, CDPoint) override { return 1; }
    void OnKeyDown(CShowView* view, UINT ch, UINT flags) override;
    void SaveDownData(CDPoint) override {}
    void SaveUpData(CDPoint) override {}
    void SaveMoveData(CDPoint) override {}
    int CanbeChangeView() override { return 0; }
    // Adds the edited rings (even none) as a new element and closes the journal step that the
    // hand-over opened.
    void EndOperator(int) override;

    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // The feedback of the drag in progress, in the device context's raster mode.
    void DrawCurrStatus(CDC* dc, CDRect clip);
    // Every band's outline, red when selected, blue otherwise.
    void DrawAllRect(CDC* dc, CDRect clip);

    // The bands, for callers and tests.
    int GetBandCount() const { return int(m_Bands.GetSize()); }
    tagSPLITBAND GetBand(int i) const { return m_Bands[i]; }
    void AddBand(const tagSPLITBAND& band) { m_Bands.Add(band); }
    int GetUndoCapacity() const { return kUndoSlots; }

    static constexpr int kUndoSlots = 32;

private:
    struct Snapshot {
        std::vector<std::vector<tagFIGURE>> rings;
        std::vector<int> attrs;
    };
    Snapshot Take() const;
    void Restore(const Snapshot& snap);
    void SwapSlot(int slot);
    void RepaintView();
    void SendSelChanged(int wParam);
    double PixelStep() const;
    void DrawBand(CDC* dc, CDRect clip, const tagSPLITBAND& band, double dx, double dy);

    UINT m_nCurrOperator = 0;
    CArray<tagSPLITBAND, tagSPLITBAND> m_Bands;
    CDPoint m_PressPos;
    CDPoint m_CurrPos;
    int m_bTrack = 0;
    int m_nGrabbed = -1;
    double m_dSplitWidth = 0;
    std::vector<Snapshot> m_Undo;
    int m_nCurrUndo = -1, m_nOldUndo = -1, m_nNewUndo = -1;
};

// The hand-over of the open-path form of the node-edit tool: with an element selected, marks
// the document modified, opens a journal step, takes the first selected element's rings out of
// the drawing (recorded in that step) and makes the editor on them; null when nothing is
// selected. The caller owns the editor and ends it with EndOperator, which closes the step.
COpenRingEditOperator* BeginOpenRingEdit(CShowView* view, CSingleEleDoc* doc);
