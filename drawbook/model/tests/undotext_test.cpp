// The journal's character records: text content and formatting commands in random order with
// undos and redos between them; after every undo and redo the body equals, byte for byte, the
// body kept for the state it returns to.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drawbook/text/tests/chain.h"
#include "drawbook/text/tests/commandhost.h"

namespace {

class TextJournal : public TextCommandHost {
protected:
    // The text blocks of page 0 that have an element.
    std::vector<int> Blocks() {
        std::vector<int> out;
        CWordArray ids;
        book->GetAllEleID(ids, 0);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            const int text = book->GetRelTextID(ids[k]);
            if (text >= 0 && book->GetRelTextSet(ids[k]) == set) out.push_back(text);
        }
        return out;
    }
    // The state kept and compared: the body, then the ids of page 0 in order, which the
    // elements restored in a step take back.
    std::string Body() {
        std::string out = TextCommandHost::Body();
        CWordArray ids;
        book->GetAllEleID(ids, 0);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            out += " " + std::to_string(ids[k]);
        return out;
    }
    int Characters(int block) { return int(ChainCodes(words(), set->GetWordStartIndex(block)).size()); }
    // An edit record at the n-th character of block (n = count: after the last).
    EDITINFO At(int block, int n) {
        EDITINFO e = set->GetCurrEditInfo();
        const int first = set->GetWordStartIndex(block);
        auto p = CharPos(words(), first, n);
        if (p.first < 0) p = EndPos(words(), first);
        e.chunk = p.first;
        e.record = p.second;
        e.block = block;
        e.page = 0;
        return e;
    }
    void Select(int block, int a, int b) {
        set->GetSelStart() = At(block, a);
        set->GetSelEnd() = At(block, b);
        set->SetSelected(1);
    }

    // Seeded runs of random commands; splits (which add elements) join the mix when asked.
    void RandomRuns(unsigned firstSeed, unsigned lastSeed, bool splits);
    // Runs the commands in order (an empty one undoes the last step), keeping the body after
    // each; then undoes as far as the ring allows and redoes to the end, checking every body.
    // Returns how many steps the final undo went back.
    int ReplayChecked(const std::vector<std::function<void()>>& commands);
};

void TextJournal::RandomRuns(unsigned firstSeed, unsigned lastSeed, bool splits) {
    const char* pieces[] = {"ab", "\xC4\xE3\xBA\xC3", "x\ry", " ", "0123456789", "Q"};
    for (unsigned seed = firstSeed; seed <= lastSeed; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        NewBlock("Hello world", CDPoint(10, 10));
        NewBlock("\xD6\xD0\xCE\xC4 text\rsecond", CDPoint(10, 50));
        std::vector<std::string> history{Body()};
        size_t pos = 0;
        int commands = 0;
        std::string log; // the commands so far, for a failure's message
        for (int round = 0; round < 60; ++round) {
            const int what = pick(10);
            if (what == 0 && undo->CanBeUndo()) {
                log += " U";
                undo->DoUndo();
                ASSERT_GT(pos, 0u);
                --pos;
                ASSERT_EQ(Body(), history[pos]) << "undo at round " << round << log;
                continue;
            }
            if (what == 1 && undo->CanBeRedo()) {
                log += " R";
                undo->DoRedo();
                ++pos;
                ASSERT_LT(pos, history.size());
                ASSERT_EQ(Body(), history[pos]) << "redo at round " << round << log;
                continue;
            }
            std::vector<int> blocks = Blocks();
            const int before = undo->GetCurrStep();
            const std::string was = Body();
            Step([&] {
                if (blocks.empty()) {
                    NewBlock(pieces[pick(6)], CDPoint(10, 80));
                    return;
                }
                const int block = blocks[size_t(pick(int(blocks.size())))];
                const int n = Characters(block);
                const int a = pick(n + 1), b = pick(n + 1);
                const int kind = pick(13);
                log += " " + std::to_string(kind) + "@" + std::to_string(block) + ":" + std::to_string(a) +
                       "," + std::to_string(b);
                switch (kind) {
                case 0: {
                    EDITINFO e = At(block, a);
                    set->InsertNewString(view, &e, pieces[pick(6)]);
                    break;
                }
                case 1: {
                    EDITINFO e = At(block, std::min(a, b));
                    Select(block, std::min(a, b), std::max(a, b));
                    set->DeleteCurrSelected(view, &e);
                    break;
                }
                case 2: {
                    EDITINFO e = At(block, a);
                    set->DeleteWord(view, &e, pick(2));
                    break;
                }
                case 3: {
                    CString text(pieces[pick(6)]);
                    set->ReplaceTextContent(view, block, text, pick(2));
                    break;
                }
                case 4: {
                    Select(block, std::min(a, b), std::max(a, b));
                    tagWORDINFO r[2]{Attribute(WA_COLOR, pick(4)), Attribute(WA_HEIGHT, 5 + pick(10))};
                    set->ChangeFontInfo(view, r, 1 + pick(2));
                    break;
                }
                case 5:
                    set->ChangeColor(view, block, pick(4), 0);
                    break;
                case 6:
                    set->TextGradualChange(view, pick(2), block, 5 + pick(5), 10 + pick(10));
                    break;
                case 7:
                    set->ChangeSingleTextSize(block, 4 + pick(8), 4 + pick(8), pick(n + 1));
                    break;
                case 8: {
                    EDITINFO e = At(block, a);
                    set->ReplaceWord(view, &e, pieces[pick(6)]);
                    break;
                }
                case 9:
                    set->TextAbsChange(view, block, pick(5), 10, 12);
                    break;
                case 10:
                    if (splits)
                        set->SpltTextBlock(view, block, pick(3));
                    else
                        set->TextAbsChange(view, block, 2, 8, 9);
                    break;
                case 11:
                    set->ChangeAlignStyle(view, block, 1 << pick(3));
                    break;
                default: {
                    // Copied and pasted at another place with its formatting.
                    CTextSet clip(nullptr);
                    Select(block, std::min(a, b), std::max(a, b));
                    set->CopySelWordTo(&clip);
                    set->GetCurrEditInfo() = At(block, pick(n + 1));
                    set->PasteFrom(view, nullptr, &clip, 0);
                    break;
                }
                }
            });
            ++commands;
            const std::string now = Body();
            if (undo->GetCurrStep() == before && !undo->CanBeRedo()) {
                // Nothing journalled: nothing may have changed.
                ASSERT_EQ(now, was) << "unjournalled change at round " << round << log;
                history.resize(pos + 1); // the redo history ends all the same
                continue;
            }
            history.resize(pos + 1);
            history.push_back(now);
            ++pos;
        }
        EXPECT_GT(commands, 8); // more than the ring holds
        // Back as far as the ring allows, then forward again.
        while (undo->CanBeUndo()) {
            undo->DoUndo();
            --pos;
            ASSERT_EQ(Body(), history[pos]) << "final undo" << log;
            log += " U";
        }
        while (undo->CanBeRedo()) {
            undo->DoRedo();
            ++pos;
            ASSERT_EQ(Body(), history[pos]) << "final redo" << log;
            log += " R";
        }
    }
}

int TextJournal::ReplayChecked(const std::vector<std::function<void()>>& commands) {
    std::vector<std::string> history{Body()};
    size_t pos = 0;
    for (size_t k = 0; k < commands.size(); ++k) {
        SCOPED_TRACE("command " + std::to_string(k));
        if (!commands[k]) {
            EXPECT_TRUE(undo->CanBeUndo());
            undo->DoUndo();
            --pos;
            EXPECT_TRUE(Body() == history[pos]);
            continue;
        }
        const int before = undo->GetCurrStep();
        const std::string was = Body();
        Step(commands[k]);
        history.resize(pos + 1);
        if (undo->GetCurrStep() == before && !undo->CanBeRedo()) {
            EXPECT_TRUE(Body() == was) << "a change left out of the journal";
            continue;
        }
        history.push_back(Body());
        ++pos;
    }
    int back = 0;
    while (undo->CanBeUndo()) {
        undo->DoUndo();
        ++back;
        --pos;
        EXPECT_TRUE(Body() == history[pos]) << "undo " << back;
    }
    while (undo->CanBeRedo()) {
        undo->DoRedo();
        ++pos;
        EXPECT_TRUE(pos < history.size() && Body() == history[pos]) << "redo to " << pos;
    }
    EXPECT_EQ(pos + 1, history.size());
    return back;
}

TEST_F(TextJournal, RandomCommandsUndoAndRedoToTheKeptBodies) {
    RandomRuns(1, 40, false);
}

// Splits add several elements in one step, which undo and redo must put back in page order.
TEST_F(TextJournal, RandomCommandsWithSplitsUndoAndRedoToTheKeptBodies) {
    RandomRuns(1, 120, true);
}

// A colour change over a whole block leaves the current edit record with that block's
// attributes (its selection ends held none), so a space inserted with it into the other block
// writes no font record of index -1 and adds no nameless font to the table; both undo exactly.
TEST_F(TextJournal, WholeBlockColourThenInsertUndoesToTheKeptBodies) {
    const int first = NewBlock("Hello world", CDPoint(10, 10));
    const int second = NewBlock("\xD6\xD0\xCE\xC4 text\rsecond", CDPoint(10, 50));
    const std::string kept = Body();
    const int fonts = book->GetFontTable()->GetSize();
    Step([&] { set->ChangeColor(view, first, 0, 0); });
    const EDITINFO& cur = set->GetCurrEditInfo();
    EXPECT_EQ(cur.font[0], font);
    EXPECT_EQ(cur.font[1], font);
    EXPECT_DOUBLE_EQ(cur.height, 10);
    EXPECT_DOUBLE_EQ(cur.width, 10);
    EXPECT_EQ(cur.color, 0);
    const std::string coloured = Body();
    Step([&] {
        EDITINFO e = At(second, 11);
        set->InsertNewString(view, &e, " ");
    });
    EXPECT_EQ(Text(second), "\xD6\xD0\xCE\xC4 text\r\nsec ond");
    EXPECT_EQ(book->GetFontTable()->GetSize(), fonts);
    for (const EDITINFO& e : ForwardAttributes(words(), set->GetWordStartIndex(second)))
        EXPECT_GE(e.font[0], 0);
    undo->DoUndo();
    EXPECT_TRUE(Body() == coloured) << "the insertion undone";
    undo->DoUndo();
    EXPECT_TRUE(Body() == kept) << "the colour change undone";
}

// A command that records nothing gives back the slot it opened: run with all eight slots used,
// it leaves the first step's records (the slot it would take) and the oldest mark alone, and
// undo goes back to the start through the splits.
TEST_F(TextJournal, EmptyStepWithTheRingFullKeepsTheOldestStep) {
    NewBlock("Hello world", CDPoint(10, 10));
    NewBlock("\xD6\xD0\xCE\xC4 text\rsecond", CDPoint(10, 50));
    CString xy("x\ry"), space(" "), q("Q");
    const int back = ReplayChecked({
        [&] { set->ReplaceTextContent(view, 0, xy, 1); },
        [&] {
            EDITINFO e = At(0, 2);
            set->InsertNewString(view, &e, "0123456789");
        },
        [&] { set->ReplaceTextContent(view, 2, space, 0); }, [&] { set->SpltTextBlock(view, 0, 1); },
        [&] { set->SpltTextBlock(view, 2, 1); }, [&] { set->TextGradualChange(view, 1, 6, 8, 13); },
        [&] { set->SpltTextBlock(view, 8, 1); }, [&] { set->ReplaceTextContent(view, 0, q, 0); },
        [&] { set->ChangeSingleTextSize(0, 6, 11, 1); },                      // records nothing
        nullptr, nullptr, [&] { set->TextGradualChange(view, 0, 4, 7, 14); }, // records nothing either
    });
    EXPECT_EQ(back, 6); // back to the start
}

// Steps undone and then replaced by a new one leave the kept range: after the ring has wrapped,
// undo stops at the oldest step still held instead of applying a dropped one.
TEST_F(TextJournal, NewStepAfterUndosInAWrappedRingDropsTheUndoneSteps) {
    NewBlock("Hello world", CDPoint(10, 10));
    NewBlock("\xD6\xD0\xCE\xC4 text\rsecond", CDPoint(10, 50));
    CString xy("x\ry");
    auto colour = [&](int index, int c) {
        return [&, index, c] { set->ChangeColor(view, Blocks()[size_t(index)], c, 0); };
    };
    auto erase = [&](int n) {
        return [&, n] {
            EDITINFO e = At(Blocks()[0], n);
            set->DeleteWord(view, &e, 0);
        };
    };
    const int back = ReplayChecked({
        colour(0, 3),
        [&] { set->TextAbsChange(view, Blocks()[0], 0, 10, 12); },
        [&] {
            Select(Blocks()[0], 1, 4);
            tagWORDINFO r[2]{Attribute(WA_COLOR, 0), Attribute(WA_HEIGHT, 10)};
            set->ChangeFontInfo(view, r, 2);
        },
        [&] { set->ReplaceTextContent(view, Blocks()[1], xy, 0); },
        colour(1, 0),
        erase(0),
        colour(0, 0),
        erase(1),
        [&] { set->TextAbsChange(view, Blocks()[0], 0, 10, 12); },
        nullptr,
        nullptr,
        nullptr,
        colour(1, 2),
    });
    // Nine steps: the first fell out of the ring; the three undone ones went with the new step.
    EXPECT_EQ(back, 5);
}

} // namespace
