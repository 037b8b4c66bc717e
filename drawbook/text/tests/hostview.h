// A small view for tests of text editing: a window of platform/ui with the real caret, message
// queue and clipboard, a memory bitmap the text is drawn into, a background bitmap and a
// CDrawOutput, answering the view's private messages of the text set; and a main-window double
// answering the font toolbar's messages from a settable font and colour, recording what it is
// told. Mouse, key and character messages go to the drawing's handlers in text mode.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/textmessages.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/gdi/region.h"
#include "platform/ui/docview.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/drawoutput.h"

namespace texthost {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A bitmap of the client size in a memory DC of its own.
struct Bitmap {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    int width = 0, height = 0;
    Bitmap(int w, int h) : width(w), height(h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        Clear();
    }
    ~Bitmap() { dc.SelectObject(old); }
    void Clear() { dc.FillSolidRect(0, 0, width, height, kWhite); }
    std::vector<COLORREF> Pixels() const {
        std::vector<COLORREF> p;
        p.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }
};

// The main window: the font toolbar's choice and the palette colour, and what it was shown.
class HostMainWnd : public CWnd {
public:
    EDITINFO choice{};                // what WM_GETFONTINFO writes (fonts, sizes, spacings, colour)
    std::vector<EDITINFO> shownFonts; // WM_SETFONTINFO
    std::vector<unsigned> shownCodes; // WM_SHOWCHARINFO code words
    std::vector<CDRect> shownBoxes;   // and their boxes
    int fontRequests = 0;

    HostMainWnd() { ClearEditInfo(choice); }
    BOOL CreateTop() { return CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETFONTINFO: {
            auto* e = reinterpret_cast<EDITINFO*>(lParam);
            ++fontRequests;
            CopyEditAttribute(e, &choice);
            for (int k = 0; k < 4; ++k)
                e->fonts[k].active = choice.fonts[k].active;
            e->color = choice.color;
            return 0;
        }
        case WM_SETFONTINFO:
            shownFonts.push_back(*reinterpret_cast<EDITINFO*>(lParam));
            return 0;
        case WM_SHOWCHARINFO:
            shownCodes.push_back(unsigned(wParam));
            shownBoxes.push_back(*reinterpret_cast<CDRect*>(lParam));
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

// The view of one page of a drawing, text-editing mode.
class HostView : public CView {
public:
    static constexpr int kWidth = 480, kHeight = 320;

    CDrawBook* book = nullptr;
    CDrawOutput output;
    Bitmap memory{kWidth, kHeight};     // the text elements
    Bitmap background{kWidth, kHeight}; // the other elements of the page
    CDRect pageRect{0, 0, 200, 150};
    const CDRect* pageFrom = nullptr; // when set, WM_GETPAGEINFO answers this instead
    int page = 0;
    int mode = 1;               // the editing mode passed with every event
    bool tableMode = false;     // mouse events go to the drawing's table set instead
    bool failMemDC = false;     // WM_GETMEMDC makes no device context
    bool memoryComplete = true; // false after WM_DIRTYREDRAW until a full redraw
    bool redrawPending = false; // WM_SELECTCHANGED waited for queued keys

    struct Event {
        UINT message;
        std::vector<double> values;
    };
    std::vector<Event> events; // the private messages received, with their values
    CDPoint caretPoint;        // the last WM_SETCARETPOS point
    CSize caretSize{0, 0};
    int fullRedraws = 0, scrolls = 0;

    explicit HostView(CDrawBook* drawing, double scale = 2.0) : book(drawing) {
        output.SetDeviceRes(1, 1);
        output.SetShowScale(scale);
        output.SetClientOrg(CDPoint(0, 0));
        // The partial redraw draws characters only: no baselines in either drawing.
        output.SetDrawBaseLine(0);
    }
    ~HostView() override {
        if (m_hWnd) DestroyWindow();
    }
    BOOL CreateView(CWnd* parent = nullptr) {
        return CreateEx(0, nullptr, "view", parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE, 0, 0,
                        kWidth, kHeight, parent ? parent->m_hWnd : nullptr, nullptr);
    }
    CTextSet* Text() { return book->GetTextSet(); }

    // Every message of the view's queue handled, as the program's loop would, then its idle
    // work: the waiting characters go in and a redraw that stopped early is completed.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        Idle();
    }
    void Idle() {
        if (mode == 1) Text()->ProcessIdle(this, &output, page);
        if (!memoryComplete) FullRedraw();
    }
    // Keys and characters as input from the keyboard (the key state follows them).
    void PostKey(UINT vk) { platform::ui::PostInputMessage(m_hWnd, WM_KEYDOWN, vk, 1); }
    void PostKeyUp(UINT vk) { platform::ui::PostInputMessage(m_hWnd, WM_KEYUP, vk, 1 | (3u << 30)); }
    void PostChar(BYTE ch) { platform::ui::PostInputMessage(m_hWnd, WM_CHAR, ch, 1); }
    // A key pressed with Shift held.
    void PostShifted(UINT vk) {
        PostKey(VK_SHIFT);
        PostKey(vk);
        PostKeyUp(VK_SHIFT);
    }
    // Each byte of a GBK or ASCII text as its own WM_CHAR (a double-byte character lead byte first).
    void PostText(const std::string& gbk) {
        for (unsigned char c : gbk)
            PostChar(c);
    }
    // A string composed by the input method, handed to the string form of the character input.
    void Compose(const std::string& gbk) {
        std::vector<char> text(gbk.begin(), gbk.end());
        text.push_back(0);
        book->OnChar(this, &output, text.data(), int(gbk.size()), page, mode);
    }
    // A click at a point in drawing units.
    void Click(CDPoint p, UINT flags = MK_LBUTTON) {
        book->OnLButtonDown(this, &output, flags, p, page, mode);
        book->OnLButtonUp(this, &output, flags, p, page, mode);
    }
    CPoint ToClient(CDPoint p) { return output.PPtoCP(p); }

    // The text of the page drawn again into a fresh bitmap, as the partial redraws should leave
    // the memory bitmap.
    void FullRedrawInto(Bitmap& into) {
        into.Clear();
        DrawElements(into, true);
    }
    // The text elements of the page (the memory bitmap's), or the others (the background's).
    void DrawElements(Bitmap& into, bool text) {
        CRect client(0, 0, kWidth, kHeight);
        CDRect clip = output.CPtoPP(client);
        clip.NormalizeRect();
        CWordArray ids;
        book->GetAllEleID(ids, page);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CBaseSet* set = book->GetRelBaseSet(ids[k]);
            if (set && (set->GetSetType() == kSetText) == text)
                book->DrawSingleEle(&into.dc, &output, clip, ids[k]);
        }
    }
    // The memory bitmap made complete and shown.
    void FullRedraw() {
        ++fullRedraws;
        FullRedrawInto(memory);
        background.Clear();
        DrawElements(background, false);
        memoryComplete = true;
        ShowPart(CRect(0, 0, kWidth, kHeight));
        if (CTextSet* t = Text()) {
            CClientDC dc(this);
            CRect clip(0, 0, kWidth, kHeight);
            t->DrawSlctRegion(&dc, this, clip, page);
        }
    }
    int CountOf(UINT message) const {
        int n = 0;
        for (const Event& e : events)
            n += e.message == message;
        return n;
    }
    // The window's pixels.
    std::vector<COLORREF> WindowPixels() {
        CClientDC dc(this);
        std::vector<COLORREF> p;
        p.reserve(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                p.push_back(dc.GetPixel(x, y));
        return p;
    }

    // The document's refreshes: the hint and, with hint 2, the box in client pixels.
    struct Update {
        LPARAM hint;
        CRect box;
    };
    std::vector<Update> updates;
    void OnUpdate(CView* sender, LPARAM hint, CObject* extra) override {
        updates.push_back({hint, hint == 2 && extra ? *reinterpret_cast<CRect*>(extra) : CRect(0, 0, 0, 0)});
        CView::OnUpdate(sender, hint, extra);
    }

    void OnDraw(CDC* dc) override {
        dc->BitBlt(0, 0, kWidth, kHeight, &background.dc, 0, 0, SRCCOPY);
        dc->BitBlt(0, 0, kWidth, kHeight, &memory.dc, 0, 0, SRCAND);
    }

protected:
    // The background, then the memory bitmap combined into it (AND), over a part of the window.
    void ShowPart(CRect r) {
        CClientDC dc(this);
        dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &background.dc, r.left, r.top, SRCCOPY);
        dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &memory.dc, r.left, r.top, SRCAND);
    }
    void Record(UINT message, std::vector<double> values = {}) {
        events.push_back({message, std::move(values)});
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE: {
            CPoint px(short(LOWORD(lParam)), short(HIWORD(lParam)));
            CDPoint p = output.CPtoPP(px);
            if (tableMode) {
                CTableSet* tables = book->GetTableSet();
                if (message == WM_LBUTTONDOWN)
                    tables->OnLButtonDown(this, &output, UINT(wParam), p, page);
                else if (message == WM_LBUTTONUP)
                    tables->OnLButtonUp(this, &output, UINT(wParam), p, page);
                else
                    tables->OnMouseMove(this, &output, UINT(wParam), p, page);
                return 0;
            }
            if (message == WM_LBUTTONDOWN)
                book->OnLButtonDown(this, &output, UINT(wParam), p, page, mode);
            else if (message == WM_LBUTTONUP)
                book->OnLButtonUp(this, &output, UINT(wParam), p, page, mode);
            else
                book->OnMouseMove(this, &output, UINT(wParam), p, page, mode);
            return 0;
        }
        case WM_KEYDOWN:
            book->OnKeyDown(this, &output, UINT(wParam), LOWORD(lParam), HIWORD(lParam), page, mode);
            return 0;
        case WM_CHAR:
            book->OnChar(this, &output, UINT(wParam), LOWORD(lParam), HIWORD(lParam), page, mode);
            return 0;
        case WM_SELECTCHANGED: {
            Record(message, {double(wParam)});
            if (mode == 1) Text()->ProcessIdle(this, &output, page);
            MSG msg;
            if (PeekMessage(&msg, m_hWnd, WM_KEYDOWN, 0x108, PM_NOREMOVE)) {
                redrawPending = true;
                return 0;
            }
            redrawPending = false;
            if (!memoryComplete) FullRedraw();
            return 0;
        }
        case WM_GETFONTINFO:
            // Passed on to the main window.
            return ::SendMessage(AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr, message, wParam,
                                 lParam);
        case WM_GETPAGEINFO:
            *reinterpret_cast<CDRect*>(lParam) = pageFrom ? *pageFrom : pageRect;
            return 0;
        case WM_CREATEHORZCARET:
        case WM_CREATEVERTCARET: {
            const double size = *reinterpret_cast<double*>(lParam);
            Record(message, {size});
            const int n = std::max(1, output.PPtoCP(size));
            const int border = GetSystemMetrics(SM_CYBORDER);
            caretSize = message == WM_CREATEHORZCARET ? CSize(border, n) : CSize(n, border);
            CreateSolidCaret(caretSize.cx, caretSize.cy);
            return 0;
        }
        case WM_SETCARETPOS: {
            caretPoint = *reinterpret_cast<CDPoint*>(lParam);
            Record(message, {caretPoint.x, caretPoint.y});
            CPoint px = output.PPtoCP(caretPoint);
            if (px.x < 24 || px.y < 24 || px.x > kWidth - 24 || px.y > kHeight - 24) {
                // Scrolled so that the point stands at the centre.
                ++scrolls;
                const double scale = output.GetShowScale();
                output.SetClientOrg(
                    CDPoint(caretPoint.x - kWidth / 2.0 / scale, caretPoint.y - kHeight / 2.0 / scale));
                FullRedraw();
                px = output.PPtoCP(caretPoint);
            }
            SetCaretPos(px);
            ShowCaret();
            return 0;
        }
        case WM_SETNEWPAGE:
            Record(message, {double(lParam)});
            if (int(lParam) != page) {
                page = int(lParam);
                FullRedraw();
            }
            return 0;
        case WM_PPTOCPRECT: {
            const CRect r = output.PPtoCP(*reinterpret_cast<CDRect*>(lParam));
            auto* out = reinterpret_cast<int32_t*>(wParam);
            out[0] = r.left;
            out[1] = r.top;
            out[2] = r.right;
            out[3] = r.bottom;
            return 0;
        }
        case WM_CPTOPPRECT: {
            CDRect r = output.CPtoPP(*reinterpret_cast<CRect*>(wParam));
            r.NormalizeRect();
            *reinterpret_cast<CDRect*>(lParam) = r;
            return 0;
        }
        case WM_INVERTRGN: {
            CRect box;
            reinterpret_cast<CRgn*>(lParam)->GetRgnBox(&box);
            Record(message, {double(box.left), double(box.top), double(box.right), double(box.bottom)});
            CClientDC dc(this);
            dc.InvertRgn(reinterpret_cast<CRgn*>(lParam));
            return 0;
        }
        case WM_GETCURRPAGE:
            return page;
        case WM_CLEANREDRAW:
        case WM_DIRTYREDRAW: {
            const auto* r = reinterpret_cast<const int32_t*>(wParam);
            Record(message, {double(r[0]), double(r[1]), double(r[2]), double(r[3])});
            ShowPart(CRect(r[0], r[1], r[2], r[3]));
            memoryComplete = message == WM_CLEANREDRAW;
            return 0;
        }
        case WM_ALLREDRAW:
            Record(message);
            FullRedraw();
            return 0;
        case WM_GETMEMDC: {
            Record(message);
            if (failMemDC) {
                AfxMessageBox("Create memDC Fails");
                return 0;
            }
            // The bitmap is the new DC's for now.
            memory.dc.SelectObject(memory.old);
            auto* dc = new CDC;
            dc->CreateCompatibleDC(nullptr);
            *reinterpret_cast<CGdiObject**>(lParam) = dc->SelectObject(&memory.bmp);
            *reinterpret_cast<CDC**>(wParam) = dc;
            return 0;
        }
        case WM_ERASEMEMDC: {
            Record(message);
            auto* dc = reinterpret_cast<CDC*>(wParam);
            dc->SelectObject(reinterpret_cast<CBitmap*>(lParam));
            delete dc;
            memory.old = memory.dc.SelectObject(&memory.bmp);
            return 0;
        }
        case WM_GETDRAWOUTPUT:
            *reinterpret_cast<CDrawOutput**>(lParam) = &output;
            return 0;
        default:
            return CView::WindowProc(message, wParam, lParam);
        }
    }
};

// A drawing, its main window and the view on it, on the test's thread.
struct Host {
    CWinApp app{"texthost"};
    HostMainWnd main;
    CDocument document;
    std::unique_ptr<HostView> view;
    explicit Host(CDrawBook* book, double scale = 2.0) {
        main.CreateTop();
        app.m_pMainWnd = &main;
        view = std::make_unique<HostView>(book, scale);
        view->CreateView();
        document.AddView(view.get());
    }
    ~Host() {
        view.reset();
        app.m_pMainWnd = nullptr;
        main.DestroyWindow();
    }
};

} // namespace texthost
