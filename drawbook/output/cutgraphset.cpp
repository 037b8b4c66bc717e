// The cut job set: adding groups with mirror, scale and fills, the job rectangle, the tile job
// files and the tile preview.
#include "drawbook/output/cutgraphset.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/fillload.h"
#include "drawbook/output/sortregion.h"
#include "geombase/matric.h"
#include "platform/base/file.h"
#include "platform/base/tempfile.h"
#include "platform/gdi/dc.h"
#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

// Turns collected groups of rings into cut elements, splits their common rectangle into a grid of
// tiles, and writes or draws each tile. Groups enter through AddRingArray, which transforms them
// and may add fill rings before storing. CutOut then builds the grid, caches the elements' rings
// in m_pJob for the length of the job, and has CutPage clip, order and write them per tile.
// DrawCut walks a similar grid but rereads the rings for each tile in DrawPage. Contour fills come
// from shrinking each region repeatedly until no usable ring remains.
constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
constexpr double kThreeHalfPi = 4.712388975;
constexpr double kAngleTolerance = 0.00001;
constexpr int kPortRecordSize = 32;
constexpr int kDeviceRecordSize = 274;

// Device record fields read here.
constexpr int kDevPrecision = 96;
constexpr int kDevResolutionX = 100;
constexpr int kDevCloseAdd = 120;
constexpr int kDevCornerAdd = 124;
constexpr int kDevResolutionY = 154;

// Copies the four bytes at a byte offset into an int. The copy matters because an offset such as
// 154 is not a multiple of four, so a direct int read there could be misaligned. The offset plus
// four must stay within the record.
int DeviceField(const tagCUTTERPARA& device, int offset) {
    int v;
    std::memcpy(&v, reinterpret_cast<const char*>(&device) + offset, sizeof v);
    return v;
}

// The point turned back by angle (radians) about the origin, exactly at the quarter turns.
CDPoint RotateBack(const CDPoint& p, double angle) {
    // cos and sin of a rounded quarter turn are not exactly 0 and 1, so lines hatched at 90
    // degrees would come out slightly slanted. Swapping coordinates keeps them exact: (3, 1)
    // becomes (-1, 3).
    if (std::fabs(angle - kHalfPi) < kAngleTolerance) return CDPoint(-p.y, p.x);
    if (std::fabs(angle - kPi) < kAngleTolerance) return CDPoint(-p.x, -p.y);
    if (std::fabs(angle - kThreeHalfPi) < kAngleTolerance || std::fabs(angle + kHalfPi) < kAngleTolerance)
        return CDPoint(p.y, -p.x);
    if (std::fabs(angle) < kAngleTolerance || std::fabs(angle - 2 * kPi) < kAngleTolerance) return p;
    const double c = std::cos(angle), s = std::sin(angle);
    return CDPoint(p.x * c - p.y * s, p.x * s + p.y * c);
}

// One scan-line fill of the (already turned) rings, its lines turned back by angle and appended
// to out as open rings.
void AppendHatchLines(CWnd* wnd, CRingArray& out, const CRingArray& turned, int style, double spacing,
                      double angle) {
    CGraveRingArray fill(style);
    LoadFillRings(wnd, fill, turned);

    CArray<CDPoint, CDPoint> points;
    CWordArray counts;
    fill.GetDrawLines(wnd, points, counts, 0.0, spacing, 1, 1);
    CArray<CDPoint, CDPoint> run;
    INT_PTR at = 0;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k) {
        // counts cuts the flat point list into runs: counts of 2 and 2 give points 0 to 1, then 2
        // to 3. The minimum keeps a count larger than what is left from reading past the end.
        const INT_PTR m = std::min<INT_PTR>(counts[k], points.GetSize() - at);
        run.RemoveAll();
        for (INT_PTR q = 0; q < m; ++q)
            run.Add(RotateBack(points[at + q], angle));
        at += m;
        out.AddNewRing(run);
    }
}

// Tile (i, j) of the grid over r: rows along y with bNoRotate, else along x.
struct TileGrid {
    CDRect r;
    int a = 1, b = 1, rows = 1, cols = 1;
    bool rowsDownY = true;
    CDRect Tile(int i, int j) const {
        double lo1, hi1, lo2, hi2; // row axis, column axis
        const double rowLow = rowsDownY ? r.top : r.left, rowHigh = rowsDownY ? r.bottom : r.right;
        const double colLow = rowsDownY ? r.left : r.top, colHigh = rowsDownY ? r.right : r.bottom;
        lo1 = rowLow + double(i) * a;
        // The last row ends at the rectangle's own edge instead of a multiple of a, so it takes up
        // the rounding of the count. With a = 100, an extent of 250.3 ends in a tile from 200 to
        // 250.3, and a cut extent of 200.4 in one from 100 to 200.4.
        hi1 = i == rows - 1 ? rowHigh : rowLow + double(i + 1) * a;
        lo2 = colLow + double(j) * b;
        hi2 = j == cols - 1 ? colHigh : colLow + double(j + 1) * b;
        return rowsDownY ? CDRect(lo2, lo1, hi2, hi1) : CDRect(lo1, lo2, hi1, hi2);
    }
};

// Whole millimetres of an extent, saturated (NaN gives 0).
long long WholeMillimetres(double v) {
    // v == v fails only for NaN. That test and the cap below keep the cast to long long within
    // range, since converting an out-of-range double is undefined.
    if (!(v == v) || v <= 0) return 0;
    if (v >= 1e15) return (long long)1e15;
    return (long long)std::floor(v);
}

// Divides rounding up, with at least one tile: 250 over 100 gives 3, 200 gives 2, and an extent of
// 0 still gives 1. The size must be 1 or more, which both callers check first.
int CountFor(long long whole, int size) {
    if (whole <= size) return 1;
    const long long n = (whole + size - 1) / size;
    return n > 0x7fffffff ? 0x7fffffff : int(n);
}

// a is the tile size along the row axis and b along the column axis, whichever way those axes lie.
// The preview flag changes only how the extents are rounded into counts.
TileGrid MakeGrid(const CDRect& r, int a, int b, int noRotate, bool preview) {
    TileGrid g;
    g.r = r;
    g.a = a;
    g.b = b;
    g.rowsDownY = noRotate != 0;
    const double rowExtent = g.rowsDownY ? r.Height() : r.Width();
    const double colExtent = g.rowsDownY ? r.Width() : r.Height();
    g.rows = preview ? PreviewTileCount(rowExtent, a) : CutTileCount(rowExtent, a);
    g.cols = preview ? PreviewTileCount(colExtent, b) : CutTileCount(colExtent, b);
    return g;
}

// Quarter turns about the tile's corner (left, top): the tile file's and the preview's.
CDPoint TurnForFile(const CDPoint& p, const CDRect& tile) {
    // The turned tile keeps its left and top but swaps its sides. For a tile at (10, 20), 30 wide
    // and 40 high, (10, 20) goes to (50, 20) and (40, 60) to (10, 50).
    const double h = tile.Height();
    return CDPoint(tile.left + h - (p.y - tile.top), tile.top + (p.x - tile.left));
}
CDPoint TurnForPreview(const CDPoint& p, const CDRect& tile) {
    // Turns the opposite way to TurnForFile: in the same 30 by 40 tile at (10, 20), the corner
    // (10, 20) goes to (10, 50) and (40, 60) to (50, 20).
    const double w = tile.Width();
    return CDPoint(tile.left + (p.y - tile.top), tile.top + w - (p.x - tile.left));
}

template <class Turn> void TurnRings(CRingArray& rings, const CDRect& tile, Turn turn) {
    for (int ring = 0; ring < rings.GetRingNumbers(); ++ring)
        for (int k = 0; k < rings.GetRingFigureNumber(ring); ++k) {
            // f is a copy, so the turned points take effect only through SetFigure. For a line
            // only the end points are turned; P1 and P2 stay as they were.
            tagFIGURE f = rings.GetFigure(ring, k);
            const bool line = f.type == FIGURE_LINE;
            f.P0 = turn(CDPoint(f.P0), tile);
            f.P3 = turn(CDPoint(f.P3), tile);
            if (!line) {
                f.P1 = turn(CDPoint(f.P1), tile);
                f.P2 = turn(CDPoint(f.P2), tile);
            }
            rings.SetFigure(ring, k, f);
        }
}

void Send(CWnd* wnd, UINT message, int wParam) {
    if (wnd) wnd->SendMessage(message, WPARAM(wParam), 0);
}

} // namespace

int CutTileCount(double extent, int size) {
    if (size < 1) return 0;
    // Adding a half before the floor means less than half a millimetre of excess opens no new
    // tile: over a size of 100, an extent of 200.4 gives 2 tiles and 200.6 gives 3.
    return CountFor(WholeMillimetres(extent + 0.5), size);
}

int PreviewTileCount(double extent, int size) {
    if (size < 1) return 0;
    // Rounds up, ignoring an excess of up to about 0.00001. The count can therefore exceed that of
    // CutTileCount: 200.4 over 100 gives 3 here and 2 there.
    return CountFor(WholeMillimetres(extent + 1 - 0.00001), size);
}

// The vectors run in parallel: one index addresses an element's id, rings and both boxes. Take
// appends without clearing, so it is meant for a fresh object.
struct CCutGraphSet::JobRings {
    int page = 0;
    std::vector<WORD> ids; // page-table order
    std::vector<std::unique_ptr<CRingArray>> rings;
    std::vector<CDRect> boxes; // exact, for the order
    std::vector<CDRect> quick; // quick boxes, for the clip
    void Take(CCutGraphSet& set, const CWordArray& all) {
        for (INT_PTR k = 0; k < all.GetSize(); ++k) {
            auto r = std::make_unique<CRingArray>();
            set.GetRealPureGraphRing(*r, int(all[k]));
            boxes.push_back(r->GetOutRect());
            quick.push_back(r->GetQuickOutRect());
            rings.push_back(std::move(r));
            ids.push_back(all[k]);
        }
    }
};

CCutGraphSet::CCutGraphSet(CDrawBook* drawing) : CGraphSet(drawing), m_pDrawing(drawing) {}

// Defined here, where JobRings is complete, because destroying the unique_ptr to it needs the full
// type and the header only declares it.
CCutGraphSet::~CCutGraphSet() = default;

void CCutGraphSet::PrepareCutData(CWnd* wnd, tagCUTOUTPARA& para) {
    if (m_pDrawing) m_pDrawing->PrepareCutData(wnd, this, para);
}

int CCutGraphSet::AddRingArray(CWnd* wnd, int page, CRingArray& rings, tagCUTOUTPARA para, int kind) {
    const CDRect region = para.GetOutputRect();
    const CDPoint centre((region.left + region.right) / 2, (region.top + region.bottom) / 2);
    CMatric m = GetStretchMatric(CDPoint(region.left, region.top), para.dScale, para.dScale);
    // The mirror axis is the vertical line through the middle of the output rectangle, so
    // mirroring swaps left and right within it. The scaling keeps the rectangle's left top corner
    // fixed.
    if (para.bMirror)
        m = GetMirrorMatric(CDPoint(centre.x, region.bottom), CDPoint(centre.x, region.top)) * m;
    rings.Change2Dimision(&m);

    if (para.nHatchFill == 1 && m_pDrawing && rings.GetRingNumbers() > 0) {
        // A negative colour uses the style of colour 0.
        const tagCHATCHSTYLE style = m_pDrawing->GetHatchStyle(std::max(para.nColor, 0));
        if (style.bEnabled) {
            // The copy is taken after mirroring and scaling, so the fill spacing applies at output
            // size and is not scaled itself. It also keeps the second hatch pass from taking in
            // lines the first has added to rings.
            CRingArray copy;
            copy.Add(rings);
            if (style.nKind == 1) {
                CRingArray contour;
                GetContourFillRings(wnd, contour, copy, 0.0, style.dSpacing, 0);
                if (contour.GetRingNumbers() > 0) {
                    CDRect box = contour.GetOutRect();
                    // The contour fill becomes an element of its own, stored ahead of the outline.
                    // Its index is not returned; the caller gets only the outline's.
                    CGraphSet::AddRingArray(page, contour, box, nullptr, kind);
                }
            } else if (style.dSpacing > 1e-6) { // no lines for a spacing of 0 or below
                const double angle = style.dAngle * kPi / 180;
                // Lines at an angle are made by turning the shape back by that angle, filling it
                // unturned, then turning the lines forward again. They join rings itself, so
                // outline and hatch are stored as one element.
                copy.Rotate(-angle);
                AppendHatchLines(wnd, rings, copy, 0, style.dSpacing, angle);
                if (style.nKind == 3) AppendHatchLines(wnd, rings, copy, 1, style.dSpacing, angle);
            }
        }
    }

    if (rings.GetRingNumbers() < 1) return -1;
    CDRect box = rings.GetOutRect();
    return CGraphSet::AddRingArray(page, rings, box, nullptr, kind);
}

CDRect CCutGraphSet::GetAllEleRect(int page) {
    CWordArray ids;
    GetAllEleIDArray(ids, page);
    CDRect r(0, 0, 0, 0);
    // Tells the first box from the zero start value. Without it, a single box from 50 to 60 would
    // grow to reach from 0 to 60.
    bool have = false;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const CDRect box = GetGraphRect(int(ids[k]));
        if (have)
            r |= box;
        else
            r = box;
        have = true;
    }
    if (m_nSavePaper == 1) {
        if (have)
            r |= m_rcOutput;
        else
            r = m_rcOutput;
    }
    return r;
}

void CCutGraphSet::CutOut(CWnd* sender, CStringArray& files, int a, int b, tagCUTOUTPARA& para,
                          tagCUTTERPARA& device, tagCOMMPARA& port) {
    para.bBoxStarted = 0;
    if (a < 1 || b < 1) return; // such a job is refused: no tile file
    const TileGrid grid = MakeGrid(GetAllEleRect(0), a, b, para.bNoRotate, false);

    CDrawOutput output;
    output.SetDrawStatus(2);
    output.SetCutOutPara(&para);
    output.SetPenIDArray(m_arrPenID);
    output.SetCutterCloseAddDist(std::max(DeviceField(device, kDevCloseAdd), 0));
    output.SetCutterAngleAddDist(std::max(DeviceField(device, kDevCornerAdd), 0));
    const int xRes = DeviceField(device, kDevResolutionX), yRes = DeviceField(device, kDevResolutionY);
    const int precision = DeviceField(device, kDevPrecision);

    // The whole temporary folder, however long.
    const DWORD need = GetTempPath(0, nullptr);
    // The first call gives the size including the terminating zero. The string is filled at that
    // size and then cut back to the text, so the file names are not built from a padded path.
    std::string folder(need ? need : 1, '\0');
    if (!need || GetTempPath(need, folder.data()) == 0) CFileException::ThrowErrno(ENOENT);
    folder.resize(std::strlen(folder.c_str()));

    // Every tile walks every element again: their rings are taken once for the whole job.
    struct Release {
        std::unique_ptr<JobRings>& job;
        ~Release() { job.reset(); }
    } release{m_pJob};
    m_pJob = std::make_unique<JobRings>();
    {
        CWordArray ids;
        GetAllEleIDArray(ids, 0);
        m_pJob->Take(*this, ids);
    }

    for (int i = 0; i < grid.rows; ++i)
        for (int j = 0; j < grid.cols; ++j) {
            CDRect tile = grid.Tile(i, j);
            // Tiles are numbered from 1 along each row: with 3 columns, tile (1, 0) is number 4.
            const int number = i * grid.cols + j + 1;
            output.ClearSPIndex();
            // Uses the exact tile corner, so it has to come before the tile is inflated below.
            output.SetClientOrg(CDPoint(tile.left - para.dOffsetX, tile.top - para.dOffsetY));
            output.SetCutterResolutionDPI(xRes, yRes);

            char name[MAX_PATH];
            if (GetTempFileName(folder.c_str(), "kz6", 0, name) == 0)
                CFileException::ThrowErrno(ENAMETOOLONG);
            CFile file;
            CFileException error;
            if (!file.Open(name, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary, &error)) {
                // With a unique number of 0, GetTempFileName has already created the file, so it
                // must be removed even though it could not be opened.
                CFile::Remove(name);
                throw CFileException(error.m_cause, error.m_lOsError, name);
            }
            try {
                para.bBoxStarted = 0;
                output.SetCutOutPara(&para);
                // The three records are written as raw memory, and their order and sizes fix where
                // the paths begin: 32 + 274 + 164 = 470. Changing the layout of tagCUTOUTPARA
                // changes the file format.
                file.Write(&port, kPortRecordSize);
                file.Write(&device, kDeviceRecordSize);
                file.Write(&para, sizeof(tagCUTOUTPARA));
                Send(sender, WM_CUTTILESTART, number);
                // Neighbouring clip rectangles now overlap by 0.001 mm, so figures lying exactly
                // on a shared edge fall inside both. The turn in CutPage also works from this
                // enlarged tile.
                tile.InflateRect(0.0005, 0.0005);
                // The file is turned when bNoRotate is not 0, which is when the rows run down y.
                // In both cases the size a ends up along x in the file and b along y.
                CutPage(sender, file, &output, tile, 0, para.bNoRotate == 0 ? 1 : 0, precision);
                Send(sender, WM_CUTTILEDONE, number);
                output.CutFinish(file);
                file.Close();
            } catch (...) {
                // Nothing half-written is handed on.
                file.Abort();
                try {
                    // A failure to remove the file is swallowed so that the rethrow below passes
                    // on the error that stopped the tile.
                    CFile::Remove(name);
                } catch (...) {
                }
                throw;
            }
            files.Add(CString(name));
        }
}

void CCutGraphSet::CutPage(CWnd* sender, CFile& file, CDrawOutput* output, CDRect& tile, int page,
                           int keepAxes, int precision) {
    if (!output) return;
    // The rings of the job's elements: those CutOut took, else the set's own.
    std::unique_ptr<JobRings> own;
    const JobRings* job = m_pJob && m_pJob->page == page ? m_pJob.get() : nullptr;
    if (!job) {
        own = std::make_unique<JobRings>();
        own->page = page;
        CWordArray ids;
        GetAllEleIDArray(ids, page);
        own->Take(*this, ids);
        job = own.get();
    }
    const int n = int(job->ids.size());
    if (n == 0) return;
    CWordArray order; // positions in the job, ordered by their boxes
    // A copy for this tile: the turned boxes depend on the tile, while the job's boxes are shared
    // by the whole job.
    std::vector<CDRect> boxes(static_cast<size_t>(n));
    order.SetSize(n);
    for (int k = 0; k < n; ++k) {
        CDRect box = job->boxes[size_t(k)];
        if (keepAxes == 0) {
            const CDPoint p = TurnForFile(CDPoint(box.left, box.top), tile);
            const CDPoint q = TurnForFile(CDPoint(box.right, box.bottom), tile);
            box = CDRect(p.x, p.y, q.x, q.y);
        }
        boxes[size_t(k)] = box;
        order[k] = WORD(k);
    }
    SortRegion(order, boxes.data());

    CRingArray clipped;
    for (int k = 0; k < n; ++k) {
        const size_t at = order[k];
        const CRingArray& rings = *job->rings[at];
        // Sent before clipping, so elements that miss the tile count too and the last one reports
        // 100. The product is formed in long long to avoid overflow with many elements.
        Send(sender, WM_CUTPAGEPROGRESS, int((long long)(k + 1) * 100 / n));
        clipped.RemoveAll();
        // GetCutRing's own first steps, with the quick box taken once per job.
        CDRect common;
        if (rings.GetRingNumbers() == 0 || !common.IntersectRect(job->quick[at], tile)) continue;
        // An intersection equal to the element's box means it lies wholly inside the tile, so its
        // rings are taken uncut and the clipping is skipped.
        if (common == job->quick[at])
            clipped.Add(rings);
        else
            GetCutRing(clipped, tile, rings, 1);
        if (clipped.GetRingNumbers() == 0) continue;
        // Turned only after clipping, because the tile rectangle is in unturned model coordinates.
        if (keepAxes == 0) TurnRings(clipped, tile, TurnForFile);
        output->CutRing(file, clipped, precision);
    }
}

void CCutGraphSet::DrawCut(CDC* dc, CDrawOutput* output, CDRect& tile, int, int a, int b,
                           tagCUTOUTPARA& para) {
    if (!dc || !output || a < 1 || b < 1) return;
    const CDRect r = GetAllEleRect(0);
    const TileGrid grid = MakeGrid(r, a, b, para.bNoRotate, true);
    // The length of one whole row of tiles along its columns. Shifting row i by i strips puts the
    // rows one after another.
    const double strip = para.bNoRotate == 0 ? r.Height() : r.Width();
    for (int i = 0; i < grid.rows; ++i)
        for (int j = 0; j < grid.cols; ++j) {
            tile = grid.Tile(i, j);
            // The origin lies i * strip + j * b to the left of the tile: with a strip of 250 and b
            // = 100, tile (1, 2) stands 450 along. Tiles are drawn b across and a down, with or
            // without the turn.
            output->SetClientOrg(CDPoint(tile.left - i * strip - double(j) * b, tile.top));
            tile.InflateRect(0.0002, 0.0002);
            DrawPage(dc, output, tile, i * grid.cols + j + 1, para.bNoRotate == 0 ? 1 : 0);
        }
}

void CCutGraphSet::DrawPage(CDC* dc, CDrawOutput* output, CDRect& tile, int number, int turn) {
    if (!dc || !output) return;
    CDPoint p1(tile.left, tile.top), p2(tile.right, tile.bottom);
    if (turn) {
        // These are the tile's left top and right bottom corners as TurnForPreview moves them, so
        // the frame matches the turned rings.
        p1 = CDPoint(tile.left, tile.top + tile.Width());
        p2 = CDPoint(tile.left + tile.Height(), tile.top);
    }
    const CPoint c1 = output->PPtoCP(p1), c2 = output->PPtoCP(p2);
    CPen red;
    red.CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    CPen* old = dc->SelectObject(&red);
    // Rectangle also fills its inside with the current brush, so the frame has to be drawn before
    // the number and the rings.
    dc->Rectangle(c1.x, c1.y, c2.x, c2.y);
    CString text;
    text.Format("%d", number);
    SIZE size{0, 0};
    dc->GetTextExtentPoint32(text, text.GetLength(), &size);
    dc->SetTextColor(RGB(255, 0, 0));
    // Half of the corner sum less the text size centres the number, whichever corner comes first:
    // 100 and 300 with a text 20 wide start it at 190.
    dc->TextOut((c1.x + c2.x - size.cx) / 2, (c1.y + c2.y - size.cy) / 2, text);
    // The old pen goes back first, since GDI does not delete a pen properly while it is selected
    // into a device context.
    dc->SelectObject(old);
    red.DeleteObject();

    CWordArray ids;
    GetAllEleIDArray(ids, 0);
    CRingArray rings, clipped;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        rings.RemoveAll();
        GetRealPureGraphRing(rings, int(ids[k]));
        clipped.RemoveAll();
        GetCutRing(clipped, tile, rings, 1);
        if (clipped.GetRingNumbers() == 0) continue;
        if (turn) TurnRings(clipped, tile, TurnForPreview);
        CDRect box = clipped.GetOutRect();
        box.InflateRect(1.0, 1.0);
        output->DrawRing(dc, box, clipped);
        output->DrawOut(dc);
    }
}

void GetOneRegionRingResult(CWnd* wnd, CRingArray& out, CRingArray& region, double firstStep, double step,
                            int mode) {
    // Written as a negated comparison so that NaN is raised to 0.1 as well. AddRingArray passes
    // 0.0 and so starts its contours at 0.1.
    if (!(firstStep >= 0.1)) firstStep = 0.1;
    if (!(step >= 0.1)) step = 0.1;
    // GetBorderData moves each ring by half the distance it is given, so the distances are
    // doubled: the first contour lies firstStep inside the outline and the next ones step apart.
    CRingArray border;
    GetBorderData(wnd, border, region, 2 * firstStep, 0, mode);
    out.Add(border);
    CRingArray source, next;
    // Rings of a single figure stay in out but are not shrunk further. The loop below ends once a
    // pass leaves no ring with more than one figure.
    auto keepMultiFigure = [](CRingArray& to, const CRingArray& from) {
        to.RemoveAll();
        CFigureArray ring;
        for (int k = 0; k < from.GetRingNumbers(); ++k)
            if (from.GetRingFigureNumber(k) > 1) {
                from.GetRing(ring, k);
                to.AddNewRing(ring);
            }
    };
    keepMultiFigure(source, border);
    // Each pass moves at least 0.1 mm inward; the cap is never reached by a real region.
    for (int pass = 0; source.GetRingNumbers() > 0 && pass < 1000000; ++pass) {
        // With firstStep 1 and step 2, the contours lie 1, 3, 5 and so on inside the outline. Each
        // pass starts from the previous result, not from the region.
        GetBorderData(wnd, next, source, 2 * step, 0, mode);
        out.Add(next);
        keepMultiFigure(source, next);
    }
}

void GetContourFillRings(CWnd* wnd, CRingArray& out, CRingArray& rings, double firstStep, double step,
                         int mode) {
    // Emptied before rings is read, so out and rings must be different arrays; passing the same
    // one would leave nothing to fill.
    out.RemoveAll();
    const int n = rings.GetRingNumbers();
    if (n == 0) return;
    CWordArray depth;
    std::vector<int> parent(size_t(n), -1);
    GetPropInOut(rings, depth, parent.data());
    CFigureArray ring;
    CRingArray region;
    int consumed = 0;
    for (int i = 0; i < n; ++i) {
        // Rings at odd depth are holes and are handled with the ring that holds them. Depths 0, 1,
        // 2 with parents -1, 0, 1 make two regions: ring 0 with hole 1, then ring 2 alone.
        if (i < depth.GetSize() && (depth[i] & 1)) continue;
        region.RemoveAll();
        rings.GetRing(ring, i);
        region.AddNewPureRing(ring);
        ++consumed;
        for (int k = 0; k < n; ++k)
            if (parent[size_t(k)] == i) {
                rings.GetRing(ring, k);
                region.AddNewPureRing(ring);
                ++consumed;
            }
        GetOneRegionRingResult(wnd, out, region, firstStep, step, mode);
        // Progress counts rings, not regions: two of three rings done reports 66. Without a window
        // nothing is reported and the fill cannot be stopped early.
        if (wnd && !ReportProgress(wnd, 1, int(100LL * consumed / n))) return;
    }
}
