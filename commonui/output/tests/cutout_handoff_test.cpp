// The cut output dialog's cut and test cut with stub senders started as real processes: a new
// plotsend when none serves the chosen port, the job to the one that does, and the tile files
// with their headers as the dialog filled them.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "commonui/output/cutoutresource.h"
#include "commonui/output/dlgcutout.h"
#include "commonui/output/tests/outputfolder.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/ui/modal.h"

namespace {

using outputtest::Event;

void PutI32(std::string& b, size_t at, int v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((unsigned(v) >> (8 * i)) & 0xFF);
}
int GetI32(const std::string& b, size_t at) {
    unsigned v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | (unsigned char)b.at(at + i);
    return int(v);
}

class CutHandOff : public outputtest::OutputFolder {
protected:
    void SetUp() override {
        OutputFolder::SetUp();
        std::string cutter(136, '\0');
        PutI32(cutter, 128, 1);
        std::string r(274, '\0');
        r.replace(36, 3, "Own");
        PutI32(r, 100, 1016);
        PutI32(r, 104, 1200);
        PutI32(r, 108, 50000);
        PutI32(r, 134, 1);
        PutI32(r, 154, 1016);
        PutI32(r, 164, 1016);
        cutter += r;
        Write("English/cutter.cfg", cutter);
        // The port file: slot 0 a plot file port named PLOTFILE, the active one.
        std::string ports(64, '\0');
        std::string p(32, '\0');
        p[0] = 1;
        p[5] = 2; // kind: plot file
        p[8] = 1; // in use
        p.replace(16, 8, "PLOTFILE");
        ports += p;
        Write("English/cutport.cfg", ports);
        book = std::make_unique<CDrawBook>();
        tagELEATTRIBUTE attr{};
        CDPoint a(10, 20), b(60, 50);
        const int graph = book->GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        book->AddAnEle(book->GetGraphSetIndex(), graph, 0);
        hook = std::make_unique<platform::ui::ModalTestHook>(8000);
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        book.reset();
        // The stubs leave the tile files they were given: they go here.
        std::error_code ec;
        for (const Event& e : Events())
            for (const std::string& name : Names(e.bytes))
                std::filesystem::remove(platform::MapPath(name.c_str()), ec);
        OutputFolder::TearDown();
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(folder + "/" + rel, std::ios::binary) << bytes;
    }
    // Runs the dialog on the drawing and presses one button.
    void RunAndPress(int button) {
        CDlgCutOut dlg;
        dlg.m_pDrawBook = book.get();
        hook->Press(button);
        hook->Press(IDCANCEL);
        dlg.DoModal();
    }
    // The files named by a job text after its head.
    static std::vector<std::string> Names(const std::string& text) {
        std::vector<std::string> out;
        size_t pos = text.find(' ');
        while (pos != std::string::npos) {
            const size_t next = text.find(' ', pos + 1);
            out.push_back(
                text.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
            pos = next;
        }
        return out;
    }

    std::unique_ptr<CDrawBook> book;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(CutHandOff, WithoutASenderForThePortTheCutStartsPlotsendWithTheTileFiles) {
    InstallStub();
    RunAndPress(IDC_CO_CUT);
    const std::vector<Event> starts = WaitFor("start", 1);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(starts[0].bytes.substr(0, 2), "1 ");
    const std::vector<std::string> names = Names(starts[0].bytes);
    ASSERT_EQ(names.size(), 1u);
    const std::string tile = outputtest::ReadAll(platform::MapPath(names[0].c_str()));
    ASSERT_GE(tile.size(), 470u);
    // Port record at 0, cutter record at 32, job record at 306.
    EXPECT_EQ(tile[5], 2);
    EXPECT_EQ(tile.substr(16, 8), "PLOTFILE");
    EXPECT_EQ(tile[9], 0); // the low byte of port id 0
    EXPECT_EQ(tile.substr(32 + 36, 3), "Own");
    EXPECT_EQ(GetI32(tile, 306 + 0), 0);   // page
    EXPECT_EQ(GetI32(tile, 306 + 4), 210); // material: the constructor's, without an INI
    EXPECT_EQ(GetI32(tile, 306 + 84), 2);
    EXPECT_EQ(GetI32(tile, 306 + 76), -1); // all colours
    EXPECT_EQ(WaitFor("job", 1, 300).size(), 0u);
}

TEST_F(CutHandOff, ASenderOfAnotherPortIsNotUsed) {
    InstallStub();
    ASSERT_NE(StartStub("COM9"), nullptr);
    RunAndPress(IDC_CO_CUT);
    EXPECT_EQ(WaitFor("start", 2).size(), 2u);
    EXPECT_EQ(WaitFor("job", 1, 300).size(), 0u);
}

TEST_F(CutHandOff, TheSenderOfTheChosenPortReceivesTheJob) {
    InstallStub();
    ASSERT_NE(StartStub("PLOTFILE"), nullptr);
    RunAndPress(IDC_CO_CUT);
    const std::vector<Event> jobs = WaitFor("job", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pid, stubs[0]->Pid());
    EXPECT_EQ(jobs[0].wParam, 1);
    EXPECT_EQ(jobs[0].bytes.substr(0, 2), "1 ");
    EXPECT_EQ(WaitFor("start", 2, 300).size(), 1u); // no second program
}

TEST_F(CutHandOff, TheTestCutSendsTheTestFormToTheRunningPlotsend) {
    InstallStub();
    ASSERT_NE(StartStub("PLOTFILE"), nullptr);
    RunAndPress(IDC_CO_TESTCUT);
    const std::vector<Event> jobs = WaitFor("job", 1);
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].bytes.substr(0, 2), "T ");
    const std::vector<std::string> names = Names(jobs[0].bytes);
    ASSERT_EQ(names.size(), 1u);
    const std::string tile = outputtest::ReadAll(platform::MapPath(names[0].c_str()));
    ASSERT_GE(tile.size(), 470u + 8);
    EXPECT_EQ(tile.substr(16, 8), "PLOTFILE");
    EXPECT_EQ(WaitFor("start", 2, 300).size(), 1u);
    // The points: the 20 mm square and the circle of radius 10 inside it span 20 mm both ways,
    // 800 steps at 1016 steps per inch.
    const int table = GetI32(tile, 306 + 156);
    ASSERT_GT(table, 470);
    ASSERT_LE(size_t(table), tile.size());
    int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN, points = 0;
    for (int at = 470; at + 8 <= table; at += 8, ++points) {
        const int x = GetI32(tile, size_t(at)), y = GetI32(tile, size_t(at) + 4);
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
    }
    EXPECT_GT(points, 8);
    EXPECT_NEAR(maxX - minX, 800, 2);
    EXPECT_NEAR(maxY - minY, 800, 2);
}

TEST_F(CutHandOff, AMaterialTypedAsZeroOrNegativeCutsNothingAndStartsNothing) {
    InstallStub();
    for (const char* typed : {"0", "-5"}) {
        for (const int edit : {IDC_CO_MATERIAL_W, IDC_CO_MATERIAL_L}) {
            CDlgCutOut dlg;
            dlg.m_pDrawBook = book.get();
            hook->SetText(edit, typed);
            hook->Press(IDC_CO_REFRESH);
            hook->Press(IDC_CO_CUT);
            hook->Press(IDCANCEL);
            dlg.DoModal();
            EXPECT_EQ(dlg.m_nCopies, 1) << typed;
        }
    }
    // Nothing was handed over: no program started, no job sent.
    EXPECT_EQ(WaitFor("start", 1, 300).size(), 0u);
    EXPECT_EQ(WaitFor("job", 1, 100).size(), 0u);
}

} // namespace
