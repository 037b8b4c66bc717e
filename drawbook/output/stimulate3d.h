// CStimulate3D: the shaded picture of carved material. An 8-bit height map of the shown
// rectangle, one pixel per unit, into which a tool template is pressed along every path segment
// (value 0 the surface, 255 the greatest depth); pen strokes brighten the pixels they cross.
#pragma once

#include "drawbook/output/knifepara.h"
#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "platform/base/wintypes.h"

class CDC;

class CStimulate3D {
public:
    CStimulate3D();
    // SetStandClr, SetUnitLength, CreateTempbyTool, SetShowRect in that order.
    CStimulate3D(double unit, CDRect& show, tagGRAVEKNIFEPARA& knife, double depth, unsigned long colour);
    ~CStimulate3D();
    CStimulate3D(const CStimulate3D&) = delete;
    CStimulate3D& operator=(const CStimulate3D&) = delete;

    void SetStandClr(unsigned long colour) { m_crBase = colour; }
    void SetUnitLength(double unit) { m_dUnit = unit; }
    void SetMaxHeight(double height) { m_dMaxHeight = height; }
    void SetKeepDIB(int keep) { m_bKeepDIB = keep; }
    HDIB GetDestDIB() { return m_hDIB; }
    // The shown and carved rectangles, the picture size and a new black picture. A unit that is
    // not above 0, or a size beyond the picture limits, leaves no picture.
    void SetShowRect(CDRect& show);

    // The template of a carving tool at the depth (the greatest depth maps to 255), or of a pen
    // (one line of cells); both return 1.
    virtual int CreateDrawTempbyTool(tagGRAVEKNIFEPARA& knife, int swapXY);
    virtual int CreateTempbyTool(tagGRAVEKNIFEPARA& knife, double depth);
    // One segment carved or stroked; 0 when it lies wholly outside the carving rectangle.
    virtual int AddLines(C3DDPoint a, C3DDPoint b);
    virtual int AddDrawLines(C3DDPoint a, C3DDPoint b);

    void StartDraw();
    void EndDraw();
    // One press of the template at a pixel.
    void SetDibData(int px, int py, int depthValue);
    void SetDrawDibData(int px, int py, int);
    // Paints the picture at the device position in its own size.
    void Draw(CDC* dc, int x, int y);

    COLORREF m_crBase = 0;
    INT m_bKeepDIB = 0;
    HDIB m_hDIB = nullptr;
    double m_dUnit = 0;
    double m_dToolRadius = 0;
    INT m_nTempSize = 0;
    BYTE* m_pTemp = nullptr;
    CDRect m_rcShow;
    CDRect m_rcCarve;
    double m_dMaxHeight = 0;
    INT m_nWidth = 0, m_nHeight = 0;
    INT m_nRowBytes = 0;
    BYTE* m_pBits = nullptr;

private:
    // The walk of a segment in the picture: calls press(px, py, z) at every sample.
    template <class Press> int WalkSegment(C3DDPoint a, C3DDPoint b, Press press);
    void FreeTemplate();
};

// Clips the 3-D segment to the rectangle in x and y, z following along the axis of the larger
// extent; 0 when nothing remains.
int Get3DLineClip(CDRect& rect, C3DDPoint& a, C3DDPoint& b);
