// EPS path commands into a ring set, for the graph-library and glyph editors: no converter, no
// page box, colour or image; open rings whose ends meet are joined at the end.
#include <string>
#include <string_view>

#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "drawbook/output/joinrings.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

using namespace importers;

namespace {

// Turns the text of a PostScript file into rings. Lines before the end of the setup section are
// skipped; from there on a line gives at most one command, found by searching its lower-cased
// text. The current point stays in file units and points are scaled as they enter a figure, so 72
// units become 25.4. Figures gather until a move or a close hands them over as one ring to a local
// set, which is joined into the caller's rings at the end.
constexpr double kPt = 25.4 / 72;
// What the reader's 255-character line buffer holds of a line, its end included.
constexpr size_t kLineChars = 254;

// The first `count` numbers of the line that another character follows.
int Numbers(const CString& line, double* out, int count) {
    const char* s = line.GetString();
    const int n = line.GetLength();
    int found = 0, i = 0;
    auto numeric = [](char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); };
    while (i < n && found < count) {
        if (!numeric(s[i])) {
            ++i;
            continue;
        }
        const int start = i;
        bool exponent = false;
        while (i < n && (numeric(s[i]) || (!exponent && i > start &&
                                           (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')))) {
            if (!numeric(s[i])) exponent = true;
            ++i;
        }
        // A run of digits that reaches the end of the text is dropped, so "10 20" gives one number
        // and "10 20 m" gives two.
        if (i >= n) break; // a number must be followed by another character
        out[found++] = ParseDouble(std::string_view(s + start, size_t(std::min(i - start, 100))));
    }
    return found;
}

CDPoint Conv(CDPoint p) {
    return CDPoint(p.x * kPt, p.y * kPt);
}

} // namespace

CDPoint GetPoint(CString& line) {
    double v[2] = {0, 0};
    Numbers(line, v, 2);
    return CDPoint(v[0], v[1]);
}

// Coordinates missing from the line leave the figure's own values in place, so the caller passes a
// zeroed figure.
CDPoint GetBezier(tagFIGURE& figure, CString& line) {
    double v[6];
    const int n = Numbers(line, v, 6);
    if (n > 0) figure.P1.x = v[0];
    if (n > 1) figure.P1.y = v[1];
    if (n > 2) figure.P2.x = v[2];
    if (n > 3) figure.P2.y = v[3];
    if (n > 4) figure.P3.x = v[4];
    if (n > 5) figure.P3.y = v[5];
    return figure.P3;
}

int GetEps(CRingArray& rings, char* path) {
    SetImportStatus(IMPORT_OK);
    std::string text;
    if (!ReadWholeFile(path, text)) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return 0;
    }
    CRingArray read;
    CFigureArray figures;
    CDPoint cur(0, 0);
    bool body = false;
    // Does nothing without figures, so a move straight after a close adds no empty ring.
    auto toRing = [&] {
        if (figures.GetSizes() == 0) return;
        read.AddNewRing(figures);
        figures.RemoveAll();
    };
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        // A longer line is cut here, but the next search starts after its real end, so the tail is
        // not taken for a line of its own.
        std::string_view own(text.data() + at, std::min(end - at, kLineChars));
        at = end;
        if (!body) {
            if (own.find("%%EndPageSetup") == std::string_view::npos &&
                own.find("%%EndSetup") == std::string_view::npos)
                continue;
            body = true;
        }
        std::string l(own);
        for (char& c : l)
            c = char(std::tolower((unsigned char)c));
        CString line(l.c_str(), int(l.size()));
        auto has = [&](const char* w) { return l.find(w) != std::string::npos; };
        if (has(" moveto") || has(" m")) {
            toRing();
            cur = GetPoint(line);
        } else if (has(" lineto") || has(" l")) {
            const CDPoint p = GetPoint(line);
            figures.Add(LineFigure(Conv(cur), Conv(p)));
            cur = p;
        } else if (has("curveto") || has(" c")) {
            tagFIGURE f{};
            const CDPoint p3 = GetBezier(f, line);
            CDPoint c[4] = {Conv(cur), Conv(f.P1), Conv(f.P2), Conv(p3)};
            figures.Add(BezierFigure(c));
            cur = p3;
        } else if (l.find("closepath", 1) != std::string::npos || l.find("@cp", 1) != std::string::npos) {
            toRing();
        }
    }
    toRing();
    // The caller's set may already hold rings, so finding nothing means that this count did not
    // change.
    const int before = rings.GetRingNumbers();
    JoinRingsAtEndPoints(rings, read);
    if (!body)
        SetImportStatus(IMPORT_NOT_FORMAT);
    else if (rings.GetRingNumbers() == before)
        SetImportStatus(IMPORT_NOTHING_FOUND);
    // The result is 0 only for a file that could not be read; whether rings were found shows in
    // the import status.
    return 1;
}
