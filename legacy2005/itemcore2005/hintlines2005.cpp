/*
 * Keeps two lists of guide-line positions, each paired by index with a list of words, and answers
 * hit tests, snapping and tiling queries on them. A non-zero horizontal argument selects the y
 * positions, zero the x positions. Adding a line sorts its list, but moving or replacing lines
 * does not, so the tile methods sort both lists before filtering them through InsideLines. An
 * index obtained earlier can therefore name another line after an add or a tile query.
 */
#include "legacy2005/itemcore2005/hintlines2005.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/base/archive.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"

namespace itemcore2005 {

// Equal positions may change places, and their words with them: 2, 2, 1 becomes 1, 2, 2 with the
// first 2 now last.
void Sort(CArray<double, double>& positions, CWordArray& words) {
    const INT_PTR n = positions.GetSize();
    const INT_PTR withWords = words.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (positions[j] < positions[i]) {
                std::swap(positions[i], positions[j]);
                if (i < withWords && j < withWords) std::swap(words[i], words[j]);
            }
}

void CHintLineSet::AddNewHintLine(double position, int horizontal, int word) {
    CArray<double, double>& list = List(horizontal);
    CWordArray& words = Words(horizontal);
    list.Add(position);
    // Only the low 16 bits are kept: 65537 is stored as 1.
    words.Add(WORD(word));
    Sort(list, words);
}

int CHintLineSet::GetHintLinePos(CDPoint point, int& horizontal, int& index, int& word,
                                 double tolerance) const {
    // The scan stops at the first hit, not the nearest. With lines at 10 and 12, point.y 11.8 and
    // tolerance 2, the answer is index 0. The comparison is strict, so a tolerance of 0 finds
    // nothing.
    for (INT_PTR i = 0; i < m_arrHZPos.GetSize(); ++i)
        if (std::fabs(m_arrHZPos[i] - point.y) < tolerance) {
            horizontal = 1;
            index = int(i);
            word = m_arrHZWord[i];
            return 1;
        }
    for (INT_PTR i = 0; i < m_arrVTPos.GetSize(); ++i)
        if (std::fabs(m_arrVTPos[i] - point.x) < tolerance) {
            horizontal = 0;
            index = int(i);
            word = m_arrVTWord[i];
            return 1;
        }
    return 0;
}

void CHintLineSet::SetHintLinePos(double position, int index, int horizontal) {
    CArray<double, double>& list = List(horizontal);
    // Leaving the order alone keeps the index valid while one line is moved repeatedly.
    if (index >= 0 && index < list.GetSize()) list[index] = position;
}

void CHintLineSet::GetHintLinePos(CArray<double, double>& positions, CWordArray& words,
                                  int horizontal) const {
    positions.Copy(List(horizontal));
    words.Copy(Words(horizontal));
}

void CHintLineSet::SetHintLinePos(CArray<double, double>& positions, CWordArray& words, int horizontal) {
    // Copies first: the caller may pass this set's own lists.
    CArray<double, double> newPositions;
    newPositions.Copy(positions);
    CWordArray newWords;
    // Sized by the positions, not by the words given: every position needs a word at its index,
    // because the hit test reads the word without checking the length.
    newWords.SetSize(newPositions.GetSize());
    for (INT_PTR i = 0; i < newPositions.GetSize(); ++i)
        newWords[i] = i < words.GetSize() ? words[i] : WORD(0);
    List(horizontal).Copy(newPositions);
    Words(horizontal).Copy(newWords);
}

void CHintLineSet::Draw(CDC* dc, CDrawOutput* output, CDRect& rect, COLORREF colour) const {
    if (!dc || !output || dc->IsPrinting()) return;
    // Dotted pens need a width of at most one pixel; width 0 gives one pixel under any mapping
    // mode.
    CPen pen(PS_DOT, 0, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    // XOR makes a second identical call restore the pixels that the first one changed.
    const int oldRop = dc->SetROP2(R2_XORPEN);
    // With an opaque background the gaps between the dots would be painted too.
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    for (INT_PTR i = 0; i < m_arrHZPos.GetSize(); ++i) {
        const double y = m_arrHZPos[i];
        output->DrawLine(dc, rect, CDPoint(rect.left, y), CDPoint(rect.right, y));
    }
    for (INT_PTR i = 0; i < m_arrVTPos.GetSize(); ++i) {
        const double x = m_arrVTPos[i];
        output->DrawLine(dc, rect, CDPoint(x, rect.top), CDPoint(x, rect.bottom));
    }
    dc->SetBkMode(oldBk);
    dc->SetROP2(oldRop);
    // The old pen goes back before the delete, since a pen still selected into a DC must not be
    // deleted.
    dc->SelectObject(oldPen);
    pen.DeleteObject();
}

int CHintLineSet::GetNearHintPoint(CDPoint& point, double tolerance) const {
    if (m_arrVTPos.GetSize() > 0 && m_arrHZPos.GetSize() > 0) {
        bool found = false;
        double best = 0.0;
        CDPoint crossing;
        for (INT_PTR v = 0; v < m_arrVTPos.GetSize(); ++v)
            for (INT_PTR h = 0; h < m_arrHZPos.GetSize(); ++h) {
                const double d = std::hypot(m_arrVTPos[v] - point.x, m_arrHZPos[h] - point.y);
                if (!found || d < best) {
                    // A NaN distance leaves found false, so the next crossing replaces it; a later
                    // NaN fails d < best and cannot displace a real one.
                    found = !std::isnan(d);
                    best = d;
                    crossing = CDPoint(m_arrVTPos[v], m_arrHZPos[h]);
                }
            }
        if (found && best < tolerance + kInside) {
            point = crossing;
            return 3;
        }
    }
    // Every line is measured from the point as given, so the last line near it wins.
    const CDPoint given = point;
    // Here each axis is tested alone, so 3 can also result without a crossing in reach. For lines
    // x = 10 and y = 20, point (13, 24) and tolerance 4.5, the crossing is 5 away, but the offsets
    // 3 and 4 both pass and the point still lands on (10, 20).
    int result = 0;
    for (INT_PTR v = 0; v < m_arrVTPos.GetSize(); ++v)
        if (std::fabs(m_arrVTPos[v] - given.x) < tolerance) {
            point.x = m_arrVTPos[v];
            result |= 1;
        }
    for (INT_PTR h = 0; h < m_arrHZPos.GetSize(); ++h)
        if (std::fabs(m_arrHZPos[h] - given.y) < tolerance) {
            point.y = m_arrHZPos[h];
            result |= 2;
        }
    return result;
}

void CHintLineSet::SortBoth() {
    Sort(m_arrHZPos, m_arrHZWord);
    Sort(m_arrVTPos, m_arrVTWord);
}

// Appends to out without emptying it, which GetSplitPos relies on to keep the edge it added first.
// The output follows the order of list, so callers sort beforehand. Duplicate positions are all
// kept, and each extra one counts as a further cut.
void CHintLineSet::InsideLines(const CArray<double, double>& list, double low, double high,
                               CArray<double, double>& out) {
    if (high < low) std::swap(low, high);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] > low + kInside && list[i] < high - kInside) out.Add(list[i]);
}

namespace {

// A tile number or count beyond the int range (tens of thousands of lines each way) saturates.
int Saturate(int64_t v) {
    // Only the upper end is tested, as both callers pass values of at least 1.
    return v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(v);
}

} // namespace

int CHintLineSet::GetSplitNumber(CDRect rect) {
    SortBoth();
    CArray<double, double> hs, vs;
    InsideLines(m_arrHZPos, rect.top, rect.bottom, hs);
    InsideLines(m_arrVTPos, rect.left, rect.right, vs);
    // Widened before multiplying so that the product cannot overflow int ahead of the saturation.
    // Two horizontal and three vertical cuts give 3 * 4 = 12 tiles.
    return Saturate((int64_t(hs.GetSize()) + 1) * (int64_t(vs.GetSize()) + 1));
}

// A point on a line belongs to the tile after it. With a horizontal cut at 50 and vertical cuts at
// 30 and 60, point (60, 70) has row 1 and column 2, so the tile is 1 * 3 + 2 + 1 = 6. A point
// outside rect is not refused but counted into the nearest edge tile.
int CHintLineSet::GetPagePos(CDPoint point, CDRect rect) {
    SortBoth();
    CArray<double, double> hs, vs;
    InsideLines(m_arrHZPos, rect.top, rect.bottom, hs);
    InsideLines(m_arrVTPos, rect.left, rect.right, vs);
    int64_t row = 0, col = 0;
    for (INT_PTR i = 0; i < hs.GetSize(); ++i)
        if (hs[i] < point.y + kInside) ++row;
    for (INT_PTR i = 0; i < vs.GetSize(); ++i)
        if (vs[i] < point.x + kInside) ++col;
    return Saturate(row * (int64_t(vs.GetSize()) + 1) + col + 1);
}

void CHintLineSet::GetSplitPos(CArray<double, double>& xs, CArray<double, double>& ys, CDRect rect) {
    SortBoth();
    xs.RemoveAll();
    ys.RemoveAll();
    xs.Add(rect.left);
    InsideLines(m_arrVTPos, rect.left, rect.right, xs);
    xs.Add(rect.right);
    ys.Add(rect.top);
    InsideLines(m_arrHZPos, rect.top, rect.bottom, ys);
    ys.Add(rect.bottom);
}

void CHintLineSet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_arrHZPos.Serialize(ar);
        m_arrVTPos.Serialize(ar);
        return;
    }
    m_arrHZPos.RemoveAll();
    m_arrVTPos.RemoveAll();
    try {
        m_arrHZPos.Serialize(ar);
        m_arrVTPos.Serialize(ar);
    } catch (CArchiveException&) {
        // A count beyond the bytes left or a stream that ends: the list being read stays empty.
    }
    // This runs after a failed read as well, so the word lists match whatever positions were kept.
    m_arrHZWord.RemoveAll();
    m_arrVTWord.RemoveAll();
    m_arrHZWord.SetSize(m_arrHZPos.GetSize());
    m_arrVTWord.SetSize(m_arrVTPos.GetSize());
    for (INT_PTR i = 0; i < m_arrHZWord.GetSize(); ++i)
        m_arrHZWord[i] = 0;
    for (INT_PTR i = 0; i < m_arrVTWord.GetSize(); ++i)
        m_arrVTWord[i] = 0;
}

} // namespace itemcore2005
