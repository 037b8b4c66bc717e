// The port selection dialog and the port combo, on port files built by hand and against a private
// CUPS scheduler.
#include "commonui/output/portselect.h"

#include <cups/cups.h>

#include "commonui/output/devicesetupresource.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "moredialogs/devicestore.h"
#include "platform/base/tests/cupsscheduler.h"
#include "platform/devices/ports.h"

namespace {

std::string PortBytes(uint8_t number, uint8_t kind, const std::string& name) {
    std::string r(32, '\0');
    r[0] = char(number);
    r[1] = 8;
    r[5] = char(kind);
    r[6] = char(9600 & 0xFF);
    r[7] = char(9600 >> 8);
    r[8] = 1;
    PutText(r, 16, name);
    r.resize(32);
    return r;
}

class PortSelect : public DeviceSetupFolder {
protected:
    void SetUp() override {
        DeviceSetupFolder::SetUp();
        cupsSetServer((dir.Path() + "/no-scheduler.sock").c_str());
    }
    void TearDown() override {
        cupsSetServer(nullptr);
        DeviceSetupFolder::TearDown();
    }
    void WritePorts(const std::vector<std::string>& slots, int active) const {
        std::string file(60, '\0');
        PutI32(file, 60, active);
        for (const std::string& s : slots)
            file += s;
        Write(Lang("cutport.cfg"), file);
    }
    std::string Slot(int i) const { return Read(Lang("cutport.cfg")).substr(64 + 32 * size_t(i), 32); }
};

TEST_F(PortSelect, UserPortNamesAreTypedOrUserAndKeepFifteenCharacters) {
    WritePorts({PortBytes(0, kPortFile, "FILE")}, 0);
    const struct Case {
        const char* typed;
        std::string stored;
    } cases[] = {{"", "USER"}, {"Room 2", "Room 2"}, {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"}};
    int slot = 1;
    for (const Case& c : cases) {
        CDlgPortSelect dlg;
        hook->Press(1302); // USER
        hook->SetText(IDC_PORT_NAME, c.typed);
        hook->Press(IDC_PORT_ADD);
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        const std::string s = Slot(slot++);
        std::string name = c.stored;
        name.resize(16, '\0');
        EXPECT_EQ(s.substr(16), name) << c.typed;
        EXPECT_EQ(s[5], char(kPortUser));
    }
}

TEST_F(PortSelect, AChosenPortStaysActiveAfterCancelAndKindsEnableTheirFields) {
    WritePorts({PortBytes(0, kPortFile, "FILE"), PortBytes(0, kPortUser, "Shop")}, 0);
    CDlgPortSelect dlg;
    std::vector<BOOL> fileKind, userKind, comKind;
    auto enabled = [](HWND d) {
        std::vector<BOOL> e;
        for (int id : {IDC_PORT_NUMBER, IDC_PORT_SETTINGS, IDC_PORT_NAME})
            e.push_back(::IsWindowEnabled(::GetDlgItem(d, id)));
        return e;
    };
    std::string name;
    hook->Call([&](HWND d) { fileKind = enabled(d); });
    hook->PickItem(IDC_PORT_LIST, 1);
    hook->Call([&](HWND d) {
        userKind = enabled(d);
        name = ItemText(d, IDC_PORT_NAME);
    });
    hook->Press(1299);
    hook->Call([&](HWND d) { comKind = enabled(d); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(GetActiveComID(), 1);
    EXPECT_EQ(name, "Shop");
    EXPECT_EQ(fileKind, (std::vector<BOOL>{FALSE, FALSE, FALSE}));
    EXPECT_EQ(userKind, (std::vector<BOOL>{FALSE, FALSE, TRUE}));
    EXPECT_EQ(comKind, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
}

TEST_F(PortSelect, ComboSelectsByLowByteAndKind) {
    // 262 file slots: ids 0..261, then the spooler's port 0x8000 + 262 = 0x8106, whose low byte 6
    // is also that of slot 6; slots 5 and 261 (0x105) share the low byte 5.
    CUPSTEST_OR_SKIP(cups, cupstest::Scheduler::Get);
    cupsSetServer(cups->Socket().c_str());
    // The scheduler of the tests has no usb backend, so the USB printer stands on a device file
    // of the USB printer class; the port list takes every spooler device that is no COM, LPT or
    // FILE port as a USB port, as it takes usb: devices.
    ASSERT_TRUE(cups->AddRawQueue("usbcutter", "file:/dev/usb/lp0")) << cups->LastError();
    std::vector<std::string> slots;
    for (int i = 0; i < 262; ++i)
        slots.push_back(PortBytes(0, kPortFile, "FILE"));
    const struct Case {
        int active;
        int selectedId;
    } cases[] = {{0x8106, 0x8106}, {6, 6}, {5, 261}, {0x105, 261}, {0x8005, 0}, {300, 44}, {0x8100, 0}};
    for (const Case& c : cases) {
        WritePorts(slots, c.active);
        CComboBox combo;
        int id = -1, count = 0;
        std::string text;
        std::vector<int> usb;
        // A combo of a window of its own.
        CWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, NULL, NULL));
        ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 200), &parent, 1310));
        FillCommPortCmb(&combo);
        count = combo.GetCount();
        const int sel = combo.GetCurSel();
        ASSERT_GE(sel, 0);
        id = int(combo.GetItemData(sel));
        for (int i = 0; i < count; ++i)
            if (combo.GetItemData(i) & 0x8000) usb.push_back(int(combo.GetItemData(i)));
        parent.DestroyWindow();
        EXPECT_EQ(count, 263) << c.active;
        EXPECT_EQ(usb, (std::vector<int>{0x8106})) << c.active;
        EXPECT_EQ(id, c.selectedId) << std::hex << c.active;
        // The stored active id is not rewritten.
        EXPECT_EQ(GetActiveComID(), c.active);
    }
    cups->DeleteQueue("usbcutter");
}

} // namespace
