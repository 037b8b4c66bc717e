/*
 * Checks text conversion between Windows code pages, UTF-8 and UTF-16, both through the platform
 * helpers and through the two Windows calls. The Windows calls are first given a null buffer,
 * which yields the size needed, and then a real one. The last test changes the calling thread's
 * locale, which decides its code page, and sets it back to Chinese at the end.
 */
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <thread>

// Expected bytes made with Python's codecs (gbk, big5, cp1251, cp1256, utf-8, utf-16-le).
TEST(CodePages, ChineseRoundTripsBetweenGbkUtf8AndUtf16) {
    const std::string gbk = "\xD6\xD0\xCE\xC4"; // 中文
    EXPECT_EQ(platform::GbkToUtf8(gbk), "\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(platform::Utf8ToGbk("\xE4\xB8\xAD\xE6\x96\x87"), gbk);
    EXPECT_EQ(platform::GbkToUtf16(gbk), std::u16string(u"\u4E2D\u6587"));
    EXPECT_EQ(platform::Utf16ToGbk(u"\u4E2D\u6587"), gbk);
    // A trail byte of 0x5C stays inside its character: 昞 = 95 5C = U+661E.
    EXPECT_EQ(platform::GbkToUtf8("\x95\x5C"), "\xE6\x98\x9E");
}

TEST(CodePages, WindowsCallsReportSizesAndRefuseSmallBuffers) {
    // Length -1 means up to and including the NUL: four bytes here become three units, as D6 D0 is
    // one character. A buffer of two units is therefore refused with 0.
    const char* gbk = "A\xD6\xD0";
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0), 3); // A, 中, NUL
    WCHAR w[1024];
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, w, 1024), 3);
    EXPECT_EQ(w[0], u'A');
    EXPECT_EQ(w[1], u'\u4E2D');
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, w, 2), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, 1, w, 10), 1);

    char mb[16];
    const WCHAR text[] = u"\u4E2Dx";
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 4);
    ASSERT_EQ(WideCharToMultiByte(936, 0, text, -1, mb, sizeof mb, nullptr, nullptr), 4);
    EXPECT_STREQ(mb, "\xD6\xD0x");
    // Two units are passed without a NUL, so none is written: three UTF-8 bytes plus x make 4, and
    // the check below must give the length itself.
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 2, mb, sizeof mb, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(mb, 4), "\xE4\xB8\xADx");
}

TEST(CodePages, UnconvertibleCharactersBecomeQuestionMarks) {
    BOOL used = FALSE;
    char mb[16];
    const WCHAR smile[] = u"a\U0001F600b"; // not in GBK: one '?' for the surrogate pair
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, smile, 4, mb, sizeof mb, nullptr, &used), 3);
    EXPECT_EQ(std::string(mb, 3), "a?b");
    EXPECT_TRUE(used);
    EXPECT_EQ(platform::Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");
    // A lead byte with a bad trail, and a lone lead byte at the end.
    EXPECT_EQ(platform::GbkToUtf16("\xD6\x20z\xD6"), std::u16string(u"? z?"));
    WCHAR w[8];
    // With this flag a bad byte makes the call fail with 0 instead of turning into a question
    // mark.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "\xD6", 1, w, 8), 0);
}

TEST(CodePages, OtherCodePagesOfTheCharsetTable) {
    EXPECT_EQ(platform::FromUtf16(950, u"\u4E2D\u6587"), "\xA4\xA4\xA4\xE5");
    EXPECT_EQ(platform::FromUtf16(1251, u"\u041F\u0440\u0438\u0432\u0435\u0442"), "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(platform::ToUtf16(1256, "\xD3\xE1\xC7\xE3"), std::u16string(u"\u0633\u0644\u0627\u0645"));
    EXPECT_EQ(platform::CharsetToCodePage(CHINESEBIG5_CHARSET), 950u);
    EXPECT_EQ(platform::CharsetToCodePage(GB2312_CHARSET), 936u);
    EXPECT_EQ(platform::CharsetToCodePage(ANSI_CHARSET), 1252u);
    EXPECT_EQ(platform::CharsetToCodePage(EASTEUROPE_CHARSET), 1250u);
    EXPECT_EQ(platform::CharsetToCodePage(THAI_CHARSET), 874u);
    EXPECT_EQ(GetACP(), 936u);
}

TEST(CodePages, ThreadLocaleSetsOnlyThatThreadsCodePage) {
    EXPECT_EQ(platform::ThreadCodePage(), 936u);
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ARABIC, SUBLANG_DEFAULT), SORT_DEFAULT));
    EXPECT_EQ(platform::ThreadCodePage(), 1256u);
    EXPECT_EQ(platform::CharsetToCodePage(DEFAULT_CHARSET), 1256u);
    UINT other = 0;
    // The new thread starts at the default 936, although this one is at 1256.
    std::thread([&] { other = platform::ThreadCodePage(); }).join();
    EXPECT_EQ(other, 936u);
    const struct {
        WORD lang;
        UINT cp;
    } table[] = {{0x04, 936}, {0x08, 1253}, {0x09, 1252}, {0x0D, 1255}, {0x11, 932},
                 {0x12, 949}, {0x19, 1251}, {0x1E, 874},  {0x1F, 1254}};
    for (const auto& t : table) {
        SetThreadLocale(MAKELCID(MAKELANGID(t.lang, SUBLANG_DEFAULT), SORT_DEFAULT));
        EXPECT_EQ(platform::ThreadCodePage(), t.cp) << t.lang;
    }
    // The table leaves the thread at 1254; without this step a repeated run in the same process
    // would fail the first check.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_CHINESE, 2), SORT_DEFAULT));
    EXPECT_EQ(platform::ThreadCodePage(), 936u);
}
