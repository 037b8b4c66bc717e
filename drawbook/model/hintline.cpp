/*
 * Keeps two lists of guide positions and answers hit tests, snapping and drawing from them. Each
 * list is paired with a flag saying whether it is known to be ascending, and the methods that
 * change a list keep its flag in step. AddNewHintLine relies on that flag to insert by binary
 * search, and otherwise appends and sorts the whole list. Lines are addressed by their index in
 * the list, so an index found by a hit test holds only until the list changes. The flags are not
 * stored in the archive but worked out again after loading.
 */
#include "drawbook/model/hintline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"

namespace {

// The negated <= makes a NaN beside another entry count as out of order, while equal neighbours
// pass. An empty list and a single entry count as ascending.
bool IsAscending(const CArray<double, double>& list) {
    for (INT_PTR i = 1; i < list.GetSize(); ++i)
        if (!(list[i - 1] <= list[i])) return false;
    return true;
}

} // namespace

void Sort(CArray<double, double>& list) {
    const INT_PTR n = list.GetSize();
    double* a = list.GetData();
    if (IsAscending(list)) return; // the swaps would move nothing
    // A NaN breaks the strict ordering that std::stable_sort requires, so a list with one goes to
    // the swap loop below.
    if (std::none_of(a, a + n, [](double v) { return std::isnan(v); })) {
        // Without NaN the swaps end in ascending order; equal values are interchangeable.
        std::stable_sort(a, a + n);
        return;
    }
    // Comparisons with NaN are false, so a NaN is never swapped and the others are exchanged
    // around it: {3, NaN, 1} becomes {1, NaN, 3}.
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (a[j] < a[i]) std::swap(a[i], a[j]);
}

void CHintLineSet::AddNewHintLine(double position, int horizontal) {
    CArray<double, double>& list = List(horizontal);
    bool& ascending = Ascending(horizontal);
    // Binary search needs an ascending list and a comparable value; without either, the entry
    // takes the append and sort path.
    if (!std::isnan(position) && ascending) {
        const double* a = list.GetData();
        // upper_bound puts the new line after equal ones: adding 20 to {10, 20, 20, 30} inserts at
        // index 3.
        const INT_PTR at = std::upper_bound(a, a + list.GetSize(), position) - a;
        list.InsertAt(at, position);
        return;
    }
    // This sorts the whole list, so entries that SetHintLinePos left unsorted change their indices
    // here.
    list.Add(position);
    Sort(list);
    ascending = IsAscending(list);
}

void CHintLineSet::RemoveHintLine(int index, int horizontal) {
    CArray<double, double>& list = List(horizontal);
    // Removal cannot disturb an ascending list, so the flag is left alone. A flag that is false
    // may stay so although the remaining entries are now in order; that only costs the slower path
    // at the next add.
    if (index >= 0 && index < list.GetSize()) list.RemoveAt(index); // the order stays as it was
}

double CHintLineSet::GetHintLinePos(int index, int horizontal) const {
    const CArray<double, double>& list = List(horizontal);
    return index >= 0 && index < list.GetSize() ? list[index] : 0.0;
}

void CHintLineSet::GetHintLinePos(CArray<double, double>& out, int horizontal) const {
    out.Copy(List(horizontal));
}

void CHintLineSet::SetHintLinePos(const CArray<double, double>& in, int horizontal) {
    List(horizontal).Copy(in);
    // The entries keep the caller's order, so the flag has to be worked out from what came in.
    Ascending(horizontal) = IsAscending(in);
}

void CHintLineSet::ClearAllHintLine(int horizontal) {
    List(horizontal).RemoveAll();
    Ascending(horizontal) = true;
}

int CHintLineSet::GetHintLinePos(CDPoint point, int& horizontal, int& index, double tolerance) const {
    for (INT_PTR i = 0; i < m_horizontal.GetSize(); ++i) {
        // The comparison is strict, so a tolerance of 0 finds nothing, not even a line exactly
        // under the point. When no line matches, horizontal and index keep their old values.
        if (std::fabs(m_horizontal[i] - point.y) < tolerance) {
            horizontal = 1;
            index = int(i);
            return 1;
        }
    }
    for (INT_PTR i = 0; i < m_vertical.GetSize(); ++i) {
        if (std::fabs(m_vertical[i] - point.x) < tolerance) {
            horizontal = 0;
            index = int(i);
            return 1;
        }
    }
    return 0;
}

void CHintLineSet::Draw(CDC* cdc, CDrawOutput* output, const CDRect& clip) const {
    if (cdc == nullptr || output == nullptr || cdc->IsPrinting()) return;
    CPen pen(PS_DOT, 0, RGB(0, 0, 255));
    CPen* old = cdc->SelectObject(&pen);
    for (INT_PTR i = 0; i < m_horizontal.GetSize(); ++i) {
        const double y = m_horizontal[i];
        output->DrawLine(cdc, clip, CDPoint(clip.left, y), CDPoint(clip.right, y));
    }
    for (INT_PTR i = 0; i < m_vertical.GetSize(); ++i) {
        const double x = m_vertical[i];
        output->DrawLine(cdc, clip, CDPoint(x, clip.top), CDPoint(x, clip.bottom));
    }
    // The earlier pen goes back before pen is destroyed at the end of the method, because a GDI
    // pen must not be deleted while it is selected into a device context.
    if (old != nullptr) cdc->SelectObject(old);
}

int CHintLineSet::GetNearHintPoint(CDPoint& point, double tolerance, unsigned long what) const {
    if ((what & 1) == 0) return 0;
    if (m_vertical.GetSize() > 0 && m_horizontal.GetSize() > 0) {
        double best = 0.0;
        CDPoint nearest;
        bool found = false;
        for (INT_PTR v = 0; v < m_vertical.GetSize(); ++v) {
            for (INT_PTR h = 0; h < m_horizontal.GetSize(); ++h) {
                const CDPoint crossing(m_vertical[v], m_horizontal[h]);
                const double d = std::hypot(crossing.x - point.x, crossing.y - point.y);
                // A strict comparison keeps the first of several equally near crossings, going
                // through the vertical lines first and the horizontal ones within each.
                if (!found || d < best) {
                    best = d;
                    nearest = crossing;
                    found = true;
                }
            }
        }
        // The small addition lets a tolerance of 0 still accept a point exactly on a crossing.
        // With lines x = 10 and y = 20, point (10.3, 20.4) is 0.5 away and snaps at a tolerance of
        // 0.6.
        if (best < tolerance + 0.00001) {
            point = nearest;
            return 3;
        }
    }
    // Each axis is now tried by itself, and both may still snap: offsets of 0.8 and 0.8 are about
    // 1.13 from the crossing, too far for a tolerance of 1, yet each axis is within it and the
    // result is 3.
    int result = 0;
    for (INT_PTR v = 0; v < m_vertical.GetSize(); ++v) {
        if (std::fabs(m_vertical[v] - point.x) < tolerance) {
            point.x = m_vertical[v];
            result |= 1;
        }
    }
    for (INT_PTR h = 0; h < m_horizontal.GetSize(); ++h) {
        if (std::fabs(m_horizontal[h] - point.y) < tolerance) {
            point.y = m_horizontal[h];
            result |= 2;
        }
    }
    return result;
}

void CHintLineSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_horizontal.Serialize(ar);
        m_vertical.Serialize(ar);
        return;
    }
    m_horizontal.RemoveAll();
    m_vertical.RemoveAll();
    // Stays false unless both lists are read to their end, so IsReadWhole also reports a failure
    // in the second list alone.
    m_bReadWhole = false;
    try {
        m_horizontal.Serialize(ar);
        m_vertical.Serialize(ar);
        m_bReadWhole = true;
    } catch (CArchiveException&) {
        // A count beyond the bytes left, or a stream that ends: the list being read stays empty.
    }
    // Done after a failed load too, since the horizontal list may have been read before the
    // failure.
    m_horizontalAscending = IsAscending(m_horizontal);
    m_verticalAscending = IsAscending(m_vertical);
}
