// Random edits checked after every step against a plain array of characters with the colour and
// height each should be shown with.
#include <cstring>
#include <map>
#include <random>
#include <vector>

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

// A chunk's used count found by reading its records up to its end or link record.
int ScannedUsed(const CWordInfoCollect& w, int chunk) {
    const tagWORDINFO* r = w.GetTextBlockInfo(chunk);
    for (int i = 1; i < w.Capacity(); ++i)
        if (IsChunkEnd(r[i])) return i + 1;
    return -1;
}

// The records of each chunk of the chain, by chunk.
std::map<int, std::vector<tagWORDINFO>> Contents(const CWordInfoCollect& w, int chunk) {
    std::map<int, std::vector<tagWORDINFO>> out;
    for (int c = chunk; c >= 0; c = w.GetNextBlock(c)) {
        const tagWORDINFO* r = w.GetTextBlockInfo(c);
        out[c].assign(r + 1, r + w.GetCurrBlockUsed(c) - 1);
    }
    return out;
}

bool Same(const std::vector<tagWORDINFO>& a, const std::vector<tagWORDINFO>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(tagWORDINFO)) == 0);
}

// After every random edit (insertions, removals, attribute ranges, codes and attribute values
// changed in place) each chunk whose records changed, and each chunk new in the chain, carries a
// stamp newer than the clock before the edit, and each chunk's kept used count is the one its
// records give.
TEST(WordModel, RandomEditsStampTheChunksTheyChange) {
    for (unsigned capacity : {6u, 9u, 40u, 256u}) {
        CWordInfoCollect w(capacity);
        std::mt19937 random(capacity + 5);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        EDITINFO e;
        ClearEditInfo(e);
        e.color = 1;
        e.height = 4;
        const int chunk = w.AddNewTextBlock(&e);
        for (int step = 0; step < 1500; ++step) {
            const auto before = Contents(w, chunk);
            const uint64_t clock = w.EditClock();
            const int n = int(ChainCodes(w, chunk).size());
            const int op = n == 0 ? 0 : pick(7);
            if (op <= 1) {
                std::string text;
                for (int k = 1 + pick(capacity > 9 ? 30 : 5); k > 0; --k)
                    text += char('a' + pick(26));
                auto [c, r] = PosOf(w, chunk, pick(n + 1), n);
                w.InsertString(c, r, &e, text.c_str(), 0);
            } else if (op == 2) {
                auto [c, r] = CharPos(w, chunk, pick(n));
                w.RemoveWordInfo(c, r, 1 + pick(capacity > 9 ? 20 : 4));
            } else if (op == 3) {
                const int i = pick(n), j = i + 1 + pick(std::min(8, n - i));
                auto [sc, sr] = CharPos(w, chunk, i);
                auto [ec, er] = PosOf(w, chunk, j, n);
                w.ReplaceWordAttriute(sc, sr, ec, er, WA_COLOR, Attribute(WA_COLOR, 1 + pick(5)), nullptr, 0,
                                      chunk);
            } else if (op == 4) {
                auto [c, r] = CharPos(w, chunk, pick(n));
                w.ReplaceTextContent(c, r, CString(pick(2) ? "xy" : "z"));
            } else {
                // An attribute record's value changed in place.
                std::vector<std::pair<int, int>> attributes;
                for (int c = chunk; c >= 0; c = w.GetNextBlock(c))
                    for (int i = 1; i < w.GetCurrBlockUsed(c) - 1; ++i)
                        if (w.GetTextBlockInfo(c)[i].code == WA_HEIGHT) attributes.emplace_back(c, i);
                if (attributes.empty()) continue;
                const auto [c, r] = attributes[size_t(pick(int(attributes.size())))];
                w.SetAttributeValue(c, r, 1 + pick(9));
            }
            for (const auto& [c, records] : Contents(w, chunk)) {
                ASSERT_EQ(w.GetCurrBlockUsed(c), ScannedUsed(w, c)) << "step " << step << " chunk " << c;
                const auto old = before.find(c);
                if (old == before.end() || !Same(old->second, records))
                    ASSERT_GT(w.ChunkStamp(c), clock) << "step " << step << " op " << op << " chunk " << c;
            }
        }
    }
}

// An edit stamps the chunks it changes and no others.
TEST(WordModel, AnEditStampsOnlyTheChunksItChanges) {
    struct Case {
        const char* name;
        int chunk;   // the chain's chunk (in order) the edit is made in
        int record;  // where in it (0: at its end)
        int edit;    // 0 typing, 1 removing a character, 2 an attribute value, 3 a code in place, 4 typing
                     // more than the chunk holds
        int stamped; // chunks stamped
    };
    const Case cases[] = {
        {"typing at the end", 3, 0, 0, 1},
        {"typing at a chunk's end with room", 2, 0, 0, 1},
        {"typing in the middle with room", 1, 3, 0, 1},
        {"removing a character", 2, 2, 1, 1},
        {"an attribute value in place", 0, 2, 2, 1},
        {"a code in place", 2, 4, 3, 1},
        {"typing past a full chunk's end: a new chunk only", 3, 0, 4, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CWordInfoCollect w(48);
        EDITINFO e;
        ClearEditInfo(e);
        e.height = 4;
        const int chain = w.AddNewTextBlock(&e);
        // Four chunks with room: the runs' chunk, then three of ten characters each.
        int c = chain, r = w.GetCurrBlockUsed(c) - 1;
        for (int n = 0; n < 3; ++n) {
            c = w.AppendTextBlock(c);
            r = 1;
            const auto letters = Chars("abcdefghij");
            w.InsertNewWordInfo(c, r, letters.data(), 10);
        }
        std::vector<int> chunks;
        for (int x = chain; x >= 0; x = w.GetNextBlock(x))
            chunks.push_back(x);
        ASSERT_EQ(chunks.size(), 4u);
        const uint64_t clock = w.EditClock();
        const int target = chunks[size_t(k.chunk)];
        int at = target, record = k.record ? k.record : w.GetCurrBlockUsed(at) - 1;
        if (k.edit == 0) {
            w.InsertString(at, record, &e, "z", 0);
        } else if (k.edit == 4) {
            w.InsertString(at, record, &e, std::string(40, 'y').c_str(), 0);
        } else if (k.edit == 1) {
            w.RemoveWordInfo(at, record, 1);
        } else if (k.edit == 2) {
            ASSERT_TRUE(IsAttributeRecord(w.GetTextBlockInfo(at)[record]));
            w.SetAttributeValue(at, record, 7);
        } else {
            w.ReplaceTextContent(at, record, CString("q"));
        }
        int stamped = 0;
        for (int x = chain; x >= 0; x = w.GetNextBlock(x))
            stamped += w.ChunkStamp(x) > clock;
        EXPECT_EQ(stamped, k.stamped);
        // The chunk edited, or the one made after it.
        EXPECT_GT(w.ChunkStamp(k.edit == 4 ? w.GetNextBlock(target) : target), clock);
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
