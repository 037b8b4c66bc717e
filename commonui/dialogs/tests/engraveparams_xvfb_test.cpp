// The engraving parameter dialogs, the hatch fill page and the shape dialogs on a real X server:
// EngraveDialogsOnX.* starts Xvfb and runs EngraveDialogsOnXChild.* of this program on it; each
// child opens the dialogs from their templates and checks one screenshot of each (every control
// inside the client area, showing something, none overlapping another); one clicks a spin with
// xdotool and sees its value change by its step.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/tests/xdialogchild.h"
#include "commonui/output/dlg2dengrave.h"
#include "commonui/output/dlg3dengrave.h"
#include "commonui/output/dlgdrill.h"
#include "commonui/output/dlgengraveimage.h"
#include "commonui/output/dlgfillengrave.h"
#include "commonui/output/dlglaserengrave.h"
#include "commonui/output/dlgsplitengrave.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/pagelinefill.h"
#include "platform/qt/display.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/qt/tests/xvfb.h"
#include "platform/ui/propsheet.h"

namespace {

// The outer test starts the program again under Xvfb with this flag, and the child fixture is
// bound to the same flag. Two child tests go through the dialogs one by one, each in its own block
// so that it is gone before the next opens, and hand them to ShowAndCheck. The hatch page and the
// spin click need steps of their own while a modal loop runs, so a Driver waits for a condition,
// acts on it and finally posts IDCANCEL to end the loop.
const char* const kChildFlag = "COMMONUI_ENGRAVE_X_CHILD";

TEST(EngraveDialogsOnX, TheDialogsOnARealXServer) {
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    // The 3 equals the number of EngraveDialogsOnXChild tests below and has to follow when one is
    // added or removed.
    qttest::RunOnXvfb({kChildFlag, "EngraveDialogsOnXChild.*", 3, "1280x1024x24", 180000});
}

struct EngraveDialogsOnXChild : XDialogChild<&kChildFlag> {};

TEST_F(EngraveDialogsOnXChild, TheEngravingDialogsOpenFromTheirTemplates) {
    {
        Cdlg2DEngrave d;
        d.m_bMaterialBorder = 1;
        ShowAndCheck(d, "grave2d");
    }
    {
        CDlg3DEngrave d;
        ShowAndCheck(d, "grave3d");
    }
    {
        // A stored second kind, so that both samples draw.
        tagGRAVEKNIFESTYLE s{};
        s.nSecondStyle = 4;
        s.nDotsPerInch = 300;
        s.dOverlap = 0.2;
        std::string bytes(reinterpret_cast<const char*>(&s), sizeof s);
        // The record is padded with zeros to 452 bytes. The file is written before the dialog is
        // constructed, so the stored style is there whenever the dialog comes to read it.
        bytes.resize(452, '\0');
        std::ofstream(folder + "/GrvLaser.cfg", std::ios::binary) << bytes;
        CdlgLaserEngrave d;
        ShowAndCheck(d, "laser");
    }
    {
        CDlgLaserImageStyle d;
        ShowAndCheck(d, "laserimage");
    }
    {
        CDlgSplitEngrave d;
        ShowAndCheck(d, "split");
    }
    {
        CDlgFillEngravePara d;
        ShowAndCheck(d, "clearance");
    }
    {
        CDlgRounterPara d;
        ShowAndCheck(d, "router");
    }
    {
        CDlgEngraveImage d;
        ShowAndCheck(d, "imageengrave");
    }
}

TEST_F(EngraveDialogsOnXChild, TheDrillingShapeDialogsAndTheHatchPageOpenFromTheirTemplates) {
    {
        CDlgDrillPoint d;
        ShowAndCheck(d, "drillpoint");
    }
    {
        CdlgDrillCounter d;
        ShowAndCheck(d, "drillcontour");
    }
    {
        CDlgDrillMatrix d;
        ShowAndCheck(d, "drillmatrix");
    }
    {
        CDlgStarpara d;
        ShowAndCheck(d, "star");
    }
    {
        CDlgRegPolyPara d;
        ShowAndCheck(d, "polygon");
    }
    {
        CDlgDrawLineArc d;
        ShowAndCheck(d, "linearc");
    }
    {
        CDlgRectExtend d;
        ShowAndCheck(d, "addbox");
    }
    {
        CDlgSameBorder d;
        // The reference size, 100 by 50, is given before the dialog opens, so it does not start
        // from its own defaults.
        d.m_dRefWidth = 100;
        d.m_dRefHeight = 50;
        ShowAndCheck(d, "concentric");
    }
    // A property page has no modal loop of its own, so it is put into a sheet and the sheet is
    // run; the hatch style is set while the page has no window yet.
    CPropertySheet sheet("Fill");
    CPageLineFill page;
    tagCHATCHSTYLE hatch{};
    hatch.bEnabled = 1;
    hatch.nKind = 2;
    hatch.dSpacing = 1;
    page.SetHatchStyle(hatch);
    sheet.AddPage(&page);
    qttest::Driver drive(10000);
    // The page's window handle is tested first because the page has no window until the sheet
    // creates one. IDCANCEL is posted, not sent, so this step returns before the sheet starts to
    // close.
    drive.When(
        "the page shown", [&] { return page.m_hWnd && Exposed(::GetDlgItem(page.m_hWnd, IDC_LF_ENABLE)); },
        [&] {
            qttest::Pump(*display, 100);
            CheckLayout(page.m_hWnd, "hatchpage");
            ::PostMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        });
    qttest::RunModal(sheet, drive);
}

TEST_F(EngraveDialogsOnXChild, ClickingTheOverlapSpinStepsTheOverlapByOne) {
    Cdlg2DEngrave dlg;
    auto text = [&] {
        char buf[32] = {};
        ::GetDlgItemText(dlg.m_hWnd, IDC_EP_OVERLAP1, buf, sizeof buf);
        return std::string(buf);
    };
    std::string before, after;
    qttest::Driver drive(10000);
    // Two steps in order. The second waits for the tool to finish and for the text to differ from
    // the one noted before the click, so it is the click's effect that lets the test go on.
    drive
        .When(
            "the dialog shown",
            [&] { return dlg.m_hWnd && Exposed(::GetDlgItem(dlg.m_hWnd, IDC_EP_SPIN_OVERLAP1)); },
            [&] {
                before = text();
                QWidget* spin = display->WidgetOf(::GetDlgItem(dlg.m_hWnd, IDC_EP_SPIN_OVERLAP1));
                // Half the width and 2 pixels down from the top lie in the upper of the two
                // arrows, whatever the size of the spin.
                const QPoint g = spin->mapToGlobal(QPoint(spin->width() / 2, 2)); // the upper arrow
                // The process is kept in tools because a local QProcess would kill xdotool when
                // this step returns, before the click.
                tools.push_back(std::make_unique<QProcess>());
                tools.back()->start("xdotool", {"mousemove", QString::number(g.x()), QString::number(g.y()),
                                                "sleep", "0.3", "click", "1"});
            })
        .When(
            "the overlap stepped", [&] { return Done() && text() != before; },
            [&] {
                after = text();
                ::PostMessage(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
    qttest::RunModal(dlg, drive);
    // The dialog starts at 60, and one click on the upper arrow makes it 61.
    EXPECT_EQ(before, "60");
    EXPECT_EQ(after, "61");
}

} // namespace

#endif
