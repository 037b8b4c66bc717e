// A drawing with its undo journal and the test host view for the text commands: the view answers
// the page rectangle (page) and passes the font query to the main window, and every command runs
// as one undo step.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/tests/textfixture.h"
#include "drawbook/text/tests/gbkdecode.h"
#include "drawbook/text/tests/hostview.h"

class TextCommandHost : public TextSetTest {
protected:
    void SetUp() override {
        TextSetTest::SetUp();
        undo = std::make_unique<CUndoRedo>();
        undo->SetRelCollect(book.get());
        book->SetUndoRedo(undo.get());
        tagLANGUAGEINFO l = Language();
        font = book->GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        host = std::make_unique<texthost::Host>(book.get());
        view = host->view.get();
        view->pageFrom = &page;
        set->SetActive(1);
    }
    void TearDown() override {
        host.reset();
        book->SetUndoRedo(nullptr);
        TextSetTest::TearDown();
    }

    // A block at point holding text (GBK bytes), typed in one insertion.
    int NewBlock(const char* text, CDPoint at = CDPoint(10, 10), double size = 10) {
        EDITINFO& cur = set->GetCurrEditInfo();
        cur = FontEdit(font, size, size);
        host->main.choice = cur;
        const int block = set->AddNewTextBlock(view, nullptr, 0, at);
        if (text && *text) set->InsertNewString(view, &cur, text);
        return block;
    }
    // One undo step around fn.
    template <class Fn> void Step(Fn fn) {
        CDPoint origin;
        undo->StartANewUndo(origin, 1);
        fn();
        undo->EndANewUndo();
    }
    std::string Body() { return WriteBody(*book); }
    std::string Text(int block) {
        CString s;
        set->GetTextPara(block, s);
        return std::string(s.GetString(), size_t(s.GetLength()));
    }

    std::unique_ptr<CUndoRedo> undo;
    int font = 0;
    CDRect page = CDRect(0, 0, 200, 100);
    std::unique_ptr<texthost::Host> host;
    texthost::HostView* view = nullptr;
};
