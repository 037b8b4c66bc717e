/*
 * Carries out the font menu's commands and draws their result. A conversion handler asks its
 * dialog first, then inside Guarded builds a ViewRunHost and a CGlyphRuns over the document, the
 * host and a DC, and passes the outcome to ReportResult. The run calls back into the host for
 * progress, repaints, pauses and stop checks, since it holds the message thread while it loops.
 * Outlines and finished glyphs pass through the document's m_outline and m_glyph, which OnDraw
 * shows side by side, so two runs must not overlap.
 */
#include "tools/glyphsmith/glyphsmithview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "commonui/output/dlgprogress.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/progress.h"
#include "platform/ui/winapp.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/model/glyphoutline.h"
#include "tools/glyphsmith/bitmapfont.h"
#include "tools/glyphsmith/dialogs.h"
#include "tools/glyphsmith/glyphsmithdoc.h"
#include "tools/glyphsmith/listfiles.h"
#include "tools/glyphsmith/mainframe.h"
#include "tools/glyphsmith/resource.h"

IMPLEMENT_DYNCREATE(CGlyphsmithView, CView)

BEGIN_MESSAGE_MAP(CGlyphsmithView, CView)
ON_MESSAGE(WM_GETPROGRESS, &CGlyphsmithView::OnGetProgress)
ON_COMMAND(ID_FONT_SELECT, &CGlyphsmithView::OnFontSelect)
ON_COMMAND(ID_FONT_TEST, &CGlyphsmithView::OnFontTest)
ON_COMMAND(ID_FONT_CHINESE, &CGlyphsmithView::OnFontChinese)
ON_COMMAND(ID_FONT_OTHER, &CGlyphsmithView::OnFontOther)
ON_COMMAND(ID_FONT_GBK, &CGlyphsmithView::OnFontGBK)
ON_COMMAND(ID_FONT_ENGLISH, &CGlyphsmithView::OnFontEnglish)
ON_COMMAND(ID_FONT_RUSSIAN, &CGlyphsmithView::OnFontRussian)
ON_COMMAND(ID_FONT_ALL_GBK, &CGlyphsmithView::OnFontAllGBK)
ON_COMMAND(ID_FONT_GBK_FROM_KZ6, &CGlyphsmithView::OnFontGBKFromKz6)
ON_COMMAND(ID_FONT_CHECK_ALL_KZ6, &CGlyphsmithView::OnFontCheckAllKz6)
ON_COMMAND(ID_FONT_CHANGE_SINGLE, &CGlyphsmithView::OnFontChangeSingle)
ON_COMMAND(ID_FONT_ENGLISH_REPLACE, &CGlyphsmithView::OnFontEnglishReplace)
ON_COMMAND(ID_FONT_BIG5_TO_GB, &CGlyphsmithView::OnFontBig5ToGB)
ON_COMMAND(ID_FONT_WRITE_TABLE, &CGlyphsmithView::OnFontWriteTable)
ON_COMMAND(ID_FONT_CURVE, &CGlyphsmithView::OnFontCurve)
ON_COMMAND(ID_FONT_SINGLE_LINE, &CGlyphsmithView::OnFontSingleLine)
ON_COMMAND(ID_FONT_ALL_SINGLE_LINE, &CGlyphsmithView::OnFontAllSingleLine)
ON_COMMAND(ID_FONT_ENGLISH_SINGLE, &CGlyphsmithView::OnFontEnglishSingle)
ON_COMMAND(ID_FONT_READ_MYSELF, &CGlyphsmithView::OnFontReadMyself)
ON_COMMAND(ID_FONT_BMP1616, &CGlyphsmithView::OnFontBmp1616)
ON_COMMAND(ID_FONT_BMP_TEST, &CGlyphsmithView::OnFontBmpTest)
ON_COMMAND(ID_FONT_BMP_TO_DAT, &CGlyphsmithView::OnFontBmpToDat)
ON_COMMAND(ID_FONT_4S, &CGlyphsmithView::OnNoAction)
ON_COMMAND(ID_FONT_DECRYPT, &CGlyphsmithView::OnNoAction)
ON_COMMAND(ID_FILE_SAVE_PLT, &CGlyphsmithView::OnFileSavePlt)
END_MESSAGE_MAP()

namespace {

constexpr char kTextFilter[] = "Text Files(*.txt)|*.txt||";
constexpr char kFontFilter[] = "PSW Files(*.psw)|*.psw||";
constexpr char kNoFont[] = "Please Selct Font";

// The view's side of a run. Between codes it takes at most one waiting message: Escape, a close
// request or Exit stop the run; paints and timers are dispatched; commands and other input to
// the program's windows wait in the queue until the run ends, so no second run starts while
// one shares the document's ring sets.
class ViewRunHost : public glyphsmith::CGlyphRunHost {
public:
    explicit ViewRunHost(CGlyphsmithView& view) : m_view(view) {
        // BeginRun is paired with EndRun in the destructor, so an early return or an exception
        // also ends the run.
        if (auto* f = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) f->BeginRun();
    }
    ~ViewRunHost() override {
        if (auto* f = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) f->EndRun();
        // The window is destroyed here, before the unique_ptr deletes the object that stands for
        // it.
        if (m_progress) m_progress->DestroyWindow();
    }
    void Progress(const CString& line) override {
        if (auto* f = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) f->SetStatusText(line);
    }
    // Reaches OnUpdate, which paints at once, so each step is visible without returning to the
    // message loop.
    void Show() override { m_view.GetDocument()->UpdateAllViews(nullptr); }
    BOOL StopRequested() override {
        // Each call takes at most one message from the queue. One that is neither Escape nor a
        // stop is used up and the run goes on.
        const Taken t = TakeOne();
        return t == kEscape || t == kStop;
    }
    glyphsmith::PauseResult Pause(int seconds) override {
        // The clock counts milliseconds, so 2 seconds add 2000. The cast comes before the
        // multiplication to keep the product in 64 bits.
        const uint64_t end = platform::ui::MessageClockNow() + uint64_t(seconds) * 1000;
        bool escape = false;
        while (platform::ui::MessageClockNow() < end) {
            const Taken t = TakeOne();
            if (t == kStop) return glyphsmith::kPauseStop;
            // Escape is only remembered and the pause runs to its end; a stop request cuts it
            // short.
            if (t == kEscape) escape = true;
            // Waits only when nothing was taken, so a backlog is worked off without delay and an
            // empty queue does not make the loop spin.
            if (t == kNone) platform::ui::WaitMessageFor(20);
        }
        return escape ? glyphsmith::kPauseEscape : glyphsmith::kPauseDone;
    }
    int ErrorFound() override {
        CDlgErrorFound dlg(&m_view);
        return int(dlg.DoModal());
    }
    void Message(const CString& text) override { AfxMessageBox(text); }
    CWnd* ProgressWindow() override {
        // Created at the first request and kept for the rest of the run. The host owns it, so the
        // returned pointer must not be used after the host is gone.
        if (!m_progress) {
            m_progress = std::make_unique<CDlgProgress>(&m_view);
            m_progress->ShowWindow(SW_SHOW);
            m_progress->CenterWindow();
        }
        return m_progress.get();
    }

private:
    // kOther means a message was dealt with and more may be waiting; kNone means there was nothing
    // to take.
    enum Taken { kNone, kOther, kEscape, kStop };
    Taken TakeOne() {
        auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
        // Stop requests are looked at before anything else, so a stream of paints or timers cannot
        // hold them back.
        if (frame && frame->StopRequested()) return kStop;
        MSG msg;
        // The first peek leaves the message queued; it is removed only once it is known to be
        // Exit.
        if (::PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
            LOWORD(msg.wParam) == ID_APP_EXIT) {
            ::PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE);
            if (frame) frame->PostMessage(WM_COMMAND, ID_APP_EXIT, 0); // Exit once the run has stopped
            return kStop;
        }
        if (::PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
            if (msg.wParam == VK_ESCAPE) return kEscape;
            return kOther; // typing during a run goes nowhere
        }
        if (m_progress && commonui::PumpOneProgressMessage(m_progress->m_hWnd)) return kOther;
        // Timers are looked for only when no paint is waiting. Dispatching the paint is what
        // validates the window and so ends the paint request.
        if (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) ||
            ::PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            ::DispatchMessage(&msg);
            return kOther;
        }
        return kNone;
    }

    CGlyphsmithView& m_view;
    // Null until ProgressWindow is called; TakeOne then serves this window's messages too.
    std::unique_ptr<CDlgProgress> m_progress;
};

// The font of a preview or trial, selected into a DC of the view while it lives.
class ViewFont {
public:
    // The DC is held by reference, so it must be declared before the ViewFont and thereby outlive
    // it. If the font cannot be created, the DC keeps the font it had.
    ViewFont(CDC& dc, const LOGFONT& lf) : m_dc(dc) {
        m_ok = m_font.CreateFontIndirect(&lf) != 0;
        if (m_ok) m_old = m_dc.SelectObject(&m_font);
    }
    ~ViewFont() {
        // Puts the old font back before m_font is destroyed, because a font must not be deleted
        // while it is selected in a DC.
        if (m_ok && m_old) m_dc.SelectObject(m_old);
    }

private:
    CDC& m_dc;
    CFont m_font;
    CFont* m_old = nullptr;
    bool m_ok = false;
};

void FillFont(LOGFONT& lf, const CString& face, int height, int weight, int charSet, int outPrecision) {
    // Clearing everything first also supplies the terminator of the face name, as strncpy below
    // copies at most LF_FACESIZE - 1 characters and adds none to a longer name.
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = 32;
    lf.lfQuality = 2;
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
}

bool OpenTextFile(CWnd* parent, CString& path) {
    CFileDialog dlg(TRUE, "txt", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kTextFilter, parent);
    // On cancel, path keeps its value.
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.GetPathName();
    return true;
}

void ReportResult(const glyphsmith::RunResult& r) {
    // Only a failed run brings up a message; any other outcome ends silently.
    if (r.kind == glyphsmith::RunResult::kFailed) AfxMessageBox(r.cause);
}

} // namespace

CGlyphsmithView::CGlyphsmithView() = default;

CGlyphsmithDoc* CGlyphsmithView::GetDocument() const {
    // The cast is unchecked and relies on the application's template pairing this view with
    // CGlyphsmithDoc. The result is null while no document is attached.
    return static_cast<CGlyphsmithDoc*>(m_pDocument);
}

double CGlyphsmithView::PaintScale(int clientWidth, int clientHeight, LONG fontHeight) {
    // The sign of the height does not matter, and a height of 0, as in a new document, counts as
    // 512.
    const double h = std::abs(fontHeight) < 1 ? 512.0 : double(std::abs(fontHeight));
    // Two glyphs stand side by side, so the width is shared by two. A client of 1024 by 600 with
    // height -512 gives min(1024 / 1024, 600 / 512) = 1.
    return std::min(clientWidth / (2 * h), clientHeight / h);
}

void CGlyphsmithView::OnDraw(CDC* pDC) {
    CGlyphsmithDoc* doc = GetDocument();
    if (!doc) return;
    CRect client;
    GetClientRect(&client);
    const double scale = PaintScale(client.Width(), client.Height(), doc->m_logFont.lfHeight);
    // Painting changes the document. The scale above still uses the previous height; from here on
    // the next paint, and any command that renders with m_logFont, uses -512.
    doc->m_logFont.lfHeight = -512;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = pDC->SelectObject(&red);
    // The hollow brush leaves closed shapes unfilled, so only their red contours show.
    CGdiObject* oldBrush = pDC->SelectStockObject(HOLLOW_BRUSH);
    // The glyph starts at the left edge and the outline 400 pixels to its right, whatever the
    // scale.
    CPoint left(0, 0), right(400, 0);
    CDPoint model(0, 0);
    doc->m_glyph.Draw(pDC, left, model, scale, scale);
    doc->m_outline.Draw(pDC, right, model, scale, scale);
    // The pen must leave the DC before red is destroyed at the end of this method.
    pDC->SelectObject(oldPen);
    if (oldBrush) pDC->SelectObject(oldBrush);
}

void CGlyphsmithView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
    // Paints now instead of waiting for the queue, which a run empties only one message at a time.
    UpdateWindow();
}

LRESULT CGlyphsmithView::OnGetProgress(WPARAM, LPARAM) {
    return 1;
}

// Unwinding out of body destroys the host and the DCs made in it, so the run has ended before the
// error is shown. Exceptions not derived from CException pass through.
template <class F> void CGlyphsmithView::Guarded(F&& body) {
    try {
        body();
    } catch (CException& e) {
        e.ReportError();
    }
}

glyphsmith::RunResult CGlyphsmithView::ConvertGBKFont(CString& face, CString& file,
                                                      const glyphsmith::CodeRange& range) {
    // Nothing is caught here, so callers wrap this method in Guarded.
    ViewRunHost host(*this);
    CClientDC dc(this);
    return glyphsmith::CGlyphRuns(*GetDocument(), host, dc).ConvertGBKFont(face, file, range);
}

glyphsmith::RunResult CGlyphsmithView::WriteBitmapFont(CString& face, CFile& file) {
    ViewRunHost host(*this);
    CClientDC view(this);
    // The run gets a memory DC to work on, compatible with the view, and the view's own DC as a
    // separate argument.
    CDC mem;
    mem.CreateCompatibleDC(&view);
    return glyphsmith::CGlyphRuns(*GetDocument(), host, mem).WriteBitmapFont(face, file, &view);
}

void CGlyphsmithView::OnFontSelect() {
    CFontDialog dlg(nullptr, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    // This font serves OnFontTest and the previews, which refuse to start until m_fontChosen is
    // set. Cancelling keeps the earlier choice.
    dlg.GetCurrentFont(&GetDocument()->m_logFont);
    GetDocument()->m_fontChosen = 1;
}

void CGlyphsmithView::OnFontTest() {
    CGlyphsmithDoc* doc = GetDocument();
    if (!doc->m_fontChosen) {
        AfxMessageBox(kNoFont);
        return;
    }
    CDlgFontConvert dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CClientDC dc(this);
    ViewFont font(dc, doc->m_logFont);
    doc->m_outline.RemoveAll();
    doc->m_glyph.RemoveAll();
    const CString text = dlg.m_text;
    // At most two bytes are rendered: one double-byte character or two single-byte ones. An empty
    // text passes length 0.
    GetTTFTextBorder(doc->m_outline, &dc, tagPOINT{0, 0},
                     reinterpret_cast<const unsigned char*>(text.GetString()), std::min(2, text.GetLength()));
    if (doc->m_outline.GetRingNumbers() > 0) {
        // The raw outline is the source and m_glyph receives the processed rings, so the repaint
        // can show both.
        DelTextInsect(doc->m_glyph, doc->m_outline);
        doc->UpdateAllViews(nullptr);
    } else {
        AfxMessageBox("AAA");
    }
}

// Walks a rectangle of codes and writes no file: the trail range starts afresh for each lead. B0
// A1 up to FE FE makes 79 rows of 94 codes, 7426 in all.
void CGlyphsmithView::PreviewRows(int firstLead, int lastLead, int firstTrail, int lastTrail) {
    CGlyphsmithDoc* doc = GetDocument();
    ViewRunHost host(*this);
    CClientDC dc(this);
    ViewFont font(dc, doc->m_logFont);
    int count = 0;
    // Set by Escape during a pause: the current row is finished and then the preview ends. Escape
    // caught between codes returns at once.
    bool afterRow = false;
    for (int lead = firstLead; lead <= lastLead; ++lead) {
        for (int trail = firstTrail; trail <= lastTrail; ++trail) {
            const char text[3] = {char(lead), char(trail), 0};
            host.Progress(glyphsmith::ProgressLine(text, ++count, lead, trail));
            // Checked before the ring sets are emptied, so the last character stays on view after
            // a stop.
            if (host.StopRequested()) return;
            doc->m_outline.RemoveAll();
            doc->m_glyph.RemoveAll();
            const unsigned char b[2] = {BYTE(lead), BYTE(trail)};
            // A code without an outline is skipped with no repaint or pause, though it has been
            // counted in the progress line.
            if (!GetTTFTextBorder(doc->m_outline, &dc, tagPOINT{0, 0}, b, 2) ||
                doc->m_outline.GetRingNumbers() == 0)
                continue;
            // Shown twice: first the raw outline beside an empty glyph, then again once m_glyph is
            // filled.
            host.Show();
            DelTextInsect(doc->m_glyph, doc->m_outline);
            host.Show();
            if (doc->m_timeSpan) {
                const glyphsmith::PauseResult p = host.Pause(doc->m_timeSpan);
                if (p == glyphsmith::kPauseStop) return;
                if (p == glyphsmith::kPauseEscape) afterRow = true;
            }
        }
        if (afterRow) return;
    }
}

void CGlyphsmithView::OnFontChinese() {
    if (!GetDocument()->m_fontChosen) {
        AfxMessageBox(kNoFont);
        return;
    }
    CDlgFontConvert dlg(this);
    dlg.m_text = "\xB0\xA1"; // "啊"
    // Both bytes are needed as starting points, so a shorter text ends the command.
    if (dlg.DoModal() != IDOK || dlg.m_text.GetLength() < 2) return;
    // The second byte starts every row, not just the first: from B0 B0, trails A1 to AF are left
    // out throughout. BYTE keeps 0xB0 at 176 where char is signed.
    PreviewRows(BYTE(dlg.m_text[0]), 0xFE, BYTE(dlg.m_text[1]), 0xFE);
}

void CGlyphsmithView::OnFontOther() {
    if (!GetDocument()->m_fontChosen) {
        AfxMessageBox(kNoFont);
        return;
    }
    CDlgCodeRange dlg(this);
    dlg.m_endHead = 255;
    dlg.m_endTail = 255;
    if (dlg.DoModal() != IDOK) return;
    // Both ends are inclusive, so the preset 255 takes in the last possible byte.
    PreviewRows(int(dlg.m_startHead), int(dlg.m_endHead), int(dlg.m_startTail), int(dlg.m_endTail));
}

void CGlyphsmithView::OnFontGBK() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    dlg.m_faceFilter = 1;
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        // ConvertGBKFont takes non-const references, so it works on copies and the dialog's fields
        // stay as entered.
        CString face = dlg.m_faceName, file = dlg.m_fileName;
        ReportResult(ConvertGBKFont(face, file));
    });
}

void CGlyphsmithView::OnFontEnglish() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    dlg.m_faceFilter = 0;
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        // The host is made before the DC, so the DC is released first and EndRun follows.
        ViewRunHost host(*this);
        CClientDC dc(this);
        CString file = dlg.m_fileName;
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc)
                         .ConvertEnglish(dlg.m_faceName, file, dlg.m_size, dlg.m_bold));
    });
}

void CGlyphsmithView::OnFontRussian() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    dlg.m_faceFilter = 0;
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        CString file = dlg.m_fileName;
        // Unlike the English conversion, this one is given no weight; the dialog's bold setting
        // has no effect.
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc)
                         .ConvertRussian(dlg.m_faceName, file, dlg.m_size));
    });
}

void CGlyphsmithView::OnFontAllGBK() {
    CString list;
    // The list is chosen before any host exists, so cancelling starts no run.
    if (!OpenTextFile(this, list)) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc).ConvertAllGBK(list));
    });
}

void CGlyphsmithView::OnFontGBKFromKz6() {
    CString list;
    if (!OpenTextFile(this, list)) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc).ConvertFromKz6(list));
    });
}

void CGlyphsmithView::OnFontCheckAllKz6() {
    // The list has a fixed name in the program folder, so this command starts without a dialog.
    const CString list((platform::ProgramFolder() + "/FontName.txt").c_str());
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc).CheckAllKz6(list));
    });
}

namespace {

// Both dialogs must be confirmed before either result is assigned; on false the caller's strings
// are unchanged.
bool ChooseSourceAndDestination(CWnd* parent, CString& source, CString& destination) {
    CFileDialog open(TRUE, "psw", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFontFilter, parent);
    if (open.DoModal() != IDOK) return false;
    CFileDialog save(FALSE, "psw", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFontFilter, parent);
    if (save.DoModal() != IDOK) return false;
    source = open.GetPathName();
    destination = save.GetPathName();
    return true;
}

} // namespace

void CGlyphsmithView::OnFontChangeSingle() {
    CString source, destination;
    if (!ChooseSourceAndDestination(this, source, destination)) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc).ChangeSingle(source, destination));
    });
}

void CGlyphsmithView::OnFontEnglishReplace() {
    CDlgTwoFontFiles dlg(this);
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(
            glyphsmith::CGlyphRuns(*GetDocument(), host, dc).EnglishReplace(dlg.m_source, dlg.m_destination));
    });
}

void CGlyphsmithView::OnFontBig5ToGB() {
    CDlgTwoFontFiles files(this);
    if (files.DoModal() != IDOK) return;
    CDlgFontConvert confirm(this);
    // The second dialog serves only as a go-ahead: none of its fields are read.
    if (confirm.DoModal() != IDOK) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(
            glyphsmith::CGlyphRuns(*GetDocument(), host, dc)
                .Big5ToGB(files.m_source, files.m_destination, glyphsmith::SettingPath("Big5Table")));
    });
}

void CGlyphsmithView::OnFontWriteTable() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc)
                         .WriteTable(dlg.m_faceName, dlg.m_fileName, dlg.m_size, dlg.m_bold));
    });
}

void CGlyphsmithView::OnFontCurve() {
    // Its conversion of the scaled outline is not defined: writing would empty every glyph.
    AfxMessageBox("Curve... has no conversion yet; nothing was written.");
}

void CGlyphsmithView::OnFontSingleLine() {
    CDlgFontConvert dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CGlyphsmithDoc* doc = GetDocument();
    // Replaces the document's font, so later tests and previews render with this one. m_fontChosen
    // is not set, so they still ask for a selection if none was made. The negative size asks for
    // character height rather than cell height.
    FillFont(doc->m_logFont, dlg.m_faceName, -dlg.m_size, dlg.m_bold ? 700 : 400, 1, 4);
    Guarded([&] {
        ViewRunHost host(*this);
        CClientDC dc(this);
        ViewFont font(dc, doc->m_logFont);
        doc->m_outline.RemoveAll();
        doc->m_glyph.RemoveAll();
        dc.TextOut(0, 0, dlg.m_text);
        // A relative name, so the report lands in the current folder, and each use starts it
        // empty.
        CFile report("ERRORSTA.TXT", CFile::modeCreate | CFile::modeReadWrite);
        CString format = glyphsmith::ReportTemplate();
        CWnd* progress = host.ProgressWindow();
        const CString text = dlg.m_text;
        // The whole text is taken as one outline here, not just two bytes as in OnFontTest.
        if (GetTTFTextBorder(doc->m_outline, &dc, tagPOINT{0, 0},
                             reinterpret_cast<const unsigned char*>(text.GetString()), text.GetLength()))
            glyphsmith::CGlyphRuns::MakeSingleLineGlyph(progress, doc->m_glyph, doc->m_outline, dlg.m_stroke,
                                                        report, format);
    });
    // Stands outside Guarded, so the view is repainted even after a reported error, with whatever
    // the ring sets then hold.
    doc->UpdateAllViews(nullptr);
}

void CGlyphsmithView::OnFontAllSingleLine() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        ViewRunHost host(*this);
        // Called for its effect: the window is open before the run begins, and the host keeps it.
        host.ProgressWindow();
        CClientDC dc(this);
        CString file = dlg.m_fileName;
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc)
                         .AllSingleLine(dlg.m_faceName, file, dlg.m_size, dlg.m_bold));
    });
}

void CGlyphsmithView::OnFontEnglishSingle() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    dlg.m_faceFilter = 0;
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        ViewRunHost host(*this);
        host.ProgressWindow();
        CClientDC dc(this);
        CString file = dlg.m_fileName;
        ReportResult(glyphsmith::CGlyphRuns(*GetDocument(), host, dc)
                         .EnglishSingle(dlg.m_faceName, file, dlg.m_size, dlg.m_bold, dlg.m_stroke));
    });
}

void CGlyphsmithView::OnFontReadMyself() {
    CGlyphsmithDoc* doc = GetDocument();
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    dlg.m_fileName = doc->m_fileName;
    if (dlg.DoModal() != IDOK) return;
    // Kept in the document, so the dialog offers the same file next time.
    doc->m_fileName = dlg.m_fileName;
    Guarded([&] {
        TEXTMETRIC tm{};
        // A return of 0 is not acted on here: for a file that cannot be opened, ReadGlyph below
        // throws and Guarded reports it.
        doc->ReadFontFileHead(doc->m_fileName, tm);
        const CString text = dlg.m_text;
        if (!text.IsEmpty())
            doc->ReadGlyph(doc->m_fileName, BYTE(text[0]), text.GetLength() > 1 ? BYTE(text[1]) : 32);
    });
    doc->UpdateAllViews(nullptr);
}

void CGlyphsmithView::OnFontBmp1616() {
    CDlgFontConvert dlg(this);
    dlg.m_text = "\x81\x40";
    if (dlg.DoModal() != IDOK) return;
    GetDocument()->m_fileName = dlg.m_fileName;
    Guarded([&] {
        // The file is created, and an existing one emptied, before the first character is
        // rendered.
        CFile file(dlg.m_fileName.GetString(), CFile::modeCreate | CFile::modeWrite);
        CString face = dlg.m_faceName;
        WriteBitmapFont(face, file);
        file.Close();
    });
}

void CGlyphsmithView::OnFontBmpTest() {
    const CString path = glyphsmith::SettingPath("FaceData");
    std::string bytes;
    BYTE picture[glyphsmith::kFacePictureBytes], glyph[32];
    // A file that cannot be read and one whose content ReadFaceData rejects lead to the same
    // message.
    if (!glyphsmith::ReadWholeFile(path.GetString(), bytes, 1u << 20) ||
        !glyphsmith::ReadFaceData(bytes, picture, glyph)) {
        CFileException(CFileException::fileNotFound, -1, path.GetString()).ReportError();
        return;
    }
    CClientDC dc(this);
    // The picture is stored by columns, 8 bytes each, top bit uppermost, and clear bits are drawn.
    // Byte 17 is 8 * 2 + 1, so its top bit is the pixel at column 2, row 8.
    for (int x = 0; x < 128; ++x)
        for (int k = 0; k < 8; ++k)
            for (int b = 0; b < 8; ++b)
                if (!(picture[8 * x + k] & (0x80 >> b))) dc.SetPixel(x, 8 * k + b, RGB(255, 0, 0));
    // The glyph is stored by rows instead, 2 bytes each. For x = 9, y = 3 that is byte 7 with mask
    // 0x40, drawn at column 25 over the picture. Nothing is kept, so the next repaint wipes both.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (!(glyph[2 * y + x / 8] & (0x80 >> (x % 8)))) dc.SetPixel(16 + x, y, RGB(255, 0, 0));
}

void CGlyphsmithView::OnFontBmpToDat() {
    CFileDialog dlg(FALSE, "bmp", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, NULL, this);
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        CString written, cause;
        // A false return brings its own cause to show, while exceptions go through Guarded;
        // success gives no message.
        if (!glyphsmith::BmpToDat(dlg.GetPathName(), written, cause)) AfxMessageBox(cause);
    });
}

// Having a handler at all keeps the two menu items mapped here enabled, since the framework greys
// out commands without one.
void CGlyphsmithView::OnNoAction() {}

void CGlyphsmithView::OnFileSavePlt() {
    CFileDialog dlg(FALSE, "plt", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "PLT Files(*.plt)|*.plt||",
                    this);
    if (dlg.DoModal() != IDOK) return;
    Guarded([&] {
        CFile file(dlg.GetPathName().GetString(), CFile::modeCreate | CFile::modeWrite);
        // Writes the finished glyph, not the raw outline: whatever the last conversion, preview or
        // read left in m_glyph.
        GetDocument()->m_glyph.WritePlt(file);
        file.Close();
    });
}
