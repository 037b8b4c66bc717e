/*
 * Shows one page of a document in a window through a scale and an origin kept in m_DrawOutput.
 * Zoom and fit operations set both, refresh the margins, record the view for undo and tell the
 * rulers; OnUpdate then rebuilds two bitmaps, the unselected page and the selection on white, and
 * Redraw lays the second over the first. The scale and origin must be set before the bitmaps are
 * drawn, since these use the same mapping. A short scroll shifts the page bitmap and draws only
 * the uncovered strip. In fill-out mode OnDraw paints without the bitmaps, and printing uses a
 * mapping of its own.
 */
#include "commonui/view/showview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphpara.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/gdi/region.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/strokeoutline.h"

IMPLEMENT_DYNCREATE(CShowView, CView)

BEGIN_MESSAGE_MAP(CShowView, CView)
ON_COMMAND_EX_RANGE(ID_VIEW_RATIO50, ID_VIEW_RATIO100, &CShowView::OnViewRatioCommand)
ON_COMMAND_EX(ID_VIEW_WHOLEPAGE, &CShowView::OnViewRatioCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_RATIO50, ID_VIEW_RATIO100, &CShowView::OnUpdateViewRatio)
ON_UPDATE_COMMAND_UI(ID_VIEW_WHOLEPAGE, &CShowView::OnUpdateViewRatio)
ON_COMMAND(ID_VIEW_PREVIOUS, &CShowView::OnViewPrevious)
ON_COMMAND(ID_VIEW_NEXT, &CShowView::OnViewNext)
ON_COMMAND(ID_VIEW_ALLOBJECTS, &CShowView::OnViewAllObjects)
ON_COMMAND_RANGE(ID_VIEW_ZOOMIN, ID_VIEW_ZOOMOUT, &CShowView::OnViewZoom)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CShowView::OnFilePrintPreview)
ON_COMMAND(ID_FILE_PRINT, &CShowView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CShowView::OnFilePrint)
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

// ResetbyMaxRect and ResetbyPointFix refuse a larger scale and leave the view as it was.
constexpr double kMaxScale = 512;
constexpr int kDotPeriod = 6; // a dotted pen's pattern: 3 pixels on, 3 off
const char kMemDCFails[] = "Create memDC Fails";

// The fixed ratios of the ratio commands.
double RatioOf(UINT id) {
    switch (id) {
    case ID_VIEW_RATIO50:
        return 0.5;
    case ID_VIEW_RATIO75:
        return 0.75;
    case ID_VIEW_RATIO100:
        return 1.0;
    case ID_VIEW_RATIO120:
        return 1.2;
    case ID_VIEW_RATIO150:
        return 1.5;
    // 0 marks a command without a fixed ratio; the callers test for a value above 0 and pass such
    // an id on.
    default:
        return 0;
    }
}

// A memory DC that puts its bitmap back when it ends.
class SelectedBitmap {
public:
    // Declare it after the DC it refers to, so that it ends first and the bitmap leaves the DC
    // before the DC is destroyed. A failed selection leaves m_old null, and then nothing is put
    // back.
    SelectedBitmap(CDC& dc, CBitmap* bitmap) : m_dc(dc), m_old(dc.SelectObject(bitmap)) {}
    // GDI allows a bitmap in only one DC at a time. Without this step the next function could not
    // select the same view bitmap.
    ~SelectedBitmap() {
        if (m_old) m_dc.SelectObject(m_old);
    }
    // A copy would put the old bitmap back twice.
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;

private:
    CDC& m_dc;
    CBitmap* m_old;
};

// Takes a copy and orders its sides, so the caller's rectangle keeps its own orientation.
CDRect Normalized(CDRect r) {
    r.NormalizeRect();
    return r;
}

} // namespace

CShowView::CShowView() {
    // In pixels; GetHandleSize turns it into page units at the current scale.
    m_nHandleSize = 7;
    m_nCurrPage = 0;
    m_bDirty = 0;
}

CShowView::~CShowView() {
    // The view owns both bitmaps. EnsureViewBitmap creates them and replaces them when the window
    // outgrows them.
    delete m_pUnSlctBmp;
    delete m_pSlctBmp;
}

CBaseDoc* CShowView::GetDocument() const {
    // Null without a document or with one of another class, so callers test the result.
    return dynamic_cast<CBaseDoc*>(m_pDocument);
}

int CShowView::SetNewScale(double scale) {
    // The scale is stored in any case; the result only tells whether it differs by more than
    // 0.00001 from the one before.
    const int changed = std::fabs(scale - GetScale()) > 0.00001;
    m_DrawOutput.SetShowScale(scale);
    return changed;
}

int CShowView::SetNewScaleType(int type) {
    const int changed = type != m_nScaleType;
    m_nScaleType = type;
    return changed;
}

int CShowView::SetNewClientOrg(CDPoint& origin) {
    const CDPoint old = GetClientOrg();
    m_DrawOutput.SetClientOrg(origin);
    return old.x != origin.x || old.y != origin.y;
}

CRect CShowView::ClientRect() const {
    // Without a window the rectangle stays empty, which the fitting functions catch by testing for
    // a side below 1.
    CRect rc(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&rc);
    return rc;
}

CDRect CShowView::ClientPageRect() {
    return Normalized(m_DrawOutput.CPtoPP(ClientRect()));
}

void CShowView::ResetMargins() {
    // A negative origin means that the window starts before the page. That distance, in pixels
    // without the show scale, becomes the margin, but at least 5: -30 gives 30, while -3 or 100
    // gives 5.
    const CDPoint o = GetClientOrg();
    const int mx = m_DrawOutput.LPtoDP(o.x), my = m_DrawOutput.LPtoDP(o.y);
    // An origin far out saturates at the int range, whose lowest value has no negation.
    m_nHMargin = mx <= -5 ? -std::max(mx, -INT_MAX) : 5;
    m_nVMargin = my <= -5 ? -std::max(my, -INT_MAX) : 5;
}

// Fits the page by width (type 2), by height (3) or whole (any other type). It returns 0 and
// changes nothing without a document, a client area, a page size or a usable scale. It does not
// repaint; the callers do that.
int CShowView::SetSplcScaleTypePara(int type) {
    CBaseDoc* doc = GetDocument();
    const CRect rc = ClientRect();
    const int w = rc.Width(), h = rc.Height();
    if (!doc || w < 1 || h < 1) return 0;
    const double W = doc->m_PageRect.Width(), H = doc->m_PageRect.Height();
    if (!(W > 0) || !(H > 0)) return 0;
    // The 10 leaves 5 millimetres of window on each side. A client of 410 by 310 millimetres and a
    // page of 200 by 100 give 2 and 3, so the whole-page fit takes 2.
    const double rx = (m_DrawOutput.DPtoLP(w) - 10) / W, ry = (m_DrawOutput.DPtoLP(h) - 10) / H;
    const double s = type == 2 ? rx : type == 3 ? ry : std::min(rx, ry);
    // A window narrower than the 10-millimetre allowance has no scale that fits.
    if (!(s > 0) || !std::isfinite(s)) return 0;
    // Puts the page's centre in the window's centre. In the example above the left origin is 100 -
    // 205 / 2 = -2.5, which is 5 millimetres of window at scale 2.
    CDPoint o(W / 2 - m_DrawOutput.DPtoLP(w / 2) / s, H / 2 - m_DrawOutput.DPtoLP(h / 2) / s);
    SetNewClientOrg(o);
    SetNewScale(s);
    ResetMargins();
    m_nScaleType = type;
    SetScrollSizesAndPos();
    return 1;
}

// Zooms until the rectangle fills the window and centres it. A rectangle without width or height
// returns 0 and changes nothing; reversed sides are accepted, since only their distances count.
int CShowView::ResetbyMaxRect(CDRect& rect) {
    if (std::fabs(rect.right - rect.left) < 0.00001 || std::fabs(rect.bottom - rect.top) < 0.00001) return 0;
    const CRect rc = ClientRect();
    if (rc.Width() < 1 || rc.Height() < 1) return 0;
    const CDRect client = ClientPageRect();
    // The client rectangle must be taken before the scale changes. If it shows 200 by 100 and the
    // rectangle is 50 by 50, the factors are 4 and 2, and the smaller keeps both sides in view.
    const double f = std::min(client.Width() / std::fabs(rect.right - rect.left),
                              client.Height() / std::fabs(rect.bottom - rect.top));
    const double s = GetScale() * f;
    if (!(s > 0) || !std::isfinite(s) || s > kMaxScale) return 0;
    SetNewScale(s);
    // 0 means a free scale, so no fit command shows a check mark.
    m_nScaleType = 0;
    CDPoint o((rect.left + rect.right) / 2 - m_DrawOutput.DPtoLP(rc.Width() / 2) / s,
              (rect.top + rect.bottom) / 2 - m_DrawOutput.DPtoLP(rc.Height() / 2) / s);
    SetNewClientOrg(o);
    ResetMargins();
    SetScrollSizesAndPos();
    OnUpdate(nullptr, 0, nullptr);
    return 1;
}

int CShowView::ResetbyPointFix(CDPoint point, double scale) {
    // A ratio from a dialog or the wheel may be zero, negative or not a number.
    if (!(scale > 0) || !std::isfinite(scale) || scale > kMaxScale) return 0;
    // The pixel must be found with the old scale. The new origin then puts the same page point on
    // it: a point at 100, shown 60 millimetres from the window's edge, needs origin 70 at scale 2,
    // as (100 - 70) * 2 = 60.
    const CPoint q = m_DrawOutput.PPtoCP(point);
    CDPoint o(point.x - m_DrawOutput.DPtoLP(q.x) / scale, point.y - m_DrawOutput.DPtoLP(q.y) / scale);
    // A scale so small that the window's origin leaves the numbers is refused like a bad one.
    if (!std::isfinite(o.x) || !std::isfinite(o.y)) return 0;
    SetNewScale(scale);
    m_nScaleType = 0;
    SetNewClientOrg(o);
    ResetMargins();
    SetScrollSizesAndPos();
    OnUpdate(nullptr, 0, nullptr);
    return 1;
}

// Keeps the scale and its type and moves only the origin. The half width is a length on the
// window, so it is divided by the scale to become a page length.
int CShowView::ResetbyPointToCenter(CDPoint point) {
    const CRect rc = ClientRect();
    const double s = GetScale();
    CDPoint o(point.x - m_DrawOutput.DPtoLP(rc.Width() / 2) / s,
              point.y - m_DrawOutput.DPtoLP(rc.Height() / 2) / s);
    if (!std::isfinite(o.x) || !std::isfinite(o.y)) return 0;
    SetNewClientOrg(o);
    ResetMargins();
    SetScrollSizesAndPos();
    OnUpdate(nullptr, 0, nullptr);
    return 1;
}

// Does not repaint; it returns whether the origin moved, and the caller must follow with OnUpdate.
// The scale must already be set, because the origin depends on it.
int CShowView::ResetbyPageCenterToClientCenter() {
    CBaseDoc* doc = GetDocument();
    if (!doc) return 0;
    const CRect rc = ClientRect();
    const double s = GetScale();
    const double W = doc->m_PageRect.Width(), H = doc->m_PageRect.Height();
    CDPoint o(W / 2 - m_DrawOutput.DPtoLP(rc.Width() / 2) / s,
              H / 2 - m_DrawOutput.DPtoLP(rc.Height() / 2) / s);
    const int changed = SetNewClientOrg(o);
    ResetMargins();
    SetScrollSizesAndPos();
    return changed;
}

CDSize CShowView::GetViewSizes() {
    CBaseDoc* doc = GetDocument();
    const double W = doc ? doc->m_PageRect.Width() : 0, H = doc ? doc->m_PageRect.Height() : 0;
    // Margins may be large after a pan far from the page; doubled as lengths, not as pixels.
    return CDSize(W + 2 * m_DrawOutput.DPtoLP(m_nHMargin), H + 2 * m_DrawOutput.DPtoLP(m_nVMargin));
}

namespace {

// Falls back to the parent for a view outside a frame window. The result can be null.
HWND FrameOf(CView* view) {
    if (CFrameWnd* frame = view->GetParentFrame()) return frame->m_hWnd;
    CWnd* parent = view->GetParent();
    return parent ? parent->m_hWnd : nullptr;
}

HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

} // namespace

// Adds the current scale and origin to the undo list, so call it once per change, after both have
// been set.
void CShowView::SetScrollSizesAndPos() {
    m_UndoViewSize.AddANewViewSize(GetScale(), GetClientOrg());
    SendRulerRange();
}

void CShowView::SendRulerRange() {
    CDSize sizes = GetViewSizes();
    CDRect client = ClientPageRect();
    // SendMessage returns only after the frame has handled the message, so the addresses of the
    // two locals hold. A posted message would read dead memory.
    if (HWND frame = FrameOf(this))
        ::SendMessage(frame, WM_RULERRANGE, reinterpret_cast<WPARAM>(&sizes),
                      reinterpret_cast<LPARAM>(&client));
}

// Shows a recorded view. It goes to SendRulerRange directly, since SetScrollSizesAndPos would
// record the step as a new view.
void CShowView::ShowViewSize(double scale, CDPoint origin) {
    SetNewScale(scale);
    SetNewClientOrg(origin);
    SendRulerRange();
    OnUpdate(nullptr, 0, nullptr);
}

void CShowView::ResetRulerBar() {
    if (!m_hWnd) return;
    CRect wr;
    // The rulers start from the corner of the whole window, borders included. With a border of 2
    // pixels that corner lies at (-2, -2) in client pixels.
    GetWindowRect(&wr);
    CPoint tl(wr.left, wr.top);
    ScreenToClient(&tl);
    CDPoint page = m_DrawOutput.CPtoPP(tl);
    const CDPoint user = PPtoUP(page);
    CBaseDoc* doc = GetDocument();
    RULERRESETINFO info{GetScale(), user.x, user.y, doc ? doc->m_nAxisType : 1};
    if (HWND frame = FrameOf(this)) ::SendMessage(frame, WM_RULERRESET, reinterpret_cast<WPARAM>(&info), 0);
}

// Type 0 reverses y, type 1 neither axis, type 2 both and type 3 only x. With the user origin at
// (100, 50), the page point (120, 30) becomes (20, 20) for type 0 and (-20, 20) for type 2. An
// unknown type or no document gives (0, 0).
CDPoint CShowView::PPtoUP(CDPoint& p) {
    CBaseDoc* doc = GetDocument();
    if (!doc) return CDPoint(0, 0);
    const double X = doc->m_UserOrg.x, Y = doc->m_UserOrg.y;
    switch (doc->m_nAxisType) {
    case 0:
        return CDPoint(p.x - X, Y - p.y);
    case 1:
        return CDPoint(p.x - X, p.y - Y);
    case 2:
        return CDPoint(X - p.x, Y - p.y);
    case 3:
        return CDPoint(X - p.x, p.y - Y);
    default:
        return CDPoint(0, 0);
    }
}

// The inverse of PPtoUP: with the origin (100, 50), (20, 20) of type 0 goes back to (120, 30). A
// change to one switch needs the matching change in the other.
CDPoint CShowView::UPtoPP(CDPoint& u) {
    CBaseDoc* doc = GetDocument();
    if (!doc) return CDPoint(0, 0);
    const double X = doc->m_UserOrg.x, Y = doc->m_UserOrg.y;
    switch (doc->m_nAxisType) {
    case 0:
        return CDPoint(X + u.x, Y - u.y);
    case 1:
        return CDPoint(X + u.x, Y + u.y);
    case 2:
        return CDPoint(X - u.x, Y - u.y);
    case 3:
        return CDPoint(X - u.x, Y + u.y);
    default:
        return CDPoint(0, 0);
    }
}

namespace {

// How many of a parameter record's points convert: type 0 two, the point types one.
int PointsOfType(int type, bool plusOne) {
    // With plusOne the record numbers its types one higher: its type 1 is type 0 here and holds
    // two points. Types that are not listed give 0, and their values pass unconverted.
    const int t = plusOne ? type - 1 : type;
    if (t == 0) return 2;
    if ((t >= 2 && t <= 8) || t == 10 || t == 11) return 1;
    return 0;
}

} // namespace

// Converts in place; point k lies in dValue[2k] and dValue[2k + 1]. The type is left alone, and
// the values after the points too.
void CShowView::PPtoUP(tagGRAPHPARA& para) {
    for (int k = 0; k < PointsOfType(para.nType, false); ++k) {
        CDPoint p(para.dValue[2 * k], para.dValue[2 * k + 1]);
        const CDPoint u = PPtoUP(p);
        para.dValue[2 * k] = u.x;
        para.dValue[2 * k + 1] = u.y;
    }
}

// Expects types one higher than the other direction does. A record straight from PPtoUP does not
// fit: its type 0 counts as -1 here and no point is converted.
void CShowView::UPtoPP(tagGRAPHPARA& para) {
    for (int k = 0; k < PointsOfType(para.nType, true); ++k) {
        CDPoint u(para.dValue[2 * k], para.dValue[2 * k + 1]);
        const CDPoint p = UPtoPP(u);
        para.dValue[2 * k] = p.x;
        para.dValue[2 * k + 1] = p.y;
    }
}

double CShowView::GetHandleSize() {
    // The size in pixels is fixed, so the page length returned shrinks as the scale grows.
    return m_DrawOutput.CPtoPP(m_nHandleSize);
}

COLORREF CShowView::GetCurColor() {
    return COLORREF(::SendMessage(MainWindow(), WM_GETCURCOLOR, 0, 0));
}

tagELEATTRIBUTE CShowView::GetCurEleAttribute() {
    tagELEATTRIBUTE attr{};
    attr.colorIndex = int32_t(::SendMessage(MainWindow(), WM_GETCURATTRA, 0, 0));
    attr.reserved = 0;
    // The colour index comes back as the message result, but a double does not fit there, so the
    // width is written through the address. It stays 0 if nobody answers.
    double width = 0;
    ::SendMessage(MainWindow(), WM_GETCURATTRB, reinterpret_cast<WPARAM>(&width), 0);
    attr.lineWidth = width;
    return attr;
}

// Fills the parameter bars from the first selected element alone, whatever the size of the
// selection.
void CShowView::ResetParas(CSingleEleDoc* doc) {
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    // An empty selection sends a null record, and the focus stays where it is.
    if (book.GetSelEleNumbers() == 0) {
        ::SendMessage(MainWindow(), WM_SETGRAPHPARABAR, 0, 0);
        return;
    }
    const int id = book.GetSelEleID(0);
    CBaseSet* set = book.GetRelBaseSet(id);
    if (!set) return;
    const int index = book.GetEleRecord(id).nIndexInSet;
    if (set->GetSetType() == kSetGraph) {
        tagGRAPHPARA para{};
        book.GetRelGraphSet(id)->GetGraphPara(index, para);
        // para is a local copy, so turning it into user coordinates leaves the document's element
        // unchanged.
        PPtoUP(para);
        ::SendMessage(MainWindow(), WM_SETGRAPHPARABAR, 0, reinterpret_cast<LPARAM>(&para));
    } else if (set->GetSetType() == kSetText) {
        tagSTRINGINPUT para{};
        book.GetRelTextSet(id)->GetTextPara(index, para);
        ::SendMessage(MainWindow(), WM_SETARRANGEBAR, 0, reinterpret_cast<LPARAM>(&para));
    } else {
        return;
    }
    // Reached only after a graph or text record was sent: the keyboard then goes to the view.
    if (m_hWnd && CWnd::GetFocus() != this) SetFocus();
}

// ---- Double buffering ---------------------------------------------------------------------------

BOOL CShowView::CreateViewBitmap(CBitmap* bitmap, CDC* dc, int width, int height) {
    // dc must be the window's DC. A new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    return bitmap->CreateCompatibleBitmap(dc, width, height);
}

BOOL CShowView::CreateMemDC(CDC* memDC, CDC* dc) {
    return memDC->CreateCompatibleDC(dc);
}

// The order is the layering: the page frame lies at the bottom, the grid above it and the
// unselected elements on top.
void CShowView::RenderBackground(CDC* dc, CDRect area) {
    CBaseDoc* doc = GetDocument();
    DrawFrame(dc, area);
    if (doc && doc->m_bShowGrid) {
        // The grid over the whole window, so that its dots keep their places whatever part is
        // rebuilt; the DC's clip keeps it to the part.
        CDRect client = ClientPageRect();
        DrawBackGrid(dc, &m_DrawOutput, client, doc->m_PageRect, doc->m_BackGrid);
    }
    DrawUnSlctPage(dc, &m_DrawOutput, area, m_nCurrPage);
}

void CShowView::RenderSelection(CDC* dc, CDRect area) {
    DrawSlctPage(dc, &m_DrawOutput, area, m_nCurrPage);
}

// Makes sure that the bitmap covers the client area. made reports a new bitmap, whose pixels are
// undefined until all of it is drawn. On failure the old bitmap is already gone and the pointer is
// null, which Redraw and CopyBitmaps test.
bool CShowView::EnsureViewBitmap(CBitmap*& bitmap, CDC* dc, const CRect& rc, bool& made) {
    made = false;
    if (bitmap) {
        const CSize dim = bitmap->GetBitmapDimension();
        // A larger bitmap is kept: one of 800 by 600 serves a window of 700 by 500, but a window
        // of 900 by 500 needs a new one.
        if (dim.cx >= rc.Width() && dim.cy >= rc.Height()) return true;
        delete bitmap;
        bitmap = nullptr;
    }
    auto fresh = std::make_unique<CBitmap>();
    if (rc.Width() < 1 || rc.Height() < 1 || !CreateViewBitmap(fresh.get(), dc, rc.Width(), rc.Height())) {
        AfxMessageBox(kMemDCFails);
        return false;
    }
    // GetBitmapDimension returns only what was stored here. Without this the size would read as 0
    // and the bitmap would be made anew on each call.
    fresh->SetBitmapDimension(rc.Width(), rc.Height());
    bitmap = fresh.release();
    made = true;
    return true;
}

// area is in page units; null stands for the whole window. Only the pixels of the part are cleared
// and redrawn, the others keep what they showed.
void CShowView::PrepareUnSlctBmp(CDRect* area) {
    if (!m_hWnd) return;
    const CRect rc = ClientRect();
    CClientDC clientDC(this);
    bool made = false;
    if (!EnsureViewBitmap(m_pUnSlctBmp, &clientDC, rc, made)) return;
    // A new bitmap has no earlier pixels to keep, so a request for a part becomes one for the
    // whole.
    if (made) area = nullptr;
    CDC memDC;
    if (!CreateMemDC(&memDC, &clientDC)) {
        AfxMessageBox(kMemDCFails);
        return;
    }
    SelectedBitmap keep(memDC, m_pUnSlctBmp);
    CRect pixels = rc;
    // Drawn 2 pixels beyond the window, as a strip uncovered by a scroll is: a line just outside
    // the window that rounds onto its border pixels is drawn either way.
    CRect beyond = rc;
    beyond.InflateRect(2, 2);
    CDRect pageArea = Normalized(m_DrawOutput.CPtoPP(beyond));
    if (area) {
        const CDRect a = Normalized(*area);
        pixels = m_DrawOutput.PPtoCP(a);
        // The rounded width can end the rectangle one pixel short of its far corner's pixel,
        // where an outline along the right or bottom side is drawn: the part takes that pixel.
        const CPoint farCorner = m_DrawOutput.PPtoCP(CDPoint(a.right, a.bottom));
        pixels.right = std::max(pixels.right, farCorner.x + 1);
        pixels.bottom = std::max(pixels.bottom, farCorner.y + 1);
        pixels.InflateRect(1, 1);
        // Drawn 2 pixels beyond the part too: an outline running out of it is cut outside it,
        // and keeps its pixels on the part's border.
        CRect around = pixels;
        around.InflateRect(2, 2);
        pageArea = Normalized(m_DrawOutput.CPtoPP(around));
    }
    // The clip holds the exact part while pageArea is larger, so elements are drawn beyond it
    // without touching neighbouring pixels that were not cleared.
    memDC.IntersectClipRect(&pixels);
    memDC.FillSolidRect(&pixels, RGB(255, 255, 255));
    RenderBackground(&memDC, pageArea);
}

// Always drawn whole, unlike the page bitmap, which can be rebuilt in part.
void CShowView::PrepareSlctBmp() {
    if (!m_hWnd) return;
    const CRect rc = ClientRect();
    CClientDC clientDC(this);
    bool made = false;
    if (!EnsureViewBitmap(m_pSlctBmp, &clientDC, rc, made)) return;
    CDC memDC;
    if (!CreateMemDC(&memDC, &clientDC)) {
        AfxMessageBox(kMemDCFails);
        return;
    }
    SelectedBitmap keep(memDC, m_pSlctBmp);
    memDC.IntersectClipRect(&rc);
    // White is required here: the bitmap is combined with SRCAND, and white leaves the page's
    // pixels as they are.
    memDC.FillSolidRect(&rc, RGB(255, 255, 255));
    CRect beyond = rc;
    beyond.InflateRect(2, 2);
    RenderSelection(&memDC, Normalized(m_DrawOutput.CPtoPP(beyond)));
}

// Shifts along one axis per call; x wins when both are set. The view's origin must already be the
// new one, because the uncovered strip is drawn through m_DrawOutput.
void CShowView::MoveBitmap(CBitmap* bitmap, CPoint shift, int selected) {
    if (!bitmap || !m_hWnd) return;
    const CRect rc = ClientRect();
    const int w = rc.Width(), h = rc.Height();
    CRect strip;
    int dx = 0, dy = 0;
    if (std::abs(shift.x) >= 1) {
        dx = shift.x;
        // In a window 800 wide a shift of 30 uncovers 0 to 30 and a shift of -30 uncovers 770 to
        // 800. The limits keep the strip inside the window when the shift is longer than it.
        strip = dx > 0 ? CRect(0, 0, std::min(dx, w), h) : CRect(std::max(0, w + dx), 0, w, h);
    } else if (std::abs(shift.y) >= 1) {
        dy = shift.y;
        strip = dy > 0 ? CRect(0, 0, w, std::min(dy, h)) : CRect(0, std::max(0, h + dy), w, h);
    } else {
        return;
    }
    CClientDC clientDC(this);
    CDC memDC;
    if (!CreateMemDC(&memDC, &clientDC)) {
        AfxMessageBox(kMemDCFails);
        return;
    }
    SelectedBitmap keep(memDC, bitmap);
    // In place: an overlapping copy reads from a snapshot of the source.
    memDC.BitBlt(dx, dy, w, h, &memDC, 0, 0, SRCCOPY);
    // The clip must follow the copy, which would otherwise be confined to the strip. The strip
    // still holds old pixels and is cleared before it is drawn.
    memDC.IntersectClipRect(&strip);
    memDC.FillSolidRect(&strip, RGB(255, 255, 255));
    CRect inflated = strip;
    inflated.InflateRect(2, 2);
    const CDRect area = Normalized(m_DrawOutput.CPtoPP(inflated));
    if (selected == 1)
        RenderSelection(&memDC, area);
    else
        RenderBackground(&memDC, area);
}

// Draws the page frame, then a grey shadow along the right and bottom sides. The shadow is set in
// pixels, so it keeps its width at any scale.
void CShowView::DrawFrame(CDC* dc, CDRect& clip) {
    CBaseDoc* doc = GetDocument();
    if (!dc || !doc) return;
    m_DrawOutput.DrawFrame(dc, clip, doc->m_PageRect);
    const CRect page = m_DrawOutput.PPtoCP(doc->m_PageRect);
    CPen pen(PS_SOLID, 1, RGB(192, 192, 192));
    CBrush brush(RGB(192, 192, 192));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(page.right + 1, page.top + 5, page.right + 5, page.bottom + 5);
    dc->Rectangle(page.left + 5, page.bottom + 2, page.right + 5, page.bottom + 5);
    // The old objects go back before pen and brush are destroyed; GDI does not delete an object
    // that is still selected in a DC.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Draws only where clip and page overlap, and nothing if they do not. Both may have reversed
// sides.
void CShowView::DrawBackGrid(CDC* dc, CDrawOutput* output, CDRect& clip, CDRect& page, tagBACKGRID& grid) {
    if (!dc || !output) return;
    CDRect visible;
    if (!visible.IntersectRect(Normalized(clip), Normalized(page))) return;
    const COLORREF colour = grid.rgb;
    // In fill-out mode the grid colour fills the visible part of the page and no lines are drawn.
    if (output->IsFillOut()) {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush brush(colour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        output->FillRectangle(dc, visible, visible);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        return;
    }
    CPen pen(PS_DOT, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    const CDRect p = Normalized(page);
    // The lines are drawn in pixels, each starting a whole number of dot periods from the page's
    // edge, so that a part drawn on its own (a strip uncovered by a scroll) has its dots where a
    // full drawing has them.
    const CPoint pageLT = output->PPtoCP(CDPoint(p.left, p.top)),
                 pageRB = output->PPtoCP(CDPoint(p.right, p.bottom));
    const CPoint visLT = output->PPtoCP(CDPoint(visible.left, visible.top));
    const CPoint visRB = output->PPtoCP(CDPoint(visible.right, visible.bottom));
    // With the page's edge at pixel 10 and the visible part from 25, the line starts at 10 + 15 /
    // 6 * 6 = 22, two whole periods from the edge. It may start a little outside the visible part.
    const auto anchored = [](int pageEdge, int visibleEdge) {
        if (visibleEdge <= pageEdge) return pageEdge;
        return pageEdge + (visibleEdge - pageEdge) / kDotPeriod * kDotPeriod;
    };
    const auto lines = [&](double spacing, double origin, double from, double to, double visFrom,
                           double visTo, bool horizontal) {
        // A spacing of 0, below 0 or not a number would give no usable line index, so no lines are
        // drawn.
        if (!(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(origin)) return;
        if (output->LPtoDP(spacing) <= 2) return;
        // Indices of the lines the page holds, only those meeting the visible part.
        const double first = std::trunc((from - origin) / spacing),
                     last = std::trunc((to - origin) / spacing);
        // With spacing 10, origin 0, a page from 0 to 200 and 43 to 78 visible, the indices run
        // from 3 to 9. The spare one at each end allows for rounding, and the test in the loop
        // leaves 50, 60 and 70.
        const double lo = std::max(first, std::floor((visFrom - origin) / spacing) - 1);
        const double hi = std::min(last, std::ceil((visTo - origin) / spacing) + 1);
        // Bounds the loop when the spacing is tiny against the visible part.
        if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo > 1e6) return;
        for (double i = lo; i <= hi; ++i) {
            const double v = origin + i * spacing;
            if (v < visFrom || v > visTo) continue;
            if (horizontal) {
                const int y = output->PPtoCP(CDPoint(p.left, v)).y;
                dc->MoveTo(anchored(pageLT.x, visLT.x), y);
                dc->LineTo(std::min(pageRB.x, visRB.x), y);
            } else {
                const int x = output->PPtoCP(CDPoint(v, p.top)).x;
                dc->MoveTo(x, anchored(pageLT.y, visLT.y));
                dc->LineTo(x, std::min(pageRB.y, visRB.y));
            }
        }
    };
    // The vertical spacing belongs to the horizontal lines, whose positions are y values; the
    // second call is the reverse.
    lines(grid.vSpacing, grid.originY, p.top, p.bottom, visible.top, visible.bottom, true);
    lines(grid.hSpacing, grid.originX, p.left, p.right, visible.left, visible.right, false);
    dc->SelectObject(old);
}

// part is in client pixels and serves as source and target alike, as the bitmaps start at the
// client's corner. Hint lines and the centre mark are not drawn again here. FALSE means that a
// bitmap, the window or the memory DC was not there.
BOOL CShowView::CopyBitmaps(const CRect& part) {
    if (!m_pUnSlctBmp || !m_pSlctBmp || !m_hWnd) return FALSE;
    CClientDC dc(this);
    CDC memDC;
    if (!CreateMemDC(&memDC, &dc)) return FALSE;
    {
        SelectedBitmap keep(memDC, m_pUnSlctBmp);
        dc.BitBlt(part.left, part.top, part.Width(), part.Height(), &memDC, part.left, part.top, SRCCOPY);
    }
    SelectedBitmap keep(memDC, m_pSlctBmp);
    // SRCAND keeps the page wherever the selection bitmap is white. A blue selection line stays
    // blue over white and turns black over pure red.
    dc.BitBlt(part.left, part.top, part.Width(), part.Height(), &memDC, part.left, part.top, SRCAND);
    return TRUE;
}

void CShowView::Redraw(CDC* dc) {
    if (!dc || !m_hWnd) return;
    if (m_DrawOutput.IsFillOut()) {
        // There is no direct drawing to dc in this mode; the repaint comes later through OnDraw.
        Invalidate(TRUE);
        return;
    }
    if (!m_pUnSlctBmp || !m_pSlctBmp) return;
    CDC memDC;
    if (!CreateMemDC(&memDC, dc)) return;
    // Hiding counts up, so each HideCaret needs its ShowCaret. The early returns all stand before
    // this line; a return added below it would leave the caret hidden.
    HideCaret();
    const CRect rc = ClientRect();
    {
        SelectedBitmap keep(memDC, m_pUnSlctBmp);
        dc->BitBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
    }
    {
        SelectedBitmap keep(memDC, m_pSlctBmp);
        dc->BitBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, SRCAND);
    }
    // Hint lines and the centre mark lie over the finished picture and are in neither bitmap, so
    // moving them needs no rebuild.
    if (CBaseDoc* doc = GetDocument()) {
        CDRect client = ClientPageRect();
        doc->m_HintLineSet.Draw(dc, &m_DrawOutput, client);
        if (doc->m_bShowOrg) doc->DrawCenterPoint(dc, &m_DrawOutput, client);
    }
    ShowCaret();
}

// ---- View calls -----------------------------------------------------------------------------------

BOOL CShowView::PreCreateWindow(CREATESTRUCT& cs) {
    return CView::PreCreateWindow(cs);
}

void CShowView::OnInitialUpdate() {
    // Without a usable client area or page there is nothing to draw yet; a later OnUpdate builds
    // the bitmaps.
    if (!SetSplcScaleTypePara(1)) return;
    ResetRulerBar();
    PrepareUnSlctBmp(nullptr);
    PrepareSlctBmp();
    CClientDC dc(this);
    Redraw(&dc);
}

// The hint decides what pHint is. 1 fits the page anew and ignores it; 2 takes it as a CRect in
// client pixels; any other value takes it as a CDRect in page units. It is never a real CObject,
// so a wrong hint number misreads memory. A null pointer rebuilds the whole window.
void CShowView::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
    if (lHint == 1) SetSplcScaleTypePara(1);
    ResetRulerBar();
    if (!m_hWnd) return;
    if (m_DrawOutput.IsFillOut()) {
        Invalidate(TRUE);
        return;
    }
    if (lHint == 1) {
        PrepareUnSlctBmp(nullptr);
    } else if (lHint == 2 && pHint) {
        CDRect area = Normalized(m_DrawOutput.CPtoPP(*reinterpret_cast<const CRect*>(pHint)));
        PrepareUnSlctBmp(&area);
    } else {
        PrepareUnSlctBmp(reinterpret_cast<CDRect*>(pHint));
    }
    // The selection is rebuilt whole even when only a part of the page was. The result is painted
    // at once, without waiting for a paint message.
    PrepareSlctBmp();
    CClientDC dc(this);
    Redraw(&dc);
}

void CShowView::OnDraw(CDC* pDC) {
    CBaseDoc* doc = GetDocument();
    if (!pDC || !doc) return;
    // On screen the view's own mapping is used; for the printer a separate one is built below, so
    // printing leaves the window's scale and origin alone.
    if (!pDC->IsPrinting()) {
        CDRect client = ClientPageRect();
        if (m_DrawOutput.IsFillOut()) {
            if (doc->m_bShowGrid) DrawBackGrid(pDC, &m_DrawOutput, client, doc->m_PageRect, doc->m_BackGrid);
            DrawPage(pDC, &m_DrawOutput, client, m_nCurrPage, 1);
        } else {
            Redraw(pDC);
        }
        if (doc->m_bShowOrg) doc->DrawCenterPoint(pDC, &m_DrawOutput, client);
        doc->m_HintLineSet.Draw(pDC, &m_DrawOutput, client);
        return;
    }
    CDrawOutput out;
    out.SetDrawStatus(1);
    out.SetShowScale(m_dPrintRatio);
    // Outline printing is the opposite of filling, hence the reversed values.
    out.SetFillOut(m_bPrintOutline == 1 ? 0 : 1);
    out.SetDeviceRes(pDC->GetDeviceCaps(HORZSIZE), pDC->GetDeviceCaps(HORZRES));
    // The print area's corner takes the place of the window's origin, so it lands at the start of
    // the sheet's printable area.
    out.SetClientOrg(CDPoint(m_rectPrint.left, m_rectPrint.top));
    CDRect rect = m_rectPrint;
    // A negative print colour means all colours, and outline printing ignores the chosen one.
    // Printing a single colour leaves the grid out.
    if (m_nPrintColor < 0 || m_bPrintOutline == 1) {
        if (doc->m_bShowGrid) DrawBackGrid(pDC, &out, rect, doc->m_PageRect, doc->m_BackGrid);
        DrawPage(pDC, &out, rect, m_nCurrPage, 0);
    } else {
        DrawPageSlctColor(pDC, &out, rect, m_nCurrPage, m_nPrintColor, m_bPrintPureColor);
    }
}

// ---- Messages -----------------------------------------------------------------------------------

BOOL CShowView::OnMouseWheel(UINT, short delta, CPoint point) {
    // The wheel message gives screen coordinates, while the mapping expects client pixels.
    ScreenToClient(&point);
    CDPoint p = m_DrawOutput.CPtoPP(point);
    const double d = delta;
    // A notch of 120 multiplies the scale by 1.1 and a notch of -120 divides it by 1.1, so equal
    // turns in both directions cancel out. The divisor is never below 1, so no turn can make the
    // scale zero or negative.
    const double s = d >= 0 ? GetScale() * (1 + d / 1200) : GetScale() / (1 - d / 1200);
    ResetbyPointFix(p, s);
    return 0;
}

// Brings the window to position / range of the page with its margins. Position 0 puts the origin
// one margin before the page. Scrolling adds nothing to the undo list.
void CShowView::ScrollTo(int position, int range, bool horizontal) {
    CBaseDoc* doc = GetDocument();
    if (!doc || range <= 0 || !m_hWnd) return;
    const double side = horizontal ? doc->m_PageRect.Width() : doc->m_PageRect.Height();
    const int margin = horizontal ? m_nHMargin : m_nVMargin;
    const double target =
        (side + 2 * m_DrawOutput.DPtoLP(margin)) * position / range - m_DrawOutput.DPtoLP(margin);
    CDPoint o = GetClientOrg();
    const double old = horizontal ? o.x : o.y;
    const CDRect client = ClientPageRect();
    const double window = horizontal ? client.Width() : client.Height();
    // After a move of more than one window no pixel of the old picture can be used again, so the
    // whole view is rebuilt.
    if (std::fabs(old - target) > window) {
        (horizontal ? o.x : o.y) = target;
        SetNewClientOrg(o);
        OnUpdate(nullptr, 0, nullptr);
        return;
    }
    // Positive when the picture moves right or down. A move that rounds to 0 pixels ends here with
    // the origin unchanged.
    const int k = m_DrawOutput.PPtoCP(old - target);
    if (k == 0) return;
    {
        // The shift needs a memory DC; without one the view stays as it is.
        CClientDC dc(this);
        CDC probe;
        if (!m_pUnSlctBmp || !m_pSlctBmp || !CreateMemDC(&probe, &dc)) {
            AfxMessageBox(kMemDCFails);
            return;
        }
    }
    (horizontal ? o.x : o.y) = old - m_DrawOutput.CPtoPP(k);
    // The origin moves by the k whole pixels, not to the exact target, so that the shifted pixels
    // and newly drawn ones agree. It is set before MoveBitmap, which draws the strip with it.
    SetNewClientOrg(o);
    const CPoint shift = horizontal ? CPoint(k, 0) : CPoint(0, k);
    MoveBitmap(m_pUnSlctBmp, shift, 0);
    // The selection is drawn in dotted pens whose dots run from each line's first pixel, and a
    // line starting left of or above the window starts a pixel apart once shifted (the mapping
    // rounds toward zero): it is drawn again whole, as a full repaint draws it. It holds few
    // elements.
    PrepareSlctBmp();
    CClientDC dc(this);
    Redraw(&dc);
    ResetRulerBar();
}

LRESULT CShowView::OnHintLineDraw(WPARAM kind, LPARAM lParam) {
    // The low word holds x and the high word y, in client pixels.
    CPoint px(LOWORD(lParam), HIWORD(lParam));
    CDPoint p = m_DrawOutput.CPtoPP(px);
    const CRect rc = ClientRect();
    {
        CClientDC dc(this);
        CPen pen(PS_DOT, 1, RGB(0, 0, 255));
        CPen* old = dc.SelectObject(&pen);
        // With R2_NOTXORPEN a second drawing of the same line restores the pixels. The sender
        // removes a line by sending the same position again before it sends the next.
        const int rop = dc.SetROP2(R2_NOTXORPEN);
        if (kind == 2) {
            dc.MoveTo(px.x, rc.top);
            dc.LineTo(px.x, rc.bottom);
        } else {
            dc.MoveTo(rc.left, px.y);
            dc.LineTo(rc.right, px.y);
        }
        dc.SetROP2(rop);
        dc.SelectObject(old);
    }
    CDPoint user = PPtoUP(p);
    if (HWND main = MainWindow()) ::SendMessage(main, WM_CURSORMOVED, reinterpret_cast<WPARAM>(&user), 0);
    // The frame is told separately only if it is not the main window, so no window gets the
    // position twice.
    if (HWND frame = FrameOf(this); frame && frame != MainWindow())
        ::SendMessage(frame, WM_CURSORMOVED, reinterpret_cast<WPARAM>(&user), 0);
    return 1;
}

LRESULT CShowView::OnHintLineDown(WPARAM kind, LPARAM lParam) {
    CPoint px(LOWORD(lParam), HIWORD(lParam));
    const CDPoint p = m_DrawOutput.CPtoPP(px);
    if (CBaseDoc* doc = GetDocument()) {
        // The message and the hint line set number the kinds differently: 2 is a vertical line
        // here and becomes kind 0 with an x; any other is horizontal and becomes kind 1 with a y.
        if (kind == 2)
            doc->m_HintLineSet.AddNewHintLine(p.x, 0);
        else
            doc->m_HintLineSet.AddNewHintLine(p.y, 1);
    }
    // Hint 3 has no case of its own in OnUpdate and, with a null pointer, redraws everything.
    OnUpdate(nullptr, 3, nullptr);
    return 1;
}

// Answers the messages that frame, rulers and tools send to the view. Several carry addresses in
// their parameters, which are read or written during the call, so they must be sent and not
// posted.
LRESULT CShowView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_VIEWHSCROLL:
    case WM_VIEWVSCROLL:
        ScrollTo(int(wParam), int(lParam), message == WM_VIEWHSCROLL);
        return 1;
    case WM_GETPAGEINFO:
        if (CBaseDoc* doc = GetDocument(); doc && lParam)
            *reinterpret_cast<CDRect*>(lParam) = doc->m_PageRect;
        return 1;
    case WM_SETNEWPAGE:
        // The current page is not rebuilt if it is asked for again. After a real change the frame
        // is told last, when the new page is already on screen.
        if (int(lParam) != m_nCurrPage) {
            m_nCurrPage = int(lParam);
            PrepareUnSlctBmp(nullptr);
            PrepareSlctBmp();
            {
                CClientDC dc(this);
                Redraw(&dc);
            }
            if (HWND frame = FrameOf(this)) ::SendMessage(frame, WM_PAGECHANGED, WPARAM(m_nCurrPage), 0);
        }
        return 1;
    case WM_PPTOCPRECT: {
        if (!wParam || !lParam) return 1;
        const CRect r = m_DrawOutput.PPtoCP(*reinterpret_cast<const CDRect*>(lParam));
        // The pixel rectangle goes out as four 32-bit integers: left, top, right, bottom. The page
        // rectangle comes in through lParam.
        auto* out = reinterpret_cast<int32_t*>(wParam);
        out[0] = r.left;
        out[1] = r.top;
        out[2] = r.right;
        out[3] = r.bottom;
        return 1;
    }
    case WM_CPTOPPRECT:
        // The parameters keep their roles from the message above but the data runs the other way:
        // pixels are read from wParam and page units are written to lParam.
        if (wParam && lParam)
            *reinterpret_cast<CDRect*>(lParam) =
                Normalized(m_DrawOutput.CPtoPP(*reinterpret_cast<const CRect*>(wParam)));
        return 1;
    case WM_INVERTRGN:
        if (lParam) {
            CClientDC dc(this);
            // Inverting the same region a second time brings the old pixels back.
            dc.InvertRgn(reinterpret_cast<CRgn*>(lParam));
        }
        return 1;
    case WM_GETCURRPAGE:
        return m_nCurrPage;
    case WM_ERASEBACKGROUND:
        return 1;
    case WM_CLEANREDRAW:
    case WM_DIRTYREDRAW: {
        // wParam points to left, top, right and bottom in client pixels. A result of 0 means that
        // nothing was copied, and m_bDirty then keeps its value.
        if (!wParam) return 0;
        const auto* r = reinterpret_cast<const int32_t*>(wParam);
        if (!CopyBitmaps(CRect(r[0], r[1], r[2], r[3]))) return 0;
        m_bDirty = message == WM_DIRTYREDRAW;
        return 1;
    }
    case WM_ALLREDRAW:
        // Hint 2 with a null pointer falls through to a rebuild of the whole window.
        OnUpdate(nullptr, 2, nullptr);
        return 0;
    // Lends out a memory DC that holds the selection bitmap. The receiver owns it until it sends
    // both values back with WM_ERASEMEMDC; until then the bitmap cannot be selected elsewhere, so
    // the view must not redraw.
    case WM_GETMEMDC: {
        auto dc = std::make_unique<CDC>();
        CClientDC clientDC(this);
        // The result is 1 here too and the outputs stay untouched, so a caller can tell a failure
        // only by having set them to null before.
        if (!m_pSlctBmp || !wParam || !lParam || !CreateMemDC(dc.get(), &clientDC)) {
            AfxMessageBox(kMemDCFails);
            return 1;
        }
        *reinterpret_cast<CGdiObject**>(lParam) = dc->SelectObject(m_pSlctBmp);
        *reinterpret_cast<CDC**>(wParam) = dc.release();
        return 1;
    }
    case WM_ERASEMEMDC: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!dc) return 1;
        // The former object goes back first, which frees the selection bitmap for the view before
        // the DC is deleted.
        if (lParam) dc->SelectObject(reinterpret_cast<CGdiObject*>(lParam));
        delete dc;
        return 1;
    }
    case WM_GETDRAWOUTPUT:
        // Hands out the address of the view's own member: it stays owned by the view, and changes
        // made through it act on the window.
        if (lParam) *reinterpret_cast<CDrawOutput**>(lParam) = &m_DrawOutput;
        return 1;
    case WM_HINTLINEDRAW:
        return OnHintLineDraw(wParam, lParam);
    case WM_HINTLINEDOWN:
        return OnHintLineDown(wParam, lParam);
    default:
        return CView::WindowProc(message, wParam, lParam);
    }
}

// ---- Commands -----------------------------------------------------------------------------------

namespace {

bool IsFitCommand(UINT id) {
    return id == ID_VIEW_WHOLEPAGE || id == ID_VIEW_PAGEWIDTH || id == ID_VIEW_PAGEHEIGHT;
}

} // namespace

// FALSE leaves an id that is neither a fit nor a fixed ratio to the other handlers on the command
// route.
BOOL CShowView::OnViewRatioCommand(UINT id) {
    if (IsFitCommand(id))
        OnViewFit(id);
    else if (RatioOf(id) > 0)
        OnViewRatio(id);
    else
        return FALSE; // another command of the range
    return TRUE;
}

void CShowView::OnViewRatio(UINT id) {
    // The scale must come first, as the centring computes the origin from it.
    SetNewScale(RatioOf(id));
    SetNewScaleType(0);
    ResetbyPageCenterToClientCenter();
    OnUpdate(nullptr, 0, nullptr);
}

void CShowView::OnViewFit(UINT id) {
    // The fit types are 1 for the whole page, 2 for its width and 3 for its height;
    // OnUpdateViewRatio compares with the same numbers.
    SetSplcScaleTypePara(id == ID_VIEW_WHOLEPAGE ? 1 : id == ID_VIEW_PAGEWIDTH ? 2 : 3);
    OnUpdate(nullptr, 0, nullptr);
}

void CShowView::OnUpdateViewRatio(CCmdUI* pCmdUI) {
    // A ratio is checked only for a free scale. When a fit happens to give exactly 1.0, the fit
    // command carries the mark and not the 100 percent one.
    const UINT id = pCmdUI->m_nID;
    int check = 0;
    if (id == ID_VIEW_WHOLEPAGE)
        check = m_nScaleType == 1;
    else if (id == ID_VIEW_PAGEWIDTH)
        check = m_nScaleType == 2;
    else if (id == ID_VIEW_PAGEHEIGHT)
        check = m_nScaleType == 3;
    else if (const double v = RatioOf(id); v > 0)
        check = m_nScaleType == 0 && std::fabs(GetScale() - v) < 0.00001;
    else {
        pCmdUI->ContinueRouting(); // another command of the range
        return;
    }
    pCmdUI->SetCheck(check);
}

void CShowView::OnViewPrevious() {
    if (!m_UndoViewSize.CanUndo()) return;
    double s = GetScale();
    CDPoint o = GetClientOrg();
    // The step is shown through ShowViewSize, so moving back and forth adds no records of its own.
    m_UndoViewSize.DoUndo(s, o);
    ShowViewSize(s, o);
}

void CShowView::OnViewNext() {
    if (!m_UndoViewSize.CanRedo()) return;
    double s = GetScale();
    CDPoint o = GetClientOrg();
    m_UndoViewSize.DoRedo(s, o);
    ShowViewSize(s, o);
}

void CShowView::OnViewAllObjects() {
    if (CBaseDoc* doc = GetDocument()) {
        // Zooms to the rectangle of the current page's objects; if it has no width or height,
        // ResetbyMaxRect leaves the view as it is.
        CDRect r = doc->GetAllOutRect(m_nCurrPage);
        ResetbyMaxRect(r);
    }
}

void CShowView::OnViewZoom(UINT id) {
    const CRect rc = ClientRect();
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint q(cursor.x, cursor.y);
    ScreenToClient(&q);
    // The command may come from a menu or a key while the cursor is outside the view; the window's
    // centre is then the fixed point.
    if (!rc.PtInRect(q)) q = CPoint(rc.Width() / 2, rc.Height() / 2);
    const CDPoint p = m_DrawOutput.CPtoPP(q);
    // Doubles or halves the scale. Above 512 ResetbyPointFix refuses, so zooming in from 300
    // leaves the view at 300.
    ResetbyPointFix(p, id == ID_VIEW_ZOOMIN ? GetScale() * 2 : GetScale() / 2);
}
