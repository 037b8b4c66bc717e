// DXF into a ring set, for the graph-library and glyph editors: LINE, CIRCLE, ARC, POLYLINE
// with VERTEX and bulges, and INSERT by translation, in the file's coordinates; open rings
// whose ends meet are joined at the end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "drawbook/output/joinrings.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

using namespace importers;

namespace {

// GetObjType gives -1 for a value that names none of these kinds. An ELLIPSE is recognised, but no
// values are stored for it and no figure is made.
constexpr int kLine = 1, kCircle = 2, kEllipse = 3, kPolyline = 4, kVertex = 5, kArc = 6, kInsert = 7;
constexpr double kDegree = 3.14159265 / 180;
// What the reader's line buffers hold: the code line and the value line, their ends included.
constexpr size_t kCodeChars = 31, kValueChars = 126;

// Compared with the figures held in blocks and result together, and only when an INSERT is about
// to copy a block. Each thread has its own cap.
thread_local long long g_figureCap = kMaxInsertFigures;

std::string Upper(std::string_view s) {
    std::string u(s);
    // The cast keeps toupper defined for bytes above 127, which are negative where char is signed.
    for (char& c : u)
        c = char(std::toupper((unsigned char)c));
    return u;
}

// Both inner points carry the centre; the arc's ends are P0 and P3.
tagFIGURE ArcFigure(CDPoint p0, CDPoint p3, CDPoint centre, WORD direction) {
    tagFIGURE f{};
    f.type = FIGURE_ARC;
    f.P0 = p0;
    f.P1 = centre;
    f.P2 = centre;
    f.P3 = p3;
    f.direction = direction;
    return f;
}

// One segment of a polyline: an arc when the bulge angle is not zero, else a line.
tagFIGURE Segment(CDPoint p0, CDPoint p3, double bulgeAngle) {
    // The centre of a nearly straight arc lies extremely far away, so tiny angles become lines and
    // never reach GetArcCenterPt.
    if (std::fabs(bulgeAngle) > 0.00001) {
        const CDPoint c = GetArcCenterPt(p0, p3, bulgeAngle);
        return ArcFigure(p0, p3, c, bulgeAngle > 0 ? 1 : 0);
    }
    return LineFigure(p0, p3);
}

// An entity is known to be complete only when the next code 0 arrives. Read collects its values in
// data, and Boundary then turns them into rings before it starts the next entity.
struct RingReader {
    CRingArray result;
    // Rings of the blocks, one block after another; they reach the result only through an INSERT.
    CRingArray store;
    CStringArray names;
    // Ring number of the store at the end of each named block: blocks of 3 and 2 rings give 3 and
    // 5, so the second owns rings 3 and 4. Entries run parallel to names.
    CWordArray counts;
    long long figuresHeld = 0;
    bool limit = false;
    bool inSection = false, inBlock = false, sawSection = false;
    // Latest value of code 2, read both as the name of a block at its ENDBLK and as the block an
    // INSERT asks for.
    std::string name;
    int polylineStart = 0, entityEnd = 0, lastKind = -1;
    CFigureArray figures;
    tagDXFPOINTDATA data{};

    CRingArray& Target() { return inBlock ? store : result; }

    void AddFigures() {
        if (figures.GetSizes() == 0) return;
        figuresHeld += figures.GetSizes();
        Target().AddNewRing(figures);
        figures.RemoveAll();
    }

    void Finish() {
        if (data.nKind == kInsert) {
            for (INT_PTR b = 0; b < names.GetSize(); ++b) {
                // Names must match in case, and the first match is used. A block is entered at its
                // ENDBLK, so it must stand before its INSERT, and an INSERT of the block still
                // being read does not find it.
                if (std::string(names[b].GetString()) != name) continue;
                const int from = b ? counts[b - 1] : 0, to = counts[b];
                long long n = 0;
                for (int r = from; r < to && r < store.GetRingNumbers(); ++r)
                    n += store.GetRingFigureNumber(r);
                // A block inserting a block doubles it: a cap ends the reading there.
                if (figuresHeld + n > g_figureCap) {
                    limit = true;
                    return;
                }
                // The move is made on a copy, because the stored rings are needed unshifted by
                // later INSERTs and Target may be the store itself.
                CRingArray copy;
                for (int r = from; r < to && r < store.GetRingNumbers(); ++r) {
                    CFigureArray ring;
                    store.GetRing(ring, r);
                    copy.AddNewRing(ring);
                }
                copy.MoveGraph(data.ptFirst.x, data.ptFirst.y, 0);
                figuresHeld += n;
                Target().Add(copy);
                break;
            }
        } else {
            GetObjFromDxfData(figures, data);
            AddFigures();
        }
    }

    void Boundary(std::string_view value) {
        std::string v(value);
        const int kind = GetObjType(v.data(), polylineStart, entityEnd);
        if (polylineStart) {
            // On the POLYLINE line itself data still holds the entity before it, which has to be
            // finished before the record is cleared for the vertices.
            if (!data.bPolylineOpen) {
                Finish();
                data = tagDXFPOINTDATA{};
                data.bPolylineOpen = 1;
            }
            // Segments are made one boundary late, when both ends and the bulge of the first are
            // known. With vertices A, B, C the boundary after B adds AB and the one after C adds
            // BC.
            if (data.nVertexCount >= 2) figures.Add(Segment(data.ptFirst, data.ptSecond, data.dStartAngle));
            if (data.nVertexCount >= 1) {
                // The newest vertex becomes the start of the next segment and its bulge angle
                // moves along; clearing dEndAngle keeps a vertex without code 42 from inheriting
                // it.
                data.ptFirst = data.ptSecond;
                data.dStartAngle = data.dEndAngle;
                data.dEndAngle = 0;
            }
            if (kind == kVertex) ++data.nVertexCount;
            if (entityEnd) {
                // Bit 1 marks a closed polyline. After the shift above, dStartAngle is the last
                // vertex's bulge, which shapes the closing segment.
                if (figures.GetSizes() > 0 && (data.nFlags & 1)) {
                    const CDPoint last = figures[int(figures.GetSizes() - 1)].P3;
                    const CDPoint first = figures[0].P0;
                    figures.Add(Segment(last, first, data.dStartAngle));
                }
                AddFigures();
                polylineStart = entityEnd = 0;
                data = tagDXFPOINTDATA{};
            }
        } else {
            Finish();
            data = tagDXFPOINTDATA{};
        }
        if (kind != -1) data.nKind = kind;
        lastKind = kind;
        // Done after the entity has been finished, while inBlock was still set, so the last entity
        // of a block still lands in the store.
        if (Upper(value).find("ENDBLK") != std::string::npos) {
            inSection = inBlock = false;
            const int have = store.GetRingNumbers();
            const int previous = counts.GetSize() ? counts[counts.GetSize() - 1] : 0;
            // A block that added no ring gets no entry, nor does one whose end no longer fits a
            // WORD.
            if (have > previous && have <= 65535) {
                counts.Add(WORD(have));
                names.Add(CString(name.c_str()));
            }
        }
    }

    void Read(std::string_view text, bool& endedInside) {
        LineReader lines(text);
        std::string_view codeLine, value;
        while (!limit && lines.Next(codeLine)) {
            if (!lines.Next(value)) {
                endedInside = true;
                break;
            }
            const int code = ParseInt(codeLine.substr(0, std::min(codeLine.size(), kCodeChars)));
            value = value.substr(0, std::min(value.size(), kValueChars));
            // Everything outside blocks and ENTITIES, such as header values, is skipped in whole
            // pairs.
            if (!inSection) {
                const std::string u = Upper(value);
                if (code == 0 && u.find("BLOCK") != std::string::npos) {
                    inSection = inBlock = sawSection = true;
                    Boundary(value);
                } else if (code == 2 && u.find("ENTITIES") != std::string::npos) {
                    inSection = sawSection = true;
                    inBlock = false;
                    name = std::string(value);
                }
                continue;
            }
            if (code == 2)
                name = std::string(value);
            else if (code >= 10 && code <= 59)
                SetDxfPara(data, code, ParseDouble(value));
            else if (code >= 60 && code <= 79)
                SetDxfFlag(data, code, lastKind, ParseInt(value));
            else if (code == 0)
                Boundary(value);
        }
        // An entity still pending here never met its closing code 0, so it has not been added and
        // the file counts as cut off.
        if (data.bPolylineOpen || data.nKind == kLine || data.nKind == kCircle || data.nKind == kArc ||
            data.nKind == kInsert || figures.GetSizes() > 0)
            endedInside = true;
    }
};

} // namespace

void SetDxfFigureCap(long long cap) {
    // Zero or a negative cap restores the default.
    g_figureCap = cap > 0 ? cap : kMaxInsertFigures;
}

int GetObjType(char* value, int& polylineStart, int& entityEnd) {
    const std::string u = Upper(value ? value : "");
    auto has = [&](const char* s) { return u.find(s) != std::string::npos; };
    int kind = -1;
    if (has("CIRCLE"))
        kind = kCircle;
    else if (has("ELLIPSE"))
        kind = kEllipse;
    else if (has("POLYLINE"))
        kind = kPolyline;
    else if (has("LINE"))
        kind = kLine;
    else if (has("ARC"))
        kind = kArc;
    else if (has("VERTEX"))
        kind = kVertex;
    else if (has("INSERT"))
        kind = kInsert;
    // Only POLYLINE raises polylineStart; the caller lowers it again. A VERTEX leaves both flags
    // alone, and any other value, even an unknown one such as SEQEND, ends the polyline.
    if (kind == kPolyline) {
        polylineStart = 1;
        entityEnd = 0;
    } else if (kind != kVertex) {
        entityEnd = 1;
    }
    return kind;
}

void SetDxfPara(tagDXFPOINTDATA& data, int code, double value) {
    if (data.bPolylineOpen) {
        if (code == 10) data.ptSecond.x = value;
        if (code == 20) data.ptSecond.y = value;
        // A bulge is the tangent of a quarter of the arc's angle: 1 gives pi, a half circle, and a
        // negative bulge turns the other way.
        if (code == 42) data.dEndAngle = 4 * std::atan(value);
        data.nMarker = 42;
        return;
    }
    switch (data.nKind) {
    case kCircle:
    case kArc:
        if (code == 10) data.ptFirst.x = value;
        if (code == 20) data.ptFirst.y = value;
        if (code == 40) data.dRadius = data.dRadiusCopy = value;
        if (data.nKind == kArc && code == 50) data.dStartAngle = value;
        if (data.nKind == kArc && code == 51) data.dEndAngle = value;
        break;
    case kLine:
        if (code == 10) data.ptFirst.x = value;
        if (code == 20) data.ptFirst.y = value;
        if (code == 11) data.ptSecond.x = value;
        if (code == 21) data.ptSecond.y = value;
        break;
    case kInsert:
        if (code == 10) data.ptFirst.x = value;
        if (code == 20) data.ptFirst.y = value;
        break;
    default:
        break;
    }
}

void SetDxfFlag(tagDXFPOINTDATA& data, int code, int kind, int value) {
    // The kind is that of the latest code 0, so a VERTEX's own code 70 cannot overwrite the
    // polyline's closed flag.
    if (kind == kPolyline && code == 70) data.nFlags = value;
}

void GetObjFromDxfData(CFigureArray& figures, tagDXFPOINTDATA& data) {
    const CDPoint c = data.ptFirst;
    const double r = data.dRadius;
    switch (data.nKind) {
    case kLine:
        figures.Add(LineFigure(data.ptFirst, data.ptSecond));
        break;
    case kCircle: {
        // A full circle starts and ends at its rightmost point: centre (10, 5) and radius 3 give
        // (13, 5) twice. The ellipse type tells it from an arc without length.
        tagFIGURE f = ArcFigure(CDPoint(c.x + r, c.y), CDPoint(c.x + r, c.y), c, 1);
        f.type = FIGURE_ELLIPSE;
        figures.Add(f);
        break;
    }
    case kArc: {
        // DXF gives arc angles in degrees, counterclockwise: 0 to 90 with radius 2 about the
        // origin runs from (2, 0) to (0, 2).
        const double a0 = data.dStartAngle * kDegree, a1 = data.dEndAngle * kDegree;
        figures.Add(ArcFigure(CDPoint(c.x + r * std::cos(a0), c.y + r * std::sin(a0)),
                              CDPoint(c.x + r * std::cos(a1), c.y + r * std::sin(a1)), c, 1));
        break;
    }
    default:
        break;
    }
}

void GetDXF(CRingArray& rings, CString& path) {
    SetImportStatus(IMPORT_OK);
    std::string text;
    if (!ReadWholeFile(path, text)) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    RingReader reader;
    bool endedInside = false;
    reader.Read(text, endedInside);
    // The caller's array may already hold rings, so only growth counts as something found.
    const int before = rings.GetRingNumbers();
    JoinRingsAtEndPoints(rings, reader.result);
    // The first condition that holds decides the status; rings read before a limit or a cut-off
    // have already been joined in.
    if (reader.limit)
        SetImportStatus(IMPORT_LIMIT_REACHED);
    else if (!reader.sawSection)
        SetImportStatus(IMPORT_NOT_FORMAT);
    else if (endedInside)
        SetImportStatus(IMPORT_ENDED_INSIDE);
    else if (rings.GetRingNumbers() == before)
        SetImportStatus(IMPORT_NOTHING_FOUND);
}
