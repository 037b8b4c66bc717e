// Scripted editing sessions through the host view and the drawing's handlers in text mode: keys
// and GBK WM_CHAR bytes posted to the real queue, in horizontal, vertical, right-to-left and
// curve blocks. At each checkpoint the document body matches its committed golden (tests/data/
// sessions.txt; SUITE_UPDATE_GOLDENS=1 writes it again), the text is the one typed, and the
// memory bitmap left by the partial redraws equals the page drawn afresh.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/text/tests/caretfixture.h"
#include "drawbook/text/tests/gbkdecode.h"
#include "drawbook/text/tests/hostview.h"
#include "platform/base/file.h"
#include "platform/ui/clipboard.h"

namespace {

using texthost::Host;
using texthost::HostView;

struct Step {
    enum Kind { Type, Key, Shifted, Check, Export } kind;
    std::string text; // typed bytes, or the checkpoint's name
    UINT key = 0;
    std::string expect; // the block's text at a checkpoint
};

Step T(std::string s) {
    return {Step::Type, std::move(s)};
}
Step K(UINT vk, int times = 1) {
    Step s{Step::Key, "", vk};
    s.text = std::to_string(times);
    return s;
}
Step S(UINT vk) {
    return {Step::Shifted, "", vk};
}
Step C(std::string name, std::string expect) {
    return {Step::Check, std::move(name), 0, std::move(expect)};
}
// The plain-text export and the block copied to the clipboard, decoded by python3's gbk codec,
// give utf8 (each followed by CR LF in the export, paragraph ends as CR LF in both).
Step X(std::string utf8) {
    return {Step::Export, "", 0, std::move(utf8)};
}

uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string GoldenPath() {
    return std::string(SUITE_TEST_DATA) + "/sessions.txt";
}
std::map<std::string, std::string> ReadGoldens() {
    std::map<std::string, std::string> out;
    std::ifstream in(GoldenPath());
    std::string name, value;
    while (in >> name >> value)
        out[name] = value;
    return out;
}

class Session : public CaretTest {
protected:
    void SetUp() override {
        CaretTest::SetUp();
        host = std::make_unique<Host>(book.get());
        view = host->view.get();
        host->main.choice = Edit(8);
        goldens = ReadGoldens();
        update = std::getenv("SUITE_UPDATE_GOLDENS") != nullptr;
    }
    void TearDown() override {
        if (update) {
            std::map<std::string, std::string> all = ReadGoldens();
            for (auto& [k, v] : written)
                all[k] = v;
            std::ofstream out(GoldenPath());
            for (auto& [k, v] : all)
                out << k << ' ' << v << '\n';
        }
        host.reset();
        CaretTest::TearDown();
    }

    // Runs the steps on block, the caret clicked onto its first character.
    void Run(const std::string& name, int block, const std::vector<Step>& steps) {
        view->FullRedraw();
        EDITINFO first = Before(block, 0);
        const CDRect box = words().GetWordOutRect(first.chunk, first.record, &first, nullptr);
        view->Click(
            CDPoint((box.left + box.right) / 2 - (box.right - box.left) * 0.3, (box.top + box.bottom) / 2));
        view->PostKey(VK_HOME);
        view->Pump();
        ASSERT_EQ(set->GetActiveStatus(), 1);
        for (const Step& s : steps) {
            switch (s.kind) {
            case Step::Type:
                view->PostText(s.text);
                break;
            case Step::Key:
                for (int k = 0; k < std::stoi(s.text); ++k)
                    view->PostKey(s.key);
                break;
            case Step::Shifted:
                view->PostShifted(s.key);
                break;
            case Step::Export: {
                view->Pump();
                CMemFile file;
                ASSERT_EQ(set->WriteToTxt(file), 1);
                std::string bytes(size_t(file.GetLength()), '\0');
                file.SeekToBegin();
                file.Read(bytes.data(), UINT(bytes.size()));
                EXPECT_EQ(DecodeGbk(bytes), s.expect + "\r\n") << name << " export";
                // The whole block copied, its selection put back as it was.
                const EDITINFO a = set->GetSelStart(), b = set->GetSelEnd();
                const int selected = set->IsSelected();
                set->SetSelected(1);
                set->SetBlockAllSelect(block);
                CTextSet clip(nullptr);
                set->CopySelWordTo(&clip);
                EXPECT_EQ(DecodeGbk(platform::ui::ClipboardBytes(CF_TEXT).c_str()), s.expect)
                    << name << " clipboard";
                set->GetSelStart() = a;
                set->GetSelEnd() = b;
                set->SetSelected(selected);
                break;
            }
            case Step::Check: {
                view->Pump();
                const std::string key = name + "." + s.text;
                EXPECT_EQ(ChainGbk(words(), set->GetWordStartIndex(block)), s.expect) << key;
                texthost::Bitmap fresh(HostView::kWidth, HostView::kHeight);
                // The highlight is on the window only: the memory bitmap holds the text.
                view->FullRedrawInto(fresh);
                {
                    const auto a = view->memory.Pixels(), b = fresh.Pixels();
                    int n = 0;
                    CRect d(10000, 10000, -1, -1);
                    for (int i = 0; i < int(a.size()); ++i)
                        if (a[size_t(i)] != b[size_t(i)]) {
                            ++n;
                            const int x = i % HostView::kWidth, y = i / HostView::kWidth;
                            d.left = std::min<int>(d.left, x);
                            d.top = std::min<int>(d.top, y);
                            d.right = std::max<int>(d.right, x + 1);
                            d.bottom = std::max<int>(d.bottom, y + 1);
                        }
                    EXPECT_EQ(n, 0) << key << " differs in " << d.left << " " << d.top << " " << d.right
                                    << " " << d.bottom;
                }
                std::ostringstream hash;
                hash << std::hex << Fnv(WriteBody(*book));
                if (update)
                    written[key] = hash.str();
                else
                    EXPECT_EQ(goldens[key], hash.str()) << key;
                break;
            }
            }
        }
    }

    std::unique_ptr<Host> host;
    HostView* view = nullptr;
    std::map<std::string, std::string> goldens, written;
    bool update = false;
};

// Typing, arrows and Shift selection, with the keys that step forward and back in reading order
// and the two that cross rows; the selection is typed over only once content commands exist, so
// it is left with a cross key first.
std::vector<Step> Script(UINT forward, UINT back, UINT cross1, UINT cross2) {
    return {
        T("Hi "),
        C("typed", "Hi Sign"),
        K(VK_END),
        T("\xD6\xD0\xCE\xC4"), // GBK for two Chinese characters
        C("end", "Hi Sign\xD6\xD0\xCE\xC4"),
        K(VK_HOME),
        K(forward, 2),
        T("!"),
        C("arrows", "Hi! Sign\xD6\xD0\xCE\xC4"),
        K(back),
        S(forward),
        S(forward),
        C("selected", "Hi! Sign\xD6\xD0\xCE\xC4"),
        K(cross1),
        K(cross2),
        T("\x0d"),
        T("ok"),
        C("return", "Hi! \x0dokSign\xD6\xD0\xCE\xC4"),
        X("Hi! \r\nokSign\u4E2D\u6587"),
    };
}

TEST_F(Session, Horizontal) {
    Run("horizontal", Make("Sign", CDRect(20, 20, 200, 120), 0, 0, 8),
        Script(VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP));
}

TEST_F(Session, RightToLeft) {
    Run("righttoleft", Make("Sign", CDRect(20, 20, 200, 120), kTextReversed, 0, 8),
        Script(VK_LEFT, VK_RIGHT, VK_DOWN, VK_UP));
}

TEST_F(Session, Vertical) {
    Run("vertical", Make("Sign", CDRect(20, 20, 200, 140), kTextVertical | kTextReversed, 0, 8),
        Script(VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT));
}

TEST_F(Session, Curve) {
    CDPoint centre(110, 80);
    tagELEATTRIBUTE attr{0, 0, 0};
    const int graph = book->GetGraphSet()->AddEllipse(0, centre, 50, 50, 0, &attr);
    const int block = Make("Sign", CDRect(20, 20, 200, 120), 0, 0, 8);
    tagCURVELAYOUTPARA layout{};
    layout.kind = 1;
    CDRect rect(60, 30, 160, 130);
    ASSERT_EQ(set->SetCurveLayout(block, rect, graph, layout), block);
    // Along a curve Down and Up stay where they are.
    Run("curve", block, Script(VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP));
}

// A word typed on at a row's end is carried to the next row: the row it left is cleared in the
// memory bitmap, as a full redraw shows it, after every keystroke.
TEST_F(Session, AWordCarriedToTheNextRowLeavesItsRowCleared) {
    const int block = Make("ab cd", CDRect(20, 20, 70, 140), 0, 0, 8);
    view->FullRedraw();
    EDITINFO first = Before(block, 0);
    const CDRect box = words().GetWordOutRect(first.chunk, first.record, &first, nullptr);
    view->Click(CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    view->PostKey(VK_END);
    view->Pump();
    int rowsBefore = -1, carried = 0;
    for (int k = 0; k < 24; ++k) {
        view->PostChar('e');
        view->Pump();
        texthost::Bitmap fresh(HostView::kWidth, HostView::kHeight);
        view->FullRedrawInto(fresh);
        EXPECT_TRUE(view->memory.Pixels() == fresh.Pixels()) << "after " << k + 1 << " letters";
        CDWordArray columns, rows;
        set->GetColumns(block, columns);
        set->GetRows(int(columns[0]), rows);
        if (rowsBefore >= 0 && int(rows.GetSize()) > rowsBefore) ++carried;
        rowsBefore = int(rows.GetSize());
    }
    EXPECT_GE(carried, 1); // the word did wrap
}

TEST_F(Session, DeletionUndoFontsAndClipboard) {
    CUndoRedo undo;
    undo.SetRelCollect(book.get());
    book->SetUndoRedo(&undo);
    const int block = Make("Sign", CDRect(20, 20, 200, 120), 0, 0, 8);
    Run("content", block,
        {
            T("AB"),
            K(VK_BACK),
            C("backspace", "ASign"),
            K(VK_DELETE),
            C("delete", "Aign"),
            S(VK_RIGHT),
            S(VK_RIGHT),
            T("x"),
            C("overtyped", "Axn"),
            X("Axn"),
        });
    // Each deletion key is one step of the journal: undone in turn, then redone.
    const auto text = [&] { return ChainGbk(words(), set->GetWordStartIndex(block)); };
    std::vector<std::string> seen{text()};
    for (int k = 0; k < 2; ++k) {
        undo.DoUndo();
        seen.push_back(text());
    }
    for (int k = 0; k < 2; ++k) {
        undo.DoRedo();
        seen.push_back(text());
    }
    // The typing after Delete joins its step (typing opens none of its own).
    EXPECT_EQ(seen, (std::vector<std::string>{"Axn", "ASign", "ABSign", "ASign", "Axn"}));
    // A colour over the whole block as one step: the body changes and undo gives it back byte
    // for byte.
    const std::string before = WriteBody(*book);
    CDPoint origin(0, 0);
    undo.StartANewUndo(origin, 1);
    set->SetSelected(1);
    set->SetBlockAllSelect(block);
    EXPECT_EQ(set->ChangeColor(view, 5, 0), 1);
    undo.EndANewUndo();
    EXPECT_NE(WriteBody(*book), before);
    ASSERT_FALSE(view->updates.empty());
    EXPECT_EQ(view->updates.back().hint, 2);
    EXPECT_FALSE(view->updates.back().box.IsRectEmpty());
    undo.DoUndo();
    EXPECT_EQ(WriteBody(*book), before);
    book->SetUndoRedo(nullptr);
}

} // namespace
