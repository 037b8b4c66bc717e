// HP-GL point readers. The text is read in blocks; a command cut by the end of a block is left
// untouched and retried whole after the next read, so each command step first collects
// everything it needs and changes the reader state only once the command's end is seen. At the
// end of the file the end of the text ends the last command as a following letter would.
#include "legacy2005/formatreader/hpglpoints.h"

#include <cstring>
#include <vector>

#include "legacy2005/formatreader/blocktext.h"
#include "legacy2005/formatreader/readprogress.h"
#include "platform/base/file.h"

namespace formatreader {

namespace {

constexpr double kUnit = 0.025;
constexpr int kProbeBytes = 16384;
// Closes the last command at the end of the file; a lone letter at the end is never a command.
constexpr char kEndLetter = 'Z';

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Reads a number at text[i]: optional '-', digits, optional '.', digits. False when it runs
// into the end (it may go on in the next block).
bool ReadNumber(const char* text, int& i, int end, double& value) {
    bool negative = false;
    if (text[i] == '-') {
        negative = true;
        ++i;
    }
    double v = 0.0;
    while (i < end && IsDigit(text[i]))
        v = v * 10.0 + (text[i++] - '0');
    if (i < end && text[i] == '.') {
        ++i;
        double scale = 10.0;
        while (i < end && IsDigit(text[i])) {
            v += (text[i++] - '0') / scale;
            scale *= 10.0;
        }
    }
    if (i >= end) return false;
    value = negative ? -v : v;
    return true;
}

// The command letters at text[i]: what they set. False when nothing is acted on.
struct Command {
    bool acted = true;
    int relative, penDown, firstPosition;
};

Command ReadLetters(char second, int relative, int penDown, int firstPosition) {
    Command c{true, relative, penDown, firstPosition};
    switch (Upper(second)) {
    case 'U':
        c.penDown = 0;
        c.firstPosition = 1;
        break;
    case 'D':
        c.penDown = 1;
        break;
    case 'A':
        c.relative = 0;
        break;
    case 'R':
        c.relative = 1;
        break;
    default:
        c.acted = false;
    }
    return c;
}

// Collects the numbers of a command from text[i] up to the next letter into values. False
// when the text ends first; i is left at the letter.
bool CollectNumbers(const char* text, int& i, int end, std::vector<double>& values) {
    for (;;) {
        while (i < end && !IsLetter(text[i]) && text[i] != '-' && !IsDigit(text[i]))
            ++i;
        if (i >= end) return false;
        if (IsLetter(text[i])) return true;
        double v = 0.0;
        if (!ReadNumber(text, i, end, v)) return false;
        values.push_back(v * kUnit);
    }
}

void Flush(C3DDPointArray& points, CDWordArray& counts, C3DDPointArray& path) {
    for (INT_PTR k = 0; k < path.GetSize(); ++k)
        points.Add(path[k]);
    counts.Add(DWORD(path.GetSize()));
    path.RemoveAll();
}

// The reading loop of both readers: `step` runs one command at a letter and returns 0 when the
// command runs into the end of the text.
template <class Step> void ReadPlotText(CFile& file, bool progressBefore, Step step) {
    const ULONGLONG length = file.GetLength();
    BlockText text(file);
    for (;;) {
        if (progressBefore) SendReadProgress(text.BytesRead(), length);
        bool ok = true;
        const UINT n = text.Read(ok);
        if (!ok) return;
        if (!progressBefore) SendReadProgress(text.BytesRead(), length);
        const bool last = n == 0 || text.AtEnd();
        if (last) text.AppendByte(kEndLetter);
        const char* data = text.Data();
        const int end = text.Length();
        int position = 0;
        bool cut = false;
        while (position < end) {
            if (!IsLetter(data[position])) {
                ++position;
                continue;
            }
            const int start = position;
            if (!step(data, position, end)) {
                text.Keep(start);
                cut = true;
                break;
            }
        }
        if (!cut) text.Keep(end);
        if (last) return;
    }
}

} // namespace

int TestFileType(CString& fileName, int& decimals) {
    fileName.MakeUpper();
    if (fileName.Find(".IGS") >= 0) return 3;
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) return -1;
    std::vector<char> bytes(kProbeBytes);
    const UINT n = ReadSome(file, bytes.data(), kProbeBytes);
    bytes.resize(n);
    for (char& c : bytes)
        c = Upper(c);
    const std::string_view text(bytes.data(), bytes.size());
    if (text.find("PU") == std::string_view::npos) return 2;
    size_t from = text.find("PD");
    if (from == std::string_view::npos) from = 0;
    size_t to = text.find(';', from);
    if (to == std::string_view::npos) to = text.size();
    int commas = 0;
    for (size_t k = from; k < to; ++k)
        commas += text[k] == ',';
    decimals = text.size() > 1 && text.find('.', 1) != std::string_view::npos ? 1 : 0;
    return commas == 2 ? 1 : 0;
}

// Reads the pen command at position: 0 when it is not whole in the text yet; 1 when there is
// nothing to act on (another letter, or a pen command that changes nothing), with position moved
// past it; 2 with its numbers in values, the state it sets in c and i at its end.
int ReadPenCommand(const char* text, int& position, int base, int end, int relative, int penDown,
                   int firstPosition, Command& c, int& i, std::vector<double>& values) {
    i = base + position;
    if (i + 1 >= end) return 0;
    if (Upper(text[i]) != 'P') {
        position += 1;
        return 1;
    }
    c = ReadLetters(text[i + 1], relative, penDown, firstPosition);
    if (!c.acted) {
        position += 2;
        return 1;
    }
    i += 2;
    return CollectNumbers(text, i, end, values) ? 2 : 0;
}

int ProcessCommand(C3DDPointArray& points, CDWordArray& counts, C3DDPointArray& path, const char* text,
                   int& position, int base, int end, int& relative, int& penDown, int& firstPosition,
                   CDPoint& current, double depth) {
    Command c;
    int i = 0;
    std::vector<double> values;
    if (const int read =
            ReadPenCommand(text, position, base, end, relative, penDown, firstPosition, c, i, values);
        read != 2)
        return read;

    // The whole command is in the text: act on it.
    relative = c.relative;
    penDown = c.penDown;
    firstPosition = c.firstPosition;
    const double z = penDown ? depth : 0.0;
    std::vector<C3DDPoint> pairs;
    for (size_t k = 0; k + 1 < values.size(); k += 2) {
        pairs.emplace_back(values[k], values[k + 1], z);
        if (firstPosition) {
            firstPosition = 0;
            if (!relative) current = CDPoint(values[k], values[k + 1]);
        }
    }
    const CDPoint startCandidate = current;
    for (C3DDPoint& p : pairs) {
        if (relative) {
            p.x += current.x;
            p.y += current.y;
        }
        current = CDPoint(p.x, p.y);
    }
    if (penDown) {
        if (!pairs.empty() && path.GetSize() == 0)
            path.Add(C3DDPoint(startCandidate.x, startCandidate.y, 0.0));
        for (const C3DDPoint& p : pairs)
            path.Add(p);
    } else if (path.GetSize() >= 1) {
        Flush(points, counts, path);
    }
    position = i - base;
    return 1;
}

int Process3DCommand(C3DDPointArray& points, CDWordArray& counts, C3DDPointArray& path, const char* text,
                     int& position, int base, int end, int& relative, int& penDown, int& firstPosition,
                     C3DDPoint& current, int grow) {
    Command c;
    int i = 0;
    std::vector<double> values;
    if (const int read =
            ReadPenCommand(text, position, base, end, relative, penDown, firstPosition, c, i, values);
        read != 2)
        return read;

    relative = c.relative;
    penDown = c.penDown;
    firstPosition = c.firstPosition;
    C3DDPointArray groups;
    groups.SetSize(0, grow > 0 ? grow : 16);
    for (size_t k = 0; k + 2 < values.size(); k += 3) {
        groups.Add(C3DDPoint(values[k], values[k + 1], values[k + 2]));
        if (firstPosition) {
            firstPosition = 0;
            if (!relative) current = groups[groups.GetSize() - 1];
        }
    }
    for (INT_PTR k = 0; k < groups.GetSize(); ++k) {
        if (relative) groups[k] += current;
        current = groups[k];
    }
    // A pen-up that meets a path of at most one point adds its positions to it: they begin the
    // next pen-down path.
    if (penDown || path.GetSize() <= 1) {
        for (INT_PTR k = 0; k < groups.GetSize(); ++k)
            path.Add(groups[k]);
    } else {
        Flush(points, counts, path);
    }
    position = i - base;
    return 1;
}

void GetPlt(C3DDPointArray& points, CDWordArray& counts, CString& fileName, double depth) {
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) return;
    C3DDPointArray path;
    int relative = 0, penDown = 0, firstPosition = 1;
    CDPoint current(0.0, 0.0);
    ReadPlotText(file, true, [&](const char* text, int& position, int end) {
        return ProcessCommand(points, counts, path, text, position, 0, end, relative, penDown, firstPosition,
                              current, depth);
    });
    if (path.GetSize() >= 1) Flush(points, counts, path);
}

void Get3DPlt(C3DDPointArray& points, CDWordArray& counts, CString& fileName) {
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) return;
    // Allocation steps from the file length, so that large files do not reallocate often.
    const ULONGLONG length = file.GetLength();
    auto step = [length](ULONGLONG divisor) {
        const ULONGLONG s = length / divisor;
        return INT_PTR(s < 1 ? 1 : (s > (1u << 22) ? (1u << 22) : s));
    };
    points.SetSize(0, step(15));
    counts.SetSize(0, step(200));
    const int scratchGrow = int(step(16) < 256 ? step(16) : 256);
    C3DDPointArray path;
    int relative = 0, penDown = 0, firstPosition = 1;
    C3DDPoint current(0.0, 0.0, 0.0);
    ReadPlotText(file, false, [&](const char* text, int& position, int end) {
        return Process3DCommand(points, counts, path, text, position, 0, end, relative, penDown,
                                firstPosition, current, scratchGrow);
    });
    if (path.GetSize() > 1) Flush(points, counts, path);
}

} // namespace formatreader
