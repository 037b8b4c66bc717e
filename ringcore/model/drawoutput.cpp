// CDrawOutput: state, model-to-device conversions and the point buffer.
#include "ringcore/model/drawoutput.h"

#include <algorithm>
#include <new>

#include "platform/gdi/dc.h"

namespace {

// PPtoCP of a point, CPtoPP of a count and AddPointRun all choose between machine steps and pixels
// by this one test.
bool IsMachineStatus(int status) {
    return status == 2 || status == 5;
}

// The caps of a memory DC compatible with the screen; FALSE when none can be made.
BOOL ReadScreenRes(int& millimetres, int& pixels) {
    CDC dc;
    // Both outputs are written only once the DC exists, so after a failure the caller's variables
    // still hold what they held before.
    if (!dc.CreateCompatibleDC(nullptr)) return FALSE;
    millimetres = dc.GetDeviceCaps(HORZSIZE);
    pixels = dc.GetDeviceCaps(HORZRES);
    dc.DeleteDC();
    return TRUE;
}

// The capacity after one enlargement: one block more while the array is small, doubled once it
// holds more than a block, so that filling it costs linear time rather than a copy of
// everything per block; within the int range.
int GrownCapacity(int capacity, int block) {
    // The sum is taken in 64 bits so that it cannot wrap before it is clamped. With a block of
    // 8192, capacity 0 gives 8192, 8192 gives 16384 and 16384 gives 32768.
    const int64_t grown = int64_t(capacity) + std::max<int64_t>(block, capacity);
    return int(std::min<int64_t>(grown, INT32_MAX));
}

// One block more, the fallback when the doubled size cannot be had.
int StepCapacity(int capacity, int block) {
    return int(std::min<int64_t>(int64_t(capacity) + block, INT32_MAX));
}

} // namespace

double DPtoLP(int pixels) {
    int mm = 0, px = 0;
    // A width of 0 pixels would divide by zero, so it gives 0 like a missing DC. With 1920 pixels
    // over 480 mm, 96 pixels give 96 * 480 / 1920 = 24 mm.
    if (!ReadScreenRes(mm, px) || px <= 0) return 0.0;
    return double(pixels) * mm / px;
}

int LPtoDP(double millimetres) {
    int mm = 0, px = 0;
    if (!ReadScreenRes(mm, px) || mm <= 0) return 0;
    return CDrawOutput::TruncInt(millimetres * px / mm + 0.5);
}

CDrawOutput::CDrawOutput() {
    // If the screen cannot be read, both members keep their initial 0, which the pixel conversions
    // test for before they divide by the millimetres.
    ReadScreenRes(m_nDeviceMM, m_nDevicePixel);
    // A failed allocation does not throw here: the pointer stays null and the capacity 0, so the
    // first StorePoint finds the buffer full and asks ExpandPointBuff for memory again.
    m_pPoints = new (std::nothrow) POINT[POINT_BLOCK];
    if (m_pPoints) m_nPointCapacity = POINT_BLOCK;
    m_pPathCounts = new (std::nothrow) int[PATH_BLOCK]();
    m_pPathPens = new (std::nothrow) short[PATH_BLOCK]();
    if (m_pPathCounts && m_pPathPens) {
        m_nPathCapacity = PATH_BLOCK;
    } else {
        // The two tables share one capacity, so they exist together or not at all. Deleting the
        // null one of the pair does nothing.
        delete[] m_pPathCounts;
        delete[] m_pPathPens;
        m_pPathCounts = nullptr;
        m_pPathPens = nullptr;
    }
}

CDrawOutput::~CDrawOutput() {
    delete[] m_pPoints;
    delete[] m_pPathCounts;
    delete[] m_pPathPens;
    m_StartPoints.RemoveAll();
    m_PenIDArray.RemoveAll();
}

int CDrawOutput::SetDrawStatus(int status) {
    const int previous = m_nDrawStatus;
    m_nDrawStatus = status;
    return previous;
}

double CDrawOutput::SetShowScale(double scale) {
    m_dShowScale = scale;
    return m_dShowScale;
}

CDPoint CDrawOutput::SetClientOrg(CDPoint origin) {
    const CDPoint previous = m_ClientOrg;
    m_ClientOrg = origin;
    return previous;
}

int CDrawOutput::SetFillOut(int fill) {
    const int previous = m_bFillOut;
    m_bFillOut = fill;
    return previous;
}

int CDrawOutput::SetDrawBaseLine(int draw) {
    const int previous = m_bDrawBaseLine;
    m_bDrawBaseLine = draw;
    return previous;
}

void CDrawOutput::GetDeviceRes(int& millimetres, int& pixels) const {
    millimetres = m_nDeviceMM;
    pixels = m_nDevicePixel;
}

// Replaces the screen values read by the constructor for the member pixel conversions. The free
// functions DPtoLP and LPtoDP still read the screen.
void CDrawOutput::SetDeviceRes(int millimetres, int pixels) {
    m_nDeviceMM = millimetres;
    m_nDevicePixel = pixels;
}

int CDrawOutput::SetCutterResolutionDPI(int x, int y) {
    m_nResolutionX = x;
    m_nResolutionY = y;
    return x;
}

int CDrawOutput::SetCutterCloseAddDist(int steps) {
    m_nCloseAddDist = steps;
    return steps;
}

int CDrawOutput::SetCutterAngleAddDist(int steps) {
    m_nAngleAddDist = steps;
    return steps;
}

void CDrawOutput::GetCutOutPara(tagCUTOUTPARA* para) const {
    // The record type is only declared in the header, so its size comes from CUTOUTPARA_SIZE and
    // the copy is made as raw bytes; the caller's record must hold all 164.
    if (para) std::memcpy(static_cast<void*>(para), m_CutOutPara, CUTOUTPARA_SIZE);
}

void CDrawOutput::SetCutOutPara(const tagCUTOUTPARA* para) {
    if (para) std::memcpy(m_CutOutPara, static_cast<const void*>(para), CUTOUTPARA_SIZE);
}

int CDrawOutput::SetPenIDArray(const CWordArray& pens) {
    m_PenIDArray.SetSize(0, 128);
    const int n = int(pens.GetSize());
    for (int i = 0; i < n; ++i)
        m_PenIDArray.Add(pens[i]);
    return n;
}

// Conversions.

CPoint CDrawOutput::PPtoCP(const CDPoint& point) {
    const double dx = point.x - m_ClientOrg.x;
    const double dy = point.y - m_ClientOrg.y;
    if (!IsMachineStatus(m_nDrawStatus)) {
        if (m_nDeviceMM <= 0) return CPoint(0, 0);
        // At scale 0.2 with 1920 pixels over 480 mm, a point 100 mm from the origin gives 100 *
        // 0.2 * 1920 / 480 + 0.5 = 80.5, hence pixel 80.
        return CPoint(TruncInt(dx * m_dShowScale * m_nDevicePixel / m_nDeviceMM + 0.5),
                      TruncInt(dy * m_dShowScale * m_nDevicePixel / m_nDeviceMM + 0.5));
    }
    const POINT p = ToMachine(point);
    // Widening the job box is what keeps this overload from being const. It happens on conversion,
    // whether or not the caller goes on to store the point.
    UpdateBox(p);
    return CPoint(p.x, p.y);
}

int CDrawOutput::PPtoCP(double length) const {
    if (m_nDeviceMM <= 0) return 0;
    return TruncInt(length * m_dShowScale * m_nDevicePixel / m_nDeviceMM + 0.5);
}

CRect CDrawOutput::PPtoCP(const CDRect& rect) const {
    if (m_nDeviceMM <= 0) return CRect(0, 0, 0, 0);
    const double f = m_dShowScale;
    const int left = TruncInt((rect.left - m_ClientOrg.x) * f * m_nDevicePixel / m_nDeviceMM + 0.5);
    const int top = TruncInt((rect.top - m_ClientOrg.y) * f * m_nDevicePixel / m_nDeviceMM + 0.5);
    // The size is converted instead of the far edges, so a rectangle keeps its pixel size wherever
    // it lies. With left at 0.3 pixels and a width of 1.4, left becomes 0 and the width 1, so
    // right is 1; converting the right edge 1.7 itself would give 2.
    const int width = TruncInt(rect.Width() * f * m_nDevicePixel / m_nDeviceMM + 0.5);
    const int height = TruncInt(rect.Height() * f * m_nDevicePixel / m_nDeviceMM + 0.5);
    // The sums in 64 bits, saturated like the conversions.
    const auto add = [](int a, int b) {
        const int64_t s = int64_t(a) + b;
        return int(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
    };
    return CRect(left, top, add(left, width), add(top, height));
}

CSize CDrawOutput::PPtoCP(const CDSize& size) const {
    return CSize(PPtoCP(size.cx), PPtoCP(size.cy));
}

double CDrawOutput::CPtoPP(int n) const {
    if (IsMachineStatus(m_nDrawStatus)) {
        if (m_nResolutionX <= 0) return 0.0;
        // Only the x resolution counts here. At 1016 steps per inch one step is 25.4 / 1016 =
        // 0.025 mm, which is then also the value of DeviceUnit.
        return n * 25.4 / m_nResolutionX;
    }
    const double denominator = double(m_nDevicePixel) * m_dShowScale;
    // Written as a negated comparison so that a NaN scale is turned away together with zero and
    // negative ones.
    if (!(denominator > 0)) return 0.0;
    return n * double(m_nDeviceMM) / denominator;
}

double CDrawOutput::GetHandleSize() const {
    return CPtoPP(5);
}

// Point buffer.

void CDrawOutput::UpdateBox(const POINT& p) {
    // The flag tells an empty box from one that really touches 0. Without it a first point at
    // (500, 300) would be compared with zeroed corners and the minimum would stay at (0, 0).
    if (GetParaInt(PARA_BOX_VALID) == 0) {
        SetParaInt(PARA_MIN_X, p.x);
        SetParaInt(PARA_MIN_Y, p.y);
        SetParaInt(PARA_MAX_X, p.x);
        SetParaInt(PARA_MAX_Y, p.y);
        SetParaInt(PARA_BOX_VALID, 1);
        return;
    }
    if (p.x < GetParaInt(PARA_MIN_X)) SetParaInt(PARA_MIN_X, p.x);
    if (p.y < GetParaInt(PARA_MIN_Y)) SetParaInt(PARA_MIN_Y, p.y);
    if (p.x > GetParaInt(PARA_MAX_X)) SetParaInt(PARA_MAX_X, p.x);
    if (p.y > GetParaInt(PARA_MAX_Y)) SetParaInt(PARA_MAX_Y, p.y);
}

BOOL CDrawOutput::ExpandPointBuff() {
    // Tries the larger size first, then the smaller: from 16384 points, 32768 and then 24576. The
    // old buffer is released only after the new one is filled, so a failure leaves the stored
    // points usable.
    for (const int capacity :
         {GrownCapacity(m_nPointCapacity, POINT_BLOCK), StepCapacity(m_nPointCapacity, POINT_BLOCK)}) {
        // At INT32_MAX the clamped sizes no longer exceed the current capacity, so the loop ends
        // and the call reports FALSE.
        if (capacity <= m_nPointCapacity) break;
        POINT* points = new (std::nothrow) POINT[size_t(capacity)];
        if (!points) continue; // the doubled size could not be had: try one block more
        // The test also keeps memcpy from being handed a null source when the constructor got no
        // buffer.
        if (m_nPointNumber > 0) std::memcpy(points, m_pPoints, size_t(m_nPointNumber) * sizeof(POINT));
        delete[] m_pPoints;
        m_pPoints = points;
        m_nPointCapacity = capacity;
        return TRUE;
    }
    return FALSE;
}

BOOL CDrawOutput::ExpandLineBuff() {
    for (const int capacity :
         {GrownCapacity(m_nPathCapacity, PATH_BLOCK), StepCapacity(m_nPathCapacity, PATH_BLOCK)}) {
        if (capacity <= m_nPathCapacity) break;
        int* counts = new (std::nothrow) int[size_t(capacity)]();
        short* pens = new (std::nothrow) short[size_t(capacity)]();
        // Either table may be the one that failed. Both are dropped before the next size is tried,
        // so that the members never point to tables of different lengths.
        if (!counts || !pens) {
            delete[] counts;
            delete[] pens;
            continue;
        }
        if (m_nPathNumber > 0) {
            std::memcpy(counts, m_pPathCounts, size_t(m_nPathNumber) * sizeof(int));
            std::memcpy(pens, m_pPathPens, size_t(m_nPathNumber) * sizeof(short));
        }
        delete[] m_pPathCounts;
        delete[] m_pPathPens;
        m_pPathCounts = counts;
        m_pPathPens = pens;
        m_nPathCapacity = capacity;
        return TRUE;
    }
    return FALSE;
}

BOOL CDrawOutput::OpenPath() {
    // The path count stays below the capacity, so the entry of the new path exists.
    if (m_nPathNumber + 1 >= m_nPathCapacity && !ExpandLineBuff()) return FALSE;
    // The test above keeps one entry spare: with a capacity of 1024 the tables grow when the
    // 1024th path is opened, at a count of 1023.
    ++m_nPathNumber;
    m_pPathCounts[m_nPathNumber - 1] = 0;
    return TRUE;
}

BOOL CDrawOutput::StorePoint(const POINT& p) {
    // With no open path there is no count to raise, and the index below would be -1.
    if (m_nPathNumber == 0) return FALSE;
    if (m_nPointNumber >= m_nPointCapacity && !ExpandPointBuff()) return FALSE;
    // Point and path count rise together, so the path counts add up to m_nPointNumber.
    // RemoveLastPath relies on that sum.
    m_pPoints[m_nPointNumber++] = p;
    ++m_pPathCounts[m_nPathNumber - 1];
    return TRUE;
}

void CDrawOutput::RemoveLastPath() {
    if (m_nPathNumber == 0) return;
    const int last = m_nPathNumber - 1;
    // Paths lie one after another in the buffer, so the last one goes by shortening the point
    // count alone; no point moves and the capacity stays.
    m_nPointNumber -= m_pPathCounts[last];
    m_pPathCounts[last] = 0;
    m_nPathNumber = last;
}

void CDrawOutput::ResetBuffer() {
    for (int i = 0; i < m_nPathNumber; ++i)
        m_pPathCounts[i] = 0;
    m_nPathNumber = 0;
    m_nPointNumber = 0;
}

short CDrawOutput::PenOf(int index) const {
    if (index < 0 || index >= m_PenIDArray.GetSize()) return 1;
    return short(m_PenIDArray[index]);
}

int CDrawOutput::AddOnlyPoint(CDPoint point, int newPath) {
    const CPoint p = PPtoCP(point);
    const bool open = newPath != 0 || m_nPathNumber == 0;
    // Points are compared after conversion, so model points that fall on the same device unit
    // merge: at 1016 steps per inch, 10.000 mm and 10.004 mm both become step 400.
    if (!open && m_nPointNumber > 0) {
        const POINT& last = m_pPoints[m_nPointNumber - 1];
        if (last.x == p.x && last.y == p.y) return m_nPathNumber;
    }
    if (open && !OpenPath()) return m_nPathNumber;
    StorePoint(p);
    return m_nPathNumber;
}

int CDrawOutput::AddPoints(const CArray<CDPoint, CDPoint>& points, int newPath, int penIndex) {
    return AddPoints(points.GetData(), points.GetSize(), newPath, penIndex);
}

int CDrawOutput::AddPoints(const CDPoint* data, INT_PTR n, int newPath, int penIndex) {
    return AddPointRun(data, n, newPath, penIndex, nullptr);
}

int CDrawOutput::AddPointRun(const CDPoint* data, INT_PTR n, int newPath, int penIndex, MachineMemo* memo) {
    bool opened = false;
    if (newPath != 0 || m_nPathNumber == 0) {
        // Going on without the new path would append these points to the previous one.
        if (!OpenPath()) return m_nPathNumber;
        // The pen is set only when a path is opened, so penIndex has no effect on a continued
        // path.
        m_pPathPens[m_nPathNumber - 1] = PenOf(penIndex);
        opened = true;
    }
    if (IsMachineStatus(m_nDrawStatus)) {
        AddMachinePoints(data, n, opened, memo);
        return m_nPathNumber;
    }
    for (INT_PTR i = 0; i < n; ++i) {
        const CPoint p = PPtoCP(data[i]);
        // The last buffered point belongs to the previous path here. Without this exemption, a
        // path starting where the previous one ended would lose its first point.
        const bool firstOfNew = opened && i == 0;
        if (!firstOfNew && m_nPointNumber > 0) {
            const POINT& last = m_pPoints[m_nPointNumber - 1];
            if (last.x == p.x && last.y == p.y) continue;
        }
        if (!StorePoint(p)) break;
    }
    return m_nPathNumber;
}

// A path must already be open, since the count of the last path is raised at the end; AddPointRun
// sees to that. The box is read once into locals and written back after the loop, so nothing
// called in between may change its fields in the job record.
void CDrawOutput::AddMachinePoints(const CDPoint* points, INT_PTR n, bool opened, MachineMemo* memo) {
    if (n <= 0) return;
    // The box as UpdateBox keeps it, point by point.
    bool valid = GetParaInt(PARA_BOX_VALID) != 0;
    int minX = GetParaInt(PARA_MIN_X), minY = GetParaInt(PARA_MIN_Y);
    int maxX = GetParaInt(PARA_MAX_X), maxY = GetParaInt(PARA_MAX_Y);
    int stored = 0;
    // A long run is converted a block at a time before any point is stored: no conversion
    // waits on the tests of the one before, so the divisions of successive points overlap. A
    // short run goes through the memo, which spares the divisions of repeated coordinates.
    constexpr INT_PTR kBlock = 64;
    const bool blocks = n >= 16;
    POINT converted[kBlock];
    for (INT_PTR i = 0; i < n; ++i) {
        POINT p;
        if (blocks) {
            if (i % kBlock == 0) {
                // The last block may be short: 100 points are converted as 64 and then 36.
                const INT_PTR m = std::min(kBlock, n - i);
                for (INT_PTR k = 0; k < m; ++k)
                    converted[k] = ToMachine(points[i + k]);
            }
            p = converted[i % kBlock];
        } else if (memo) {
            const double x = points[i].x, y = points[i].y;
            // A hit fills its coordinate of p at once, leaving only the missing axis to convert;
            // when both miss, ToMachine does them in one division. The memo holds finished steps,
            // so it is valid only while origin, resolution and draw status stay the same.
            const bool knownX = memo->x.Find(x, p.x), knownY = memo->y.Find(y, p.y);
            if (!knownX && !knownY) {
                p = ToMachine(points[i]);
            } else if (!knownX) {
                p.x = AxisSteps(x - m_ClientOrg.x, m_nResolutionX);
            } else if (!knownY) {
                p.y = AxisSteps(y - m_ClientOrg.y, m_nResolutionY);
            }
            // Only misses are entered. Find has already moved a hit to the front, and entering it
            // again would push the other recent value out.
            if (!knownX) memo->x.Remember(x, p.x);
            if (!knownY) memo->y.Remember(y, p.y);
        } else {
            p = ToMachine(points[i]);
        }
        if (!valid) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            valid = true;
        } else {
            // The box is widened before the repeat test below, the same order as when PPtoCP
            // converts a point ahead of its storing.
            minX = std::min<int>(minX, p.x);
            minY = std::min<int>(minY, p.y);
            maxX = std::max<int>(maxX, p.x);
            maxY = std::max<int>(maxY, p.y);
        }
        const bool firstOfNew = opened && i == 0;
        if (!firstOfNew && m_nPointNumber > 0) {
            const POINT& last = m_pPoints[m_nPointNumber - 1];
            if (last.x == p.x && last.y == p.y) continue;
        }
        if (m_nPointNumber >= m_nPointCapacity && !ExpandPointBuff()) break;
        // Growing the buffer may have replaced m_pPoints, so the member is read again here rather
        // than kept in a local across the loop.
        m_pPoints[m_nPointNumber++] = p;
        ++stored;
    }
    // Added once for the whole run, and only for points really stored, so repeats and a run cut
    // short by lack of memory leave the path count in step with the buffer.
    m_pPathCounts[m_nPathNumber - 1] += stored;
    if (!valid) return;
    // UpdateBox marks the box valid and writes the corners only when they move.
    SetParaInt(PARA_BOX_VALID, GetParaInt(PARA_BOX_VALID) != 0 ? GetParaInt(PARA_BOX_VALID) : 1);
    SetParaInt(PARA_MIN_X, minX);
    SetParaInt(PARA_MIN_Y, minY);
    SetParaInt(PARA_MAX_X, maxX);
    SetParaInt(PARA_MAX_Y, maxY);
}
