// CDrawOutput: the object through which the shape model reaches a device.
//
// It converts model millimetres into device units - screen or printer pixels at a show scale
// about a client origin, or machine steps at the cutter's dots per inch - and collects converted
// points as a list of paths in one integer point buffer. The screen drawing flushes the buffer
// with one polyline or polygon call; the cutter output writes it into the temporary cut file.
// In the machine modes every converted point also widens the bounding box kept in the job record.
//
// Draw status: 0 screen, 1 printer page, 2 cutter output (negative steps become 0), 5 engraver
// output (negative steps kept); only 2 and 5 select machine steps. Every conversion adds one
// half and truncates toward zero, saturating at the int range (NaN gives 0). Device y grows
// with model y.
//
// Used on its owner's thread only (CutRing's workers only read it).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/cutstartpoint.h"
#include "ringcore/model/figure.h"

class CDC;
class CFile;
class CRingArray;
class CFigureArray;

// Records defined by the libraries that fill them; this class reads them by byte offset only.
struct tagCUTOUTPARA;      // the 164-byte cut-job record
struct tagBACKGRID;        // the document's background grid (at least 40 bytes)
struct tagGRAVEKNIFESTYLE; // the 220-byte engraving style

// Screen pixels to millimetres at scale 1 and back, from the caps of a memory device context
// compatible with the screen, read afresh on each call.
double DPtoLP(int pixels);
int LPtoDP(double millimetres);

class CDrawOutput {
public:
    // Size of the job record and the offsets of its fields used here (int32, little-endian).
    static constexpr int CUTOUTPARA_SIZE = 164;
    static constexpr int PARA_SORT = 44;        // start-point sort flag
    static constexpr int PARA_ORIGIN_MODE = 80; // 1: the written box starts at (0, 0)
    static constexpr int PARA_BOX_VALID = 136;  // 0 until the first machine point
    static constexpr int PARA_MIN_X = 140;
    static constexpr int PARA_MIN_Y = 144;
    static constexpr int PARA_MAX_X = 148;
    static constexpr int PARA_MAX_Y = 152;
    static constexpr int PARA_TABLE_OFFSET = 156; // file offset of the start-point table

    // Buffer sizes and their smallest enlargement steps.
    static constexpr int POINT_BLOCK = 8192;
    static constexpr int PATH_BLOCK = 1024;

    // Resolution used until SetCutterResolutionDPI is called (steps per inch).
    static constexpr int DEFAULT_CUTTER_DPI = 1016;

    // Truncation toward zero into the int range (NaN gives 0).
    static int TruncInt(double v) {
        if (!(v == v)) return 0;
        if (v >= 2147483647.0) return INT32_MAX;
        if (v <= -2147483648.0) return INT32_MIN;
        return int(v);
    }

    // Reads HORZSIZE and HORZRES from a memory DC compatible with the screen.
    CDrawOutput();
    ~CDrawOutput();
    CDrawOutput(const CDrawOutput&) = delete;
    CDrawOutput& operator=(const CDrawOutput&) = delete;

    // State.
    int GetDrawStatus() const { return m_nDrawStatus; }
    // Returns the previous status.
    int SetDrawStatus(int status);
    double GetShowScale() const { return m_dShowScale; }
    // Returns the value just set.
    double SetShowScale(double scale);
    CDPoint GetClientOrg() const { return m_ClientOrg; }
    // Returns the previous origin.
    CDPoint SetClientOrg(CDPoint origin);
    int IsFillOut() const { return m_bFillOut; }
    // Returns the previous flag.
    int SetFillOut(int fill);
    int IsDrawBaseLine() const { return m_bDrawBaseLine; }
    int SetDrawBaseLine(int draw);
    void GetDeviceRes(int& millimetres, int& pixels) const;
    void SetDeviceRes(int millimetres, int pixels);
    // Returns x.
    int SetCutterResolutionDPI(int x, int y);
    // Each returns the value set.
    int SetCutterCloseAddDist(int steps);
    int SetCutterAngleAddDist(int steps);
    int GetDrawColorIndex() const { return m_nDrawColorIndex; }
    void SetDrawColorIndex(int index) { m_nDrawColorIndex = index; }
    // Copy the 164-byte job record out and in (a null pointer is ignored).
    void GetCutOutPara(tagCUTOUTPARA* para) const;
    void SetCutOutPara(const tagCUTOUTPARA* para);
    // Non-zero when the point buffer holds no point.
    int IsBuffEmpty() const { return m_nPointNumber == 0; }
    // Replaces the pen table by the words given; returns their number.
    int SetPenIDArray(const CWordArray& pens);

    // Model to device. A point follows the draw status (machine modes widen the job box).
    CPoint PPtoCP(const CDPoint& point);
    // A length in millimetres to pixels at the show scale, in every draw status.
    int PPtoCP(double length) const;
    // Left and top as points on the screen, right and bottom as left and top plus the converted
    // width and height, so right >= left and bottom >= top; in every draw status.
    CRect PPtoCP(const CDRect& rect) const;
    CSize PPtoCP(const CDSize& size) const;

    // Device to model. n device units in millimetres (machine steps in draw status 2 and 5).
    double CPtoPP(int n) const;
    // Five device units in millimetres: the size of a selection handle.
    double GetHandleSize() const;
    // Client pixels to page millimetres at the show scale and client origin, in every draw
    // status; (0, 0) when the show scale is not above 1e-5.
    CDPoint CPtoPP(const CPoint& point) const;
    CDRect CPtoPP(const CRect& rect) const;
    CDSize CPtoPP(const CSize& size) const;
    // Device pixels to millimetres on the device and back, without the show scale.
    double DPtoLP(int pixels) const;
    int LPtoDP(double millimetres) const;

    // Immediate drawing: model geometry clipped to clip (model rectangle), drawn in the DC's
    // current pen and brush unless told otherwise.
    void DrawLine(CDC* cdc, const CDRect& clip, CDPoint a, CDPoint b);
    void DrawCrossLine(CDC* cdc, const CDRect& clip, const CDPoint& p, double d);
    void DrawRectangle(CDC* cdc, const CDRect& clip, const CDRect& r);
    // DrawRectangle with a solid black pen of width 1.
    void DrawFrame(CDC* cdc, const CDRect& clip, const CDRect& r);
    void DrawSlantRectangle(CDC* cdc, const CDRect& clip, const CDRect& r, double angle);
    void DrawRoundRectangle(CDC* cdc, const CDRect& clip, const CDRect& r, double angle, double radius,
                            int style);
    void DrawPolyline(CDC* cdc, const CDRect& clip, const CArray<CDPoint, CDPoint>& points);
    // The polyline closed back to its first point.
    void DrawPolylon(CDC* cdc, const CDRect& clip, const CArray<CDPoint, CDPoint>& points);
    void DrawRegPolygon(CDC* cdc, const CDRect& clip, CDPoint centre, CDPoint corner, int n);
    // inner is the radius of the inner points in millimetres.
    void DrawStar(CDC* cdc, const CDRect& clip, CDPoint centre, CDPoint corner, int n, double inner);
    // Grid lines over area, clipped to clip ∩ area, in a solid pen of the colour (black for white).
    void DrawBackGrid(CDC* cdc, const CDRect& clip, const CDRect& area, const tagBACKGRID& grid,
                      COLORREF colour);
    // A GDI Rectangle of side size centred on p, cut to clip.
    void DrawHandle(CDC* cdc, const CDRect& clip, CDPoint p, double size);
    // The selection frame of r with eight handles (red when flag is non-zero, else hollow) and,
    // with flag, a red centre cross.
    void DrawSlctRect(CDC* cdc, const CDRect& clip, const CDRect& r, int flag);
    // GDI Rectangle of r converted as PPtoCP of a rectangle; clip is not used.
    void FillRectangle(CDC* cdc, CDRect clip, CDRect r);
    // The whole picture stretched into r; a null handle draws nothing.
    void DrawImage(CDC* cdc, CDRect r, HDIB dib);
    void DrawEllipse(CDC* cdc, const CDRect& clip, CDPoint centre, double a, double b, double angle);
    // The arc runs counter-clockwise from start to end.
    void DrawEllipseArc(CDC* cdc, const CDRect& clip, CDPoint centre, double a, double b, double angle,
                        CDPoint start, CDPoint end);
    // A chain of 3n + 1 control points.
    void DrawBezier(CDC* cdc, const CDRect& clip, const CArray<CDPoint, CDPoint>& chain);
    // One GDI Polyline of the converted points, without clipping.
    void DrawPolyline(CDC* cdc, const CArray<CDPoint, CDPoint>& points);
    void DrawFigure(CDC* cdc, const CDRect& clip, const tagFIGURE& figure);

    // Buffered drawing: the point buffer is filled and flushed by DrawOut (or DrawArrowOut).
    // The rings clipped to clip (closed pieces in fill mode, open pieces otherwise).
    void DrawRing(CDC* cdc, const CDRect& clip, const CRingArray& rings);
    // Every ring one path, without clipping.
    void DrawQuickRing(CDC* cdc, const CRingArray& rings);
    // The rectangle as one ring through DrawRing, flushed at once.
    void CutOutRect(CDC* cdc, const CDRect& clip, const CDRect& r);
    // The clipped segments of the polyline appended to the buffer; connected visible segments
    // form one path.
    void DrawPolyline(CDC* cdc, const CDPoint* points, int n, const CDRect& clip);
    // Draws the buffer (not in draw status 2 and 5) and empties it; returns 0.
    int DrawOut(CDC* cdc);
    // Direction arrows on every buffered path, then the paths; empties the buffer; returns 1.
    int DrawArrowOut(CDC* cdc);
    // Direction arrows of one polyline in device units; returns the buffer's path count.
    int DrawArrowOut(CDC* cdc, const POINT* points, int n);
    // A cross and the number at the first point of every buffered path; returns 1.
    int DrawStartPt(CDC* cdc, int number);

    // --- cut and engraver output ---
    // Temporary cut file (draw status 2), after the three parameter records the job writer put
    // at its start: ClearSPIndex, then CutRing once per batch, then CutFinish. File errors are
    // the file's exceptions and pass to the caller.
    // Empties the start-point list and sets its sort flag from the job record.
    void ClearSPIndex();
    // Every ring flattened into one path (mode 0, 1, 2: tolerance one device unit divided by 1,
    // 2, 4), then CutOut. A large set is flattened, converted and laid out by worker threads, a
    // window of rings at a time, while this thread writes the windows in ring order.
    void CutRing(CFile& file, const CRingArray& rings, int mode);
    // The worker threads of CutRing and the figures of one window; a set of fewer than two
    // windows is done on the caller's thread alone, as with 0 workers. The file is the same
    // whatever they are. A negative count restores the default: one fewer than the hardware
    // threads, at most 7 (the window's default is 2048 figures). For the whole process.
    static void SetCutThreads(int workers, int windowFigures);
    // Writes the buffered paths at the end of the file, a closed path cut past its start by the
    // close-add distance, adds one start-point record per path and empties the buffer. Returns 0.
    int CutOut(CFile& file);
    // Appends the start-point table and rewrites the job record at offset 306.
    void CutFinish(CFile& file);
    // A corner loop of radius m_dAngleAddLength between two consecutive line or Bezier figures
    // that turn by more than a right angle, appended to the current path; second is trimmed to
    // start where the loop meets it.
    void AngleProcess(tagFIGURE& first, tagFIGURE& second, double tolerance);

    // Engraver output (draw status 5). The bridge settings of the style split each ring into cut
    // pieces and bridges; bridge mode 1 with fewer than 1 bridge writes 1 back into the style.
    // The cut pieces of every ring into the buffer through DrawRing (the caller flushes).
    void DrawBridgeRing(CDC* cdc, const CDRect& clip, const CRingArray& rings, tagGRAVEKNIFESTYLE& style);
    // Ring 0 of path as engraver data at the file's position: an int32 record count, then one
    // block of (int32 x, y, z) records per depth pass of step down to depth (one pass at full
    // depth when step <= 0). Cut pieces run at depth, bridges at bridgeDepth; leadIn and leadOut
    // keep the first and last figure out of the bridge split.
    void GraveOut(CFile& file, CDC* cdc, CDRect clip, int depth, int step, int bridgeDepth,
                  const CRingArray& path, tagGRAVEKNIFESTYLE& style, int leadIn, int leadOut);

public:
    // Set directly by the cut-job writer.
    int m_nCloseAddDist = 0;        // machine steps a closed path is cut past its start
    int m_nAngleAddDist = 0;        // machine steps; kept for the cut-job writer
    double m_dAngleAddLength = 0.2; // millimetres; the radius of the corner loop
    // Read and written directly by the text layout.
    int m_nDrawColorIndex = 0;
    int m_nPointNumber = 0; // points in the buffer

protected:
    // Point buffer.
    // Converts the point and appends it, opening a new path first when newPath is non-zero (or
    // when no path is open yet). A point equal to the last one of a continued path is dropped.
    // Returns the path count.
    int AddOnlyPoint(CDPoint point, int newPath);
    // Converts and appends the points; newPath opens a path with the pen table's entry at
    // penIndex (pen 1 when out of range). The first point of a new path is always stored.
    // Returns the path count.
    int AddPoints(const CArray<CDPoint, CDPoint>& points, int newPath, int penIndex);
    // The same for n points from points.
    int AddPoints(const CDPoint* points, INT_PTR n, int newPath, int penIndex);
    // Enlarge the point buffer and the path tables by at least POINT_BLOCK points and PATH_BLOCK
    // paths (doubling them once they are larger than that); FALSE (nothing changed) when the
    // memory cannot be had.
    BOOL ExpandPointBuff();
    BOOL ExpandLineBuff();

    // Helpers shared by the drawing and output code.
    // Appends one already converted point to the last path (enlarging as needed); FALSE when
    // the memory cannot be had.
    BOOL StorePoint(const POINT& p);
    // Opens a new path (enlarging the path tables as needed); its pen entry is left as it is.
    BOOL OpenPath();
    // Removes the last path and its points.
    void RemoveLastPath();
    // Resets the point and path counts, zeroing the used point counts (pens stay).
    void ResetBuffer();
    // The pen of the pen table's entry at index, or 1 when the index is out of range.
    short PenOf(int index) const;
    // The flattening of one figure into model points from P0 to P3, appended to points: a line
    // gives P0 and P3; ellipses, arcs and Beziers are flattened with the tolerance; other types
    // give nothing.
    static void FlattenFigure(const tagFIGURE& fig, double tolerance, CArray<CDPoint, CDPoint>& points);
    // The visible arcs of a clipped ellipse: those between the crossings taken in pairs (0, 1),
    // (2, 3), ... of the first k, each drawn as one direct polyline.
    void DrawArcPieces(CDC* cdc, const CArray<CDPoint, CDPoint>& crossings, int k, CDPoint centre, double a,
                       double b, double angle, double tolerance);
    // One device unit in millimetres (the flattening tolerance).
    double DeviceUnit() const { return CPtoPP(1); }

    // The job record's int32 fields.
    int GetParaInt(int offset) const {
        int32_t v;
        std::memcpy(&v, m_CutOutPara + offset, 4);
        return v;
    }
    void SetParaInt(int offset, int value) {
        const int32_t v = value;
        std::memcpy(m_CutOutPara + offset, &v, 4);
    }
    // Widens the job box by a machine point.
    void UpdateBox(const POINT& p);
    // A model point in machine steps (draw status 2 or 5), without the box. Both axes go through
    // one two-lane division: the same IEEE operations as one axis after the other, at half the
    // cost of the divisions, which bound the speed of cut files.
    POINT ToMachine(const CDPoint& point) const {
        using Pair = double __attribute__((vector_size(16)));
        const Pair offset = {point.x - m_ClientOrg.x, point.y - m_ClientOrg.y};
        const Pair resolution = {double(m_nResolutionX), double(m_nResolutionY)};
        const Pair inch = {25.4, 25.4}, half = {0.5, 0.5};
        const Pair steps = offset * resolution / inch + half;
        POINT p;
        p.x = TruncInt(steps[0]);
        p.y = TruncInt(steps[1]);
        if (m_nDrawStatus == 2) {
            if (p.x < 0) p.x = 0;
            if (p.y < 0) p.y = 0;
        }
        return p;
    }
    // The coordinates converted last in one run of conversions, per axis, with their machine
    // steps. Each axis converts on its own, so a point that repeats coordinates of recent points
    // (a figure's start is the previous end; axis-parallel shapes repeat their sides) needs fewer
    // divisions, which bound the speed of cut files.
    struct AxisMemo {
        double value[2] = {0, 0}; // the most recent first
        LONG steps[2] = {0, 0};
        int known = 0;
        // The steps of v when it is one of the recent values; it then becomes the most recent.
        bool Find(double v, LONG& out) {
            // Equal coordinates give equal steps (0 and -0 included; a NaN never repeats).
            if (known > 0 && v == value[0]) {
                out = steps[0];
                return true;
            }
            if (known > 1 && v == value[1]) {
                out = steps[1];
                Remember(v, out);
                return true;
            }
            return false;
        }
        void Remember(double v, LONG s) {
            value[1] = value[0];
            steps[1] = steps[0];
            value[0] = v;
            steps[0] = s;
            known = known < 2 ? known + 1 : 2;
        }
    };
    struct MachineMemo {
        AxisMemo x, y;
    };
    // One axis of ToMachine: the same operations as its lane.
    LONG AxisSteps(double offset, int resolution) const {
        LONG s = TruncInt(offset * resolution / 25.4 + 0.5);
        if (m_nDrawStatus == 2 && s < 0) s = 0;
        return s;
    }
    // CutOut with the batch point given: the paths written, their records added, the buffer
    // emptied.
    void WritePaths(CFile& file, const POINT& batch);
    // Start-point records handed to another thread, which adds them to the list in order.
    class CutRecordFeeder;
    // CutRing for a set of several windows of rings (windowStarts: the first ring of each, and
    // the ring count) with the point buffer empty: the rings' paths are made and written by up
    // to `workers` threads, and the file, the box and the list come out as CutRing's.
    template <class Flatten>
    void CutRingOnWorkers(CFile& file, const CRingArray& rings, const Flatten& flatten,
                          const std::vector<int>& windowStarts, int workers);
    // AddPoints, converting through memo when one is given.
    int AddPointRun(const CDPoint* points, INT_PTR n, int newPath, int penIndex, MachineMemo* memo);
    // AddPoints' loop in draw status 2 and 5, with the job box kept in registers.
    void AddMachinePoints(const CDPoint* points, INT_PTR n, bool opened, MachineMemo* memo);

    int m_nDrawStatus = 0;
    int m_bFillOut = 0;
    int m_bDrawBaseLine = 1;
    double m_dShowScale = 0.2;
    CDPoint m_ClientOrg;
    int m_nDeviceMM = 0;                     // HORZSIZE
    int m_nDevicePixel = 0;                  // HORZRES
    BYTE m_CutOutPara[CUTOUTPARA_SIZE] = {}; // the job record
    CWordArray m_PenIDArray;                 // pen number per ring attribute value
    int m_nResolutionX = DEFAULT_CUTTER_DPI; // steps per inch
    int m_nResolutionY = DEFAULT_CUTTER_DPI;
    CCutStartPointCollect m_StartPoints; // one record per path of a cut file

    POINT* m_pPoints = nullptr;   // the points of all paths, path after path
    int* m_pPathCounts = nullptr; // points per path
    short* m_pPathPens = nullptr; // pen per path
    int m_nPointCapacity = 0;
    int m_nPathNumber = 0; // paths in the buffer
    int m_nPathCapacity = 0;
};
