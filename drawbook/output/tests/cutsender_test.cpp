// The tile messages reach a sender window that lives in another program, one 1087 per element
// of the tile, tile after tile; an unreachable window stops nothing.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/output/cutgraphset.h"
#include "drawbook/output/tests/tilefile.h"
#include "platform/base/paths.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/tests/childproc.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/ringarray.h"

namespace {

// Every test program of windows of other programs gets a runtime folder of its own.
const bool g_private =
    setenv("SUITE_RUNTIME_DIR", "private", 1) == 0 && !platform::ui::RuntimeFolder().empty();

struct Job {
    CDrawBook book;
    CCutGraphSet set{&book};
    tagCUTOUTPARA para{};
    alignas(8) unsigned char device[274]{};
    alignas(8) unsigned char port[32]{};
    // n boxes in a row along x, 10 mm apart; with bNoRotate 0 the rows of tiles run along x.
    explicit Job(int n) {
        para.SetOutputRect(CDRect(-1000, -1000, 1000, 1000));
        para.dScale = 1;
        para.nColor = -1;
        const int dpi = 1016;
        std::memcpy(device + 100, &dpi, 4);
        std::memcpy(device + 154, &dpi, 4);
        for (int k = 0; k < n; ++k) {
            CRingArray r;
            r.Add(CDRect(k * 10.0 + 1, 0, k * 10.0 + 5, 5), nullptr);
            set.AddRingArray(nullptr, 0, r, para, 1);
        }
    }
    void Cut(CWnd* sender, CStringArray& files, int a, int b) {
        set.CutOut(sender, files, a, b, para, *reinterpret_cast<tagCUTTERPARA*>(device),
                   *reinterpret_cast<tagCOMMPARA*>(port));
    }
};

int ReadAndRemove(CStringArray& files) {
    int good = 0;
    for (INT_PTR k = 0; k < files.GetSize(); ++k) {
        const std::string path = platform::MapPath(files[k]);
        good += tilefile::Read(path).error.empty() ? 1 : 0;
        std::remove(path.c_str());
    }
    return good;
}

} // namespace

TEST(CutSender, AnotherProgramsWindowGetsEveryTileMessageInOrder) {
    ASSERT_TRUE(g_private);
    uitest::Child sender;
    ASSERT_TRUE(sender.Start({CUT_SENDER_STUB, "Cut Sender Stub"}));
    ASSERT_NE(sender.ReadLine(), "");
    CWnd* wnd = CWnd::FindWindow(nullptr, "Cut Sender Stub");
    ASSERT_NE(wnd, nullptr);

    // Three boxes in tile 1 (x 1 to 25), two in tile 2, 25 mm rows along x.
    Job job(5);
    CStringArray files;
    job.Cut(wnd, files, 25, 100);
    ASSERT_EQ(files.GetSize(), 2);
    EXPECT_EQ(ReadAndRemove(files), 2);
    // Every element of the job is walked per tile: n = 5, percent (k + 1) * 100 / 5.
    const std::vector<std::string> want = {"1086 1",   "1087 20", "1087 40",  "1087 60", "1087 80",
                                           "1087 100", "1088 1",  "1086 2",   "1087 20", "1087 40",
                                           "1087 60",  "1087 80", "1087 100", "1088 2"};
    std::vector<std::string> got;
    for (std::string line; got.size() < want.size() && !(line = sender.ReadLine(2000)).empty();)
        got.push_back(line);
    EXPECT_EQ(got, want);
    wnd->SendMessage(WM_CLOSE);
    EXPECT_EQ(sender.Wait(), 0);

    // The program has gone: the sends fail at once and every file is still written.
    files.RemoveAll();
    job.Cut(wnd, files, 25, 100);
    EXPECT_EQ(ReadAndRemove(files), 2);
    // Without a window nothing is sent and the files are the same.
    job.Cut(nullptr, files, 25, 100);
    EXPECT_EQ(ReadAndRemove(files), 2);
}
