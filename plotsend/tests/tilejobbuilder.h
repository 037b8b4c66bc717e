// Builds tile job files in memory for the tests: the three records, the paths from byte 470 and
// the start-point table at the end, as the cut job writer lays them out.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "plotsend/tilejob.h"

// Collects points and pens path by path and lays out file bytes only when Bytes is called, so a
// test can change port, device or job up to that moment. Load passes those bytes through the real
// CTileJob::Load, so a test exercises the same checks as a job from disk.
struct TileJobBuilder {
    tagCOMMPARA port{};
    tagCUTTERPARA device{};
    tagCUTOUTPARA job{};
    std::vector<std::vector<tagSTEPPOINT>> paths;
    std::vector<int16_t> pens;

    // A plotter speaking PU/PD with ',' and ';', 254 steps per inch (10 steps per mm).
    TileJobBuilder() {
        SetCutterText(device, ctMoveCmd, "PU");
        SetCutterText(device, ctCutCmd, "PD");
        SetCutterText(device, ctSeparator, ",");
        SetCutterText(device, ctTerminator, ";");
        SetCutterText(device, ctInitCmd, "IN");
        SetCutterText(device, ctAfterSectionCmd, "EW");
        device.nResolutionX = device.nResolutionY = 254;
        device.nOrientation = 1;
        device.nKnifePos = 2;
        device.nKnifeOffset = -1;
        job.nMaterialWidth = 100;
        job.nMaterialHeight = 200;
        job.nCopies = 1;
    }

    TileJobBuilder& Path(std::vector<tagSTEPPOINT> points, int16_t pen = 1) {
        paths.push_back(std::move(points));
        pens.push_back(pen);
        return *this;
    }

    std::vector<uint8_t> Bytes() const {
        // Space for the three records comes first, so the first path's offset is 470. They are
        // copied in last, once the table's place is known.
        std::vector<uint8_t> out(CTileJob::kHeaderSize);
        std::vector<tagCUTSTARTPOINT> table;
        for (size_t i = 0; i < paths.size(); ++i) {
            tagCUTSTARTPOINT r{};
            // Three paths get next values 1, 2 and -1; the reader stops at the -1.
            r.next = i + 1 == paths.size() ? -1 : int16_t(i + 1);
            r.pen = pens[i];
            r.offset = int32_t(out.size());
            r.count = int32_t(paths[i].size());
            for (const auto& p : paths[i]) {
                // The members of tagSTEPPOINT are long and may be 8 bytes wide, so both are
                // narrowed to give the file's 8 bytes per point.
                const int32_t xy[2] = {int32_t(p.x), int32_t(p.y)};
                const auto* b = reinterpret_cast<const uint8_t*>(xy);
                out.insert(out.end(), b, b + 8);
            }
            table.push_back(r);
        }
        // A copy takes the table offset, so the builder's own job stays unchanged and Bytes can be
        // called again after more paths are added.
        tagCUTOUTPARA para = job;
        para.nStartTableOffset = int32_t(out.size());
        std::memcpy(out.data(), &port, 32);
        std::memcpy(out.data() + 32, &device, 274);
        std::memcpy(out.data() + 306, &para, 164);
        const auto* t = reinterpret_cast<const uint8_t*>(table.data());
        out.insert(out.end(), t, t + 28 * table.size());
        return out;
    }

    CTileJob Load() const {
        CTileJob tile;
        const auto bytes = Bytes();
        tile.Load(bytes.data(), bytes.size());
        return tile;
    }
};
