// The point line writers of the engraving text files and the manager's text writer: a head, the
// records of the listed elements pass by pass (records of one element paired, so that their passes
// interleave), and a tail. Depths in the records are positive downwards; the settings choose the
// sign they are written with.
#include "drawbook/output/gravetext.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravefilepara.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/graveoutpututil.h"
#include "geombase/matric.h"
#include "ringcore/model/engraveoutput.h"

namespace {

// Tolerance shared by this file's comparisons: changed G-code words, depth and peck steps, segment
// lengths and the ramp's position on a segment.
constexpr double kEps = 0.00001;

void Put(CFile& file, std::string_view text) {
    file.Write(text.data(), UINT(text.size()));
}

void PutLine(CFile& file, std::string_view text) {
    Put(file, text);
    Put(file, "\r\n");
}

// A 64-bit number takes at most 20 characters with its sign, so the buffer cannot overflow and the
// error code is not looked at. to_chars writes no terminator; r.ptr marks the end.
void AppendInt(std::string& out, long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// to_chars ignores the locale, so the decimal separator is a point on any system. A value that is
// not finite is written as 0.
void AppendFixed(std::string& out, double v, int decimals) {
    if (!std::isfinite(v)) v = 0; // a number a controller reads
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // The retry cannot recurse again: 1e15 has 16 digits, which with sign, point and the 12
    // decimals ClampDecimals allows makes 30 characters of the 64.
    if (r.ec != std::errc()) {
        // Beyond what fits: write the saturated value.
        AppendFixed(out, v < 0 ? -1e15 : 1e15, decimals);
        return;
    }
    out.append(buf, r.ptr);
}

int ClampDecimals(int decimals) {
    return std::clamp(decimals, 0, 12);
}

bool Differs(double a, double b) {
    return std::fabs(a - b) > kEps;
}

} // namespace

// 1016 units to the inch make 40 to the millimetre: 1 mm gives 40.5 and is cut to 40, 0.02 mm
// gives 1.3 and is cut to 1. NaN becomes 0, and values beyond the int range stop at its ends,
// because converting them would be undefined.
int HpglUnits(double mm) {
    const double v = mm * 1016.0 / 25.4 + 0.5;
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(v); // truncation toward zero
}

CString GCodeNumber(double value, int decimals) {
    std::string s;
    AppendFixed(s, value, ClampDecimals(decimals));
    return CString(s.c_str());
}

// Changes the point in place and also returns it; z is left alone. The matrix comes first, then
// the origin, then the swap. On a 100 by 50 work area (10,20) becomes (90,20) for origin 1,
// (10,30) for 2, (90,30) for 3 and (-40,5) for 4.
C3DDPoint ChangeCor(C3DDPoint& point, int origin, int swap, CDRect& work, CMatric& matrix) {
    const CDPoint m = CDPoint(point.x, point.y) * matrix;
    point.x = m.x;
    point.y = m.y;
    const double w = work.Width(), h = work.Height();
    double X = m.x, Y = m.y;
    switch (origin) {
    case 1:
        X = w - m.x;
        break;
    case 2:
        Y = h - m.y;
        break;
    case 3:
        X = w - m.x;
        Y = h - m.y;
        break;
    case 4:
        X = m.x - w / 2;
        Y = h / 2 - m.y;
        break;
    default:
        break;
    }
    // A swap value other than 0 or 1 leaves the point as the matrix put it, without the change of
    // origin.
    if (swap == 0) {
        point.x = X;
        point.y = Y;
    } else if (swap == 1) {
        point.x = Y;
        point.y = X;
    }
    return point;
}

// Unit 1 turns millimetres into inches, z included: 50.8 becomes 2. Any other unit leaves the
// point unchanged.
void ChangeUnit(C3DDPoint& point, int unit) {
    if (unit != 1) return;
    point.x /= 25.4;
    point.y /= 25.4;
    point.z /= 25.4;
}

// In DXF the counter supplies the handle after group code 5. Head, vertices and end mark each take
// one, so the same counter must run through the whole file to keep the handles distinct.
void WriteDXFPolylineHead(CFile& file, int& counter) {
    std::string s = "0\r\nPOLYLINE\r\n5\r\n";
    AppendInt(s, counter++);
    s += "\r\n8\r\n0\r\n66\r\n1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n";
    Put(file, s);
}

// Coordinates get six decimals here whatever the settings say; the decimals of the settings apply
// to the G-code formats.
void WriteDXFVertex(CFile& file, C3DDPoint& point, int& counter) {
    std::string s = "0\r\nVERTEX\r\n5\r\n";
    AppendInt(s, counter++);
    s += "\r\n8\r\n0\r\n10\r\n";
    AppendFixed(s, point.x, 6);
    s += "\r\n20\r\n";
    AppendFixed(s, point.y, 6);
    s += "\r\n30\r\n";
    AppendFixed(s, point.z, 6);
    s += "\r\n";
    Put(file, s);
}

void WriteDXFSeqEnd(CFile& file, int& counter) {
    std::string s = "0\r\nSEQEND\r\n5\r\n";
    AppendInt(s, counter++);
    s += "\r\n8\r\n0\r\n";
    Put(file, s);
}

// Writes one point and makes it the new last point. A nonzero move selects the travel form (G0,
// PU), zero the cutting form (G1, PD). The caller's point stays unchanged, since the unit
// conversion works on a copy.
void WriteGravePoint(CFile& file, C3DDPoint& point, C3DDPoint& last, int format, int decimals, int unit,
                     int& counter, int move) {
    C3DDPoint p = point;
    const bool gcode = format == kTextGCodeNumbered || format == kTextGCodeModal;
    if (gcode) ChangeUnit(p, unit);
    // The last point is kept in output units, so the comparison has to follow the conversion. A
    // repeated point writes nothing and uses up no line number, which lets callers repeat a start
    // or end point freely.
    if (p == last) return;
    const int dec = ClampDecimals(decimals);
    std::string s;
    switch (format) {
    case kTextGCodeNumbered:
        s += 'N';
        AppendInt(s, counter);
        s += move ? " G0 X" : " G1 X";
        AppendFixed(s, p.x, dec);
        s += " Y";
        AppendFixed(s, p.y, dec);
        s += " Z";
        AppendFixed(s, p.z, dec);
        s += ' ';
        break;
    case kTextGCodeModal:
        s += move ? "G0 " : "G1 ";
        // Axis words are left out when the value stays within the tolerance. From (10,5,-1) to
        // (10,8,-1) with three decimals the cutting line is "G1 Y8.000 ".
        if (Differs(p.x, last.x)) {
            s += 'X';
            AppendFixed(s, p.x, dec);
            s += ' ';
        }
        if (Differs(p.y, last.y)) {
            s += 'Y';
            AppendFixed(s, p.y, dec);
            s += ' ';
        }
        if (Differs(p.z, last.z)) {
            s += 'Z';
            AppendFixed(s, p.z, dec);
            s += ' ';
        }
        break;
    case kTextHpgl2D:
        s += move ? "PU" : "PD";
        AppendInt(s, HpglUnits(p.x));
        s += ',';
        AppendInt(s, HpglUnits(p.y));
        s += ';';
        break;
    case kTextHpgl3D:
        s += move ? "PU" : "PD";
        AppendInt(s, HpglUnits(p.x));
        s += ',';
        AppendInt(s, HpglUnits(p.y));
        s += ',';
        AppendInt(s, HpglUnits(p.z));
        s += ';';
        break;
    case kTextDxf:
        // The vertex writer writes to the file and advances the counter itself, which is why the
        // common ending below leaves DXF out.
        WriteDXFVertex(file, p, counter);
        break;
    case kTextHpgl3DAbsolute: {
        const int z = HpglUnits(p.z);
        // Here the height decides the pen: a travel above or below zero lifts it with PU, a travel
        // to zero lowers it with PD before the PA, and cutting moves are plain PA. The test uses
        // rounded units, so 0.005 mm counts as zero.
        if (move && z != 0) {
            s += "PU";
        } else {
            if (move) s += "PD;\r\n";
            s += "PA";
        }
        AppendInt(s, HpglUnits(p.x));
        s += ',';
        AppendInt(s, HpglUnits(p.y));
        s += ',';
        AppendInt(s, z);
        s += ';';
        break;
    }
    default:
        // An unknown format writes nothing and leaves both the counter and the last point as they
        // were.
        return;
    }
    if (format != kTextDxf) {
        s += "\r\n";
        Put(file, s);
        ++counter;
    }
    last = p;
}

// Starts the counter that later writers carry on. A head text from the settings replaces the
// built-in head completely, and the counter then stays at 0 for DXF as well.
void WriteGraveTextHead(CFile& file, tagGRAVEFILEPARA& para, int& counter) {
    counter = 0;
    if (para.bUseHeadText) {
        // The text is taken within its field: a field without a terminator ends at its size.
        Put(file, std::string_view(para.szHeadText, strnlen(para.szHeadText, sizeof para.szHeadText)));
        return;
    }
    switch (para.nFileFormat) {
    case kTextHpgl2D: {
        std::string s = "IN;\r\n";
        for (int pen = 1; pen <= 8; ++pen) {
            s += "VS32,";
            AppendInt(s, pen);
            s += ";\r\n";
        }
        s += "WU0;\r\n";
        for (int pen = 1; pen <= 8; ++pen) {
            s += "PW0.350,";
            AppendInt(s, pen);
            s += ";\r\n";
        }
        s += "SP1;\r\nLT;\r\n";
        Put(file, s);
        break;
    }
    case kTextHpgl3D:
        PutLine(file, "IN;ZZ1;PA;SP1;");
        break;
    case kTextDxf:
        Put(file, "0\r\nSECTION\r\n2\r\nENTITIES\r\n");
        // The DXF entities that follow take their handles from here upwards.
        counter = 63;
        break;
    case kTextHpgl3DAbsolute:
        Put(file, ";IN;PU;ZZ1;PA;\r\nSF10,5;VS50,50;\r\nSP1;\r\n");
        break;
    default:
        break;
    }
}

// Mirrors the head: a tail text from the settings replaces the built-in one. Numbered G-code has
// neither a built-in head nor a tail.
void WriteGraveTextTail(CFile& file, tagGRAVEFILEPARA& para) {
    if (para.bUseTailText) {
        Put(file, std::string_view(para.szTailText, strnlen(para.szTailText, sizeof para.szTailText)));
        return;
    }
    switch (para.nFileFormat) {
    case kTextHpgl2D:
    case kTextHpgl3D:
        PutLine(file, "SP0;");
        break;
    case kTextGCodeModal:
        PutLine(file, "G0 X0.0 Y0.0");
        break;
    case kTextDxf:
        Put(file, "0\r\nENDSEC\r\n0\r\nEOF\r\n");
        break;
    case kTextHpgl3DAbsolute:
        PutLine(file, "SP;");
        break;
    default:
        break;
    }
}

namespace {

// One record's writing state: the settings, the signs of depths and lifts, the last point.
struct TextPath {
    CFile& file;
    tagGRAVEFILEPARA& para;
    // Refers to the counter parameter of the WriteGraveTXTFile call that owns this object, so the
    // points written here advance the value that call returns.
    int& counter;
    C3DDPoint last;
    double depthSign; // applied to cutting depths, peck depths and peck lifts
    double lift;      // the lift height as written
    // Within one file the last point carries over from record to record: modal G-code leaves
    // out the words that did not change since the previous record's last line.
    CGraveTextBuffer* buffer;

    // Lifts get the opposite sign of depths. With bDepthPositive a depth of 2 is written as 2 and
    // a lift of 5 as -5, without it as -2 and 5. For a file that is no CGraveTextBuffer the cast
    // gives null, and no last point is carried over.
    TextPath(CFile& f, tagGRAVEFILEPARA& p, int& c)
        : file(f), para(p), counter(c), depthSign(p.bDepthPositive ? 1.0 : -1.0),
          lift(p.bDepthPositive ? -p.dLiftHeight : p.dLiftHeight),
          buffer(dynamic_cast<CGraveTextBuffer*>(&f)) {
        if (buffer) last = buffer->textLast;
    }
    ~TextPath() {
        // Done in the destructor so that each way out of the writer hands the last point on to the
        // next record.
        if (buffer) buffer->textLast = last;
    }
    // A copy would write its own last point back when destroyed, over that of the original.
    TextPath(const TextPath&) = delete;
    TextPath& operator=(const TextPath&) = delete;

    // A point whose z is a depth (positive downwards).
    void Depth(const C3DDPoint& at, double depth, int move) {
        C3DDPoint p(at.x, at.y, depth * depthSign);
        Raw(p, move);
    }
    // A point whose z is written as it is.
    void Raw(C3DDPoint p, int move) {
        WriteGravePoint(file, p, last, para.nFileFormat, para.nDecimals, para.nUnit, counter, move);
    }
    bool Dxf() const { return para.nFileFormat == kTextDxf; }
    bool Absolute() const { return para.nFileFormat == kTextHpgl3DAbsolute; }
};

// Points inserted into segments longer than the longest segment, x, y and z interpolated.
void SplitSegments(CArray<C3DDPoint, C3DDPoint>& pts, double longest) {
    // Written as a negation so that a NaN length is refused too.
    if (!(longest > kEps) || pts.GetSize() < 2) return;
    CArray<C3DDPoint, C3DDPoint> out;
    out.Add(pts[0]);
    for (INT_PTR i = 1; i < pts.GetSize(); ++i) {
        const C3DDPoint a = pts[i - 1], b = pts[i];
        const double len =
            std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
        // Cuts are measured from the segment's start, so the remainder falls at its end. A length
        // of 10 with a longest of 3 gives points at 3, 6 and 9; a length of 9 gives 3 and 6,
        // because k stays below n. The upper bound on n keeps a tiny limit from flooding the list.
        const double n = len / longest;
        if (n > 1 && std::isfinite(n) && n < 1e7) {
            for (int k = 1; k < n; ++k) {
                const double t = k * longest / len;
                out.Add(C3DDPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
            }
        }
        out.Add(b);
    }
    // The result is built apart because the loop still reads the original neighbours from pts.
    pts.Copy(out);
}

bool IsClosed(const CArray<C3DDPoint, C3DDPoint>& pts) {
    const INT_PTR n = pts.GetSize();
    return n > 1 && pts[0] == pts[n - 1];
}

// A depth step that advances: not finite or not above 0.00001 gives one pass.
bool Advances(double step) {
    // Guards the loops that add a step until a depth is reached: a step of zero, below zero or NaN
    // would never get there.
    return std::isfinite(step) && step > kEps;
}

// The depth passes of one path at depth d from step, capped at the greatest depth; open paths run
// back and forth so that each pass starts where the last one ended. With peck entry, each pass
// that goes deeper than fEntryStep below the last one is entered in pecks at its start.
void WriteDepthPasses(TextPath& out, const CArray<C3DDPoint, C3DDPoint>& pts, double step, double greatest,
                      const tagGRAVEKNIFEPARA* peckKnife) {
    // Needs at least one point; the callers skip empty paths. With a step of 1 and a greatest
    // depth of 2.5 the passes run at 1, 2 and 2.5.
    const INT_PTR n = pts.GetSize();
    const bool closed = IsClosed(pts);
    double d = step, previous = 0;
    int turn = 0;
    for (;;) {
        // A closed path ends where it starts, so it is never reversed and keeps its cutting
        // direction.
        if (closed) turn = 0;
        const bool forward = turn % 2 == 0;
        const C3DDPoint& start = pts[forward ? 0 : n - 1];
        if (peckKnife) {
            const double peck = peckKnife->fEntryStep, back = peckKnife->fEntryLift;
            // Each lift goes to back above the previous pass's depth. For the first pass at depth
            // 1 with peck 0.4 and back 0.2 the depths are 0.4, -0.2, 0.8, -0.2 and 1, where -0.2
            // lies above the surface.
            if (Advances(peck) && d - previous > peck) {
                double z = previous;
                for (;;) {
                    z = std::min(z + peck, d);
                    out.Depth(start, z, 0);
                    // The tolerance stops the loop when rounding leaves z just short of d, which
                    // would otherwise add a lift and a peck of no depth.
                    if (z >= d - kEps) break;
                    out.Depth(start, previous - back, 0);
                }
            }
        }
        for (INT_PTR k = 0; k < n; ++k) {
            const C3DDPoint& p = pts[forward ? k : n - 1 - k];
            // A point shallower than the pass keeps its own depth, so each pass goes no deeper
            // than the path itself.
            out.Depth(p, std::min(p.z, d), 0);
        }
        ++turn;
        const C3DDPoint& end = pts[forward ? n - 1 : 0];
        // Lifts straight up at the pass's end. The absolute HPGL format needs the travel flag,
        // since that is what makes WriteGravePoint emit PU.
        out.Raw(C3DDPoint(end.x, end.y, out.lift), out.Absolute() ? 1 : 0);
        // Within the tolerance the greatest depth counts as reached, so rounding cannot add an
        // extra pass.
        if (!Advances(step) || !(d < greatest - kEps)) break;
        previous = d;
        d = std::min(d + step, greatest);
    }
}

// The ramp entry of a closed path: from the surface at the first point down at the angle along
// the path until it meets the path's depth (a point inserted there), then the ramped stretch once
// more at the first point's depth.
} // namespace

// Example: a square of side 5 from (0,0) at depth 2 with 45 degrees. The first point goes to 0,
// the ramp reaches 2 after 2 along the first side, and (2,0) is inserted there at depth 2. After
// the full round (0,0) and (2,0) are added at depth 2, cutting away what the ramp left.
void RampEntry(CArray<C3DDPoint, C3DDPoint>& pts, double degrees) {
    const INT_PTR n = pts.GetSize();
    const double slope = std::tan(degrees * 3.14159265 / 180.0);
    const double firstDepth = pts[0].z;
    pts[0].z = 0;
    double s = 0;
    // Stays at the last point when the ramp never reaches the path's depth; the whole round is
    // then repeated.
    INT_PTR end = n - 1; // the last index of the ramped stretch
    for (INT_PTR k = 1; k < n; ++k) {
        const double seg = std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
        const double ramp = (s + seg) * slope;
        // Still above the path's own depth: the point is raised to the ramp, and the length
        // travelled so far grows.
        if (ramp < pts[k].z) {
            pts[k].z = ramp;
            s += seg;
            continue;
        }
        // The ramp meets this point's depth on the segment.
        const double target = pts[k].z;
        // Fraction of the segment at which the ramp reaches the target. A slope not above zero or
        // a segment without length cannot be divided by, so its end point is used.
        const double t = (slope > 0 && seg > 0) ? (target / slope - s) / seg : 1.0;
        // A meeting point practically on either end of the segment uses that existing point, which
        // avoids two points lying almost on each other.
        if (t > kEps && t < 1 - kEps) {
            const C3DDPoint a = pts[k - 1], b = pts[k];
            pts.InsertAt(k, C3DDPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, target));
            end = k;
        } else {
            end = t <= kEps ? k - 1 : k;
        }
        break;
    }
    // end is fixed before the loop, so the points being added do not lengthen it.
    for (INT_PTR k = 0; k <= end; ++k)
        pts.Add(C3DDPoint(pts[k].x, pts[k].y, firstDepth));
}

// The peck entry of a ring path: down by the step at the first point, lifting between pecks.
void PeckEntry(CArray<C3DDPoint, C3DDPoint>& pts, double peck, double back) {
    // With a peck of 1, a back of 0.5 and a first depth of 2.5 the depths put in front are 1,
    // -0.5, 2, -0.5 and 2.5. The caller has checked that the peck advances and is smaller than the
    // first depth; without a real step this loop would not end.
    const C3DDPoint first = pts[0];
    CArray<C3DDPoint, C3DDPoint> head;
    double z = peck;
    head.Add(C3DDPoint(first.x, first.y, z));
    while (!(z > first.z - kEps)) {
        z = std::min(z + peck, first.z);
        head.Add(C3DDPoint(first.x, first.y, -back));
        head.Add(C3DDPoint(first.x, first.y, z));
    }
    pts.InsertAt(0, &head);
}

bool HoldsPass(const CWordArray& keys, INT_PTR path, int pass) {
    // Keys run parallel to the paths or rings; one without a key belongs to no pass and is not
    // written.
    return path < keys.GetSize() && keys[path] == pass;
}

// Order matters: lead-in, ring, lead-out make one continuous chain. The two flags come back as 1
// or 0 and tell the caller whether the chain's first and last figures are leads. The chain is
// emptied first, so it can be reused from ring to ring.
void RingChainWithLeads(tagGRAVEDATA* data, int r, CFigureArray& chain, int& leadIn, int& leadOut) {
    CFigureArray ring;
    data->ringPath.GetRing(ring, r);
    chain.RemoveAll();
    leadIn = data->arrLeadIn.GetSizes() > r;
    leadOut = data->arrLeadOut.GetSizes() > r;
    if (leadIn) chain.Add(data->arrLeadIn[r]);
    for (int k = 0; k < ring.GetSizes(); ++k)
        chain.Add(ring[k]);
    if (leadOut) chain.Add(data->arrLeadOut[r]);
}

// Writes the paths or rings that belong to one pass. Points come before rings and rings before the
// image; the first kind present is the one written. The counter comes in by value, and the caller
// has to take over the returned one.
int CGraveManager::WriteGraveTXTFile(CFile& file, tagGRAVEDATA* data, tagGRAVEFILEPARA& para, int pass,
                                     int counter, CMatric& matrix, double total, double step) {
    TextPath out(file, para, counter);
    CDRect work(&para.rcWork);
    tagGRAVEKNIFEPARA knife{};
    GetKnifePara(knife, data->nKnifeIndex);

    if (data->arrPoint.GetSize() > 0) {
        INT_PTR first = 0;
        for (INT_PTR path = 0; path < data->arrPointCount.GetSize(); ++path) {
            const INT_PTR count = data->arrPointCount[path];
            assert(first + count <= data->arrPoint.GetSize());
            if (first + count > data->arrPoint.GetSize()) break;
            const INT_PTR from = first;
            // Moves on before any skip, so a path of another pass still shifts the offset of the
            // next one.
            first += count;
            if (count == 0 || !HoldsPass(data->arrPassKey, path, pass)) continue;
            // A working copy: ChangeCor alters its points, and the record must keep its own for
            // the next pass or file.
            CArray<C3DDPoint, C3DDPoint> pts;
            pts.SetSize(count);
            for (INT_PTR k = 0; k < count; ++k) {
                pts[k] = data->arrPoint[from + k];
                ChangeCor(pts[k], para.nOriginMode, para.bSwapXY, work, matrix);
            }
            if (para.bSplitSegment) SplitSegments(pts, para.dMaxSegment);
            if (out.Dxf()) WriteDXFPolylineHead(file, counter);
            out.Raw(C3DDPoint(pts[0].x, pts[0].y, out.lift), 1);
            // The absolute format gets its PD from this travel to height zero; cutting lines there
            // do not lower the pen themselves.
            if (out.Absolute()) out.Raw(C3DDPoint(pts[0].x, pts[0].y, 0), 1);
            double greatest = 0;
            // Point records carry their depths in the points, so the passes stop at this path's
            // deepest point and not at total.
            for (INT_PTR k = 0; k < pts.GetSize(); ++k)
                greatest = std::max(greatest, pts[k].z);
            WriteDepthPasses(out, pts, step, greatest, knife.nEntryMode == 2 ? &knife : nullptr);
            if (out.Dxf()) WriteDXFSeqEnd(file, counter);
        }
        return counter;
    }

    if (data->ringPath.GetRingNumbers() > 0) {
        CFigureArray chain;
        for (int r = 0; r < data->ringPath.GetRingNumbers(); ++r) {
            if (!HoldsPass(data->arrPassKey, r, pass)) continue;
            int leadIn = 0, leadOut = 0;
            RingChainWithLeads(data, r, chain, leadIn, leadOut);
            CArray<C3DDPoint, C3DDPoint> pts;
            Get3DLinePointArray(pts, chain, para.dCurveTolerance, leadIn, leadOut, data->style, data->dDepth,
                                total);
            if (pts.GetSize() == 0) continue;
            // fEntryLift is read by entry mode: here it is the ramp angle in degrees, for mode 2
            // the lift height. A ramp needs a closed path, because its first stretch is cut again
            // after the round.
            if (knife.nEntryMode == 1 && IsClosed(pts)) {
                RampEntry(pts, knife.fEntryLift);
            } else if (knife.nEntryMode == 2 && Advances(knife.fEntryStep) && knife.fEntryStep < pts[0].z) {
                PeckEntry(pts, knife.fEntryStep, knife.fEntryLift);
            }
            if (para.bSplitSegment) SplitSegments(pts, para.dMaxSegment);
            for (INT_PTR k = 0; k < pts.GetSize(); ++k)
                ChangeCor(pts[k], para.nOriginMode, para.bSwapXY, work, matrix);
            if (out.Dxf()) WriteDXFPolylineHead(file, counter);
            out.Raw(C3DDPoint(pts[0].x, pts[0].y, out.lift), 1);
            out.Raw(C3DDPoint(pts[0].x, pts[0].y, 0), out.Absolute() ? 1 : 0);
            // No peck knife is passed, because the pecks were already placed in front of the
            // ring's points.
            WriteDepthPasses(out, pts, step, total, nullptr);
            if (out.Dxf()) WriteDXFSeqEnd(file, counter);
        }
        return counter;
    }

    if (data->hBWImage) {
        // The element's rectangle is read again from the drawbook before the image is written, if
        // there is a drawbook.
        if (m_pDrawBook) data->rcEle = m_pDrawBook->GetEleRectOut(data->nEleID);
        GraveImageTxtFile(file, matrix, data->hBWImage, data->rcEle, counter, para, data->style);
    }
    return counter;
}

// Chooses the total depth and the step for the writer above. Without layers both are equal: a ring
// record of depth 2 gets total 2 and step 2, hence one pass.
int CGraveManager::WriteGraveTXTFile(CFile& file, tagGRAVEDATA* data, tagGRAVEFILEPARA& para, int pass,
                                     int counter, CMatric& matrix) {
    tagGRAVEKNIFESTYLE& style = data->style;
    if (style.GetOutputKind() == 1) {
        if (!data->bLayered) {
            double depth = data->dDepth;
            if (style.GetBWMode() != 0 && style.dOverlap > depth) depth = style.dOverlap;
            return WriteGraveTXTFile(file, data, para, pass, counter, matrix, depth, depth);
        }
        // Signs are dropped from both layer step and depth. A depth of -3 with layers of 1 gives
        // passes at 1, 2 and 3; a step too small to advance is replaced by 0.1.
        double step = std::fabs(data->dLayerDepth);
        if (step < 0.00001) step = 0.1;
        return WriteGraveTXTFile(file, data, para, pass, counter, matrix, std::fabs(data->dDepth), step);
    }
    if (data->bLayered) {
        // For other output kinds a layer means writing the whole record again. The counter is
        // handed from round to round so that numbering goes on, and a layer count of 0 writes
        // nothing.
        for (int k = 0; k < style.GetLayerCount(); ++k)
            counter = WriteGraveTXTFile(file, data, para, pass, counter, matrix, 1.0, 1.0);
        return counter;
    }
    return WriteGraveTXTFile(file, data, para, pass, counter, matrix, 1.0, 1.0);
}

// A negative outputKind takes records of each kind. The records stay in the order of the listed
// elements, so those of one element remain neighbours.
void CollectOutputRecords(const CGraveManager& manager, CWordArray& eleIDs,
                          CArray<tagGRAVEDATA*, tagGRAVEDATA*>& out, int outputKind) {
    for (INT_PTR e = 0; e < eleIDs.GetSize(); ++e) {
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        manager.GetGraveData(eleIDs[e], records);
        for (INT_PTR k = 0; k < records.GetSize(); ++k) {
            if (outputKind >= 0 && records[k]->nOutputKind != outputKind) continue;
            // Changes the record itself: the pairing in the file writer compares this number
            // between neighbours.
            records[k]->nEleID = eleIDs[e];
            out.Add(records[k]);
        }
    }
}

// Output goes through one buffer for the whole file, which also carries the last point from record
// to record. A negative knife writes for each knife, otherwise records of other knives are
// skipped.
void CGraveManager::WriteGraveTXTFile(CFile& target, CWordArray& eleIDs, tagGRAVEFILEPARA& para,
                                      CMatric& matrix, int knife) {
    CGraveTextBuffer file(target);
    int counter = 0;
    WriteGraveTextHead(file, para, counter);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    CollectOutputRecords(*this, eleIDs, records, -1);
    for (INT_PTR i = 0; i < records.GetSize();) {
        tagGRAVEDATA* a = records[i];
        tagGRAVEDATA* b = nullptr;
        // Two neighbours of one element are paired unless the first has nPartFill 1; a third
        // record of the element starts a new pair.
        if (i + 1 < records.GetSize() && records[i + 1]->nEleID == a->nEleID && a->nPartFill != 1)
            b = records[i + 1];
        // The larger pass count rules. If the keys reach 2 in a and 3 in b, the order is a1, b1,
        // a2, b2, a3, b3, where a3 finds no path with that key.
        int passes = GetMaxKey(a->arrPassKey);
        if (b) passes = std::max(passes, GetMaxKey(b->arrPassKey));
        for (int pass = 1; pass <= passes; ++pass) {
            if (knife < 0 || knife == a->nKnifeIndex)
                counter = WriteGraveTXTFile(file, a, para, pass, counter, matrix);
            if (b && (knife < 0 || knife == b->nKnifeIndex))
                counter = WriteGraveTXTFile(file, b, para, pass, counter, matrix);
        }
        // The partner was written in the same round, so both are stepped over.
        i += b ? 2 : 1;
    }
    WriteGraveTextTail(file, para);
    // The tail goes through the buffer as well, so the flush has to come after it.
    file.Flush();
    // GenerateNewFile counts from 1 again after a complete file.
    m_nFileIndex = 0;
}

CString CGraveManager::GenerateNewFile(CString& path) {
    // Counting comes first, so the first name ends in .G01: "part.nc" becomes "part.G01". From 100
    // on the number simply takes three digits.
    ++m_nFileIndex;
    const int dot = path.ReverseFind('.');
    const CString stem = dot < 0 ? path : path.Left(dot);
    CString name;
    name.Format("%s.G%02d", stem, m_nFileIndex);
    return name;
}
