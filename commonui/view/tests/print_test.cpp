/*
 * Checks that a page wider than the paper prints as the right sheets at the right offsets, and
 * that the preview shows the same sheets. RunPrintJob asks one callback for a page's device
 * context, lets the view draw and calls another when the page is done; dark pixels of the page's
 * frame then give the positions. The preview tests add a resource library and drive the window
 * through messages. Tests with a real queue read its PDF output back through ghostscript or
 * compare its paper size. Steps within a test share one view and its counters, so their order
 * matters.
 */
#include <cmath>
#include <filesystem>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/view/tests/viewhost.h"
#include "platform/ui/ddx.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/resources.h"

using namespace viewhost;

namespace {

// A printer of 200 x 100 millimetres of paper at 4 pixels a millimetre.
gdi::DeviceCaps Printer(int widthMm = 200, int heightMm = 100) {
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.horzSizeMm = widthMm;
    caps.vertSizeMm = heightMm;
    // The printable area equals the physical sheet, so this printer has no margins that would
    // shift the expected positions. A width or height of 0 passes through as 0 pixels.
    caps.horzRes = widthMm * 4;
    caps.vertRes = heightMm * 4;
    caps.physicalWidth = widthMm * 4;
    caps.physicalHeight = heightMm * 4;
    return caps;
}

class PrintTest : public ViewHostTest {
protected:
    void SetUp() override {
        ViewHostTest::SetUp();
        SetPage(380, 90);
        AddRect(0, 0, 380, 90); // the page's frame as an element
        view->OnInitialUpdate();
    }
    // Prints onto page images of the printer's size.
    std::vector<QImage> Print(const gdi::DeviceCaps& caps) {
        QImage attrib(8, 8, QImage::Format_RGB32);
        CDC printer;
        printer.AttachSurface(&attrib);
        printer.SetDevice(caps, TRUE);
        CPrintInfo info;
        info.m_pPrinterDC = &printer;
        std::vector<QImage> pages;
        // Both callbacks share this one context. It draws on the last element of pages, which may
        // move when the vector grows, so it is released at the end of each page, before the next
        // image is added.
        std::unique_ptr<CDC> dc;
        platform::ui::RunPrintJob(
            view.get(), info,
            [&]() -> CDC* {
                // Paper without width or height would still get an image of one pixel, as an image
                // of size 0 is null and cannot be drawn on.
                pages.emplace_back(std::max(1, caps.physicalWidth), std::max(1, caps.physicalHeight),
                                   QImage::Format_RGB32);
                pages.back().fill(Qt::white);
                dc = std::make_unique<CDC>();
                dc->AttachSurface(&pages.back());
                dc->SetDevice(caps, TRUE);
                return dc.get();
            },
            [&]() { dc.reset(); });
        return pages;
    }
    // Lists the columns where row y is darker than mid gray, from left to right. A vertical line
    // one pixel wide gives one entry, so the size of the result counts the lines crossed.
    static std::vector<int> DarkColumns(const QImage& page, int y) {
        std::vector<int> xs;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) xs.push_back(x);
        return xs;
    }
    static std::vector<int> DarkRows(const QImage& page, int x) {
        std::vector<int> ys;
        for (int y = 0; y < page.height(); ++y)
            if (qGray(page.pixel(x, y)) < 128) ys.push_back(y);
        return ys;
    }
};

CShowView::PrintOptions Tiled(int tiles, double ratio = 1.0) {
    CShowView::PrintOptions o;
    o.ratio = ratio;
    o.oneSheet = 0;
    o.tiles = tiles;
    return o;
}

TEST_F(PrintTest, APageTwiceThePaperWidthPrintsTwoSheetsEachWithItsHalfCentred) {
    view->SetPrintOptions(Tiled(2));
    const auto pages = Print(Printer());
    ASSERT_EQ(pages.size(), 2u);
    // 380 x 90 on two sheets of 200 x 100: 10 mm left over across, 5 mm down, halved.
    // Sheet 1 shows the frame's left side at 10 mm, sheet 2 its right side at 190 mm; both its
    // top at 5 mm and its bottom at 95 mm. At 4 pixels a millimetre, within a pixel.
    const int mid = 200;
    // Column 300 is 75 mm into either sheet, well away from the vertical sides, so it meets just
    // the top and bottom of the frame.
    const auto rows1 = DarkRows(pages[0], 300), rows2 = DarkRows(pages[1], 300);
    ASSERT_EQ(rows1.size(), 2u);
    EXPECT_NEAR(rows1[0], 20, 1);
    EXPECT_NEAR(rows1[1], 380, 1);
    EXPECT_EQ(rows2.size(), 2u);
    const auto cols1 = DarkColumns(pages[0], mid), cols2 = DarkColumns(pages[1], mid);
    ASSERT_EQ(cols1.size(), 1u);
    EXPECT_NEAR(cols1[0], 40, 1);
    ASSERT_EQ(cols2.size(), 1u);
    EXPECT_NEAR(cols2[0], 760, 1);
    // The print window of the last sheet.
    EXPECT_NEAR(view->GetPrintRect().left, 190, 1e-9);
    // In page millimetres the first sheet begins at -10, so the second begins a paper width later,
    // at 190. Both begin 5 above the page.
    EXPECT_NEAR(view->GetPrintRect().top, -5, 1e-9);
}

TEST_F(PrintTest, EachTilePrintsOncePerCopyFromTheFirstPage) {
    CShowView::PrintOptions o = Tiled(2);
    // Numbering starts at 3, so the two tiles are pages 3 and 4. Two copies make four sheets in
    // the order 3, 4, 3, 4, as the left edges -10, 190, -10, 190 show.
    o.firstPage = 3;
    view->SetPrintOptions(o);
    QImage attrib(8, 8, QImage::Format_RGB32);
    CDC printer;
    printer.AttachSurface(&attrib);
    printer.SetDevice(Printer(), TRUE);
    CPrintInfo info;
    info.m_pPrinterDC = &printer;
    info.m_nCopies = 2;
    std::vector<double> lefts;
    // One image serves all sheets, since only the print window matters here. The window is read at
    // the end of each page, while it still belongs to that sheet.
    QImage page(800, 400, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&page);
    dc.SetDevice(Printer(), TRUE);
    const int sheets = platform::ui::RunPrintJob(
        view.get(), info, [&]() -> CDC* { return &dc; },
        [&]() { lefts.push_back(view->GetPrintRect().left); });
    EXPECT_EQ(sheets, 4);
    EXPECT_EQ(info.GetMinPage(), 3u);
    EXPECT_EQ(info.GetMaxPage(), 4u);
    EXPECT_EQ(lefts, std::vector<double>({-10, 190, -10, 190}));
}

TEST_F(PrintTest, NothingToTilePrintsNothing) {
    struct Case {
        // Each row breaks one condition: a ratio that is zero, negative or not a number, a tile
        // count below 1, or paper without width or height. The job then ends without a page.
        double ratio;
        int tiles, paperW, paperH;
    } cases[] = {{0, 2, 200, 100}, {-1, 2, 200, 100}, {std::nan(""), 2, 200, 100},
                 {1, 0, 200, 100}, {1, -3, 200, 100}, {1, 2, 0, 100},
                 {1, 2, 200, 0}};
    for (const Case& c : cases) {
        view->SetPrintOptions(Tiled(c.tiles, c.ratio));
        EXPECT_TRUE(Print(Printer(c.paperW, c.paperH)).empty())
            << c.ratio << " " << c.tiles << " " << c.paperW;
    }
    // One sheet: the whole page on it, whatever the tile count.
    CShowView::PrintOptions one = Tiled(5);
    one.oneSheet = 1;
    view->SetPrintOptions(one);
    EXPECT_EQ(Print(Printer()).size(), 1u);
}

TEST_F(PrintTest, ThePreviewShowsThePrintedPagesOrTellsItCannotStart) {
    view->SetPrintOptions(Tiled(2));
    QImage attrib(8, 8, QImage::Format_RGB32);
    CDC printer;
    printer.AttachSurface(&attrib);
    printer.SetDevice(Printer(), TRUE);
    {
        // Without a printer the preview cannot start.
        platform::ui::MessageBoxRecorder boxes;
        // The printer context above exists already, but the view does not have it until
        // SetPrinterDC. The recorder catches the message box, so the test can count it and read
        // its text.
        EXPECT_FALSE(view->DoPrintPreview());
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_GT(boxes.Records()[0].text.GetLength(), 0);
        EXPECT_EQ(platform::ui::PrintPreviewOf(view.get()), nullptr);
    }
    view->SetPrinterDC(&printer);
    const std::filesystem::path script =
        std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll";
    HINSTANCE bundle = AfxLoadResourceBundle(script.string().c_str());
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(view->DoPrintPreview());
    CPrintPreviewWnd* preview = platform::ui::PrintPreviewOf(view.get());
    ASSERT_NE(preview, nullptr);
    // Runs the same options on the same capabilities as the preview, so the images must agree
    // pixel by pixel.
    const auto printed = Print(Printer());
    ASSERT_EQ(size_t(preview->GetPageCount()), printed.size());
    for (size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(preview->GetPage(int(i)), printed[i]) << i;
    // The signature of the older document format is there too.
    CString signature;
    EXPECT_TRUE(signature.LoadString(44046));
    EXPECT_GT(signature.GetLength(), 0);
    EXPECT_LT(signature.GetLength(), 128);
    AfxFreeResourceBundle(bundle);
}

// The preview of two tiles on the printer of Printer(), with the resource library loaded.
class PreviewTest : public PrintTest {
protected:
    // The view is handed the address of the context, so the context and its surface are members
    // and last as long as the test. Resources are not loaded here, as one test needs the preview
    // to fail without them.
    void SetUp() override {
        PrintTest::SetUp();
        attrib = QImage(8, 8, QImage::Format_RGB32);
        printer.AttachSurface(&attrib);
        printer.SetDevice(Printer(), TRUE);
        view->SetPrinterDC(&printer);
        view->SetPrintOptions(Tiled(2));
    }
    void TearDown() override {
        if (bundle) AfxFreeResourceBundle(bundle);
        PrintTest::TearDown();
    }
    void LoadResources() {
        const std::filesystem::path script =
            std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English" / "commonuirc.dll";
        bundle = AfxLoadResourceBundle(script.string().c_str());
        ASSERT_NE(bundle, nullptr);
    }
    // Handles the messages waiting in the queue until none is left. SendMessage returns only after
    // its message was handled, but anything that handling posts is still waiting.
    static void Pump() {
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    }
    // A press and a release at a point of the preview's client area.
    static void Click(CPrintPreviewWnd* p, CPoint down, CPoint up) {
        ::SendMessage(p->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        ::SendMessage(p->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        Pump();
    }
    static void Click(CPrintPreviewWnd* p, UINT button) {
        const CPoint c = p->GetButtonRect(button).CenterPoint();
        Click(p, c, c);
    }

    QImage attrib;
    CDC printer;
    HINSTANCE bundle = nullptr;
};

TEST_F(PreviewTest, ItsButtonsComeInTheOrderOfTheToolbarResource) {
    LoadResources();
    ASSERT_TRUE(view->DoPrintPreview());
    CPrintPreviewWnd* p = platform::ui::PrintPreviewOf(view.get());
    ASSERT_NE(p, nullptr);
    const UINT order[] = {platform::ui::kPreviewPrev,   platform::ui::kPreviewNumPage,
                          platform::ui::kPreviewNext,   platform::ui::kPreviewPrint,
                          platform::ui::kPreviewZoomIn, platform::ui::kPreviewZoomOut,
                          platform::ui::kPreviewClose};
    // As the resource lists them: 58115, then 58113 58114 58116, 58117 58118, 58112.
    EXPECT_EQ(order[0], 58115u);
    EXPECT_EQ(order[6], 58112u);
    int right = 0;
    for (UINT id : order) {
        const CRect r = p->GetButtonRect(id);
        ASSERT_FALSE(r.IsRectEmpty()) << id;
        EXPECT_GE(r.left, right) << id;
        right = r.right;
        EXPECT_LE(r.bottom, p->GetPageArea().top) << id;
    }
    // Separators after the first, fourth and sixth buttons.
    EXPECT_GT(p->GetButtonRect(order[1]).left, p->GetButtonRect(order[0]).right);
    // Buttons of one group touch exactly, and a separator shows only as a gap, so equal and
    // greater tell the two apart.
    EXPECT_EQ(p->GetButtonRect(order[2]).left, p->GetButtonRect(order[1]).right);
    EXPECT_GT(p->GetButtonRect(order[6]).left, p->GetButtonRect(order[5]).right);
}

TEST_F(PreviewTest, ButtonsTurnPagesZoomAndCloseBackToTheView) {
    using namespace platform::ui;
    LoadResources();
    ASSERT_TRUE(view->DoPrintPreview());
    CPrintPreviewWnd* p = PrintPreviewOf(view.get());
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetPageCount(), 2);
    EXPECT_FALSE(frame.IsWindowEnabled()); // the frame waits while the preview shows
    EXPECT_EQ(p->GetOwner(), &frame);
    // 800 x 400 pages shrink to fit the frame's 420 x 320.
    const double fit = p->GetShownScale();
    // At most 420 / 800 = 0.525 fits by width and 320 / 400 = 0.8 by height, so the width decides.
    // The checks leave a wide range below that for whatever else takes up room in the window.
    EXPECT_LT(fit, 1.0);
    EXPECT_GT(fit, 0.3);
    // Each row tells the state after its click and starts from the state the row before left, so
    // rows cannot be moved or dropped alone.
    struct Step {
        UINT button;
        int page;
        BOOL two, zoomed;
    } steps[] = {
        {kPreviewPrev, 0, FALSE, FALSE},    // at the first page: nothing
        {kPreviewNext, 1, FALSE, FALSE},    //
        {kPreviewNext, 1, FALSE, FALSE},    // at the last page: nothing
        {kPreviewPrev, 0, FALSE, FALSE},    //
        {kPreviewNumPage, 0, TRUE, FALSE},  // two pages side by side
        {kPreviewNext, 0, TRUE, FALSE},     // both shown already
        {kPreviewZoomIn, 0, TRUE, TRUE},    // one page at one pixel per printer pixel
        {kPreviewNumPage, 0, TRUE, TRUE},   // not while zoomed
        {kPreviewNext, 1, TRUE, TRUE},      //
        {kPreviewZoomIn, 1, TRUE, TRUE},    // zoomed already
        {kPreviewZoomOut, 1, TRUE, FALSE},  // two pages again, from the second: only it
        {kPreviewNumPage, 1, FALSE, FALSE}, //
    };
    for (const Step& s : steps) {
        Click(p, s.button);
        EXPECT_EQ(p->GetCurrentPage(), s.page) << s.button;
        EXPECT_EQ(p->IsTwoPages(), s.two) << s.button;
        EXPECT_EQ(p->IsZoomedIn(), s.zoomed) << s.button;
        // Zoomed in, one printer pixel is one screen pixel; with a single page the scale returns
        // to the first fit. For two pages the shown scale is compared with itself, so its value is
        // left open.
        EXPECT_EQ(p->GetShownScale(), s.zoomed ? 1.0 : (s.two ? p->GetShownScale() : fit)) << s.button;
        // The second place is filled only when a page follows the current one: at page 1 of two, 1
        // + 1 < 2 fails and it must be empty even in two-page mode.
        const bool second = s.two && !s.zoomed && s.page + 1 < p->GetPageCount();
        EXPECT_EQ(!p->GetPageRect(1).IsRectEmpty(), second) << s.button;
        EXPECT_FALSE(p->GetPageRect(0).IsRectEmpty()) << s.button;
        if (second) EXPECT_GT(p->GetPageRect(1).left, p->GetPageRect(0).right);
    }
    // A release away from the button it was pressed on does nothing.
    Click(p, p->GetButtonRect(kPreviewPrev).CenterPoint(), p->GetButtonRect(kPreviewNext).CenterPoint());
    EXPECT_EQ(p->GetCurrentPage(), 1);
    // The shown page is its image: shrunk to fit, its outline inside the page area.
    const CRect area = p->GetPageArea(), shown = p->GetPageRect(0);
    EXPECT_TRUE(area.PtInRect(shown.TopLeft()));
    EXPECT_LE(shown.right, area.right);
    EXPECT_LE(shown.bottom, area.bottom);
    EXPECT_NEAR(double(shown.Width()) / shown.Height(), 2.0, 0.02);
    // The close button ends the job once and gives the view its frame and focus back.
    EXPECT_EQ(view->endPreviews, 0);
    Click(p, kPreviewClose);
    EXPECT_EQ(PrintPreviewOf(view.get()), nullptr);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(CWnd::GetFocus(), view.get());
    EXPECT_EQ(view->endPreviews, 1);
    EXPECT_EQ(view->endPrintings, 1);
}

TEST_F(PreviewTest, EscapeCloseAndPrintEachEndThePreviewOnce) {
    using namespace platform::ui;
    LoadResources();
    struct Case {
        const char* how;
        int prints;
    } cases[] = {{"escape", 0}, {"wm_close", 0}, {"print", 1}, {"again", 0}};
    // Counts the ends over the whole loop, since the view's counters are not reset between the
    // cases.
    int ends = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(view->DoPrintPreview()) << c.how;
        CPrintPreviewWnd* p = PrintPreviewOf(view.get());
        ASSERT_NE(p, nullptr);
        const int prints = view->printCommands;
        if (std::string(c.how) == "escape")
            ::SendMessage(p->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
        else if (std::string(c.how) == "wm_close")
            ::SendMessage(p->m_hWnd, WM_CLOSE, 0, 0);
        else if (std::string(c.how) == "print")
            Click(p, kPreviewPrint);
        else
            ASSERT_TRUE(view->DoPrintPreview()); // a second preview replaces the first
        // Each way has ended one preview by now. In the last case that is the first preview, ended
        // by the second one opening.
        ++ends;
        EXPECT_EQ(view->endPreviews, ends) << c.how;
        EXPECT_EQ(view->endPrintings, ends) << c.how;
        EXPECT_EQ(view->printCommands - prints, c.prints) << c.how;
        // Here the second preview is still open and keeps the frame disabled, so it is closed
        // directly and counts as one more end.
        if (std::string(c.how) == "again") {
            EXPECT_FALSE(frame.IsWindowEnabled());
            PrintPreviewOf(view.get())->Close();
            ++ends;
        }
        EXPECT_EQ(PrintPreviewOf(view.get()), nullptr) << c.how;
        EXPECT_TRUE(frame.IsWindowEnabled()) << c.how;
    }
}

TEST_F(PreviewTest, AViewGoingAwayTakesItsPreviewWithIt) {
    LoadResources();
    ASSERT_TRUE(view->DoPrintPreview());
    HWND preview = platform::ui::PrintPreviewOf(view.get())->m_hWnd;
    view->DestroyWindow(); // the view is told: its preview ends
    EXPECT_FALSE(::IsWindow(preview));
    EXPECT_EQ(view->endPreviews, 1);
    EXPECT_TRUE(frame.IsWindowEnabled());
    // The object deleted while its preview shows: the preview goes without calling it.
    view = std::make_unique<HostView>();
    // The new view starts without document, window, printer or options, so all of them are given
    // to it before it can show a preview.
    doc->AddView(view.get());
    view->CreateEx(0, nullptr, "view", WS_CHILD | WS_VISIBLE, kRuler, kRuler, kViewW, kViewH, frame.m_hWnd,
                   nullptr);
    view->SetPrinterDC(&printer);
    view->SetPrintOptions(Tiled(2));
    ASSERT_TRUE(view->DoPrintPreview());
    preview = platform::ui::PrintPreviewOf(view.get())->m_hWnd;
    // The frame must not keep the view as its active one once the object is deleted.
    frame.SetActiveView(nullptr, FALSE);
    view.reset();
    EXPECT_FALSE(::IsWindow(preview));
    EXPECT_TRUE(frame.IsWindowEnabled());
    view = std::make_unique<HostView>();
}

TEST_F(PreviewTest, WhenItCannotStartMessage61705IsShownAndNothingStaysOpen) {
    // The order matters: the library stays loaded from the second case on, so the case without it
    // has to come first.
    struct Case {
        const char* what;
        bool resources;
        int pixels; // the sheet's side in printer pixels
        double ratio;
        int ends; // a job that had begun ends
    } cases[] = {
        {"no toolbar resource", false, 400, 1.0, 0},
        {"a page image that cannot be made", true, 1 << 30, 1.0, 1},
        {"a job the view stops", true, 400, 0.0, 0},
    };
    for (const Case& c : cases) {
        if (c.resources && !bundle) LoadResources();
        gdi::DeviceCaps caps = Printer();
        // Only the physical size changes. A side of 1 << 30 pixels asks for an image of about 2 to
        // the power 62 bytes, which cannot be made; the job has begun by then, so it has to be
        // ended.
        caps.physicalWidth = caps.physicalHeight = c.pixels;
        printer.SetDevice(caps, TRUE);
        view->SetPrintOptions(Tiled(2, c.ratio));
        const int ends = view->endPreviews;
        platform::ui::MessageBoxRecorder boxes;
        EXPECT_FALSE(view->DoPrintPreview()) << c.what;
        ASSERT_EQ(boxes.Count(), 1u) << c.what;
        CString expected;
        expected = platform::ui::StandardMessage(61705);
        EXPECT_EQ(boxes.Records()[0].text, expected) << c.what;
        EXPECT_GT(expected.GetLength(), 0);
        EXPECT_EQ(platform::ui::PrintPreviewOf(view.get()), nullptr) << c.what;
        EXPECT_EQ(view->endPreviews - ends, c.ends) << c.what;
        EXPECT_TRUE(frame.IsWindowEnabled()) << c.what;
    }
}

} // namespace

#include "platform/devices/printdc.h"
#include "platform/devices/tests/cupsharness.h"

namespace {

// Renders a PDF file into gray page images with ghostscript at dpi.
std::vector<QImage> Ghostscript(const std::string& pdf, int dpi, const std::string& folder) {
    // Ghostscript puts the page number, counted from 1, in place of %d, and the loop below reads
    // the files by the same names until one cannot be loaded.
    const std::string pattern = folder + "/gs-%d.png";
    // One alpha bit turns antialiasing off, so lines keep hard edges and the test for dark pixels
    // finds them where they are.
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -dTextAlphaBits=1 "
                                "-dGraphicsAlphaBits=1 -r" +
                                std::to_string(dpi) + " -o '" + pattern + "' '" + pdf + "' >/dev/null 2>&1";
    std::vector<QImage> pages;
    if (std::system(command.c_str()) != 0) return pages;
    for (int i = 1;; ++i) {
        QImage page(QString::fromStdString(folder + "/gs-" + std::to_string(i) + ".png"));
        if (page.isNull()) break;
        pages.push_back(page);
    }
    return pages;
}

TEST_F(PrintTest, TilesSentToAQueueAsOnePdfJobShowTheirHalvesAtTheCentringOffset) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    const std::string out = cups->Folder() + "/commonui_tiles.out";
    ASSERT_TRUE(cups->AddFileQueue("commonui_tiles", out)) << cups->LastError();
    platform::devices::PrinterJob job;
    ASSERT_TRUE(job.Open("commonui_tiles"));
    const gdi::DeviceCaps caps = job.Caps();
    const double paperW = double(caps.physicalWidth) * caps.horzSizeMm / caps.horzRes;
    const double paperH = double(caps.physicalHeight) * caps.vertSizeMm / caps.vertRes;
    ASSERT_GT(int(paperW), 20);
    // A page twice the paper's width less 20 mm, and 16 mm less high, with its frame.
    const int pageW = 2 * int(paperW) - 20, pageH = int(paperH) - 16;
    doc->m_drawBook.ClearMyself();
    SetPage(pageW, pageH);
    AddRect(0, 0, pageW, pageH);
    view->SetPrintOptions(Tiled(2));
    CPrintInfo info;
    info.m_pPrinterDC = job.AttribDC();
    const int sheets = platform::ui::RunPrintJob(
        view.get(), info, [&]() { return job.StartPage(); }, [&]() { job.EndPage(); });
    ASSERT_EQ(sheets, 2);
    ASSERT_GT(job.EndDoc("tiles"), 0);
    // The output is read only after the queue has finished, since before that the file may hold
    // just part of the job.
    ASSERT_TRUE(cups->WaitUntilIdle("commonui_tiles"));
    const std::string pdf = cupstest::Scheduler::ReadFile(out);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // Rendering at the printer's own resolution makes a pixel of these images a printer pixel, so
    // positions can be compared directly.
    const auto pages = Ghostscript(out, caps.logPixelsX, cups->Folder());
    ASSERT_EQ(pages.size(), 2u);
    // The centring offsets: (2 x paper - page) / 2 across, (paper - page) / 2 down (whole mm).
    const double pxPerMm = double(caps.horzRes) / caps.horzSizeMm;
    // For paper of 210 x 297 the page is 400 x 281, so offX is (420 - 400) / 2 = 10 and offY is
    // (297 - 281) / 2 = 8. The first sheet then holds 200 mm of the page's width, and its right
    // side is expected 200 mm into the second.
    const int offX = (2 * int(paperW) - pageW) / 2, offY = (int(paperH) - pageH) / 2;
    const int midY = pages[0].height() / 2, midX = pages[0].width() / 2;
    const auto left = DarkColumns(pages[0], midY), right = DarkColumns(pages[1], midY);
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_NEAR(left.front(), offX * pxPerMm, 1.5);
    EXPECT_NEAR(right.back(), (pageW - (int(paperW) - offX)) * pxPerMm, 1.5);
    for (const QImage& page : pages) {
        const auto rows = DarkRows(page, midX);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_NEAR(rows.front(), offY * pxPerMm, 1.5);
        EXPECT_NEAR(rows.back(), (offY + pageH) * pxPerMm, 1.5);
    }
    // The pages as drawn are the pages printed.
    for (size_t i = 0; i < pages.size(); ++i) {
        const QImage drawn = job.Pages()[i].convertToFormat(QImage::Format_Grayscale8);
        // Ghostscript may round the sheet a pixel smaller.
        ASSERT_NEAR(drawn.width(), pages[i].width(), 1);
        ASSERT_NEAR(drawn.height(), pages[i].height(), 1);
        const int w = std::min(drawn.width(), pages[i].width()),
                  h = std::min(drawn.height(), pages[i].height());
        int differ = 0;
        for (int y = 0; y < h; y += 3)
            for (int x = 0; x < w; ++x)
                differ += (qGray(drawn.pixel(x, y)) < 128) != (qGray(pages[i].pixel(x, y)) < 128);
        // Every third row is compared. A vertical edge one pixel over makes two pixels differ in a
        // row, so an allowance of about four a row leaves room for that.
        EXPECT_LT(differ, drawn.height() / 3 * 4) << i; // an edge may fall a pixel over
    }
    // Through the view's own job: nothing at all for a ratio of 0.
    view->SetPrintOptions(Tiled(2, 0.0));
    // The result is the number of sheets: a ratio of 0 and an unknown queue both give 0.
    EXPECT_EQ(view->PrintToQueue("commonui_tiles"), 0);
    EXPECT_EQ(view->PrintToQueue("no_such_queue"), 0);
    view->SetPrintOptions(Tiled(2));
    EXPECT_EQ(view->PrintToQueue("commonui_tiles"), 2);
    ASSERT_TRUE(cups->WaitUntilIdle("commonui_tiles"));
    // One job came from the test's own run and one from the last call; the attempts that printed
    // nothing left none behind.
    EXPECT_EQ(cups->Jobs("commonui_tiles").size(), 2u);
    EXPECT_TRUE(cups->DeleteQueue("commonui_tiles"));
}

} // namespace

namespace {

TEST_F(PreviewTest, WithoutAPrinterSetItShowsThePaperOfTheDefaultQueue) {
    CUPSTEST_SCHEDULER_OR_SKIP(cups);
    LoadResources();
    // Takes back the printer set by the fixture. The environment variables are cleared next,
    // because CUPS lets them name the default queue, and one set outside the test would change the
    // result.
    view->SetPrinterDC(nullptr);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    {
        // The scheduler names no default queue.
        platform::ui::MessageBoxRecorder boxes;
        EXPECT_FALSE(view->DoPrintPreview());
        EXPECT_EQ(boxes.Count(), 1u);
    }
    const std::string out = cups->Folder() + "/commonui_preview.out";
    ASSERT_TRUE(cups->AddFileQueue("commonui_preview", out)) << cups->LastError();
    ::setenv("PRINTER", "commonui_preview", 1);
    // Opened only to learn the measures of the queue's paper, with which the size of the preview's
    // page image is compared.
    platform::devices::PrinterJob job;
    ASSERT_TRUE(job.Open("commonui_preview"));
    ASSERT_TRUE(view->DoPrintPreview());
    ::unsetenv("PRINTER");
    CPrintPreviewWnd* p = platform::ui::PrintPreviewOf(view.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetPage(0).width(), job.Caps().physicalWidth);
    EXPECT_EQ(p->GetPage(0).height(), job.Caps().physicalHeight);
    p->Close();
    EXPECT_TRUE(cups->DeleteQueue("commonui_preview"));
}

} // namespace
