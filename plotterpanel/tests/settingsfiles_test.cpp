// The laser output and router output settings files: byte images built by hand from their
// layouts, short, old, long and damaged files.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plotterpanel/dlglaseroutset.h"
#include "plotterpanel/routeroutset.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using Settings = PanelFolder;

// Eleven fields of four bytes make 44 bytes, so field n, counted from 0, starts at 4n. The tests
// below cut and patch by these offsets: end position at 12, start position at 16, horizontal
// spacing at 20, copies at 24 and moving speed at 28.
std::string LaserImage() {
    std::string b;
    I32(b, 100);
    I32(b, 1);    // output at once
    I32(b, 0);    // ignore blank space
    I32(b, 6);    // end position
    I32(b, 4);    // start position
    F32(b, 2.5f); // horizontal spacing
    I32(b, 3);    // copies
    F32(b, 120.0f);
    F32(b, 1.25f);
    I32(b, 1);
    F32(b, 5.0f);
    return b;
}

// The bytes are taken by value because CMemFile works on a writable buffer that it is given and
// does not copy. The parameter outlives the file object, so the buffer stays valid for the whole
// read.
void ReadLaser(CDlgLaserOutSet& dlg, std::string bytes) {
    CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    dlg.ReadSettings(f);
}

// The six records of the router output file, as written by hand.
std::string RouterImage(bool withEnd = true) {
    // The records start at offsets 0, 12, 48, 56, 68 and 84 and end at 96. Within them the
    // protection flag is at 8, the rotary axis at 60, its diameter at 64 and the copies at 68,
    // which the tests below patch directly.
    std::string b;
    F32(b, 1.5f); // deceleration height
    F32(b, 2.5f); // lift height
    I32(b, 0);    // data protection
    I32(b, 1);    // G-code speeds
    F32(b, 100.f);
    F32(b, 20.f);
    F32(b, 300.f);
    I32(b, 1);
    F32(b, 0.05f);
    I32(b, 1);
    F32(b, 3.f);
    F32(b, 10.f);
    I32(b, 7); // delay
    I32(b, 1); // all tools
    I32(b, 1); // rotary on
    I32(b, 1); // Y
    F32(b, 40.f);
    I32(b, 3);  // copies
    I32(b, 10); // interval
    F32(b, 5.f);
    F32(b, 6.f);
    // Without this record the image is 84 bytes long, the older form of the file with five
    // records.
    if (withEnd) {
        I32(b, 7);
        F32(b, 1.f);
        F32(b, -2.f);
    }
    return b;
}

// Holds the six pages and the set that refers to them. A page changed after the file was opened is
// saved with its new value, as the copies test below relies on. The set stands last because its
// initialiser names the members above it.
struct Router {
    CPageOutBase base;
    CPageSpeedSet speed;
    CPageToolSet tool;
    CPageUseRoateAxis rotary;
    CPageMultiCopy copies;
    CPageEndPos end;
    RouterOutPages pages{base, speed, tool, rotary, copies, end};
};

} // namespace

TEST_F(Settings, LaserOptionsWriteTheFortyFourBytesOfTheLayoutWithOneHundredFirst) {
    CDlgLaserOutSet dlg;
    ReadLaser(dlg, LaserImage());
    EXPECT_EQ(dlg.m_nEndPos, 6);
    EXPECT_EQ(dlg.m_nStartPos, 4);
    EXPECT_FLOAT_EQ(dlg.m_fMoveSpeed, 120.f);
    // Reading and writing back gives the same 44 bytes, which also covers the fields not checked
    // one by one.
    EXPECT_EQ(dlg.SettingsBytes(), LaserImage());
    CDlgLaserOutSet fresh;
    std::string zeros;
    I32(zeros, 100);
    // A new dialog has no other defaults: after the leading 100 the remaining 40 bytes are zero.
    zeros.resize(44, '\0');
    EXPECT_EQ(fresh.SettingsBytes(), zeros);
}

TEST_F(Settings, AShortLaserFileKeepsTheMembersAfterItsEndAndAHalfFieldIsNotTaken) {
    // The cuts fall before, inside and just after fields. At 22 only two bytes of the horizontal
    // spacing (20 to 23) are there, so the 8 stays; at 24 the field is whole and 2.5 is taken. The
    // lift height is the last field and needs all 44 bytes, so no cut here changes it.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(22), size_t(24), size_t(43)}) {
        CDlgLaserOutSet dlg;
        dlg.m_nCopies = 77;
        dlg.m_fLiftHeight = 9.f;
        dlg.m_fHorzSpace = 8.f;
        ReadLaser(dlg, LaserImage().substr(0, cut));
        EXPECT_FLOAT_EQ(dlg.m_fHorzSpace, cut >= 24 ? 2.5f : 8.f) << cut;
        EXPECT_EQ(dlg.m_nCopies, cut >= 28 ? 3 : 77) << cut;
        EXPECT_FLOAT_EQ(dlg.m_fLiftHeight, 9.f) << cut;
        EXPECT_EQ(dlg.m_bOutAtOnce, cut >= 8 ? 1 : 0) << cut;
    }
}

TEST_F(Settings, DamagedLaserValuesLeaveTheirMembers) {
    std::string b = LaserImage();
    // The length is given explicitly, since a string built from the literal alone would end at its
    // first zero byte.
    b.replace(12, 4, std::string("\x07\0\0\0", 4));       // end position 7: past the seven texts
    b.replace(16, 4, std::string("\xff\xff\xff\xff", 4)); // start position -1
    std::string nan;
    F32(nan, std::numeric_limits<float>::quiet_NaN());
    b.replace(28, 4, nan);
    CDlgLaserOutSet dlg;
    dlg.m_nEndPos = 2;
    dlg.m_nStartPos = 1;
    dlg.m_fMoveSpeed = 50.f;
    ReadLaser(dlg, b);
    EXPECT_EQ(dlg.m_nEndPos, 2);
    EXPECT_EQ(dlg.m_nStartPos, 1);
    EXPECT_FLOAT_EQ(dlg.m_fMoveSpeed, 50.f);
    // A refused value still uses up its four bytes, so the next field is read from its right
    // place.
    EXPECT_FLOAT_EQ(dlg.m_fVertSpace, 1.25f); // the fields after it are still read
}

TEST_F(Settings, RouterPagesWriteTheNinetySixBytesOfTheLayoutInPageOrder) {
    Router r;
    std::string image = RouterImage();
    CMemFile in(reinterpret_cast<BYTE*>(image.data()), UINT(image.size()));
    // The records carry no tags: each page reads on from where the previous one stopped, so this
    // order is the file layout. The plus sign turns every lambda into the same function pointer
    // type, which the braced list needs.
    for (auto load :
         {+[](Router&r, CFile&f) { r.base.LoadPara(f); }, +[](Router&r, CFile&f) { r.speed.LoadPara(f); },
          +[](Router&r, CFile&f) { r.tool.LoadPara(f); }, +[](Router&r, CFile&f) { r.rotary.LoadPara(f); },
          +[](Router&r, CFile&f) { r.copies.LoadPara(f); }, +[](Router&r, CFile&f) { r.end.LoadPara(f); }})
        load(r, in);
    EXPECT_EQ(r.base.m_bProtect, 0);
    EXPECT_FLOAT_EQ(r.speed.m_fMoveSpeed, 300.f);
    EXPECT_FLOAT_EQ(r.speed.m_fWorkSpeed, 100.f);
    EXPECT_EQ(r.tool.m_nDelay, 7);
    EXPECT_EQ(r.rotary.m_nAxis, 1);
    EXPECT_EQ(r.copies.m_nCopies, 3);
    EXPECT_EQ(r.copies.m_nInterval, 10);
    EXPECT_EQ(r.end.m_nEndPos, 7);
    EXPECT_FLOAT_EQ(r.end.m_fOffsetY, -2.f);
    CMemFile out;
    SaveRouterOutSet(out, r.pages);
    std::string written(size_t(out.GetLength()), '\0');
    // Saving left the position at the end, so reading without this step would return nothing.
    out.SeekToBegin();
    out.Read(written.data(), UINT(written.size()));
    EXPECT_EQ(written, image);
}

TEST_F(Settings, AFreshInstallationCreatesTheFileEmptyAndOkWritesNinetySixBytesOfInitialValues) {
    Router r;
    CFile file;
    // A missing file is not a failure: it is created and the pages keep their initial values.
    ASSERT_TRUE(OpenRouterOutSet(file, r.pages));
    file.Close();
    // Opening alone writes no record; the 96 bytes appear only with the save below.
    EXPECT_EQ(dir.Read("routeroutset.cfg"), "");
    EXPECT_EQ(r.base.m_bProtect, 1);
    EXPECT_EQ(r.rotary.m_nAxis, -1);
    EXPECT_EQ(r.end.m_nEndPos, 0);
    ASSERT_TRUE(OpenRouterOutSet(file, r.pages));
    SaveRouterOutSet(file, r.pages);
    file.Close();
    std::string expected(96, '\0');
    // The protection flag follows the two four-byte heights. Its low byte comes first, so setting
    // byte 8 stores a 1.
    expected[8] = 1;                                             // data protection on
    expected.replace(60, 4, std::string("\xff\xff\xff\xff", 4)); // no rotary axis chosen
    EXPECT_EQ(dir.Read("routeroutset.cfg"), expected);
}

TEST_F(Settings, AnOldFileLoadsFiveRecordsAndALongerOneKeepsItsTailWhileCancelKeepsEveryByte) {
    dir.Write("routeroutset.cfg", RouterImage(false));
    {
        Router r;
        r.end.m_fOffsetX = 0;
        CFile file;
        ASSERT_TRUE(OpenRouterOutSet(file, r.pages));
        EXPECT_EQ(r.copies.m_nCopies, 3);
        EXPECT_EQ(r.end.m_nEndPos, 0);
        EXPECT_EQ(r.end.m_fOffsetX, 0.f);
        SaveRouterOutSet(file, r.pages);
        file.Close();
        // The five loaded records return unchanged, and the missing sixth is added as twelve zero
        // bytes, taking the file from 84 to 96.
        std::string expected = RouterImage(false);
        expected.resize(96, '\0');
        EXPECT_EQ(dir.Read("routeroutset.cfg"), expected);
    }
    const std::string longer = RouterImage() + "TAIL OF A NEWER FILE";
    dir.Write("routeroutset.cfg", longer);
    {
        Router r;
        CFile file;
        ASSERT_TRUE(OpenRouterOutSet(file, r.pages));
        file.Close(); // cancelled
        // Opening must not truncate the file, or a cancelled dialog would lose it.
        EXPECT_EQ(dir.Read("routeroutset.cfg"), longer);
        ASSERT_TRUE(OpenRouterOutSet(file, r.pages));
        r.copies.m_nCopies = 4;
        // The save starts at the beginning of the file, although loading moved the position, and
        // overwrites 96 bytes without shortening the file. The 20 bytes of the tail therefore
        // stay.
        SaveRouterOutSet(file, r.pages);
        file.Close();
        std::string expected = longer;
        // Byte 68 is the low byte of the copies, the one field that changed.
        expected[68] = 4;
        EXPECT_EQ(dir.Read("routeroutset.cfg"), expected);
    }
}

TEST_F(Settings, DamagedRouterValuesLeaveTheirPagesValues) {
    std::string b = RouterImage();
    b.replace(60, 4, std::string("\x05\0\0\0", 4)); // rotary axis 5
    // The highest end position accepted is 7, as loaded in the test of the 96 bytes above, so 8 is
    // the first value past the range.
    b.replace(84, 4, std::string("\x08\0\0\0", 4)); // end position 8
    std::string inf;
    F32(inf, std::numeric_limits<float>::infinity());
    b.replace(64, 4, inf);
    dir.Write("routeroutset.cfg", b);
    Router r;
    CFile file;
    ASSERT_TRUE(OpenRouterOutSet(file, r.pages));
    EXPECT_EQ(r.rotary.m_nAxis, -1);
    EXPECT_EQ(r.rotary.m_fDiameter, 0.f);
    EXPECT_EQ(r.end.m_nEndPos, 0);
    EXPECT_FLOAT_EQ(r.end.m_fOffsetX, 1.f); // the fields after them are read
    EXPECT_EQ(r.copies.m_nCopies, 3);
}
