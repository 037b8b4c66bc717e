// Fitting a text to a border arc: every width-ratio record of the chain, in every chunk, is
// multiplied; other records stay; ratio 1 and ratios that are no positive numbers change nothing.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/text/tests/chain.h"
#include "drawbook/text/wordcollect.h"

namespace {

// A chain over several chunks with width-ratio records between the characters and one height
// record.
int Chain(CWordInfoCollect& w) {
    const int chunk = w.AddNewTextBlock();
    std::vector<tagWORDINFO> text;
    for (int k = 0; k < 40; ++k) {
        text.push_back(Attribute(WA_WIDTH, 1 + k));
        text.push_back(Char(char('a' + k % 26)));
    }
    text.push_back(Attribute(WA_HEIGHT, 9));
    int c = chunk, r = 1;
    w.InsertNewWordInfo(c, r, text.data(), int(text.size()));
    return chunk;
}

TEST(WidthRatio, EveryWidthRecordOfTheChainIsScaled) {
    CWordInfoCollect w(16);
    int chunk = Chain(w);
    ASSERT_GT(w.ChunkCount(), 1);
    const std::vector<tagWORDINFO> before = ChainRecords(w, chunk);
    const uint64_t epoch = w.AttributeEpoch();
    w.ChangeTextWidthRatio(chunk, 0.75);
    const std::vector<tagWORDINFO> after = ChainRecords(w, chunk);
    ASSERT_EQ(after.size(), before.size());
    int widths = 0;
    for (size_t k = 0; k < after.size(); ++k) {
        if (before[k].code == WA_WIDTH) {
            ++widths;
            EXPECT_DOUBLE_EQ(after[k].GetDouble(), before[k].GetDouble() * 0.75) << k;
        } else {
            EXPECT_EQ(std::memcmp(&after[k], &before[k], sizeof(tagWORDINFO)), 0) << k;
        }
    }
    EXPECT_EQ(widths, 40);
    EXPECT_GT(w.AttributeEpoch(), epoch); // look-ups of the attributes in force start again
}

TEST(WidthRatio, RatiosThatFitNothingChangeNothing) {
    for (double ratio : {1.0, 0.0, -2.0, double(NAN), double(INFINITY)}) {
        CWordInfoCollect w(16);
        int chunk = Chain(w);
        const std::vector<tagWORDINFO> before = ChainRecords(w, chunk);
        const uint64_t epoch = w.AttributeEpoch();
        w.ChangeTextWidthRatio(chunk, ratio);
        const std::vector<tagWORDINFO> after = ChainRecords(w, chunk);
        ASSERT_EQ(after.size(), before.size());
        for (size_t k = 0; k < after.size(); ++k)
            EXPECT_EQ(std::memcmp(&after[k], &before[k], sizeof(tagWORDINFO)), 0) << ratio;
        EXPECT_EQ(w.AttributeEpoch(), epoch);
    }
    CWordInfoCollect empty;
    int none = -1;
    empty.ChangeTextWidthRatio(none, 2); // no chain: nothing
}

} // namespace
