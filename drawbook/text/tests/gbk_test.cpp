// Every two-byte code python3's gbk codec decodes (tests/data/gbk.txt, made by make_gbk.py), and
// every single byte, stored in each input mode and read back.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "drawbook/text/tests/chain.h"
#include "platform/base/codepage.h"

namespace {

struct Pair {
    BYTE lead, trail;
    unsigned codepoint;
};

std::vector<Pair> Fixture() {
    std::ifstream in(std::string(SUITE_TEST_DATA) + "/gbk.txt");
    std::vector<Pair> out;
    unsigned lead, trail, cp;
    std::string line;
    while (std::getline(in, line))
        if (std::sscanf(line.c_str(), "%x %x %x", &lead, &trail, &cp) == 3)
            out.push_back({BYTE(lead), BYTE(trail), cp});
    return out;
}

// The bytes stored through InsertString in the mode and read back through CopyToString.
std::string RoundTrip(const std::string& text, int mode, std::vector<WORD>* codes = nullptr) {
    CWordInfoCollect w;
    EDITINFO e;
    ClearEditInfo(e);
    const int chunk = w.AddNewTextBlock(&e);
    int c = e.chunk, r = e.record;
    for (size_t at = 0; at < text.size(); at += 64) // whole characters: the text holds pairs
        w.InsertString(c, r, &e, text.substr(at, 64).c_str(), mode);
    if (codes) *codes = ChainCodes(w, chunk);
    const auto end = EndPos(w, chunk);
    std::vector<char> buffer(text.size() * 2 + 8);
    w.CopyToString(chunk, 1, end.first, end.second, buffer.data(), int(buffer.size()));
    return std::string(buffer.data());
}

TEST(GbkText, EveryDoubleByteCodeComesBackInBothModes) {
    const auto pairs = Fixture();
    ASSERT_GT(pairs.size(), 21000u);
    std::string text;
    for (const Pair& p : pairs) {
        text += char(p.lead);
        text += char(p.trail);
    }
    std::vector<WORD> codes;
    EXPECT_EQ(RoundTrip(text, 0, &codes), text);
    ASSERT_EQ(codes.size(), pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        const bool folded =
            p.lead >= 0xDA && ((p.trail >= 0x40 && p.trail <= 0x7E) || (p.trail >= 0x80 && p.trail <= 0x9E));
        ASSERT_EQ(codes[i] & 0x8000, folded ? 0 : 0x8000) << std::hex << p.lead << " " << p.trail;
        ASSERT_EQ(codes[i] & 0xFF, p.trail);
    }
    EXPECT_EQ(RoundTrip(text, 1, &codes), text);
    EXPECT_EQ(codes.size(), text.size());
    // The stored text decodes as the codec does.
    const std::string back = RoundTrip(text, 0);
    std::vector<WCHAR> wide(back.size() + 1);
    const int n = MultiByteToWideChar(936, 0, back.data(), int(back.size()), wide.data(), int(wide.size()));
    ASSERT_EQ(n, int(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i)
        ASSERT_EQ(unsigned(wide[i]), pairs[i].codepoint)
            << std::hex << unsigned(pairs[i].lead) << " " << unsigned(pairs[i].trail);
}

TEST(GbkText, EverySingleByteComesBack) {
    // Mode 1 takes every byte alone; mode 0 the bytes without the top bit. Line feed is dropped
    // and carriage return comes back with a line feed.
    for (int mode : {0, 1}) {
        for (int b = 1; b < (mode == 1 ? 256 : 128); ++b) {
            const std::string text(1, char(b));
            std::vector<WORD> codes;
            const std::string expected = b == '\n' ? "" : b == '\r' ? "\r\n" : text;
            EXPECT_EQ(RoundTrip(text, mode, &codes), expected) << b;
            EXPECT_EQ(codes, std::vector<WORD>{WORD(0x100 + b)}) << b;
        }
    }
}

} // namespace
