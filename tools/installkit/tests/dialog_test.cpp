// The setup dialog in-process, from its own resource script, driven through the modal test hook:
// the list and space figures at start, the install-all box, and the runs of "开始" with their end.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/dc.h"
#include "platform/ui/icon.h"

#include "platform/base/codepage.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "tools/installkit/diskspace.h"
#include "tools/installkit/installdlg.h"
#include "tools/installkit/resource.h"
#include "tools/installkit/tests/fixture.h"

namespace {

// The dialog hands out its texts as GBK bytes, so expected Chinese texts are converted before a
// comparison.
std::string Gbk(const char* utf8) {
    return platform::Utf8ToGbk(utf8);
}

std::string Text(HWND dialog, int id) {
    // Zeroed, so a control without text reads as an empty string; a text over 511 bytes would be
    // cut.
    char buf[512] = {};
    ::GetDlgItemText(dialog, id, buf, sizeof buf);
    return buf;
}

// Setup dialog over temporary trees. A test first queues its actions on the hook; they run in that
// order inside DoModal, so the lambdas may use locals of the test by reference, and nothing they
// check has happened before DoModal is called.
struct SetupDialog : installkit::test::Trees {
    HINSTANCE bundle = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
    GraphLibInstallDlg dlg;
    void SetUp() override {
        Trees::SetUp();
        bundle =
            AfxLoadResourceBundle((platform::ToSuitePath(INSTALLKIT_RESOURCES) + "\\installkit.dll").c_str());
        ASSERT_NE(bundle, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        // Without this a problem met by the hook would not fail the test.
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        dlg.m_strSetup = S().c_str();
        // "Gone" is listed but its file is not made, so the dialog has to drop it. The other two
        // sizes add up to 1500 + 2600 = 4100 bytes, the base of the space figures below.
        Libraries({{"Alpha", "a.tk"}, {"Gone", "gone.tk"}, {"Beta", "b.tk"}},
                  {std::string(1500, 'a'), "", std::string(2600, 'b')});
        Write("S/prog/run.exe", "program");
        Write("S/font/hz.kz6", "font");
        // A folder inside the fonts, there to show that the font step copies only the files
        // directly in S/font.
        Mkdir("S/font/sub");
        Write("S/font/sub/inner.kz6", "inner");
    }
    void TearDown() override {
        // The hook goes first, while the resources are still loaded.
        hook.reset();
        AfxFreeResourceBundle(bundle);
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> v;
        for (const auto& b : hook->Boxes())
            v.emplace_back(b.text);
        return v;
    }
};

} // namespace

TEST_F(SetupDialog, StartsWithTheKeptLibrariesCheckedAndTheirSpace) {
    // An ASSERT that fails in here leaves only the lambda; the queued Cancel still runs and ends
    // DoModal.
    hook->Call([&](HWND d) {
        // Two of the three index pairs remain, and the numbers in the item texts count the kept
        // ones from 1.
        ASSERT_EQ(dlg.m_list.GetCount(), 2);
        CString item;
        dlg.m_list.GetText(0, item);
        EXPECT_EQ(std::string(item), "1 Alpha");
        dlg.m_list.GetText(1, item);
        EXPECT_EQ(std::string(item), "2 Beta");
        EXPECT_EQ(dlg.Checks(), (std::vector<bool>{true, true}));
        EXPECT_EQ(Text(d, IDC_TARGET), "c:\\quorel6");
        EXPECT_EQ(::IsDlgButtonChecked(d, IDC_INSTALL_ALL), 1u);
        EXPECT_EQ(Text(d, IDC_NEEDED_SPACE), "4"); // 4100 bytes
        const double free = double(installkit::FreeKilobytes("c:\\quorel6"));
        // The free space can change between the two readings, hence the tolerance of 256 MB in
        // kilobytes. The expected value is capped because the dialog shows at most a 32-bit
        // figure.
        EXPECT_NEAR(std::stod(Text(d, IDC_FREE_SPACE)), std::min(free, 4294967295.0), 256.0 * 1024);
        int lo = -1, hi = -1;
        dlg.m_progress.GetRange(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 100);
        // The system menu holds the About entry after a separator.
        CMenu* sys = dlg.GetSystemMenu(FALSE);
        ASSERT_NE(sys, nullptr);
        const int n = int(sys->GetMenuItemCount());
        ASSERT_GE(n, 2);
        EXPECT_EQ(sys->GetMenuItemID(n - 1), UINT(IDM_ABOUTBOX));
        CString about;
        sys->GetMenuString(n - 1, about, MF_BYPOSITION);
        EXPECT_EQ(std::string(about), Gbk("关于本程序..."));
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(Exists("T/prog/run.exe"));
}

TEST_F(SetupDialog, ClearingInstallAllClearsEveryLibraryAndTheNeededSpace) {
    // The box starts checked, so clearing it is a real change that must reach the whole list.
    hook->SetCheck(IDC_INSTALL_ALL, 0);
    hook->Call([&](HWND d) {
        EXPECT_EQ(dlg.Checks(), (std::vector<bool>{false, false}));
        EXPECT_EQ(Text(d, IDC_NEEDED_SPACE), "0");
    });
    hook->SetCheck(IDC_INSTALL_ALL, 1);
    hook->Call([&](HWND d) {
        EXPECT_EQ(dlg.Checks(), (std::vector<bool>{true, true}));
        EXPECT_EQ(Text(d, IDC_NEEDED_SPACE), "4");
        // A check changed in the list counts once the list tells a selection change.
        dlg.m_list.SetCheck(1, 0);
        ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_LIBRARIES, LBN_SELCHANGE), LPARAM(dlg.m_list.m_hWnd));
        // Only Alpha is left: 1500 / 1000 gives 1 in whole numbers.
        EXPECT_EQ(Text(d, IDC_NEEDED_SPACE), "1");
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
}

TEST_F(SetupDialog, ACompleteRunShowsOnlyTheThanksAndCloses) {
    // The field starts with the default folder, so the test's own target must replace it before
    // the button is pressed.
    hook->SetText(IDC_TARGET, T().c_str());
    // One answer for the one box of a good run; BoxTexts below proves that no other box came up.
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Gbk("安装完成，谢谢！")}));
    EXPECT_EQ(Read("T/prog/run.exe"), "program");
    EXPECT_EQ(Read("T/font/hz.kz6"), "font");
    EXPECT_FALSE(Exists("T/font/sub"));
    EXPECT_EQ(Read("T/newtuku/b.tk"), std::string(2600, 'b'));
    // The written index lists the kept libraries only, so "Gone" is absent although S/newtuku.idx
    // still names it.
    EXPECT_EQ(Read("T/prog/newtuku.idx"), "Alpha\r\na.tk\r\nBeta\r\nb.tk\r\n");
    // The fixture makes no T/quocarve; the run itself creates the folder and puts the same index
    // there.
    EXPECT_EQ(Read("T/quocarve/newtuku.idx"), Read("T/prog/newtuku.idx"));
    char value[256] = {};
    GetPrivateProfileString("NEWTUKU", "PATH", "", value, sizeof value,
                            dir.SuitePath("T/prog/quorel6.ini").c_str());
    EXPECT_EQ(std::string(value), T() + "\\newtuku");
}

// With S/font removed the font step must fail, while the steps after it still have to run.
TEST_F(SetupDialog, AFailedStepIsListedAndTheDialogStaysOpen) {
    ::unlink(dir.Path("S/font/hz.kz6").c_str());
    ::unlink(dir.Path("S/font/sub/inner.kz6").c_str());
    ::rmdir(dir.Path("S/font/sub").c_str());
    ::rmdir(dir.Path("S/font").c_str());
    hook->SetText(IDC_TARGET, T().c_str());
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // Runs after the press has been handled, so a live window here means that the failed run did
    // not close the dialog.
    hook->Call([&](HWND d) {
        EXPECT_TRUE(::IsWindow(d));
        EXPECT_EQ(Text(d, IDC_STATUS), Gbk("复制字库时，出错！"));
    });
    // The dialog is still open, so DoModal would not return without this.
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{Gbk("复制字库时，出错！")}));
    // The other steps ran.
    EXPECT_EQ(Read("T/prog/run.exe"), "program");
    EXPECT_TRUE(Exists("T/prog/newtuku.idx"));
}

TEST_F(SetupDialog, TooLittleSpaceOrNoInstallationCopiesNothing) {
    // Measured on T's own file system, since the size of the library below is chosen to exceed it.
    const ULONGLONG free = installkit::FreeKilobytes(T().c_str());
    // Needed space is counted in units of 1000 bytes. With 5000 free the file gets 105000000
    // bytes, and with Alpha's 1500 the need is 105001. The margin of 100000 absorbs changes in
    // free space, and a sparse file takes up hardly any disk itself.
    if (!dir.WriteSparse("S/newtuku/b.tk", "", (free + 100000) * 1000))
        GTEST_SKIP() << "the file system takes no sparse file of that size";
    hook->SetText(IDC_TARGET, T().c_str());
    hook->Press(IDOK);
    // No box answer is queued: both refusals appear only in the status text, which the empty
    // BoxTexts confirms at the end.
    hook->Call([&](HWND d) { EXPECT_EQ(Text(d, IDC_STATUS), Gbk("所需磁盘空间不足！")); });
    // Without that library the space suffices, but T has no program INI file.
    hook->Call([&](HWND) { dlg.m_list.SetCheck(1, 0); });
    // S exists and has a prog folder but no quorel6.ini, so it is the missing INI file that makes
    // the target unfit.
    hook->SetText(IDC_TARGET, dir.SuitePath("S").c_str());
    hook->Press(IDOK);
    hook->Call(
        [&](HWND d) { EXPECT_EQ(Text(d, IDC_STATUS), Gbk("Halvex雕刻系统没有安装，或指定的路径不对！")); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(Exists("T/prog/run.exe"));
    EXPECT_FALSE(Exists("T/newtuku"));
}

TEST_F(SetupDialog, TheAboutBoxOpensFromTheSystemMenuCommand) {
    std::string caption;
    // Posted, not sent: the About box is modal, and a sent message would not return until it
    // closed. This way the action ends and the next one runs in the About box.
    hook->Call([&](HWND d) { ::PostMessage(d, WM_SYSCOMMAND, IDM_ABOUTBOX, 0); });
    hook->Call([&](HWND about) {
        char buf[128] = {};
        ::GetWindowText(about, buf, sizeof buf);
        // Copied out because the box is gone by the time DoModal returns.
        caption = buf;
    });
    // The first press closes the About box, the second the setup dialog beneath it.
    hook->Press(IDOK);
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, Gbk("关于 installkit"));
}

// The picture of an icon, or a null image.
QImage IconPicture(HICON icon) {
    std::string file;
    return platform::ui::IconFile(icon, &file) ? QImage(QString::fromStdString(file)) : QImage();
}

TEST_F(SetupDialog, TheDialogAndTheAboutBoxShowTheProgramIcon) {
    const HICON program = ::LoadIcon(bundle, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(program, nullptr);
    const QImage picture = IconPicture(program);
    // The sample points at the end are given on a 32 by 32 grid.
    ASSERT_EQ(picture.size(), QSize(32, 32));
    hook->Call([&](HWND d) {
        for (int kind : {ICON_BIG, ICON_SMALL})
            EXPECT_EQ(reinterpret_cast<HICON>(::SendMessage(d, WM_GETICON, kind, 0)), program) << kind;
        EXPECT_EQ(dlg.m_hIcon, program);
        ::PostMessage(d, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    });
    QImage painted;
    int style = 0;
    hook->Call([&](HWND about) {
        // Inside this lambda the name picture means the control's window and hides the image of
        // the same name outside.
        HWND picture = ::GetDlgItem(about, IDC_ABOUT_ICON);
        ASSERT_NE(picture, nullptr);
        // The low five bits of a static control's style hold its type.
        style = int(::GetWindowLong(picture, GWL_STYLE) & 0x1F);
        // What the box paints into its picture control, on a surface of the control's size.
        RECT rc;
        ::GetClientRect(picture, &rc);
        painted = QImage(rc.right, rc.bottom, QImage::Format_RGB32);
        // Starting from white, a corner in the face colour shows that the box painted its
        // background, provided the face colour is not white itself.
        painted.fill(Qt::white);
        CDC surface;
        ASSERT_TRUE(surface.AttachSurface(&painted));
        HDC dc = surface.GetSafeHdc();
        // Filled in by hand and sent to the box as the control's parent, so the drawing lands in
        // the test's image and not on the screen.
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = IDC_ABOUT_ICON;
        item.hwndItem = picture;
        item.hDC = dc;
        item.rcItem = rc;
        EXPECT_TRUE(::SendMessage(about, WM_DRAWITEM, IDC_ABOUT_ICON, reinterpret_cast<LPARAM>(&item)));
    });
    hook->Press(IDOK);
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(style, SS_OWNERDRAW);
    // Still null if the lambda above left early, since its ASSERT does not stop this function.
    ASSERT_FALSE(painted.isNull());
    ASSERT_GE(std::min(painted.width(), painted.height()), 16);
    // The picture scaled into the control: its colours at the same places, over the face colour
    // where it is transparent (the corners).
    const int side = std::min(painted.width(), painted.height());
    // The icon is a centred square as wide as the shorter edge: a 40 by 32 control gives side 32,
    // x0 = 4 and y0 = 0.
    const int x0 = (painted.width() - side) / 2, y0 = (painted.height() - side) / 2;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(painted.pixel(x0, y0) & 0xFFFFFF,
              qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF);
    // Each point is scaled to the painted size; with side 48, (16, 8) becomes (24, 12). Scaling
    // blends neighbouring pixels, so the three channel differences together may reach 24.
    for (QPoint at : {QPoint(16, 8), QPoint(16, 24), QPoint(6, 25)}) {
        const QRgb want = picture.pixel(at);
        const QRgb got = painted.pixel(x0 + at.x() * side / 32, y0 + at.y() * side / 32);
        EXPECT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)) +
                      std::abs(qBlue(got) - qBlue(want)),
                  24)
            << at.x() << "," << at.y();
    }
}
