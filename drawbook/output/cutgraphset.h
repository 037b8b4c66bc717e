// CCutGraphSet: a cut job for a vinyl cutter or pen plotter. A graph set of its own, outside the
// drawing's pages, whose elements on page 0 are the collected groups of rings to cut; it tiles
// the job into tile job files for the cutter sender and previews the tiles.
//
// Tile job file (little-endian): the port record (32 bytes) at 0, the device record (274) at
// 32, the cut job record (164) at 306, the tile's paths as int32 (x, y) step pairs from 470,
// then one 28-byte start-point record per path to the end of the file.
#pragma once

#include <memory>

#include "drawbook/model/graphset.h"
#include "drawbook/output/cutoutpara.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"

class CDC;
class CDrawBook;
class CDrawOutput;
class CFile;
class CRingArray;
class CStringArray;
class CWnd;
struct tagCOMMPARA;   // port record, 32 bytes
struct tagCUTTERPARA; // device record, 274 bytes

// Messages to the sender window while tiles are written (sent synchronously, replies ignored).
#define WM_CUTTILESTART 1086    // wParam: tile number from 1
#define WM_CUTPAGEPROGRESS 1087 // wParam: percent of the tile's elements handled
#define WM_CUTTILEDONE 1088     // wParam: tile number from 1

class CCutGraphSet : public CGraphSet {
public:
    explicit CCutGraphSet(CDrawBook* drawing);
    ~CCutGraphSet() override;

    // Collects the cut rings of the drawing's page para.nPage (the drawing's PrepareCutData).
    void PrepareCutData(CWnd* wnd, tagCUTOUTPARA& para);

    using CGraphSet::AddRingArray;
    // Mirrors and scales rings in place as para asks, adds hatch or contour fills by the hatch
    // style of the colour when para.nHatchFill is 1, and stores the group as one element of page.
    // The element's index, or -1 for an empty set (nothing stored).
    int AddRingArray(CWnd* wnd, int page, CRingArray& rings, tagCUTOUTPARA para, int kind);
    // Union of the boxes of the elements on page (with m_rcOutput in save-paper mode 1); the
    // all-zero rectangle for none.
    CDRect GetAllEleRect(int page);

    // Writes one tile job file per tile of a × b millimetres and appends their names to files in
    // tile order. Sizes below 1 write nothing. A failing write throws CFileException: the tile
    // being written is removed, files keeps the tiles completed before it.
    void CutOut(CWnd* sender, CStringArray& files, int a, int b, tagCUTOUTPARA& para, tagCUTTERPARA& device,
                tagCOMMPARA& port);
    // The paths of one tile into file through output; keepAxes 0 turns the tile a quarter turn.
    void CutPage(CWnd* sender, CFile& file, CDrawOutput* output, CDRect& tile, int page, int keepAxes,
                 int precision);

    // The preview: every tile side by side in one strip, framed in red and numbered.
    void DrawCut(CDC* dc, CDrawOutput* output, CDRect& tile, int unusedValue, int a, int b,
                 tagCUTOUTPARA& para);
    void DrawPage(CDC* dc, CDrawOutput* output, CDRect& tile, int number, int turn);

    int m_nSavePaper = 0;  // 1: GetAllEleRect includes m_rcOutput
    CDRect m_rcOutput;     // output region, model millimetres
    CWordArray m_arrPenID; // pen number per colour index of the drawing

private:
    // The elements' rings and boxes, taken once per CutOut for all its tiles.
    struct JobRings;
    CDrawBook* m_pDrawing;
    std::unique_ptr<JobRings> m_pJob;
};

// Concentric contour rings of one region (its outer ring and the holes it holds): the first
// border firstStep inside, then one every step until nothing is left; steps below 0.1 become
// 0.1.
void GetOneRegionRingResult(CWnd* wnd, CRingArray& out, CRingArray& region, double firstStep, double step,
                            int mode);
// The contour rings of every region of rings into out (emptied first); progress on bar 1 after
// each region, a reply of 0 stops, keeping what was made.
void GetContourFillRings(CWnd* wnd, CRingArray& out, CRingArray& rings, double firstStep, double step,
                         int mode);

// Tile counts along one axis: rows of the tile files (extent rounded half up) and of the preview
// (extent rounded up within 0.00001).
int CutTileCount(double extent, int size);
int PreviewTileCount(double extent, int size);
