// Readers of foreign drawings: DXF, EPS and AI, HPGL and G-code, into ring sets and engraving
// records. The members of CDrawBook that import into the drawing are declared in drawbook.h.
//
// Every reader keeps its signature and reports nothing itself; the cause of the last run on the
// calling thread is kept for callers that want to name it (GetImportStatus).
#pragma once

#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CFigureArray;
class CRingArray;
struct tagFIGURE;
struct tagGRAVEDATA;

// How the last import on this thread ended.
enum ImportStatus {
    IMPORT_OK = 0,
    IMPORT_NOT_OPENED = 1,    // the file could not be opened (or the converter was missing)
    IMPORT_NOT_FORMAT = 2,    // nothing in the file has the reader's format
    IMPORT_ENDED_INSIDE = 3,  // the file ended inside an entity, a block or a section
    IMPORT_LIMIT_REACHED = 4, // a cap that valid files never reach ended the import there
    IMPORT_NOTHING_FOUND = 5, // the file was read but held nothing to import
};
int GetImportStatus();
void SetImportStatus(int status);
// A short English text naming the cause.
const char* GetImportStatusText(int status);

// Caps that end an import (valid files never reach them).
inline constexpr int kMaxDwellPairs = 10000;             // G82 dwell pairs per cycle
inline constexpr long long kMaxInsertFigures = 16000000; // DXF ring reader: store and result
inline constexpr long long kMaxArcPoints = 1000000;      // one flattened arc
// G-code: points of one import, 64 per byte of the file but at least 1 million and at most
// 16 million (384 MB), so that a small file cannot make millions of points.
inline constexpr long long kMaxGCodePoints = 16000000;
inline constexpr long long kMinGCodePoints = 1000000;
inline constexpr long long kGCodePointsPerByte = 64;

// The figure cap of the DXF ring reader for this thread (tests lower it; 0 restores the default).
void SetDxfFigureCap(long long cap);
// The point cap of both G-code readers for this thread, whatever the file's size (tests lower
// it; 0 restores the default).
void SetGCodePointCap(long long cap);

// DXF into the drawing: the arc centre of a chord and a signed turning angle (radians).
CDPoint GetArcCenterPt(CDPoint& start, CDPoint& end, double& angle);

// DXF into a ring set: the record of the entity being read (memory only, never stored).
struct tagDXFPOINTDATA {
    int nKind;
    int nMarker;
    int nFlags;
    int nVertexCount;
    int bPolylineOpen;
    CDPoint ptFirst;
    CDPoint ptSpare1;
    CDPoint ptSpare2;
    CDPoint ptSecond;
    double dStartAngle;
    double dEndAngle;
    double dRadius;
    double dRadiusCopy;
};

void GetDXF(CRingArray& rings, CString& path);
int GetObjType(char* value, int& polylineStart, int& entityEnd);
void SetDxfPara(tagDXFPOINTDATA& data, int code, double value);
void SetDxfFlag(tagDXFPOINTDATA& data, int code, int kind, int value);
void GetObjFromDxfData(CFigureArray& figures, tagDXFPOINTDATA& data);

// EPS text parsing shared by the converter pass and the raw pass of the drawing import.
BOOL IsNumberChar(char c);
CDPoint ReadEpsPoint(const char* line, int& ok);
CDPoint ReadEpsCurve(tagFIGURE& figure, const char* line, int& ok);
COLORREF ReadEpsColor(const char* line, int isRgb);
void ReadEpsNumbers(float* values, const char* line, int count);

// EPS into a ring set.
int GetEps(CRingArray& rings, char* path);
CDPoint GetPoint(CString& line);
CDPoint GetBezier(tagFIGURE& figure, CString& line);

// HPGL.
void GetPlt(CRingArray& rings, CString& path);
int ProcessCommand(CRingArray& rings, CFigureArray& figures, char* buffer, int& position, int offset, int end,
                   int& relative, int& penDown, int& firstMove, CDPoint& current);
void Get3DPlt(tagGRAVEDATA* record, CString& path);
int Process3DCommand(tagGRAVEDATA* record, CArray<C3DDPoint, C3DDPoint>& running, char* buffer, int& position,
                     int offset, int end, int& relative, int& penDown, int& firstMove, C3DDPoint& current);

// G-code into one record.
void Get3DGCode(tagGRAVEDATA* record, CString& path, int millimetres);
int ProcessGCodeCommand(tagGRAVEDATA* record, CArray<C3DDPoint, C3DDPoint>& running, char* buffer,
                        int& position, int offset, int end, int& relative, int& spare1, int& spare2,
                        C3DDPoint& current, int lastRead, double tolerance);
double ReadGCodeNumber(const char* buffer, int& position, int offset, int end);
CDPoint GetArcCenterPtbyRadius(CDPoint& start, CDPoint& end, double radius);

// G-code into records, one per tool and spindle speed.
struct tagGCODEBLOCK {
    int nKind = 0;
    int nCode = 0;
    int nMCode = 0;
    int nBlockNo = 0;
    double x = 0, y = 0, z = 0;
    int bX = 0, bY = 0, bZ = 0;
    double i = 0, j = 0, k = 0, r = 0, q = 0, p = 0;
    int bK = 0, bR = 0;
    int nPlane = 0;
    double dRapidFeed = 0;
    int bRapidFeed = 0;
    double dCutFeed = 0;
    int bCutFeed = 0;
    int nTool = 0;
    int nSpeed = 0;
    // Not modal: the G number of the block's first G word (-1 none) and whether the block
    // ended at a second N word.
    int nBlockG = -1;
    int bEndAtN = 0;
};

void Get3DGCode(CPtrArray& records, CString& path, int inchUnits, int incrementalCentres, int arcDirection,
                int shortArcSnap);
int ParseGCodeBlock(CPtrArray& records, tagGRAVEDATA*& current, double defaultFeed, tagGCODEBLOCK& block,
                    char* buffer, int& position, int offset, int end, int& relative, int& cutRunning,
                    int& spare, CV3DDPoint& position3d, int lastRead, int incrementalCentres,
                    int& arcDirection, int& inchUnits, int shortArcSnap, double tolerance, int fileLength);
void InitGCodeRecord(tagGRAVEDATA* record, int fileLength);

// Depths of imported G-code paths.
void AdjustGCodeZAxis(CPtrArray& records);
void FindGCodeZRange(CPtrArray& records, double& lower, double& upper, double& reference);
void FindRecordZRange(tagGRAVEDATA* record, double& lower, double& upper, double& reference);
