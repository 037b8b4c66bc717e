// The scripted fake of the controller connection: scripted answers in order, the call log, the
// records kept in a device setting file, job files joining the list with their messages.
#include <fstream>
#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "platform/base/tests/testdir.h"

using namespace jobwriters;

TEST(FakeController, ScriptedAnswersComeInOrderThenTheContentAnswers) {
    FakeUSBDevCnnt c;
    CUSBDevCnnt& seam = c;
    // Each call takes one scripted answer: the 0 leaves the device closed, the 1 opens it. With
    // the script used up, the fake answers from its own state, as GetFileNumber does below with -1
    // and then 2.
    c.Script("OpenUSBDevice", {0, 1});
    EXPECT_EQ(seam.OpenUSBDevice(nullptr, 1), 0);
    EXPECT_FALSE(seam.IsDeviceOpen());
    EXPECT_EQ(seam.OpenUSBDevice(nullptr, 0), 1);
    EXPECT_TRUE(seam.IsDeviceOpen());
    EXPECT_EQ(c.m_bConnected, 1);
    c.files = {{"a.dsp", 100, 7, 1}, {"b.dsp", 200, 8, 2}};
    c.Script("GetFileNumber", {-1});
    EXPECT_EQ(seam.GetFileNumber(), -1);
    EXPECT_EQ(seam.GetFileNumber(), 2);
    CString name;
    EXPECT_TRUE(seam.GetFileName(1, name));
    EXPECT_STREQ(name, "b.dsp");
    // Indexes start at 0, so 2 is one past the end of the two-file list.
    EXPECT_FALSE(seam.GetFileName(2, name));
    DWORD size = 0, t = 0;
    int number = 0;
    EXPECT_TRUE(seam.GetFileLength(0, size, t, number));
    EXPECT_EQ(size, 100u);
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(seam.DelSlctFile(nullptr, 1, 1));
    EXPECT_EQ(seam.GetFileNumber(), 1);
    int v = 0;
    EXPECT_FALSE(seam.GetPara(5, v));
    v = 42;
    EXPECT_TRUE(seam.SetPara(5, v));
    v = 0;
    EXPECT_TRUE(seam.GetPara(5, v));
    EXPECT_EQ(v, 42);
    // Setting parameter 5 also raises bit 5 of the flags, the sign that it has been answered.
    EXPECT_EQ(seam.GetParaFlag(), 1u << 5);
    char report[20];
    EXPECT_TRUE(seam.ReportDevParas(report));
    EXPECT_STREQ(report, "FAKE");
    uint16_t w;
    // Copied out because a char buffer promises no alignment for a 16-bit read at byte 14.
    std::memcpy(&w, report + 14, 2);
    EXPECT_EQ(w, 600);
    const auto calls = c.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "OpenUSBDevice(1)");
    // Entry 1 belongs to the IsDeviceOpen call between the two opens, so queries are logged as
    // well; the logged argument is `afterChoice`.
    EXPECT_EQ(calls[2], "OpenUSBDevice(0)");
}

TEST(FakeController, JobFilesJoinTheListAndPostTheirMessages) {
    TestDir dir;
    std::ofstream(dir.Path("job.dsp"), std::ios::binary) << std::string(1234, 'x');
    FakeUSBDevCnnt c;
    std::vector<std::pair<UINT, LPARAM>> posted;
    // Stands in for the window: only the message and its lParam are kept, in order, so the size
    // must arrive before the finish.
    c.post = [&](HWND, UINT m, WPARAM, LPARAM l) { posted.push_back({m, l}); };
    EXPECT_TRUE(
        c.TransDataToDisk(nullptr, CString(dir.Path("job.dsp").c_str()), CString("JOB1"), 1, 0, 0, 0));
    ASSERT_EQ(c.files.size(), 1u);
    EXPECT_EQ(c.files[0].name, "JOB1");
    EXPECT_EQ(c.files[0].size, 1234u);
    EXPECT_EQ(posted, (std::vector<std::pair<UINT, LPARAM>>{{WM_TRANSSIZE, 1234}, {WM_TRANSFINISH, 0}}));
    EXPECT_FALSE(c.TransDataToDisk(nullptr, CString(dir.Path("none.dsp").c_str()), CString("X"), 1, 0, 0, 0));
    // The source file exists this time, so the failure comes from the script alone, and a scripted
    // failure must not add to the list.
    c.Script("TransDataToDisk", {0});
    EXPECT_FALSE(
        c.TransDataToDisk(nullptr, CString(dir.Path("job.dsp").c_str()), CString("JOB2"), 1, 0, 0, 0));
    EXPECT_EQ(c.files.size(), 1u);
}

TEST(FakeController, RecordsLiveInADeviceSettingFile) {
    TestDir dir;
    FakeControllerLibrary lib(dir.Path("active.set"));
    ControllerLibrary& seam = lib;
    tagDEVICEPARA d;
    tagSPEEDPARA cut, scan;
    // Three different fills, so records swapped on the way to or from the file would show.
    std::memset(&d, 0x11, sizeof d);
    std::memset(&cut, 0x22, sizeof cut);
    std::memset(&scan, 0x33, sizeof scan);
    EXPECT_FALSE(seam.GetActiveDeviceParas(d, cut, scan)); // no file yet
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&d)[0], 0x11);
    EXPECT_TRUE(seam.WriteActiveDeviceParas(d, cut, scan));
    tagDEVICEPARA d2{};
    tagSPEEDPARA c2{}, s2{};
    EXPECT_TRUE(seam.GetActiveDeviceParas(d2, c2, s2));
    EXPECT_EQ(0, std::memcmp(&d2, &d, sizeof d));
    EXPECT_EQ(0, std::memcmp(&c2, &cut, sizeof cut));
    EXPECT_EQ(0, std::memcmp(&s2, &scan, sizeof scan));

    lib.devicePaths = {"usb:1:1", std::string(300, 'p')};
    // Without a buffer only the count comes back, which lets a caller size the slots before asking
    // again.
    EXPECT_EQ(seam.EnumUsbDevice(nullptr, nullptr), 2);
    std::vector<char> slots(2 * kDevicePathSize, 'z');
    EXPECT_EQ(seam.EnumUsbDevice(nullptr, slots.data()), 2);
    EXPECT_STREQ(slots.data(), "usb:1:1");
    // The 300-character path is cut to 255 so that its zero fits the 256-byte slot; the 'z' fill
    // means that zero must come from the call.
    EXPECT_EQ(std::string(slots.data() + kDevicePathSize), std::string(255, 'p'));
}
