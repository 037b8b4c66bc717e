// The print preview of a view: a window owned by the view's frame that covers the frame's client
// area, with the preview toolbar of a TOOLBAR resource (its buttons in the resource's order, the
// images of the BITMAP of the same id) over a grey page area that shows the pages a print job of
// the view makes (the view's OnPreparePrinting, OnBeginPrinting, then OnPrepareDC and OnPrint per
// page, drawn into images of the printer's size, as printing does).
//
// The page area shows one page (or two side by side) shrunk to fit, or a page at one screen
// pixel per printer pixel after zooming in; the arrow keys move a page larger than the area.
// While the preview is open its owner is disabled; closing it (the close button, Escape or
// WM_CLOSE) ends the job with the view's OnEndPrintPreview, enables the owner and gives the
// view the focus back. The print button closes it and sends the print command to the view.
#pragma once

#include <vector>

#include <QImage>

#include "platform/gdi/dc.h"
#include "platform/ui/docview.h"
#include "platform/ui/rcscript.h"

namespace platform::ui {

// The commands of the preview toolbar's buttons.
constexpr UINT kPreviewClose = 0xE300;
constexpr UINT kPreviewNumPage = 0xE301; // one page or two
constexpr UINT kPreviewNext = 0xE302;
constexpr UINT kPreviewPrev = 0xE303;
constexpr UINT kPreviewPrint = 0xE304;
constexpr UINT kPreviewZoomIn = 0xE305;
constexpr UINT kPreviewZoomOut = 0xE306;
// The print command the print button sends to the view.
constexpr UINT kFilePrintCommand = 0xE107;
// The message shown when a command (the preview) cannot run.
constexpr UINT kCommandFailedMessage = 0xF109;

} // namespace platform::ui

class CPrintPreviewWnd : public CWnd {
public:
    CPrintPreviewWnd(CView* view, const gdi::DeviceCaps& printer, std::vector<QImage> pages);
    ~CPrintPreviewWnd() override;

    CView* GetView() const { return m_pView; }
    int GetPageCount() const { return int(m_pages.size()); }
    // The first page shown, from 0.
    int GetCurrentPage() const { return m_nCurrent; }
    const QImage& GetPage(int index) const { return m_pages[size_t(index)]; }
    BOOL IsTwoPages() const { return m_bTwoPages; }
    BOOL IsZoomedIn() const { return m_bZoomedIn; }
    // Screen pixels per printer pixel of the pages shown.
    double GetShownScale() const;
    // Where a button lies in the client area (empty when the toolbar has none of that id).
    CRect GetButtonRect(UINT id) const;
    BOOL IsButtonEnabled(UINT id) const;
    // Where the first (0) or second (1) page shown lies in the client area (empty when none).
    CRect GetPageRect(int slot) const;
    // The part of the client area below the toolbar.
    CRect GetPageArea() const;

    // Closes the preview; returnToView gives the view the focus back.
    void Close(BOOL returnToView = TRUE);

    // Made by platform::ui::StartPrintPreview.
    BOOL Open(const platform::ui::ToolbarTemplate& toolbar, UINT bitmapId, CWnd* owner,
              const CPrintInfo& info);
    // The view is going away: the preview closes without calling it.
    void ForgetView();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    struct Button {
        UINT id = 0; // 0 for a separator
        int image = -1;
        CRect rect;
    };
    void Layout();
    void Paint();
    void OnCommandId(UINT id);
    void SetPage(int index);
    void Move(int dx, int dy);
    // The size of a page shown at the current scale.
    CSize ShownSize(int index) const;
    const QImage& Shown(int index);
    void EndPreview();

    CView* m_pView;
    gdi::DeviceCaps m_printer;
    QImage m_attribSurface{1, 1, QImage::Format_RGB32};
    CDC m_attribDC;
    CPrintInfo m_info;
    std::vector<QImage> m_pages;
    std::vector<Button> m_buttons;
    QImage m_images; // the toolbar's images side by side
    int m_imageW = 16, m_imageH = 15;
    int m_barHeight = 0;
    int m_nCurrent = 0;
    BOOL m_bTwoPages = FALSE;
    BOOL m_bZoomedIn = FALSE;
    CPoint m_scroll{0, 0}; // of a zoomed page larger than the area
    UINT m_pressed = 0;
    HWND m_hOwner = nullptr;
    BOOL m_bOwnerWasEnabled = TRUE;
    BOOL m_bEnded = FALSE;
    BOOL m_bReturnToView = TRUE;
    // The scaled pages, by index, made when first shown at a scale.
    std::vector<QImage> m_scaled;
    double m_scaledAt = 0;
};

namespace platform::ui {

// Opens the preview of the view on pages of the printer's caps with the toolbar of toolbarId.
// When there is no printer (NULL), no such toolbar, the view stops the job before any page or a
// page image cannot be made, message 0xF109 is shown and NULL returned; a job already begun
// then ends with OnEndPrintPreview. A preview already open for the view closes first.
CPrintPreviewWnd* StartPrintPreview(CView* view, UINT toolbarId, const gdi::DeviceCaps* printer);
// The open preview of the view, or NULL.
CPrintPreviewWnd* PrintPreviewOf(const CView* view);
// What a DC reports as its device.
gdi::DeviceCaps DeviceCapsOf(CDC* dc);

} // namespace platform::ui
