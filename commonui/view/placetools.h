// The placing tools: a marker, picture or table rectangle follows the pointer while the button is
// held and the release acts there (the user origin moves, the picture or table is added); the
// table-size tool lets the operator drag the rectangle a new table fills. The drill-point tool
// adds a small circle with drilling data at each click, and the part-fill tool gives the region
// under a click the current colour. Each addition or fill is one undo step.
#pragma once

#include <functional>

#include "commonui/view/linetools.h"
#include "commonui/view/recttools.h"
#include "commonui/view/splittools.h"
#include "drawbook/output/knifepara.h"
#include "platform/base/globalmem.h"
#include "ringcore/model/gravestyle.h"

class CDrawBook;

enum : UINT {
    ID_DEFINE_ORIGIN = 32799,
    ID_PART_FILL = 34014,
};

// The marker's half size: 20 pixels at the view's scale, or the fallback without a view.
double MarkerHalfSize(CShowView* view, double fallback);

class CDefPosOperator : public CLineOperator {
public:
    CDefPosOperator();
    CDefPosOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CDefPosOperator() override = default;

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Asks (string 44106, Yes snaps to the nearest candidate centre) and moves the origin.
    void EndOperator(int) override;
    // Binds the view and document and sizes the marker for the view.
    void SetViewAndDoc(CShowView* view, CSingleEleDoc* doc) override;

    CDRect m_MarkRect;
};

class CImageDefPosOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    // Frees a picture that was never placed.
    ~CImageDefPosOperator() override;
    CImageDefPosOperator(const CImageDefPosOperator&) = delete;
    CImageDefPosOperator& operator=(const CImageDefPosOperator&) = delete;

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Places the picture with its (left, top) at the release; later releases add nothing.
    void EndOperator(int) override;

    CDRect m_PicRect;
    HDIB m_hPicture = nullptr;
};

class CTableDefPosOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CTableDefPosOperator() override = default;

    // The table of the settings; the rectangle follows from them.
    void SetTable(int rows, int cols, double cellWidth, double cellHeight, double lineWidth);

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the table from the release point towards larger x and y (one undo step).
    void EndOperator(int) override;

    CDRect m_TableRect;
    int m_Rows = 6;
    int m_Cols = 6;
    double m_CellWidth = 20;
    double m_CellHeight = 20;
    double m_TableLineWidth = 10;
};

class CTableDefSizeOperator : public CRectOperator {
public:
    // Rotate style 1: the first release finishes the rectangle.
    CTableDefSizeOperator();
    CTableDefSizeOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CTableDefSizeOperator() override = default;

    // Adds the table filling the dragged rectangle; a click adds nothing.
    void EndOperator(int) override;

    int m_Rows = 6;
    int m_Cols = 6;
    double m_TableLineWidth = 10;
};

// What gives a new drill point its engraving data; the main program installs
// PrepareDrillGraveData. Without one the circle is added without engraving data.
using DrillGraving = std::function<void(CDrawBook&, tagGRAVEKNIFESTYLE&, tagGRAVEKNIFEPARA&)>;
// The selection's engraving data from the style, with the knife as both knives.
void PrepareDrillGraveData(CDrawBook& book, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife);

class CDefDrillPointOperator : public CLineOperator {
public:
    CDefDrillPointOperator();
    CDefDrillPointOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CDefDrillPointOperator() override = default;
    CDefDrillPointOperator(const CDefDrillPointOperator& other);
    CDefDrillPointOperator& operator=(const CDefDrillPointOperator& other);

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    // The marker cross.
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the circle of the hole radius at the release, alone in the selection, one undo step.
    void EndOperator(int) override;
    void SetViewAndDoc(CShowView* view, CSingleEleDoc* doc) override;

    // The hole radius of the style (its double at byte 20).
    double HoleRadius() const { return m_GraveStyle.dOverlap; }

    tagGRAVEKNIFESTYLE m_GraveStyle{};
    tagGRAVEKNIFEPARA m_KnifePara{};
    CDRect m_MarkRect;
    DrillGraving m_Graving;

private:
    void DrawCross(CDC* dc, const CDRect& clip);
};

class CPartFillOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CPartFillOperator() override = default;

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    // Fills the region under the release with the current colour index, one undo step; a click
    // outside every shape changes nothing.
    void EndOperator(int) override;
};
