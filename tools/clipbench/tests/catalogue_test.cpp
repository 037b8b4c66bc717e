// The catalogue printout of the current library: its page count, its page numbers and where the
// pictures land, on the pages of a print job turned into a PDF that ghostscript reads.
#include <gtest/gtest.h>

#include <QImage>

#include "commonui/dialogs/tukufile.h"
#include "platform/devices/printdc.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/printpreview.h"
#include "tools/clipbench/childframe.h"
#include "tools/clipbench/dialogs.h"
#include "tools/clipbench/resource.h"
#include "tools/clipbench/tests/fixture.h"

using namespace cliptest;

namespace {

class Catalogue : public App {
protected:
    // A library of n squares named e01, e02, ...
    void MakeLibrary(int n) {
        const CString path = folder.dir.SuitePath("lib/cat.tk").c_str();
        tagTUKUHEAD head{};
        ASSERT_TRUE(ReadTukuHead(head, path));
        CTukuManageArray table;
        for (int k = 0; k < n; ++k) {
            CRingArray rings;
            rings.AddRectangle(CDPoint(0, 0), CDPoint(10, 10), 0);
            tagTUKUMANAGE entry{};
            CString name;
            name.Format("e%02d", k + 1);
            SetTukuEntryName(entry, name);
            entry.dWidth = entry.dHeight = 10;
            entry.nParent = -1;
            ASSERT_TRUE(InsertNewTuku(table, entry, head, path, rings));
        }
        frame->SetCurrentLibrary("Animals", "cat.tk", folder.dir.SuitePath("lib").c_str());
    }
    // Prints through the view's printing steps with the layout dialog answered.
    int Print(const char* rows, const char* columns, const char* first, bool dialog = true) {
        platform::ui::ModalTestHook hook;
        if (dialog) {
            hook.SetText(IDC_ROWS, rows);
            hook.SetText(IDC_COLUMNS, columns);
            hook.SetText(IDC_FIRST_PAGE, first);
            hook.Press(IDOK);
        }
        CPrintInfo info;
        return platform::ui::RunPrintJob(
            view, info, [&]() { return job.StartPage(); }, [&]() { job.EndPage(); });
    }
    // Dark pixels of the page in the rectangle (fractions of the page).
    static int Ink(const QImage& page, double x0, double y0, double x1, double y1) {
        int n = 0;
        for (int y = int(y0 * page.height()); y < int(y1 * page.height()); y += 2)
            for (int x = int(x0 * page.width()); x < int(x1 * page.width()); x += 2)
                n += qGray(page.pixel(x, y)) < 128;
        return n;
    }
    platform::devices::PrinterJob job;
};

} // namespace

TEST(CatalogueLayout, ASpinStepNeverLeavesLessThanOne) {
    struct Case {
        int value, delta, result;
    } cases[] = {{6, 1, 5}, {6, -1, 7}, {1, 1, 1}, {2, 1, 1}, {1, 5, 1}, {3, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CDlgCatalogLayout::Stepped(c.value, c.delta), c.result) << c.value << " " << c.delta;
}

TEST_F(Catalogue, WithoutALibraryNothingIsPrintedAndNoDialogShows) {
    EXPECT_EQ(Print("", "", "", false), 0);
    EXPECT_TRUE(job.Pages().empty());
}

TEST_F(Catalogue, TwentyFiveEntriesAtSixByFourGiveTwoPagesNumberedFromTheFirstPage) {
    MakeLibrary(25);
    ASSERT_EQ(Print("6", "4", "5"), 2);
    ASSERT_EQ(job.Pages().size(), 2u);
    EXPECT_EQ(view->m_Catalogue.pages, 2);
    const QImage& first = job.Pages()[0];
    const QImage& second = job.Pages()[1];
    // The body lies inside 10 mm margins; a cell is a quarter of its width and a sixth of its
    // height. The first page is full; the second holds one picture at the top left.
    const double mx = 10.0 / 210, my = 10.0 / 297;
    const double cw = (1 - 2 * mx) / 4, ch = (1 - 2 * my) / 6;
    auto cell = [&](const QImage& page, int row, int column) {
        return Ink(page, mx + column * cw, my + row * ch, mx + (column + 1) * cw, my + (row + 1) * ch);
    };
    EXPECT_GT(cell(first, 5, 3), 0);
    EXPECT_GT(cell(second, 0, 0), 0);
    EXPECT_EQ(cell(second, 0, 1), 0);
    EXPECT_EQ(cell(second, 1, 0), 0);
    // Title in the header band and page number in the footer band on both pages.
    for (const QImage* page : {&first, &second}) {
        EXPECT_GT(Ink(*page, mx, 0, 1 - mx, my), 0);
        EXPECT_GT(Ink(*page, mx, 1 - my, 1 - mx, 1), 0);
    }
    // The footer's number differs between the pages (5, then 6).
    EXPECT_NE(first.copy(0, int((1 - my) * first.height()), first.width(), int(my * first.height())),
              second.copy(0, int((1 - my) * second.height()), second.width(), int(my * second.height())));
    // Ghostscript reads the job's PDF as two pages.
    folder.dir.Write("cat.pdf", job.PdfBytes());
    const std::string cmd = "gs -q -dNODISPLAY -dNOSAFER -c \"(" + folder.dir.Path("cat.pdf") +
                            ") (r) file runpdfbegin pdfpagecount = quit\" > " + folder.dir.Path("count.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(folder.dir.Read("count.txt"), "2\n");
}

TEST_F(Catalogue, ACancelledLayoutPrintsNothing) {
    MakeLibrary(3);
    platform::ui::ModalTestHook hook;
    hook.Press(IDCANCEL);
    CPrintInfo info;
    EXPECT_EQ(platform::ui::RunPrintJob(
                  view, info, [&]() { return job.StartPage(); }, [&]() { job.EndPage(); }),
              0);
}

// The preview of the catalogue hides what lies around the view in the document window and
// brings back what was shown before, laid out again.
class Preview : public Catalogue {
protected:
    void SetUp() override {
        Catalogue::SetUp();
        attrib = QImage(8, 8, QImage::Format_RGB32);
        printer.AttachSurface(&attrib);
        // A4 at 4 pixels a millimetre.
        gdi::DeviceCaps caps;
        caps.technology = DT_RASPRINTER;
        caps.horzSizeMm = 210;
        caps.vertSizeMm = 297;
        caps.physicalWidth = caps.horzRes = 840;
        caps.physicalHeight = caps.vertRes = 1188;
        printer.SetDevice(caps, TRUE);
        view->SetPrinterDC(&printer);
        child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
        ASSERT_NE(child, nullptr);
    }
    // Which of corner button, horizontal ruler, vertical ruler, vertical and horizontal scroll bar
    // are visible.
    std::string Shown() {
        std::string s;
        for (CWnd* w :
             std::initializer_list<CWnd*>{&child->m_btnCorner, &child->m_HorzRuler, &child->m_VertRuler,
                                          &child->m_VScroll, &child->m_HScroll})
            s += w->IsWindowVisible() ? '1' : '0';
        return s;
    }
    // The view pane's rectangle in the frame's client area.
    CRect Pane() {
        CRect r;
        child->GetDlgItem(AFX_IDW_PANE_FIRST)->GetWindowRect(&r);
        child->ScreenToClient(&r);
        return r;
    }
    QImage attrib;
    CDC printer;
    CChildFrame* child = nullptr;
};

TEST_F(Preview, HidesRulersAndScrollBarsWhileItShowsAndRestoresThem) {
    MakeLibrary(3);
    const int t = CChildFrame::Thickness();
    for (bool rulers : {true, false}) {
        if (child->m_bShowRuler != BOOL(rulers)) Command(ID_VIEW_RULERS);
        const std::string before = rulers ? "11111" : "00011";
        ASSERT_EQ(Shown(), before);
        const CRect pane = Pane();
        EXPECT_EQ(pane.left, rulers ? t : 0);
        {
            platform::ui::ModalTestHook hook;
            hook.Press(IDOK);
            Command(ID_FILE_PRINT_PREVIEW);
        }
        CPrintPreviewWnd* p = platform::ui::PrintPreviewOf(view);
        ASSERT_NE(p, nullptr) << rulers;
        EXPECT_TRUE(child->IsInPreview());
        EXPECT_EQ(Shown(), "00000") << rulers;
        // A size change while it shows keeps them hidden.
        child->RecalcLayout();
        EXPECT_EQ(Shown(), "00000") << rulers;
        p->Close();
        Pump();
        EXPECT_FALSE(child->IsInPreview());
        EXPECT_EQ(Shown(), before) << rulers;
        EXPECT_EQ(Pane(), pane) << rulers;
        EXPECT_EQ(child->m_bShowRuler, BOOL(rulers));
    }
}

TEST_F(Preview, APreviewThatDoesNotStartLeavesTheFrameAsItWas) {
    // No library: the job stops before its first page, the preview says it cannot start.
    platform::ui::MessageBoxRecorder boxes;
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(platform::ui::PrintPreviewOf(view), nullptr);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FALSE(child->IsInPreview());
    EXPECT_EQ(Shown(), "11111");
    // Nor does a cancelled layout dialog.
    MakeLibrary(2);
    platform::ui::ModalTestHook hook;
    hook.Press(IDCANCEL);
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(platform::ui::PrintPreviewOf(view), nullptr);
    EXPECT_EQ(Shown(), "11111");
}
