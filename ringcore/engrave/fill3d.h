// C3DFillArray: scan-line fills of closed outlines made of 3D lines (x, y in millimetres, z the
// depth), carrying the depth along: every crossing gets the z interpolated along its line.
//
// Scan lines are spaced by knife width x spacing ratio in the frame turned by the fill angle;
// segments not wider than two knife widths are dropped, and segments of neighbouring lines join
// into one run when their grooves touch (the line distance is at most the sum of the two
// depths). The path comes with pen words (one 16-bit point count per run); a run that would
// pass 65535 points is cut into runs of 32000, each later run beginning with the last point of
// the run before. A spacing of 1e-6 or less, or a knife width that is not positive, gives no
// lines.
#pragma once

#include <vector>

#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/keypoint.h"

// One indexed 3D line.
struct tagLINE3DINDEX {
    C3DDPoint lower;  // end with the smaller y
    C3DDPoint upper;  // end with the larger y
    double startPara; // always 0
    double endPara;   // always 1
    int next;         // next record listed at the same height, -1 ends the list
};

class C3DFillArray {
public:
    C3DFillArray();
    C3DFillArray(int style, double ratio);
    ~C3DFillArray();
    // A copy owns its own index.
    C3DFillArray(const C3DFillArray&) = default;
    C3DFillArray& operator=(const C3DFillArray&) = default;

    // Direction code 0 -> 0, 1 -> pi/2, 2 -> pi/4, 3 -> 3pi/4 (pi taken as 3.14159265), other 0.
    void SetFillStyle(int style, double ratio);
    void SetMinKnifeWidth(double width);
    // Indexes the line a-b turned by the fill angle; a horizontal line (in the turned frame) or
    // one with a coordinate that is not finite is left out.
    void Add3DLine(C3DDPoint& a, C3DDPoint& b);
    // Appends the fill path of all lines, turned back.
    void GetFillPath(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens);
    // Appends the fill segments of the scan line y wider than 2 width; depth gets the line's
    // groove depth (the smallest z, or the middle z where that is 0, at most width). 1 when
    // that depth is at least 1e-5, else 0 (also with no crossing, depth untouched).
    int Get3DFillLines(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active, CArray<C3DDPoint, C3DDPoint>& points,
                       double y, double width, double& depth);
    // The point of the line at height y, z interpolated.
    C3DDPoint GetLine3DIntersect(tagLINE3DINDEX& line, double y);

    int GetFillStyle() const { return m_fillStyle; }
    double GetSpacingRatio() const { return m_ratio; }
    double GetMinKnifeWidth() const { return m_knifeWidth; }
    double GetFillAngle() const { return m_fillAngle; }
    int GetHeightCount() const { return int(m_heights.size()); }
    int GetLineCount() const { return int(m_lines.size()); }
    const tagHEIGHTINDEX& GetHeight(int i) const { return m_heights[size_t(i)]; }
    const tagLINE3DINDEX& GetLine(int i) const { return m_lines[size_t(i)]; }

protected:
    void RemoveAll();
    void InsertLine(C3DDPoint a, C3DDPoint b);
    // The position of the entry for y (within 1e-5), made when missing.
    int InsertNewHeight(double y);
    void ExpandHeightIndex(int n);
    void ExpandLineIndex(int n);
    void SetInitBufferSize();
    // +1 when a lies right of b in the middle of their common height span, else -1.
    int CompareLine3DIndex(tagLINE3DINDEX a, tagLINE3DINDEX b);
    void InsertNewLine(int height, tagLINE3DINDEX& record);
    // Updates the active list for the scan height y from entry h; the next entry to walk from.
    int InsertNewLine3D(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active, int h, double y);
    void InsertLine3DIndex(CArray<tagLINE3DINDEX, tagLINE3DINDEX>& active, tagLINE3DINDEX record);
    // The segments as runs across neighbouring lines; joinGap bounds the end distance (2
    // joinGap). The int is not read.
    void SortOutputLines(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens,
                         CArray<C3DDPoint, C3DDPoint>& crossings, CDWordArray& lineStarts, double joinGap,
                         int unused);

private:
    int m_fillStyle = 0;
    double m_ratio = 0.5;
    double m_knifeWidth = 0;
    double m_fillAngle = 0;
    std::vector<tagHEIGHTINDEX> m_heights; // ascending
    std::vector<tagLINE3DINDEX> m_lines;
    int m_heightCapacity = 0;
    int m_lineCapacity = 0;
    int m_work1 = 0; // set to 0, not read
    int m_work2 = 0;
};

// Fills the rings of key points (ringCounts[r] keys each, in order; only their 3D points are
// read) as closed 3D outlines. Rings of fewer than two keys are skipped; counts past the end
// of the keys end the rings.
void GetKeyPoint3DFillPath(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens,
                           CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT>& keyPoints, CWordArray& ringCounts,
                           int style, double ratio, double width);
