// Guide lines of a document: horizontal lines at y positions and vertical lines at x positions, in
// page units, common to all pages. A non-zero `horizontal` flag names the horizontal list, 0 the
// vertical one. They are stored right after the document body.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/archive.h"
#include "platform/base/collections.h"

class CDC;
class CDrawOutput;

class CHintLineSet {
public:
    CHintLineSet() = default;

    int GetLockStatus() const { return m_lock; }
    void SetLockStatus(int lock) { m_lock = lock; }

    // Appends the position and sorts the list.
    void AddNewHintLine(double position, int horizontal);
    // Later entries move down; an index outside the list changes nothing.
    void RemoveHintLine(int index, int horizontal);
    // 0.0 for an index outside the list.
    double GetHintLinePos(int index, int horizontal) const;
    void GetHintLinePos(CArray<double, double>& out, int horizontal) const;
    // Takes the entries in their order, unsorted.
    void SetHintLinePos(const CArray<double, double>& in, int horizontal);
    void ClearAllHintLine(int horizontal);

    // The line under the point: horizontal lines first, then vertical ones, each in list order,
    // the first closer than the tolerance. 1 when found (horizontal and index set), else 0.
    int GetHintLinePos(CDPoint point, int& horizontal, int& index, double tolerance) const;

    // Dotted blue lines across the clip rectangle; nothing while printing.
    void Draw(CDC* cdc, CDrawOutput* output, const CDRect& clip) const;

    // Snaps the point onto the lines: bit 1 when x moved, bit 2 when y moved. Nothing unless bit 1 of
    // `what` is set. A crossing of two lines within tolerance + 0.00001 wins over single lines.
    int GetNearHintPoint(CDPoint& point, double tolerance, unsigned long what) const;

    // Loading empties both lists first. A list whose count exceeds the bytes left is read as empty
    // and ends the reading there; what was read before stays.
    void Serialize(CArchive& ar);
    // Whether the last load read both lists whole.
    bool IsReadWhole() const { return m_bReadWhole; }

private:
    CArray<double, double>& List(int horizontal) { return horizontal ? m_horizontal : m_vertical; }
    const CArray<double, double>& List(int horizontal) const {
        return horizontal ? m_horizontal : m_vertical;
    }

    bool& Ascending(int horizontal) { return horizontal ? m_horizontalAscending : m_verticalAscending; }

    int m_lock = 0;
    bool m_bReadWhole = true;
    CArray<double, double> m_horizontal;
    CArray<double, double> m_vertical;
    // Whether each list is known to be in ascending order (adding then inserts in place).
    bool m_horizontalAscending = true;
    bool m_verticalAscending = true;
};

// Ascending order: each position in turn takes every strictly smaller later entry by a swap (a NaN
// stays where this leaves it).
void Sort(CArray<double, double>& list);
