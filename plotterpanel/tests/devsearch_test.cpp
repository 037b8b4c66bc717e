// Device discovery and selection: drive markers, the USB controllers of the configured family
// (simulated back-end and the system one), the device list with its per-tick queries, names,
// failure masks and renaming, and the device type name.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "platform/devices/usbsim.h"
#include "platform/ui/msgqueue.h"
#include "plotterpanel/devsearch.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using plotterpanel::IsVrgMarker;

// Builds the body of a marker file: "VRG" and the name, both upper-cased, then a zero byte and
// trailing text. Marker("dev1.vrg") starts with the 11 characters VRGDEV1.VRG and has its zero at
// index 11, so the first 12 bytes are the shortest part that still makes a complete marker.
std::string Marker(const std::string& name) {
    std::string b = "VRG" + name;
    for (char& c : b)
        c = char(std::toupper((unsigned char)c));
    b.push_back('\0');
    b += "rest of the marker";
    return b;
}

// A connection whose devices answer by path: a name, a kind, a U-disk flag, failures to come.
struct PathCnnt : jobwriters::FakeUSBDevCnnt {
    // Filled by position in the tests, as {name, kind, uDisk, failAuth}, so the order of these
    // fields matters.
    struct Dev {
        std::string name;
        int kind = 0;
        bool uDisk = false;
        // How many of the next GetDeviceAuth calls answer 0. It counts down by itself, so a device
        // with 2 fails twice and then answers.
        int failAuth = 0;
    };
    // Keyed by device path and read with operator[], so a path that no test described gets a
    // default entry: no name, kind 0, no U-disk, no failures.
    std::map<std::string, Dev> devs;
    // Successful opens not yet closed, and the highest value that count has reached. A maxOpen of
    // 1 after a search shows that no device was opened before the previous one was closed.
    int openNow = 0, maxOpen = 0;
    std::function<void(const std::string&, bool)> onOpen;
    int OpenUSBDevice(HWND h, int a) override {
        const int r = FakeUSBDevCnnt::OpenUSBDevice(h, a);
        // The short circuit keeps a refused open out of the count, since ++openNow runs only when
        // r is not zero.
        if (r && ++openNow > maxOpen) maxOpen = openNow;
        m_bUDisk = devs[deviceName].uDisk;
        if (onOpen) onOpen(deviceName, true);
        return r;
    }
    int CloseUSBDevice() override {
        // Guards the count: closing a connection that is not open neither lowers openNow nor calls
        // onOpen, so extra closes do no harm to the tally.
        if (open) {
            --openNow;
            if (onOpen) onOpen(deviceName, false);
        }
        return FakeUSBDevCnnt::CloseUSBDevice();
    }
    int GetDeviceAuth(int& k, int& a, int& b, int& c) override {
        Dev& d = devs[deviceName];
        // Stored before the base call, so that call works with the kind of the device now open and
        // not with that of the device asked before.
        kind = d.kind;
        FakeUSBDevCnnt::GetDeviceAuth(k, a, b, c);
        // The comma expression uses up one failure and returns 0. With failAuth 2 the answers are
        // 0, 0, 1.
        if (d.failAuth > 0) return --d.failAuth, 0;
        return 1;
    }
    int GetUserName(char* name) override {
        userName = devs[deviceName].name;
        return FakeUSBDevCnnt::GetUserName(name);
    }
};

// Fixture that replaces both sources of the search, the controller library and the mount table,
// with ones in the test's own folder. Lists are driven by queueing steps with WhenSearched before
// the modal call; the steps run inside that call and press the button that ends it.
class DevSearch : public PanelFolder {
protected:
    void SetUp() override {
        PanelFolder::SetUp();
        lib = std::make_unique<jobwriters::FakeControllerLibrary>(dir.Path("set.dat"));
        plotterpanel::SetDeviceSearchLibrary(lib.get());
        // An empty table keeps the volumes mounted on the machine running the test out of the
        // device counts.
        dir.Write("mounts", "");
        plotterpanel::SetDeviceSearchMountTable(dir.Path("mounts"));
    }
    void TearDown() override {
        // The search holds a plain pointer to lib, so it has to be cleared before the fixture's
        // members are destroyed.
        plotterpanel::SetDeviceSearchLibrary(nullptr);
        plotterpanel::SetDeviceSearchMountTable("/proc/self/mounts");
        PanelFolder::TearDown();
    }
    // Acts in the list once the search has ended (status 53022), then presses a button.
    void WhenSearched(std::function<void(HWND)> act, int button = IDOK) {
        // Starts a new waiting budget, as one test may search more than once.
        waits = 0;
        // Kept in a member so that the lambda can queue itself again; a local function object
        // would be gone by the time the hook runs.
        step = [this, act, button](HWND dlg) {
            char text[256] = {};
            ::GetDlgItemText(dlg, 1030, text, sizeof text);
            // Each status seen while polling is kept, so a test can look afterwards for texts that
            // were shown only during the search.
            statuses.push_back(text);
            // Gives up after 299 pauses of 10 ms, about three seconds. The action and the button
            // still follow then, so a search that never ends fails the expectations and does not
            // leave the modal dialog open.
            if (Text(53022) != text && ++waits < 300) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // Queues another look and returns, which hands control back to the dialog between
                // two looks.
                hook->Call(step);
                return;
            }
            if (act) act(dlg);
            ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        };
        // Only queues the first look. The call that opens the list must come after this one,
        // because it does not return until the button has been pressed.
        hook->Call(step);
    }
    std::function<void(HWND)> step; // asks again until the search has ended
    std::unique_ptr<jobwriters::FakeControllerLibrary> lib;
    PathCnnt cnnt;
    std::vector<std::string> statuses;
    int waits = 0;
};

TEST(VrgMarker, OwnNameInUpperCaseThenZero) {
    const std::string m = Marker("dev1.vrg");
    // Passes the size explicitly, because these strings contain a zero byte that would end them
    // early as C strings.
    auto ok = [](const std::string& b, const char* name) {
        return IsVrgMarker(reinterpret_cast<const uint8_t*>(b.data()), b.size(), name);
    };
    EXPECT_TRUE(ok(m, "dev1.vrg"));
    EXPECT_TRUE(ok(m, "DEV1.VRG"));
    EXPECT_FALSE(ok(m, "dev2.vrg"));               // another file's marker
    EXPECT_FALSE(ok(m.substr(0, 11), "dev1.vrg")); // no zero byte
    EXPECT_TRUE(ok(m.substr(0, 12), "dev1.vrg"));  // ends exactly after the zero
    // Long enough, but the twelfth byte is X where the zero has to be.
    EXPECT_FALSE(ok("VRGDEV1.VRGX", "dev1.vrg"));
    // The prefix is matched exactly, although the case of the name passed in does not matter. The
    // zero is appended as a separate string because one inside the literal would be dropped on
    // conversion.
    EXPECT_FALSE(ok("vrgDEV1.VRG" + std::string(1, '\0'), "dev1.vrg"));
    EXPECT_FALSE(ok("", "dev1.vrg"));
    // A null buffer with a size of 5 has to be refused before any byte is read.
    EXPECT_FALSE(IsVrgMarker(nullptr, 5, "a.vrg"));
}

TEST_F(DevSearch, TypeNames) {
    // The first argument picks the text 53015 + kind, so 4 gives 53019 and 5 gives 53020. The
    // second picks the part in brackets: 2 gives 53044, while 0 and 1 both give 53043.
    EXPECT_STREQ(GetUSBDeviceTypeName(4, 2), Text(53019) + "(" + Text(53044) + ")");
    EXPECT_STREQ(GetUSBDeviceTypeName(0, 1), Text(53015) + "(" + Text(53043) + ")");
    EXPECT_STREQ(GetUSBDeviceTypeName(5, 0), Text(53020) + "(" + Text(53043) + ")");
    // Kinds 6 and -1 lie outside the table on either side and leave only the part in brackets.
    EXPECT_STREQ(GetUSBDeviceTypeName(6, 2), "(" + Text(53044) + ")");
    EXPECT_STREQ(GetUSBDeviceTypeName(-1, 2), "(" + Text(53044) + ")");
}

TEST_F(DevSearch, MarkersOfValidFilesOnVolumesNotReserved) {
    namespace fs = std::filesystem;
    for (const char* d : {"stick", "reserved", "disk"})
        fs::create_directories(dir.Path(d));
    dir.Write("stick/b.vrg", Marker("b.vrg"));
    // The case of the file name on disk does not matter: A.VRG is accepted with a marker made from
    // a.vrg, since both become A.VRG.
    dir.Write("stick/A.VRG", Marker("a.vrg"));
    dir.Write("stick/c.vrg", Marker("other.vrg"));   // names another file
    dir.Write("stick/d.vrg", "VRG");                 // short
    dir.Write("stick/e.txt", Marker("e.txt"));       // not a marker's extension
    fs::create_directories(dir.Path("stick/f.vrg")); // a folder
    dir.Write("reserved/r.vrg", Marker("r.vrg"));
    dir.Write("disk/z.vrg", Marker("z.vrg"));
    // Lines in the layout of /proc/self/mounts: device, folder, type, options. The by-uuid name
    // supplies the volume serial, so AAAA-0001 is the 0xAAAA0001 reserved in the ini file below.
    // The tmpfs line has no such name and adds no marker.
    dir.Write("mounts", "/dev/disk/by-uuid/1111-2222 " + dir.Path("stick") + " vfat rw 0 0\n" +
                            "/dev/disk/by-uuid/AAAA-0001 " + dir.Path("reserved") + " vfat rw 0 0\n" +
                            "/dev/disk/by-uuid/3333-4444 " + dir.Path("disk") + " ext4 rw 0 0\n" + "tmpfs " +
                            dir.Path() + " tmpfs rw 0 0\n");
    dir.Write("cutterusb.ini", "[Controller]\r\nReservedVolumeSerial=0xAAAA0001\r\n");
    // Volumes come in the order of the mount table, and A.VRG comes before b.vrg although it was
    // written later. The ext4 volume counts as well as the vfat ones; only the serial keeps a
    // volume out.
    EXPECT_EQ(
        plotterpanel::FindDriveMarkers(),
        (std::vector<std::string>{dir.Path("stick/A.VRG"), dir.Path("stick/b.vrg"), dir.Path("disk/z.vrg")}));
    lib->devicePaths = {"usb-a"};
    // Markers and USB controllers are counted together: three markers and one path make 4.
    EXPECT_EQ(EnumUSBDevNumbers(), 4);
    // Without the reservation r.vrg joins the other three markers.
    dir.Write("cutterusb.ini", "");
    EXPECT_EQ(plotterpanel::FindDriveMarkers().size(), 4u);
}

TEST_F(DevSearch, NoDeviceGivesZeroWithoutAList) {
    tagUSBDEVREPORTPARA r[1] = {};
    EXPECT_EQ(EnumUSBDevNumbers(), 0);
    // Zero is also the index of the first device, so a caller has to look at the count to tell
    // "none" from "the first".
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 0);
    EXPECT_EQ(SlctUSBDevice(nullptr, &cnnt), 0);
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(DevSearch, NegativeCountsFromTheLibraryCountAsNone) {
    // Three negative answers are queued for the three calls below. Each call has to treat the
    // value as zero devices and must not use it as a size or a loop limit.
    lib->Script("EnumUsbDevice", {-5, -5, -5});
    tagUSBDEVREPORTPARA r[1] = {};
    EXPECT_EQ(EnumUSBDevNumbers(), 0);
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 0);
    EXPECT_EQ(SlctUSBDevice(nullptr, &cnnt), 0);
}

TEST_F(DevSearch, ListsEachDeviceAndOkWithoutAMarkChoosesTheFirst) {
    lib->devicePaths = {"usb-0", "usb-1"};
    cnnt.devs["usb-0"] = {"", 0, false, 0};
    // The name starts with byte 0xFF and is treated as no name at all. The escape ends after FF
    // because j is not a hexadecimal digit. The final 2 makes the first two identity queries fail.
    cnnt.devs["usb-1"] = {"\xFFjunk", 4, true, 2};
    cnnt.width = 600;
    cnnt.height = 400;
    cnnt.depth = 90;
    // The count has to come first, since the list covers only as many devices as were counted.
    ASSERT_EQ(EnumUSBDevNumbers(), 2);
    tagUSBDEVREPORTPARA r[2];
    // Filled with a pattern instead of zeros, so that an empty name or a small number in the
    // reports must have been written by the search.
    std::memset(r, 0x5A, sizeof r);
    std::vector<std::vector<std::string>> rows;
    // The rows are copied here because the list control exists only while the dialog is open.
    WhenSearched([&](HWND dlg) {
        auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dlg, 1000)));
        for (int i = 0; i < list->GetItemCount(); ++i) {
            rows.emplace_back();
            for (int c = 0; c < 5; ++c)
                rows.back().push_back(std::string(list->GetItemText(i, c)));
        }
    });
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 0);
    ASSERT_EQ(rows.size(), 2u);
    // Columns are name, model, connection, type and size. "No Name" is display text only: the
    // report for the same device keeps an empty szName.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"No Name", "FAKE", std::string(Text(53043)),
                                                 std::string(Text(53015)), "600X400X90"}));
    // This row leaves out the depth, although the connection still reports 90.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"No Name", "FAKE", std::string(Text(53044)),
                                                 std::string(Text(53019)), "600X400"}));
    EXPECT_STREQ(r[0].szPath, "usb-0");
    EXPECT_STREQ(r[0].szName, "");
    EXPECT_STREQ(r[1].szName, "");
    EXPECT_STREQ(r[1].szModel, "FAKE");
    // nConnect follows the U-disk flag: 1 without it, 2 with it.
    EXPECT_EQ(int(r[0].nConnect), 1);
    EXPECT_EQ(int(r[1].nConnect), 2);
    EXPECT_EQ(int(r[1].nKind), 4);
    EXPECT_EQ(int(r[0].nDepth), 90);
    // The connection is left set to the chosen device's path but closed, so the caller has to open
    // it.
    EXPECT_EQ(cnnt.deviceName, "usb-0");
    EXPECT_FALSE(cnnt.open);
    EXPECT_EQ(cnnt.maxOpen, 1);
    // The second device failed its identity twice: the same device asked again, mask 02.
    CString failing;
    failing.Format(Text(53021), 2, 0);
    bool sawMask = false;
    // Compares only the first ten characters of the formatted status and its last two, the mask,
    // so the count in between may have any value. The size check keeps size() - 2 from wrapping on
    // short texts.
    for (const auto& s : statuses)
        sawMask |= s.size() > 2 && s.substr(s.size() - 2) == "02" &&
                   s.rfind(std::string(failing).substr(0, 10), 0) == 0;
    EXPECT_TRUE(sawMask);
}

TEST_F(DevSearch, MarkedRowIsChosenAndCancelGivesMinusOne) {
    lib->devicePaths = {"usb-0", "usb-1"};
    cnnt.devs["usb-0"].name = "FIRST";
    cnnt.devs["usb-1"].name = "SECOND_LONG_NAME";
    EnumUSBDevNumbers();
    tagUSBDEVREPORTPARA r[2] = {};
    WhenSearched([](HWND dlg) {
        auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dlg, 1000)));
        // Marks the second row, so OK returns its index 1 where the default would be 0.
        list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    });
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 1);
    EXPECT_EQ(cnnt.deviceName, "usb-1");
    // The report keeps 12 characters of the name: SECOND_LONG_NAME becomes SECOND_LONG_.
    EXPECT_STREQ(r[1].szName, "SECOND_LONG_");
    WhenSearched(nullptr, IDCANCEL);
    // A cancelled list must give -1, because 0 would mean the first device.
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), -1);
    EXPECT_FALSE(cnnt.open);
}

TEST_F(DevSearch, ReportsAreFilledOnlyForTheDevicesCountedBefore) {
    lib->devicePaths = {"usb-0"};
    ASSERT_EQ(EnumUSBDevNumbers(), 1);
    lib->devicePaths = {"usb-0", "usb-1", "usb-2"}; // arrived since the count
    // The caller sizes this array by the earlier count. Listing all three devices present now
    // would write past its single element.
    tagUSBDEVREPORTPARA r[1] = {};
    int rows = 0;
    WhenSearched(
        [&](HWND dlg) { rows = int(::SendMessage(::GetDlgItem(dlg, 1000), LVM_GETITEMCOUNT, 0, 0)); });
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 0);
    EXPECT_EQ(rows, 1);
    EXPECT_STREQ(r[0].szPath, "usb-0");
}

TEST_F(DevSearch, RenamingGivesTheDeviceItsNewName) {
    lib->devicePaths = {"usb-0"};
    EnumUSBDevNumbers();
    WhenSearched([&](HWND dlg) {
        // Stands for the notification a list view sends when a label edit ends, so no real typing
        // is needed.
        NMLVDISPINFO info{};
        info.hdr.hwndFrom = ::GetDlgItem(dlg, 1000);
        info.hdr.idFrom = 1000;
        info.hdr.code = LVN_ENDLABELEDIT;
        info.item.iItem = 0;
        char text[] = "A_NAME_LONGER_THAN_12";
        info.item.pszText = text;
        // Queued before the message is sent, because the box opens while SendMessage is still
        // running. One answer is enough: the cancelled edit below must not open a box.
        hook->AnswerBox(IDOK);
        ::SendMessage(dlg, WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&info));
        info.item.pszText = nullptr; // a cancelled edit
        ::SendMessage(dlg, WM_NOTIFY, 1000, reinterpret_cast<LPARAM>(&info));
    });
    tagUSBDEVREPORTPARA r[1] = {};
    EnumSlctUSBDevice(nullptr, &cnnt, r);
    std::vector<std::string> renames;
    // Picks out the renames. One is expected, cut to 12 characters: A_NAME_LONGER_THAN_12 becomes
    // A_NAME_LONGE.
    for (const auto& c : cnnt.Calls())
        if (c.rfind("SetUserName", 0) == 0) renames.push_back(c);
    EXPECT_EQ(renames, std::vector<std::string>{"SetUserName(A_NAME_LONGE)"});
    ASSERT_EQ(hook->Boxes().size(), 1u);
}

// Through platform/devices: two controllers of the configured family are listed and opened one at
// a time; a device of another family is never opened.
struct NullPeer : platform::usb::SimPeer {
    // Accepts each outgoing transfer without looking at it.
    bool OnOut(platform::usb::SimDevice&, uint8_t, const uint8_t*, size_t) override { return true; }
};

TEST_F(DevSearch, ControllersOfTheConfiguredFamilyOnly) {
    dir.Write("cutterusb.ini", "[Controller]\r\nVendorId=0x1234\r\nProductId=0x0042\r\nPIPE01=0x81\r\n");
    platform::usb::SimBackend backend;
    auto peer = std::make_shared<NullPeer>();
    auto a = backend.Plug(0x1234, 0x0042, "1-1", peer);
    // Differs from the other two in the product id alone and is plugged in between them, so
    // matching by vendor, or stopping at the first mismatch, would be noticed.
    auto other = backend.Plug(0x1234, 0x0043, "1-2", peer);
    auto b = backend.Plug(0x1234, 0x0042, "1-3", peer);
    plotterpanel::UsbControllerLibrary usb(backend, platform::usb::DefaultSettingsFile());
    plotterpanel::SetDeviceSearchLibrary(&usb);
    GUID wrong = kControllerGuid;
    // One changed bit is enough: the library must answer only for its own interface GUID.
    wrong.Data1 ^= 1;
    EXPECT_EQ(usb.EnumUsbDevice(&wrong, nullptr), 0);
    ASSERT_EQ(EnumUSBDevNumbers(), 2);
    std::unique_ptr<platform::usb::Device> opened;
    int openNow = 0, maxOpen = 0;
    // The connection is a fake, so this callback mirrors each of its opens and closes on the
    // simulated bus, where OpenCount records them by device.
    cnnt.onOpen = [&](const std::string& path, bool open) {
        if (open) {
            opened = backend.Open(usb.Family(), path);
            // A fatal assertion returns only from this lambda, not from the test.
            ASSERT_NE(opened, nullptr) << path;
            maxOpen = std::max(maxOpen, ++openNow);
        } else {
            opened.reset();
            --openNow;
        }
    };
    tagUSBDEVREPORTPARA r[2] = {};
    WhenSearched(nullptr);
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 0);
    EXPECT_STREQ(r[0].szPath, "1-1");
    EXPECT_STREQ(r[1].szPath, "1-3");
    EXPECT_GE(a->OpenCount(), 1);
    EXPECT_GE(b->OpenCount(), 1);
    EXPECT_EQ(other->OpenCount(), 0);
    EXPECT_EQ(maxOpen, 1);
    EXPECT_EQ(openNow, 0);
    // usb is a local and dies before TearDown runs, so the search must stop pointing at it here.
    plotterpanel::SetDeviceSearchLibrary(lib.get());
}

TEST_F(DevSearch, TheSystemBackendFindsNoControllerHere) {
    dir.Write("cutterusb.ini", "[Controller]\r\nVendorId=0x1234\r\nProductId=0x0042\r\n");
    plotterpanel::SetDeviceSearchLibrary(nullptr); // the system library over libusb
    tagUSBDEVREPORTPARA r[1] = {};
    // Asks the real bus, so the result holds as long as no device with these two ids is attached
    // to the machine.
    EXPECT_EQ(EnumUSBDevNumbers(), 0);
    EXPECT_EQ(EnumSlctUSBDevice(nullptr, &cnnt, r), 0);
    EXPECT_EQ(SlctUSBDevice(nullptr, &cnnt), 0);
}

} // namespace
