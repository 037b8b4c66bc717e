// Engraving and laser device data for the sender programs: integer device steps, depth passes
// per path, the machine data grouped by knife with each knife record pointing at its section.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/graveoutpututil.h"
#include "geombase/matric.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"

namespace {

// Turns engraving records into integer device data, either grouped by knife for a machine file or
// record by record for a laser file. Both writers collect records, work out the passes and call
// the shorter WriteGraveToFile, which settles total depth and step and hands them to the longer
// one. That one writes point paths, rings or a picture, whichever it finds first in this order.
// Counts go out ahead of the data they describe, so a filter used for counting must match the one
// used for writing.
constexpr double kEps = 0.00001;
constexpr int kDevResolutionX = 100;
constexpr int kDevResolutionY = 154;
constexpr int kDevResolutionZ = 164;

// Copies the integer at a byte offset of the device struct; the offsets above therefore depend on
// the struct's exact layout.
int DeviceField(const tagCUTTERPARA& device, int offset) {
    int v;
    std::memcpy(&v, reinterpret_cast<const char*>(&device) + offset, sizeof v);
    return v;
}

struct Resolution {
    double x, y, z;
    explicit Resolution(const tagCUTTERPARA& device)
        : x(DeviceField(device, kDevResolutionX)), y(DeviceField(device, kDevResolutionY)),
          z(DeviceField(device, kDevResolutionZ)) {
        // A device with no resolution of its own for z uses that of x.
        if (z == 0) z = x;
    }
};

// Millimetres become steps through the resolution per inch; 10 mm at 1016 gives 400, and the added
// half makes TruncInt round to the nearest step.
int32_t Steps(double mm, double res) {
    return CDrawOutput::TruncInt(mm * res / 25.4 + 0.5);
}

void PutInt(CFile& file, int32_t v) {
    file.Write(&v, 4);
}

// Number of depth passes from step down to total.
int64_t DepthPasses(double total, double step) {
    // A tiny step or a depth of nearly zero gives one pass, which also avoids dividing by zero.
    if (!(std::fabs(step) > kEps) || !(total > kEps)) return 1;
    const double whole = std::floor(total / step);
    if (!std::isfinite(whole) || whole > 1e7) return 1; // a schedule no machine would run
    // A remainder gets a pass of its own: total 1.0 with step 0.3 gives 3 whole passes and 0.1
    // left, so 4.
    return int64_t(whole) + (total - step * whole > kEps ? 1 : 0);
}

struct StepPoint {
    int32_t x, y, z;
};

} // namespace

void CGraveManager::WriteGraveToFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device, tagGRAVEDATA* data,
                                     int pass, int, double total, double step) {
    const Resolution res(device);
    if (data->arrPoint.GetSize() > 0) {
        // The paths of the pass, as (first point, count).
        std::vector<std::pair<INT_PTR, INT_PTR>> paths;
        INT_PTR first = 0;
        for (INT_PTR path = 0; path < data->arrPointCount.GetSize(); ++path) {
            const INT_PTR count = data->arrPointCount[path];
            // A path that would run past the stored points ends the list, as the later ones would
            // start beyond them too.
            if (first + count > data->arrPoint.GetSize()) break;
            if (count > 0 && HoldsPass(data->arrPassKey, path, pass)) paths.emplace_back(first, count);
            // Paths left out of this pass still advance the start, or the next path would begin at
            // the wrong point.
            first += count;
        }
        const int64_t g = DepthPasses(total, step);
        // The number of blocks is written first, so the loop below must put out exactly g blocks
        // for each path.
        PutInt(file, CDrawOutput::TruncInt(double(g) * double(paths.size())));
        std::vector<StepPoint> pts;
        std::vector<int32_t> block;
        for (const auto& [from, count] : paths) {
            pts.resize(size_t(count));
            for (INT_PTR k = 0; k < count; ++k) {
                const C3DDPoint& p = data->arrPoint[from + k];
                CDPoint q(p.x, p.y);
                // The matrix moves x and y only; z stays a depth in millimetres.
                if (matrix) q = q * *matrix;
                pts[size_t(k)] = {Steps(q.x, res.x), Steps(q.y, res.y), Steps(p.z, res.z)};
            }
            const StepPoint& a = pts.front();
            const StepPoint& b = pts.back();
            // Ends are compared in device steps, so a gap that vanishes in rounding still counts
            // as closed.
            const bool closed = a.x == b.x && a.y == b.y && a.z == b.z;
            double d = step;
            int turn = 0;
            for (int64_t blockNo = 0; blockNo < g; ++blockNo) {
                const int32_t limit = Steps(d, res.z);
                // An open path runs forwards and backwards in turn, so each depth pass starts
                // where the last one ended; a closed path keeps its direction.
                if (closed) turn = 0;
                block.clear();
                block.push_back(int32_t(count));
                for (INT_PTR k = 0; k < count; ++k) {
                    const StepPoint& p = pts[size_t(turn % 2 == 0 ? k : count - 1 - k)];
                    block.push_back(p.x);
                    block.push_back(p.y);
                    // Points deeper than this pass are held at its limit, while shallower ones
                    // keep their own depth.
                    block.push_back(std::min(p.z, limit));
                }
                file.Write(block.data(), UINT(block.size() * 4));
                ++turn;
                if (d > total - kEps) break;
                // The last step is cut to the total: for 1.0 by 0.3 the limits are 0.3, 0.6, 0.9
                // and 1.0.
                d = std::min(d + step, total);
            }
        }
        return;
    }
    if (data->ringPath.GetRingNumbers() > 0) {
        int rings = 0;
        for (int r = 0; r < data->ringPath.GetRingNumbers(); ++r)
            rings += HoldsPass(data->arrPassKey, r, pass);
        // This count uses the same pass test as the loop below, so it equals the number of rings
        // written.
        PutInt(file, rings);
        CDrawOutput output;
        output.SetDrawStatus(5);
        output.SetClientOrg(CDPoint(0, 0));
        output.SetCutterResolutionDPI(int(res.x), int(res.y));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The bridge depth is held to the total depth.
        const double bridge = total <= data->style.GetBridgeDepth() ? total : data->style.GetBridgeDepth();
        CFigureArray chain;
        for (int r = 0; r < data->ringPath.GetRingNumbers(); ++r) {
            if (!HoldsPass(data->arrPassKey, r, pass)) continue;
            int leadIn = 0, leadOut = 0;
            RingChainWithLeads(data, r, chain, leadIn, leadOut);
            CRingArray one;
            one.AddNewRing(chain);
            if (matrix) one.Change2Dimision(matrix);
            CDRect clip = one.GetOutRect();
            clip.InflateRect(2, 2);
            output.GraveOut(file, &dc, clip, Steps(total, res.z), Steps(step, res.z), Steps(bridge, res.z),
                            one, data->style, leadIn, leadOut);
        }
        return;
    }
    if (data->hBWImage) {
        // The element's rectangle is fetched anew, so the picture is placed by where the element
        // is now.
        if (m_pDrawBook) data->rcEle = m_pDrawBook->GetEleRectOut(data->nEleID);
        GraveImageDataFile(file, matrix, data->hBWImage, data->rcEle, data->style);
    }
}

void CGraveManager::WriteGraveToFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device, tagGRAVEDATA* data,
                                     int pass, int unused, int laser) {
    if (laser) {
        const int repeat = data->bLayered ? data->style.GetLayerCount() : 1;
        int32_t value;
        // Laser records keep an integer in the first four bytes of dDepth, so those bytes are
        // copied instead of converting the double.
        std::memcpy(&value, &data->dDepth, sizeof value);
        PutInt(file, repeat);
        PutInt(file, value);
        // Total and step are equal here, which gives a single depth pass; repetition is left to
        // the count written above.
        WriteGraveToFile(file, matrix, device, data, pass, unused, double(value), double(value));
        PutInt(file, -1);
        return;
    }
    if (!data->bLayered) {
        double depth = data->dDepth;
        if (data->style.GetBWMode() != 0 && data->style.dOverlap > depth) depth = data->style.dOverlap;
        WriteGraveToFile(file, matrix, device, data, pass, unused, depth, depth);
        return;
    }
    double step = std::fabs(data->dLayerDepth);
    // A layer depth near zero would give no usable schedule, so 0.1 mm is used: a depth of 1 mm
    // then takes 10 passes.
    if (step < 0.00001) step = 0.1;
    WriteGraveToFile(file, matrix, device, data, pass, unused, data->dDepth, step);
}

// The knife table is written twice: first to reserve its space, then again once the start of each
// knife's section is known.
void CGraveManager::WriteGraveToMachineFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device,
                                            CWordArray& eleIDs, int unused) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    CollectOutputRecords(*this, eleIDs, records, 1);
    std::vector<int> knives;
    for (INT_PTR k = 0; k < records.GetSize(); ++k) {
        const int index = records[k]->nKnifeIndex;
        // Knives keep the order of their first use, and each appears once.
        if (std::find(knives.begin(), knives.end(), index) == knives.end()) knives.push_back(index);
    }
    std::vector<tagGRAVEKNIFEPARA> table(knives.size());
    for (size_t k = 0; k < knives.size(); ++k) {
        GetKnifePara(table[k], knives[k]);
        table[k].nRefCount = 0;
    }
    PutInt(file, int32_t(knives.size()));
    const ULONGLONG tableAt = file.GetPosition();
    if (!table.empty()) file.Write(table.data(), UINT(table.size() * sizeof(tagGRAVEKNIFEPARA)));
    for (size_t k = 0; k < knives.size(); ++k) {
        // In these local copies nRefCount carries the section's offset from the start of the file;
        // taking the file length for it requires that writing happens at the end of the file.
        table[k].nRefCount = CDrawOutput::TruncInt(double(file.GetLength()));
        std::vector<tagGRAVEDATA*> own;
        for (INT_PTR r = 0; r < records.GetSize(); ++r)
            if (records[r]->nKnifeIndex == knives[k]) own.push_back(records[r]);
        for (size_t i = 0; i < own.size();) {
            tagGRAVEDATA* a = own[i];
            tagGRAVEDATA* b = nullptr;
            // Two neighbouring records of one element are written together unless the first is a
            // part fill.
            if (i + 1 < own.size() && own[i + 1]->nEleID == a->nEleID && a->nPartFill != 1) b = own[i + 1];
            int passes = GetMaxKey(a->arrPassKey);
            if (b) passes = std::max(passes, GetMaxKey(b->arrPassKey));
            // Passes of a pair alternate: with 2 and 3 passes the order is a1, b1, a2, b2, a3, b3.
            for (int pass = 1; pass <= passes; ++pass) {
                WriteGraveToFile(file, matrix, device, a, pass, unused, 0);
                if (b) WriteGraveToFile(file, matrix, device, b, pass, unused, 0);
            }
            i += b ? 2 : 1;
        }
        PutInt(file, -1);
    }
    if (table.empty()) return;
    const ULONGLONG end = file.GetPosition();
    file.Seek(LONGLONG(tableAt), CFile::begin);
    file.Write(table.data(), UINT(table.size() * sizeof(tagGRAVEKNIFEPARA)));
    // The position returns to the end, so that a caller can go on writing without overwriting the
    // sections.
    file.Seek(LONGLONG(end), CFile::begin);
}

void CGraveManager::WriteGravesendbeamFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device,
                                           CWordArray& eleIDs, int unused) {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    CollectOutputRecords(*this, eleIDs, records, 2);
    for (INT_PTR k = 0; k < records.GetSize(); ++k) {
        tagGRAVEDATA* data = records[k];
        const INT_PTR keys = data->arrPassKey.GetSize();
        // The last key is taken as the number of passes, so the keys must not hold a higher one
        // earlier; a record without keys gets one pass.
        const int passes = keys ? data->arrPassKey[keys - 1] : 1;
        for (int pass = 1; pass <= passes; ++pass)
            WriteGraveToFile(file, matrix, device, data, pass, unused, 1);
    }
    // This mark closes the whole file, after the -1 that already ends each pass.
    PutInt(file, -1);
}
