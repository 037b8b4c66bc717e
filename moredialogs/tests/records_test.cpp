// Command-string escapes and the engraving style record.
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "moredialogs/cmdescape.h"
#include "moredialogs/gravestyle.h"
#include "moredialogs/tests/storefolder.h"

namespace {

// The buffer starts filled with 0x7E, so the check of out[n] passes only when the conversion wrote
// the closing zero itself. A refused text comes back as "<refused>", which makes a comparison fail
// with a readable value instead of indexing with -1.
std::string Raw(const CString& text, size_t size = 64) {
    std::string out(size, '\x7E');
    const int n = GetRealOutWord(out.data(), text, size);
    if (n < 0) return "<refused>";
    EXPECT_EQ(out[size_t(n)], '\0');
    return out.substr(0, size_t(n));
}

TEST(CommandEscapes, RawToTextAndBack) {
    struct Case {
        std::string raw;
        std::string text;
    };
    // Carriage return, newline, tab and backslash have short escapes. The other control bytes and
    // the bytes from 0x80 up become a backslash and two lower-case hexadecimal digits, while 0x7F
    // and the space stay as they are.
    const Case cases[] = {
        {"", ""},
        {"\x1bIN;\r", "\\1bIN;\\r"},
        {"PU\n\t\\", "PU\\n\\t\\\\"},
        {"\x7f", "\x7f"},
        {"\x80\xff\x01\x1f ", "\\80\\ff\\01\\1f "},
        {"\x0b\x0c\x0e", "\\0b\\0c\\0e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str(GetEditableWord(c.raw.c_str())), c.text);
        EXPECT_EQ(Raw(CString(c.text.c_str())), c.raw);
    }
    EXPECT_EQ(Str(GetEditableWord(nullptr)), "");
}

TEST(CommandEscapes, EveryRawStringComesBack) {
    // Every byte from 1 to 255, in runs, converts to text and back unchanged.
    for (int start = 1; start < 256; start += 13) {
        std::string raw;
        // The second bound cuts the last run short: it starts at 248 and holds the 8 bytes up to
        // 255. Byte 0 is left out because c_str() would end the text there.
        for (int b = start; b < start + 13 && b < 256; ++b)
            raw += char(b);
        EXPECT_EQ(Raw(GetEditableWord(raw.c_str())), raw) << start;
    }
}

TEST(CommandEscapes, TextRules) {
    struct Case {
        const char* text;
        std::string raw;
    };
    // In the "\zz" case 0x7A << 4 is 0x7A0, the mask leaves 0xA0, and or-ing 0x7A gives 0xFA. In
    // the last case the doubled backslash is taken as one pair first, so the n after it is an
    // ordinary letter and no newline.
    const Case cases[] = {
        {"\\T9", "I"},                          // T is no escape letter: (0x54 << 4) & 0xFF | 9
        {"\\0d", "\r"},                         // hexadecimal pair
        {"\\41", "A"},      {"\\4a\\4A", "JJ"}, // digits in either case
        {"\\N\\R", "\n\r"},                     // capital N and R
        {"\\T", ""},                            // a pair cut short is dropped
        {"abc\\", "abc"},                       // a lone final backslash is dropped
        {"a\\7", "a"},      {"\\zz", std::string(1, char(((0x7A << 4) & 0xFF) | 0x7A))},
        {"\\\\n", "\\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raw(CString(c.text)), c.raw) << c.text;
}

TEST(CommandEscapes, TextsTooLongForTheirFieldAreRefused) {
    // A 6-byte command field takes 5 raw bytes and the zero byte.
    const CString fits("\\1bAB\\r;"), tooLong("\\1bAB\\r;x");
    // The length leaves out the zero byte: escape, A, B, carriage return and semicolon make 5, so
    // a field needs one byte more than this result.
    EXPECT_EQ(GetRealOutWordLength(fits), 5);
    EXPECT_EQ(GetRealOutWordLength(tooLong), 6);
    char field[6];
    std::memset(field, 'q', sizeof field);
    EXPECT_EQ(GetRealOutWord(field, fits, sizeof field), 5);
    // The literal is split after \x1b because A and B are hexadecimal digits and would otherwise
    // be read as part of the escape. The explicit length 6 brings the zero byte into the
    // comparison.
    EXPECT_EQ(std::string(field, 6), std::string("\x1b"
                                                 "AB\r;\0",
                                                 6));
    std::memset(field, 'q', sizeof field);
    EXPECT_EQ(GetRealOutWord(field, tooLong, sizeof field), -1);
    EXPECT_EQ(std::string(field, 6), "qqqqqq") << "a refused text writes nothing";
    // Even an empty text needs room for its zero byte: size 1 is enough, size 0 is refused.
    EXPECT_EQ(GetRealOutWord(field, CString(""), 1), 0);
    EXPECT_EQ(field[0], '\0');
    EXPECT_EQ(GetRealOutWord(field, CString(""), 0), -1);
    // A raw field without its zero byte ends at the field's end.
    const char unterminated[5] = {'A', 'B', '\r', 'C', 'D'};
    EXPECT_EQ(Str(GetEditableWord(unterminated, sizeof unterminated)), "AB\\rCD");
}

TEST(GraveStyle, ZeroInitialisedAndMarginInCDRectOrder) {
    tagGRAVEKNIFESTYLE s{};
    EXPECT_EQ(BytesOf(s), std::string(220, '\0'));
    // The record keeps left, right, top, bottom, while CDRect is built as left, top, right,
    // bottom. Four different values make a swapped pair show. The doubles are copied out with
    // memcpy because offset 68 is no multiple of 8.
    s.SetMargin(CDRect(1.0, 2.0, 3.0, 4.0)); // left, top, right, bottom
    double stored[4];
    std::memcpy(stored, reinterpret_cast<const char*>(&s) + 68, sizeof stored);
    EXPECT_EQ(stored[0], 1.0); // left
    EXPECT_EQ(stored[1], 3.0); // right
    EXPECT_EQ(stored[2], 2.0); // top
    EXPECT_EQ(stored[3], 4.0); // bottom
    const CDRect back = s.GetMargin();
    EXPECT_EQ(back.left, 1.0);
    EXPECT_EQ(back.right, 3.0);
    EXPECT_EQ(back.top, 2.0);
    EXPECT_EQ(back.bottom, 4.0);
}

TEST(GraveStyle, DefaultRecordHasAZeroMargin) {
    alignas(tagGRAVEKNIFESTYLE) unsigned char storage[sizeof(tagGRAVEKNIFESTYLE)];
    // The storage is filled with 0xEE first, so the 32 margin bytes can be zero only if
    // constructing the record writes them.
    std::memset(storage, 0xEE, sizeof storage);
    auto* s = new (storage) tagGRAVEKNIFESTYLE; // default-initialised, as a dialog's member
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(storage) + 68, 32), std::string(32, '\0'));
    const CDRect m = s->GetMargin();
    EXPECT_EQ(m.left, 0.0);
    EXPECT_EQ(m.bottom, 0.0);
}

TEST(GraveStyle, SecondPassBridgesAndAngles) {
    tagGRAVEKNIFESTYLE s{};
    // Both -1 and 65535, which is -1 held in 16 unsigned bits, mean no second pass. Style 0 is a
    // real style, so a test for non-zero would be wrong here.
    for (const auto& [second, has] :
         {std::pair{-1, false}, {65535, false}, {6, true}, {0, true}, {25, true}}) {
        s.nSecondStyle = second;
        EXPECT_EQ(s.HasSecondPass(), has) << second;
    }
    // The bridge amount is an int32 in mode 1 and a float in mode 2, the same four bytes.
    s.byBridgeMode = kBridgeByCount;
    s.uBridgeAmount.nCount = 12;
    unsigned char at140[4];
    std::memcpy(at140, reinterpret_cast<const char*>(&s) + 140, 4);
    EXPECT_EQ(at140[0], 12);
    s.byBridgeMode = kBridgeBySpacing;
    s.uBridgeAmount.fSpacing = 2.5f;
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(&s) + 140, 4);
    EXPECT_EQ(f, 2.5f);

    // The entry angle drops its fraction; the exit angle behaves as if 0.5 were added before
    // dropping it. So 45.7 gives 45 and 46, but -45.7 becomes -45.2 and gives -45 for both. Values
    // too large for a short stop at 32767, and NaN gives 0.
    const struct {
        double in;
        int entry, exit;
    } angles[] = {
        {45.7, 45, 46}, {45.2, 45, 45}, {-45.7, -45, -45}, {0.5, 0, 1}, {1e9, 32767, 32767}, {NAN, 0, 0},
    };
    for (const auto& a : angles) {
        s.SetEntryAngle(a.in);
        s.SetExitAngle(a.in);
        // The unary plus makes an int of the field, so EXPECT_EQ binds its reference to a
        // temporary and not to a member inside the record.
        EXPECT_EQ(+s.sEntryAngle, a.entry) << a.in;
        EXPECT_EQ(+s.sExitAngle, a.exit) << a.in;
    }
    short at126;
    std::memcpy(&at126, reinterpret_cast<const char*>(&s) + 126, 2);
    EXPECT_EQ(at126, +s.sEntryAngle);
}

TEST(GraveStyle, PercentagesAreStoredAsFractions) {
    EXPECT_DOUBLE_EQ(PercentToFraction(40), 0.4);
    // This comparison is exact: the stored value has to be the product with 0.01, not merely a
    // double close to it.
    EXPECT_EQ(PercentToFraction(40), 40 * 0.01);
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(FractionToPercent(PercentToFraction(p)), p);
    EXPECT_EQ(FractionToPercent(0.444), 44);
    EXPECT_EQ(FractionToPercent(0.445), 45) << "x 100 rounded to nearest";
}

} // namespace
