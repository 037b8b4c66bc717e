// Engraving results as text for other machines: the point line writers of HPGL (2-D, 3-D,
// 3-D absolute), G-code (numbered, modal) and DXF, and the output coordinate conversion. The
// engraving manager's text writers (gravetext.cpp, imagetext.cpp) are built on them.
#pragma once

#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"

class CFile;
class CMatric;
struct tagGRAVEFILEPARA;

// Text formats of tagGRAVEFILEPARA::nFileFormat.
enum : int {
    kTextGCodeNumbered = 0,
    kTextHpgl2D = 1,
    kTextGCodeModal = 2,
    kTextHpgl3D = 3,
    kTextDxf = 4,
    kTextHpgl3DAbsolute = 5,
};

// The output conversion: (x, y) times the matrix (stored back into the point), then moved to the
// origin code 0 to 4 of the work rectangle and, with swap 1, x and y exchanged. z is kept.
C3DDPoint ChangeCor(C3DDPoint& point, int origin, int swap, CDRect& work, CMatric& matrix);
// Millimetres to inches when unit is 1.
void ChangeUnit(C3DDPoint& point, int unit);
// One point line in the format, a rapid move when move is non-zero, else a feed move; nothing
// when the point equals last. last becomes the point as written (in inches for G-code in inches).
void WriteGravePoint(CFile& file, C3DDPoint& point, C3DDPoint& last, int format, int decimals, int unit,
                     int& counter, int move);
// DXF entities; each takes the counter as its handle and raises it.
void WriteDXFPolylineHead(CFile& file, int& counter);
void WriteDXFVertex(CFile& file, C3DDPoint& point, int& counter);
void WriteDXFSeqEnd(CFile& file, int& counter);

// HPGL plotter units (40 per millimetre) of a length in millimetres: +0.5, truncated toward zero,
// held to the int32 range.
int HpglUnits(double mm);
// The number of a G-code word with the decimals (held to 0..12), in the C locale.
CString GCodeNumber(double value, int decimals);
// The file's head and tail of the format, or the settings' own texts (taken within their fields).
void WriteGraveTextHead(CFile& file, tagGRAVEFILEPARA& para, int& counter);
void WriteGraveTextTail(CFile& file, tagGRAVEFILEPARA& para);

// Image runs (imagetext.cpp). The runs of one line of a 1-bit picture (bit 0 engraved): two
// points per run of at least two pixels, in pixel units, (start, row) and (end, row) for a row,
// (column, start) and (column, end) for a column.
void FindImageRowRuns(CArray<CDPoint, CDPoint>& out, const BYTE* bits, int width, int height, int row,
                      int stride);
void FindImageColumnRuns(CArray<CDPoint, CDPoint>& out, const BYTE* bits, int width, int height, int column,
                         int stride);
// One run as text: its first point a move, the others cuts (DXF: one polyline).
void WriteImageSegment(CFile& file, C3DDPoint* points, int count, int& counter, tagGRAVEFILEPARA& para,
                       C3DDPoint& last);
