// The engraving output commands of the program without a display: To Engraver/Router and To
// Laser Engraver open the engraving output dialog on the active drawing, Save Toolpath presets
// the file dialog from the configuration last used and stores the one used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commonui/output/dlggravefile.h"
#include "commonui/output/dlggraveout.h"
#include "commonui/output/graveoutresource.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;

namespace {

// A device file with one own device.
std::string DeviceFile(const char* model) {
    // The offsets count from the start of the record, which follows the 136-byte header: field 100
    // is byte 236 of the file. The fields are written after the name at 36, so a name longer than
    // 64 characters would be overwritten from field 100 on.
    return OneDeviceFile(model, {{100, 1000}, {134, 1}, {154, 1000}, {164, 1000}});
}

// Adds the device and file format catalogues to the English folder before a test sends its
// command. The two device files differ in their model name, so the name in the dialog tells which
// file was read.
class GraveOutCommands : public ProgramCommands {
protected:
    void SetUp() override {
        ProgramCommands::SetUp();
        WriteWhole((program.Dir() / "English/grave.cfg"), DeviceFile("Router"));
        WriteWhole((program.Dir() / "English/laser.cfg"), DeviceFile("Beam"));
        // An 8-byte header and one record of 1220 bytes, 1228 in all. Offsets inside the record
        // are written as 8 + n; the same n applies to setgrvfile.cfg, which is such a record
        // without the header.
        std::string cfg(8 + 1220, '\0');
        PutI32(cfg, 0, 1);
        cfg.replace(8 + 36, 4, "HPGL");
        PutI32(cfg, 8 + 84, 1);
        PutI32(cfg, 8 + 88, 1);
        WriteWhole((program.Dir() / "English/grvfile.cfg"), cfg);
    }
};

TEST_F(GraveOutCommands, TheEngraveMenuCarriesTheThreeCommands) {
    const std::vector<UINT> ids = MenuIds();
    for (UINT id : {ID_GRAVE_OUTPUT, ID_LASER_OUTPUT, ID_SAVE_TOOLPATH})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(GraveOutCommands, EngraverAndLaserOpenTheOutputDialogOnThePage) {
    for (UINT id : {ID_GRAVE_OUTPUT, ID_LASER_OUTPUT}) {
        bool opened = false, view = false, doc = false;
        int laser = -1, noOutput = -1;
        CDRect page;
        CString device;
        // Runs while the dialog is open and copies what the checks need, because they come after
        // it has closed. Another kind of dialog fails the cast and leaves opened false, which the
        // assertion after the command catches.
        hook->Call([&](HWND d) {
            auto* dlg = dynamic_cast<CDlgGraveOut*>(CWnd::FromHandlePermanent(d));
            if (!dlg) return;
            opened = true;
            view = dlg->m_pView == View();
            doc = dlg->m_pDoc == View()->GetDocument();
            laser = dlg->m_bLaser;
            noOutput = dlg->m_bNoOutput;
            page = dlg->m_rcPage;
            device = dlg->m_DevicePara.szModelName;
        });
        // Queued after the look at the dialog, so the values are read before Cancel closes it.
        hook->Press(IDCANCEL);
        Command(id);
        ASSERT_TRUE(opened) << id;
        EXPECT_TRUE(view && doc) << id;
        EXPECT_EQ(laser, id == ID_LASER_OUTPUT ? 1 : 0);
        EXPECT_EQ(noOutput, 0);
        CDRect docPage;
        View()->GetQuorel6Doc()->GetPageRect(&docPage);
        // Only the size of the page is compared, not its position.
        EXPECT_DOUBLE_EQ(page.Width(), docPage.Width());
        EXPECT_DOUBLE_EQ(page.Height(), docPage.Height());
        EXPECT_EQ(device, id == ID_LASER_OUTPUT ? "Beam" : "Router");
    }
}

TEST_F(GraveOutCommands, SaveToolpathStartsFromTheLastConfigurationAndStoresTheOneUsed) {
    const std::string out = (program.Dir() / "saved.plt");
    std::string last(1220, '\0');
    PutI32(last, 108, 2);
    const double lift = 7.5;
    // The lift height is a raw double at offset 112, copied bytewise and read back in the same way
    // below.
    std::memcpy(&last[112], &lift, 8);
    // The rest of the record is zero, which ends the path as a C string at offset 444.
    last.replace(444, out.size(), out);
    WriteWhole((program.Dir() / "English/setgrvfile.cfg"), last);
    double shownLift = 0;
    CString shownFile;
    int order = -1, count = -1;
    hook->Call([&](HWND d) {
        auto* dlg = dynamic_cast<CDlgGraveFilePara*>(CWnd::FromHandlePermanent(d));
        if (!dlg) return;
        shownLift = dlg->m_dLiftHeight;
        shownFile = dlg->m_strOutFile;
        order = dlg->m_nElementOrder;
        count = dlg->m_nKnifeCount;
    });
    // Queued after the look at the dialog, so shownLift holds the 7.5 from the file and not the
    // value typed here.
    hook->SetText(IDC_GF_LIFT, "3.25");
    hook->Press(IDOK);
    Command(ID_SAVE_TOOLPATH);
    EXPECT_DOUBLE_EQ(shownLift, 7.5);
    EXPECT_EQ(std::string(shownFile), out);
    EXPECT_EQ(order, 1); // the opening selects order 1
    EXPECT_EQ(count, 1); // at least one tool
    EXPECT_TRUE(std::filesystem::exists(out));
    const std::string stored = ReadWhole((program.Dir() / "English/setgrvfile.cfg"));
    ASSERT_EQ(stored.size(), 1220u);
    double storedLift = 0;
    std::memcpy(&storedLift, &stored[112], 8);
    EXPECT_DOUBLE_EQ(storedLift, 3.25);
    // The configuration written above has only zeros at 36, so this name must have come from the
    // catalogue's record.
    EXPECT_EQ(stored.substr(36, 4), "HPGL");
    EXPECT_EQ(std::string(stored.c_str() + 444), out);
    // The catalogue's record took the configuration too.
    const std::string cat = ReadWhole((program.Dir() / "English/grvfile.cfg"));
    // Still one record: the configuration replaced the old one in place instead of being appended,
    // and it matches the stored file byte for byte.
    ASSERT_EQ(cat.size(), 8u + 1220);
    EXPECT_EQ(cat.substr(8), stored);
}

} // namespace
