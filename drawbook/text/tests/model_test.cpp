// Random edits checked after every step against a plain array of characters with the colour and
// height each should be shown with.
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
        if (w.GetNextBlock(c) >= 0) ASSERT_EQ(w.GetPrevBlock(w.GetNextBlock(c)), c);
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

} // namespace
