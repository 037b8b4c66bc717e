// A reader of laser job files from the file's layout alone: block records (0x8001 to 0x8008 with
// their 16 power-table records and raster pixel records), motion records, the end record and
// the mode and layer tail; and a controller that replays the motion, tracing where the beam
// burns and rebuilding the raster rows.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "jobwriters/tests/controllerjobreader.h"

namespace lasertest {

// Positions are absolute, in motion pulses: each segment starts where the controller stood after
// the records before it, so a gap between two consecutive segments means a raster row was burned
// between them.
struct Segment {
    int64_t x0, y0, x1, y1;
    // Stays in place, not shifted down, so a line mode of 0x83 is stored as 0x80. Test it for
    // non-zero.
    int pen; // high nibble of the line mode: 0 off
};

struct Row {
    bool leftToRight;
    int depth; // 1 or 8
    // Where the beam stood when the row began. For a right-to-left row this is the right-hand
    // edge, and the first pixel lies there.
    int64_t x0, y;
    std::vector<uint8_t> pixels; // one value per pixel, in the order sent
};

struct LaserJob {
    bool ok = false;
    std::string error;
    jobtest::Job job;
    std::vector<std::array<uint16_t, 8>> blocks; // block records in order
    std::vector<Segment> moves;
    std::vector<jobtest::Record> motion; // motion records only
    std::vector<Row> rows;
    // XOR of all records before the end record, kept per byte column and with table and pixel
    // records included.
    uint8_t xorAll[16] = {};
    int largest = 0;
    // Sum of pulses times separation over motion records and raster rows.
    uint64_t micros = 0;
    size_t padding = 0;
    uint8_t modes[16][24] = {};
    uint16_t layerSlots[16][3] = {};
    std::vector<size_t> closeRecords; // record indices (from 16,896) of closing blocks

    uint16_t Word(size_t n) const { return job.Word(n); }
    int32_t Int32(size_t b) const { return job.Int32(b); }
    // Whole seconds, rounded down, except that a job with any time at all counts as at least one:
    // 400,000 gives 1 and 2,999,999 gives 2.
    unsigned Seconds() const { return micros == 0 ? 0 : (micros < 1000000 ? 1 : unsigned(micros / 1000000)); }
    // Vector burns only. Raster rows move the beam without adding to moves, so they have to be
    // looked up in rows.
    std::vector<Segment> Burns() const {
        std::vector<Segment> b;
        for (const Segment& s : moves)
            if (s.pen) b.push_back(s);
        return b;
    }
};

// Works in two passes: the first finds the end record, the second replays the records before it. A
// failed check returns early with ok still false, error set and the fields filled so far left in
// place.
inline LaserJob ReadLaserJob(const std::vector<uint8_t>& bytes) {
    LaserJob j;
    j.job.bytes = bytes;
    if (bytes.size() < 16896 + 16) {
        j.error = "size " + std::to_string(bytes.size());
        return j;
    }
    if (j.job.Word(0) != 357) {
        j.error = "kind";
        return j;
    }
    // Records up to the end record; pixel and table records are skipped by their counts, since
    // their first word may read as a block code or as the end word.
    std::vector<jobtest::Record> all;
    // Slices everything after the tables into 16-byte records, tail included, because the end is
    // not known yet.
    for (size_t at = 16896; at + 16 <= bytes.size(); at += 16)
        all.push_back(jobtest::RecordAt(bytes, at));
    size_t end = 0;
    bool found = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const jobtest::Record& r = all[i];
        if (r.w[0] == 0xFFFF) {
            end = i, found = true;
            break;
        }
        // The loop's own increment steps over the block record, so 16 more lands just past the
        // table.
        if ((r.w[0] == 0x8001 || r.w[0] == 0x8005 || r.w[0] == 0x8007) && r.w[2] == 16) i += 16;
        // Rounds up to whole records of 128 one-bit or 16 eight-bit pixels: 130 pixels take 2
        // records at one bit and 9 at eight. The replay below must use the same rounding, or the
        // two passes disagree on where records start.
        if (r.w[0] == 0x8003)
            i += (size_t(r.w[1]) + ((r.w[3] >> 8) == 1 ? 127 : 15)) / ((r.w[3] >> 8) == 1 ? 128 : 16);
    }
    if (!found) {
        j.error = "no end record";
        return j;
    }
    for (int k = 1; k < 8; ++k)
        if (all[end].w[k]) {
            j.error = "end record not zero";
            return j;
        }
    j.job.records.assign(all.begin(), all.begin() + std::ptrdiff_t(end));
    j.job.endAt = 16896 + 16 * end;
    const std::vector<uint16_t> work = j.job.TableEntries(0), workCounts = j.job.TableEntries(1);
    const std::vector<uint16_t> move = j.job.TableEntries(2), moveCounts = j.job.TableEntries(3);
    const int limitTravel = j.job.Word(80), limitWork = j.job.Word(81);
    const auto& recs = j.job.records;
    // Selects the table pair for motion records. Codes 0x8007 and 0x8008 leave it unchanged.
    bool inMoveBlock = false;
    // The controller starts at the job's start point.
    int64_t x = j.job.Int32(392), y = j.job.Int32(396);
    // A raster block carries no direction of its own; it takes that of the last motion with an X
    // part, and left to right if there was none.
    bool lastXForward = true;
    uint64_t lastSep = 1;
    for (size_t i = 0; i < recs.size(); ++i) {
        const jobtest::Record& r = recs[i];
        const uint8_t* raw = bytes.data() + 16896 + 16 * i;
        for (int k = 0; k < 16; ++k)
            j.xorAll[k] ^= raw[k];
        const uint16_t code = r.w[0];
        if (code >= 0x8001 && code <= 0x8008) {
            std::array<uint16_t, 8> b;
            std::memcpy(b.data(), r.w, 16);
            j.blocks.push_back(b);
            if (code == 0x8002 || code == 0x8006 || code == 0x8008) j.closeRecords.push_back(i);
            if (code == 0x8001 || code == 0x8005) inMoveBlock = true;
            if (code == 0x8002 || code == 0x8006) inMoveBlock = false;
            if ((code == 0x8001 || code == 0x8005 || code == 0x8007) && r.w[2] == 16) {
                // The table must be the plain ramp 0 to 255, so record 3 holds 48 to 63. This pass
                // also proves all 16 records exist, which lets the next loop read them unchecked.
                for (int t = 0; t < 16; ++t) {
                    if (i + 1 + size_t(t) >= recs.size()) {
                        j.error = "table records cut short";
                        return j;
                    }
                    const uint8_t* tr = bytes.data() + 16896 + 16 * (i + 1 + size_t(t));
                    for (int k = 0; k < 16; ++k)
                        if (tr[k] != uint8_t(16 * t + k)) {
                            j.error = "power table record " + std::to_string(t);
                            return j;
                        }
                }
                for (int t = 0; t < 16; ++t) {
                    const uint8_t* tr = bytes.data() + 16896 + 16 * (i + 1 + size_t(t));
                    for (int k = 0; k < 16; ++k)
                        j.xorAll[k] ^= tr[k];
                }
                i += 16;
            } else if (code == 0x8003) {
                Row row;
                row.depth = (r.w[3] >> 8) == 1 ? 1 : 8;
                row.leftToRight = lastXForward;
                row.x0 = x;
                row.y = y;
                const size_t count = r.w[1];
                const size_t per = row.depth == 1 ? 128 : 16;
                const size_t n = (count + per - 1) / per;
                for (size_t p = 0; p < n; ++p) {
                    if (i + 1 + p >= recs.size()) {
                        j.error = "pixel records cut short";
                        return j;
                    }
                    const uint8_t* pr = bytes.data() + 16896 + 16 * (i + 1 + p);
                    for (int k = 0; k < 16; ++k)
                        j.xorAll[k] ^= pr[k];
                    // One-bit pixels come highest bit first: pixel 10 is bit 5 of byte 1. The
                    // second condition stops at the row's count inside the last record.
                    for (size_t q = 0; q < per && p * per + q < count; ++q)
                        row.pixels.push_back(row.depth == 1 ? uint8_t((pr[q >> 3] >> (7 - (q & 7))) & 1)
                                                            : pr[q]);
                    // bytes after the last pixel carry nothing
                    for (size_t q = count - p * per; q < per && p * per + q >= count && row.depth == 8; ++q)
                        if (pr[q]) j.error = "pixel bytes past the row";
                }
                i += n;
                // Pulses per pixel times the count, plus a remainder: 100 pixels at 3 pulses with
                // 5 left over advance 305. The row runs at the separation the last motion record
                // left behind.
                const int64_t advance = int64_t(r.w[1]) * r.w[2] + r.w[7];
                x += lastXForward ? advance : -advance;
                j.micros += uint64_t(advance) * lastSep;
                j.rows.push_back(std::move(row));
            }
            continue;
        }
        // A motion record.
        const bool mv = inMoveBlock;
        const std::vector<uint16_t>& seps = mv ? move : work;
        const std::vector<uint16_t>& counts = mv ? moveCounts : workCounts;
        if (seps.empty()) {
            j.error = "no table";
            return j;
        }
        const jobtest::RunResult run = jobtest::RunRecord(r, seps, counts, int(seps.size()) - 1, true);
        if (!run.ok) {
            j.error = "record " + std::to_string(i) + ": " + run.why;
            return j;
        }
        if (r.TopIndex() > j.largest) j.largest = r.TopIndex();
        // Time: every step at its entry's separation, or the limit's when above the limit.
        {
            // The cap follows the record's own 0x80 bit, while the table follows the enclosing
            // block.
            const int limit = (r.Axis() & 0x80) ? limitWork : limitTravel;
            int64_t left = r.w[r.MainAxis()];
            int idx = r.StartIndex();
            auto sepAt = [&](int k) {
                const int e = k > limit ? limit : k;
                return uint64_t(seps[size_t(std::clamp(e, 0, int(seps.size()) - 1))]);
            };
            // Never charges more pulses than remain, so short moves end partway through the ramp.
            auto spend = [&](int64_t p) {
                const int64_t u = std::min(p, left);
                j.micros += uint64_t(u) * sepAt(idx);
                left -= u;
            };
            spend(r.StartPulses());
            // Climbs from the start index to the top, then walks back down until the main axis is
            // used up. With start 2, top 4, 10 start pulses, 20 at index 3, 100 at the top and 160
            // in all, the descent has 30 left: 20 at index 3 and 10 at index 2.
            while (left > 0 && idx < r.TopIndex()) {
                ++idx;
                spend(idx == r.TopIndex() ? r.TopPulses()
                                          : counts[size_t(std::min<int>(idx, int(counts.size()) - 1))]);
            }
            while (left > 0 && idx > 0) {
                --idx;
                spend(counts[size_t(idx)]);
            }
            lastSep = sepAt(r.StartIndex());
        }
        const int64_t dx = (r.Dirs() & 1) ? r.X() : -int64_t(r.X());
        const int64_t dy = (r.Dirs() & 2) ? r.Y() : -int64_t(r.Y());
        j.moves.push_back({x, y, x + dx, y + dy, r.Axis() & 0xF0});
        j.motion.push_back(r);
        // Y-only motion keeps the earlier direction for the next raster row.
        if (r.X()) lastXForward = (r.Dirs() & 1) != 0;
        x += dx;
        y += dy;
    }
    // Tail: padding to 512, 16 mode slots of 24 bytes, 16 layer slots of three words.
    const size_t after = j.job.endAt + 16;
    // A job of one record and the end record reaches 16,928, which is 32 past a multiple of 512,
    // so 480 bytes of padding follow.
    j.padding = after % 512 ? 512 - after % 512 : 0;
    // An exact match, which also keeps the padding loop and both copies below within the buffer.
    if (bytes.size() != after + j.padding + 384 + 96) {
        j.error = "tail size " + std::to_string(bytes.size() - after);
        return j;
    }
    for (size_t k = after; k < after + j.padding; ++k)
        if (bytes[k]) {
            j.error = "padding not zero";
            return j;
        }
    // The sizes must equal those of the arrays: 16 × 24 bytes here, and 16 × 3 two-byte words for
    // the layer slots.
    std::memcpy(j.modes, bytes.data() + after + j.padding, 384);
    std::memcpy(j.layerSlots, bytes.data() + after + j.padding + 384, 96);
    j.ok = true;
    return j;
}

} // namespace lasertest
