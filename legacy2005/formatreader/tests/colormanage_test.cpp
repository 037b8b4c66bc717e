/*
 * Checks the colour manager against system parameter records in a temporary program folder. The
 * fixture points the program folder at its own directory, then writes the palette as record 17 and
 * the colour set as record 15. Each test builds its managers only after the records are in place.
 */
#include "drawbook/model/syspara.h"
#include "legacy2005/formatreader/colormanage.h"
#include "legacy2005/formatreader/tests/readertest.h"
#include "platform/base/paths.h"
#include "platform/gdi/gdi.h"

namespace {

using formatreader::CColorManage;
using formatreader::tagCOLORSET;
using formatreader::tagDesignPalette;

class ColorManage : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramFolder(dir.Path());
        CString file;
        GetSystemParaFileName(file);
        tagDesignPalette palette{};
        palette.count = 3;
        // Entry k holds k in its high byte and 7 in its low one, so entry 2 is 0x020007 and even
        // entry 0 is not black. All 256 are filled though count is 3, which lets the tests look up
        // entries past the count.
        for (int k = 0; k < 256; ++k)
            palette.colors[k] = COLORREF(0x010000 * k + 7);
        tagCOLORSET set{};
        set.baseLine = 0x00FF00;
        set.background = 0xFFFFFF;
        set.selection = 0x0000FF;
        ASSERT_EQ(WriteSystemPara(file, 17, &palette), 1);
        ASSERT_EQ(WriteSystemPara(file, 15, &set), 1);
    }
    TestDir dir;
};

TEST_F(ColorManage, ColoursFromTheSystemParameters) {
    CColorManage colors;
    EXPECT_EQ(colors.GetRGBColorNumbers(), 3);
    EXPECT_EQ(colors.GetBkRGBColor(), 0xFFFFFFu);
    // Selection and base line come back XORed with the background: 0x0000FF ^ 0xFFFFFF is
    // 0xFFFF00, and 0x00FF00 ^ 0xFFFFFF is 0xFF00FF. The record itself keeps the plain values.
    EXPECT_EQ(colors.GetSlctColor(), 0xFFFF00u);
    EXPECT_EQ(colors.GetBaseLineColor(), 0xFF00FFu);
    EXPECT_EQ(colors.GetSrcRGBColor(nullptr, 2), 0x020007u);
    EXPECT_EQ(colors.GetRGBColor(nullptr, 255), 0xFF0007u);
    // An index outside 0 to 255 is entry 0.
    for (int index : {300, 256, -1})
        EXPECT_EQ(colors.GetRGBColor(nullptr, index), 7u) << index;
    EXPECT_EQ(colors.GetColorSetPtr()->selection, 0x0000FFu);
    EXPECT_EQ(colors.GetDesignPalette()->colors[1], 0x010007u);

    CColorManage copy;
    // Spoiling the entry first proves that the assignment copies the palette.
    copy.GetDesignPalette()->colors[1] = 0;
    copy = colors;
    EXPECT_EQ(copy.GetDesignPalette()->colors[1], 0x010007u);
}

TEST_F(ColorManage, XorOnlyOnScreenWithTheXorPen) {
    CColorManage colors;
    struct Case {
        bool printing;
        int rop;
        COLORREF want;
    };
    // Only the first case mixes in the background: 0x020007 ^ 0xFFFFFF is 0xFDFFF8.
    const Case cases[] = {
        {false, R2_XORPEN, 0x020007u ^ 0xFFFFFFu},
        {false, R2_COPYPEN, 0x020007u},
        {false, R2_NOTXORPEN, 0x020007u},
        {true, R2_XORPEN, 0x020007u},
    };
    for (const Case& c : cases) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        if (c.printing) dc.SetDevice(gdi::GetScreenCaps(), TRUE);
        dc.SetROP2(c.rop);
        EXPECT_EQ(colors.GetRGBColor(&dc, 2), c.want) << c.printing << "," << c.rop;
        EXPECT_EQ(colors.GetSrcRGBColor(&dc, 2), 0x020007u);
    }
}

TEST_F(ColorManage, PaletteCountIsKeptWithinTheTable) {
    CString file;
    GetSystemParaFileName(file);
    for (int32_t count : {1000, -4}) {
        tagDesignPalette palette{};
        palette.count = count;
        ASSERT_EQ(WriteSystemPara(file, 17, &palette), 1);
        CColorManage colors;
        EXPECT_EQ(colors.GetRGBColorNumbers(), count < 0 ? 0 : 256) << count;
    }
}

TEST(ColorManageWithoutRecords, StartsBlack) {
    TestDir dir;
    platform::SetProgramFolder(dir.Path());
    CColorManage colors;
    EXPECT_EQ(colors.GetRGBColorNumbers(), 0);
    EXPECT_EQ(colors.GetBkRGBColor(), 0u);
}

} // namespace
