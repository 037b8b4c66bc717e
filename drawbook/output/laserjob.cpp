// The USB laser job of the engraving manager: records from jobxfer, header and tables from the
// laser frame, one block per laser record layer by layer, the end move, end record, mode and
// layer tables, and the statistics in the header.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawbook/model/gravehelpers.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/laserjob.h"
#include "jobwriters/beamplanner/laserframe.h"
#include "jobwriters/jobframe.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "substitutes/jobxfer/jobxfer.h"

namespace {

// The tail tables written by LaserWriteModeInfoFile have room for exactly this many rows: 384
// bytes of 24-byte mode rows and 96 bytes of 6-byte layer rows. Raising the number means resizing
// both tables there.
constexpr int kMaxLayers = 16;

bool HasRings(tagGRAVEDATA* d) {
    return d->ringPath.GetRingNumbers() > 0;
}

// Mirrors a box in a page of height H. The mirror swaps which edge is the smaller one, so the
// result is normalized: with H = 100, edges 10 and 30 become 90 and 70, and then 70 and 90.
CDRect Flipped(const CDRect& r, double H) {
    CDRect f(r.left, H - r.top, r.right, H - r.bottom);
    f.NormalizeRect();
    return f;
}

bool Degenerate(const CDRect& r) {
    return r.Width() < 0.00001 && r.Height() < 0.00001;
}

} // namespace

int GetLaserMaxPowerOut(tagGRAVEDATA* data) {
    return data ? data->style.GetMaxPower() : 0;
}

int IsSweepPath(tagGRAVEDATA* data) {
    return data && data->arrPoint.GetSize() > 0 ? 1 : 0;
}

// A null record returns 0 and leaves kind as the caller set it, so callers give kind a value
// first.
float GetLaserMaxSpeed(tagGRAVEDATA* data, int& kind) {
    if (!data) return 0.0f;
    const int t = data->style.GetGraveType();
    kind = t == 4 || t == 8 ? 1 : 2;
    return data->style.GetFeedSpeed();
}

void GetLayerID(CWordArray& out, CString text) {
    out.RemoveAll();
    // A number is stored only when a character that is neither a digit nor a dash follows it. The
    // added space is that character for the last number in the text.
    text += " ";
    std::vector<int> v;
    const char* s = static_cast<const char*>(text);
    std::string token;
    bool range = false;
    long from = 0;
    // Caps at 65535 so that the later cast to WORD cannot wrap. An empty token counts as 0, which
    // makes "-5" the range 0 to 5.
    auto number = [](const std::string& t) {
        return t.empty() ? 0L : std::min(65535L, std::atol(t.c_str()));
    };
    for (size_t i = 0; s[i]; ++i) {
        const char ch = s[i];
        if (ch >= '0' && ch <= '9') {
            // Digits after the ninth are dropped, which keeps the value within a 32-bit long for
            // atol.
            if (token.size() < 9) token += ch;
        } else if (ch == '-') {
            from = number(token);
            range = true;
            token.clear();
        } else if (!token.empty()) {
            const long to = number(token);
            // The ends may come in either order, so "5-2" gives 2, 3, 4, 5. The range stays open
            // across separators without digits, so "3- 5" still gives 3 to 5.
            if (range) {
                for (long k = std::min(from, to); k <= std::max(from, to); ++k)
                    if (k >= 0) v.push_back(int(k));
            } else if (to >= 0) {
                v.push_back(int(to));
            }
            range = false;
            token.clear();
        }
    }
    // Callers rely on ascending, distinct numbers. "3,1-2,3" collects 3, 1, 2, 3 and leaves 1, 2,
    // 3.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    for (int k : v)
        out.Add(WORD(k));
}

void GetLaserModeRecord(tagLASERMODEINFO* out, tagGRAVEDATA* data) {
    *out = tagLASERMODEINFO{};
    const tagGRAVEKNIFESTYLE& st = data->style;
    // Rings take precedence over the laser option here, and byModeKind below is chosen by the same
    // test, so name and kind must be changed together.
    const char* name = HasRings(data) ? "CUT" : (st.GetLaserOption() != 0 ? "SLOPE" : "SWEEP");
    std::snprintf(out->szModeName, sizeof out->szModeName, "%s", name);
    const uint16_t value = uint16_t(uint32_t(st.GetBWValue()) & 0xFFFF);
    // The top bit of the power word tells the two levels apart, leaving 15 bits for the value:
    // 0x1234 is stored as 0x1234 for level 1 and as 0x9234 for level 2.
    switch (st.GetBWLevel()) {
    case 1:
        out->wPowerWord = uint16_t(value & 0x7FFF);
        break;
    case 2:
        out->wPowerWord = uint16_t(value | 0x8000);
        break;
    default:
        out->wPowerWord = 0;
    }
    out->byModeKind = HasRings(data) ? 0 : (st.GetLaserOption() != 0 ? 3 : 2);
    out->byMaxPower = uint8_t(st.GetMaxPower());
    out->bySecondPower = uint8_t(st.GetSecondPower());
    out->wBWMode = uint16_t(uint32_t(st.GetBWMode()));
    out->wBWDivisor = uint16_t(uint32_t(st.GetBWDivisor()));
    out->wFeedSpeed = uint16_t(uint32_t(jobwriters::SaturateInt32(st.GetFeedSpeed())));
    // Two straight ramps in integer steps, 0 to 20 and 0 to 100. At k = 7 they hold 9 and 46. They
    // lie beyond the 24 bytes that LaserWriteModeInfoFile copies.
    for (int k = 0; k < 16; ++k) {
        out->wCurveX[k] = uint16_t(20 * k / 15);
        out->wCurveY[k] = uint16_t(100 * k / 15);
    }
}

double GetLaserPathLength(tagGRAVEDATA* data) {
    double sum = 0.0;
    if (HasRings(data)) {
        for (int i = 0; i < data->ringPath.GetRingNumbers(); ++i) {
            CFigureArray ring;
            data->ringPath.GetRing(ring, i);
            sum += GetLineLength(ring);
        }
        return sum;
    }
    INT_PTR at = 0;
    const INT_PTR n = data->arrPoint.GetSize();
    for (INT_PTR k = 0; k < data->arrPointCount.GetSize() && at < n; ++k) {
        // Clamping to the points that are left keeps a count larger than the point array from
        // reading past its end.
        const INT_PTR c = std::min<INT_PTR>(INT_PTR(data->arrPointCount[k]), n - at);
        // Starts at the second point of each path, so the jump from one path to the next is not
        // counted as length.
        for (INT_PTR i = 1; i < c; ++i)
            sum += std::hypot(data->arrPoint[at + i].x - data->arrPoint[at + i - 1].x,
                              data->arrPoint[at + i].y - data->arrPoint[at + i - 1].y);
        at += c;
    }
    // One NaN or infinite coordinate spoils the whole sum, and the record then counts as length 0.
    return std::isfinite(sum) ? sum : 0.0;
}

// Builds one mode per layer from the first laser record found on it, then renumbers layers to
// their position in the mode list. With records on layers 3 and 7, layers {3, 5, 7} become {0, 1},
// and the records of layer 7 now carry 1. The new numbers stay in the drawing's records after the
// job, so anything that needs the old numbers must be gathered before this call.
void CGraveManager::GetLaserModeInfo(CArray<tagLASERMODEINFO, tagLASERMODEINFO&>& modes, CWordArray& layers) {
    modes.RemoveAll();
    CWordArray kept;
    for (INT_PTR i = 0; i < layers.GetSize(); ++i) {
        tagGRAVEDATA* first = nullptr;
        for (INT_PTR k = 0; k < m_arrGraveData.GetSize() && !first; ++k)
            if (m_arrGraveData[k]->nOutputKind == 2 && m_arrGraveData[k]->style.GetLayer() == int(layers[i]))
                first = m_arrGraveData[k];
        if (!first) continue;
        tagLASERMODEINFO m;
        GetLaserModeRecord(&m, first);
        // The name is formatted back into its own buffer, and snprintf must not read from the
        // buffer it writes, hence the copy.
        char base[10];
        std::memcpy(base, m.szModeName, sizeof base);
        // Five letters, at most two digits for up to 16 layers and the terminator fit the 10
        // bytes, as in "SLOPE16". The number is the mode's position counted from 1.
        std::snprintf(m.szModeName, sizeof m.szModeName, "%.5s%d", base, int(modes.GetSize()) + 1);
        modes.Add(m);
        kept.Add(layers[i]);
    }
    for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k) {
        tagGRAVEDATA* d = m_arrGraveData[k];
        if (d->nOutputKind != 2) continue;
        // Each record is renumbered at most once. Without the break, a record just moved from 3 to
        // 1 could match a later entry of kept and move again.
        for (INT_PTR i = 0; i < kept.GetSize(); ++i)
            if (d->style.GetLayer() == int(kept[i])) {
                d->style.SetLayer(int(i));
                break;
            }
    }
    layers.RemoveAll();
    for (INT_PTR i = 0; i < kept.GetSize(); ++i)
        layers.Add(WORD(i));
}

// Finishes the file after the end record: it patches the mode mask into the header, pads to a
// 512-byte boundary and appends the two fixed-size tables. Unused rows stay zero. A header that
// cannot be read is left alone, but the tables are still written.
void CGraveManager::LaserWriteModeInfoFile(CFile& file, int modeMask, CWordArray& layers,
                                           CDWordArray& lengths,
                                           CArray<tagLASERMODEINFO, tagLASERMODEINFO&>& modes) {
    jobwriters::JobHeader h;
    if (h.ReadFrom(file)) {
        h.PutWord(jobfile::kWordModeMask, uint16_t(modeMask));
        h.WriteAt0(file);
    }
    const ULONGLONG length = file.SeekToEnd();
    // A length of 1000 gets 24 bytes of padding. A length already on the boundary gets none rather
    // than a full 512.
    const size_t pad = length % 512 ? size_t(512 - length % 512) : 0;
    std::vector<uint8_t> tail(pad + 384 + 96, 0);
    for (INT_PTR i = 0; i < modes.GetSize() && i < kMaxLayers; ++i)
        std::memcpy(tail.data() + pad + 24 * size_t(i), &modes[i], 24);
    for (INT_PTR i = 0; i < layers.GetSize() && i < lengths.GetSize() && i < kMaxLayers; ++i) {
        // Each length is the file size after a layer's last block, so this is the index of that
        // layer's last 16-byte record. It is stored split at 1024: index 1499 becomes 1 and 475. A
        // negative index is stored as 0.
        const int64_t R = (int64_t(lengths[i]) - int64_t(jobfile::kLaserRecordsOffset)) / 16 - 1;
        const uint32_t r = R < 0 ? 0u : uint32_t(R);
        const uint16_t slot[3] = {layers[i], uint16_t(r >> 10), uint16_t(r & 0x3FF)};
        std::memcpy(tail.data() + pad + 384 + 6 * size_t(i), slot, 6);
    }
    file.Write(tail.data(), UINT(tail.size()));
}

// Returns the run time in seconds, or 0 when the parameters are refused or the start of the file
// cannot be written. Several arguments are also results: start receives the first record's start
// point, jobBox is extended and flipped, and layerText is replaced by the renumbered layers that
// produced output.
long CGraveManager::OutputUSBLaser(CFile& file, CWordArray& eleIDs, CString& layerText, float maxTravel,
                                   CString& text, C3DDPoint& start, CDRect& page, CDRect& jobBox, int repeat,
                                   int endPosition, float z) {
    // 1. The controller's records; records the writers cannot divide by end the job here.
    tagDEVICEPARA device{};
    tagSPEEDPARA first{}, second{};
    if (!GetActiveDeviceParas(device, first, second)) return 0;
    if (first.dMoveSpeed > maxTravel) first.dMoveSpeed = maxTravel;
    if (second.dMoveSpeed > maxTravel) second.dMoveSpeed = maxTravel;
    if (!jobwriters::IsAxisUsable(device.axisX) || !jobwriters::IsAxisUsable(device.axisY) ||
        !jobwriters::IsSpeedRecordUsable(first) || !jobwriters::IsSpeedRecordUsable(second))
        return 0;
    const double H = page.Height();
    start = C3DDPoint();

    // 2. Maxima and boxes of the listed laser records.
    char check[16] = {};
    int largest = 0, power = 0, speed1 = 0, speed2 = 0;
    double vectorSum = 0, sweepSum = 0;
    CDRect box2;
    bool any = false;
    // An empty box from the caller is replaced by the first record's box. Uniting with it instead
    // would pull its own position, such as the origin, into the job.
    const bool replaceBox = jobBox.Width() < 0.00001 && jobBox.Height() < 0.00001;
    for (INT_PTR e = 0; e < eleIDs.GetSize(); ++e) {
        CWordArray ids;
        GetPathIDArray(ids, eleIDs[e]);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            tagGRAVEDATA* d = m_arrGraveData[ids[k]];
            if (d->nOutputKind != 2) continue;
            const CDRect r = GetOutRect(d);
            // Written as a negation so that a box whose width and height are both NaN is skipped
            // too, since NaN fails both comparisons.
            if (!(r.Width() >= 0.00001 || r.Height() >= 0.00001)) continue;
            power = std::max(power, GetLaserMaxPowerOut(d));
            int kind = 2;
            // Speeds are kept as whole numbers in tenths, so 12.5 becomes 125, with separate
            // maxima for the cut kinds and the others.
            const int s = jobwriters::SaturateInt32(double(GetLaserMaxSpeed(d, kind)) * 10.0);
            (kind == 1 ? speed1 : speed2) = std::max(kind == 1 ? speed1 : speed2, s);
            if (!any) {
                if (replaceBox)
                    jobBox = r;
                else
                    jobBox |= r;
                box2 = r;
            } else {
                jobBox |= r;
                box2 |= r;
            }
            any = true;
        }
    }
    // 3. Both boxes in the controller's y.
    jobBox = Flipped(jobBox, H);
    box2 = Flipped(box2, H);

    // 4. Header and tables.
    CDWordArray workSeps, moveSeps;
    CWordArray workCounts, moveCounts;
    if (!LaserWriteStartOutFile(file, device, first, second, workSeps, workCounts, moveSeps, moveCounts, box2,
                                nullptr, text))
        return 0;

    // 5. The box of every laser record for the end record.
    CDRect all = GetGraveOutRect(2);
    all = Flipped(all, H);

    // 6. and 7. Element order and layers.
    CWordArray order;
    // Sorting works on a copy, so the caller's eleIDs keeps its order.
    order.Copy(eleIDs);
    SortOutEle(order, page);
    CWordArray layers;
    GetLayerID(layers, layerText);
    // The list is sorted, so the lowest 16 layer numbers are the ones kept.
    if (layers.GetSize() > kMaxLayers) layers.SetSize(kMaxLayers);
    // The records of each listed layer, taken before the layers are renumbered, so that a record
    // whose own layer number equals a new position is not written with that layer.
    std::vector<std::vector<INT_PTR>> byLayer;
    {
        std::vector<WORD> numbers(layers.GetData(), layers.GetData() + layers.GetSize());
        // Records of other output kinds keep -1, which no layer number from the list can equal.
        std::vector<int> layerOf(size_t(m_arrGraveData.GetSize()), -1);
        for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
            if (m_arrGraveData[k]->nOutputKind == 2) layerOf[size_t(k)] = m_arrGraveData[k]->style.GetLayer();
        byLayer.resize(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i)
            for (INT_PTR k = 0; k < m_arrGraveData.GetSize(); ++k)
                if (layerOf[size_t(k)] == int(numbers[i])) byLayer[i].push_back(k);
        // Layers without records leave the list in GetLaserModeInfo; keep byLayer parallel.
        std::vector<std::vector<INT_PTR>> kept;
        for (size_t i = 0; i < numbers.size(); ++i)
            if (!byLayer[i].empty()) kept.push_back(byLayer[i]);
        byLayer.swap(kept);
    }
    CLaserModeArray modes;
    GetLaserModeInfo(modes, layers);

    // 8. One block per record, layer by layer.
    C3DDPoint position;
    bool started = false;
    CDWordArray lengths;
    CWordArray produced;
    for (INT_PTR L = 0; L < layers.GetSize(); ++L) {
        const std::vector<INT_PTR>& members = byLayer[size_t(L)];
        bool wrote = false;
        for (INT_PTR e = 0; e < order.GetSize(); ++e) {
            CWordArray ids;
            GetPathIDArray(ids, order[e]);
            for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
                const INT_PTR index = ids[k];
                if (std::find(members.begin(), members.end(), index) == members.end()) continue;
                tagGRAVEDATA* d = m_arrGraveData[index];
                // Only the first record sets the position from its own start point. After that
                // each writer moves it on, so the next block is planned from where the last one
                // ended.
                if (!started) {
                    position = GetLaserStartPoint(d, page, device, moveSeps, moveCounts);
                    start = position;
                    started = true;
                }
                // Growth of the file is the only sign that a writer produced a block. Refused
                // records add nothing to the statistics and do not make their layer count as
                // written.
                const ULONGLONG before = file.GetLength();
                // The order decides for records holding more than one kind of data: an image goes
                // before points, and points before rings.
                if (d->hBWImage) {
                    OutputLaserImagePath(d, file, position, device, second, workSeps, workCounts, moveSeps,
                                         moveCounts, check, largest, page);
                    if (file.GetLength() != before) sweepSum += GetLaserPathLength(d);
                } else if (IsSweepPath(d)) {
                    OutputLaserSweepPath(d, file, position, device, second, workSeps, workCounts, moveSeps,
                                         moveCounts, check, largest, page);
                    if (file.GetLength() != before) sweepSum += GetLaserPathLength(d);
                } else if (HasRings(d)) {
                    OutputLaserCutPath(d, file, position, device, first, workSeps, workCounts, check, largest,
                                       page);
                    if (file.GetLength() != before) vectorSum += GetLaserPathLength(d);
                }
                wrote = wrote || file.GetLength() != before;
            }
        }
        // lengths and produced grow together, because LaserWriteModeInfoFile pairs them by index.
        // A layer without output gets no row, though its mode stays in modes.
        if (wrote) {
            lengths.Add(DWORD(file.GetLength()));
            produced.Add(layers[L]);
        }
    }
    layers.Copy(produced);

    // 9. End move.
    if (repeat <= 1 && endPosition >= 0 && endPosition <= 4) {
        C3DDPoint to;
        switch (endPosition) {
        case 0:
            to = C3DDPoint(jobBox.left, jobBox.top, 0);
            break;
        case 1:
            to = C3DDPoint(jobBox.left, jobBox.bottom, 0);
            break;
        case 2:
            to = C3DDPoint(jobBox.right, jobBox.bottom, 0);
            break;
        case 3:
            to = C3DDPoint(jobBox.right, jobBox.top, 0);
            break;
        default:
            to = C3DDPoint((jobBox.left + jobBox.right) / 2, (jobBox.top + jobBox.bottom) / 2, 0);
        }
        C3DPointArray pts;
        CWordArray pens;
        pts.Add(position);
        pts.Add(to);
        pens.Add(0);
        pens.Add(0);
        CNewMoveLineArray lines;
        GetLaserRealNewMoveLineArray(lines, pts, pens, workSeps, workCounts, 0, device, first, 0, 0, 0);
        file.SeekToEnd();
        WriteNewMoveLines(file, lines);
        // The end move has to enter the check and the largest index before the end record, which
        // carries both, is written.
        XorNewMoveLines(check, lines, largest);
        position = to;
    }

    // 10. End record.
    static const int kEndCodes[7] = {0, 1, 1, 4, 4, 2, 3};
    const int endCode = endPosition >= 0 && endPosition <= 6 ? kEndCodes[endPosition] : 0;
    LaserWriteEndOutFile(file, check, largest, power, speed1, speed2, all, endCode);

    // 11. Mode and layer tables.
    const int mask = modes.GetSize() >= 16 ? 0xFFFF : (1 << modes.GetSize()) - 1;
    LaserWriteModeInfoFile(file, mask, layers, lengths, modes);

    // 12. The layers written.
    layerText.Empty();
    for (INT_PTR i = 0; i < layers.GetSize(); ++i) {
        CString part;
        part.Format(i == 0 ? "%d" : ",%d", int(layers[i]));
        layerText += part;
    }

    // 13. Run time and statistics.
    const unsigned seconds = LaserStimulateOut(file);
    jobwriters::JobHeader h;
    // The header is read again from the file because LaserWriteModeInfoFile has changed it there.
    // Writing back an older copy would lose the mode mask.
    if (h.ReadFrom(file)) {
        const ULONGLONG length = file.GetLength();
        h.PutInt32(jobfile::kByteZPulses, LaserMM2PulseNumber(2, z, device));
        h.PutInt32(jobfile::kByteStartX, LaserMM2PulseNumber(0, start.x, device));
        h.PutInt32(jobfile::kByteStartY, LaserMM2PulseNumber(1, start.y, device));
        h.PutInt32(jobfile::kByteStartZ, 0);
        h.PutInt32(jobfile::kByteToolReserved, 0);
        // The length is taken after the tail was appended, so this count of 16-byte units includes
        // the padding and both tables.
        h.PutInt32(464, int32_t((length - jobfile::kLaserRecordsOffset) / 16));
        h.PutInt32(468, int32_t(std::min<unsigned>(seconds, INT32_MAX)));
        h.PutInt32(472, 0);
        h.PutInt32(476, jobwriters::SaturateInt32(vectorSum));
        h.PutInt32(480, jobwriters::SaturateInt32(sweepSum));
        h.WriteAt0(file);
    }
    return long(seconds);
}

// Runs OutputUSBLaser with defaults and drops the start point, job box and run time it gives back.
// The matrix, cutter parameters and pass are not used.
void CGraveManager::WriteGraveToLaserFile(CFile& file, CMatric*, tagCUTTERPARA&, CWordArray& eleIDs,
                                          int pass) {
    // Every layer of the drawing's laser records, the page reaching down to their lowest edge,
    // no travel cap and the end move to the job box's first corner.
    CWordArray all;
    GetAllLayerInfo(all);
    CString layers;
    for (INT_PTR i = 0; i < all.GetSize(); ++i) {
        CString part;
        part.Format(i == 0 ? "%d" : ",%d", int(all[i]));
        layers += part;
    }
    const CDRect out = GetGraveOutRect(2);
    // Taking the larger of each pair works whichever way round the box is stored. The page height
    // is also the flip height: with a lowest edge at 80, y = 80 becomes 0 and y = 10 becomes 70.
    CDRect page(0, 0, std::max(out.left, out.right), std::max(out.top, out.bottom));
    CDRect box;
    CString text;
    C3DDPoint start;
    OutputUSBLaser(file, eleIDs, layers, FLT_MAX, text, start, page, box, 1, 0, 0.0f);
}
