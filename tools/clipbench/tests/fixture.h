// Helpers of the editor's tests: a temporary program folder laid out as the build lays it out
// (the editor's resource script beside the program, commonui's in the English folder, the INI
// files), the application started in it without a display, and a few drawings.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/kz6font.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/clipbenchapp.h"
#include "tools/clipbench/clipbenchdoc.h"
#include "tools/clipbench/clipbenchview.h"
#include "tools/clipbench/mainframe.h"

namespace cliptest {

// The program folder, one for the whole test program (the resource libraries read their
// pictures from it when first asked): languagepath.ini naming English, the English folder with
// commonui's resources, the editor's script beside the program. Each test gets its own data
// folder, with the library folder and the fonts that the two quorel6.ini files name.
inline TestDir& ProgramDir() {
    static TestDir folder;
    static TestDir* program = [] {
        TestDir* d = &folder;
        d->Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
        const std::string cmd = "cp -r '" + std::string(SUITE_SOURCE_DIR) + "/suite/English' '" + d->Path() +
                                "/' && cp '" + CLIPBENCH_RESOURCES + "'/*.rcs '" + CLIPBENCH_RESOURCES +
                                "'/*.bmp '" + d->Path() + "/'";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
#ifdef PAGESCRIPT_DIR
        for (const char* f : {"pagescript.so", "pagescript.ps"})
            ::symlink((std::string(PAGESCRIPT_DIR) + "/" + f).c_str(), d->Path(f).c_str());
#endif
        return d;
    }();
    return *program;
}

class Folder {
public:
    Folder() {
        TestDir& program = ProgramDir();
        ::mkdir(dir.Path("lib").c_str(), 0755);
        ::mkdir(dir.Path("fonts").c_str(), 0755);
        program.Write("quorel6.ini", "[PROFTUKU]\r\nPATH=" + dir.SuitePath("lib") + "\r\n");
        program.Write("English/quorel6.ini", "[COLOR]\r\nBlack=0,0,0\r\nRed=255,0,0\r\n"
                                             "[FONT TYPE]\r\nChinese=CNFONT,0\r\nWestern=ENFONT,1\r\n"
                                             "[CNFONT]\r\nPATH=" +
                                                 dir.SuitePath("fonts") +
                                                 "\r\nSong=SONG.KZ6,2,3\r\nHidden=HID.KZ6,1,3\r\n"
                                                 "[ENFONT]\r\nPATH=" +
                                                 dir.SuitePath("fonts") + "\r\nRoman=ROMAN.KZ6,2,3\r\n");
        ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
        platform::SetProgramFolder(program.Path());
    }
    ~Folder() { platform::SetProgramFolder(""); }
    TestDir dir;
};

inline void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// The application started in the folder: its frame, the new document's view and document.
class App : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<CClipbenchApp>();
        ASSERT_TRUE(app->InitInstance());
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CClipbenchView*>(frame->GetActiveDocView());
        ASSERT_NE(view, nullptr);
        doc = view->GetClipDoc();
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        Pump();
        app.reset();
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // The state the update handlers give a menu item of the command (routed from the frame,
    // disabled without a handler).
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on != 0; }
        void SetCheck(int c) override { check = c; }
        bool enabled = true;
        int check = 0;
    };
    Probe StateOf(UINT id) {
        Probe p;
        p.m_nID = id;
        p.DoUpdate(frame, TRUE);
        return p;
    }
    bool Enabled(UINT id) { return StateOf(id).enabled; }
    bool Checked(UINT id) { return StateOf(id).check != 0; }

    // A rectangle element on page 0, selected when asked.
    int AddRect(double x0, double y0, double x1, double y1, bool select = true) {
        CRingArray rings;
        rings.AddRectangle(CDPoint(x0, y0), CDPoint(x1, y1), 0);
        const int id = doc->AddGraphElement(rings, 0);
        if (select) doc->m_drawBook.AppendNewSelEleID(id);
        return id;
    }
    int Elements() {
        CWordArray ids;
        doc->m_drawBook.GetAllEleID(ids, 0);
        return int(ids.GetSize());
    }

    // Empty font files (40 high) in the fonts folder: SONG.KZ6 of double-byte codes and ROMAN.KZ6
    // of one-byte codes. False when one could not be made.
    bool CreateSongAndRoman() {
        Kz6Metrics m;
        m.height = 40;
        m.ascent = 32;
        m.maxWidth = 36;
        return Kz6CreateFile(folder.dir.Path("fonts/SONG.KZ6"), KZ6_DOUBLE_BYTE, m) &&
               Kz6CreateFile(folder.dir.Path("fonts/ROMAN.KZ6"), KZ6_ONE_BYTE, m);
    }

    Folder folder;
    std::unique_ptr<CClipbenchApp> app;
    CMainFrame* frame = nullptr;
    CClipbenchView* view = nullptr;
    CClipbenchDoc* doc = nullptr;
};

} // namespace cliptest
