/*
 * Keeps the page rectangle, grid, snap points and user origin of a document, and carries the page
 * size and user coordinate settings from one run to the next through the program INI. The
 * constructor loads them and the destructor writes them back, so whatever the members hold at
 * destruction becomes the next start's default. The page rectangle is the base of the rest: the
 * grid origin, the nine snap points and the mirror lines of the user transform are computed from
 * it, so it has to be set first. Changes of page size or origin end in UpdateAllViews, after the
 * members are up to date.
 */
#include "commonui/view/basedoc.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "drawbook/model/settings.h"
#include "platform/base/inifile.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/drawoutput.h"

IMPLEMENT_DYNCREATE(CBaseDoc, CDocument)

namespace {

// An INI value as a whole number in [lo, hi]; false for a missing value, text that is not a
// number, or one out of range.
bool ReadIniInt(const char* section, const char* key, long lo, long hi, long& out) {
    CString ini;
    GetINIFileName(ini);
    char buf[64] = {};
    GetPrivateProfileString(section, key, "", buf, sizeof buf, ini);
    // A missing key yields the empty default. On this and every other failure out stays untouched,
    // so callers preset it with their own default.
    if (!buf[0]) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(buf, &end, 10);
    // The whole text must be a number: "2970" passes, while "2970.5" or "210mm" stops strtol early
    // and is refused.
    if (end == buf || *end || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

void WriteIniInt(const char* section, const char* key, long value) {
    CString ini;
    GetINIFileName(ini);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", value);
    WritePrivateProfileString(section, key, buf, ini);
}

// An INI integer of a double, truncated and kept in the int range.
long ToIniInt(double v) {
    // Only NaN differs from itself. It and the range limits are handled before the cast, because
    // converting a double that does not fit is undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647L;
    if (v <= -2147483648.0) return -2147483647L - 1;
    return long(v);
}

constexpr long kMaxPageSide = 1000000; // millimetres: a kilometre of page

} // namespace

// The page size comes before the grid, whose origin is the page centre: a 2100 by 2970 page gives
// (1050, 1485).
CBaseDoc::CBaseDoc() {
    GetInitPageSize();
    SetBackGridInitData();
    SetSnapParaInitData();
    GetInitUserCor();
    m_dAxesAngle = 0;
    m_bBakModified = 0;
}

CBaseDoc::~CBaseDoc() {
    SetLastPageSize();
    SetInitUserCor();
}

void CBaseDoc::SetModifiedFlag(BOOL bModified) {
    CDocument::SetModifiedFlag(bModified);
    m_bBakModified = bModified;
}

BOOL CBaseDoc::OnNewDocument() {
    return CDocument::OnNewDocument() ? 1 : 0;
}

CDRect CBaseDoc::GetAllOutRect(int) {
    return m_PageRect;
}

int CBaseDoc::GetMaxPageNumber() {
    return 1;
}

void CBaseDoc::GetPageRect(CDRect* rect) const {
    if (rect) *rect = m_PageRect;
}

void CBaseDoc::SetPageRect(CDRect* rect) {
    if (rect) m_PageRect = *rect;
}

void CBaseDoc::ChangePageSize(double height, double width) {
    m_PageRect = CDRect(0, 0, width, height);
    SetInitMaybeCenter();
    UpdateAllViews(nullptr, 1, nullptr);
}

void CBaseDoc::SetBackGridInitData() {
    m_BackGrid = tagBACKGRID{};
    m_BackGrid.colorIndex = 15;
    m_BackGrid.rgb = 16777215;
    m_BackGrid.vSpacing = 50.0;
    m_BackGrid.hSpacing = 50.0;
    m_BackGrid.style = 1;
    m_BackGrid.originX = (m_PageRect.left + m_PageRect.right) / 2;
    m_BackGrid.originY = (m_PageRect.top + m_PageRect.bottom) / 2;
    m_BackGrid.option = 0;
    m_bShowGrid = 0;
}

void CBaseDoc::SetSnapParaInitData() {
    m_SnapPara = tagSNAPPARA{};
    m_bShowGrid = 0;
}

// Each side is read on its own, so a bad WIDTH falls back to 2100 while a good HEIGHT is still
// taken.
void CBaseDoc::GetInitPageSize() {
    long width = 2100, height = 2970;
    ReadIniInt("PAGE SIZE", "WIDTH", 1, kMaxPageSide, width);
    ReadIniInt("PAGE SIZE", "HEIGHT", 1, kMaxPageSide, height);
    m_PageRect = CDRect(0, 0, double(width), double(height));
}

// Stores only the size, with fractions cut off: 210.7 is written as 210. The position is not kept,
// and the next load puts the page at (0, 0).
void CBaseDoc::SetLastPageSize() {
    WriteIniInt("PAGE SIZE", "WIDTH", ToIniInt(m_PageRect.Width()));
    WriteIniInt("PAGE SIZE", "HEIGHT", ToIniInt(m_PageRect.Height()));
}

void CBaseDoc::GetInitUserCor() {
    // Written signed ("%d" of the rounded thousandths), so read signed.
    long x = 0, y = 0, type = 1, show = 0;
    ReadIniInt("USERCOR", "X", -2147483647L - 1, 2147483647L, x);
    ReadIniInt("USERCOR", "Y", -2147483647L - 1, 2147483647L, y);
    // A type outside 0 to 3 is refused and leaves 1, the unmirrored axes.
    ReadIniInt("USERCOR", "TYPE", 0, 3, type);
    ReadIniInt("USERCOR", "SHOW", -2147483647L - 1, 2147483647L, show);
    m_UserOrg = CDPoint(double(x) / 1000, double(y) / 1000);
    m_nAxisType = int(type);
    m_bShowOrg = show ? 1 : 0;
}

void CBaseDoc::SetInitUserCor() {
    // Adding 0.5 before the truncation rounds a positive coordinate to the nearest thousandth:
    // 12.3456 becomes 12346 and is read back as 12.346.
    WriteIniInt("USERCOR", "X", ToIniInt(m_UserOrg.x * 1000 + 0.5));
    WriteIniInt("USERCOR", "Y", ToIniInt(m_UserOrg.y * 1000 + 0.5));
    WriteIniInt("USERCOR", "TYPE", m_nAxisType);
    CString ini;
    GetINIFileName(ini);
    WritePrivateProfileString("USERCOR", "SHOW", m_bShowOrg ? "1" : "0", ini);
}

// Points are measured from (0, 0), so they fit a page whose left and top are 0. Index 4 is the
// centre.
void CBaseDoc::SetInitMaybeCenter() {
    m_MaybeCenter.RemoveAll();
    const double w = m_PageRect.Width(), h = m_PageRect.Height();
    for (double y : {0.0, h / 2, h})
        for (double x : {0.0, w / 2, w})
            m_MaybeCenter.Add(CDPoint(x, y));
}

void CBaseDoc::GetInitMaybeCenter(CArray<CDPoint, CDPoint>& out) const {
    out.RemoveAll();
    for (INT_PTR i = 0; i < m_MaybeCenter.GetSize(); ++i)
        out.Add(m_MaybeCenter[i]);
}

void CBaseDoc::SetNewCenter(CDPoint& point, int snap) {
    if (snap) {
        if (m_MaybeCenter.GetSize() == 0) return;
        INT_PTR best = 0;
        double bestDist = 0;
        for (INT_PTR i = 0; i < m_MaybeCenter.GetSize(); ++i) {
            const double d = std::hypot(m_MaybeCenter[i].x - point.x, m_MaybeCenter[i].y - point.y);
            // The strict comparison lets the earlier point win a tie: on a 100 by 100 page, (25,
            // 0) is as near to (0, 0) as to (50, 0) and snaps to (0, 0).
            if (i == 0 || d < bestDist) {
                best = i;
                bestDist = d;
            }
        }
        point = m_MaybeCenter[best];
    }
    // Compared after snapping, so a point that snaps to the current origin neither beeps nor
    // repaints, though the caller's point has already been changed.
    if (point.x == m_UserOrg.x && point.y == m_UserOrg.y) return;
    m_UserOrg = point;
    MessageBeep(MB_OK);
    UpdateAllViews(nullptr, 0, nullptr);
}

CMatric CBaseDoc::GetCorChangeToUser(int& flag) {
    const double X = m_UserOrg.x, Y = m_UserOrg.y;
    // Tested before the axis type, so an origin at (0, 0) gives no mirroring for any type.
    if (std::fabs(X) < 0.00001 && std::fabs(Y) < 0.00001) {
        flag = 0;
        return GetOffsetMatric(0, 0);
    }
    flag = 1;
    const double l = m_PageRect.left, r = m_PageRect.right, t = m_PageRect.top, b = m_PageRect.bottom;
    const double midY = (t + b) / 2, midX = (l + r) / 2;
    const CMatric mirrorH = GetMirrorMatric(CDPoint(l, midY), CDPoint(r, midY));
    const CMatric mirrorV = GetMirrorMatric(CDPoint(midX, t), CDPoint(midX, b));
    // The left factor acts first, and each product takes the user origin to (0, 0) on a page whose
    // left and top are 0. With type 0, page height 2970 and origin (100, 200), the point (150,
    // 260) is mirrored to y 2710, then shifted by (-100, -2770) to (50, -60).
    switch (m_nAxisType) {
    case 0:
        return mirrorH * GetOffsetMatric(-X, Y - b);
    case 2:
        return mirrorH * mirrorV * GetOffsetMatric(X - r, Y - b);
    case 3:
        return mirrorV * GetOffsetMatric(X - r, -Y);
    default:
        return GetOffsetMatric(-X, -Y);
    }
}

void CBaseDoc::DrawCenterPoint(CDC* dc, CDrawOutput* output, CDRect& clip) {
    if (!dc) return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = dc->SelectObject(&pen);
    DrawCenterPoint(dc, output, clip, m_UserOrg, m_dAxesAngle, 1);
    // The pen is deselected before its destructor runs, since a GDI object must not be deleted
    // while selected in a device context.
    dc->SelectObject(old);
}

namespace {

// Sine and cosine, exact at the quarter turns.
void SinCos(double a, double& s, double& c) {
    constexpr double kPi = 3.14159265;
    const struct {
        double angle, s, c;
    } exact[] = {{0, 0, 1}, {kPi / 2, 1, 0}, {kPi, 0, -1}, {3 * kPi / 2, -1, 0}, {-kPi / 2, -1, 0}};
    for (const auto& e : exact)
        if (std::fabs(a - e.angle) < 0.00001) {
            s = e.s;
            c = e.c;
            return;
        }
    s = std::sin(a);
    c = std::cos(a);
}

} // namespace

void CBaseDoc::DrawCenterPoint(CDC* dc, CDrawOutput* output, CDRect& clip, CDPoint p, double angle,
                               int labels) {
    if (!dc || !output) return;
    // Ten pixels converted to page units, so the mark keeps its screen size at any zoom.
    const double L = output->CPtoPP(10);
    double s, c;
    SinCos(angle, s, c);
    const CDPoint ux(c, s), uy(-s, c); // the page directions of the mark's axes
    output->DrawLine(dc, clip, CDPoint(p.x - L * ux.x, p.y - L * ux.y),
                     CDPoint(p.x + L * ux.x, p.y + L * ux.y));
    output->DrawLine(dc, clip, CDPoint(p.x - L * uy.x, p.y - L * uy.y),
                     CDPoint(p.x + L * uy.x, p.y + L * uy.y));
    if (!labels) return;
    // The positive ends of the user axes.
    const double sx = (m_nAxisType == 2 || m_nAxisType == 3) ? -1 : 1;
    // These signs match the axis directions in GetCorChangeToUser, so the two must change
    // together. Types 0 and 2 have Y growing towards smaller page y.
    const double sy = (m_nAxisType == 1 || m_nAxisType == 3) ? 1 : -1;
    const CDPoint ax(sx * ux.x, sx * ux.y), ay(sy * uy.x, sy * uy.y);
    // Draws two barbs from the tip back to a quarter of the arm's length. With L = 8 and d = (1,
    // 0) the tip lies 8 from p and the barbs end at 6, 1 to either side. The tip is returned to
    // place the letter.
    const auto arrow = [&](CDPoint d) {
        const CDPoint tip(p.x + L * d.x, p.y + L * d.y);
        const CDPoint base(p.x + 0.75 * L * d.x, p.y + 0.75 * L * d.y);
        const CDPoint across(-d.y * L / 8, d.x * L / 8);
        output->DrawLine(dc, clip, tip, CDPoint(base.x + across.x, base.y + across.y));
        output->DrawLine(dc, clip, tip, CDPoint(base.x - across.x, base.y - across.y));
        return tip;
    };
    const CDPoint tx = arrow(ax), ty = arrow(ay);
    CFont font;
    font.CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    CFont* oldFont = dc->SelectObject(&font);
    const COLORREF oldColor = dc->SetTextColor(RGB(0, 128, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // TextOut takes pixels, unlike the output's DrawLine, so the label points are converted here.
    const CPoint px = output->PPtoCP(tx), py = output->PPtoCP(ty), po = output->PPtoCP(p);
    dc->TextOut(px.x, px.y, CString("X"));
    dc->TextOut(py.x, py.y, CString("Y"));
    dc->TextOut(po.x - 6, po.y, CString("O"));
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
}
