// Cutter output: the device data of a temporary cut file (paths of int32 machine-step pairs, the
// start-point table, the rewritten job record), the clipping of a ring set to a tile, and the
// corner loop for knife paths.
//
// Method: every ring is flattened figure by figure into one run of model points (a figure's
// start equal to the previous end left out), which is converted into the point buffer; then the
// buffered paths are written in chunks of about 64 KB with the closing overcut walked along each
// closed path, and one start-point record per path joins the ordered list. Cost O(points) plus
// the list's insertions (cutstartpoint.h).

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "geombase/arcpoints.h"
#include "geombase/bezier.h"
#include "geombase/bezierintersect.h"
#include "geombase/constants.h"
#include "geombase/intersect.h"
#include "platform/base/file.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/orderedwork.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/workerpool.h"

static_assert(std::endian::native == std::endian::little, "cut files are written as host int32 pairs");
static_assert(sizeof(POINT) == 8);

namespace {

// Where the job record lies in a temporary cut file (after the port and device records).
constexpr ULONGLONG kJobRecordOffset = 32 + 274;

// The file offsets of the table and of every path are int32 fields; a file that has grown past
// them cannot be described, so it is refused rather than written with wrapped offsets.
int32_t FileOffset(ULONGLONG position) {
    if (position > ULONGLONG(INT32_MAX)) AfxThrowFileException(CFileException::diskFull);
    return int32_t(position);
}

// Points gathered before one write call, so that a batch of many small paths costs a few
// calls instead of one per path.
constexpr size_t kWriteChunkPoints = 8192;

// num / den (den > 0) truncated toward zero: in 32 bits where both fit, the same quotient at a
// fraction of the cost of the 64-bit division.
int64_t Quotient(int64_t num, int64_t den) {
    if (num >= INT32_MIN && num <= INT32_MAX && den <= INT32_MAX) return int32_t(num) / int32_t(den);
    return num / den;
}

// Whether a path of n points gets the closing overcut: last point equal to the first, at least
// 3 points, a close-add distance D > 0.
bool HasOvercut(const POINT* p, int n, int closeAdd) {
    return n >= 3 && closeAdd > 0 && p[n - 1].x == p[0].x && p[n - 1].y == p[0].y;
}

// Writes to out the points written for one path of n points and returns their count, at most
// 2n. A closed path with a close-add distance D > 0 is written from the middle M of its first
// segment round to M, then on along the same sequence until D steps (measured as |dx| + |dy|)
// are cut twice, stopping at the path's first point at the latest; any other path as it stands.
size_t WritePathPoints(const POINT* p, int n, int closeAdd, POINT* out) {
    if (!HasOvercut(p, n, closeAdd)) {
        std::memcpy(out, p, size_t(n) * sizeof(POINT));
        return size_t(n);
    }
    // S = M, P[1], ..., P[n - 1], M: the closed path as written; S[i] is out[i].
    const POINT m{LONG((int64_t(p[0].x) + p[1].x) / 2), LONG((int64_t(p[0].y) + p[1].y) / 2)};
    out[0] = m;
    std::memcpy(out + 1, p + 1, size_t(n - 1) * sizeof(POINT));
    out[n] = m;

    int64_t r = closeAdd;
    for (int i = 1; i <= n; ++i) {
        const POINT a = out[i - 1], b = out[i];
        const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
        const int64_t len = std::llabs(dx) + std::llabs(dy);
        if (len == 0) continue;
        if (r > len) {
            r -= len;
            continue;
        }
        if (i == n) break; // the end falls on the last segment: round once more (below)
        // r <= len, so the quotients stay within the segment and within int32.
        std::memcpy(out + n + 1, out + 1, size_t(i - 1) * sizeof(POINT));
        out[n + i] = POINT{LONG(a.x + Quotient(r * dx, len)), LONG(a.y + Quotient(r * dy, len))};
        return size_t(n) + 1 + size_t(i);
    }
    // The overcut reaches the last segment or the path is shorter than D: round once more to
    // the path's first point.
    std::memcpy(out + n + 1, out + 1, size_t(n - 1) * sizeof(POINT));
    return 2 * size_t(n);
}

} // namespace

void CDrawOutput::ClearSPIndex() {
    m_StartPoints.RemoveAll();
    m_StartPoints.SetOutputSort(GetParaInt(PARA_SORT));
}

namespace {

// The flattened figures of one ring as the runs of points CutRing hands to the point buffer:
// emit(points, n, newPath) for each, the first opening the ring's path. A line's flattening is
// its two ends. The figures go in one run, the same points in the same order as figure by
// figure: a point equal to the one before it converts to the same steps and would be dropped as
// a repeat, so a figure's start equal to the previous end is left out before conversion. A
// figure that flattens to nothing ends the run (and opens the path when it is the first).
// Returns whether the ring opened a path. points and run are scratch lists; flatten(fig, points)
// appends the flattening of a curve.
template <class Flatten, class Emit>
bool FlattenRing(const CRingArray& rings, int ring, Flatten flatten, CArray<CDPoint, CDPoint>& points,
                 std::vector<CDPoint>& run, Emit emit) {
    bool opened = false;
    run.clear();
    const auto flush = [&]() {
        if (run.empty()) return;
        emit(run.data(), run.size(), !opened);
        opened = true;
        run.clear();
    };
    const auto append = [&](const CDPoint* p, size_t n) {
        if (n > 0 && !run.empty() && run.back().x == p[0].x && run.back().y == p[0].y) {
            ++p;
            --n;
        }
        run.insert(run.end(), p, p + n);
    };
    const int start = int(rings.m_ringStart[ring]);
    rings.m_figures.VisitRun(start, rings.GetRingFigureNumber(ring), [&](const tagFIGURE& fig) {
        if (fig.type == FIGURE_LINE) {
            const CDPoint p0 = fig.P0;
            if (run.empty() || run.back().x != p0.x || run.back().y != p0.y) run.push_back(p0);
            run.push_back(fig.P3);
            return;
        }
        if (fig.type != FIGURE_ELLIPSE && fig.type != FIGURE_ARC && fig.type != FIGURE_BEZIER)
            return; // adds nothing; the ring's first known figure opens its path
        if (points.GetSize() > 0) points.RemoveAt(0, points.GetSize());
        flatten(fig, points);
        if (points.GetSize() == 0) {
            // A figure that flattens to nothing still opens the ring's path.
            flush();
            if (!opened) emit(points.GetData(), 0, true);
            opened = true;
            return;
        }
        append(points.GetData(), size_t(points.GetSize()));
    });
    flush();
    return opened;
}

// A growing list of points whose new room is left unset, since it is written at once.
class PointRun {
public:
    size_t size() const { return m_size; }
    POINT* data() { return m_data.get(); }
    const POINT* data() const { return m_data.get(); }
    const POINT& back() const { return m_data[m_size - 1]; }
    void clear() { m_size = 0; }
    // Room for n more points at the end; returns its start.
    POINT* Grow(size_t n) {
        if (m_size + n > m_capacity) {
            const size_t capacity = std::max(m_size + n, 2 * m_capacity + 1024);
            std::unique_ptr<POINT[]> data(new POINT[capacity]);
            if (m_size > 0) std::memcpy(data.get(), m_data.get(), m_size * sizeof(POINT));
            m_data = std::move(data);
            m_capacity = capacity;
        }
        POINT* at = m_data.get() + m_size;
        m_size += n;
        return at;
    }
    // Keeps the first n points (n <= size()).
    void Trim(size_t n) { m_size = n; }

private:
    std::unique_ptr<POINT[]> m_data;
    size_t m_size = 0, m_capacity = 0;
};

// What worker threads make of a window of consecutive rings: the points every ring's path is
// written with, as CutOut would write them. A ring whose first figure flattened to nothing opened
// an empty path, so the first point after it is dropped when it repeats the last point in the
// buffer, which only the caller knows: such a ring is left to the caller with its stored points.
struct CutWindow {
    enum Kind : uint8_t { None, Path, Deferred };
    struct Ring {
        Kind kind;
        int16_t pen;
        size_t end;  // Path: end of its written points; Deferred: end of its stored points
        POINT first; // Path: the first stored point
        POINT last;  // Path: the last stored point
        int stored;  // Path: the count of stored points
    };
    PointRun written;  // the written points of the Path rings, one after the other
    PointRun deferred; // the stored points of the Deferred rings
    std::vector<Ring> rings;
    bool boxValid = false;
    POINT lo{0, 0}, hi{0, 0}; // the box of every converted point, repeats and dropped paths included
};

std::atomic<int> g_cutWorkers{-1}; // -1: one fewer than the hardware threads, at most 7
std::atomic<int> g_cutWindowFigures{2048};

int CutWorkers() {
    const int set = g_cutWorkers.load();
    if (set >= 0) return set;
    const int hardware = int(std::thread::hardware_concurrency());
    return std::clamp(hardware - 1, 0, 7);
}

} // namespace

// Adding a record to the ordered list is the slowest step of writing many small paths, and it
// needs nothing of what follows, so while the caller goes on writing paths one pool thread adds
// the records, in the order given. Records go over in batches of kBatch; Finish adds what is
// left (on the caller's thread when the pool thread has not begun) and waits for the rest.
class CDrawOutput::CutRecordFeeder {
public:
    explicit CutRecordFeeder(CCutStartPointCollect& list) : m_list(list), m_group([this] { Run(); }) {
        m_pending.reserve(kBatch);
        CWorkerPool::Shared().Start(m_group, 1);
    }
    ~CutRecordFeeder() { Close(); }

    void Put(const tagCUTSTARTPOINT& record) {
        m_pending.push_back(record);
        if (m_pending.size() >= kBatch) Send();
    }
    // Every record added to the list; a record the list could not take is a memory exception.
    void Finish() {
        Send();
        Close();
        {
            std::lock_guard<std::mutex> adding(m_adding);
            AddQueued();
        }
        m_group.Join();
        if (m_failed) AfxThrowMemoryException();
    }

private:
    static constexpr size_t kBatch = 4096;

    void Send() {
        if (m_pending.empty()) return;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_queue.push_back(std::move(m_pending));
            m_queued.store(m_queued.load() + 1);
        }
        m_pending = std::vector<tagCUTSTARTPOINT>();
        m_pending.reserve(kBatch);
        m_wait.Wake();
    }
    void Close() {
        m_closed.store(true);
        m_wait.Wake();
    }
    void Run() {
        for (;;) {
            m_wait.WaitFor([&] { return m_queued.load() > 0 || m_closed.load(); });
            std::lock_guard<std::mutex> adding(m_adding);
            if (m_queued.load() == 0) return; // closed and nothing left
            AddQueued();
        }
    }
    // Adds the queued batches in order; called with m_adding held, so that batches are added
    // one after the other whoever adds them.
    void AddQueued() {
        for (;;) {
            std::vector<tagCUTSTARTPOINT> batch;
            {
                std::lock_guard<std::mutex> lock(m_queueMutex);
                if (m_queue.empty()) return;
                batch = std::move(m_queue.front());
                m_queue.pop_front();
                m_queued.store(m_queued.load() - 1);
            }
            try {
                for (tagCUTSTARTPOINT& r : batch)
                    if (!m_failed && m_list.Add(r) < 0) m_failed = true;
            } catch (const std::bad_alloc&) {
                m_failed = true;
            }
        }
    }

    CCutStartPointCollect& m_list;
    std::vector<tagCUTSTARTPOINT> m_pending; // the caller's, not yet sent
    std::mutex m_queueMutex;
    std::deque<std::vector<tagCUTSTARTPOINT>> m_queue;
    std::atomic<size_t> m_queued{0}; // batches in the queue
    std::atomic<bool> m_closed{false};
    std::mutex m_adding;
    bool m_failed = false; // under m_adding
    CWaitPoint m_wait;
    CWorkerPool::Group m_group; // last: its destructor waits for Run to end
};

void CDrawOutput::SetCutThreads(int workers, int windowFigures) {
    g_cutWorkers = workers < 0 ? -1 : workers;
    g_cutWindowFigures = std::max(windowFigures, 1);
}

void CDrawOutput::CutRing(CFile& file, const CRingArray& rings, int mode) {
    // One device unit, finer by 2 or 4 for the modes 1 and 2; any other mode counts as 0.
    double tolerance = DeviceUnit();
    if (mode == 1)
        tolerance /= 2;
    else if (mode == 2)
        tolerance /= 4;
    const auto flatten = [tolerance](const tagFIGURE& fig, CArray<CDPoint, CDPoint>& points) {
        FlattenFigure(fig, tolerance, points);
    };

    // Windows of consecutive rings with at least windowFigures figures each (the last may have
    // fewer); a set of two windows or more goes to the workers.
    const int ringCount = rings.GetRingNumbers();
    const size_t windowFigures = size_t(g_cutWindowFigures.load());
    const int workers = CutWorkers();
    std::vector<int> windowStarts;
    if (workers > 0) {
        size_t figures = windowFigures;
        for (int ring = 0; ring < ringCount; ++ring) {
            if (figures >= windowFigures) {
                windowStarts.push_back(ring);
                figures = 0;
            }
            figures += size_t(std::max(rings.GetRingFigureNumber(ring), 0));
        }
        windowStarts.push_back(ringCount);
    }

    // The workers write what CutOut would write of paths buffered from empty.
    if (windowStarts.size() > 2 && m_nPathNumber == 0 && m_nPointNumber == 0) {
        CutRingOnWorkers(file, rings, flatten, windowStarts, workers);
        return;
    }

    CArray<CDPoint, CDPoint> points;
    std::vector<CDPoint> run;
    MachineMemo memo;
    POINT batch{0, 0};
    bool batchKnown = false;
    for (int ring = 0; ring < ringCount; ++ring) {
        const int pen = rings.GetRingAttr(ring);
        const bool opened =
            FlattenRing(rings, ring, flatten, points, run, [&](const CDPoint* p, size_t n, bool newPath) {
                AddPointRun(p, INT_PTR(n), newPath ? 1 : 0, pen, &memo);
            });
        // A ring that flattens to a single point (or none) leaves no path.
        if (opened && m_nPathNumber > 0 && m_pPathCounts[m_nPathNumber - 1] < 2) RemoveLastPath();
        // The paths buffered so far are complete: once they fill a chunk they go to the file, as
        // CutOut would write them, under the batch point of the first buffered point.
        if (m_nPointNumber >= int(kWriteChunkPoints)) {
            if (!batchKnown) batch = m_pPoints[0];
            batchKnown = true;
            WritePaths(file, batch);
        }
    }
    if (batchKnown)
        WritePaths(file, batch);
    else
        CutOut(file);
}

template <class Flatten>
void CDrawOutput::CutRingOnWorkers(CFile& file, const CRingArray& rings, const Flatten& flatten,
                                   const std::vector<int>& windowStarts, int workers) {
    const int closeAdd = m_nCloseAddDist;
    const auto make = [&](size_t index, CutWindow& window) {
        window.written.clear();
        window.deferred.clear();
        window.rings.clear();
        window.boxValid = false;
        CArray<CDPoint, CDPoint> points;
        std::vector<CDPoint> run;
        PointRun stored;
        std::array<LONG, 4> box{}; // left, top, right, bottom (POINT's fields are not aligned)
        for (int ring = windowStarts[index]; ring < windowStarts[index + 1]; ++ring) {
            // The ring's path as AddPointRun would store it from an empty buffer.
            stored.clear();
            bool deferred = false;
            const bool opened =
                FlattenRing(rings, ring, flatten, points, run, [&](const CDPoint* p, size_t n, bool newPath) {
                    // All points converted first, so that no conversion waits on the tests of the
                    // one before; then the repeats are left out in place.
                    const size_t from = stored.size();
                    POINT* q = stored.Grow(n);
                    for (size_t i = 0; i < n; ++i)
                        q[i] = ToMachine(p[i]);
                    size_t kept = from;
                    for (size_t i = 0; i < n; ++i) {
                        const POINT v = q[i];
                        if (!window.boxValid) {
                            box = {v.x, v.y, v.x, v.y};
                            window.boxValid = true;
                        }
                        box = {std::min(box[0], v.x), std::min(box[1], v.y), std::max(box[2], v.x),
                               std::max(box[3], v.y)};
                        if (kept > 0) {
                            const POINT& prev = stored.data()[kept - 1];
                            if (prev.x == v.x && prev.y == v.y) continue;
                        } else if (!newPath) {
                            // The path was opened empty: the caller compares this point with the
                            // buffer's last one.
                            deferred = true;
                        }
                        stored.data()[kept++] = v;
                    }
                    stored.Trim(kept);
                });
            CutWindow::Ring out{CutWindow::None, PenOf(rings.GetRingAttr(ring)), 0, {0, 0}, {0, 0}, 0};
            if (opened && deferred) {
                out.kind = CutWindow::Deferred;
                std::memcpy(window.deferred.Grow(stored.size()), stored.data(),
                            stored.size() * sizeof(POINT));
                out.end = window.deferred.size();
            } else if (opened && stored.size() >= 2) {
                out.kind = CutWindow::Path;
                const size_t from = window.written.size();
                const size_t count = WritePathPoints(stored.data(), int(stored.size()), closeAdd,
                                                     window.written.Grow(2 * stored.size()));
                window.written.Trim(from + count);
                out.end = window.written.size();
                out.first = stored.data()[0];
                out.last = stored.back();
                out.stored = int(stored.size());
            }
            window.rings.push_back(out);
        }
        window.lo = POINT{box[0], box[1]};
        window.hi = POINT{box[2], box[3]};
    };

    CutRecordFeeder feeder(m_StartPoints);
    // The caller's part: what the point buffer would hold since its last write (the count, and
    // its last point), the file offsets, the batch point and the records.
    size_t buffered = 0;
    POINT lastStored{0, 0};
    POINT batch{0, 0};
    bool batchKnown = false;
    bool seeked = false;
    ULONGLONG end = 0;
    std::vector<POINT> scratch;
    const auto addPath = [&](size_t count, const POINT& first, const POINT& last, int stored, int16_t pen) {
        if (!seeked) {
            end = file.SeekToEnd();
            seeked = true;
        }
        if (!batchKnown) batch = first;
        batchKnown = true;
        tagCUTSTARTPOINT record{};
        record.pen = pen;
        record.offset = FileOffset(end);
        record.count = int32_t(count);
        record.x = first.x;
        record.y = first.y;
        record.batchX = batch.x;
        record.batchY = batch.y;
        end += count * sizeof(POINT);
        FileOffset(end);
        feeder.Put(record);
        buffered += size_t(stored);
        lastStored = last;
        if (buffered >= kWriteChunkPoints) buffered = 0; // CutRing's chunk write
    };

    const size_t windows = windowStarts.size() - 1;
    COrderedWork<CutWindow> work(windows, int(std::min<size_t>(size_t(workers), windows)),
                                 4 * size_t(workers) + 4, make);
    for (size_t index = 0; index < windows; ++index) {
        work.Take(index, [&](const CutWindow& window) {
            if (window.boxValid) {
                UpdateBox(window.lo);
                UpdateBox(window.hi);
            }
            size_t writtenFrom = 0, deferredFrom = 0, spanFrom = 0;
            const auto writeSpan = [&](size_t to) {
                if (to > spanFrom)
                    file.Write(window.written.data() + spanFrom, UINT((to - spanFrom) * sizeof(POINT)));
                spanFrom = to;
            };
            for (const CutWindow::Ring& ring : window.rings) {
                if (ring.kind == CutWindow::Path) {
                    addPath(ring.end - writtenFrom, ring.first, ring.last, ring.stored, ring.pen);
                    writtenFrom = ring.end;
                } else if (ring.kind == CutWindow::Deferred) {
                    const POINT* p = window.deferred.data() + deferredFrom;
                    size_t n = ring.end - deferredFrom;
                    deferredFrom = ring.end;
                    if (buffered > 0 && n > 0 && p[0].x == lastStored.x && p[0].y == lastStored.y) {
                        ++p;
                        --n;
                    }
                    if (n < 2) continue;
                    writeSpan(writtenFrom);
                    scratch.resize(2 * n);
                    const size_t count = WritePathPoints(p, int(n), closeAdd, scratch.data());
                    addPath(count, p[0], p[n - 1], int(n), ring.pen);
                    file.Write(scratch.data(), UINT(count * sizeof(POINT)));
                }
            }
            writeSpan(writtenFrom);
        });
    }
    feeder.Finish();
}

int CDrawOutput::CutOut(CFile& file) {
    // The batch point: the first point of the batch's first path as buffered.
    WritePaths(file, m_nPointNumber > 0 ? m_pPoints[0] : POINT{0, 0});
    return 0;
}

void CDrawOutput::WritePaths(CFile& file, const POINT& batch) {
    // Paths are gathered and written in chunks; their records join the list once written.
    std::vector<POINT> pending; // the first used points are gathered ones
    size_t used = 0;
    std::vector<tagCUTSTARTPOINT> records;
    const auto flush = [&]() {
        if (used > 0) file.Write(pending.data(), UINT(used * sizeof(POINT)));
        used = 0;
        for (tagCUTSTARTPOINT& r : records)
            if (m_StartPoints.Add(r) < 0) AfxThrowMemoryException();
        records.clear();
    };
    ULONGLONG end = 0; // the file's length once everything gathered is written
    bool seeked = false;
    int k = 0;
    for (int path = 0; path < m_nPathNumber; ++path) {
        const int n = m_pPathCounts[path];
        if (n <= 0) continue; // a path without points has no first point to record
        if (!seeked) {
            end = file.SeekToEnd();
            seeked = true;
        }
        const POINT* p = m_pPoints + k;
        const int32_t offset = FileOffset(end);
        size_t count;
        if (size_t(n) >= kWriteChunkPoints && !HasOvercut(p, n, m_nCloseAddDist)) {
            // A long path written as it stands goes out straight from the buffer.
            count = size_t(n);
            end += count * sizeof(POINT);
            FileOffset(end); // the next path or the table starts there
            flush();
            file.Write(p, UINT(count * sizeof(POINT)));
        } else {
            if (pending.size() < used + 2 * size_t(n))
                pending.resize(used + 2 * size_t(n) + kWriteChunkPoints);
            count = WritePathPoints(p, n, m_nCloseAddDist, pending.data() + used);
            used += count;
            end += count * sizeof(POINT);
            FileOffset(end);
        }
        // Filled in place: a record assembled field by field elsewhere and then copied whole
        // stalls on the copy's wide loads.
        tagCUTSTARTPOINT& record = records.emplace_back();
        record.pen = m_pPathPens[path];
        record.offset = offset;
        record.count = int32_t(count);
        record.x = p[0].x;
        record.y = p[0].y;
        record.batchX = batch.x;
        record.batchY = batch.y;
        if (used >= kWriteChunkPoints) flush();
        k += n;
    }
    flush();
    for (int path = 0; path < m_nPathNumber; ++path) {
        m_pPathCounts[path] = 0;
        m_pPathPens[path] = 0;
    }
    m_nPathNumber = 0;
    m_nPointNumber = 0;
}

void CDrawOutput::CutFinish(CFile& file) {
    SetParaInt(PARA_TABLE_OFFSET, FileOffset(file.GetLength()));
    m_StartPoints.WriteToTempFile(file);
    if (GetParaInt(PARA_ORIGIN_MODE) == 1) {
        SetParaInt(PARA_MIN_X, 0);
        SetParaInt(PARA_MIN_Y, 0);
    }
    file.Seek(LONGLONG(kJobRecordOffset), CFile::begin);
    file.Write(m_CutOutPara, CUTOUTPARA_SIZE);
}

int GetCutRing(CRingArray& out, const CDRect& tile, const CRingArray& in, int clipClosed) {
    if (in.GetRingNumbers() == 0) return 0;
    const CDRect box = in.GetQuickOutRect();
    CDRect common;
    if (!common.IntersectRect(box, tile)) return 0;
    if (common == box) {
        out.Add(in);
        return 1;
    }
    if (in.IsClose() == 1 && clipClosed) {
        CDRect rect = tile;
        in.CutCloseRing(out, rect);
        return 1;
    }
    return in.CutUnCloseRing(out, tile);
}

void CDrawOutput::AngleProcess(tagFIGURE& first, tagFIGURE& second, double tolerance) {
    // Only lines and Beziers have the end directions the loop is built from.
    auto usable = [](const tagFIGURE& f) { return f.type == FIGURE_LINE || f.type == FIGURE_BEZIER; };
    if (!usable(first) || !usable(second)) return;
    const double r = m_dAngleAddLength;
    if (!(r >= GEOM_EPS) || !std::isfinite(r)) return; // no loop of zero (or unusable) radius

    const CDPoint corner = first.P3;
    const CDPoint u = first.type == FIGURE_LINE ? CDPoint(first.P3) - CDPoint(first.P0)
                                                : CDPoint(first.P3) - CDPoint(first.P2);
    const CDPoint w = second.type == FIGURE_LINE ? CDPoint(second.P3) - CDPoint(second.P0)
                                                 : CDPoint(second.P1) - CDPoint(second.P0);
    // Only turns of more than a right angle get a loop. A right angle computed from the
    // vectors lies a little beyond the quarter-turn literal, so the comparison carries the
    // general 1e-5 slack: an exact right angle gets no loop.
    const double a = u.GetIncludeAngle(w);
    if (a >= -1.570796325 - GEOM_EPS && a <= 1.570796325 + GEOM_EPS) return;
    const double lu = u.GetLength();
    if (lu < GEOM_EPS || w.GetLength() < GEOM_EPS) return;

    const bool clockwise = a > 0;
    const CDPoint normal = clockwise ? CDPoint(u.y, -u.x) : CDPoint(-u.y, u.x);
    CDPoint centre(corner.x + normal.x * r / lu, corner.y + normal.y * r / lu);

    CIntersectArray hits;
    CDPoint bezier[4] = {second.P0, second.P1, second.P2, second.P3};
    if (second.type == FIGURE_LINE) {
        CDPoint p0 = second.P0, p3 = second.P3;
        GetPointsofLineCircleIntersect(hits, p0, p3, centre, r);
    } else {
        GetPointsofCircleSplineIntersect(hits, centre, r, bezier);
    }
    if (hits.GetSize() < 2) return;
    int found = -1;
    for (INT_PTR i = 0; i < hits.GetSize(); ++i) {
        if (hits[i].point != corner) {
            found = int(i);
            break;
        }
    }
    if (found < 0) return;
    const CDPoint e = hits[found].point;
    // The line's crossing must lie on the line itself: one beyond its end would trim the line
    // into a piece running backwards past its end.
    if (second.type == FIGURE_LINE && !(hits[found].flags & INTERSECT_ON_FIRST)) return;

    if (second.type == FIGURE_LINE) {
        second.P0 = e;
    } else {
        CDPoint part[4];
        GetSecondPartSpline(bezier, hits[found].parameter, part);
        second.P0 = part[0];
        second.P1 = part[1];
        second.P2 = part[2];
        second.P3 = part[3];
    }

    CArray<CDPoint, CDPoint> arc;
    if (clockwise) {
        GetEllipseArcPoints(arc, centre, r, r, 0.0, e, corner, tolerance);
        const INT_PTR n = arc.GetSize();
        for (INT_PTR i = 0; i < n / 2; ++i) {
            const CDPoint t = arc[i];
            arc[i] = arc[n - 1 - i];
            arc[n - 1 - i] = t;
        }
    } else {
        GetEllipseArcPoints(arc, centre, r, r, 0.0, corner, e, tolerance);
    }
    AddPoints(arc, 0, 1);
}
