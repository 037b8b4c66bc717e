/*
 * Previews a print job: the view draws each page once into a sheet-sized image through a DC with
 * the printer's measures, and a popup window shows those images, reduced to fit or at full size,
 * under a toolbar. StartPrintPreview runs the job, opens the window and hands it over; after that
 * WindowProc turns clicks and keys into changes of page, zoom and scroll. Page positions are
 * worked out afresh from the client size and that state. However the window is destroyed,
 * WM_DESTROY leads to EndPreview, which restores the owner and tells the view.
 */
#include "platform/ui/printpreview.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/ddx.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

namespace {

constexpr int kMargin = 8;     // around the pages in the page area
constexpr int kBarMargin = 2;  // around the buttons in the toolbar
constexpr int kSeparator = 8;  // width of a separator
constexpr int kArrowStep = 32; // pixels an arrow key moves a zoomed page
constexpr COLORREF kFace = RGB(192, 192, 192), kArea = RGB(128, 128, 128);

} // namespace

CPrintPreviewWnd::CPrintPreviewWnd(CView* view, const gdi::DeviceCaps& printer, std::vector<QImage> pages)
    : m_pView(view), m_printer(printer), m_pages(std::move(pages)) {
    m_attribDC.AttachSurface(&m_attribSurface);
    m_attribDC.SetDevice(m_printer, TRUE);
    m_scaled.resize(m_pages.size());
}

CPrintPreviewWnd::~CPrintPreviewWnd() = default;

BOOL CPrintPreviewWnd::Open(const platform::ui::ToolbarTemplate& toolbar, UINT bitmapId, CWnd* owner,
                            const CPrintInfo& info) {
    m_info = info;
    // The caller's info points to a DC that lives only as long as StartPrintPreview; this one
    // lasts until EndPreview passes it to the view.
    m_info.m_pPrinterDC = &m_attribDC;
    if (toolbar.buttonWidth > 0 && toolbar.buttonHeight > 0 && toolbar.buttonWidth <= 256 &&
        toolbar.buttonHeight <= 256) {
        m_imageW = toolbar.buttonWidth;
        m_imageH = toolbar.buttonHeight;
    }
    // The images of the buttons, one after another in the bitmap; none when it cannot be read.
    CBitmap bitmap;
    if (bitmap.LoadBitmap(bitmapId)) {
        BITMAP bm{};
        bitmap.GetBitmap(&bm);
        if (bm.bmWidth > 0 && bm.bmHeight > 0) {
            m_images = QImage(bm.bmWidth, bm.bmHeight, QImage::Format_RGB32);
            if (!m_images.isNull()) {
                m_images.fill(Qt::white);
                CDC to, from;
                to.AttachSurface(&m_images);
                from.CreateCompatibleDC(nullptr);
                CBitmap* old = from.SelectObject(&bitmap);
                to.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &from, 0, 0, SRCCOPY);
                from.SelectObject(old);
            }
        }
    }
    // Four pixels on each side of the image: a 16 by 15 image gives a button of 24 by 23 and a bar
    // 27 high.
    const int bw = m_imageW + 8, bh = m_imageH + 8;
    int x = kBarMargin, image = 0;
    for (UINT id : toolbar.buttons) {
        Button b;
        b.id = id;
        // Id 0 is a separator and uses up no image, so a button, a separator and a button take
        // images 0 and 1.
        if (id == 0) {
            b.rect = CRect(x, kBarMargin, x + kSeparator, kBarMargin + bh);
        } else {
            b.image = image++;
            b.rect = CRect(x, kBarMargin, x + bw, kBarMargin + bh);
        }
        x = b.rect.right;
        m_buttons.push_back(b);
    }
    m_barHeight = bh + 2 * kBarMargin;

    // Over the owner's client area, or centred on the screen.
    CRect client(0, 0, 640, 480);
    if (owner && owner->m_hWnd) {
        owner->GetClientRect(&client);
        owner->ClientToScreen(&client);
    } else {
        CRect screen;
        ::GetWindowRect(::GetDesktopWindow(), &screen);
        client.OffsetRect(screen.left + (screen.Width() - client.Width()) / 2,
                          screen.top + (screen.Height() - client.Height()) / 2);
    }
    // x is now the right edge of the last button. The window may grow past the owner's client area
    // so that the whole toolbar and at least one pixel of page between the margins fit.
    client.right = std::max(client.right, client.left + x + kBarMargin);
    client.bottom = std::max(client.bottom, client.top + m_barHeight + 2 * kMargin + 1);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    CRect frame = client;
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    CString title;
    if (owner && owner->m_hWnd) {
        CWnd* top = owner->GetTopLevelParent();
        (top ? top : owner)->GetWindowText(title);
    }
    HWND ownerWnd = owner ? owner->GetSafeHwnd() : nullptr;
    if (!CreateEx(0, nullptr, title, style, frame.left, frame.top, frame.Width(), frame.Height(), ownerWnd,
                  nullptr))
        return FALSE;
    // The owner waits while the preview shows.
    if (CWnd* o = GetOwner()) {
        // Noted before disabling, so that EndPreview enables only an owner that was enabled
        // before. A failed CreateEx has returned by now and leaves the owner untouched.
        m_hOwner = o->m_hWnd;
        m_bOwnerWasEnabled = o->IsWindowEnabled();
        o->EnableWindow(FALSE);
    }
    ShowWindow(SW_SHOW);
    SetFocus();
    return TRUE;
}

// For a view that goes away first: the pointer is cleared before DestroyWindow, whose WM_DESTROY
// runs EndPreview, so the view is not called back.
void CPrintPreviewWnd::ForgetView() {
    m_pView = nullptr;
    if (m_hWnd) DestroyWindow();
}

void CPrintPreviewWnd::Close(BOOL returnToView) {
    // Must be set before DestroyWindow, as EndPreview reads it while the window is being
    // destroyed.
    m_bReturnToView = returnToView;
    if (m_hWnd) DestroyWindow();
}

void CPrintPreviewWnd::EndPreview() {
    if (m_bEnded) return;
    m_bEnded = TRUE;
    // Enabled before the activation below, since a disabled window cannot take the input focus.
    if (m_hOwner && m_bOwnerWasEnabled) ::EnableWindow(m_hOwner, TRUE);
    CView* view = m_pView;
    if (view) {
        view->OnEndPrintPreview(&m_attribDC, &m_info);
        if (m_bReturnToView && view->m_hWnd) {
            if (CWnd* top = view->GetTopLevelParent())
                top->SetActiveWindow();
            else if (m_hOwner)
                ::SetActiveWindow(m_hOwner);
            view->SetFocus();
        }
    }
    m_pages.clear();
    m_scaled.clear();
}

// Does not delete the object: it is owned through the unique_ptr that StartPrintPreview hands on.
void CPrintPreviewWnd::PostNcDestroy() {}

// The largest factor at which the current page fits with its margins, never above 1; it serves
// both columns. One page of 1000 by 2000 in an area of 616 by 416 has 600 by 400 to fill: min(0.6,
// 0.2) = 0.2. An area smaller than the margins would give a negative factor, which becomes 0.
double CPrintPreviewWnd::GetShownScale() const {
    if (m_pages.empty()) return 1.0;
    if (m_bZoomedIn) return 1.0;
    const CRect area = GetPageArea();
    const int columns = m_bTwoPages ? 2 : 1;
    const double w = double(area.Width() - (columns + 1) * kMargin) / columns;
    const double h = double(area.Height() - 2 * kMargin);
    const QImage& p = m_pages[size_t(m_nCurrent)];
    const double s = std::min(w / p.width(), h / p.height());
    return std::clamp(s, 0.0, 1.0);
}

CRect CPrintPreviewWnd::GetPageArea() const {
    CRect rc;
    if (m_hWnd) GetClientRect(&rc);
    rc.top = std::min<LONG>(rc.bottom, m_barHeight);
    return rc;
}

CSize CPrintPreviewWnd::ShownSize(int index) const {
    const QImage& p = m_pages[size_t(index)];
    const double s = GetShownScale();
    return CSize(std::max(1, int(p.width() * s)), std::max(1, int(p.height() * s)));
}

// Slot 0 is the current page and slot 1 the one after it, in client coordinates. A slot not in use
// gives an empty rectangle, which Paint skips.
CRect CPrintPreviewWnd::GetPageRect(int slot) const {
    const int index = m_nCurrent + slot;
    if (slot < 0 || slot > (m_bTwoPages && !m_bZoomedIn ? 1 : 0) || index >= GetPageCount()) return CRect();
    const CRect area = GetPageArea();
    const CSize size = ShownSize(index);
    if (m_bTwoPages && !m_bZoomedIn) {
        // Two columns of the same width, each page centred in its own.
        const int slotW = (area.Width() - 3 * kMargin) / 2;
        // With an area 616 wide, slotW is (616 - 24) / 2 = 296 and slot 1 starts at 8 + 296 + 8 =
        // 312; a page 200 wide is centred there at 360.
        const int left = area.left + kMargin + slot * (slotW + kMargin) + (slotW - size.cx) / 2;
        const int top = area.top + std::max(kMargin, (area.Height() - size.cy) / 2);
        return CRect(left, top, left + size.cx, top + size.cy);
    }
    // Centred while it fits, else from the margin, moved by the arrow keys.
    const int left = size.cx + 2 * kMargin <= area.Width() ? area.left + (area.Width() - size.cx) / 2
                                                           : area.left + kMargin - m_scroll.x;
    const int top = size.cy + 2 * kMargin <= area.Height() ? area.top + (area.Height() - size.cy) / 2
                                                           : area.top + kMargin - m_scroll.y;
    return CRect(left, top, left + size.cx, top + size.cy);
}

CRect CPrintPreviewWnd::GetButtonRect(UINT id) const {
    for (const Button& b : m_buttons)
        if (b.id == id && id != 0) return b.rect;
    return CRect();
}

BOOL CPrintPreviewWnd::IsButtonEnabled(UINT id) const {
    using namespace platform::ui;
    const int last = GetPageCount() - 1;
    switch (id) {
    case kPreviewNext:
        // Two columns need a page beyond both: of 3 pages, page 0 passes with 0 + 2 <= 2 and page
        // 1 fails with 3 <= 2.
        return m_nCurrent + ((m_bTwoPages && !m_bZoomedIn) ? 2 : 1) <= last;
    case kPreviewPrev:
        return m_nCurrent > 0;
    case kPreviewNumPage:
        return !m_bZoomedIn && GetPageCount() > 1;
    case kPreviewZoomIn:
        return !m_bZoomedIn && GetShownScale() < 1.0;
    case kPreviewZoomOut:
        return m_bZoomedIn;
    case kPreviewClose:
    case kPreviewPrint:
        return TRUE;
    default:
        return FALSE;
    }
}

void CPrintPreviewWnd::SetPage(int index) {
    // The inner max keeps the upper bound at 0 with no pages; std::clamp needs its bounds in
    // order.
    m_nCurrent = std::clamp(index, 0, std::max(0, GetPageCount() - 1));
    m_scroll = CPoint(0, 0);
    Invalidate(FALSE);
}

void CPrintPreviewWnd::Move(int dx, int dy) {
    if (m_pages.empty()) return;
    const CRect area = GetPageArea();
    const CSize size = ShownSize(m_nCurrent);
    // The furthest scroll leaves one margin beyond the page: 1000 pixels in an area 616 wide give
    // 1000 + 16 - 616 = 400, and the page then ends at 8 - 400 + 1000 = 608. A page that fits
    // gives 0, so the arrow keys cannot shift it.
    const int maxX = std::max(0, int(size.cx + 2 * kMargin - area.Width()));
    const int maxY = std::max(0, int(size.cy + 2 * kMargin - area.Height()));
    m_scroll = CPoint(std::clamp(int(m_scroll.x + dx), 0, maxX), std::clamp(int(m_scroll.y + dy), 0, maxY));
    Invalidate(FALSE);
}

void CPrintPreviewWnd::OnCommandId(UINT id) {
    using namespace platform::ui;
    // Tested again because a button's command is posted and the state may have changed since the
    // press.
    if (!IsButtonEnabled(id)) return;
    switch (id) {
    case kPreviewClose:
        Close();
        return;
    case kPreviewPrint: {
        CView* view = m_pView;
        // The preview ends before the print command reaches the view, so EndPreview has already
        // restored the owner. Only the local pointer is used after Close.
        Close();
        if (view && view->m_hWnd) view->SendMessage(WM_COMMAND, kFilePrintCommand, 0);
        return;
    }
    case kPreviewNext:
        SetPage(m_nCurrent + 1);
        return;
    case kPreviewPrev:
        SetPage(m_nCurrent - 1);
        return;
    case kPreviewNumPage:
        m_bTwoPages = !m_bTwoPages;
        SetPage(m_nCurrent);
        return;
    case kPreviewZoomIn:
    case kPreviewZoomOut:
        // m_bTwoPages is kept, so zooming out returns to two columns if they were chosen.
        m_bZoomedIn = id == kPreviewZoomIn;
        SetPage(m_nCurrent);
        return;
    default:
        return;
    }
}

// Gives the page itself at full size, else a reduced copy made on first use. The cached copies all
// belong to one factor, m_scaledAt, and are dropped together when it changes, for example on
// resizing. The reference therefore holds only until the next change of factor or the end of the
// preview.
const QImage& CPrintPreviewWnd::Shown(int index) {
    const double s = GetShownScale();
    if (s >= 1.0) return m_pages[size_t(index)];
    if (s != m_scaledAt) {
        for (QImage& q : m_scaled)
            q = QImage();
        m_scaledAt = s;
    }
    QImage& q = m_scaled[size_t(index)];
    if (q.isNull()) {
        const CSize size = ShownSize(index);
        q = m_pages[size_t(index)]
                .scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
    }
    return q;
}

void CPrintPreviewWnd::Paint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(0, 0, rc.Width(), m_barHeight, kFace);
    CDC images;
    images.AttachSurface(&m_images);
    for (const Button& b : m_buttons) {
        if (b.id == 0) continue;
        const BOOL down = b.id == m_pressed;
        // A raised (or, while pressed, sunken) face with the button's image in the middle.
        dc.Draw3dRect(&b.rect, down ? RGB(128, 128, 128) : RGB(255, 255, 255),
                      down ? RGB(255, 255, 255) : RGB(128, 128, 128));
        // A strip too short leaves the button blank: 48 pixels hold images 0 to 2 of width 16, and
        // image 3 would need 64.
        if (!m_images.isNull() && (b.image + 1) * m_imageW <= m_images.width()) {
            const int x = b.rect.left + (b.rect.Width() - m_imageW) / 2 + down;
            const int y = b.rect.top + (b.rect.Height() - m_imageH) / 2 + down;
            dc.BitBlt(x, y, m_imageW, std::min(m_imageH, m_images.height()), &images, b.image * m_imageW, 0,
                      SRCCOPY);
        }
    }
    const CRect area = GetPageArea();
    dc.FillSolidRect(area.left, area.top, area.Width(), area.Height(), kArea);
    for (int slot = 0; slot < 2; ++slot) {
        const CRect r = GetPageRect(slot);
        if (r.IsRectEmpty()) continue;
        QImage& shown = const_cast<QImage&>(Shown(m_nCurrent + slot));
        CDC page;
        page.AttachSurface(&shown);
        // Keeps a scrolled page from drawing over the toolbar.
        dc.IntersectClipRect(area.left, area.top, area.right, area.bottom);
        dc.FillSolidRect(r.left - 1, r.top - 1, r.Width() + 2, r.Height() + 2, RGB(0, 0, 0));
        dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &page, 0, 0, SRCCOPY);
    }
}

LRESULT CPrintPreviewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace platform::ui;
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area itself, so erasing first would only flicker.
        return 1;
    case WM_SIZE:
        // Moves nothing, but fits the scroll to the new size and repaints.
        Move(0, 0);
        return 0;
    case WM_LBUTTONDOWN: {
        const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        for (const Button& b : m_buttons)
            if (b.id != 0 && b.rect.PtInRect(p) && IsButtonEnabled(b.id)) {
                m_pressed = b.id;
                SetCapture();
                Invalidate(FALSE);
            }
        return 0;
    }
    case WM_LBUTTONUP: {
        const UINT pressed = m_pressed;
        if (!pressed) return 0;
        m_pressed = 0;
        ::ReleaseCapture();
        Invalidate(FALSE);
        const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // A release away from the button it was pressed on does nothing.
        if (GetButtonRect(pressed).PtInRect(p)) PostMessage(WM_COMMAND, pressed, 0);
        return 0;
    }
    case WM_COMMAND:
        OnCommandId(LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_ESCAPE:
            Close();
            return 0;
        case VK_LEFT:
            Move(-kArrowStep, 0);
            return 0;
        case VK_RIGHT:
            Move(kArrowStep, 0);
            return 0;
        case VK_UP:
            Move(0, -kArrowStep);
            return 0;
        case VK_DOWN:
            Move(0, kArrowStep);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        Close();
        return 0;
    case WM_DESTROY:
        // Also reached when the window is destroyed by other means than Close; m_bEnded lets the
        // work run only once.
        EndPreview();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace platform::ui {

gdi::DeviceCaps DeviceCapsOf(CDC* dc) {
    gdi::DeviceCaps caps;
    if (!dc) return caps;
    caps.technology = dc->GetDeviceCaps(TECHNOLOGY);
    caps.horzSizeMm = dc->GetDeviceCaps(HORZSIZE);
    caps.vertSizeMm = dc->GetDeviceCaps(VERTSIZE);
    caps.horzRes = dc->GetDeviceCaps(HORZRES);
    caps.vertRes = dc->GetDeviceCaps(VERTRES);
    caps.logPixelsX = dc->GetDeviceCaps(LOGPIXELSX);
    caps.logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
    caps.bitsPixel = dc->GetDeviceCaps(BITSPIXEL);
    caps.physicalWidth = dc->GetDeviceCaps(PHYSICALWIDTH);
    caps.physicalHeight = dc->GetDeviceCaps(PHYSICALHEIGHT);
    caps.physicalOffsetX = dc->GetDeviceCaps(PHYSICALOFFSETX);
    caps.physicalOffsetY = dc->GetDeviceCaps(PHYSICALOFFSETY);
    return caps;
}

CPrintPreviewWnd* PrintPreviewOf(const CView* view) {
    return view ? view->GetPrintPreview() : nullptr;
}

CPrintPreviewWnd* StartPrintPreview(CView* view, UINT toolbarId, const gdi::DeviceCaps* printer) {
    if (!view) return nullptr;
    // FALSE keeps the old preview from giving the focus back to the view while a new one is
    // opening.
    if (CPrintPreviewWnd* open = view->GetPrintPreview()) open->Close(FALSE);
    const auto fail = []() -> CPrintPreviewWnd* {
        AfxMessageBox(StandardMessage(kCommandFailedMessage));
        return nullptr;
    };
    const ResId id = ResId::Number(toolbarId);
    const auto bundle = FindToolbarBundle(id);
    if (!printer || !bundle || printer->physicalWidth <= 0 || printer->physicalHeight <= 0) return fail();
    const ToolbarTemplate toolbar = bundle->toolbars.at(id);

    QImage attribSurface(1, 1, QImage::Format_RGB32);
    CDC attrib;
    attrib.AttachSurface(&attribSurface);
    attrib.SetDevice(*printer, TRUE);
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_pPrinterDC = &attrib;
    if (!BeginPrintJob(view, info)) return fail();
    // Each page once, into images of the sheet's size.
    info.m_nCopies = 1;
    std::vector<QImage> pages;
    std::unique_ptr<CDC> dc;
    bool cannotMake = false;
    PrintJobPages(
        view, info,
        [&]() -> CDC* {
            QImage page(printer->physicalWidth, printer->physicalHeight, QImage::Format_RGB32);
            if (page.isNull()) {
                // Gives the job no DC for this page; the flag makes the whole preview fail below
                // even if earlier pages were drawn.
                cannotMake = true;
                return nullptr;
            }
            page.fill(Qt::white);
            // Moved into the vector before the DC attaches, as the DC points to the stored image.
            // The next push_back may move the images, so the DC must be gone by then, which the
            // second callback sees to.
            pages.push_back(std::move(page));
            dc = std::make_unique<CDC>();
            dc->AttachSurface(&pages.back());
            dc->SetDevice(*printer, TRUE);
            return dc.get();
        },
        [&]() {
            dc.reset();
            // A page the view stopped the job at was not drawn: it is no page of the preview.
            if (!info.m_bContinuePrinting && !pages.empty()) pages.pop_back();
        });
    auto preview = std::make_unique<CPrintPreviewWnd>(view, *printer, std::move(pages));
    CWnd* owner = view->GetParentFrame();
    if (!owner && view->m_hWnd) owner = view->GetTopLevelParent();
    // The pages are tested first, so Open runs only with something to show. On failure no preview
    // is left to tell the view of the end, so it is told here, with the local DC.
    if (cannotMake || preview->GetPageCount() == 0 || !preview->Open(toolbar, toolbarId, owner, info)) {
        view->OnEndPrintPreview(&attrib, &info);
        return fail();
    }
    return platform_ui_AdoptPreview(view, std::move(preview));
}

} // namespace platform::ui
