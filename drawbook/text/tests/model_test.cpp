// Random edits checked after every step against a plain array of characters with the colour and
// height each should be shown with.
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "drawbook/text/tests/chain.h"

namespace {

struct Letter {
    char c;
    int colour;
    double height;
};

std::pair<int, int> PosOf(const CWordInfoCollect& w, int chunk, int n, int count) {
    return n < count ? CharPos(w, chunk, n) : EndPos(w, chunk);
}

void Check(const CWordInfoCollect& w, int chunk, const std::vector<Letter>& model, int step) {
    std::string expected;
    for (const Letter& l : model)
        expected += l.c;
    ASSERT_EQ(ChainText(w, chunk), expected) << "step " << step;
    const auto attributes = ForwardAttributes(w, chunk);
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(attributes[i].color, model[i].colour) << "step " << step << " at " << i;
        ASSERT_EQ(attributes[i].height, model[i].height) << "step " << step << " at " << i;
    }
    // The chain is consistent both ways.
    for (int c = chunk; c >= 0; c = w.GetNextBlock(c))
        if (w.GetNextBlock(c) >= 0) {
            ASSERT_EQ(w.GetPrevBlock(w.GetNextBlock(c)), c);
        }
}

TEST(WordModel, RandomEditsAgreeWithAPlainArray) {
    for (unsigned capacity : {6u, 9u, 40u, 256u}) {
        CWordInfoCollect w(capacity);
        std::mt19937 random(capacity);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        EDITINFO e;
        ClearEditInfo(e);
        e.color = 1;
        e.height = 4;
        const int chunk = w.AddNewTextBlock(&e);
        std::vector<Letter> model;
        for (int step = 0; step < 1500; ++step) {
            const int n = int(model.size());
            const int op = n == 0 ? 0 : pick(5);
            if (op <= 1) {
                EDITINFO wanted = e;
                wanted.color = 1 + pick(3);
                wanted.height = 4 + 2 * pick(2);
                std::string text;
                for (int k = 1 + pick(5); k > 0; --k)
                    text += char('a' + pick(26));
                const int at = pick(n + 1);
                auto [c, r] = PosOf(w, chunk, at, n);
                ASSERT_EQ(w.InsertString(c, r, &wanted, text.c_str(), 0), int(text.size()));
                for (size_t k = 0; k < text.size(); ++k)
                    model.insert(model.begin() + at + int(k), Letter{text[k], wanted.color, wanted.height});
            } else if (op == 2) {
                const int at = pick(n);
                auto [sc, sr] = CharPos(w, chunk, at);
                int ec = sc, er = sr;
                ASSERT_EQ(w.RemoveWord(sc, sr, ec, er), 1);
                model.erase(model.begin() + at);
            } else {
                const int i = pick(n), j = i + 1 + pick(std::min(8, n - i));
                auto [sc, sr] = CharPos(w, chunk, i);
                auto [ec, er] = PosOf(w, chunk, j, n);
                if (op == 3) {
                    ASSERT_EQ(w.RemoveSelWord(sc, sr, ec, er), 1);
                    model.erase(model.begin() + i, model.begin() + j);
                } else if (pick(2)) {
                    const int colour = 1 + pick(5);
                    w.ReplaceWordAttriute(sc, sr, ec, er, WA_COLOR, Attribute(WA_COLOR, colour), nullptr, 0,
                                          chunk);
                    for (int k = i; k < j; ++k)
                        model[k].colour = colour;
                } else {
                    const double height = 1 + pick(9);
                    w.ReplaceWordAttriute(ec, er, sc, sr, WA_HEIGHT, Attribute(WA_HEIGHT, height), nullptr, 0,
                                          chunk);
                    for (int k = i; k < j; ++k)
                        model[k].height = height;
                }
            }
            Check(w, chunk, model, step);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// The backward scan without any per-chunk summary: every record from the position back to the
// start of the chain, each kind taken from its nearest record.
int PlainEditInfo(const CWordInfoCollect& w, EDITINFO* e, int chunk, int record) {
    if (!w.GetTextBlockInfo(chunk)) return -1;
    bool seen[18] = {};
    int found = 0;
    int i = std::min(record, w.GetCurrBlockUsed(chunk) - 1);
    for (int c = chunk; c >= 0 && w.GetTextBlockInfo(c); c = w.GetPrevBlock(c)) {
        const tagWORDINFO* r = w.GetTextBlockInfo(c);
        if (c != chunk) i = w.GetCurrBlockUsed(c) - 1;
        for (; i >= 1; --i) {
            if (!IsAttributeRecord(r[i]) || seen[r[i].code]) continue;
            seen[r[i].code] = true;
            CWordInfoCollect::ApplyAttribute(e, r[i]);
            if (++found == 15) return 1;
        }
    }
    return 0;
}

// A random record of the chain's used part; with atEnd, the end or link record of its chunk.
std::pair<int, int> RandomRecord(const CWordInfoCollect& w, int chunk, std::mt19937& random, bool atEnd) {
    std::vector<int> chain;
    for (int c = chunk; c >= 0; c = w.GetNextBlock(c))
        chain.push_back(c);
    const int c = chain[random() % chain.size()];
    const int used = w.GetCurrBlockUsed(c);
    return {c, atEnd ? used - 1 : 1 + int(random() % unsigned(used - 1))};
}

TEST(WordModel, EditInfoAgreesWithAPlainBackwardScan) {
    for (unsigned capacity : {6u, 9u, 40u, 256u}) {
        CWordInfoCollect w(capacity);
        std::mt19937 random(capacity + 11);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const int chunk = w.AddNewTextBlock();
        int total = 0;
        for (int step = 0; step < 600; ++step) {
            const int op = total == 0 ? 0 : pick(6);
            if (op <= 2) {
                // A long plain run, or one to three attribute records in the middle of the text or
                // just before a chunk's end.
                std::vector<tagWORDINFO> records;
                if (op == 0) {
                    records = Chars(std::string(size_t(1 + pick(3 * int(capacity))), 'a'));
                } else {
                    for (int k = 1 + pick(3); k > 0; --k)
                        records.push_back(Attribute(3 + pick(15), 1 + pick(50)));
                }
                auto [c, r] = RandomRecord(w, chunk, random, op == 2);
                ASSERT_EQ(w.InsertNewWordInfo(c, r, records.data(), int(records.size())),
                          int(records.size()));
                total += int(records.size());
            } else {
                auto [c, r] = RandomRecord(w, chunk, random, false);
                const int n = 1 + pick(std::min(total, 2 * int(capacity)));
                w.RemoveWordInfo(c, r, n);
                total = int(ChainRecords(w, chunk).size());
            }
            // Every position of small chains, a sample of the larger ones.
            std::vector<std::pair<int, int>> places;
            for (int c = chunk; c >= 0; c = w.GetNextBlock(c))
                for (int r = 1; r < w.GetCurrBlockUsed(c); ++r)
                    if (total < 400 || pick(20) == 0) places.push_back({c, r});
            for (auto [c, r] : places) {
                EDITINFO start;
                ClearEditInfo(start);
                start.color = 99;
                EDITINFO fast = start, plain = start;
                ASSERT_EQ(w.GetCurrentEditInfo(&fast, c, r), PlainEditInfo(w, &plain, c, r))
                    << "capacity " << capacity << " step " << step;
                ASSERT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0)
                    << "capacity " << capacity << " step " << step << " at " << c << "," << r;
            }
        }
    }
}

} // namespace
