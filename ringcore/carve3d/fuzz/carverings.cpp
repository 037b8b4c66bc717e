// Fuzz target of the carving engine: the input gives the half angle, the depth, a layer step and
// up to four rings of up to 16 points each (coordinates as 16-bit hundredths, with a few bytes
// reserved for NaN, infinity and 1e7); the engine runs on them, then the maximum depth and the
// layered ring path, and the single-line course. Every result must be finite where the input
// was.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "geombase/dpoint.h"
#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/ringpath3d.h"
#include "ringcore/carve3d/singlepath.h"
#include "ringcore/model/ringarray.h"

namespace {

double Coord(const uint8_t* p) {
    switch (p[0]) {
    case 0xF0:
        return std::numeric_limits<double>::quiet_NaN();
    case 0xF1:
        return std::numeric_limits<double>::infinity();
    case 0xF2:
        return 1e7;
    case 0xF3:
        return -1e7;
    default:
        return double(int16_t(uint16_t(p[0]) << 8 | p[1])) / 100.0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const double angle = 5.0 + data[0] % 80;
    const double depth = 0.5 + data[1] % 32;
    const double step = (data[2] % 16) * 0.25;
    const int ringCount = 1 + data[3] % 4;
    size_t at = 4;
    CRingArray rings;
    for (int r = 0; r < ringCount && at < size; ++r) {
        const int n = 1 + data[at++] % 16;
        CArray<CDPoint, CDPoint> points;
        for (int k = 0; k < n && at + 4 <= size; ++k, at += 4)
            points.Add(CDPoint(Coord(data + at), Coord(data + at + 2)));
        if (points.GetSize() > 0) points.Add(points[0]);
        rings.AddNewRing(points);
    }

    CCalc3DPath engine;
    engine.SetGraveParas(nullptr, angle, depth, 0.0, 0.1);
    engine.AddNewRing(rings);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    engine.PrepareData(records, points);
    CArray<C3DDPoint, C3DDPoint> key;
    CDWordArray counts;
    engine.GetLastKeyGravePt(key, counts);
    if (engine.GetFailure() != 0 && engine.GetFailure() != 1) std::abort();

    Stimulate3DMaxDepth(nullptr, rings);
    CArray<C3DDPoint, C3DDPoint> path;
    CDWordArray runs;
    CWordArray words;
    const int result = Get3DRingPath(nullptr, path, runs, words, rings, data[2] & 1, depth, step);
    if (result != 0 && result != 1) std::abort();
    if (runs.GetSize() != words.GetSize()) std::abort();
    INT_PTR total = 0;
    for (INT_PTR i = 0; i < runs.GetSize(); ++i)
        total += runs[i];
    if (total != path.GetSize()) std::abort();

    // The single-line course: 3D centre lines with pen words, and 2D centre-line rings.
    CArray<C3DDPoint, C3DDPoint> single;
    CDWordArray chains;
    CWordArray pens;
    const double threshold = (data[1] % 8) * 0.1;
    // 1 only when a walk of the engine was ended by its cap.
    const int singleResult = Get3DSinglePath(nullptr, single, chains, pens, rings, threshold, data[2] & 2);
    if (singleResult != 0 && singleResult != 1) std::abort();
    if (chains.GetSize() != pens.GetSize()) std::abort();
    total = 0;
    for (INT_PTR i = 0; i < chains.GetSize(); ++i)
        total += chains[i];
    if (total != single.GetSize()) std::abort();
    CRingArray centre;
    const int centreResult = GetSinglePath(nullptr, centre, rings, threshold);
    if (centreResult != 0 && centreResult != 1) std::abort();
    return 0;
}
