// G-code into engraving records: a modal machine state read block by block, with comments,
// units, planes, canned drilling cycles, feeds, tools and spindle speeds; a new record begins at
// every change of tool or spindle speed.
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawbook/output/gcodeshared.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "geombase/lines.h"
#include "geombase/measure.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

using namespace importers;

namespace {

// Reads the file in chunks and parses it block by block. One tagGCODEBLOCK lives through the whole
// import, so tool, speed, feeds, motion code and coordinates hold until another word replaces
// them. A complete block moves the tool position and appends points to the current record; these
// stay pending until a rapid move, a drilling cycle or the end of the file closes them into a
// path. Finished records go into the caller's list. The thread-local values link the reader with
// the parser, and all but the retract height are set anew for an import.
constexpr UINT WM_SHOWPROGRESSVALUE = 0x793C;
constexpr double kEps = 0.00001;

// The retract height outlives one import: the next file starts from it.
thread_local double g_retract = 0;
// Set when a cap ends the import at the block that met it.
thread_local bool g_stop = false;
// Points of the records this import has put into the list, and the cap on all its points.
thread_local long long g_listed = 0;
thread_local long long g_cap = kMinGCodePoints;

// Converting a double outside the range of int is undefined in C++, so large values stop at the
// limits and NaN becomes 0.
int Saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}

// Until a cutting feed has been read the feed is 100.
double CutFeed(const tagGCODEBLOCK& b) {
    return b.bCutFeed ? b.dCutFeed : 100.0;
}

// The tool number is kept in the style's round corner and the spindle speed in its maximum power;
// CheckToolChange compares the same two fields.
void TakeToolAndSpeed(tagGRAVEDATA* record, const tagGCODEBLOCK& b) {
    record->style.SetRoundCorner(b.nTool);
    record->style.SetMaxPower(b.nSpeed);
}

void AddPassKeys(tagGRAVEDATA* record) {
    record->arrPassKey.RemoveAll();
    for (INT_PTR k = 0; k < record->arrPointCount.GetSize(); ++k)
        record->arrPassKey.Add(1);
}

// The pending path of a cut becomes a path.
void FinishCutPath(tagGRAVEDATA* record, const tagGCODEBLOCK& b) {
    // One point alone makes no path and stays pending.
    if (PendingPoints(record) <= 1) return;
    if (record->arrPointCount.GetSize() == 0) TakeToolAndSpeed(record, b);
    ClosePendingPath(record, false);
    record->dFeedSpeed = CutFeed(b);
}

// At a change of tool or spindle speed a record with paths goes into the list and a new one
// takes its place.
void CheckToolChange(CPtrArray& records, tagGRAVEDATA*& current, const tagGCODEBLOCK& b, int fileLength) {
    // Only paths already closed count here, so callers finish the pending cut first. The list
    // takes over the old record, and the caller's pointer moves to the new one through the
    // reference. A record without paths is kept and just takes the new tool and speed.
    if (current->style.GetRoundCorner() == b.nTool && current->style.GetMaxPower() == b.nSpeed) return;
    if (current->arrPointCount.GetSize() > 0) {
        AddPassKeys(current);
        records.Add(current);
        g_listed += current->arrPoint.GetSize();
        current = new tagGRAVEDATA;
        InitGCodeRecord(current, fileLength);
    }
    TakeToolAndSpeed(current, b);
}

// Every cut begins where the tool stands.
void StartCut(tagGRAVEDATA* record, const CV3DDPoint& p) {
    // A cut that goes on from the last stored point adds nothing, which avoids a doubled point.
    const INT_PTR n = record->arrPoint.GetSize();
    if (n == 0 || C3DDPoint(record->arrPoint[n - 1]) != static_cast<const C3DDPoint&>(p))
        record->arrPoint.Add(p);
}

} // namespace

void InitGCodeRecord(tagGRAVEDATA* record, int fileLength) {
    record->nGraveType = 6;
    record->dDepth = 20.0;
    record->nOutputKind = 1;
    record->bLayered = 0;
    record->dLayerDepth = 0;
    record->hBWImage = nullptr;
    const int grow = fileLength > 0 ? fileLength : 0;
    // The second argument is the growth step, and -1 leaves it as it is. A file of 48000 bytes
    // grows by 2000 points and by 24 paths.
    record->arrPoint.SetSize(0, grow / 24 > 0 ? grow / 24 : -1);
    record->arrPointCount.SetSize(0, grow / 2000 > 0 ? grow / 2000 : -1);
    record->arrPassKey.SetSize(0, grow / 2000 > 0 ? grow / 2000 : -1);
}

// Returns 0 when the text runs out before the block is complete; the caller then keeps the bytes
// from the block's start and parses them again with more data behind them. No point is added
// before the block is complete, so the repeat doubles nothing. Returns 1 once the block is used
// up, also when it moved nothing.
int ParseGCodeBlock(CPtrArray& records, tagGRAVEDATA*& current, double, tagGCODEBLOCK& b, char* buffer,
                    int& position, int offset, int end, int& relative, int& cutRunning, int&, CV3DDPoint& pos,
                    int lastRead, int incrementalCentres, int& arcDirection, int& inchUnits, int shortArcSnap,
                    double tolerance, int fileLength) {
    if (offset + position >= end - 1) return 0;
    int words = 0, numbers = 0;
    bool givenX = false, givenY = false, givenZ = false, gSeen = false;
    b.nBlockG = -1;
    b.bEndAtN = 0;
    for (;;) {
        if (offset + position >= end) return 0;
        const char c = char(std::toupper((unsigned char)buffer[offset + position]));
        if (c == '(') {
            while (offset + position < end && buffer[offset + position] != ')')
                ++position;
            if (offset + position >= end) return 0;
            ++position;
            continue;
        }
        // The second G or M word ends the block and is left unread for the next one: "G90 G1 X5"
        // is parsed as G90 and then as G1 X5.
        if ((c == 'G' || c == 'M') && ++words == 2) break;
        if (c == 13) {
            ++position;
            break;
        }
        // A second N word ends a block that has no carriage return, but only within the last read;
        // before that the caller is asked for more text.
        if (c == 'N' && numbers == 1) {
            if (!lastRead) return 0;
            b.bEndAtN = 1;
            break;
        }
        auto number = [&] {
            ++position;
            return ReadGCodeNumber(buffer, position, offset, end);
        };
        switch (c) {
        case 'G': {
            const double v = number();
            const int g = Saturate(v);
            if (!gSeen) b.nBlockG = g;
            gSeen = true;
            // These codes become the lasting motion code. Other codes get kind 2, which makes the
            // axis words after them skipped and ends the call before the motion part, apart from
            // the exceptions below.
            if (g <= 3 || (g >= 80 && g <= 89)) {
                b.nKind = 1;
                b.nCode = g;
            } else {
                b.nKind = 2;
                b.nCode = g;
                if (g == 20 || g == 70) inchUnits = 1;
                if (g == 21 || g == 71) inchUnits = 0;
                if (g == 17 || g == 18 || g == 19) b.nPlane = g;
                if (g == 90) {
                    relative = 0;
                    b.nKind = 1;
                }
                // The old absolute coordinates must not be added as steps.
                if (g == 91) {
                    relative = 1;
                    b.x = b.y = b.z = 0;
                }
                // Both act as a rapid move, so the axis words of the block are followed.
                if (g == 43 || g == 54) {
                    b.nCode = 0;
                    b.nKind = 1;
                }
            }
            break;
        }
        case 'M':
            b.nMCode = Saturate(number());
            break;
        case 'N':
            ++numbers;
            b.nBlockNo = Saturate(number());
            break;
        case 'X':
        case 'Y':
        case 'Z':
            if (b.nKind == 0 || b.nKind == 1) {
                const double v = number();
                if (c == 'X') b.x = v, b.bX = 1, givenX = true;
                if (c == 'Y') b.y = v, b.bY = 1, givenY = true;
                if (c == 'Z') b.z = v, b.bZ = 1, givenZ = true;
                b.nKind = 1;
            } else {
                ++position;
            }
            break;
        case 'I':
            b.i = number();
            break;
        case 'J':
            b.j = number();
            break;
        case 'K':
            b.k = number(), b.bK = 1;
            break;
        case 'R':
            b.r = number(), b.bR = 1;
            break;
        case 'Q':
            b.q = number();
            break;
        case 'P':
            b.p = number();
            break;
        case 'F': {
            const double v = number();
            // The block's first G word decides whose feed this is: "G1 X5 F300" sets the cutting
            // feed, "G0 X5 F300" the rapid feed.
            if (!gSeen || b.nBlockG == 0)
                b.dRapidFeed = v, b.bRapidFeed = 1;
            else
                b.dCutFeed = v, b.bCutFeed = 1;
            break;
        }
        case 'T':
            b.nTool = Saturate(number());
            break;
        case 'S':
            b.nSpeed = Saturate(number());
            break;
        default:
            ++position;
            break;
        }
    }
    if (b.nKind != 1) return 1;
    // Repeated cycles and arcs could grow the records without bound.
    if (g_listed + current->arrPoint.GetSize() > g_cap) {
        SetImportStatus(IMPORT_LIMIT_REACHED);
        g_stop = true;
        return 1;
    }
    const double r = b.bR ? b.r : 0;
    const double k = b.bK ? b.k : 0;
    // The centre offsets of the plane.
    const double ou = b.nPlane == 19 ? b.j : b.i;
    const double ov = b.nPlane == 17 || b.nPlane == 0 ? b.j : k;
    // An incremental arc without radius and offsets would have its centre on its own start, so it
    // is treated as a rapid move.
    if (incrementalCentres && (b.nCode == 2 || b.nCode == 3) && std::fabs(r) < kEps && std::fabs(ou) < kEps &&
        std::fabs(ov) < kEps)
        b.nCode = 0;

    // Relative steps count only for words in this block, or an old step would be added again.
    // Absolute axes use the last value read, and an axis not yet named keeps its position.
    auto move = [&] {
        if (relative) {
            if (givenX) pos.x += b.x;
            if (givenY) pos.y += b.y;
            if (givenZ) pos.z += b.z;
        } else {
            if (b.bX) pos.x = b.x;
            if (b.bY) pos.y = b.y;
            if (b.bZ) pos.z = b.z;
        }
    };
    const bool any = b.bX || b.bY || b.bZ;
    const bool all = b.bX && b.bY && b.bZ;
    tagGRAVEDATA* rec = current;
    switch (b.nCode) {
    case 0: {
        // A straight move goes back to plane 17, so a plane of 18 or 19 holds until the next one.
        b.nPlane = 17;
        move();
        // Direction 2 means undecided: the first rapid move with a known z settles it for the rest
        // of the import, as 0 below zero and as 1 otherwise.
        if (arcDirection == 2 && b.bZ) arcDirection = b.z < -kEps ? 0 : 1;
        if (any) {
            const INT_PTR n = rec->arrPoint.GetSize();
            // While the record holds just its start point, a rapid move on the same side of zero
            // replaces it: from z = 5 to z = 3 only 3 remains. A move from 5 to -2 crosses zero
            // and keeps both points.
            if (rec->arrPointCount.GetSize() == 0 && n == 1) {
                if (rec->arrPoint[0].z * pos.z >= -kEps)
                    rec->arrPoint[0] = pos;
                else
                    rec->arrPoint.Add(pos);
            } else if (n == 0) {
                rec->arrPoint.Add(pos);
                TakeToolAndSpeed(rec, b);
            }
        }
        // The cut has to become a path before the tool check, which counts closed paths and may
        // replace the current record.
        if (cutRunning) FinishCutPath(rec, b);
        if (rec->arrPoint.GetSize() > 0) CheckToolChange(records, current, b, fileLength);
        cutRunning = 0;
        g_retract = pos.z;
        // After a rapid move by code 43 or 54 with the three axes known, later blocks without a G
        // word cut in straight lines.
        if (b.nBlockG > 3 && all) b.nCode = 1;
        break;
    }
    case 1:
        b.nPlane = 17;
        // Before the three axes are known the position is partly a default, so no start point is
        // taken from it.
        if (all && !cutRunning) StartCut(rec, pos);
        move();
        if (any) rec->arrPoint.Add(pos);
        cutRunning = 1;
        g_retract = pos.z;
        break;
    case 2:
    case 3: {
        if (rec->arrPoint.GetSize() == 0) TakeToolAndSpeed(rec, b);
        // The start point and its projection s must be taken before move() puts the position at
        // the arc's end.
        StartCut(rec, pos);
        auto plane = [&](const CV3DDPoint& p) {
            return b.nPlane == 18   ? CDPoint(p.x, p.z)
                   : b.nPlane == 19 ? CDPoint(p.y, p.z)
                                    : CDPoint(p.x, p.y);
        };
        CDPoint s = plane(pos);
        move();
        CDPoint e = plane(pos);
        CDPoint q;
        double radius;
        if (std::fabs(r) >= kEps) {
            // Code and direction add up to 3 for 2 with 1 and for 3 with 0. These arcs run the
            // opposite way round, so the ends change places.
            q = b.nCode + arcDirection == 3 ? GetArcCenterPtbyRadius(e, s, r)
                                            : GetArcCenterPtbyRadius(s, e, r);
            radius = std::fabs(r);
        } else {
            q = incrementalCentres ? CDPoint(s.x + ou, s.y + ov) : CDPoint(ou, ov);
            radius = (s - q).GetLength();
            // A centre not equally far from both ends is moved onto the perpendicular bisector of
            // the chord. For ends (0, 0) and (10, 0) and the centre (5.2, 3), m is (5, 0), m2 is
            // (5, 10) and the new centre is (5, 3).
            if (std::fabs((s - q).GetLength() - (e - q).GetLength()) > kEps) {
                const CDPoint m((s.x + e.x) / 2, (s.y + e.y) / 2);
                const CDPoint m2(m.x - (e.y - s.y), m.y + (e.x - s.x));
                CDPoint foot;
                GetDistPtToInfineLine(q, m, m2, foot);
                q = foot;
            }
        }
        if (shortArcSnap) {
            auto onCircle = [&](CDPoint& p) {
                const CDPoint d = p - q;
                const double l = d.GetLength();
                if (l >= kEps) p = CDPoint(q.x + d.x * radius / l, q.y + d.y * radius / l);
            };
            onCircle(s);
            onCircle(e);
            // The code is chosen so that the arc takes the shorter way: up to half a circle from s
            // to e it keeps that sense, beyond it the sum with the direction becomes 3, which
            // reverses the run.
            const double l = GetLengthArc(q, radius, s, e);
            if (l <= 3.14159265 * radius - kEps)
                b.nCode = arcDirection == 0 ? 2 : arcDirection + 2;
            else
                b.nCode = 3 - arcDirection;
        }
        // Worked out again because the snapping above may have changed the code.
        const bool decreasing = b.nCode + arcDirection == 3;
        CArray<CDPoint, CDPoint> pts, part;
        bool ok = radius >= kEps;
        // The arc is flattened in one sense; a decreasing one has its ends swapped and its points
        // read backwards. A second run leaves out its first point, which the first run already
        // gave. If flattening fails, the arc's points are dropped and the import goes on with the
        // next block.
        auto run = [&](CDPoint from, CDPoint to) {
            if (!ok) return;
            if (!FlattenArc(part, q, radius, decreasing ? to : from, decreasing ? from : to, tolerance)) {
                SetImportStatus(IMPORT_LIMIT_REACHED);
                ok = false;
                pts.RemoveAll();
                return;
            }
            const INT_PTR n = part.GetSize();
            for (INT_PTR t = pts.GetSize() ? 1 : 0; t < n; ++t)
                pts.Add(part[decreasing ? n - 1 - t : t]);
        };
        // Equal ends mean a full circle, which is run as two halves through the opposite point:
        // from (10, 0) around (0, 0) that is (-10, 0).
        if (s == e) {
            const CDPoint o(2 * q.x - s.x, 2 * q.y - s.y);
            run(s, o);
            run(o, s);
        } else {
            run(s, e);
        }
        // The axis outside the plane has its end value already, so a change of height lies between
        // the start point and the first point of the arc.
        for (INT_PTR t = 0; t < pts.GetSize(); ++t) {
            const CDPoint u = pts[t];
            if (b.nPlane == 18)
                rec->arrPoint.Add(C3DDPoint(u.x, pos.y, u.y));
            else if (b.nPlane == 19)
                rec->arrPoint.Add(C3DDPoint(pos.x, u.x, u.y));
            else
                rec->arrPoint.Add(C3DDPoint(u.x, u.y, pos.z));
        }
        g_retract = b.z;
        break;
    }
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: {
        if (!any) break;
        // Holes run from the height left by the last move, not from the R word.
        const double h = g_retract, bottom = b.z;
        const double span = std::fabs(bottom - h);
        const double toward = bottom < h ? -1 : 1;
        // The negated comparison also catches NaN. Both limits are tested before a point is added,
        // so a refused cycle leaves the record unchanged.
        if (b.nCode == 82 && !(b.p * 100 <= kMaxDwellPairs)) {
            SetImportStatus(IMPORT_LIMIT_REACHED);
            g_stop = true;
            return 1;
        }
        if (b.nCode == 83 && b.q > 0 && !(span / b.q <= kMaxDwellPairs)) {
            SetImportStatus(IMPORT_LIMIT_REACHED);
            g_stop = true;
            return 1;
        }
        if (!cutRunning) StartCut(rec, pos);
        move();
        if (!relative) pos.z = b.z;
        auto at = [&](double z) {
            pos.z = z;
            rec->arrPoint.Add(pos);
        };
        if (b.nCode == 82) {
            at(h);
            at(bottom);
            // The dwell becomes pairs of points 0.025 off the bottom and back, 100 for each unit
            // of P: 0.5 gives 50 pairs.
            for (int t = 0; t < b.p * 100; ++t) {
                at(bottom + 0.025 * -toward);
                at(bottom);
            }
        } else if (b.nCode == 83) {
            at(h);
            // A peck depth of 0 or below drills to the full depth at once.
            double q = b.q > 0 ? std::min(b.q, span) : span;
            // With a span of 10 and a peck of 4 the depths are 4, 8 and 10, the last one cut to
            // the span. At each depth 25 pairs of points are added.
            for (;;) {
                const double d = h + q * toward;
                for (int t = 0; t < 25; ++t) {
                    at(d);
                    at(d - 0.025);
                }
                if (q > span - kEps) break;
                q += b.q;
                if (q > span - kEps) q = span;
            }
            at(h);
        } else {
            at(h);
            at(bottom);
            cutRunning = 1;
            at(h);
        }
        FinishCutPath(rec, b);
        CheckToolChange(records, current, b, fileLength);
        break;
    }
    case 90:
        relative = 0;
        break;
    case 91:
        relative = 1;
        b.x = b.y = b.z = 0;
        break;
    // Code 80 ends up here, so it moves nothing.
    default:
        g_retract = b.z;
        break;
    }
    if (b.bEndAtN) FinishCutPath(current, b);
    return 1;
}

void Get3DGCode(CPtrArray& records, CString& path, int inchUnits, int incrementalCentres, int arcDirection,
                int shortArcSnap) {
    SetImportStatus(IMPORT_OK);
    ResetPendingCache();
    g_stop = false;
    g_listed = 0;
    // Inch points are scaled by 25.4 only at the end, so the flattening tolerance is divided by it
    // to come out as 0.01.
    const double tolerance = inchUnits == 1 ? 0.01 / 25.4 : 0.01;
    FileStream file(path);
    if (!file.f) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    const int fileLength = file.size > INT_MAX ? INT_MAX : int(file.size);
    g_cap = GCodePointCap(file.size);
    const INT_PTR first = records.GetSize();
    tagGRAVEDATA* current = new tagGRAVEDATA;
    InitGCodeRecord(current, fileLength);
    tagGCODEBLOCK block;
    std::vector<char> buffer(16384);
    int have = 0, relative = 0, cutRunning = 0, spare = 0;
    long long readSoFar = 0;
    CV3DDPoint pos;
    const HWND active = ::GetActiveWindow();
    while (!g_stop) {
        // An unfinished block fills the whole buffer, so it is doubled, up to 2^30 bytes.
        if (have >= int(buffer.size())) {
            if (buffer.size() >= size_t(1) << 30) {
                SetImportStatus(IMPORT_LIMIT_REACHED);
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
        const size_t asked = buffer.size() - size_t(have);
        const size_t got = std::fread(buffer.data() + have, 1, asked, file.f);
        readSoFar += (long long)got;
        if (active && file.size > 0)
            ::SendMessage(active, WM_SHOWPROGRESSVALUE, WPARAM(double(readSoFar) / double(file.size) * 100),
                          0);
        if (got == 0) break;
        const int lastRead = got < asked;
        const int end = have + int(got);
        int position = 0;
        have = 0;
        while (position < end && !g_stop) {
            const int start = position;
            // Offsets and radius count for one block only, unlike the words that stay in force.
            block.i = block.j = 0;
            block.nBlockNo = -1;
            block.k = block.r = 0;
            block.bK = block.bR = 0;
            if (!ParseGCodeBlock(records, current, 100.0, block, buffer.data(), position, 0, end, relative,
                                 cutRunning, spare, pos, lastRead, incrementalCentres, arcDirection,
                                 inchUnits, shortArcSnap, tolerance, fileLength)) {
                // The unfinished block moves to the front and the next read is appended to it; the
                // two areas may overlap.
                have = end - start;
                std::memmove(buffer.data(), buffer.data() + start, size_t(have));
                break;
            }
        }
        if (lastRead) break;
    }
    // A cut still pending at the end of the file has no later move to close it.
    if (PendingPoints(current) > 1) ClosePendingPath(current, false);
    // A record without points is deleted here; otherwise the list takes it over.
    if (current->arrPoint.GetSize() == 0) {
        delete current;
    } else {
        current->dFeedSpeed = CutFeed(block);
        AddPassKeys(current);
        records.Add(current);
    }
    // Records that were in the list before this import lie below first and are not scaled.
    if (inchUnits == 1)
        for (INT_PTR n = first; n < records.GetSize(); ++n) {
            auto* rec = static_cast<tagGRAVEDATA*>(records[n]);
            for (INT_PTR t = 0; t < rec->arrPoint.GetSize(); ++t) {
                C3DDPoint& p = rec->arrPoint[t];
                p = C3DDPoint(p.x * 25.4, p.y * 25.4, p.z * 25.4);
            }
        }
    // A limit met earlier keeps its status, even when no record was added.
    if (GetImportStatus() == IMPORT_OK && records.GetSize() == first) SetImportStatus(IMPORT_NOTHING_FOUND);
}
