// DXF into the drawing: the entities of ENTITIES become graph elements on page 0, mapped from
// the HEADER extents (y mirrored); blocks are read into temporary elements, copied for every
// INSERT and removed when the import ends.
//
// A damaged file (one that ends inside a section, a block or an entity, or has no sections)
// leaves the drawing as it was: the elements this import added are removed again.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "geombase/matric.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

using namespace importers;

namespace {

// One tolerance serves for coordinates, for angles in radians and for the degrees of an insert's
// rotation; anything smaller counts as zero or as equal.
constexpr double kEps = 0.00001;
constexpr double kPi = 3.14159265;
// Element ids are kept as 16-bit words (CWordArray, WORD casts), so a book can hold at most 65536
// element records.
constexpr int kIdSlots = 65536;

// Live element records while an import runs (-1 outside one), so that inserts can be refused
// before they would run out of element ids.
thread_local int g_live = -1;

// Walks all 65536 id slots, so it is run once before an import, and AddFigures and InsertDXFBlock
// then keep g_live up to date instead of counting again.
int CountLive(const CDrawBook& book) {
    int n = 0;
    for (int i = 0; i < kIdSlots; ++i)
        n += book.IsEleRecord(i);
    return n;
}

// The first rectangle replaces into instead of being joined to it; otherwise the initial empty box
// at 0, 0 would stretch every union to the origin.
void Merge(CDRect& into, const CDRect& r, bool& first) {
    if (first) {
        into = r;
        first = false;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.right = std::max(into.right, r.right);
    into.top = std::min(into.top, r.top);
    into.bottom = std::max(into.bottom, r.bottom);
}

// The group-code and value lines of a DXF file, with one pair of look-back.
class Pairs {
public:
    explicit Pairs(std::string_view text) : m_lines(text) {}
    // false at the end of the file; a code line without its value line sets cut.
    bool Next(int& code, std::string_view& value) {
        // The mark is taken before the code line, so PushBack returns to the start of the whole
        // pair. Only the latest pair can be given back.
        m_mark = m_lines.Tell();
        std::string_view c;
        if (!m_lines.Next(c)) return false;
        if (!m_lines.Next(value)) {
            cut = true;
            return false;
        }
        code = ParseInt(c);
        return true;
    }
    // Used when a reader meets code 0, which already belongs to the next entity or to ENDSEC; the
    // calling loop then reads that pair again and acts on it.
    void PushBack() { m_lines.Seek(m_mark); }
    bool cut = false;

private:
    LineReader m_lines;
    size_t m_mark = 0;
};

// id stays -1 when the entity added nothing, which is no error; box has a meaning only when id is
// 0 or more. endedInside tells the caller to stop, as the file ran out.
struct EntityResult {
    int id = -1;
    CDRect box;
    bool endedInside = false;
};

class DxfImport {
public:
    DxfImport(CDrawBook& book, std::string_view text) : m_book(book), m_pairs(text) {}

    void Run(CDRect& box);

private:
    CDrawBook& m_book;
    Pairs m_pairs;
    // The HEADER extents in DXF coordinates: top holds the smallest y and bottom the largest. All
    // zero until a header gives them; at the end of a successful import Run replaces them with the
    // size of what was read.
    CDRect m_ext{0, 0, 0, 0};
    bool m_inBlock = false;
    bool m_sawSection = false;
    bool m_endedInside = false;
    // Set when no further element can be added. It stops the import but, unlike m_endedInside,
    // keeps the elements read so far.
    bool m_limit = false;
    bool m_readEntities = false;
    CWordArray m_record; // ids of ENTITIES
    CDRect m_union;
    bool m_firstUnion = true;

    // DXF y grows upwards and the drawing's y downwards. With extents 10, 20 to 110, 70 the point
    // (10, 70) maps to (0, 0) and (110, 20) to (100, 50).
    CDPoint Map(double x, double y) const {
        // Block points are only mirrored, about the block's own origin, because the insert
        // position is mapped with the extents later. With extents left 0 and bottom 100, block
        // point (3, 4) inserted at (10, 20) gives (3, -4) + (10, 80) = (13, 76), the same as
        // mapping (13, 24) directly.
        if (m_inBlock) return CDPoint(x, -y);
        return CDPoint(x - m_ext.left, m_ext.bottom - y);
    }

    bool IsEndSec(std::string_view v) const { return v == "ENDSEC"; }
    void ReadHeader();
    void Skip();
    void ReadBlocks();
    void ReadBlock();
    void ReadEntities();
    // INSERT is not in this list: ReadEntities handles it by itself, and inside a block it adds no
    // elements.
    bool IsDrawnEntity(std::string_view v) const {
        return v == "SPLINE" || v == "CIRCLE" || v == "ELLIPSE" || v == "POLYLINE" || v == "LWPOLYLINE" ||
               v == "LINE" || v == "ARC";
    }
    EntityResult ReadEntity(std::string_view kind);
    EntityResult AddFigures(CFigureArray& figures, int colour);
    EntityResult ReadLineLike(std::string_view kind);
    EntityResult ReadSpline();
    EntityResult ReadPolyline();
    EntityResult ReadLwPolyline();
    // The result of an entity that the file ends inside of; the import is marked cut short.
    EntityResult EndedInside() {
        m_endedInside = true;
        EntityResult r;
        r.endedInside = true;
        return r;
    }
    void ReadInsert();
    void Rollback();
};

// Waits for a 0/SECTION pair, then for the code 2 pair with the section's name, and hands over to
// that section's reader, which consumes everything up to ENDSEC. The sections are taken in file
// order: Map needs the extents and ReadInsert the blocks, so HEADER and BLOCKS act only on
// entities that come after them.
void DxfImport::Run(CDRect& box) {
    int code;
    std::string_view value;
    bool armed = false;
    while (!m_limit && m_pairs.Next(code, value)) {
        if (!armed) {
            if (code == 0 && value == "SECTION") armed = m_sawSection = true;
            if (code == 0 && value == "EOF") break;
            continue;
        }
        if (code != 2) continue;
        if (value == "HEADER")
            ReadHeader();
        else if (value == "BLOCKS")
            ReadBlocks();
        else if (value == "ENTITIES")
            ReadEntities();
        else if (value == "CLASSES" || value == "TABLES" || value == "OBJECTS" || value == "THUMBNAILIMAGE")
            Skip();
        else
            continue;
        armed = false;
        if (m_endedInside) break;
    }
    // The file also counts as damaged when it stops after a lone code line, or while the name of
    // an opened section is still awaited.
    if (m_pairs.cut || armed) m_endedInside = true;
    if (!m_sawSection) {
        SetImportStatus(IMPORT_NOT_FORMAT);
    } else if (m_endedInside) {
        SetImportStatus(IMPORT_ENDED_INSIDE);
    } else {
        if (m_readEntities) {
            if (m_firstUnion) m_union = CDRect(0, 0, 0, 0);
            // Without usable extents the entities were mapped with no fitting offset, so they are
            // moved now that their union is known. A union with left 30 and top -50 moves every
            // element by (-30, 50), which puts its corner at 0, 0.
            if (m_ext.Width() < kEps && m_ext.Height() < kEps)
                for (INT_PTR i = 0; i < m_record.GetSize(); ++i)
                    m_book.MoveEle(m_record[i], CDPoint(-m_union.left, -m_union.top));
            // The caller gets only the size of what was read, as a box starting at 0, 0. For a
            // damaged file, or one without ENTITIES, box is left untouched.
            m_ext = CDRect(0, 0, m_union.Width(), m_union.Height());
            box = m_ext;
        }
        // The limit is reported in two ways: AddFigures sets m_limit and ends the import, while
        // InsertDXFBlock sets only the status, after which the remaining entities are still read.
        // In both cases the elements already added stay.
        if (m_limit || GetImportStatus() == IMPORT_LIMIT_REACHED)
            SetImportStatus(IMPORT_LIMIT_REACHED);
        else if (m_record.GetSize() == 0)
            SetImportStatus(IMPORT_NOTHING_FOUND);
    }
    if (GetImportStatus() == IMPORT_NOT_FORMAT || GetImportStatus() == IMPORT_ENDED_INSIDE) Rollback();
    // Runs on every outcome, because the block elements are real elements of the book and would
    // otherwise stay in the drawing. Rollback covers only those listed in m_record.
    m_book.RemoveDXFBlockData();
}

// Removes the elements of ENTITIES and the copies made by inserts, the last added first.
void DxfImport::Rollback() {
    for (INT_PTR i = m_record.GetSize() - 1; i >= 0; --i)
        m_book.RemoveEle(m_record[i]);
    m_record.RemoveAll();
}

void DxfImport::Skip() {
    int code;
    std::string_view value;
    while (m_pairs.Next(code, value))
        if (IsEndSec(value)) return;
    m_endedInside = true;
}

void DxfImport::ReadHeader() {
    int code, corner = 0;
    std::string_view value;
    while (m_pairs.Next(code, value)) {
        if (IsEndSec(value)) {
            // An inverted box (minimum above maximum, as an empty drawing writes it) is no box.
            if (m_ext.left > m_ext.right || m_ext.top > m_ext.bottom) m_ext = CDRect(0, 0, 0, 0);
            return;
        }
        // Code 9 names a header variable and the pairs after it carry its value. Any other name
        // sets corner back to 0, so that the 10 and 20 pairs of other variables do not overwrite
        // the extents.
        if (code == 9) corner = value == "$EXTMIN" ? 1 : value == "$EXTMAX" ? 2 : 0;
        if (code == 10 && corner == 1) m_ext.left = ParseDouble(value);
        if (code == 20 && corner == 1) m_ext.top = ParseDouble(value);
        if (code == 10 && corner == 2) m_ext.right = ParseDouble(value);
        if (code == 20 && corner == 2) m_ext.bottom = ParseDouble(value);
    }
    m_endedInside = true;
}

void DxfImport::ReadBlocks() {
    int code;
    std::string_view value;
    while (!m_endedInside && m_pairs.Next(code, value)) {
        if (IsEndSec(value)) return;
        if (value == "BLOCK") ReadBlock();
    }
    m_endedInside = true;
}

void DxfImport::ReadBlock() {
    int code;
    std::string_view value;
    CWordArray ids;
    CString name;
    m_inBlock = true;
    while (m_pairs.Next(code, value)) {
        if (value == "ENDBLK") {
            // Must be reset on every way out of the block, or the entities that follow would be
            // mapped as block points, without the extents.
            m_inBlock = false;
            // A block with nothing drawable is not recorded; an insert that names it finds no
            // block and adds nothing.
            if (ids.GetSize() > 0) m_book.AddDXFBlockData(name, ids);
            return;
        }
        if (code == 0 && IsDrawnEntity(value)) {
            const EntityResult r = ReadEntity(value);
            if (r.endedInside) break;
            if (r.id >= 0) ids.Add(WORD(r.id));
            continue;
        }
        if (code == 2 || code == 3) name = CString(value.data(), int(value.size()));
    }
    m_inBlock = false;
    // Elements of a block that never ended are removed with the block table.
    if (ids.GetSize() > 0) m_book.AddDXFBlockData(name, ids);
    m_endedInside = true;
}

void DxfImport::ReadEntities() {
    m_readEntities = true;
    int code;
    std::string_view value;
    while (!m_limit && m_pairs.Next(code, value)) {
        if (IsEndSec(value)) return;
        if (code != 0) continue;
        if (value == "INSERT") {
            ReadInsert();
        } else if (IsDrawnEntity(value)) {
            const EntityResult r = ReadEntity(value);
            if (r.endedInside) break;
            if (r.id >= 0) {
                m_record.Add(WORD(r.id));
                Merge(m_union, r.box, m_firstUnion);
            }
        }
        // ReadInsert returns nothing and reports a file that ended inside it only through this
        // flag.
        if (m_endedInside) return;
    }
    // The loop was left without ENDSEC. That means a damaged file, unless the element limit
    // stopped the reading on purpose.
    if (!m_limit) m_endedInside = true;
}

EntityResult DxfImport::ReadEntity(std::string_view kind) {
    if (kind == "SPLINE") return ReadSpline();
    if (kind == "POLYLINE") return ReadPolyline();
    if (kind == "LWPOLYLINE") return ReadLwPolyline();
    return ReadLineLike(kind);
}

// Turns the figures of one entity into one ring and stores it in two steps: the ring goes into the
// book's current graph set, then an element record on page 0 points to it. An entity without
// figures or without size gives id -1 and the import goes on.
EntityResult DxfImport::AddFigures(CFigureArray& figures, int colour) {
    EntityResult r;
    if (figures.GetSizes() == 0) return r;
    CRingArray rings;
    rings.AddNewRing(figures);
    if (rings.GetRingNumbers() == 0) return r;
    CDRect box = rings.GetOutRect();
    // A ring of no size adds no element (the figure boxes of a point are not empty, so the
    // points themselves are measured too).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int k = 0; k < figures.GetSizes(); ++k)
        for (int t = 0; t < 4; ++t) {
            if (figures[k].type == FIGURE_LINE && (t == 1 || t == 2))
                continue; // a line's P1, P2 mean nothing
            const CDPoint p = figures[k].GetPoint(t);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    // Both directions must be without size before the entity is dropped, so a horizontal line of
    // 100 by 0 is kept.
    if ((box.Width() < kEps && box.Height() < kEps) || (x1 - x0 < kEps && y1 - y0 < kEps)) return r;
    if (g_live >= kIdSlots) {
        m_limit = true;
        return r;
    }
    CGraphSet* graphs = m_book.GetGraphSet();
    if (!graphs) return r;
    tagELEATTRIBUTE attr{colour, 0, 0.0};
    const int index = graphs->AddRingArray(0, rings, box, &attr, 1);
    if (index < 0) return r;
    const int id = m_book.AddAnEle(m_book.GetGraphSetIndex(), index, 0);
    if (id < 0) {
        // The ring is already in the graph set but no element refers to it, so it is taken out
        // again before the limit is reported.
        graphs->RemoveEle(index);
        m_limit = true;
        return r;
    }
    if (g_live >= 0) ++g_live;
    r.id = id;
    r.box = box;
    return r;
}

// Packs a circle, ellipse or arc: P1 is the centre and P2 a focus, which for circles and circular
// arcs is the centre again. The arcs here use direction 0 when they run counter-clockwise in the
// DXF's upward y, 1 when clockwise.
tagFIGURE EllipticFigure(WORD type, CDPoint p0, CDPoint centre, CDPoint focus, CDPoint p3, WORD direction) {
    tagFIGURE f{};
    f.type = type;
    f.P0 = p0;
    f.P1 = centre;
    f.P2 = focus;
    f.P3 = p3;
    f.direction = direction;
    return f;
}

// The turn of (x, y) by theta, exact at the quarter turns.
CDPoint Turn(double x, double y, double theta) {
    // The quarter turns are also listed as negative angles, so -90 degrees shares a branch with
    // 270 and -270 with 90. Going through cos and sin there would leave tiny remainders in
    // coordinates that should be exactly 0.
    auto near = [&](double a) { return std::fabs(theta - a) < kEps; };
    if (near(0) || near(6.2831853)) return CDPoint(x, y);
    if (near(1.570796325) || near(-1.570796325 * 3)) return CDPoint(-y, x);
    if (near(3.14159265)) return CDPoint(-x, -y);
    if (near(4.712388975) || near(-1.570796325)) return CDPoint(y, -x);
    const double c = std::cos(theta), s = std::sin(theta);
    return CDPoint(x * c - y * s, x * s + y * c);
}

EntityResult DxfImport::ReadLineLike(std::string_view kind) {
    const bool line = kind == "LINE", circle = kind == "CIRCLE", arc = kind == "ARC";
    // The last code each kind needs: the end point's z for a line, the radius for a circle, the
    // end angle for an arc and the end parameter for an ellipse. Reading stops there, and the
    // caller's loop passes over the entity's remaining pairs.
    const int closing = line ? 31 : circle ? 40 : arc ? 51 : 42;
    // Indexed directly by group code, hence the range test before each store. A value the file
    // leaves out stays 0.
    double v[100] = {};
    int colour = 0;
    int code;
    std::string_view value;
    bool closed = false;
    while (m_pairs.Next(code, value)) {
        if (code == 0) { // the next entity: this one ends with what it has
            m_pairs.PushBack();
            closed = true;
            break;
        }
        if (code == 62) colour = ParseInt(value);
        if (code >= 10 && code < 100) v[code] = ParseDouble(value);
        if (code == closing) {
            closed = true;
            break;
        }
    }
    if (!closed) return EndedInside();
    EntityResult r;
    CFigureArray figures;
    if (line) {
        figures.Add(LineFigure(Map(v[10], v[20]), Map(v[11], v[21])));
    } else if (circle) {
        // A full circle starts and ends at the same point, the one at angle 0.
        const CDPoint c = Map(v[10], v[20]), p = Map(v[10] + v[40], v[20]);
        figures.Add(EllipticFigure(FIGURE_ELLIPSE, p, c, c, p, 1));
    } else if (arc) {
        // Arc angles come in degrees. The end points are worked out in DXF coordinates and mapped
        // afterwards, so the y mirror is applied once and the angles need no change of sign.
        const double a0 = v[50] * kPi / 180, a1 = v[51] * kPi / 180, rr = v[40];
        const CDPoint c = Map(v[10], v[20]);
        figures.Add(EllipticFigure(FIGURE_ARC, Map(v[10] + rr * std::cos(a0), v[20] + rr * std::sin(a0)), c,
                                   c, Map(v[10] + rr * std::cos(a1), v[20] + rr * std::sin(a1)), 0));
    } else {
        // Codes 11, 21 and 31 give the major axis as a vector from the centre, and code 40 the
        // ratio of minor to major axis. An axis of no length gives no figure and so no element.
        const double ax = v[11], ay = v[21], az = v[31];
        const double a = std::sqrt(ax * ax + ay * ay + az * az);
        if (a >= kEps) {
            const double b = a * v[40];
            // Distance from the centre to the focus: an axis of 5 with ratio 0.8 gives b = 4 and f
            // = 3. The maximum with 0 keeps the root real when the ratio is above 1.
            const double f = std::sqrt(std::max(0.0, a * a - b * b));
            const double theta = CDPoint(ax, ay).GetAngle();
            // The parameters in codes 41 and 42 are radians measured along the unturned ellipse;
            // the point found there is then turned by the angle of the major axis.
            const CDPoint s = Turn(a * std::cos(v[41]), b * std::sin(v[41]), theta);
            const CDPoint e = Turn(a * std::cos(v[42]), b * std::sin(v[42]), theta);
            const double d = std::fabs(v[42] - v[41]);
            // Equal parameters, or parameters a full turn apart, mean the whole ellipse. So does
            // an ellipse whose codes 41 and 42 are missing, as both are then 0.
            const WORD type = d < kEps || std::fabs(d - 6.2831853) < kEps ? FIGURE_ELLIPSE : FIGURE_ARC;
            figures.Add(EllipticFigure(type, Map(v[10] + s.x, v[20] + s.y), Map(v[10], v[20]),
                                       Map(v[10] + f * ax / a, v[20] + f * ay / a),
                                       Map(v[10] + e.x, v[20] + e.y), 0));
        }
    }
    return AddFigures(figures, colour);
}

EntityResult DxfImport::ReadSpline() {
    int code, colour = 0;
    long long wanted = -1;
    std::vector<CDPoint> points;
    std::string_view value;
    bool closed = false;
    while (m_pairs.Next(code, value)) {
        if (code == 0) {
            m_pairs.PushBack();
            closed = true;
            break;
        }
        if (code == 62) colour = ParseInt(value);
        // Code 73 holds the number of control points; a negative count becomes 0 and then no point
        // is stored.
        if (code == 73) wanted = std::max(0, ParseInt(value));
        // Control points count only once their store exists, and only up to its size; the store
        // grows with the points that arrive, never with the count alone.
        if (wanted < 0) continue;
        if (code == 10 && (long long)points.size() < wanted) points.push_back(CDPoint(ParseDouble(value), 0));
        if (code == 20 && !points.empty()) points.back().y = ParseDouble(value);
        // The z of the last announced point ends the spline. If fewer points arrive, the next code
        // 0 ends it with those there are.
        if (code == 30 && (long long)points.size() == wanted) {
            closed = true;
            break;
        }
    }
    if (!closed) return EndedInside();
    EntityResult r;
    CFigureArray figures;
    // Each group of four control points becomes one Bezier figure: six points give a curve from
    // points 0 to 3 and another from 4, 5, 5, 5.
    for (size_t k = 0; k < points.size(); k += 4) {
        CDPoint c[4];
        for (size_t t = 0; t < 4; ++t) {
            const CDPoint p = points[std::min(k + t, points.size() - 1)]; // a short group repeats its last
            c[t] = Map(p.x, p.y);
        }
        figures.Add(BezierFigure(c));
    }
    return AddFigures(figures, colour);
}

namespace {
// bulge does not hold the DXF number but the arc's included angle in radians, 4 * atan(bulge). A
// DXF bulge of 1 is stored as pi, a half circle; the sign gives the sense of turn, and 0 is a
// straight segment.
struct Vertex {
    double x, y, bulge;
};

void PolylineFigures(CFigureArray& figures, std::vector<Vertex>& v, int flags,
                     const std::function<CDPoint(double, double)>& map) {
    if (v.empty()) return;
    // Flag bit 1 marks a closed polyline. The first vertex is appended again, so the loop below
    // also makes the closing segment, shaped by the bulge of the former last vertex. Nothing is
    // appended when both ends already coincide.
    if ((flags & 1) && v.size() > 1) {
        const Vertex& f = v.front();
        const Vertex& l = v.back();
        if (std::fabs(f.x - l.x) >= kEps || std::fabs(f.y - l.y) >= kEps) v.push_back({f.x, f.y, 0});
    }
    for (size_t k = 0; k + 1 < v.size(); ++k) {
        CDPoint p0 = map(v[k].x, v[k].y), p3 = map(v[k + 1].x, v[k + 1].y);
        // A vertex's bulge belongs to the segment that starts at it, so the last vertex's value
        // has no effect here.
        const double phi = v[k].bulge;
        if (std::fabs(phi) >= kEps) {
            // The points are already mapped, and mirroring y reverses the sense of turn, so the
            // centre is computed with the opposite sign. The direction below still follows the DXF
            // sign.
            double turn = -phi;
            const CDPoint c = GetArcCenterPt(p0, p3, turn);
            figures.Add(EllipticFigure(FIGURE_ARC, p0, c, c, p3, phi > 0 ? 0 : 1));
        } else {
            figures.Add(LineFigure(p0, p3));
        }
    }
}
} // namespace

// The vertices are entities of their own here: each VERTEX is collected until the next code 0,
// which stores it. Colour and flags are taken only before the first vertex, so a vertex's own 62
// and 70 pairs cannot replace those of the polyline.
EntityResult DxfImport::ReadPolyline() {
    int code, colour = 0, flags = 0;
    std::string_view value;
    std::vector<Vertex> vertices;
    EntityResult r;
    bool inVertex = false, ended = false;
    Vertex cur{0, 0, 0};
    while (m_pairs.Next(code, value)) {
        if (code == 0) {
            if (inVertex) vertices.push_back(cur);
            if (value == "VERTEX") {
                inVertex = true;
                cur.bulge = 0;
                continue;
            }
            // SEQEND belongs to the polyline and is consumed. Any other entity ends the polyline
            // too, but is given back so that it is not lost.
            if (value != "SEQEND") m_pairs.PushBack();
            ended = true;
            break;
        }
        if (!inVertex) {
            if (code == 62) colour = ParseInt(value);
            if (code == 70) flags = ParseInt(value);
            continue;
        }
        if (code == 10) cur.x = ParseDouble(value);
        if (code == 20) cur.y = ParseDouble(value);
        if (code == 42) cur.bulge = 4 * std::atan(ParseDouble(value));
    }
    if (!ended) return EndedInside();
    CFigureArray figures;
    PolylineFigures(figures, vertices, flags, [this](double x, double y) { return Map(x, y); });
    return AddFigures(figures, colour);
}

// All vertices sit in one entity: code 10 starts a new vertex, and the 20 and 42 pairs after it
// complete the latest one.
EntityResult DxfImport::ReadLwPolyline() {
    int code, colour = 0, flags = 0;
    std::string_view value;
    std::vector<Vertex> vertices;
    EntityResult r;
    bool ended = false;
    while (m_pairs.Next(code, value)) {
        if (code == 0) {
            m_pairs.PushBack();
            ended = true;
            break;
        }
        if (code == 62) colour = ParseInt(value);
        if (code == 70) flags = ParseInt(value);
        if (code == 10) vertices.push_back({ParseDouble(value), 0, 0});
        if (code == 20 && !vertices.empty()) vertices.back().y = ParseDouble(value);
        if (code == 42 && !vertices.empty()) vertices.back().bulge = 4 * std::atan(ParseDouble(value));
    }
    if (!ended) return EndedInside();
    CFigureArray figures;
    PolylineFigures(figures, vertices, flags, [this](double x, double y) { return Map(x, y); });
    return AddFigures(figures, colour);
}

void DxfImport::ReadInsert() {
    int code;
    std::string_view value;
    CString name;
    // These defaults stand for pairs the file leaves out: unscaled, unrotated, a single copy.
    double x = 0, y = 0, z = 0, scale[2] = {1.0, 1.0}, colSp = 0, rowSp = 0, rotation = 0;
    double cols = 1, rows = 1;
    bool ended = false;
    while (m_pairs.Next(code, value)) {
        if (code == 0) {
            m_pairs.PushBack();
            ended = true;
            break;
        }
        switch (code) {
        case 2:
            name = CString(value.data(), int(value.size()));
            break;
        case 10:
            x = ParseDouble(value);
            break;
        case 20:
            y = ParseDouble(value);
            break;
        case 30:
            z = ParseDouble(value);
            break;
        case 41:
            scale[0] = ParseDouble(value);
            break;
        case 42:
            scale[1] = ParseDouble(value);
            break;
        case 44:
            colSp = ParseDouble(value);
            break;
        case 45:
            rowSp = ParseDouble(value);
            break;
        case 50:
            rotation = ParseDouble(value);
            break;
        case 70:
            cols = std::trunc(ParseDouble(value));
            break;
        case 71:
            rows = std::trunc(ParseDouble(value));
            break;
        default:
            break;
        }
    }
    if (!ended) {
        m_endedInside = true;
        return;
    }
    const CDPoint at = Map(x, y);
    // Counts below 1 count as 1; counts are held in 32 bits.
    auto count = [](double c) { return c < 1 ? 1 : c > 2147483647.0 ? 2147483647 : int(c); };
    CDRect box;
    const INT_PTR before = m_record.GetSize();
    const int n = m_book.InsertDXFBlock(name, C3DDPoint(at.x, at.y, z), scale, rotation, count(cols),
                                        count(rows), colSp, rowSp, m_record, box);
    (void)n;
    // A block that is unknown or refused adds no ids and leaves box empty; merging that box would
    // pull the union to the origin.
    if (m_record.GetSize() > before) Merge(m_union, box, m_firstUnion);
}

} // namespace

// The centre lies on the perpendicular through the middle of the chord, at a distance of chord /
// (2 * tan(angle / 2)). From (0, 0) to (10, 0) a turn of pi/2 gives t = 2 and the centre (5, 5);
// -pi/2 gives (5, -5).
CDPoint GetArcCenterPt(CDPoint& start, CDPoint& end, double& angle) {
    const CDPoint m((start.x + end.x) / 2, (start.y + end.y) / 2);
    // Half a turn has its centre in the middle of the chord. For -pi the same result comes from
    // below, where the tangent is so large that the step all but vanishes.
    if (std::fabs(angle - kPi) < kEps) return m;
    const CDPoint d(end.x - start.x, end.y - start.y);
    const CDPoint n(-d.y, d.x);
    const double a = std::fabs(angle);
    const double t = a < kPi ? 2 * std::tan(a / 2) : 2 * std::tan((6.2831853 - a) / 2);
    // n is as long as the chord, so dividing by t gives the distance to the centre. For angles
    // close to 0 or a full turn t vanishes, and n is used undivided to avoid the division.
    const CDPoint step = std::fabs(t) < kEps ? n : CDPoint(n.x / t, n.y / t);
    // An arc above half a turn has its centre on the other side of the chord: 3 * pi/2 in the
    // example above gives (5, -5).
    const bool plus = a < kPi ? angle > 0 : !(angle > 0);
    return plus ? CDPoint(m.x + step.x, m.y + step.y) : CDPoint(m.x - step.x, m.y - step.y);
}

// The block table is three arrays kept in step: one name and one count per block, and the ids of
// all blocks in one row. A block's first id lies at the sum of the counts before it.
void CDrawBook::AddDXFBlockData(CString& name, CWordArray& elements) {
    m_arrBlockName.Add(name);
    for (INT_PTR i = 0; i < elements.GetSize(); ++i)
        m_arrBlockEle.Add(elements[i]);
    m_arrBlockCount.Add(WORD(std::min<INT_PTR>(elements.GetSize(), 65535)));
}

// Copies the block's elements once for every column and row and appends the new ids to inserted.
// Returns the number of elements in the block, not of all copies made, or -1 when the block is not
// found or the copies do not fit. If a name occurs twice, the block read first is used.
int CDrawBook::InsertDXFBlock(CString& name, C3DDPoint position, double* scale, double rotation, int columns,
                              int rows, double columnSpacing, double rowSpacing, CWordArray& inserted,
                              CDRect& box) {
    INT_PTR first = 0, block = -1;
    for (INT_PTR b = 0; b < m_arrBlockName.GetSize(); ++b) {
        if (m_arrBlockName[b] == name) {
            block = b;
            break;
        }
        first += m_arrBlockCount[b];
    }
    if (block < 0 || m_arrBlockCount[block] == 0) return -1;
    const int count = m_arrBlockCount[block];
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // Copies that would need more element ids than remain are refused.
    const long long needed = (long long)columns * rows * count;
    // Outside an import there is no running count, so the book is counted here.
    const int live = g_live >= 0 ? g_live : CountLive(*this);
    // Checked before the first copy, so a grid that does not fit is refused as a whole: 3 columns
    // by 2 rows of a block with 4 elements need 24 free ids.
    if (needed > kIdSlots - live) {
        SetImportStatus(IMPORT_LIMIT_REACHED);
        return -1;
    }
    const double sx = scale ? scale[0] : 1.0, sy = scale ? scale[1] : 1.0;
    bool firstBox = true;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            for (int k = 0; k < count; ++k) {
                const int copy = CopyEleToDest(this, m_arrBlockEle[first + k], 0, 1);
                if (copy < 0) continue;
                if (g_live >= 0) ++g_live;
                if (std::fabs(rotation) > kEps) {
                    CMatric m = GetRotateMatric(0, 0, rotation * kPi / 180);
                    Trans2DimEle(&m, copy);
                }
                // Rotation and scaling work about 0, 0, the block's own origin, so they must come
                // before the move to the insert position.
                StretchEle(copy, CDPoint(0, 0), sx, sy);
                MoveEle(copy, CDPoint(position.x + i * columnSpacing, position.y + j * rowSpacing));
                inserted.Add(WORD(copy));
                Merge(box, GetEleRectOut(copy), firstBox);
            }
    return count;
}

// Removes only the block's source elements and the table; the copies made by InsertDXFBlock have
// ids of their own and stay.
void CDrawBook::RemoveDXFBlockData() {
    for (INT_PTR i = 0; i < m_arrBlockEle.GetSize(); ++i)
        RemoveEle(m_arrBlockEle[i]);
    m_arrBlockName.RemoveAll();
    m_arrBlockEle.RemoveAll();
    m_arrBlockCount.RemoveAll();
}

void CDrawBook::ProcessDXFFile(CDRect& box, CString& path) {
    SetImportStatus(IMPORT_OK);
    std::string text;
    if (!ReadWholeFile(path, text)) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    // Clears what an earlier call may have left in the table, before the live elements are
    // counted, so that the removed ones do not use up the limit.
    RemoveDXFBlockData();
    g_live = CountLive(*this);
    // The importer works on a view of text, so text must live until Run has returned.
    DxfImport(*this, text).Run(box);
    // Back to the state outside an import; a stale count would make a later InsertDXFBlock judge
    // the free ids wrongly.
    g_live = -1;
}
