/*
 * Checks the string class and the number and formatting functions beside it, with text held as GBK
 * bytes. Searches, case changes and compares are tried on characters whose second byte looks like
 * an ASCII letter or backslash. Most format tests go through a small helper that passes typed
 * arguments on, so that a format that does not fit them comes back as plain text. One test
 * compiles a decimal-comma locale in a child process and switches the whole process to it; a guard
 * switches back.
 */
#include "platform/base/cstring.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/tests/testdir.h"

// "昞" in GBK is 95 5C: its trail byte is '\'. "乤" is 81 61: its trail byte is 'a'.
static const char kTrailBackslash[] = "\x95\x5C";
static const char kTrailLowerA[] = "\x81\x61";

TEST(CStringText, SearchesNeverMatchInsideADoubleByteCharacter) {
    // Byte layout: dir at 0 to 2, the real backslash at 3, 95 5C at 4 and 5, x at 6, 95 5C at 7
    // and 8. A plain byte search from the right would stop at 8, not 3.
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
    // The last byte is 5C but belongs to 95 5C, so nothing may be cut and the length stays 3.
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
    // Counts and positions outside the text are clamped: too many gives the whole string, a
    // negative count or a start past the end gives an empty one.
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
    // GetBuffer(10) leaves room for ten characters and the NUL, hence 11 here. The string learns
    // its new length from the ReleaseBuffer call that follows.
    std::snprintf(p, 11, "%s", "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    p = s.GetBuffer(0);
    p[1] = 'X';
    // An explicit length skips the search for the NUL: the buffer holds aXc and is cut after two
    // bytes.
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
    // The unsigned first argument selects the form that loads its format by id: string 7 is "seven
    // %d", and the second 7 is then filled in.
    s.Format(7u, 7);
    EXPECT_EQ(s, "seven 7");
    platform::SetLoadStringResolver(nullptr);
}

// Arguments stay typed references down to Format, which is what lets it compare each one with its
// conversion. A CString can be passed as the format because it converts to const char*.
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
    // 2.25 is stored exactly, so it is a tie and rounds to the even digit, 2.2.
    EXPECT_EQ(Fmt("%.*f", 1, 2.25), "2.2");
    EXPECT_EQ(Fmt("%I64d", int64_t(1) << 40), "1099511627776");
    EXPECT_EQ(Fmt("%lld", -(int64_t(1) << 40)), "-1099511627776");
    // Enumerators format as their underlying integers.
    enum Side : short { Left = -2 };
    enum class Mode : unsigned char { Fill = 200 };
    EXPECT_EQ(Fmt("%d|%u|%x", Left, Mode::Fill, Mode::Fill), "-2|200|c8");
    EXPECT_EQ(Fmt("%f", Left), "%f");
}

TEST(CStringFormat, LongConversionsTakeThirtyTwoBits) {
    EXPECT_EQ(Fmt("%ld", LONG(-1)), "-1");
    // The low 32 bits alone count: 0x100000005 gives 5, and 0x1FFFFFFFF gives 32 set bits, read as
    // -1 by %ld and as 4294967295 by %lu.
    EXPECT_EQ(Fmt("%ld", int64_t(0x100000005)), "5");
    EXPECT_EQ(Fmt("%ld", int64_t(0x1FFFFFFFF)), "-1");
    EXPECT_EQ(Fmt("%lu", int64_t(0x1FFFFFFFF)), "4294967295");
    EXPECT_EQ(Fmt("%lx", int64_t(0xABCDEF0012345678)), "12345678");
    EXPECT_EQ(Fmt("%d", INT_PTR(0x100000002)), "2");
}

TEST(CStringFormat, TwoStageFormatsBuildThenApply) {
    // The first pass turns %% into % and %d into 3, which makes the format for the second pass.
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
    // Too few arguments, a wrong type, a spare argument, %n and a lone % at the end each make the
    // whole format come out unconverted, instead of reading arguments that are not there.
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
    // The full text abcdef-12 has nine characters and that count is returned, while the buffer
    // takes seven and the NUL; a result of 8 or more thus means the text was cut.
    EXPECT_EQ(platform::FormatToBuffer(buf, sizeof buf, "%s-%d", "abcdef", 12), 9);
    EXPECT_STREQ(buf, "abcdef-");
}

namespace {

// A va_list carries no types, so unlike Fmt this path cannot check the arguments; the caller must
// match them to the format.
CString FormatThroughVaList(const char* f, ...) {
    va_list ap;
    va_start(ap, f);
    CString s;
    s.FormatV(f, ap);
    va_end(ap);
    return s;
}

} // namespace

TEST(CStringFormat, VaListFormDropsTheLongModifier) {
    // The printf family on 64-bit Linux reads a 64-bit long for %ld, but LONG has 32 bits, so the
    // l must go before the C library sees the format.
    EXPECT_EQ(FormatThroughVaList("%ld|%lx|%.2f", LONG(-3), LONG(255), 1.5), "-3|ff|1.50");
}

namespace {

// Compiles, with localedef, a locale whose only definition is a numeric category with a decimal
// comma (what de_DE has), over a charmap of plain ASCII, into folder. Needs no installed locale
// data. Returns the locale's name for setlocale with LOCPATH = folder, or "" without localedef.
std::string MakeDecimalCommaLocale(const std::string& folder) {
    {
        // The inner block closes both files, which flushes them, before localedef reads them.
        std::ofstream def(folder + "/comma.def");
        def << "comment_char %\nescape_char /\nLC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
               "grouping 3;3\nEND LC_NUMERIC\n";
        std::ofstream map(folder + "/ascii.map");
        map << "<code_set_name> SUITEASCII\n<comment_char> %\n<escape_char> /\n<mb_cur_min> 1\n"
               "<mb_cur_max> 1\nCHARMAP\n";
        char line[32];
        for (int c = 0; c < 128; ++c) {
            std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
            map << line;
        }
        map << "END CHARMAP\n";
    }
    const std::string def = folder + "/comma.def", map = folder + "/ascii.map", out = folder + "/xx_XX";
    const pid_t child = fork();
    if (child < 0) return std::string();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        // -c: write the locale although the other categories are missing (exit status 1).
        execlp("localedef", "localedef", "-c", "-i", def.c_str(), "-f", map.c_str(), out.c_str(),
               static_cast<char*>(nullptr));
        // Reached only when localedef could not be started. _exit leaves the parent's exit
        // handlers and copied stream buffers alone, and 127 is turned into an empty name below.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    struct stat st;
    // Status 1 is accepted because of the missing categories, so the file itself must prove that
    // the numeric category was written.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1 || stat((out + "/LC_NUMERIC").c_str(), &st) != 0)
        return std::string();
    return "xx_XX";
}

// Puts the numeric locale and LOCPATH back when the test ends.
struct NumericLocaleGuard {
    ~NumericLocaleGuard() {
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }
};

} // namespace

TEST(CStringFormat, UsesADecimalPointWhateverTheLocale) {
    TestDir dir;
    const std::string name = MakeDecimalCommaLocale(dir.Path());
    if (name.empty()) GTEST_SKIP() << "localedef (Debian package libc-bin) is not installed";
    // Built before the first change, so that a failing ASSERT, which returns from the test, still
    // resets the locale.
    NumericLocaleGuard restore;
    setenv("LOCPATH", dir.Path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, name.c_str()), nullptr);
    // The process locale now really writes and reads a decimal comma.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    // Without this proof that the comma is active, the checks below could pass just because the
    // locale had no effect.
    ASSERT_STREQ(probe, "1,50");
    ASSERT_DOUBLE_EQ(std::atof("2,25"), 2.25);

    EXPECT_EQ(Fmt("%.2f", 1.5), "1.50");
    EXPECT_EQ(Fmt(Fmt("X%%.%df Y%%.%df ", 3, 1), 1.0, -2.5), "X1.000 Y-2.5 ");
    EXPECT_EQ(Fmt("%g|%e", 0.5, 1.5), "0.5|1.500000e+00");
    EXPECT_EQ(FormatThroughVaList("%.3f|%ld", 0.25, LONG(7)), "0.250|7");
    char buf[16];
    platform::FormatToBuffer(buf, sizeof buf, "%.1f", 2.5);
    EXPECT_STREQ(buf, "2.5");
    EXPECT_DOUBLE_EQ(platform::StrToDouble("2.25"), 2.25);
    EXPECT_DOUBLE_EQ(platform::StrToDouble("2,25"), 2.0); // a comma ends the number
    // The process locale is left as it was found.
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    EXPECT_STREQ(probe, "1,50");
    // Changes the whole process, in contrast to the calls above, so plain snprintf and atof use
    // the point from here on.
    platform::UseCNumericLocale();
    EXPECT_DOUBLE_EQ(std::atof("2.25"), 2.25);
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    EXPECT_STREQ(probe, "1.50");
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

TEST(CStringText, MultibyteCompareGoesByWholeCharacters) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"\xA1\xA3", "\xA1\xA3", 0},  // a forbidden-head mark built from its code word
        {"\xA1\xA3", "\xA1\xA4", -1}, // the trail byte decides
        {"z", "\x81\x40", -1},        // single bytes sort before double-byte characters
        {"\xFE", "\x81\x40", -1},     // a lone lead byte at the end is one character
        {"\x81\x40", "\x81", 1},      {"", "", 0}, {nullptr, "", 0}, {"abc", "abd", -1},
    };
    for (const auto& c : cases) {
        const int r = _mbscmp(c.a, c.b);
        // Just the sign of the result has a meaning, so it is reduced to -1, 0 or 1; the swapped
        // call below, through the unsigned char overload, must give the opposite sign.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "NULL") << " / " << c.b;
        const int back =
            _mbscmp(reinterpret_cast<const unsigned char*>(c.b), reinterpret_cast<const unsigned char*>(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
    EXPECT_EQ(_mbscmp(CString("\xD6\xD0"), "\xD6\xD0"), 0);
}
