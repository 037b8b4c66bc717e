// The 2005 guide-line set: horizontal guide lines at y positions and vertical ones at x positions,
// each line with a 16-bit word of its own that moves with its position. Besides snapping points
// onto the lines and their crossings, the lines cut a rectangle (the material or the page) into
// tiles, numbered from 1 row by row from the rectangle's top edge, left to right.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "platform/base/wintypes.h"

class CArchive;
class CDC;
class CDrawOutput;

namespace itemcore2005 {

// Ascending positions: each position is swapped with every later smaller one, its word going
// along. Words beyond the positions stay where they are; missing words are not made.
void Sort(CArray<double, double>& positions, CWordArray& words);

class CHintLineSet {
public:
    // Guide lines within this distance of a rectangle's side range do not cut it.
    static constexpr double kInside = 0.00001;

    CHintLineSet() = default;

    // Appends the line with its word to the horizontal (non-zero) or vertical list and sorts it.
    void AddNewHintLine(double position, int horizontal, int word);
    // The first horizontal line nearer than tolerance to point.y (horizontal = 1), else the first
    // vertical one nearer than tolerance to point.x (horizontal = 0), with its index and word: 1;
    // 0 with the outputs unchanged when no line is that near.
    int GetHintLinePos(CDPoint point, int& horizontal, int& index, int& word, double tolerance) const;
    // Moves one line; an index outside the list is ignored. The list is not sorted again.
    void SetHintLinePos(double position, int index, int horizontal);
    // One list with its words, copied out.
    void GetHintLinePos(CArray<double, double>& positions, CWordArray& words, int horizontal) const;
    // Replaces one list. Words are taken for as many lines as there are positions; a line without
    // a given word gets 0.
    void SetHintLinePos(CArray<double, double>& positions, CWordArray& words, int horizontal);
    int GetHintLineNumbers(int horizontal) const { return int(List(horizontal).GetSize()); }

    // Every horizontal line across rect from its left to its right edge and every vertical one
    // from its top to its bottom edge, dotted in colour, XOR-ed onto the picture; nothing on a
    // printing device context. The DC's pen, raster operation and background mode come back.
    void Draw(CDC* dc, CDrawOutput* output, CDRect& rect, COLORREF colour) const;

    // Snaps the point: onto the nearest crossing of a vertical and a horizontal line when it lies
    // within tolerance + 0.00001 (returns 3); else x onto the last vertical line nearer than
    // tolerance (bit 1) and y onto the last such horizontal line (bit 2).
    int GetNearHintPoint(CDPoint& point, double tolerance) const;

    // Tiles of rect (both lists are sorted first). Only lines more than 0.00001 inside the
    // rectangle's range cut it.
    int GetSplitNumber(CDRect rect);
    // The tile of point, from 1.
    int GetPagePos(CDPoint point, CDRect rect);
    // The tile edges: xs = left, the cutting vertical lines, right; ys = top, the cutting
    // horizontal lines, bottom.
    void GetSplitPos(CArray<double, double>& xs, CArray<double, double>& ys, CDRect rect);

    // The stored form: the horizontal positions, then the vertical ones (each count, then the
    // doubles); loading gives every line the word 0. A list whose count passes the bytes left is
    // read as empty and ends the reading; what was read before stays.
    void Serialize(CArchive& ar);

private:
    CArray<double, double>& List(int horizontal) { return horizontal ? m_arrHZPos : m_arrVTPos; }
    const CArray<double, double>& List(int horizontal) const { return horizontal ? m_arrHZPos : m_arrVTPos; }
    CWordArray& Words(int horizontal) { return horizontal ? m_arrHZWord : m_arrVTWord; }
    const CWordArray& Words(int horizontal) const { return horizontal ? m_arrHZWord : m_arrVTWord; }
    void SortBoth();
    // The lines of one list strictly inside (low, high) by more than kInside, in order.
    static void InsideLines(const CArray<double, double>& list, double low, double high,
                            CArray<double, double>& out);

    CArray<double, double> m_arrHZPos;
    CWordArray m_arrHZWord;
    CArray<double, double> m_arrVTPos;
    CWordArray m_arrVTWord;
};

} // namespace itemcore2005
