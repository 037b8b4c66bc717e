// CShowView: the view base of the editor programs. It maps the document's page (millimetres),
// the user coordinate system and the client pixels; keeps the zoom with its history; draws
// through two off-screen bitmaps (the background: paper, frame, grid and unselected elements;
// the selection: selected elements on white, combined by AND); draws the guide lines and the
// user origin mark; prints the page in tiles; and answers the private messages of the text
// editor, the rulers, the frame and the main window. The derived view fills the drawing
// operations and handles the mouse and keys.
//
// Page to client: (page - client origin) x show scale x (HORZRES / HORZSIZE) + 0.5, truncated.
#pragma once

#include "commonui/view/basedoc.h"
#include "commonui/view/undoviewsize.h"
#include "commonui/view/viewmessages.h"
#include <QImage>
#include <string>
#include <vector>

#include "geombase/dpoint.h"
#include "platform/ui/docview.h"
#include "ringcore/model/drawoutput.h"

class CBitmap;
class CSingleEleDoc;
struct tagGRAPHPARA;
struct tagELEATTRIBUTE;

// Command ids of the main program's menus that the view answers.
enum : UINT {
    ID_VIEW_RATIO50 = 32773,
    ID_VIEW_RATIO75 = 32774,
    ID_VIEW_RATIO150 = 32776,
    ID_VIEW_PAGEWIDTH = 32777,
    ID_VIEW_RATIO120 = 32778,
    ID_VIEW_PAGEHEIGHT = 32782,
    ID_VIEW_RATIO100 = 32784,
    ID_VIEW_WHOLEPAGE = 32853,
    ID_VIEW_PREVIOUS = 32860,
    ID_VIEW_NEXT = 32861,
    ID_VIEW_ALLOBJECTS = 33036,
    ID_VIEW_ZOOMIN = 33173,
    ID_VIEW_ZOOMOUT = 33174,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
};

// The preview toolbar and the message shown when the preview cannot start.
constexpr UINT IDR_PREVIEW_TOOLBAR = 30724;
constexpr UINT IDS_PREVIEW_FAILED = 61705;

class CShowView : public CView {
    DECLARE_DYNCREATE(CShowView)
public:
    CShowView();
    // Deletes both bitmaps.
    ~CShowView() override;

    CBaseDoc* GetDocument() const;
    int GetCurrPage() const { return m_nCurrPage; }
    double GetScale() const { return m_DrawOutput.GetShowScale(); }
    CDPoint GetClientOrg() const { return m_DrawOutput.GetClientOrg(); }
    int GetNewScaleType() const { return m_nScaleType; }
    CDrawOutput* GetDrawOutput() { return &m_DrawOutput; }
    // Each returns 1 when the value changed (the scale by more than 0.00001); no repaint.
    int SetNewScale(double scale);
    int SetNewScaleType(int type);
    int SetNewClientOrg(CDPoint& origin);

    // Fits the page: 1 whole page, 2 page width, 3 page height. 0 for an empty client area.
    int SetSplcScaleTypePara(int type);
    // Zooms onto the rectangle; 0 for an empty rectangle or a scale past 512.
    int ResetbyMaxRect(CDRect& rect);
    // The scale becomes s with p under the same pixel; 0 (nothing changed) for s > 512, s <= 0
    // or s not finite, and when the window's origin would not be finite.
    int ResetbyPointFix(CDPoint point, double scale);
    // The point to the window's centre; 0 (nothing changed) when the origin would not be finite.
    int ResetbyPointToCenter(CDPoint point);
    int ResetbyPageCenterToClientCenter();
    CDSize GetViewSizes();
    void SetScrollSizesAndPos();
    void ResetRulerBar();
    // Page and user coordinates (axis types 0 to 3; any other gives (0, 0)).
    CDPoint PPtoUP(CDPoint& point);
    CDPoint UPtoPP(CDPoint& point);
    // The points of a graph element's parameter record, in place. PPtoUP takes the record's
    // 0-based type, UPtoPP the type plus one.
    void PPtoUP(tagGRAPHPARA& para);
    void UPtoPP(tagGRAPHPARA& para);
    double GetHandleSize();
    COLORREF GetCurColor();
    tagELEATTRIBUTE GetCurEleAttribute();
    void ResetParas(CSingleEleDoc* doc);

    // Double buffering.
    void PrepareUnSlctBmp(CDRect* area);
    void PrepareSlctBmp();
    void MoveBitmap(CBitmap* bitmap, CPoint shift, int selected);
    void DrawFrame(CDC* dc, CDRect& clip);

    // Drawing operations of the derived view (empty here except the grid and Redraw).
    virtual void DrawPage(CDC*, CDrawOutput*, CDRect, int, int) {}
    virtual void DrawSlctPage(CDC*, CDrawOutput*, CDRect, int) {}
    virtual void DrawUnSlctPage(CDC*, CDrawOutput*, CDRect, int) {}
    virtual void DrawGravePage(CDC*, CDrawOutput*, CDRect&, int, CMatric*, int) {}
    virtual void DrawBackGrid(CDC* dc, CDrawOutput* output, CDRect& clip, CDRect& page, tagBACKGRID& grid);
    virtual void DrawPageSlctColor(CDC*, CDrawOutput*, CDRect, int, int, int) {}
    virtual void StretchAll(CDPoint, double, double) {}
    virtual void StretchAll(int, int, int, CDRect*, CDRect*) {}
    virtual void StretchKey(int, CDPoint, double, double) {}
    virtual void StretchKey(int, int, CDRect, CDRect) {}
    virtual void MoveAll(CDPoint) {}
    virtual void MoveAllCopy(CDPoint) {}
    virtual void MoveKey(int, CDPoint) {}
    virtual void Redraw(CDC* dc);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC*, CPrintInfo*) override {}
    void OnEndPrinting(CDC*, CPrintInfo*) override {}
    void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo) override;

    // The print options the ratio dialog fills; the defaults are its style 1 (fit to paper,
    // one sheet, every colour).
    struct PrintOptions {
        double ratio = 1.0;
        int ratioStyle = 1;
        int pureColor = 0;
        int oneSheet = 1;
        int color = -1;
        int tiles = 1;
        int firstPage = 1;
        int outline = 1;
    };
    // The options the next print job uses.
    void SetPrintOptions(const PrintOptions& options);
    PrintOptions GetPrintOptions() const;
    // The part of the page the current sheet shows.
    CDRect GetPrintRect() const { return m_rectPrint; }
    // Opens the preview window (platform/ui/printpreview.h): the print job's pages on the paper
    // of the printer DC set below, else of the default queue, with the preview toolbar; message
    // 61705 when it cannot start. FALSE when it did not start.
    BOOL DoPrintPreview();
    // Prints onto the queue (the scheduler's default for ""): the job's sheets, 0 when nothing
    // was printed.
    int PrintToQueue(const std::string& queue);
    // The printer whose paper the preview shows (the program's default printer); not owned.
    void SetPrinterDC(CDC* dc) { m_pPrinterDC = dc; }
    CDC* PreviewPrinterDC() const { return m_pPrinterDC; }

    int m_nHandleSize = 7;
    CDrawOutput m_DrawOutput;
    int m_nScaleType = 0;
    int m_nCurrPage = 0;
    int m_nHMargin = 5, m_nVMargin = 5;
    int m_bPrintPureColor = 0;
    CUndoViewSize m_UndoViewSize;
    int m_nPrintRatioStyle = 1;
    double m_dPrintRatio = 1.0;
    int m_nPrintTiles = 1;
    int m_nPrintFirstPage = 1;
    int m_nPrintTilesCopy = 1;
    int m_bPrintOutline = 1;
    CDRect m_rectPrint;
    int m_bPrintOneSheet = 1;
    int m_nPrintColor = -1;
    CBitmap* m_pUnSlctBmp = nullptr;
    CBitmap* m_pSlctBmp = nullptr;
    int m_bDirty = 0;

protected:
    // Makes a bitmap compatible with the DC; the seam where tests make it fail.
    virtual BOOL CreateViewBitmap(CBitmap* bitmap, CDC* dc, int width, int height);
    // The view bitmap at least the client's size, made anew when missing or smaller (made set);
    // false, with the message shown, when it cannot be made.
    bool EnsureViewBitmap(CBitmap*& bitmap, CDC* dc, const CRect& rc, bool& made);
    // Makes a memory DC; the seam where tests make it fail.
    virtual BOOL CreateMemDC(CDC* memDC, CDC* dc);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    BOOL OnViewRatioCommand(UINT id);
    void OnViewRatio(UINT id);
    void OnViewFit(UINT id);
    void OnUpdateViewRatio(CCmdUI* pCmdUI);
    void OnViewPrevious();
    void OnViewNext();
    void OnViewAllObjects();
    void OnViewZoom(UINT id);
    void OnFilePrintPreview();
    void OnFilePrint();

    DECLARE_MESSAGE_MAP()

private:
    // Tells the frame the view sizes and the client rectangle in page units (rulers).
    void SendRulerRange();
    // Shows the view at scale and origin (an entry of the view history) and repaints.
    void ShowViewSize(double scale, CDPoint origin);
    CRect ClientRect() const;
    CDRect ClientPageRect();
    // Margins from the origin: -m when m = LPtoDP(o) is at most -5, else 5.
    void ResetMargins();
    // One axis of a scroll message.
    void ScrollTo(int position, int range, bool horizontal);
    // Copies part of both bitmaps to the window; FALSE when one is missing.
    BOOL CopyBitmaps(const CRect& part);
    LRESULT OnHintLineDraw(WPARAM kind, LPARAM point);
    LRESULT OnHintLineDown(WPARAM kind, LPARAM point);
    // Renders the background or the selection over area (page coordinates) into the DC.
    void RenderBackground(CDC* dc, CDRect area);
    void RenderSelection(CDC* dc, CDRect area);
    // The tiles of the page at the print ratio on sheets of paperW x paperH millimetres.
    CDRect TileRect(int tile, double paperW, double paperH) const;

    CDC* m_pPrinterDC = nullptr;
};
