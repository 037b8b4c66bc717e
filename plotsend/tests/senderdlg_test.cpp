// The sender's dialog driven in-process through the modal test hook: the spins and their
// bounds, closing and cancelling, and the end of a USB send that failed.
#include "plotsend/senderdlg.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <fstream>

#include <gtest/gtest.h>

#include "cutterusb/simcutter/simcutter.h"
#include "drawbook/model/settings.h"
#include "drawbook/model/syspara.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "platform/ui/icon.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"
#include "plotsend/tests/tilejobbuilder.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a throwaway program folder with its own copy of the English resources, so a test
// may edit them. The hook's steps are queued before DoModal and run in order while the dialog is
// open, so each test has to queue something that ends the dialog.
class SenderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "plotsenddlg.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
        // This comes before the parameter file and the language folder are looked up, so that both
        // are found in the temporary folder and not in a real installation.
        platform::SetProgramFolder(folder);
        fs::create_directory(folder + "/English");
        const std::string source = std::string(SUITE_SOURCE_DIR) + "/suite";
        fs::copy_file(source + "/languagepath.ini", folder + "/languagepath.ini");
        for (const char* rc : {"commonuirc.rcs", "plotsendrc.rcs", "plotsend.xpm"})
            fs::copy_file(source + "/English/" + rc, folder + "/English/" + rc);
        CString sys;
        GetSystemParaFileName(sys);
        unsigned char language[16] = {};
        WriteSystemPara(sys, 10, language);
        CString lang;
        GetLanguageFolder(lang);
        // The bundle is asked for by its .dll name, but what the folder holds is the .rcs script,
        // and the strings come from there.
        bundle = AfxLoadResourceBundle(lang + "\\plotsendrc.dll");
        ASSERT_NE(bundle, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& f) { ADD_FAILURE() << f; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(bundle);
        for (const std::string& f : files) {
            // The error code overload is used because a test may have deleted its job files
            // already, and clean-up must not throw.
            std::error_code ec;
            fs::remove(f, ec);
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Writes a one-line job for the first parallel port. The name has the "kz6" prefix and lies in
    // the temporary folder, or the job list would drop it. The process id keeps parallel test runs
    // apart, and the path is noted in files for the tests and for TearDown.
    std::string Job(int i) {
        TileJobBuilder b;
        b.port.byPortKind = kPortLpt;
        b.port.byPortNo = 1;
        b.Path({{0, 0}, {10, 0}});
        const auto bytes = b.Bytes();
        const std::string path =
            platform::TempFolder() + "/kz6dlg" + std::to_string(getpid()) + "_" + std::to_string(i) + ".tmp";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the dialog can read it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        files.push_back(path);
        return path;
    }
    std::string ListOf(int n) {
        std::string text = std::to_string(n);
        for (int i = 0; i < n; ++i)
            text += " " + Job(i);
        return text;
    }
    // Sends the notification an up-down control sends before it changes, with no mouse involved. A
    // negative delta is a step up.
    static void Spin(HWND d, int id, int delta) {
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = ::GetDlgItem(d, id);
        nm.hdr.idFrom = UINT_PTR(id);
        nm.hdr.code = UDN_DELTAPOS;
        nm.iDelta = delta;
        ::SendMessage(d, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
    }
    static std::string Text(HWND d, int id) {
        char text[64] = "";
        ::GetDlgItemText(d, id, text, sizeof text);
        return text;
    }

    std::string folder;
    HINSTANCE bundle = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
    std::vector<std::string> files;
};

TEST_F(SenderDialog, SpinsKeepTheCurrentFileWithinTheJobAndTheLengthsAtLeastATenth) {
    CSenderDlg dlg;
    dlg.ParseJobText(ListOf(3));
    // The cases run one after another on the same dialog, so each starts from the value the last
    // one left. The current file goes 1, 2, 3 (held from 7), 2, 1 (held from -3). For the lengths
    // one unit of delta is a tenth: the dash goes 5.0, 0.1, 0.2, 0.1 and the gap 1.0, 0.9, 0.1.
    struct Case {
        int id, delta;
        const char* shown; // the text of the spin's edit afterwards
        int edit;
    } cases[] = {
        {IDC_SENDER_CURRENT_SPIN, -1, "2", IDC_SENDER_CURRENT}, // up: the next file
        {IDC_SENDER_CURRENT_SPIN, -5, "3", IDC_SENDER_CURRENT}, // above the count: the count
        {IDC_SENDER_CURRENT_SPIN, 1, "2", IDC_SENDER_CURRENT},
        {IDC_SENDER_CURRENT_SPIN, 5, "1", IDC_SENDER_CURRENT}, // below 1: 1
        {IDC_SENDER_DASH_SPIN, 49, "0.1", IDC_SENDER_DASH},    // 5.0 - 4.9 lands on the floor
        {IDC_SENDER_DASH_SPIN, -1, "0.2", IDC_SENDER_DASH},
        {IDC_SENDER_DASH_SPIN, 60, "0.1", IDC_SENDER_DASH}, // below the floor
        {IDC_SENDER_GAP_SPIN, 1, "0.9", IDC_SENDER_GAP},
        {IDC_SENDER_GAP_SPIN, 20, "0.1", IDC_SENDER_GAP},
    };
    std::vector<std::string> shown;
    for (const Case& c : cases)
        hook->Call([&, c](HWND d) {
            Spin(d, c.id, c.delta);
            shown.push_back(Text(d, c.edit));
        });
    hook->Call([&](HWND) { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    ASSERT_EQ(shown.size(), std::size(cases));
    // Both sides are compared as numbers, so the count of decimals in the edit does not matter.
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(std::stod(shown[i]), std::stod(cases[i].shown)) << "case " << i;
    EXPECT_DOUBLE_EQ(dlg.m_dGapLength, 0.1);
}

TEST_F(SenderDialog, CloseWhileCancelIsDisabledDoesNothingAndCancelAsksFirst) {
    CSenderDlg dlg;
    dlg.ParseJobText(ListOf(2));
    int open = 0;
    hook->Call([](HWND d) {
        ::EnableWindow(::GetDlgItem(d, IDCANCEL), FALSE); // as during a send
        ::SendMessage(d, WM_CLOSE, 0, 0);
    });
    hook->Call([&](HWND d) { open += ::IsWindow(d) ? 1 : 0; });
    hook->Call([](HWND d) { ::EnableWindow(::GetDlgItem(d, IDCANCEL), TRUE); });
    // The answer is queued before the press, because the box opens while the press is still being
    // handled.
    hook->AnswerBox(IDNO);
    hook->Press(IDCANCEL); // No: the job stays
    hook->Call([&](HWND d) { open += ::IsWindow(d) ? 1 : 0; });
    hook->AnswerBox(IDYES);
    hook->Press(IDCANCEL);
    dlg.DoModal();
    // The window was found open twice: after the close with Cancel disabled, and after the answer
    // No. Just two boxes in all shows that the blocked close did not even ask.
    EXPECT_EQ(open, 2);
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Stop the output?");
    EXPECT_EQ(boxes[0].caption, "plotsend");
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, UINT(MB_YESNO));
    for (const std::string& f : files)
        EXPECT_FALSE(fs::exists(f)) << f; // Yes ended the job
}

TEST_F(SenderDialog, AFailedUsbSendKeepsTheFileCurrentAndAFinishedOneMovesOn) {
    CSenderDlg dlg;
    dlg.ParseJobText(ListOf(2));
    std::vector<std::string> current;
    hook->AnswerBox(IDOK);
    // The end of a send is played by sending the thread's closing message straight to the dialog,
    // so no USB device or thread is needed. The one queued answer is for the failure box; the
    // finished send brings none.
    hook->Call([](HWND d) { ::SendMessage(d, WM_USB_SEND_DONE, kUsbSendFailed, 0); });
    hook->Call([&](HWND d) { current.push_back(Text(d, IDC_SENDER_CURRENT)); });
    hook->Call([](HWND d) { ::SendMessage(d, WM_USB_SEND_DONE, kUsbSendDone, 0); });
    hook->Call([&](HWND d) { current.push_back(Text(d, IDC_SENDER_CURRENT)); });
    hook->Call([&](HWND) { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_EQ(current, (std::vector<std::string>{"1", "2"}));
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(std::string(boxes[0].text).find(fs::path(files[0]).filename().string()), std::string::npos)
        << boxes[0].text;
    // Neither a failed nor a finished send deletes the files, and ending the dialog with IDABORT
    // leaves them as well.
    for (const std::string& f : files)
        EXPECT_TRUE(fs::exists(f)) << f;
}

} // namespace

namespace {

// Presses the real output button with a USB job and no such cutter attached, so the failure
// travels the whole way from the send thread to the dialog. The job is built here because Job()
// makes one for a parallel port.
TEST_F(SenderDialog, AUsbCutterThatCannotBeOpenedEndsTheSendWithTheFileStillCurrent) {
    TileJobBuilder b;
    b.port.byPortKind = kPortUser;
    std::strcpy(b.port.szPortName, "REVIDAZ1");
    b.Path({{0, 0}, {10, 0}});
    const auto bytes = b.Bytes();
    const std::string path = platform::TempFolder() + "/kz6dlgusb" + std::to_string(getpid()) + ".tmp";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    files.push_back(path);

    CSenderDlg dlg;
    dlg.ParseJobText("1 " + path);
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    bool enabled[3] = {};
    std::string current;
    // The end comes from the thread through the queue: wait for the box it brings.
    hook->Call([&](HWND d) {
        // The step itself holds up the dialog's message loop, so it must dispatch messages, or the
        // thread's closing message would never reach the dialog. The sleeps add up to about 5
        // seconds at most; after that the test goes on and fails on the missing box.
        for (int i = 0; i < 500 && hook->Boxes().empty(); ++i) {
            MSG msg;
            while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            if (hook->Boxes().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The buttons must be back as before the send: output and Cancel usable, Stop not.
        enabled[0] = ::IsWindowEnabled(::GetDlgItem(d, IDOK));
        enabled[1] = ::IsWindowEnabled(::GetDlgItem(d, IDCANCEL));
        enabled[2] = ::IsWindowEnabled(::GetDlgItem(d, IDC_SENDER_STOP));
        current = Text(d, IDC_SENDER_CURRENT);
    });
    hook->Call([&](HWND) { dlg.EndDialog(IDABORT); });
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string told = static_cast<LPCSTR>(boxes[0].text);
    EXPECT_NE(told.find("REVIDAZ1"), std::string::npos) << told;
    EXPECT_NE(told.find("Open USB Failed"), std::string::npos) << told;
    EXPECT_TRUE(enabled[0]);
    EXPECT_TRUE(enabled[1]);
    EXPECT_FALSE(enabled[2]);
    EXPECT_EQ(current, "1");
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(SenderDialog, SystemCommandSixteenOpensTheAboutBoxOthersTakeTheDefault) {
    CSenderDlg dlg;
    std::string about;
    hook->Call([](HWND d) { ASSERT_TRUE(platform::ui::ChooseSystemCommand(d, IDM_SENDER_ABOUT)); });
    // The About box is modal and now on top, so this step is handed that window. Once OK has
    // closed it, the next step gets the sender's dialog again, and the two titles are joined with
    // a bar.
    hook->Call([&](HWND d) {
        char text[64] = "";
        ::GetWindowText(d, text, sizeof text);
        about = text;
    });
    hook->Press(IDOK); // closes the About box
    hook->Call([&](HWND d) {
        char text[64] = "";
        ::GetWindowText(d, text, sizeof text);
        about += std::string("|") + text;
        dlg.EndDialog(IDABORT);
    });
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    EXPECT_EQ(about, "About plotsend|Quorel Plot Sender");
}

} // namespace

namespace {

TEST_F(SenderDialog, UsbCuttersComingAndGoingReachTheDialogAsDeviceChanges) {
    platform::usb::SimBackend backend;
    const platform::usb::FamilyConfig family = simcutter::PipeFamily();
    // The device layer is given pointers to two locals of this test, so they are taken back with
    // null pointers before the test ends.
    plotpipe::SetDevices(&backend, &family);
    auto device =
        backend.Plug(family.vendorId, family.productId, "sim:1", std::make_shared<simcutter::PipeCutter>());
    CSenderDlg dlg;
    std::vector<int> gone;
    // Plugging and removing reach the dialog through the message queue, so each change must be
    // pumped before its effect can be read.
    auto pump = [] {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    };
    hook->Call([&](HWND) {
        // The record is made without starting a send, as the test only needs the flag in it.
        // Removal sets the flag and plugging in at the same place clears it, which gives 1 and
        // then 0.
        dlg.m_usb = std::make_unique<CUsbSendThread>(); // the send record the handler marks
        backend.Remove(device);
        pump();
        gone.push_back(dlg.m_usb->m_bDeviceGone);
        device = backend.Plug(family.vendorId, family.productId, "sim:1",
                              std::make_shared<simcutter::PipeCutter>());
        pump();
        gone.push_back(dlg.m_usb->m_bDeviceGone);
        dlg.EndDialog(IDABORT);
    });
    EXPECT_EQ(dlg.DoModal(), IDABORT);
    plotpipe::SetDevices(nullptr, nullptr);
    EXPECT_EQ(gone, (std::vector<int>{1, 0}));
}

} // namespace

namespace {

// The system menu's items as (id, text); a separator is (0, "").
std::vector<std::pair<UINT, std::string>> SystemMenuOf(HWND d) {
    std::vector<std::pair<UINT, std::string>> items;
    // FALSE asks for the window's present menu; TRUE would put the default one back and lose the
    // added entry.
    for (const auto& item : platform::ui::MenuItems(::GetSystemMenu(d, FALSE)))
        items.emplace_back(item.id, item.flags & MF_SEPARATOR ? std::string() : item.text);
    return items;
}

TEST_F(SenderDialog, TheSystemMenuCarriesTheAboutEntryOnlyWhenItsStringHasAText) {
    using Items = std::vector<std::pair<UINT, std::string>>;
    Items with, without;
    {
        CSenderDlg dlg;
        hook->Call([&](HWND d) {
            with = SystemMenuOf(d);
            dlg.EndDialog(IDABORT);
        });
        dlg.DoModal();
    }
    EXPECT_EQ(with, (Items{{SC_CLOSE, "&Close\tAlt+F4"}, {0, ""}, {IDM_SENDER_ABOUT, "&About plotsend..."}}));
    // A language whose script has no string 101: no entry.
    AfxFreeResourceBundle(bundle);
    const std::string script = folder + "/English/plotsendrc.rcs";
    std::ifstream in(script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    // The pattern includes the indent and the opening quote, so it finds the entry of string 101
    // and not the same digits elsewhere. The erase runs through the line's newline, so no blank
    // line is left in the script.
    const size_t at = text.find("    101 \"");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find('\n', at) + 1 - at);
    std::ofstream(script, std::ios::trunc) << text;
    CString lang;
    GetLanguageFolder(lang);
    // The strings were read when the bundle was loaded, so the edited script counts only after a
    // reload. The new handle goes into the fixture's member, so TearDown frees this one.
    bundle = AfxLoadResourceBundle(lang + "\\plotsendrc.dll");
    ASSERT_NE(bundle, nullptr);
    {
        CSenderDlg dlg;
        hook->Call([&](HWND d) {
            without = SystemMenuOf(d);
            dlg.EndDialog(IDABORT);
        });
        dlg.DoModal();
    }
    // The separator must be gone along with the entry, or the menu would end in a bare line.
    EXPECT_EQ(without, (Items{{SC_CLOSE, "&Close\tAlt+F4"}}));
}

} // namespace

namespace {

TEST_F(SenderDialog, TheWindowCarriesTheProgramsIconWhichIsAlsoItsDragIcon) {
    CSenderDlg dlg;
    HICON big = nullptr, small = nullptr, drag = nullptr;
    hook->Call([&](HWND d) {
        big = reinterpret_cast<HICON>(::SendMessage(d, WM_GETICON, ICON_BIG, 0));
        small = reinterpret_cast<HICON>(::SendMessage(d, WM_GETICON, ICON_SMALL, 0));
        drag = reinterpret_cast<HICON>(::SendMessage(d, WM_QUERYDRAGICON, 0, 0));
        dlg.EndDialog(IDABORT);
    });
    dlg.DoModal();
    std::string file;
    // IconFile tells which file the icon came from, which proves it was taken from the language
    // folder. The small icon and the drag icon must be the very same handle, not further copies.
    ASSERT_TRUE(platform::ui::IconFile(big, &file));
    EXPECT_EQ(file, folder + "/English/plotsend.xpm");
    EXPECT_EQ(small, big);
    EXPECT_EQ(drag, big);
}

} // namespace
