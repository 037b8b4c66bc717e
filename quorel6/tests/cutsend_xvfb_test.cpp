// A cut from the drawing to a plot file, end to end: the program (in this process, without a
// display) opens the cut output dialog with its Cut/Plot command; the test cut or the cut starts
// the real plotsend as a process on Xvfb, whose save dialog takes the plot file's name; hp2xx
// draws the plot file of the test cut, whose strokes are the 20 mm square and the circle of
// radius 10 inside it; a cut of two tiles sends both and deletes both job files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commonui/output/cutoutresource.h"
#include "drawbook/model/graphset.h"
#include "moredialogs/devicerecords.h"
#include "platform/base/tempfile.h"
#include "platform/ui/modal.h"
#include "plotsend/tests/hp2xxrender.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/tests/xvfbsession.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

constexpr int kSteps = 1016; // the cutter's steps per inch, HPGL plotter units
constexpr int kDpi = 100;    // hp2xx draws strokes of one pixel at this scale

// The port of this test process, by a name no other test's job files carry (the temporary
// folder is shared by the tests that run at the same time).
const std::string kPortName = "E2E" + std::to_string(::getpid());

// The job files for that port waiting in the temporary folder (which other programs share).
std::set<std::string> JobFiles() {
    std::set<std::string> out;
    const std::string folder = platform::TempFolder();
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strncmp(e->d_name, "kz6", 3) != 0) continue;
            const std::string path = folder + "/" + e->d_name, head = ReadWhole(path).substr(0, 32);
            if (head.size() == 32 &&
                head.compare(16, kPortName.size() + 1, kPortName.c_str(), kPortName.size() + 1) == 0)
                out.insert(path);
        }
        ::closedir(d);
    }
    return out;
}

class CutToPlotFile : public ProgramApp {
protected:
    void SetUp() override {
        if (Missing({"Xvfb", "xdotool", "import", "hp2xx"}))
            GTEST_SKIP() << "needs Xvfb, xdotool, ImageMagick's import and hp2xx";
        ProgramApp::SetUp();
        ASSERT_TRUE(session.Ready()) << "Xvfb gave no display";
        // One own cutter speaking HPGL at 1016 steps per inch.
        tagCUTTERPARA cutter{};
        SetCutterText(cutter, ctModelName, "Own");
        SetCutterText(cutter, ctMoveCmd, "PU");
        SetCutterText(cutter, ctCutCmd, "PD");
        SetCutterText(cutter, ctSeparator, ",");
        SetCutterText(cutter, ctTerminator, ";");
        SetCutterText(cutter, ctInitCmd, "IN");
        SetCutterText(cutter, ctAfterSectionCmd, "SP0");
        cutter.nResolutionX = cutter.nResolutionY = cutter.nResolutionZ = kSteps;
        cutter.nMaxWidth = 1200;
        cutter.nMaxHeight = 50000;
        cutter.nOrientation = 1;
        cutter.nKnifeOffset = -1;
        cutter.nCloseAdd = -1;
        cutter.nUserDevice = 1;
        std::string file(136, '\0');
        file[128] = 1; // one record
        file.append(reinterpret_cast<const char*>(&cutter), sizeof cutter);
        WriteWhole(program.Dir() / "English/cutter.cfg", file);
        // The port file: slot 0 a plot file port, the active one.
        std::string ports(64, '\0'), port(32, '\0');
        port[0] = 1;
        port[5] = 2; // kind: plot file
        port[8] = 1; // in use
        port.replace(16, kPortName.size(), kPortName);
        WriteWhole(program.Dir() / "English/cutport.cfg", ports + port);
        // The real sender beside the program.
        std::filesystem::copy_file(PLOTSEND_PROGRAM, program.Dir() / "plotsend");
        for (const std::string& f : JobFiles()) // left by a run that was cut short
            std::filesystem::remove(f);
        hook = std::make_unique<platform::ui::ModalTestHook>(8000);
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        ProgramApp::TearDown(); // a sender still waiting ends with the display
    }
    CDrawBook& Book() {
        return dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView())->GetQuorel6Doc()->m_drawBook;
    }
    void AddRectangle(CDPoint a, CDPoint b) {
        tagELEATTRIBUTE attr{};
        const int graph = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    }
    // Runs the Cut/Plot command with the queued actions; the sender it starts shows on Xvfb.
    void CutPlot() {
        // The variables the sender inherits, put back afterwards.
        const std::pair<const char*, std::string> vars[] = {{"DISPLAY", session.Display().toStdString()},
                                                            {"QT_QPA_PLATFORM", "xcb"}};
        std::vector<std::optional<std::string>> kept;
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name);
            kept.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value.c_str(), 1);
        }
        frame->SendMessage(WM_COMMAND, ID_FILE_CUTOUT, 0);
        for (size_t i = 0; i < std::size(vars); ++i)
            if (kept[i])
                ::setenv(vars[i].first, kept[i]->c_str(), 1);
            else
                ::unsetenv(vars[i].first);
    }
    // Answers the sender's save dialog with the file name.
    bool SaveAs(const std::string& path) {
        const QString dialog = session.WaitShown("^Save");
        if (dialog.isEmpty()) {
            session.Shot().save("/tmp/cutsend-xvfb-save.png");
            return false;
        }
        return AnswerSaveDialog(session, dialog, path);
    }
    // The job files the cut made, once the sender has taken and deleted them.
    bool JobFilesGone(int ms = 30000) {
        QElapsedTimer t;
        t.start();
        while (!JobFiles().empty() && t.elapsed() < ms)
            QThread::msleep(100);
        return JobFiles().empty();
    }

    Session session;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(CutToPlotFile, TheTestCutDrawsTheSquareAndTheCircleThroughPlotsend) {
    AddRectangle(CDPoint(10, 20), CDPoint(60, 50));
    hook->Press(IDC_CO_TESTCUT);
    hook->Press(IDCANCEL);
    CutPlot();
    const std::set<std::string> made = JobFiles();
    ASSERT_EQ(made.size(), 1u) << "the test cut made no job file";
    const std::string plt = program.Dir() / "test.plt";
    ASSERT_TRUE(SaveAs(plt)) << "plotsend wrote no plot file";
    EXPECT_TRUE(JobFilesGone()) << "the test job's file stayed";

    const std::string pbm = program.Dir() / "test.pbm";
    ASSERT_TRUE(hp2xx::Render(plt, pbm, kDpi));
    hp2xx::Bitmap bm;
    ASSERT_TRUE(hp2xx::ReadPbm(pbm, bm));
    int x0 = bm.width, y0 = bm.height, x1 = -1, y1 = -1;
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            if (bm.At(x, y))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    ASSERT_GE(x1, 0) << "nothing drawn";
    // The square spans the drawing: 20 mm, 79 pixels, both ways; the circle touches its sides.
    const double mm = kDpi / 25.4;
    EXPECT_NEAR(x1 - x0, 20 * mm, 2.0);
    EXPECT_NEAR(y1 - y0, 20 * mm, 2.0);
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, r = 10 * mm;
    const double corners[5][2] = {{double(x0), double(y0)},
                                  {double(x1), double(y0)},
                                  {double(x1), double(y1)},
                                  {double(x0), double(y1)},
                                  {double(x0), double(y0)}};
    auto toSquare = [&](double x, double y) {
        double best = 1e9;
        for (int i = 0; i < 4; ++i)
            best = std::min(best, hp2xx::SegmentDistance(x, y, corners[i][0], corners[i][1],
                                                         corners[i + 1][0], corners[i + 1][1]));
        return best;
    };
    auto toCircle = [&](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r); };
    // Every stroke lies on one of the two shapes.
    int stray = 0;
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x)
            if (bm.At(x, y) && std::min(toSquare(x, y), toCircle(x, y)) > 2.0) ++stray;
    EXPECT_EQ(stray, 0);
    // And both shapes are drawn all round.
    auto near = [&](double x, double y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (bm.At(int(std::lround(x)) + dx, int(std::lround(y)) + dy)) return true;
        return false;
    };
    int missing = 0;
    for (int k = 0; k < 360; ++k) {
        const double a = k * M_PI / 180;
        missing += !near(cx + r * std::cos(a), cy + r * std::sin(a));
        const double t = k / 90.0, f = t - std::floor(t);
        const int side = int(t);
        missing += !near(corners[side][0] + f * (corners[side + 1][0] - corners[side][0]),
                         corners[side][1] + f * (corners[side + 1][1] - corners[side][1]));
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(CutToPlotFile, ACutOfTwoTilesSendsBothAndDeletesBothJobFiles) {
    // 200 x 150 mm on material 120 mm wide: two tiles, upright or turned.
    AddRectangle(CDPoint(10, 20), CDPoint(210, 170));
    hook->SetText(IDC_CO_MATERIAL_W, "120");
    hook->SetText(IDC_CO_MATERIAL_L, "1000");
    hook->Press(IDC_CO_REFRESH);
    hook->Press(IDC_CO_CUT);
    hook->Press(IDCANCEL);
    CutPlot();
    const std::set<std::string> made = JobFiles();
    ASSERT_EQ(made.size(), 2u) << "the cut did not make two job files";
    const QString sender = session.WaitShown("^Quorel Plot Sender$");
    ASSERT_FALSE(sender.isEmpty()) << "plotsend did not start";
    QThread::msleep(500);
    std::vector<std::string> plots;
    for (int tile = 1; tile <= 2; ++tile) {
        plots.push_back(program.Dir() / ("tile" + std::to_string(tile) + ".plt"));
        session.Key(sender, "Return"); // OK sends the current file
        ASSERT_TRUE(SaveAs(plots.back())) << "tile " << tile << " was not sent";
    }
    EXPECT_TRUE(JobFilesGone()) << "the job files stayed after the last was sent";
    for (const std::string& p : plots) {
        const std::string text = ReadWhole(p);
        EXPECT_EQ(text.rfind("IN;", 0), 0u) << p;
        EXPECT_NE(text.find("PD"), std::string::npos) << p;
    }
    EXPECT_NE(ReadWhole(plots[0]), ReadWhole(plots[1])) << "one tile sent twice";
    QElapsedTimer t;
    t.start();
    while (!session.WaitShown("^Quorel Plot Sender$", 0).isEmpty() && t.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_TRUE(session.WaitShown("^Quorel Plot Sender$", 0).isEmpty()) << "plotsend did not end";
}

} // namespace
