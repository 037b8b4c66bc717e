// Row and column layout of the character collection.
//
// One call lays out one row (horizontal text) or one column (vertical text) from the row's first
// position in two passes: the first places each character relative to the area's left (top) and
// finds where the row ends (fit test, forbidden-character corrections), the second applies the
// alignment style (shift, justification gap, indents) and writes the final x and y. Both passes
// are linear in the row's records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "geombase/drect.h"

namespace {
enum : unsigned { kTab = 9, kLineFeed = 10, kReturn = 13, kSpace = 32 };
// A code that makes the font table measure with the double-byte font slot.
constexpr unsigned kDoubleByteProbe = 0xB0A1;

struct Pos {
    int chunk = -1, record = -1;
};
} // namespace

int CWordInfoCollect::ComparePosition(int chunkA, int recordA, int chunkB, int recordB) const {
    if (chunkA == chunkB) return recordA < recordB ? -1 : recordA > recordB ? 1 : 0;
    // The chain is walked from A both ways at once, one chunk per step each way, so the cost is
    // the distance between the two chunks, not the length of the chain. B found neither way
    // counts as before A.
    int back = Valid(chunkA) ? GetPrevBlock(chunkA) : -1;
    int ahead = GetNextBlock(chunkA);
    for (int guard = 0; (back >= 0 || ahead >= 0) && guard <= int(m_chunks.size()); ++guard) {
        if (back == chunkB) return 1;
        if (ahead == chunkB) return -1;
        if (back >= 0) back = GetPrevBlock(back);
        if (ahead >= 0) ahead = GetNextBlock(ahead);
    }
    return 1;
}

int CWordInfoCollect::WordInThisRow(tagROWINFO* row, int chunk, int record) const {
    EDITINFO e;
    ClearEditInfo(e);
    int c = chunk, r = record;
    if (!GetPrevRealWord(c, r, &e, 0)) return 0;
    return ComparePosition(c, r, row->firstChunk, row->firstRecord) >= 0 &&
                   ComparePosition(c, r, row->lastChunk, row->lastRecord) <= 0
               ? 1
               : 0;
}

int CWordInfoCollect::Move(tagROWINFO& row, CDPoint& offset) {
    if (ComparePosition(row.firstChunk, row.firstRecord, row.lastChunk, row.lastRecord) > 0) return 1;
    int start = row.firstRecord;
    for (int c = row.firstChunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        const int end = c == row.lastChunk ? std::min(row.lastRecord, used - 2) : used - 2;
        tagWORDINFO* w = m_chunks[c];
        for (int i = std::max(start, 1); i <= end; ++i) {
            if (!IsCharacterRecord(w[i])) continue;
            w[i].SetDouble(w[i].GetDouble(0) + offset.x, 0);
            w[i].SetDouble(w[i].GetDouble(1) + offset.y, 1);
        }
        if (c == row.lastChunk) break;
        c = GetNextBlock(c);
        start = 1;
    }
    return 1;
}

namespace {
// The key of a code word's string as the forbidden lists hold it (its high byte and its low byte
// for a double-byte code, the byte of a single-byte one; a string ends at a zero byte), -1 for
// the empty string.
int CodeKey(unsigned code) {
    const unsigned high = (code >> 8) & 0xFF, low = code & 0xFF;
    if (high & 0x80) return low ? int(high << 8 | low) : int(high);
    if (high == 1 && low) return int(low);
    return -1;
}

// The key of a list entry's string; -1 for one no code's string equals.
int EntryKey(const char* s) {
    const size_t n = std::strlen(s);
    if (n == 1) return int(BYTE(s[0]));
    if (n == 2 && (BYTE(s[0]) & 0x80) && s[1]) return int(BYTE(s[0]) << 8 | BYTE(s[1]));
    return -1;
}
} // namespace

void CWordInfoCollect::CodeSet::Build(const CStringArray& list) {
    bits.assign(1024, 0);
    for (INT_PTR k = 0; k < list.GetSize(); ++k) {
        const int key = EntryKey(list[k].GetString());
        if (key >= 0) bits[size_t(key) >> 6] |= 1ull << (key & 63);
    }
}

bool CWordInfoCollect::CodeSet::Holds(unsigned code) const {
    const int key = CodeKey(code);
    return key >= 0 && !bits.empty() && (bits[size_t(key) >> 6] >> (key & 63) & 1);
}

int CWordInfoCollect::IsForbidHead(unsigned code) const {
    return m_headCodes.Holds(code) ? 1 : 0;
}

int CWordInfoCollect::IsForbidTail(unsigned code) const {
    return m_tailCodes.Holds(code) ? 1 : 0;
}

void CWordInfoCollect::ResetFlags(CStringArray& head, CStringArray& tail) {
    ++m_layoutRules;
    m_forbidHead.RemoveAll();
    m_forbidTail.RemoveAll();
    for (INT_PTR k = 0; k < head.GetSize(); ++k)
        m_forbidHead.Add(head[k]);
    for (INT_PTR k = 0; k < tail.GetSize(); ++k)
        m_forbidTail.Add(tail[k]);
    m_headCodes.Build(m_forbidHead);
    m_tailCodes.Build(m_forbidTail);
}

int CWordInfoCollect::LayoutHorzRowInfo(tagROWINFO* row, CDRect& area, int forward, int, int forbid,
                                        int justify) {
    return LayoutRow(row, area, forward != 0, forbid != 0, justify != 0, false);
}

int CWordInfoCollect::LayoutVertColInfo(tagROWINFO* row, CDRect& area, int forward, int, int forbid,
                                        int justify) {
    return LayoutRow(row, area, forward != 0, forbid != 0, justify != 0, true);
}

int CWordInfoCollect::LayoutRow(tagROWINFO* row, CDRect& area, bool forward, bool forbid, bool justify,
                                bool vertical) {
    CFontMetricCollect& fonts = FontTable();
    // Along a column there is no backward writing; forward only picks the side it stands on.
    const bool back = !vertical && !forward;
    const double W = vertical ? area.bottom - area.top : area.right - area.left;
    if (!(W > row->headIndent + row->tailIndent)) row->headIndent = row->tailIndent = 0;
    const double L = row->headIndent, R = row->tailIndent;

    // Step 1: the attributes in force at the start and the first character.
    EDITINFO e;
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.border = kNoBorder;
    Pos start{row->firstChunk, row->firstRecord};
    GetCurrentEditInfo(&e, start.chunk, start.record);
    Pos at = start;
    m_firstPass.clear();
    const bool any = GetNextRealWord(at.chunk, at.record, &e, 0) != 0;
    int style = e.align;
    Pos mark8, mark16, mark32;
    if (style & 32) mark32 = at;
    Pos lastBreak = at;
    Pos end{start.chunk, start.record - 1};

    double pen = back ? W - R : L;
    bool paraEnd = false, first = true, ended = false;
    int counter = 0;
    double rowAsc = 0, rowDesc = 0, borderMax = 0, prevAsc = 0, prevDesc = 0;
    bool tailFlag = false;
    double tailCorrection = 0;

    if (!any) {
        ended = true; // step 2: an empty row
    } else {
        for (;;) {
            tagWORDINFO& w = m_chunks[at.chunk][at.record];
            const bool headForbidden = IsForbidHead(w.code);
            const unsigned cls = w.code >> 8;
            double advance = 0, asc = 0, desc = 0;
            bool counted = false, alwaysAdvance = false, countAfter = false, stopBefore = false;
            const double bo = e.baseline;
            // Metrics of a double-byte character: width, and along a column its height.
            auto doubleByte = [&](double& a, double& d) {
                const double width = fonts.GetCWidthParas(&e, a, d);
                if (vertical) {
                    const double h = a + d;
                    const double ap = h > 0 ? a * width / h : 0, dp = h > 0 ? d * width / h : 0;
                    a = ap;
                    d = dp;
                    return h;
                }
                return width;
            };
            if (cls == 1 || cls == 2) {
                borderMax = std::max(borderMax, e.border);
                const unsigned code = w.code & 0xFF;
                e.code = w.code;
                e.showCode = w.code;
                if (cls == 2) {
                    e.chunk = at.chunk;
                    e.record = at.record;
                    const BYTE form = m_weiWord.GetRealWeiWord(BYTE(code), GetWeiWordStatus(&e));
                    e.code = e.showCode = w.code;
                    if (form >= 32) {
                        advance = fonts.GetEWidthParas(form, &e, asc, desc);
                        counted = true;
                    }
                } else if (code == kTab || code == kSpace) {
                    double a, d;
                    e.code = kDoubleByteProbe;
                    const double cw = fonts.GetCWidthParas(&e, a, d);
                    e.code = e.showCode = w.code;
                    advance = code == kTab ? 2 * cw : cw / 2;
                    fonts.GetEWidthParas(BYTE(code), &e, asc, desc);
                    counted = true;
                } else if (code == kReturn) {
                    if (!first) {
                        if (!vertical) {
                            paraEnd = true;
                            break; // the row ends before it, without correction
                        }
                        stopBefore = true;
                    } else {
                        if (!vertical) paraEnd = true;
                        e.code = kDoubleByteProbe;
                        doubleByte(asc, desc);
                        e.code = w.code;
                    }
                } else if (code == kLineFeed) {
                    if (!vertical) paraEnd = true;
                    asc = prevAsc;
                    desc = prevDesc;
                } else if (code >= 33) {
                    e.showCode = w.showCode;
                    advance = fonts.GetEWidthParas(BYTE(code), &e, asc, desc);
                    counted = true;
                }
            } else {
                e.code = w.code;
                advance = doubleByte(asc, desc);
                borderMax = std::max(borderMax, e.border);
                countAfter = true;
                alwaysAdvance = true;
            }
            if (stopBefore) {
                // A column ends before a carriage return; the corrections still apply.
                goto full;
            }
            if (counted) ++counter;
            {
                // Placement and the fit test.
                const double x = back ? pen - advance : pen;
                const double y = asc + bo;
                // First-pass places are kept aside: a character past the row's end is left as it
                // is, so that laying out one row touches the characters of that row only.
                m_firstPass.push_back({at.chunk, at.record, vertical ? desc - bo : x, vertical ? x : y});
                const bool overflow = back ? pen - advance < L : pen + advance > W + 0.2 * advance - R;
                if (overflow) goto full;
                if (countAfter) ++counter;
                const double step = advance + e.charSpace;
                if (alwaysAdvance || advance > 0) pen += back ? -step : step;
                rowAsc = std::max(rowAsc, asc + bo);
                rowDesc = std::max(rowDesc, desc - bo);
                prevAsc = asc;
                prevDesc = desc;
                end = at;
                if (e.align != style) {
                    style = e.align;
                    if (style & 8) {
                        mark8 = at;
                    } else if (style & 16) {
                        mark16 = at;
                    } else {
                        row->headIndent = row->tailIndent = 0;
                        mark8 = mark16 = Pos{};
                        if (style & 32) mark32 = at;
                    }
                }
                tailFlag = IsForbidTail(w.code) != 0;
                if (tailFlag) tailCorrection = advance + e.charSpace;
                if (!headForbidden) lastBreak = at;
            }
            first = false;
            if (!GetNextRealWord(at.chunk, at.record, &e, 1)) {
                paraEnd = true;
                ended = true;
                break;
            }
            continue;
        full:
            // Step 5: the row is full at the character at.
            if (forbid && !paraEnd && counter > 1) {
                EDITINFO scratch = e;
                if (tailFlag) {
                    Pos p = end;
                    GetPrevRealWord(p.chunk, p.record, &scratch, 1);
                    end = p;
                    pen += back ? tailCorrection : -tailCorrection;
                } else if (headForbidden) {
                    Pos p = lastBreak;
                    if (!GetPrevRealWord(p.chunk, p.record, &scratch, 1) ||
                        ComparePosition(p.chunk, p.record, start.chunk, start.record) < 0)
                        p = Pos{start.chunk, start.record - 1};
                    end = p;
                    pen += back ? advance : -advance;
                    --counter;
                }
            }
            break;
        }
    }
    // The last character the pass read (none past the text's end).
    m_reachChunk = ended ? -1 : at.chunk;
    m_reachRecord = ended ? -1 : at.record;
    // Along a column the paragraph-end flag says only that the text ended in it.
    if (vertical) paraEnd = ended;

    // Step 6: row metrics.
    const double H = rowAsc + rowDesc;
    row->lastChunk = end.chunk;
    row->lastRecord = end.record;
    row->rowSpace = e.rowSpace;
    double left, right, top, bottom, shift = 0, gap = 0, leftover;
    if (!vertical) {
        row->baseline = area.top + rowAsc;
        top = area.top;
        bottom = area.top + H + e.rowSpace;
        left = area.left + L;
        right = area.right - R;
        leftover = back ? pen : W - pen - R;
    } else {
        if (forward) {
            row->baseline = area.left + rowDesc;
            left = area.left;
            right = left + H + e.rowSpace;
        } else {
            row->baseline = area.right - rowAsc;
            right = area.right;
            left = right - H - e.rowSpace;
        }
        top = area.top + L;
        bottom = area.bottom - R;
        leftover = W - pen - R;
    }

    // Step 7: alignment by the row's style.
    const int n = justify ? counter : 0;
    if (!vertical) {
        if (style & 1) {
            shift = back ? -leftover / 2 : leftover / 2;
            left = area.left;
            right = area.right;
        } else if (style & 2) {
            if (!paraEnd && n > 1) {
                gap = leftover / (n - 1);
                leftover = 0;
            }
            if (back) {
                shift = 0;
                gap = 0;
            } else {
                shift = leftover;
            }
            left = area.left;
            right = area.right;
        } else if (style & 4 || (style & 24 && !paraEnd)) {
            gap = counter > 1 ? leftover / (counter - 1) : 0;
            left = area.left;
            right = area.right;
        } else if (style == 0) {
            if (!paraEnd && n > 1) {
                gap = leftover / (n - 1);
                leftover = 0;
            }
            shift = back ? -leftover : 0;
            left = area.left;
            right = area.right - leftover;
        }
    } else {
        if (style & 1) {
            shift = leftover / 2;
            top = area.top + shift;
            bottom = area.bottom - shift;
        } else if (style & 2) {
            if (!paraEnd && counter > 1) {
                gap = leftover / (counter - 1);
                leftover = 0;
            }
            shift = leftover;
            top += leftover;
        } else if (style & 4 || (style & 24 && !paraEnd)) {
            gap = counter > 1 ? leftover / (counter - 1) : 0;
            top = area.top;
            bottom = area.bottom;
        } else if (style == 0) {
            shift = 0;
            top = area.top;
            if (paraEnd) {
                bottom = area.bottom - leftover;
            } else if (n > 1) {
                gap = leftover / (n - 1);
                leftover = 0;
                bottom = area.bottom;
            }
        }
    }

    // Step 8: final positions.
    if (ComparePosition(end.chunk, end.record, start.chunk, start.record) >= 0) {
        const bool push = style & 32;
        bool pushing = false;
        size_t placed = 0;
        int k = 0;
        int from = start.record;
        for (int c = start.chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
            const int used = GetCurrBlockUsed(c);
            const int last = c == end.chunk ? std::min(end.record, used - 2) : used - 2;
            tagWORDINFO* w = m_chunks[c];
            for (int i = std::max(from, 1); i <= last; ++i) {
                if (!IsCharacterRecord(w[i])) continue;
                double x = w[i].GetDouble(0), y = w[i].GetDouble(1);
                for (size_t j = placed; j < m_firstPass.size(); ++j)
                    if (m_firstPass[j].chunk == c && m_firstPass[j].record == i) {
                        x = m_firstPass[j].v0;
                        y = m_firstPass[j].v1;
                        placed = j + 1;
                        break;
                    }
                if (!vertical) {
                    y = area.top + rowAsc - y;
                    x = area.left + shift + x;
                } else {
                    x = row->baseline - x;
                    y = area.top + shift + y;
                }
                double& along = vertical ? y : x;
                const double dir = back ? -1 : 1;
                if (push) {
                    if (c == mark32.chunk && i == mark32.record) pushing = true;
                    if (pushing) along += dir * leftover;
                } else {
                    along += dir * k * gap;
                    const unsigned code = w[i].code;
                    if (!((code >> 8) == 1 && (code & 0xFF) < 32 && (code & 0xFF) != kTab)) ++k;
                }
                if (c == mark8.chunk && i == mark8.record)
                    row->headIndent = vertical ? y - area.top : x - area.left;
                if (c == mark16.chunk && i == mark16.record)
                    row->tailIndent = vertical ? area.bottom - y : area.right - x;
                w[i].SetDouble(x, 0);
                w[i].SetDouble(y, 1);
            }
            if (c == end.chunk) break;
            c = GetNextBlock(c);
            from = 1;
        }
    }

    // Step 9: the border widens the row; the record keeps a further 0.1.
    area = CDRect(left - borderMax, top - borderMax, right + borderMax, bottom + borderMax);
    row->left = area.left - 0.1;
    row->top = area.top - 0.1;
    row->right = area.right + 0.1;
    row->bottom = area.bottom + 0.1;
    return ended ? 1 : 0;
}
