// HPGL plot files: pen-up and pen-down moves into rings (2D) or into the tool paths of one
// engraving record (3D), read in byte blocks by command parsers that keep the pen state.
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawbook/output/gcodeshared.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "drawbook/output/joinrings.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

using namespace importers;

namespace {

// One plotter unit in millimetres, 1016 to the inch, which is 0.025: a coordinate of 400 becomes
// 10.
constexpr double kUnit = 25.4 / 1016;
// The most points one 3D path gets before Process3DCommand starts another.
constexpr int kPathSplit = 60000;
// Coordinates beyond any plotter's range are held at this size.
constexpr double kMaxValue = 1e12;

// The cast matters because isalpha is undefined for negative values, which a plain char above 127
// can have.
bool IsLetter(char c) {
    return std::isalpha((unsigned char)c) != 0;
}

// The numbers up to the next letter; false when the data ends first. p is left on the letter.
bool CollectNumbers(const char* buffer, int& p, int end, std::vector<double>& out) {
    // Anything that cannot start a number counts as a separator, so "10,-5" and "10-5" both give
    // 10 and -5. When the data ends first, the last number may be cut in the middle, so the caller
    // must not use the list.
    out.clear();
    while (p < end && !IsLetter(buffer[p])) {
        const char c = buffer[p];
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            bool neg = false;
            if (c == '-') neg = true, ++p;
            double v = 0;
            while (p < end && buffer[p] >= '0' && buffer[p] <= '9') {
                // The cap is applied at every digit, so a very long run of digits cannot grow to
                // infinity.
                v = std::min(v * 10 + (buffer[p] - '0'), kMaxValue);
                ++p;
            }
            if (p < end && buffer[p] == '.') {
                ++p;
                double w = 1;
                while (p < end && buffer[p] >= '0' && buffer[p] <= '9') {
                    w /= 10;
                    v += (buffer[p] - '0') * w;
                    ++p;
                }
            }
            out.push_back(neg ? -v : v);
        } else {
            ++p;
        }
    }
    return p < end;
}

// Reads the file in blocks and hands every letter to the command parser; a command whose end
// is not in the buffer yet is carried to the front and read again with more data.
template <class Command> bool ReadBlocks(CString& path, Command command) {
    // The command gets the buffer, the position of a letter and the end of the data. It returns
    // true after moving the position on, or false if it needs more bytes; it must not have changed
    // its state by then, because the same bytes are handed to it again.
    FileStream file(path);
    if (!file.f) return false;
    std::vector<char> buffer(16384);
    int have = 0;
    for (;;) {
        // The carried command fills the whole buffer, so there is no room to read its end.
        // Doubling makes room; without it, asked would be 0 and the loop would never end. The
        // limit also keeps the sizes within int.
        if (have >= int(buffer.size())) {
            if (buffer.size() >= size_t(1) << 30) {
                SetImportStatus(IMPORT_LIMIT_REACHED);
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
        const size_t asked = buffer.size() - size_t(have);
        const size_t got = std::fread(buffer.data() + have, 1, asked, file.f);
        const int end = have + int(got);
        int position = 0;
        // Stays 0 unless a command is cut off below, so a fully parsed block carries nothing over.
        have = 0;
        while (position < end) {
            if (!IsLetter(buffer[position])) {
                ++position;
                continue;
            }
            const int start = position;
            if (!command(buffer.data(), position, end)) {
                position = start;
                have = end - start;
                // The source and target can overlap, which memmove allows and memcpy does not.
                std::memmove(buffer.data(), buffer.data() + start, size_t(have));
                break;
            }
        }
        // fread returns less than asked only at the end of the file or on an error. A file that
        // ends exactly with a block takes one more round, which reads 0 bytes.
        if (got < asked) break;
    }
    return true;
}

// Does nothing without figures, so repeated pen-up commands add no empty rings.
void FiguresToRing(CRingArray& rings, CFigureArray& figures) {
    if (figures.GetSizes() == 0) return;
    rings.AddNewRing(figures);
    figures.RemoveAll();
}

} // namespace

// Returns 0 when the command's end is not in the buffer, with position and pen state untouched,
// otherwise 1 with position moved on. Strokes gather in figures while the pen is down and become
// one ring when a command leaves it up. "PU0,0;PD400,0;PU" gives one line from (0,0) to (10,0).
int ProcessCommand(CRingArray& rings, CFigureArray& figures, char* buffer, int& position, int offset, int end,
                   int& relative, int& penDown, int& firstMove, CDPoint& current) {
    int p = offset + position;
    if (p >= end - 1) return 0;
    const char c = char(std::toupper((unsigned char)buffer[p]));
    char op = 0;
    if (c == 'P') {
        op = char(std::toupper((unsigned char)buffer[p + 1]));
        if (op != 'U' && op != 'D' && op != 'A' && op != 'R') {
            // Other P commands are passed over by their two characters; ReadBlocks then skips
            // their numbers as non-letters.
            position += 2;
            return 1;
        }
        p += 2;
    } else if (c == 'U' || c == 'D') {
        op = c;
        p += 1;
    } else {
        position += 1;
        return 1;
    }
    std::vector<double> numbers;
    // Must come before the pen state changes, since a return of 0 has the command read again.
    if (!CollectNumbers(buffer, p, end, numbers)) return 0;
    if (op == 'U') penDown = 0, firstMove = 1;
    if (op == 'D') penDown = 1;
    if (op == 'A') relative = 0;
    if (op == 'R') relative = 1;
    std::vector<CDPoint> points;
    // Coordinates are taken in pairs; a number left without a partner is dropped.
    for (size_t k = 0; k + 1 < numbers.size(); k += 2) {
        const CDPoint pt(numbers[k] * kUnit, numbers[k + 1] * kUnit);
        // The first pair after a pen up sets where the next stroke starts and draws nothing
        // itself.
        if (firstMove) {
            firstMove = 0;
            current = pt;
        } else {
            points.push_back(pt);
        }
    }
    // Kept because current moves to the last point before the lines are built.
    const CDPoint s = current;
    if (relative) {
        for (CDPoint& pt : points) {
            // Each offset counts from the point before it: from (0,0), "PR400,0,0,400" gives
            // (10,0) and then (10,10).
            pt = CDPoint(current.x + pt.x, current.y + pt.y);
            current = pt;
        }
    } else if (!points.empty()) {
        current = points.back();
    }
    if (penDown) {
        CDPoint prev = s;
        for (const CDPoint& pt : points) {
            // A repeated point would make a line of no length, so it is skipped.
            if (pt != prev) {
                figures.Add(LineFigure(prev, pt));
                prev = pt;
            }
        }
    } else {
        FiguresToRing(rings, figures);
    }
    position = p - offset;
    return 1;
}

// Reads into a set of its own, so rings stays untouched if the file cannot be opened.
void GetPlt(CRingArray& rings, CString& path) {
    SetImportStatus(IMPORT_OK);
    CRingArray read;
    CFigureArray figures;
    int relative = 0, penDown = 0, firstMove = 1;
    CDPoint current(0, 0);
    const bool opened = ReadBlocks(path, [&](char* buffer, int& position, int end) {
        return ProcessCommand(read, figures, buffer, position, 0, end, relative, penDown, firstMove, current);
    });
    if (!opened) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    // The data may end with the pen still down, and those strokes are a ring too.
    FiguresToRing(read, figures);
    const int before = rings.GetRingNumbers();
    JoinRingsAtEndPoints(rings, read);
    // Only an OK status is replaced, so a reached size limit stays reported.
    if (GetImportStatus() == IMPORT_OK && rings.GetRingNumbers() == before)
        SetImportStatus(IMPORT_NOTHING_FOUND);
}

namespace {

// A running path becomes a path of the record.
void FlushRunning(tagGRAVEDATA* record, CArray<C3DDPoint, C3DDPoint>& running, INT_PTR count) {
    // Copies the points only; the caller removes them from running.
    for (INT_PTR k = 0; k < count; ++k)
        record->arrPoint.Add(running[k]);
    record->arrPointCount.Add(DWORD(count));
    record->arrPassKey.Add(1);
}

} // namespace

// Works like ProcessCommand and keeps the same return rule, but takes coordinates in threes, knows
// only the two-letter P commands and gathers points in running.
int Process3DCommand(tagGRAVEDATA* record, CArray<C3DDPoint, C3DDPoint>& running, char* buffer, int& position,
                     int offset, int end, int& relative, int& penDown, int& firstMove, C3DDPoint& current) {
    int p = offset + position;
    if (p >= end - 1) return 0;
    const char c = char(std::toupper((unsigned char)buffer[p]));
    if (c != 'P') {
        position += 1;
        return 1;
    }
    const char op = char(std::toupper((unsigned char)buffer[p + 1]));
    if (op != 'U' && op != 'D' && op != 'A' && op != 'R') {
        position += 2;
        return 1;
    }
    p += 2;
    std::vector<double> numbers;
    if (!CollectNumbers(buffer, p, end, numbers)) return 0;
    if (op == 'U') penDown = 0, firstMove = 1;
    if (op == 'D') penDown = 1;
    if (op == 'A') relative = 0;
    if (op == 'R') relative = 1;
    std::vector<C3DDPoint> points;
    for (size_t k = 0; k + 2 < numbers.size(); k += 3) {
        // The third number is turned round in sign: 40 becomes a z of -1.
        const C3DDPoint pt(numbers[k] * kUnit, numbers[k + 1] * kUnit, -numbers[k + 2] * kUnit);
        if (firstMove) {
            firstMove = 0;
            current = pt;
        } else {
            points.push_back(pt);
        }
    }
    if (relative) {
        for (C3DDPoint& pt : points) {
            pt = current + pt;
            current = pt;
        }
    } else if (!points.empty()) {
        current = points.back();
    }
    if (penDown) {
        for (const C3DDPoint& pt : points)
            running.Add(pt);
        while (running.GetSize() > kPathSplit) {
            FlushRunning(record, running, kPathSplit);
            // The last point written stays as the first of the next path, so the pieces join. With
            // 60001 points, 60000 are written, 59999 removed and 2 remain.
            running.RemoveAt(0, kPathSplit - 1);
        }
    } else if (running.GetSize() > 0) {
        FlushRunning(record, running, running.GetSize());
        running.RemoveAll();
    }
    position = p - offset;
    return 1;
}

// Adds to whatever the record already holds, so success is judged by the growth in its points.
void Get3DPlt(tagGRAVEDATA* record, CString& path) {
    SetImportStatus(IMPORT_OK);
    if (!record) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    const INT_PTR before = record->arrPoint.GetSize();
    CArray<C3DDPoint, C3DDPoint> running;
    int relative = 0, penDown = 0, firstMove = 1;
    C3DDPoint current;
    const bool opened = ReadBlocks(path, [&](char* buffer, int& position, int end) {
        return Process3DCommand(record, running, buffer, position, 0, end, relative, penDown, firstMove,
                                current);
    });
    if (!opened) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    // Writes the path still open at the end of the data, before the depth step goes over the
    // record.
    if (running.GetSize() > 0) FlushRunning(record, running, running.GetSize());
    FixDepthSign(record);
    if (GetImportStatus() == IMPORT_OK && record->arrPoint.GetSize() == before)
        SetImportStatus(IMPORT_NOTHING_FOUND);
}
