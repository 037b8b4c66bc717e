#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>

// "昞" in GBK is 95 5C: its trail byte is '\'. "乤" is 81 61: its trail byte is 'a'.
static const char kTrailBackslash[] = "\x95\x5C";
static const char kTrailLowerA[] = "\x81\x61";

TEST(CStringText, SearchesNeverMatchInsideADoubleByteCharacter) {
    const CString path = CString("dir\\") + kTrailBackslash + "x" + kTrailBackslash;
    EXPECT_EQ(path.ReverseFind('\\'), 3);
    EXPECT_EQ(path.Find('\\'), 3);
    EXPECT_EQ(path.Find('\\', 4), -1);
    EXPECT_EQ(path.Find('x'), 6);
    EXPECT_EQ(path.Find("\\x"), -1); // the 5C before x is a trail byte
    EXPECT_EQ(path.FindOneOf("\\/"), 3);
    EXPECT_EQ(CString(kTrailBackslash).FindOneOf("\\"), -1);
    EXPECT_EQ(CString(kTrailBackslash).FindOneOf(kTrailBackslash), 0);

    CString r = path;
    EXPECT_EQ(r.Replace('\\', '/'), 1);
    EXPECT_EQ(r, CString("dir/") + kTrailBackslash + "x" + kTrailBackslash);
    CString t = CString("a") + kTrailBackslash;
    t.TrimRight('\\');
    EXPECT_EQ(t.GetLength(), 3);
    CString rm = path;
    EXPECT_EQ(rm.Remove('\\'), 1);
    EXPECT_EQ(rm.GetLength(), path.GetLength() - 1);
}

TEST(CStringText, CaseChangesAndNoCaseCompareLeaveTrailBytes) {
    CString s = CString("ab") + kTrailLowerA + "cD";
    s.MakeUpper();
    EXPECT_EQ(s, CString("AB") + kTrailLowerA + "CD");
    s.MakeLower();
    EXPECT_EQ(s, CString("ab") + kTrailLowerA + "cd");
    EXPECT_EQ(CString(".bmp").CompareNoCase(".BMP"), 0);
    EXPECT_EQ(CString("LPT1").CompareNoCase("lpt1"), 0);
    // The trail byte 'a' must not equal 'A'.
    EXPECT_NE(CString(kTrailLowerA).CompareNoCase("\x81\x41"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
}

TEST(CStringText, ComparesBytewise) {
    EXPECT_TRUE(CString("COM1") == "COM1");
    EXPECT_TRUE(CString("COM1") != "com1");
    EXPECT_LT(CString("A").Compare("a"), 0);
    EXPECT_GT(CString("\xB0\xA1").Compare("z"), 0); // bytes above 0x7F sort after ASCII
    EXPECT_TRUE(CString("abc") < CString("abd"));
    EXPECT_EQ(CString("FILE:").Find("FILE"), 0);
    EXPECT_EQ(CString("file:").Find("FILE"), -1);
}

TEST(CStringText, CutsAndEdits) {
    const CString s("Hello, world");
    EXPECT_EQ(s.Left(5), "Hello");
    EXPECT_EQ(s.Left(99), s);
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Mid(7), "world");
    EXPECT_EQ(s.Mid(7, 3), "wor");
    EXPECT_EQ(s.Mid(50), "");
    EXPECT_EQ(s.Right(5), "world");
    EXPECT_EQ(s.Right(50), s);
    EXPECT_EQ(s.Find("o", 5), 8);
    EXPECT_EQ(s.Find('o', 50), -1);

    CString e = s;
    EXPECT_EQ(e.Insert(5, "!!"), 14);
    EXPECT_EQ(e, "Hello!!, world");
    EXPECT_EQ(e.Delete(5, 2), 12);
    EXPECT_EQ(e, s);
    EXPECT_EQ(e.Insert(100, '.'), 13);
    EXPECT_EQ(e.Replace("o", "0"), 2);
    EXPECT_EQ(e, "Hell0, w0rld.");
    e.SetAt(0, 'J');
    EXPECT_EQ(e.GetAt(0), 'J');
    e.Empty();
    EXPECT_TRUE(e.IsEmpty());
}

TEST(CStringText, TrimsBlanksTabsAndLineEnds) {
    CString s(" \t\r\n value \r\n");
    s.TrimLeft();
    EXPECT_EQ(s, "value \r\n");
    s.TrimRight();
    EXPECT_EQ(s, "value");
    CString q("\"x\"");
    q.TrimLeft('"');
    q.TrimRight('"');
    EXPECT_EQ(q, "x");
    CString set("xyabcyx");
    set.TrimLeft("xy");
    set.TrimRight("xy");
    EXPECT_EQ(set, "abc");
}

TEST(CStringText, BufferAccessTakesLengthFromTheNul) {
    CString s;
    char* p = s.GetBuffer(10);
    std::snprintf(p, 11, "%s", "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    p = s.GetBuffer(0);
    p[1] = 'X';
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "aX");
    const char* c = s;
    EXPECT_STREQ(c, "aX");
}

TEST(CStringText, LoadStringWithoutResolverGivesEmptyAndFalse) {
    platform::SetLoadStringResolver(nullptr);
    CString s("old");
    EXPECT_FALSE(s.LoadString(123));
    EXPECT_TRUE(s.IsEmpty());
    platform::SetLoadStringResolver([](UINT id, CString& out) -> BOOL {
        if (id != 7) return FALSE;
        out = "seven %d";
        return TRUE;
    });
    EXPECT_TRUE(s.LoadString(7));
    EXPECT_EQ(s, "seven %d");
    EXPECT_FALSE(s.LoadString(8));
    EXPECT_EQ(s, "");
    s.Format(7u, 7);
    EXPECT_EQ(s, "seven 7");
    platform::SetLoadStringResolver(nullptr);
}

template <class... A> CString Fmt(const char* f, const A&... a) {
    CString s;
    s.Format(f, a...);
    return s;
}

TEST(CStringFormat, FormatsTheConversionsInUse) {
    const CString name("cut");
    EXPECT_EQ(Fmt("%d", 42), "42");
    EXPECT_EQ(Fmt("%d|%u", -7, -1), "-7|4294967295");
    EXPECT_EQ(Fmt("%x %X", 255, 255), "ff FF");
    EXPECT_EQ(Fmt("%02x", 5), "05");
    EXPECT_EQ(Fmt("%2x", 5), " 5");
    EXPECT_EQ(Fmt("%03d", 7), "007");
    EXPECT_EQ(Fmt("%04d", -5), "-005");
    EXPECT_EQ(Fmt("%s.tmp", name), "cut.tmp");
    EXPECT_EQ(Fmt("%s", "lit"), "lit");
    EXPECT_EQ(Fmt("100%%"), "100%");
    EXPECT_EQ(Fmt("%.f", 2.6), "3");
    EXPECT_EQ(Fmt("%.2f", 100.0), "100.00");
    EXPECT_EQ(Fmt("%.3f", 1.0 / 3), "0.333");
    EXPECT_EQ(Fmt("%.4f", -2.5), "-2.5000");
    EXPECT_EQ(Fmt("%.5f", 0.1), "0.10000");
    EXPECT_EQ(Fmt("%.6f", 3.14159265), "3.141593");
    EXPECT_EQ(Fmt("%xd", 255), "ffd"); // hex, then a literal d
    EXPECT_EQ(Fmt("%c%c", 'O', 'K'), "OK");
    EXPECT_EQ(Fmt("%-4d|", 1), "1   |");
    EXPECT_EQ(Fmt("%*d", 4, 1), "   1");
    EXPECT_EQ(Fmt("%.*f", 1, 2.25), "2.2");
    EXPECT_EQ(Fmt("%I64d", int64_t(1) << 40), "1099511627776");
    EXPECT_EQ(Fmt("%lld", -(int64_t(1) << 40)), "-1099511627776");
}

TEST(CStringFormat, LongConversionsTakeThirtyTwoBits) {
    EXPECT_EQ(Fmt("%ld", LONG(-1)), "-1");
    EXPECT_EQ(Fmt("%ld", int64_t(0x100000005)), "5");
    EXPECT_EQ(Fmt("%ld", int64_t(0x1FFFFFFFF)), "-1");
    EXPECT_EQ(Fmt("%lu", int64_t(0x1FFFFFFFF)), "4294967295");
    EXPECT_EQ(Fmt("%lx", int64_t(0xABCDEF0012345678)), "12345678");
    EXPECT_EQ(Fmt("%d", INT_PTR(0x100000002)), "2");
}

TEST(CStringFormat, TwoStageFormatsBuildThenApply) {
    const CString f = Fmt("%%.%df", 3);
    EXPECT_EQ(f, "%.3f");
    EXPECT_EQ(Fmt(f, 2.0 / 3), "0.667");
    const CString g = Fmt("%%.%df%s", 2, "mm");
    EXPECT_EQ(g, "%.2fmm");
    EXPECT_EQ(Fmt(g, 12.345), "12.35mm"); // 12.345 is stored just above .345
    const CString xyz = Fmt("X%%.%df Y%%.%df Z%%.%df ", 3, 3, 2);
    EXPECT_EQ(xyz, "X%.3f Y%.3f Z%.2f ");
    EXPECT_EQ(Fmt(xyz, 1.0, -2.5, 0.125), "X1.000 Y-2.500 Z0.12 ");
}

TEST(CStringFormat, MismatchedFormatIsCopiedAsPlainText) {
    EXPECT_EQ(Fmt("%d %d", 1), "%d %d");
    EXPECT_EQ(Fmt("%s", 5), "%s");
    EXPECT_EQ(Fmt("%f", 1), "%f");
    EXPECT_EQ(Fmt("%d", 1.5), "%d");
    EXPECT_EQ(Fmt("%.2f", 1.5, 2.5), "%.2f");
    EXPECT_EQ(Fmt("%n", 1), "%n");
    EXPECT_EQ(Fmt("50%"), "50%");
    EXPECT_TRUE(platform::FormatMatches("%.2f %.2f %.2f %.2f", 1.0, 2.0, 3.0, 4.0));
    EXPECT_FALSE(platform::FormatMatches("%.2f %.2f %.2f", 1.0, 2.0, 3.0, 4.0));
    EXPECT_FALSE(platform::FormatMatches("%s", 1.0));
}

TEST(CStringFormat, FormatToBufferCutsAtSizeLessOne) {
    char buf[8];
    EXPECT_EQ(platform::FormatToBuffer(buf, sizeof buf, "%s-%d", "abcdef", 12), 9);
    EXPECT_STREQ(buf, "abcdef-");
}

TEST(CStringFormat, VaListFormDropsTheLongModifier) {
    struct Helper {
        static CString Run(const char* f, ...) {
            va_list ap;
            va_start(ap, f);
            CString s;
            s.FormatV(f, ap);
            va_end(ap);
            return s;
        }
    };
    EXPECT_EQ(Helper::Run("%ld|%lx|%.2f", LONG(-3), LONG(255), 1.5), "-3|ff|1.50");
}

TEST(CStringFormat, UsesADecimalPointWhateverTheLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* set = nullptr;
    for (const char* n : names)
        if ((set = std::setlocale(LC_NUMERIC, n)) != nullptr) break;
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(Fmt("%.2f", 1.5), "1.50");
    EXPECT_DOUBLE_EQ(platform::StrToDouble("2.25"), 2.25);
    platform::UseCNumericLocale();
    EXPECT_DOUBLE_EQ(std::atof("2.25"), 2.25);
}

TEST(CStringNumbers, AtoiAndAtofStopAtTheFirstOtherCharacter) {
    EXPECT_EQ(std::atoi("  -12mm"), -12);
    EXPECT_EQ(std::atoi("mm"), 0);
    EXPECT_DOUBLE_EQ(std::atof(" 3.5 cm"), 3.5);
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(platform::StrToDouble("1.25x", &end), 1.25);
    EXPECT_EQ(*end, 'x');
}

TEST(CStringText, WideTextBecomesGbk) {
    const CString s(u"\u4E2D\u6587");
    EXPECT_EQ(s, "\xD6\xD0\xCE\xC4");
}
