#include <cmath>
#include <filesystem>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/view/tests/viewhost.h"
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
        std::unique_ptr<CDC> dc;
        platform::ui::RunPrintJob(
            view.get(), info,
            [&]() -> CDC* {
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
    EXPECT_NEAR(view->GetPrintRect().top, -5, 1e-9);
}

TEST_F(PrintTest, EachTilePrintsOncePerCopyFromTheFirstPage) {
    CShowView::PrintOptions o = Tiled(2);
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

} // namespace

#include "platform/devices/printdc.h"
#include "platform/devices/tests/cupsharness.h"

namespace {

// Renders a PDF file into gray page images with ghostscript at dpi.
std::vector<QImage> Ghostscript(const std::string& pdf, int dpi, const std::string& folder) {
    const std::string pattern = folder + "/gs-%d.png";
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
    ASSERT_TRUE(cups->WaitUntilIdle("commonui_tiles"));
    const std::string pdf = cupstest::Scheduler::ReadFile(out);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    const auto pages = Ghostscript(out, caps.logPixelsX, cups->Folder());
    ASSERT_EQ(pages.size(), 2u);
    // The centring offsets: (2 x paper - page) / 2 across, (paper - page) / 2 down (whole mm).
    const double pxPerMm = double(caps.horzRes) / caps.horzSizeMm;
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
        EXPECT_LT(differ, drawn.height() / 3 * 4) << i; // an edge may fall a pixel over
    }
    // Through the view's own job: nothing at all for a ratio of 0.
    view->SetPrintOptions(Tiled(2, 0.0));
    EXPECT_EQ(view->PrintToQueue("commonui_tiles"), 0);
    EXPECT_EQ(view->PrintToQueue("no_such_queue"), 0);
    view->SetPrintOptions(Tiled(2));
    EXPECT_EQ(view->PrintToQueue("commonui_tiles"), 2);
    ASSERT_TRUE(cups->WaitUntilIdle("commonui_tiles"));
    EXPECT_EQ(cups->Jobs("commonui_tiles").size(), 2u);
    EXPECT_TRUE(cups->DeleteQueue("commonui_tiles"));
}

} // namespace
