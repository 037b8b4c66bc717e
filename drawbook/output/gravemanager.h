// CGraveManager: the engraving results of a drawing's elements. The base table maps an element id
// (key) to the ids of its engraving records (values); the manager owns the records and the
// drawing's knife table, in which equal knives are stored once and counted by use.
#pragma once

#include "drawbook/output/gravedata.h"
#include "drawbook/output/knifepara.h"
#include "platform/base/collections.h"
#include "ringcore/model/corresponding.h"

class CArchive;
class CDC;
class CDrawBook;
class CDrawOutput;
class CFile;
class CMatric;
class CWnd;
class CStringArray;
struct tagCOMMPARA;
struct tagCUTTERPARA;
struct tagGRAVEFILEPARA;
struct tagCHATCHSTYLE;
struct tagLASERMODEINFO;

class CGraveManager : public CCorrespondingCollect {
public:
    CGraveManager();
    ~CGraveManager();

    // Deletes every record and empties the record array, the key index, the free ids and the
    // knife table.
    void ClearAll();
    // Takes ownership of the record, gives it its id and element and returns the id; -1 (the
    // record stays the caller's) when the id would pass 65535.
    int AddAnGraveData(int eleID, tagGRAVEDATA* data);
    // Appends the element's records in key-index order: 1 when any, else 0.
    int GetGraveData(int eleID, CArray<tagGRAVEDATA*, tagGRAVEDATA*>& out) const;
    int IsGraveHasData(int eleID) const;
    // Removes and deletes the element's records: 1 when any was removed.
    int RemoveGraveData(int eleID);
    int AddKnife(tagGRAVEKNIFEPARA& knife);
    void RemoveKnife(int index);
    // For records put back by the undo journal: the record of element eleID takes the id wanted
    // when that id is free (its own goes to the free ids), keeping its place among the element's
    // records; 1 when it holds wanted.
    int ReuseGraveID(int eleID, tagGRAVEDATA* data, int wanted);
    // Moves the knife at index from to index to; the records' knife indexes follow.
    void MoveKnife(int from, int to);
    void GetKnifePara(tagGRAVEKNIFEPARA& out, int index) const;
    void GetKnifeParas(tagGRAVEKNIFEPARA* out, CWordArray& indexes) const;
    int GetKnifeNumbers(CWordArray& knives, CWordArray& eleIDs);
    void MoveEle(int eleID, CDPoint& offset);
    void MoveGravePath(tagGRAVEDATA* data, CDPoint& offset);
    double GetEleMaxHeight(int eleID) const;
    void GetPathIDArray(CWordArray& out, int eleID) const;
    // Appends the layer words of the records' styles that out does not hold, then sorts out.
    void GetAllLayerInfo(CWordArray& out) const;
    // Moves every record so that the reference point of origin code 0 to 4 (the corner
    // (left, top), (left, bottom), (right, bottom), (right, top) or the centre) of R becomes the
    // origin, R being the blank or, with useResult, the union of the records' rectangles mirrored
    // in the blank's height. moved receives R offset by the records' move; the result is the
    // rectangle RestoreBlank takes to move them back.
    CDRect MoveBlank(CDRect& blank, int useResult, int origin, CDRect& moved);
    void RestoreBlank(CDRect& rect);
    // Resets a fresh or reused record for a new result made with the style; its point counts,
    // ring paths with their property and pass words, knife and element rectangle stay.
    void InitSetGraveData(tagGRAVEDATA* data, tagGRAVEKNIFESTYLE& style, double extraDepth);
    // The union of the rectangles of the records of that output kind; (0, 0, 0, 0) when none.
    CDRect GetGraveOutRect(int outputKind) const;
    // Engraving output of elements given in output order: the device job of a machine or a
    // laser, the text job (knife negative for all knives), and the view of an element's
    // engraving result. The job writers fill these in; until then they write and draw nothing.
    void WriteGraveToMachineFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device, CWordArray& eleIDs,
                                 int pass);
    void WriteGraveToLaserFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device, CWordArray& eleIDs,
                               int pass);
    // The USB laser job (laserjob.cpp): the laser records of the elements, layer by layer, as one
    // controller job file with the active controller's records from jobxfer. Returns the run time
    // in seconds, 0 (file untouched) when the controller's records are missing or unusable.
    long OutputUSBLaser(CFile& file, CWordArray& eleIDs, CString& layers, float maxTravelSpeed, CString& text,
                        C3DDPoint& start, CDRect& page, CDRect& jobBox, int repeat, int endPosition, float z);
    // One mode record per listed layer that has a laser record; layers without one leave the
    // list, the records' layers become their positions and the list 0, 1, 2 ...
    void GetLaserModeInfo(CArray<tagLASERMODEINFO, tagLASERMODEINFO&>& modes, CWordArray& layers);
    // Sets header word 213 and appends the mode and layer tables after the end record.
    void LaserWriteModeInfoFile(CFile& file, int modeMask, CWordArray& layers, CDWordArray& lengths,
                                CArray<tagLASERMODEINFO, tagLASERMODEINFO&>& modes);
    void WriteGraveTXTFile(CFile& file, CWordArray& eleIDs, tagGRAVEFILEPARA& para, CMatric& matrix,
                           int knife);
    void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& visible, int eleID, CMatric* matrix);
    // Orders the elements by their rectangles turned upside down within the page (SortRegion).
    void SortOutEle(CWordArray& eleIDs, CDRect& page);
    // Knife widths: the narrowest width the knife cuts, and the offset width of tool paths cut
    // with the style (knifegeometry.h).
    static double GetMinKnifeWidth(tagGRAVEKNIFEPARA& knife);
    static double GetSuitableAddDist(tagGRAVEKNIFEPARA& knife, tagGRAVEKNIFESTYLE& style);

    // Drilling (drillpath.cpp). A hole is one point path with its own pass key: the single
    // point when the knife's half width top is as wide as the hole, else the hole milled in
    // circles bottom apart around the centre, entered straight or (entry mode 3) by a ramped
    // spiral. Sizes, spacings and steps that are not finite or not above 0 give no path.
    void GetDrillPoint(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CWordArray& keys, int key,
                       CDPoint& centre, double holeSize, double top, double bottom, double depth,
                       int entryMode, float entryStep, float entryLift);
    // Holes along the outline: at its corners (nLayer 2), dLaserExtent apart (nLayer other than
    // 0) or bContinuousLines of them (nLayer 0); the key is raised before each hole.
    void GetDrillContour(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CWordArray& keys,
                         int& key, CFigureArray& outline, tagGRAVEKNIFESTYLE& style, double holeSize,
                         double top, double bottom, double depth, int entryMode, float entryStep,
                         float entryLift);
    // Replaces the record's paths by a grid of holes over the area: rows dLaserExtent apart,
    // columns dRoundRadius apart, aligned (nLayer non-zero, staggered by bContinuousLines) or
    // spread along each row segment (nLayer 0); the key is raised after each hole.
    void GetDrillMatrix(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& area,
                        CWordArray& keys, int& key, tagGRAVEKNIFESTYLE& style, double top, double bottom,
                        double depth, int entryMode, float entryStep, float entryLift);

    // Region results (regionresult.cpp): engine output appended to a record's points, counts
    // and pass keys. A region is an outer ring with the rings it directly holds.
    // The scan-line fill of every region at the angle (degrees), at height z.
    void GetNew2DResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& rings,
                        CWordArray& keys, int key, double angle, double width, double step, double z,
                        int continuous, double join);
    // Reorders the rings inside-out in place, then the continuous fill at the kind's angle (0,
    // 90, 45, 135 degrees for kinds 0 to 3).
    void Get2DResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& rings,
                     CWordArray& keys, int key, int kind, double width, double step, double z, double join);
    // The laser scan lines of the whole set at z = 0 with pass key 1; progress bar 2 while the
    // rings are indexed.
    void GetLaser2DResult(CWnd* wnd, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                          CRingArray& rings, CWordArray& keys, int fillStyle, int option, double width,
                          double step);
    // The hole-fill engine per region, values passed on.
    void GetSetHoleResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& rings,
                          CWordArray& keys, int key, double a, double b, double c, double d, int value);

    // 3D region results (carveresult.cpp). Both put the rings in inside-out order in place
    // first and give every new path the key. The edge carving of each region with half the
    // knife's narrowest width, leaving out the outline's own path of top-level regions when
    // edge is set; returns the last region's result, 0 without rings.
    double Get3DEdgeResult(CWnd* wnd, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                           CRingArray& rings, CWordArray& keys, int key,
                           CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                           CArray<C3DDPoint, C3DDPoint>& surfacePoints, tagGRAVEKNIFEPARA& knife,
                           double depth, double aux, int edge);
    // The V carving of each region; with multiPass the flat areas left are carved again in
    // passes of depth down to totalDepth (a depth that cannot advance gives no further pass).
    // The flat areas of the first pass go to blank. Returns the last region's depth reached.
    double Get3DResult(CWnd* wnd, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                       CRingArray& rings, CRingArray& blank, CWordArray& keys, int key,
                       CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                       CArray<C3DDPoint, C3DDPoint>& surfacePoints, int option, double overlap,
                       tagGRAVEKNIFEPARA& knife, double depth, double halfWidth, double clearing, double aux,
                       int multiPass, double totalDepth, double join);

    // Tool paths of an element (graveprepare.cpp): cleans and frames the rings, corrects them
    // for inlays, makes the laser part fills and one record per knife the kinds ask for, fills
    // them region by region (progress 1424 bar 0 per region) and stores them under the element.
    // 0 and nothing changed when the kind needs closed rings and one is open, else 1.
    int PrepareGraveData(CWnd* wnd, CRingArray& rings, int eleID, tagGRAVEKNIFESTYLE& style,
                         tagGRAVEKNIFEPARA& knife1, tagGRAVEKNIFEPARA& knife2, int direction, double base,
                         int replace);
    // The recipe of the style's kind and second kind for one region (graverecipes.cpp): adds
    // paths to the records (record 2 may be null where no second record is made).
    void PrepareLastGraveData(CWnd* wnd, CRingArray& rings, int& region, tagGRAVEKNIFESTYLE& style,
                              tagGRAVEKNIFEPARA& knife1, tagGRAVEKNIFEPARA& knife2, tagGRAVEDATA* record1,
                              tagGRAVEDATA* record2, double base);

    // Laser records (laserfill.cpp).
    // One sweep record of the element's rings, stored under the element; nOption 0 first adds
    // the frame to the caller's rings. Returns 1.
    int PrepareLaserSwapData(CWnd* wnd, CRingArray& rings, int eleID, tagGRAVEKNIFESTYLE& style,
                             CDRect& frame);
    // Fills the caller's record with the hatch of one colour part: contour rings (kind 1), one
    // line direction, or two (kind 3). Returns the record's number of point paths.
    int PrepareLaserPartFill(CWnd* wnd, tagGRAVEDATA* data, CRingArray& rings, tagGRAVEKNIFESTYLE& style,
                             tagCHATCHSTYLE& hatch);

    // Image records (imagegrave.cpp).
    // One image record of the element holding a copy of the black-and-white picture (the record
    // owns and frees its copy; the caller keeps its own).
    void PrepareImageGraveData(CWnd* wnd, HDIB picture, int eleID, tagGRAVEKNIFESTYLE& style,
                               tagGRAVEKNIFEPARA& knife);
    // The relief of the element's picture: one 3D path per scan line, dLaserExtent apart, at
    // the depth its grey level gives, lines alternating direction; with nPathOption also a
    // record cutting around the picture with knife2. Progress through message 1424 to wnd.
    void PrepareImageMachineData(CWnd* wnd, int eleID, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& knife1,
                                 tagGRAVEKNIFEPARA& knife2);

    // Laser paths (laserpaths.cpp): one sweep record (style kind 0) or cut-path record (kind 4)
    // of the rings for the element; other kinds add nothing.
    void PrepareLaserPathData(CWnd* wnd, int eleID, CRingArray& rings, tagGRAVEKNIFESTYLE& style);

    // The pen job (pencutjob.cpp): the pen records (output kind 3) of the elements, in band
    // order, as one tile job file whose name is appended to files. The window and the unnamed
    // integers are not read.
    void DrawCutOut(CWnd* wnd, CStringArray& files, CWordArray& eleIDs, int turned, CDRect& page, int, int,
                    int copies, tagCUTTERPARA& device, tagCOMMPARA& port);

    // Ring directions, starts and leads (ringleads.cpp). A kind-6 record with point paths runs
    // them backwards with mode 1; other records with rings (not kind 7) get outer rings turning
    // one way (counter-clockwise for mode 0) and holes the other, then start points and the
    // leads of the style. The lead lists must be empty when it starts.
    void ReverseGraveData(tagGRAVEDATA* data, int mode);
    // Appends per ring of the record its lead-in, the ring with its run-past or stop-short, and
    // its lead-out, as one ring.
    void GetGraveLastPath(tagGRAVEDATA* data, CRingArray& out);

    // Document body pieces: the knife chunk and the engraving data of one element.
    DWORD WriteKnifeToFile(CArchive& ar) const;
    // Appends the stored knives. A count beyond the bytes left ends the body (CBodyEnd).
    void LoadKnifeFromFile(CArchive& ar);
    DWORD WriteGraveDataToFile(CArchive& ar, int eleID) const;
    // Reads one element's engraving data as the body version lays it out. Records that break the
    // record invariants are dropped; a short block ends the body (CBodyEnd) keeping the records
    // read whole before it.
    void ReadGraveDataFromFile(CArchive& ar, int eleID, int version);

    int GetKnifeNumber() const { return int(m_arrKnife.GetSize()); }
    int GetGraveDataNumber() const { return int(m_arrGraveData.GetSize()); }
    tagGRAVEDATA* GetGraveDataAt(int i) const { return m_arrGraveData[i]; }

    CArray<tagGRAVEDATA*, tagGRAVEDATA*> m_arrGraveData;
    CWordArray m_arrFreeID;
    CArray<tagGRAVEKNIFEPARA, tagGRAVEKNIFEPARA> m_arrKnife;
    int m_nFileIndex = 0;
    CDrawBook* m_pDrawBook = nullptr;

private:
    // Whether a record read from a document keeps the invariants of the record.
    bool IsRecordSound(const tagGRAVEDATA& data) const;
};

// The largest word of the array, 0 for an empty array.
int GetMaxKey(CWordArray& words);
