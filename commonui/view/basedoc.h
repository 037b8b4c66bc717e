// CBaseDoc: the document base of the editor programs. Besides the drawing (in the derived
// documents) it holds the page, the guide lines, the background grid, the snapping settings,
// the page snap points and the user coordinate system, and a backup-modified flag that the
// autosave clears on its own. The last page size and user coordinates persist in the program
// INI ("PAGE SIZE" and "USERCOR").
#pragma once

#include <cstddef>
#include <cstdint>

#include "drawbook/model/hintline.h"
#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "platform/ui/docview.h"

class CDC;
class CDrawOutput;
class CFile;
struct tagCUTTERPARA;

#pragma pack(push, 1)
// The background grid. The older document file stores parts of it and the drawing output reads
// the spacings and the origin by byte offset.
struct tagBACKGRID {
    uint16_t colorIndex; // index into the drawing's colour table
    uint32_t rgb;        // the colour itself
    double vSpacing;     // between horizontal lines
    double hSpacing;     // between vertical lines
    uint16_t style;
    double originX, originY; // the point every line is counted from
    uint32_t option;
};
#pragma pack(pop)
static_assert(sizeof(tagBACKGRID) == 44);
static_assert(offsetof(tagBACKGRID, vSpacing) == 6);
static_assert(offsetof(tagBACKGRID, hSpacing) == 14);
static_assert(offsetof(tagBACKGRID, originX) == 24);
static_assert(offsetof(tagBACKGRID, originY) == 32);

// The snapping settings read and changed by the main program's snap commands.
struct tagSNAPPARA {
    int enabled = 0;
    int reserved = 0;
    double distance = 5.0;
    int kinds = 0; // bits 0x01 to 0x20
    COLORREF color = 65535;
    int extra = 5;
};

class CBaseDoc : public CDocument {
    DECLARE_DYNCREATE(CBaseDoc)
public:
    // Page size and user coordinates from the INI.
    CBaseDoc();
    // Writes the page size and user coordinates back to the INI.
    ~CBaseDoc() override;

    virtual void Serialize(CArchive&) {}
    BOOL IsModified() override { return CDocument::IsModified(); }
    // Sets the backup-modified flag to the same value.
    void SetModifiedFlag(BOOL bModified = TRUE) override;
    BOOL OnNewDocument() override;

    // The rectangle of the page's elements; here the page.
    virtual CDRect GetAllOutRect(int page);
    virtual int GetMaxPageNumber();
    virtual void WriteGraveFile(CFile&, CMatric*, tagCUTTERPARA&, int, int, int, int, int) {}
    virtual void ResetFirstSel(int) {}

    void GetPageRect(CDRect* rect) const;
    void SetPageRect(CDRect* rect);
    // The page becomes (0, width, 0, height); snap points rebuilt; views refitted (hint 1).
    void ChangePageSize(double height, double width);
    int GetBakModifiedFlag() const { return m_bBakModified; }
    void SetBakModifiedFlag(int flag) { m_bBakModified = flag; }
    void SetBackGridInitData();
    void SetSnapParaInitData();
    // "PAGE SIZE" WIDTH and HEIGHT; a value that is not a positive number keeps the default.
    void GetInitPageSize();
    void SetLastPageSize();
    // "USERCOR" X, Y (thousandths of a millimetre, signed), TYPE and SHOW.
    void GetInitUserCor();
    void SetInitUserCor();
    // The nine snap points of the page: corners, side middles and centre, row by row.
    void SetInitMaybeCenter();
    void GetInitMaybeCenter(CArray<CDPoint, CDPoint>& out) const;
    // Moves the user origin to the point (with snap, to the nearest snap point, written back);
    // a change beeps and repaints every view (hint 0).
    void SetNewCenter(CDPoint& point, int snap);
    // Page to user coordinates for output; flag 0 and the identity when the origin is (0, 0).
    CMatric GetCorChangeToUser(int& flag);
    // The user origin mark in blue; the long form at a point and angle, with or without labels.
    void DrawCenterPoint(CDC* dc, CDrawOutput* output, CDRect& clip);
    void DrawCenterPoint(CDC* dc, CDrawOutput* output, CDRect& clip, CDPoint point, double angle, int labels);

    CDRect m_PageRect;
    CHintLineSet m_HintLineSet;
    tagBACKGRID m_BackGrid{};
    tagSNAPPARA m_SnapPara;
    int m_bShowGrid = 0;
    int m_bBakModified = 0;
    CArray<CDPoint, CDPoint> m_MaybeCenter;
    CDPoint m_UserOrg;
    double m_dAxesAngle = 0;
    int m_nAxisType = 1;
    int m_bShowOrg = 0;
};
