// The font bar through a main window that records what it is sent: face choices into the four
// slots, the font type picker from the last suite face, typed heights in the operator's unit,
// the size lists, the caret's settings in and out, the control layout and the sample popup.
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/dlgslctfont.h"
#include "commonui/dialogs/fonttoolbar.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "drawbook/model/language.h"
#include "drawbook/model/syspara.h"
#include "platform/gdi/dc.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

namespace {

// Checks the font bar from outside: a test acts on its combo boxes, and Recorder, standing in as
// the main window, keeps a copy of each font message the bar sends. The fixture first writes a
// small font suite to disk, and Start then stores the unit and creates the windows, so a test can
// prepare more files between the two. TestBar answers in place of the font picker, which would
// otherwise wait for a user. Other tests compare the bar's own lists, slots, layout and sample
// drawing with expected values.
struct Sent {
    UINT message;
    WPARAM wParam;
    std::vector<BYTE> data; // a copy of the block (the sender frees it after the call)
};

class Recorder : public CWnd {
public:
    std::vector<Sent> sent;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        const BYTE* p = reinterpret_cast<const BYTE*>(lp);
        // The meaning of lParam depends on the message, so each case copies its own length: one
        // double, wParam records of 20 bytes, or the four font slots. The sample message is noted
        // without its data.
        switch (m) {
        case WM_FONTINFOCHANGED:
            sent.push_back({m, wp, std::vector<BYTE>(p, p + sizeof(double))});
            return 0;
        case WM_FONTSTYLECHANGED:
            sent.push_back({m, wp, std::vector<BYTE>(p, p + 20 * wp)});
            return 0;
        case WM_FONTTYPECHANGED:
            sent.push_back({m, wp, std::vector<BYTE>(p, p + 4 * sizeof(FONTSTRUCT))});
            return 0;
        case WM_FONTSAMPLE:
            sent.push_back({m, wp, {}});
            return 0;
        default:
            return CWnd::WindowProc(m, wp, lp);
        }
    }
};

// The picker replaced by the test's answer.
class TestBar : public CFontToolBar {
public:
    int opened = 0;
    int answerType = 0, answerIndex = 0;
    CString answerName;
    // Writes the three results the bar reads after a picker closed with OK, and counts the call so
    // a test can tell whether the picker was asked for.
    int RunSlctFontDialog(CDlgSlctFont& dlg) override {
        ++opened;
        dlg.m_nTypeIndex = answerIndex;
        dlg.m_strFontName = answerName;
        dlg.m_nResultType = answerType;
        return IDOK;
    }
    using CFontToolBar::OnSelchangeCmbfontname;
};

// Copied out with memcpy because the message is held as plain bytes; i picks one of the four
// slots.
FONTSTRUCT Slot(const Sent& s, int i) {
    FONTSTRUCT f;
    std::memcpy(&f, s.data.data() + i * sizeof(FONTSTRUCT), sizeof f);
    return f;
}

std::string Text(CComboBox& box, int i) {
    CString t;
    box.GetLBText(i, t);
    return t.GetString();
}

class FontBar : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        // Two font files are created, syma.kz and songa.hx. The list below also names hidden.hx
        // and gone.hx, which do not exist on disk.
        std::filesystem::create_directories(folder + "/fonts");
        std::ofstream(folder + "/fonts/syma.kz") << "KZ";
        std::ofstream(folder + "/fonts/songa.hx") << "HX";
        // The number after the file name is the use mark: Song Hidden has 1 and stays out of the
        // face list, while Song Gone has 2 and is listed although its file is missing. The English
        // default name is made too long for a slot on purpose.
        std::ofstream(folder + "/English/quorel6.ini")
            << "[FONT TYPE]\r\nSong=SONGLIB,0\r\nSymbols=SYMLIB,3\r\n"
            << "[SONGLIB]\r\nPATH=" << folder << "/fonts\r\nSong A=songa.hx,2,1,Song A\r\n"
            << "Song Hidden=hidden.hx,1,1,x\r\nSong Gone=gone.hx,2,1,x\r\n"
            << "[SYMLIB]\r\nPATH=" << folder << "/fonts\r\nSym A=syma.kz,2,3,x\r\n"
            << "[OPTION]\r\nDEFCHNFONT=Song A\r\nDEFENGFONT=An English face whose name is far too long\r\n";
        app = std::make_unique<CWinApp>("fontbar");
    }
    // Separate from SetUp so that a test can choose the unit and add files first. The order
    // matters: the unit is stored before the bar is created, and the main window exists and is
    // known to the application by then. The factor is the number of millimetres in one unit, for
    // example 10 for cm.
    void Start(double factor = 1, int code = 1, int decimals = 2, const char* name = "mm") {
        CString sys;
        GetSystemParaFileName(sys);
        tagUNITPARA unit{};
        unit.nUnitCode = code;
        unit.dFactor = factor;
        unit.nDecimals = decimals;
        unit.dStep = 0.1;
        std::strcpy(unit.szUnitName, name);
        ASSERT_EQ(WriteSystemPara(sys, 8, &unit), 1);
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 800, 100, nullptr, nullptr));
        app->m_pMainWnd = &main;
        ASSERT_TRUE(bar.Create(&main, WS_CHILD | WS_VISIBLE | CBRS_TOP, 32780));
    }
    void TearDown() override {
        // The bar goes before its parent window, and the application outlives both of them.
        bar.DestroyWindow();
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        UnitFolder::TearDown();
    }
    // SetCurSel does not notify the parent, so the CBN_SELCHANGE that a user's choice would cause
    // is sent by hand.
    void Choose(CComboBox& box, int index) {
        box.SetCurSel(index);
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    }
    std::unique_ptr<CWinApp> app;
    Recorder main;
    TestBar bar;
};

TEST_F(FontBar, StartsOnTheFirstSuiteGroupWithTheDefaultFaces) {
    Start();
    // Two TrueType groups come first, then the two suites of the file, Song and Symbols; group 2
    // is thus the first suite, where the bar starts.
    EXPECT_EQ(bar.m_cmbGroup.GetCount(), 4);
    EXPECT_EQ(Text(bar.m_cmbGroup, 0), "Chinese TrueType");
    EXPECT_EQ(bar.m_cmbGroup.GetItemData(3), 3u);
    EXPECT_EQ(bar.m_cmbGroup.GetCurSel(), 2);
    // faces with use mark 2, then the more-fonts entry
    ASSERT_EQ(bar.m_cmbFace.GetCount(), 3);
    EXPECT_EQ(Text(bar.m_cmbFace, 0), "Song A");
    EXPECT_EQ(Text(bar.m_cmbFace, 1), "Song Gone");
    EXPECT_EQ(Text(bar.m_cmbFace, 2), "More fonts...");
    EXPECT_EQ(bar.m_cmbFace.GetItemData(2), 0u);
    EXPECT_EQ(std::string(bar.m_fonts[0].name), "Song A");
    EXPECT_EQ(bar.m_fonts[0].kind, 1);
    // The long default name is cut to fit the slot instead of running over the fields behind it.
    EXPECT_EQ(std::string(bar.m_fonts[1].name), "An English face whose name is"); // 29 characters
    EXPECT_EQ(bar.m_fonts[1].kind, 2);
    // Kind -1 marks a slot without a face.
    EXPECT_EQ(bar.m_fonts[2].kind, -1);
    EXPECT_EQ(bar.m_cmbLang.GetCount(), 1) << "no language file: the no-language entry alone";
    EXPECT_EQ(Text(bar.m_cmbHeight, bar.m_cmbHeight.GetCurSel()), "40.00mm");
}

TEST_F(FontBar, AShortOrDamagedLanguageFileLeavesTheNoLanguageEntryAlone) {
    // One byte is too short for a header, and the second sample stops soon after its first fields.
    // The length 10 is passed because the literal holds zero bytes, at which the string would
    // otherwise end.
    for (const std::string bytes :
         {std::string("\x65"), std::string("\x65\x00\x00\x00\x05\x00\x00\x00xx", 10)}) {
        std::ofstream(folder + "/English/language.dat", std::ios::binary) << bytes;
        TestBar fresh;
        // The main window is created in the first round and reused in the second.
        ASSERT_TRUE(main.GetSafeHwnd() ||
                    main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 800, 100, nullptr, nullptr));
        app->m_pMainWnd = &main;
        ASSERT_TRUE(fresh.Create(&main, WS_CHILD | CBRS_TOP, 32781));
        EXPECT_EQ(fresh.m_cmbLang.GetCount(), 1) << bytes.size() << " bytes";
        EXPECT_EQ(fresh.m_cmbLang.GetCurSel(), 0);
        fresh.DestroyWindow();
    }
}

TEST_F(FontBar, ADoubleByteLanguageTurnsToTheChineseGroupAndFillsSlotZero) {
    tagLANGUAGEINFO info{};
    info.langId = 0x04;
    info.codeType = 2;
    info.charSet = 1; // any character set: all double-byte families
    std::strcpy(info.name, "Chinese");
    // The language is added before Start, so that it is already stored when the bar fills its
    // language list.
    ASSERT_GE(AddLangInfo(info, nullptr), 0);
    Start();
    ASSERT_EQ(bar.m_cmbLang.GetCount(), 2);
    EXPECT_EQ(Text(bar.m_cmbLang, 1), "Chinese");
    Choose(bar.m_cmbLang, 1);
    // The bar started on group 2, so reaching group 0 is the effect of the language choice.
    EXPECT_EQ(bar.m_cmbGroup.GetCurSel(), 0);
    EXPECT_EQ(bar.m_fonts[0].langId, 0x04);
    EXPECT_EQ(bar.m_fonts[0].codeType, 2);
    EXPECT_EQ(std::string(bar.m_fonts[0].langName), "Chinese");
    EXPECT_EQ(bar.m_cmbFace.GetCurSel(), -1) << "the face selection is cleared";
    // A language alone changes the slot but sends no message; that waits for a face.
    EXPECT_TRUE(main.sent.empty());
    // back to no language: the language fields of both slots are reset
    Choose(bar.m_cmbLang, 0);
    EXPECT_EQ(bar.m_fonts[0].langId, 0);
    EXPECT_EQ(bar.m_fonts[0].charSet, 1);
}

TEST_F(FontBar, FaceChoicesFillTheirSlots) {
    Start();
    const std::string song = "\xCB\xCE\xCC\xE5"; // a double-byte face name
    // The group is set without a notification, so the bar does not refill the face list and the
    // test can put in a face of its own, whatever fonts the machine has.
    bar.m_cmbGroup.SetCurSel(0);
    bar.m_cmbFace.ResetContent();
    bar.m_cmbFace.AddString(song.c_str());
    Choose(bar.m_cmbFace, 0);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, UINT(WM_FONTTYPECHANGED));
    EXPECT_EQ(main.sent[0].wParam, 0u);
    FONTSTRUCT s0 = Slot(main.sent[0], 0), s1 = Slot(main.sent[0], 1);
    EXPECT_EQ(std::string(s0.name), song);
    EXPECT_EQ(s0.kind, 0);
    EXPECT_EQ(s0.active, 1);
    // The name is copied to slot 1, but kind -1 and active 0 show that the slot is not in use.
    EXPECT_EQ(std::string(s1.name), song) << "slot 1 keeps a copy of the name";
    EXPECT_EQ(s1.kind, -1);
    EXPECT_EQ(s1.active, 0);

    // a single-byte face leaves slot 0 as it was
    bar.m_cmbGroup.SetCurSel(1);
    bar.m_cmbFace.ResetContent();
    bar.m_cmbFace.AddString("DejaVu Sans");
    Choose(bar.m_cmbFace, 0);
    ASSERT_EQ(main.sent.size(), 2u);
    s0 = Slot(main.sent[1], 0), s1 = Slot(main.sent[1], 1);
    // The western face went to slot 1 alone; slot 0 still has the double-byte face from the first
    // choice.
    EXPECT_EQ(std::string(s0.name), song);
    EXPECT_EQ(s0.kind, 0);
    EXPECT_EQ(std::string(s1.name), "DejaVu Sans");
    EXPECT_EQ(s1.kind, 0);
    EXPECT_EQ(s1.active, 1);

    // a kind-3 suite face goes to slot 2, sent with wParam 0
    Choose(bar.m_cmbGroup, 3);
    ASSERT_EQ(bar.m_cmbFace.GetCount(), 2);
    Choose(bar.m_cmbFace, 0);
    ASSERT_EQ(main.sent.size(), 3u);
    EXPECT_EQ(main.sent[2].wParam, 0u);
    const FONTSTRUCT s2 = Slot(main.sent[2], 2);
    EXPECT_EQ(std::string(s2.name), "Sym A");
    // For the suite groups the kind is the group index less one, so group 3 gives 2.
    EXPECT_EQ(s2.kind, 2);
    EXPECT_EQ(s2.active, 1);
    EXPECT_EQ(bar.opened, 0);
}

TEST_F(FontBar, TheLastSuiteFaceOpensThePickerWhoseKindThreeChoiceGoesToSlotThree) {
    Start();
    bar.answerIndex = 3;
    bar.answerName = "Sym A";
    bar.answerType = 3;
    // The last entry of a suite list is no face but the way to the picker, so this choice ends in
    // RunSlctFontDialog.
    Choose(bar.m_cmbFace, bar.m_cmbFace.GetCount() - 1);
    EXPECT_EQ(bar.opened, 1);
    ASSERT_EQ(main.sent.size(), 1u);
    // Through the picker the symbol face lands in slot 3, whereas the same face chosen from the
    // list goes to slot 2 with wParam 0.
    EXPECT_EQ(main.sent[0].wParam, 3u);
    const FONTSTRUCT s3 = Slot(main.sent[0], 3);
    EXPECT_EQ(std::string(s3.name), "Sym A");
    EXPECT_EQ(s3.kind, 2);
    EXPECT_EQ(s3.active, 1);
    // The bar was on group 2 and follows the picked face to its own group.
    EXPECT_EQ(bar.m_cmbGroup.GetCurSel(), 3);
    EXPECT_EQ(Text(bar.m_cmbFace, bar.m_cmbFace.GetCurSel()), "Sym A");

    // result type 2 fills slots 0 and 1 and is sent as slot 0
    bar.answerIndex = 2;
    bar.answerName = "Song A";
    bar.answerType = 2;
    // Returning to the Song group sends nothing, so the face choice after it accounts for the
    // second message.
    Choose(bar.m_cmbGroup, 2);
    Choose(bar.m_cmbFace, bar.m_cmbFace.GetCount() - 1);
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[1].wParam, 0u);
    EXPECT_EQ(std::string(Slot(main.sent[1], 1).name), "Song A");
    EXPECT_EQ(Slot(main.sent[1], 1).kind, 1);
    EXPECT_EQ(Slot(main.sent[1], 0).active, 1);
}

TEST_F(FontBar, AMissingSuiteFaceFileShowsItsTextAndSendsNothing) {
    Start();
    // The answer is prepared before the choice, because the message box opens inside the call and
    // would otherwise wait.
    hook->AnswerBox(IDOK);
    Choose(bar.m_cmbFace, 1); // Song Gone
    EXPECT_TRUE(main.sent.empty());
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(std::string(hook->Boxes()[0].text.GetString()), "The font file is missing");
}

TEST_F(FontBar, AHeightTypedInTheUnitSendsTwoRecordsAndShowsItInBothCombos) {
    Start(10, 2, 2, "cm");
    bar.m_cmbHeight.SetWindowText("12");
    // Enter is given to PreTranslateMessage by hand, as no message loop runs here. The bar tells
    // the two size boxes apart by the window handle in the message.
    MSG msg{};
    msg.hwnd = bar.m_cmbHeight.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    bar.PreTranslateMessage(&msg);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, UINT(WM_FONTSTYLECHANGED));
    EXPECT_EQ(main.sent[0].wParam, 2u);
    std::vector<BYTE> want(40, 0);
    const double mm = 120;
    // Two records of 20 bytes, code 11 first and code 10 second, both with 12 cm as 120 mm. A
    // height typed in sets the width as well, so the values are equal.
    want[0] = 11;
    std::memcpy(&want[4], &mm, 8);
    want[20] = 10;
    std::memcpy(&want[24], &mm, 8);
    EXPECT_EQ(main.sent[0].data, want);
    EXPECT_EQ(bar.m_dHeight, 120);
    EXPECT_EQ(bar.m_dWidth, 120);
    for (CComboBox* box : {&bar.m_cmbHeight, &bar.m_cmbWidth}) {
        EXPECT_EQ(Text(*box, 0), "12.00cm") << "inserted at the top";
        // Item data is in hundredths of a millimetre: 12 cm is 120 mm, stored as 12000.
        EXPECT_EQ(box->GetItemData(0), 12000u);
        EXPECT_EQ(box->GetCurSel(), 0);
    }
    // a width typed alone goes out as the width
    bar.m_cmbWidth.SetWindowText("3.5");
    msg.hwnd = bar.m_cmbWidth.GetSafeHwnd();
    bar.PreTranslateMessage(&msg);
    ASSERT_EQ(main.sent.size(), 2u);
    EXPECT_EQ(main.sent[1].message, UINT(WM_FONTINFOCHANGED));
    // Code 11 belongs to the width, here sent alone as one double: 3.5 cm is 35 mm.
    EXPECT_EQ(main.sent[1].wParam, 11u);
    double w = 0;
    std::memcpy(&w, main.sent[1].data.data(), 8);
    EXPECT_EQ(w, 35);
    // Enter elsewhere sends nothing
    msg.hwnd = bar.m_cmbFace.GetSafeHwnd();
    bar.PreTranslateMessage(&msg);
    EXPECT_EQ(main.sent.size(), 2u);
}

TEST_F(FontBar, SizeListsInInchesAndInMillimetres) {
    Start(25.4, 4, 1, "in");
    const char* inches[10] = {"0.1in", "0.2in",  "0.5in",  "1.0in",  "2.0in",
                              "5.0in", "10.0in", "20.0in", "50.0in", "100.0in"};
    const double values[10] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
    // the current size (40 mm) sits on top
    ASSERT_EQ(bar.m_cmbHeight.GetCount(), 11);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Text(bar.m_cmbHeight, i + 1), inches[i]);
        // The cast cuts off the fraction, so a product just under a whole number loses one. The
        // expected value is therefore computed, not written down; 1 inch gives 2540.
        EXPECT_EQ(bar.m_cmbHeight.GetItemData(i + 1), DWORD(values[i] * 25.4 * 100));
    }
    // choosing an entry sets height and width from its data
    Choose(bar.m_cmbHeight, 4);
    EXPECT_DOUBLE_EQ(bar.m_dHeight, 25.4);
    EXPECT_DOUBLE_EQ(bar.m_dWidth, 25.4);
    // A width choice changes the width alone: 0.1 inch is 2.54 mm.
    Choose(bar.m_cmbWidth, 1);
    EXPECT_DOUBLE_EQ(bar.m_dWidth, 2.54);
}

TEST_F(FontBar, MillimetreListsInAnotherUnit) {
    Start(10, 2, 1, "cm");
    const char* cm[10] = {"0.1cm", "0.2cm",  "0.5cm",  "1.0cm",  "2.0cm",
                          "5.0cm", "10.0cm", "20.0cm", "50.0cm", "100.0cm"};
    // Hundredths of a millimetre again: 0.1 cm is 1 mm, so 100, and 100 cm is 100000.
    const DWORD data[10] = {100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Text(bar.m_cmbWidth, i + 1), cm[i]);
        EXPECT_EQ(bar.m_cmbWidth.GetItemData(i + 1), data[i]);
    }
}

TEST_F(FontBar, TheCaretsSettingsGoInAndTheBarsComeOut) {
    Start();
    EDITINFO in{};
    in.height = 7.5;
    in.width = 5;
    in.code = 0xB0A1;
    // A negative index has to empty slot 1 even though a face name and kind 0 are filled in for it
    // below.
    in.font[1] = -1;
    in.spare14 = 77;
    for (FONTSTRUCT& f : in.fonts)
        f.kind = -1;
    std::strcpy(in.fonts[0].name, "Sym A");
    in.fonts[0].kind = 2;
    std::strcpy(in.fonts[1].name, "DejaVu Sans");
    in.fonts[1].kind = 0;
    bar.ChangeFontInfo(&in);
    EXPECT_EQ(bar.m_fonts[1].kind, -1) << "its font index is negative";
    EXPECT_EQ(bar.m_cmbGroup.GetCurSel(), 3) << "a double-byte code shows slot 0: type 2 is group 3";
    EXPECT_EQ(Text(bar.m_cmbFace, bar.m_cmbFace.GetCurSel()), "Sym A");
    EXPECT_EQ(Text(bar.m_cmbHeight, bar.m_cmbHeight.GetCurSel()), "7.50mm");

    EDITINFO out{};
    // One text that is no number and one that is, so both ways of reading a size box are covered
    // in a single call.
    bar.m_cmbHeight.SetWindowText("abc");
    bar.m_cmbWidth.SetWindowText("6");
    bar.GetFontInfo(&out);
    EXPECT_EQ(out.height, 7.5) << "a text that is no number keeps the height";
    EXPECT_EQ(out.width, 6);
    EXPECT_EQ(out.border, -10000.0);
    // The block was zeroed before the call, so 77 shows that the bar keeps fields it does not use
    // itself and hands them back.
    EXPECT_EQ(out.spare14, 77);
    for (int f : out.font)
        EXPECT_EQ(f, -1);
    // The four slots are compared byte for byte, not just by name.
    EXPECT_EQ(std::memcmp(out.fonts, bar.m_fonts, sizeof out.fonts), 0);
    EXPECT_EQ(std::string(out.fonts[0].name), "Sym A");
}

TEST_F(FontBar, ControlsSitInTheirSlotsCentredVertically) {
    Start();
    // Fourteen buttons, since the places below reach up to index 12.
    std::vector<UINT> ids(14, 0);
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = 40000 + UINT(i);
    ASSERT_TRUE(bar.SetButtons(ids.data(), int(ids.size())));
    // Comes after SetButtons, because it widens and fills places that must exist by then.
    bar.SetItemRect();
    struct Place {
        int index;
        CWnd* ctrl;
        int width;
    } places[] = {{0, &bar.m_cmbLang, 80},   {2, &bar.m_cmbGroup, 112}, {4, &bar.m_cmbFace, 112},
                  {8, &bar.m_stcHeight, 16}, {9, &bar.m_cmbHeight, 96}, {11, &bar.m_stcWidth, 16},
                  {12, &bar.m_cmbWidth, 96}};
    for (const Place& s : places) {
        CRect item, win;
        bar.GetItemRect(s.index, &item);
        s.ctrl->GetWindowRect(&win);
        // The window rectangle is in screen coordinates and the item rectangle in the bar's own,
        // so the first is converted before they are compared.
        bar.ScreenToClient(&win);
        EXPECT_EQ(item.Width(), s.width) << s.index;
        EXPECT_EQ(win.left, item.left) << s.index;
        EXPECT_EQ(win.top, item.top + (item.Height() - win.Height()) / 2) << s.index;
        EXPECT_TRUE(s.ctrl->GetStyle() & WS_VISIBLE) << s.index;
    }
    // the slots between keep their buttons
    CRect plain;
    // Place 1 has no control in it and therefore keeps the normal button width.
    bar.GetItemRect(1, &plain);
    EXPECT_EQ(plain.Width(), bar.GetButtonSize().cx);
}

TEST_F(FontBar, TheSamplePopupDrawsOutlinesOnYellowOrTheMissingFileText) {
    Start();
    CShowFontStyleWnd& wnd = bar.m_wndStyle;
    ASSERT_TRUE(wnd.GetSafeHwnd());
    CRect rc;
    wnd.GetClientRect(&rc);
    // The popup is 160 wide, and its border takes one pixel on either side.
    EXPECT_EQ(rc.Width(), 160 - 2);
    EXPECT_FALSE(wnd.IsWindowVisible());
    auto draw = [&](const char* face, int kind, int group) {
        QImage img(160, 40, QImage::Format_RGB32);
        // Starting from black proves that the yellow ground is painted by DrawFontSample and not
        // left from the image.
        img.fill(qRgb(0, 0, 0));
        CDC dc;
        dc.AttachSurface(&img);
        CString f(face);
        wnd.m_strFace = f;
        wnd.m_nKind = kind;
        wnd.m_nGroup = group;
        wnd.DrawFontSample(&dc, CRect(0, 0, 160, 40));
        return img;
    };
    // a missing suite face file: the text alone on yellow, after the sample message
    main.sent.clear();
    const QImage missing = draw("Song Gone", 0, 2);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].message, UINT(WM_FONTSAMPLE));
    // The expected picture is drawn by hand with the same text call, and the images are compared
    // pixel by pixel, so a change of position, text or ground colour shows up.
    QImage text(160, 40, QImage::Format_RGB32);
    text.fill(qRgb(255, 255, 0));
    {
        CDC dc;
        dc.AttachSurface(&text);
        dc.TextOut(10, 10, CString("The font file is missing"));
    }
    EXPECT_EQ(missing, text);

    // a single-byte TrueType group: "AaBbCc" in red outlines fitted into the area
    const QImage western = draw("DejaVu Sans", 1, 1);
    QImage hand(160, 40, QImage::Format_RGB32);
    hand.fill(qRgb(255, 255, 0));
    {
        CDC dc;
        dc.AttachSurface(&hand);
        CFont font;
        font.CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS,
                        PROOF_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
        dc.SelectObject(&font);
        CRingArray rings;
        const char* s = "AaBbCc";
        // Takes the outlines of the six letters as rings instead of writing text, just to have the
        // same shapes to scale as the popup draws.
        GetTTFTextBorder(rings, &dc, tagPOINT{0, 0}, reinterpret_cast<const unsigned char*>(s), 6);
        const CDRect box = rings.GetOutRect();
        // The smaller ratio fits the whole text into 160 by 40 without distorting it; the line
        // after it shares the space left over equally on both sides.
        const double scale = std::min(160 / box.Width(), 40 / box.Height());
        CPoint origin(int((160 - box.Width() * scale) / 2), int((40 - box.Height() * scale) / 2));
        CDPoint offset(box.left, box.top);
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&red);
        // Without the null brush the letters would be filled; the sample has outlines alone.
        dc.SelectStockObject(NULL_BRUSH);
        rings.Draw(&dc, origin, offset, scale, scale);
    }
    EXPECT_EQ(western, hand);
    EXPECT_NE(draw("DejaVu Sans", 0, 1), hand) << "another kind writes the other sample";
}

} // namespace

namespace {

TEST_F(FontBar, WhileTheFaceListIsOpenTheSampleFollowsItsCurrentEntryButNotTheLast) {
    Start();
    Choose(bar.m_cmbGroup, 1); // the Western TrueType faces
    CFontListCmbBox& faces = bar.m_cmbFace;
    const int n = faces.GetCount();
    // The test later starts from entry n - 3, so fewer than three faces would give a negative
    // index.
    ASSERT_GE(n, 3);
    CShowFontStyleWnd& sample = bar.m_wndStyle;
    faces.SetCurSel(0);
    faces.ShowDropDown(TRUE);
    EXPECT_EQ(std::string(sample.m_strFace), Text(faces, 0));
    EXPECT_TRUE(sample.IsWindowVisible());
    CRect combo, popup;
    faces.GetWindowRect(&combo);
    sample.GetWindowRect(&popup);
    // The sample stands beside the combo box, one pixel to the right and level with its top, so it
    // does not cover the list.
    EXPECT_EQ(popup.left, combo.right + 1);
    EXPECT_EQ(popup.top, combo.top);
    // The list's current entry moves: the sample follows.
    faces.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(faces.GetCurSel(), 1);
    EXPECT_EQ(std::string(sample.m_strFace), Text(faces, 1));
    // Onto the last entry: the sample stays with the one before.
    faces.SetCurSel(n - 3);
    // The walk goes from n - 3 to n - 2, the last real face, which the sample still shows. The
    // next key reaches n - 1, the more-fonts entry, which has no face to draw, so the sample stays
    // as it was.
    faces.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(std::string(sample.m_strFace), Text(faces, n - 2));
    faces.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(faces.GetCurSel(), n - 1);
    EXPECT_EQ(std::string(sample.m_strFace), Text(faces, n - 2));
    faces.ShowDropDown(FALSE);
    EXPECT_FALSE(sample.IsWindowVisible());
    // Closed: moving the selection leaves the sample alone.
    faces.SetCurSel(0);
    // The sample still names the face from before the list closed, although the selection is now
    // near the top.
    faces.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(std::string(sample.m_strFace), Text(faces, n - 2));
}

TEST_F(FontBar, TheFaceListWritesRedAndTheOtherControlsGreen) {
    Start();
    // The image is there just to give the device context a surface; the test reads the text colour
    // that the handlers leave in it.
    QImage img(8, 8, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&img);
    // The list asks its own combo box for colours, so this message goes to the face box, while the
    // one for the label goes to the bar as its parent.
    bar.m_cmbFace.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                              reinterpret_cast<LPARAM>(bar.m_cmbFace.GetSafeHwnd()));
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    bar.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                    reinterpret_cast<LPARAM>(bar.m_stcHeight.GetSafeHwnd()));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 128, 0));
}

} // namespace
