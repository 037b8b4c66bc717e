// Table lines: the part pool, run edits on one line and on every line, restyling and hairlines.
// A line's parts are walked from its head; every edit leaves the line compressed (no empty part,
// no two neighbours of equal style), so a line costs one record per style change.
#include "drawbook/model/tableline.h"

#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "geombase/matric.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"

// Widths within 0.00001 count as equal, so 0.5 and 0.500004 are one style and neighbouring parts
// with them are merged. Type and colour must match exactly, even for hidden parts.
bool CLineStyle::operator==(const CLineStyle& other) const {
    return m_nType == other.m_nType && m_nColor == other.m_nColor &&
           std::fabs(m_dWidth - other.m_dWidth) <= 0.00001;
}

CTableLine::CTableLine() : m_pool(kPoolStep, tagLinePart{}) {}

CTableLine::CTableLine(int lineType, int lines, int units) : CTableLine() {
    // The unit count is set before the lines are added, because each new line gets one part of
    // that length.
    m_nUnits = uint16_t(std::clamp(units, 0, 65535));
    m_nLineType = lineType;
    AddLinesAfter(-1, CLineStyle(1, 0, 0.0), lines);
}

CTableLine::~CTableLine() = default;

// Heads, links and free list are indices into the pool, so they are only valid when copied
// together with it. The refusal mark is copied as well.
CTableLine& CTableLine::operator=(const CTableLine& other) {
    if (this == &other) return *this;
    m_arrLineHead.Copy(other.m_arrLineHead);
    m_nCapacity = other.m_nCapacity;
    m_nNextFresh = other.m_nNextFresh;
    m_nUnits = other.m_nUnits;
    m_pool = other.m_pool;
    m_arrFree.Copy(other.m_arrFree);
    m_nLineType = other.m_nLineType;
    m_pDrawBook = other.m_pDrawBook;
    m_bRefused = other.m_bRefused;
    return *this;
}

// Nothing is cleared here: the new lines go in front of those already present, so a caller who
// wants exactly this many has to start from an empty set.
int CTableLine::SetNewSize(int lineType, int lines, int units, double width) {
    m_nLineType = lineType;
    if (units < 0 || units > 65535) {
        m_bRefused = true;
        return 0;
    }
    m_nUnits = uint16_t(units);
    return AddLinesAfter(-1, CLineStyle(1, 0, width), lines);
}

// --- the pool ---

int CTableLine::InsertLinePartAfter(int length, CLineStyle style, int after) {
    // Takes a record from the free list, else the next fresh one, else enlarges the pool by a
    // step. It returns 0 when the pool is full. With after 0 the record is linked to nothing, and
    // the caller must store its index as a head.
    int index;
    if (m_arrFree.GetSize() > 0) {
        index = m_arrFree[m_arrFree.GetSize() - 1];
        m_arrFree.RemoveAt(m_arrFree.GetSize() - 1);
    } else {
        if (m_nNextFresh >= m_nCapacity) {
            if (m_nCapacity + kPoolStep > kMaxCapacity) {
                m_bRefused = true; // 16-bit indices: no record beyond the largest pool
                return 0;
            }
            m_nCapacity = uint16_t(m_nCapacity + kPoolStep);
            // Resizing may move the records, so a reference to a part taken before an insertion
            // must not be used after it. Callers keep indices or copies instead.
            m_pool.resize(m_nCapacity, tagLinePart{});
        }
        index = m_nNextFresh++;
    }
    tagLinePart& p = Part(index);
    p.nLength = length;
    p.style = style;
    p.nNext = 0;
    if (after > 0) {
        // The new part takes over the successor before the predecessor is redirected; the other
        // way round the rest of the chain would be lost.
        p.nNext = Part(after).nNext;
        Part(after).nNext = index;
    }
    return index;
}

int CTableLine::InsertLinePartAfter(int length, int styleType, int after) {
    return InsertLinePartAfter(length, CLineStyle(styleType, 0, 0.0), after);
}

// Takes a part out of its line and returns the one that followed, so a walk can go on from there.
// prev must be the part directly before it, or 0 when it is the head. The units of the part go
// with it; the caller keeps the line's length right.
int CTableLine::Unlink(int line, int prev, int part) {
    const int next = Part(part).nNext;
    if (prev == 0)
        m_arrLineHead[line] = WORD(next);
    else
        Part(prev).nNext = next;
    m_arrFree.Add(WORD(part));
    return next;
}

// A result of 0 has two meanings: nothing was removed, or the removed part was the last of its
// line.
int CTableLine::RemoveLinePart(int line, int part) {
    if (!HasLine(line) || part <= 0) return 0;
    int prev = 0;
    for (int p = m_arrLineHead[line]; p; prev = p, p = Part(p).nNext)
        if (p == part) return Unlink(line, prev, part);
    return 0;
}

// Only the indices go to the free list; the records keep their links, which is why the walk can
// continue. The head stored for the line is not touched, so the caller has to drop it.
void CTableLine::ReleaseChain(int head) {
    for (int p = head; p; p = Part(p).nNext)
        m_arrFree.Add(WORD(p));
}

// Copies a chain part by part and returns the new head. If the pool runs out, the records made so
// far are released again. 0 also stands for an empty source, so callers must tell the two cases
// apart.
int CTableLine::NewChainLike(int head) {
    int first = 0, last = 0;
    for (int p = head; p; p = Part(p).nNext) {
        // A copy, not a reference, since the insertion below may move the pool.
        const tagLinePart src = Part(p);
        const int made = InsertLinePartAfter(src.nLength, src.style, last);
        if (!made) {
            if (first) ReleaseChain(first);
            return 0;
        }
        if (!first) first = made;
        last = made;
    }
    return first;
}

// --- whole lines ---

int CTableLine::AddLinesAfter(int after, CLineStyle style, int count) {
    // -1 inserts in front, and a position past the end appends: with 3 lines, 9 becomes 2 and the
    // first new line gets index 3.
    after = std::clamp(after, -1, GetLineNumbers() - 1);
    for (int k = 0; k < count; ++k) {
        int head = 0;
        // Lines of 0 units have no part and keep head 0. When the pool is full, the lines added
        // before that stay.
        if (m_nUnits > 0 && !(head = InsertLinePartAfter(m_nUnits, style, 0))) return 0;
        m_arrLineHead.InsertAt(after + 1 + k, WORD(head));
    }
    return 1;
}

int CTableLine::AddLinesAfter(int after, int styleType, int count) {
    return AddLinesAfter(after, CLineStyle(styleType, 0, 0.0), count);
}

int CTableLine::CopyLinesAfter(int line, int count) {
    if (!HasLine(line)) return 0;
    for (int k = 0; k < count; ++k) {
        const int head = NewChainLike(m_arrLineHead[line]);
        // A copied head of 0 is a failure only if the source line has parts.
        if (!head && m_arrLineHead[line]) return 0;
        m_arrLineHead.InsertAt(line + 1, WORD(head));
    }
    return 1;
}

int CTableLine::DeleteLinesAfter(int after, int count) {
    for (int k = 0; k < count; ++k) {
        // The index stays the same in every round because the following lines move up. If the
        // lines run out, the result is 0 and those already deleted stay deleted.
        if (!HasLine(after + 1)) return 0;
        ReleaseChain(m_arrLineHead[after + 1]);
        m_arrLineHead.RemoveAt(after + 1);
    }
    return 1;
}

// --- units of every line ---

int CTableLine::CopyPartsAfter(int unit, int count) {
    // The limit is tested before any line is touched. The one-line edits do not change m_nUnits,
    // so it is updated once after the loop.
    if (m_nUnits + count > 65535 || count < 0) {
        m_bRefused = true;
        return 0;
    }
    for (int line = 0; line < GetLineNumbers(); ++line)
        CopyPartsAfter(line, unit, count);
    m_nUnits = uint16_t(m_nUnits + count);
    return 1;
}

int CTableLine::DeletePartsAfter(int after, int count) {
    // Cuts the count to the units that exist: with 10 units, after 7 and count 5, only 10 - 8 = 2
    // go. after must be below the unit count, as std::clamp needs an upper bound not under the
    // lower.
    count = std::clamp(count, 0, m_nUnits - std::max(after + 1, 0));
    for (int line = 0; line < GetLineNumbers(); ++line)
        DeletePartsAfter(line, after, count);
    m_nUnits = uint16_t(m_nUnits - count);
    return 1;
}

int CTableLine::AddPartsAfter(int after, int styleType, int count) {
    if (m_nUnits + count > 65535 || count < 0) {
        m_bRefused = true;
        return 0;
    }
    // The results for single lines are not passed on; a pool that ran full in the loop shows in
    // m_bRefused, not in the return value.
    for (int line = 0; line < GetLineNumbers(); ++line)
        AddPartsAfter(line, after, styleType, count);
    m_nUnits = uint16_t(m_nUnits + count);
    return 1;
}

// --- units of one line ---

int CTableLine::GetLinePartIndex(int line, int unit, int& offset) const {
    // Subtracts part lengths until the unit falls inside one: with lengths 3 and 4, unit 5 gives
    // the second part and offset 2. Past the end both the index and the offset are 0.
    offset = 0;
    if (!HasLine(line)) return 0;
    int p = m_arrLineHead[line];
    while (p && unit >= m_pool[size_t(p)].nLength) {
        unit -= m_pool[size_t(p)].nLength;
        p = m_pool[size_t(p)].nNext;
    }
    if (p) offset = unit;
    return p;
}

int CTableLine::AddPartsAfter(int line, int after, CLineStyle style, int count) {
    if (!HasLine(line) || count <= 0) return 0;
    // An empty line gets its first part here, which also serves edits that have just deleted all
    // units of the line.
    if (!m_arrLineHead[line]) {
        const int made = InsertLinePartAfter(count, style, 0);
        m_arrLineHead[line] = WORD(made);
        return made ? 1 : 0;
    }
    int o = -1;
    int p = after < 0 ? m_arrLineHead[line] : GetLinePartIndex(line, after, o);
    if (!p) {
        // After the line's end: the units go last.
        for (p = m_arrLineHead[line]; Part(p).nNext; p = Part(p).nNext) {
        }
        o = Part(p).nLength - 1;
    }
    // Copied because the insertions below may move the pool.
    const tagLinePart here = Part(p);
    if (here.style == style) {
        Part(p).nLength += count;
    } else if (o < here.nLength - 1) {
        // Splits the part: from length 5 with o = 1 and count 2 come 2, the new 2, and 5 - 1 - 1 =
        // 3. In front of the line o is -1, so the old head drops to 0 units, the rest gets its
        // full length, and CompressLine removes the empty head.
        const int made = InsertLinePartAfter(count, style, p);
        if (!made) return 0;
        if (!InsertLinePartAfter(here.nLength - o - 1, here.style, made)) return 0;
        Part(p).nLength = o + 1;
    } else if (here.nNext && Part(here.nNext).style == style) {
        // The units go between two parts and match the second, so lengthening it saves a record.
        Part(here.nNext).nLength += count;
    } else if (!InsertLinePartAfter(count, style, p)) {
        return 0;
    }
    CompressLine(line);
    return 1;
}

int CTableLine::AddPartsAfter(int line, int after, int styleType, int count) {
    return AddPartsAfter(line, after, CLineStyle(styleType, 0, 0.0), count);
}

int CTableLine::CopyPartsAfter(int line, int unit, int count) {
    int o;
    // The units are added by lengthening the part that holds the unit, so they take its style, no
    // record is needed and the pool cannot refuse. A negative unit copies the first one.
    const int p = unit < 0 && HasLine(line) ? m_arrLineHead[line] : GetLinePartIndex(line, unit, o);
    if (!p) return 0;
    Part(p).nLength += count;
    return 1;
}

int CTableLine::DeletePartsAfter(int line, int after, int count) {
    if (!HasLine(line) || count <= 0) return 0;
    int o;
    int prev = 0;
    int p = m_arrLineHead[line];
    // The first unit to go is after + 1. With lengths 3, 4, 2, after 1 and count 4, the first part
    // keeps 2, the second loses 3 and keeps 1, and the line ends as 2, 1, 2.
    int unit = std::max(after + 1, 0);
    while (p && unit >= Part(p).nLength) {
        unit -= Part(p).nLength;
        prev = p;
        p = Part(p).nNext;
    }
    o = unit;
    if (!p) return 0;
    const int tail = Part(p).nLength - o;
    if (tail < count) {
        Part(p).nLength = o;
        count -= tail;
    } else {
        Part(p).nLength -= count;
        count = 0;
    }
    int next;
    // The cut began at the part's first unit and took all of it. prev then stays on the part
    // before, so that the next Unlink joins the right neighbours.
    if (Part(p).nLength == 0) {
        next = Unlink(line, prev, p);
    } else {
        prev = p;
        next = Part(p).nNext;
    }
    while (count > 0 && next) {
        if (Part(next).nLength > count) {
            Part(next).nLength -= count;
            count = 0;
            break;
        }
        count -= Part(next).nLength;
        next = Unlink(line, prev, next);
    }
    // The parts on both sides of the gap may now have the same style.
    CompressLine(line);
    return 1;
}

int CTableLine::CompressLine(int line) {
    if (!HasLine(line)) return 0;
    int changed = 0;
    // Empty parts first, so that the parts on both sides of one are compared afterwards.
    for (int prev = 0, p = m_arrLineHead[line]; p;) {
        if (Part(p).nLength == 0) {
            p = Unlink(line, prev, p);
            changed = 1;
        } else {
            prev = p;
            p = Part(p).nNext;
        }
    }
    for (int p = m_arrLineHead[line]; p;) {
        const int n = Part(p).nNext;
        // After a merge p stays where it is, so three or more equal parts in a row end up as one.
        // The first part's style is kept, including its width when the two differ within the
        // tolerance.
        if (n && Part(n).style == Part(p).style) {
            Part(p).nLength += Part(n).nLength;
            Unlink(line, p, n);
            changed = 1;
        } else {
            p = n;
        }
    }
    return changed;
}

CLineStyle CTableLine::GetLinePartStyle(int line, int unit) const {
    int o;
    const int p = GetLinePartIndex(line, unit, o);
    return p ? m_pool[size_t(p)].style : CLineStyle();
}

// Gives the length of the whole part that holds the unit, not what is left of it from that unit
// on.
int CTableLine::GetLinePartLength(int line, int unit) const {
    int o;
    const int p = GetLinePartIndex(line, unit, o);
    return p ? m_pool[size_t(p)].nLength : 0;
}

// Takes a pool index, not a line. 0 and indices outside the pool give 0, but a free record is not
// told apart from one in use.
int CTableLine::GetLinePartLength(int part) const {
    return part > 0 && part < m_nCapacity ? m_pool[size_t(part)].nLength : 0;
}

// Type 0 is a hidden part. A line without parts counts as null, while a line number that does not
// exist gives 0.
int CTableLine::IsThisLineNull(int line) const {
    if (!HasLine(line)) return 0;
    for (int p = m_arrLineHead[line]; p; p = m_pool[size_t(p)].nNext)
        if (m_pool[size_t(p)].style.m_nType != 0) return 0;
    return 1;
}

// Finds the longest visible stretch around a unit, whatever the visible styles in it. With visible
// 2, hidden 1, visible 3, visible 2, hidden 1, unit 4 gives start 3 and end 7. When the unit is
// hidden or absent the result is 0 and start and end are left alone.
int CTableLine::GetMaxVisibleParts(int line, int unit, int& start, int& end) const {
    if (!HasLine(line)) return 0;
    int o;
    const int hold = GetLinePartIndex(line, unit, o);
    if (!hold || m_pool[size_t(hold)].style.m_nType == 0) return 0;
    start = 0;
    int at = 0;
    bool past = false;
    end = -1;
    for (int p = m_arrLineHead[line]; p; p = m_pool[size_t(p)].nNext) {
        const tagLinePart& part = m_pool[size_t(p)];
        if (p == hold) past = true;
        if (part.style.m_nType == 0) {
            if (!past)
                start = at + part.nLength;
            else {
                end = at - 1;
                break;
            }
        }
        at += part.nLength;
        end = at - 1;
    }
    return 1;
}

// --- styles ---

int CTableLine::ChangePartsStyle(int line, int from, int to, CLineStyle style, int mode) {
    if (!HasLine(line) || to < from) return 0;
    // Mode 2 restyles the whole range, 1 only its visible parts and 3 only its hidden ones; other
    // modes change nothing and still return 1.
    if (mode == 2) {
        // Deleting first hands records back before the new run asks for one. The range must lie
        // within the line, because the deletion stops at the line's end while the full count is
        // added again.
        DeletePartsAfter(line, from - 1, to - from + 1);
        AddPartsAfter(line, from - 1, style, to - from + 1);
    } else if (mode == 1 || mode == 3) {
        for (int u = from; u <= to;) {
            int o;
            const int p = GetLinePartIndex(line, u, o);
            if (!p) break;
            // u - o is the part's first unit. For a part over units 4 to 9 and u = 6, o is 2 and
            // the part ends at 6 - 2 + 6 - 1 = 9; with to = 7 the piece ends at 7.
            const int last = std::min(to, u - o + Part(p).nLength - 1);
            const bool visible = Part(p).style.m_nType != 0;
            if (visible == (mode == 1)) {
                DeletePartsAfter(line, u - 1, last - u + 1);
                AddPartsAfter(line, u - 1, style, last - u + 1);
            }
            // Goes on by unit number and looks the part up again, since the edit may have freed or
            // merged the record p stood for.
            u = last + 1;
        }
    } else {
        return 1;
    }
    CompressLine(line);
    return 1;
}

int CTableLine::ChangePartsStyle(int line, int from, int to, int styleType, int mode) {
    return ChangePartsStyle(line, from, to, CLineStyle(styleType, 0, 0.0), mode);
}

int CTableLine::ChangeLinesStyle(int firstLine, int fromUnit, int lastLine, int toUnit, CLineStyle style,
                                 int mode) {
    // Line numbers that do not exist are passed over, and the result is 1 regardless.
    for (int line = firstLine; line <= lastLine; ++line)
        ChangePartsStyle(line, fromUnit, toUnit, style, mode);
    return 1;
}

int CTableLine::ChangeLinesStyle(int firstLine, int fromUnit, int lastLine, int toUnit, int styleType,
                                 int mode) {
    return ChangeLinesStyle(firstLine, fromUnit, lastLine, toUnit, CLineStyle(styleType, 0, 0.0), mode);
}

// left and right are line numbers, top and bottom are units along the line, whatever the
// orientation.
int CTableLine::ChangeLinesStyle(tagRECT lines, CLineStyle style, int mode) {
    return ChangeLinesStyle(lines.left, lines.top, lines.right, lines.bottom, style, mode);
}

int CTableLine::ChangeLinesStyle(tagRECT lines, int styleType, int mode) {
    return ChangeLinesStyle(lines.left, lines.top, lines.right, lines.bottom, styleType, mode);
}

int CTableLine::CopyPartsFrom(int dstLine, int srcLine, int from, int to) {
    // The same line is refused because its units are deleted before the source is read.
    if (dstLine == srcLine || !HasLine(dstLine) || !HasLine(srcLine) || to < from) return 0;
    DeletePartsAfter(dstLine, from - 1, to - from + 1);
    for (int u = from; u <= to;) {
        int o;
        const int p = GetLinePartIndex(srcLine, u, o);
        if (!p) break;
        const int last = std::min(to, u - o + Part(p).nLength - 1);
        // Each piece goes directly behind the one before, so the gap fills from left to right. The
        // source must cover the range, or the target stays shorter than it was.
        AddPartsAfter(dstLine, u - 1, Part(p).style, last - u + 1);
        u = last + 1;
    }
    CompressLine(dstLine);
    return 1;
}

int CTableLine::ChangeLineColor(int colour) {
    for (int line = 0; line < GetLineNumbers(); ++line) {
        for (int p = m_arrLineHead[line]; p; p = Part(p).nNext)
            if (Part(p).style.m_nType != 0) Part(p).style.m_nColor = colour;
        // Neighbours that differed only in colour are equal now and have to be merged. Hidden
        // parts keep their colour.
        CompressLine(line);
    }
    return 1;
}

// --- drawing ---

void CTableLine::DrawLines(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint origin,
                           CArray<double, double>& across, CArray<double, double>& along, CMatric* matrix) {
    if (!dc || !output) return;
    const bool horizontal = m_nLineType == 1;
    // Running sums of the unit sizes: 10, 20, 15 become 0, 10, 30, 45, and a part from unit 1 with
    // length 2 runs from 10 to 45.
    std::vector<double> alongAt(size_t(along.GetSize()) + 1, 0.0);
    for (INT_PTR k = 0; k < along.GetSize(); ++k)
        alongAt[size_t(k) + 1] = alongAt[size_t(k)] + along[k];
    double acrossAt = 0.0;
    for (int line = 0; line < GetLineNumbers(); ++line) {
        if (line > 0 && line - 1 < across.GetSize()) acrossAt += across[line - 1];
        int unit = 0;
        for (int p = m_arrLineHead[line]; p; p = Part(p).nNext) {
            const tagLinePart& part = Part(p);
            // Both ends are held within the sums, so a line with more units than there are sizes
            // ends at the last position.
            const int s = std::min<int>(unit, int(alongAt.size()) - 1);
            const int e = std::min<int>(unit + part.nLength, int(alongAt.size()) - 1);
            // Counted before hidden parts are skipped, or the parts after them would be drawn too
            // far forward.
            unit += part.nLength;
            if (part.style.m_nType == 0) continue;
            CDPoint a = horizontal ? CDPoint(origin.x + alongAt[size_t(s)], origin.y + acrossAt)
                                   : CDPoint(origin.x + acrossAt, origin.y + alongAt[size_t(s)]);
            CDPoint b = horizontal ? CDPoint(origin.x + alongAt[size_t(e)], origin.y + acrossAt)
                                   : CDPoint(origin.x + acrossAt, origin.y + alongAt[size_t(e)]);
            if (matrix) {
                // The origin is already included, so the matrix acts on the placed points.
                a = a * *matrix;
                b = b * *matrix;
            }
            // GDI draws a pen of width 0 one pixel wide at any scale; the stored line width plays
            // no part here. Without a book the colour is black.
            CPen pen(PS_DASHDOT, 0, m_pDrawBook ? m_pDrawBook->GetRGBColor(part.style.m_nColor) : 0);
            CPen* old = dc->SelectObject(&pen);
            output->DrawLine(dc, clip, a, b);
            // The old pen goes back before the new one is deleted, since a GDI pen must not be
            // deleted while selected into a device context.
            dc->SelectObject(old);
            pen.DeleteObject();
        }
    }
}
