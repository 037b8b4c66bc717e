/*
 * Checks that settings written through a ProfileStore are kept in an ini file and read back the
 * same. The fixture points XDG_CONFIG_HOME at a test folder, so the user's own settings are not
 * touched. The registry key gives the folder and the program name the file, and each test sets the
 * key before it reads or writes.
 */
#include "platform/base/profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/base/tests/testdir.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    // Must stay above config, whose initial value is made from dir.Path(): members are built in
    // the order they are declared.
    TestDir dir;
    ScopedEnv config{"XDG_CONFIG_HOME", dir.Path()};
};

} // namespace

TEST_F(ProfileTest, ValuesLiveInOneIniFilePerKeyAndProgram) {
    platform::ProfileStore p("Quorel6");
    p.SetRegistryKey("HALVEX SOFTWARE");
    EXPECT_EQ(p.GetProfileInt("Print Setup", "RATIO STATUS", 7), 7u);
    EXPECT_EQ(p.GetProfileString("Settings", "MOVESPEED", "100.0"), "100.0");
    ASSERT_TRUE(p.WriteProfileInt("Print Setup", "RATIO STATUS", -2));
    ASSERT_TRUE(p.WriteProfileString("Settings", "MOVESPEED", "55.50"));
    // The value comes back unsigned, so -2 needs the cast. Section and entry are found in any
    // case.
    EXPECT_EQ(int(p.GetProfileInt("print setup", "ratio status", 7)), -2);
    EXPECT_EQ(p.GetProfileString("Settings", "MOVESPEED", "100.0"), "55.50");
    EXPECT_TRUE(std::filesystem::exists(dir.Path("HALVEX SOFTWARE/Quorel6.ini")));

    // The same key with another program name means another file, so the value written above is not
    // seen.
    platform::ProfileStore other("plotterpanel");
    other.SetRegistryKey("HALVEX SOFTWARE");
    EXPECT_EQ(other.GetProfileString("Settings", "MOVESPEED", "none"), "none");

    // A null value removes the entry, and the default counts again.
    ASSERT_TRUE(p.WriteProfileString("Settings", "MOVESPEED", nullptr));
    EXPECT_EQ(p.GetProfileString("Settings", "MOVESPEED", "100.0"), "100.0");
}

TEST_F(ProfileTest, BinaryValuesRoundTripAsHex) {
    platform::ProfileStore p("Quorel6");
    p.SetRegistryKey("HALVEX SOFTWARE");
    const BYTE data[] = {0x00, 0x7F, 0x80, 0xFF, 0x12};
    ASSERT_TRUE(p.WriteProfileBinary("Bars", "State", data, sizeof data));
    EXPECT_EQ(p.GetProfileString("Bars", "State"), "007F80FF12");
    BYTE* back = nullptr;
    UINT n = 0;
    ASSERT_TRUE(p.GetProfileBinary("Bars", "State", &back, &n));
    ASSERT_EQ(n, sizeof data);
    EXPECT_EQ(std::memcmp(back, data, n), 0);
    // The buffer is allocated for the caller, who must free it with delete[].
    delete[] back;
    // Three characters that are not hex digits cannot be read back as bytes, so the read fails.
    ASSERT_TRUE(p.WriteProfileString("Bars", "Bad", "XYZ"));
    EXPECT_FALSE(p.GetProfileBinary("Bars", "Bad", &back, &n));
    EXPECT_FALSE(p.GetProfileBinary("Bars", "Missing", &back, &n));
}
