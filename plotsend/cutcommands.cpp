/*
 * Turns a tile job into device command text and hands it piece by piece to the sink. WriteJob
 * first loads the device words, sizes and knife offset into members that the other methods read.
 * It then walks the bands and the grid of copies, calling WritePaths for each placement. From
 * there a path is clipped if there is a band, split if dashes are asked for, and finally written
 * by WritePlain, which applies orientation and knife compensation. m_knifeDir carries the blade's
 * direction from one path to the next.
 */
#include "plotsend/cutcommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Truncation toward zero of a conversion, kept inside the range of the device coordinates so
// that a wild record cannot overflow the integer.
long Trunc(double v) {
    // NaN is the one value that differs from itself; it becomes 0 because clamp would let it
    // through. The limit lies below 2^53, so whole numbers in range are exact as doubles.
    if (!(v == v)) return 0;
    constexpr double kLimit = 4.0e15;
    return long(std::clamp(v, -kLimit, kLimit));
}

// mm to steps at the resolution.
long Steps(double mm, long resolution) {
    // At 1000 steps per inch, 10 mm give 10000 / 25.4 = 393.7, cut to 393.
    return Trunc(double(resolution) * mm / 25.4);
}

// Offset of the i-th copy along one axis, in the same range.
long Offset(long step, long i) {
    return Trunc(double(step) * double(i));
}

// The indices i in [0, n) whose copy span [a, b] shifted by Offset(s, i) meets [lo, hi],
// edges included, as a half-open range; spans are ordered along i, so they form one run.
std::pair<long, long> Meeting(long a, long b, long s, long n, long lo, long hi) {
    // Example: span [0, 100], step 120, 10 copies, window [250, 400]. The quotients are 3.33 and
    // 1.25, so the widened range is 1 to 4. Copy 1 ends at 220 and copy 4 starts at 480, so both
    // drop out and the result is {2, 4}, meaning copies 2 and 3.
    auto meets = [&](long i) {
        const long d = Offset(s, i);
        return a + d <= hi && b + d >= lo;
    };
    if (n <= 0) return {0, 0};
    long first = 0, last = n - 1;
    if (s != 0) {
        // Bounds from the inequalities, widened by one for rounding and then checked exactly.
        double x = double(hi - a) / double(s), y = double(lo - b) / double(s);
        // Dividing by a negative step turns the inequalities round, so the upper and lower bounds
        // change places.
        if (s < 0) std::swap(x, y);
        const double from = std::max(0.0, std::ceil(y) - 1), to = std::min(double(n - 1), std::floor(x) + 1);
        if (from > to) return {0, 0};
        first = long(from);
        last = long(to);
    }
    while (first <= last && !meets(first))
        ++first;
    while (last >= first && !meets(last))
        --last;
    return {first, last + 1};
}

std::string Text(const tagCUTTERPARA& device, CutterText field) {
    return std::string(static_cast<const char*>(GetCutterText(device, field)));
}

std::string Num(long v) {
    return std::to_string(v);
}

} // namespace

// Mirroring uses the material size, so m_W and m_H must be set before. With m_W 1000, the point
// (100, 50) becomes (900, 50) in case 2 and (50, 900) in case 4. Other values, 1 among them, leave
// the point as it is.
tagSTEPPOINT CCutCommandWriter::Orient(tagSTEPPOINT p) const {
    switch (m_nOrientation) {
    case 2:
        return {m_W - p.x, p.y};
    case 3:
        return {p.y, p.x};
    case 4:
        return {p.y, m_W - p.x};
    case 5:
        return {p.x, m_H - p.y};
    case 6:
        return {m_W - p.x, m_H - p.y};
    case 7:
        return {m_H - p.y, p.x};
    case 8:
        return {m_H - p.y, m_W - p.x};
    default:
        return p;
    }
}

int CCutCommandWriter::Write(const std::string& text) {
    return m_sink.WriteText(text.c_str());
}

std::string CCutCommandWriter::Move(const std::string& word, tagSTEPPOINT p) const {
    return word + Num(p.x) + m_sep + Num(p.y) + m_term;
}

int CCutCommandWriter::WriteFeed(long v) {
    if (!m_feed.empty()) return Write(m_feed + Num(v) + m_term + m_end + m_term);
    return Write(m_end + m_term);
}

int CCutCommandWriter::WriteJob(const CTileJob& job) {
    m_job = &job;
    const tagCUTTERPARA& device = job.Device();
    const tagCUTOUTPARA& para = job.Job();
    const long rx = device.nResolutionX, ry = device.nResolutionY;
    m_nOrientation = device.nOrientation;
    m_W = Steps(para.nMaterialWidth, rx);
    m_H = Steps(para.nMaterialHeight, ry);
    m_up = Text(device, ctMoveCmd);
    m_down = Text(device, ctCutCmd);
    m_sep = Text(device, ctSeparator);
    m_term = Text(device, ctTerminator);
    m_init = Text(device, ctInitCmd);
    m_feed = Text(device, ctSectionCmd);
    m_end = Text(device, ctAfterSectionCmd);

    m_bSending = true;
    m_sink.SetWriteDelay(device.nSenderSetting);
    if (!Write(m_init + m_term)) return 0;
    if (device.nSettingsFlag) {
        if (!Write(Text(device, ctSet1Cmd) + std::to_string(device.nSet1Value) + m_term)) return 0;
        if (!Write(Text(device, ctSet2Cmd) + std::to_string(device.nSet2Value) + m_term)) return 0;
    }
    const int copies = para.nCopies;
    // `copies` includes the original, so 0, 1 or a negative count all still cut the job once.
    const int extra = copies > 0 ? copies - 1 : 0;
    m_k = m_bCompensate && device.nKnifeOffset > 0 ? device.nKnifeOffset : 0;

    // Knife alignment: a stroke along x turns the blade into a known direction.
    if (m_k > 0) {
        // Subtracting the oriented origin removes the material size that mirroring adds and leaves
        // a pure direction of length m_k. In orientation 2, (W - k) - W gives -k.
        const tagSTEPPOINT a = Orient({m_k, 0}), o = Orient({0, 0});
        m_knifeDir = {a.x - o.x, a.y - o.y};
        m_bBanding = false;
        // The stroke runs in the direction just stored, so WritePlain sees no turn and adds no
        // corner points to it.
        if (!WriteDashed({{0, 0}, {2 * m_k, 0}}, 0, 0)) return 0;
    }

    const long top = para.nMinY, bottom = para.nMaxY, left = para.nMinX, right = para.nMaxX;
    const long rows = para.nCopyRows, cols = para.nCopyCols;
    const long gapAlong = Steps(para.dCopyGapY, ry), gapAcross = Steps(para.dCopyGapX, rx);
    // End of the last row for paths that start at 0: bottom 1000, 3 rows and a gap of 50 give
    // 3100. The product is formed in double so that Trunc can limit it where a long would
    // overflow.
    const long L =
        extra == 0 ? bottom : Trunc(double(bottom) * double(rows) + double(gapAlong) * double(rows - 1));

    // A band shorter than one step would never advance: such a record cuts without bands.
    const long B = device.nSectionLength > 0 ? Steps(device.nSectionLength, ry) : 0;
    m_bBanding = B >= 1;
    // The outer edges get one step of margin so that lines lying exactly on them fall inside the
    // clip rectangle. With top 0, B 4000 and L 9000 the bands run from -1 to 4000, 4000 to 8000
    // and 8000 to 9001.
    if (m_bBanding) m_band = {left - 1, top - 1, right + 1, B < L ? top + B : L + 1};

    // Boxes of the paths: a path or copy that misses the band is skipped without clipping.
    m_boxes.assign(size_t(std::max(0, job.GetPathCount())), Band{});
    for (int i = 0; i < job.GetPathCount(); ++i) {
        job.GetPoints(i, m_points);
        // The inverted box stays for a path without points, and WritePaths then skips that path
        // while banding.
        Band box{0, 0, -1, -1};
        for (size_t k = 0; k < m_points.size(); ++k) {
            const tagSTEPPOINT p = m_points[k];
            if (k == 0) box = {p.x, p.y, p.x, p.y};
            box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                   std::max(box.bottom, p.y)};
        }
        m_boxes[size_t(i)] = box;
    }

    const long stepAlong = bottom - top + gapAlong, stepAcross = right - left + gapAcross;
    // Without bands, `v` follows the bottom of the lowest row placed and sets the final feed.
    long v = bottom;
    for (;;) {
        if (!WritePaths(0, 0)) return 0;
        // Copies fill the grid row by row after the original in cell 0; copy k sits in cell k.
        // While banding only the rows and columns whose copies meet the band are visited.
        const long rowsUsed = cols > 0 ? std::min<long>(rows, extra / cols + 1) : 0;
        std::pair<long, long> rowRun{0, rowsUsed}, colRun{0, std::max(0L, cols)};
        if (m_bBanding) {
            rowRun = Meeting(top, bottom, stepAlong, rowsUsed, m_band.top, m_band.bottom);
            colRun = Meeting(left, right, stepAcross, cols, m_band.left, m_band.right);
        }
        for (long i = rowRun.first; i < rowRun.second; ++i) {
            const long dy = Offset(stepAlong, i);
            bool placed = false;
            for (long j = colRun.first; j < colRun.second; ++j) {
                if (i == 0 && j == 0) continue;
                if (i * cols + j > extra) break;
                if (!WritePaths(Offset(stepAcross, j), dy)) return 0;
                placed = true;
            }
            if (placed) v = bottom + dy;
        }
        // The last band ends past L, which ends the loop. Each earlier one advances by B, at least
        // one step.
        if (!m_bBanding || m_band.bottom > L) break;
        // Between bands: lift to the band's end, feed it out, let the operator move the
        // material, and start the device again.
        if (!Write(Move(m_up, Orient({0, m_band.bottom - m_band.top})))) return 0;
        v = m_band.bottom - m_band.top;
        if (!WriteFeed(v)) return 0;
        if (m_nPortKind == kPortCom || m_nPortKind == kPortLpt) m_sink.WaitBetweenBands();
        if (!Write(m_init + m_term)) return 0;
        // The next band starts exactly where this one ended, so no strip is left out between them.
        m_band.top = m_band.bottom;
        m_band.bottom = m_band.bottom + B < L ? m_band.bottom + B : L + 1;
    }

    if (m_bBanding) v = m_band.bottom - m_band.top;
    tagSTEPPOINT end{0, v};
    switch (device.nKnifePos) {
    case 1:
        end = {m_W, v};
        break;
    case 2:
        end = {0, 0};
        break;
    case 3:
        end = {m_W, 0};
        break;
    default:
        break;
    }
    if (!Write(Move(m_up, Orient(end)))) return 0;
    return WriteFeed(v);
}

int CCutCommandWriter::WritePaths(long dx, long dy) {
    const CTileJob& job = *m_job;
    const size_t length = job.GetFileLength();
    // The minimum of 1 keeps the division below valid. For a length of 1274 the total is 1000, and
    // a first path with a count of 59 adds 28 + 472 = 500, which reports 50 percent.
    const double total = length > 274 ? double(length - 274) : 1.0;
    double processed = 0;
    m_sink.SetProgress(0);
    int result = 1;
    for (int i = 0; i < job.GetPathCount(); ++i) {
        const tagCUTSTARTPOINT& path = job.GetPath(i);
        processed += 28;
        processed += 8.0 * path.count;
        if (job.Job().bMultiPen) Write("SP" + std::to_string(path.pen) + ";"); // failure ignored
        if (m_bBanding && size_t(i) < m_boxes.size()) {
            const Band& b = m_boxes[size_t(i)];
            // Boxes that only touch the band's edge count as meeting it, the same rule as in
            // Meeting.
            if (b.right < b.left || b.left + dx > m_band.right || b.right + dx < m_band.left ||
                b.top + dy > m_band.bottom || b.bottom + dy < m_band.top)
                continue;
        }
        job.GetPoints(i, m_points);
        const int r = m_bBanding ? WriteBandedPath(m_points, dx, dy) : WriteDashed(m_points, dx, dy);
        if (!r) {
            result = 0;
            break;
        }
        m_sink.SetProgress(int(processed * 100 / total));
    }
    m_sink.SetProgress(0);
    return result;
}

// Clipping can break one path into several pieces. Each is written as a path of its own, with its
// own pen-up and a dash pattern that starts afresh.
int CCutCommandWriter::WriteBandedPath(std::vector<tagSTEPPOINT>& points, long dx, long dy) {
    if (points.size() < 2) return WriteDashed(points, 0, 0); // skipped there
    CFigureArray figures;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        tagFIGURE f{};
        f.type = FIGURE_LINE;
        // The copy offset goes in before clipping, because the band is in job coordinates; the
        // pieces are therefore passed on with offset 0.
        f.P0 = CDPoint(double(points[i].x + dx), double(points[i].y + dy));
        f.P3 = CDPoint(double(points[i + 1].x + dx), double(points[i + 1].y + dy));
        f.P1 = f.P0;
        f.P2 = f.P3;
        figures.Add(f);
    }
    CRingArray path, pieces;
    path.AddNewRing(figures);
    path.CutUnCloseRing(
        pieces, CDRect(double(m_band.left), double(m_band.top), double(m_band.right), double(m_band.bottom)));
    const long width = m_band.right - m_band.left, height = m_band.bottom - m_band.top;
    std::vector<tagSTEPPOINT> clipped;
    for (int r = 0; r < pieces.GetRingNumbers(); ++r) {
        const int n = pieces.GetRingFigureNumber(r);
        if (n == 0) continue;
        clipped.clear();
        // Makes a point relative to the band: with a band top of 4000, y 4500 becomes 500. The
        // clamp catches clipping results that rounding has put just outside.
        auto keep = [&](const CDPoint& p) {
            const long x = std::clamp(Trunc(p.x - double(m_band.left)), 0L, width);
            const long y = std::clamp(Trunc(p.y - double(m_band.top)), 0L, height);
            clipped.push_back({x, y});
        };
        for (int k = 0; k < n; ++k)
            keep(pieces.GetFigure(r, k).GetPoint(0));
        keep(pieces.GetFigure(r, n - 1).GetPoint(3));
        if (clipped.size() >= 2 && !WriteDashed(clipped, 0, 0)) return 0;
    }
    return 1;
}

int CCutCommandWriter::WriteDashed(const std::vector<tagSTEPPOINT>& points, long dx, long dy) {
    if (m_nDashStyle != kDashDashed || points.empty()) return WritePlain(points, dx, dy);
    // Dash lengths use the x resolution for both axes. At 1000 steps per inch, the default 5 mm
    // and 1 mm become 196 and 39 steps.
    const long rx = m_job->Device().nResolutionX;
    // A dash or gap below two steps would not advance along the path.
    const double dash = double(std::max(2L, Steps(m_dDashLength, rx)));
    const double gap = double(std::max(2L, Steps(m_dGapLength, rx)));
    bool cutting = true;
    double target = dash, run = 0;
    tagSTEPPOINT cur = points[0];
    std::vector<tagSTEPPOINT> piece{cur};
    for (size_t i = 1; i < points.size();) {
        const tagSTEPPOINT p = points[i];
        const double d = std::hypot(double(p.x - cur.x), double(p.y - cur.y));
        // Repeated points are passed over, since a zero length would divide by zero below.
        if (d < 0.00001) {
            ++i;
            continue;
        }
        run += d;
        // The target is not reached on this segment, so a dash keeps the corner and bends round
        // it, while a gap only moves on.
        if (run < target) {
            if (cutting) piece.push_back(p);
            cur = p;
            ++i;
            continue;
        }
        // `run` already includes this segment. With d 100, 150 steps before it and a target of
        // 196, t = (196 - 250 + 100) / 100 = 0.46.
        const double t = (target - run + d) / d;
        const tagSTEPPOINT split{Trunc((1 - t) * double(cur.x) + t * double(p.x)),
                                 Trunc((1 - t) * double(cur.y) + t * double(p.y))};
        cur = split;
        if (cutting) {
            piece.push_back(split);
            if (!WritePlain(piece, dx, dy)) return 0;
            cutting = false;
            target = gap;
        } else {
            piece.assign(1, split);
            cutting = true;
            target = dash;
        }
        run = 0; // the same point is examined again
    }
    if (cutting && piece.size() >= 2) WritePlain(piece, dx, dy);
    return 1;
}

// Fewer than two points write nothing and count as success. Without a knife offset, and with words
// PU, PD, comma and semicolon, the points (0,0), (10,0), (10,5) give
// "PU0,0;PD0,0;PD10,0,10,5;PU10,5;".
int CCutCommandWriter::WritePlain(const std::vector<tagSTEPPOINT>& points, long dx, long dy) {
    if (points.size() < 2) return 1;
    const long k = m_k;
    std::vector<tagSTEPPOINT> p(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        p[i] = Orient({points[i].x + dx, points[i].y + dy});
        // Compensation moves a written point by at most k, so this shift keeps even a point at 0
        // positive.
        if (k > 0) {
            p[i].x += 4 * k;
            p[i].y += 4 * k;
        }
    }
    tagSTEPPOINT shift{0, 0};
    bool failed = false;
    auto write = [&](const std::string& text) {
        if (!Write(text)) failed = true;
        return !failed;
    };
    auto pair = [&](long x, long y) { return Num(x) + m_sep + Num(y); };

    // With a knife offset the coordinate list opens with a step along the blade's old direction
    // and stays unterminated, so the segments below can append to it.
    if (write(Move(m_up, p[0])) && write(Move(m_down, p[0])) &&
        (k <= 0 || write(m_down + pair(p[0].x + m_knifeDir.x, p[0].y + m_knifeDir.y)))) {
        for (size_t i = 1; i < p.size() && !failed; ++i) {
            const tagSTEPPOINT d{p[i].x - p[i - 1].x, p[i].y - p[i - 1].y};
            const double length = std::hypot(double(d.x), double(d.y));
            tagSTEPPOINT s = d;
            if (length > 0)
                s = {Trunc(double(d.x) * double(k) / length), Trunc(double(d.y) * double(k) / length)};
            std::string text = i == 1 && k == 0 ? m_down : m_sep;
            if (k > 0 && length > 0) {
                const tagSTEPPOINT q = m_knifeDir;
                const tagSTEPPOINT A{p[i - 1].x + s.x, p[i - 1].y + s.y};
                // The midpoint of the old and new directions has length k * cos(turn / 2), so its
                // square grades the turn without angles. For k 30, a right angle from (30, 0) to
                // (0, 30) gives (15, 15) and 450, between 225 and 675, so one corner point is
                // added. An exact reversal gives 0 and adds none.
                const tagSTEPPOINT m{(q.x + s.x) / 2, (q.y + s.y) / 2};
                const __int128 m2 = __int128(m.x) * m.x + __int128(m.y) * m.y;
                const __int128 kk = __int128(k) * k;
                if (m2 >= 3 * kk / 4) {
                    // a turn of 60 degrees or less: no corner points
                } else if (m2 >= kk / 4) {
                    text += pair(A.x, A.y) + m_sep;
                } else if (m2 > 0) {
                    auto scaled = [&](tagSTEPPOINT v) {
                        const double len = std::hypot(double(v.x), double(v.y));
                        if (len > 0)
                            v = {Trunc(double(v.x) * double(k) / len), Trunc(double(v.y) * double(k) / len)};
                        return tagSTEPPOINT{v.x + p[i - 1].x, v.y + p[i - 1].y};
                    };
                    // Beyond about 120 degrees the swing goes through two points between the
                    // directions, each put back on the circle of radius k. From q (30, 0) to s
                    // (-25, 15) with k 30 they lie at (27, 12) and (-15, 25) from the corner,
                    // followed by A.
                    const tagSTEPPOINT u = scaled({(s.x + 2 * q.x) / 3, (s.y + 2 * q.y) / 3});
                    const tagSTEPPOINT w = scaled({(q.x + 2 * s.x) / 3, (q.y + 2 * s.y) / 3});
                    text += pair(u.x, u.y) + m_sep + pair(w.x, w.y) + m_sep + pair(A.x, A.y) + m_sep;
                }
                if (!text.empty() && !write(text)) break;
                text.clear();
            }
            if (k > 0 && length > 0) {
                // The segment's end is written k further along, and the direction is kept for the
                // next corner or the next path. A segment of zero length leaves the stored
                // direction alone.
                shift = s;
                m_knifeDir = s;
            } else {
                shift = {0, 0};
            }
            if (!write(text + pair(p[i].x + shift.x, p[i].y + shift.y))) break;
        }
        if (!failed) write(m_term);
        if (!failed && (m_nPortKind == kPortCom || m_nPortKind == kPortLpt || m_nPortKind == kPortFile))
            m_sink.DispatchOneMessage();
    }
    const tagSTEPPOINT last{p.back().x + shift.x, p.back().y + shift.y};
    write(Move(m_up, last));
    // A write that failed anywhere in the path fails the path, even when the closing pen-up
    // went through: a gap in the cut must not pass as sent.
    if (m_sink.StopRequested()) return 0;
    return failed ? 0 : 1;
}
