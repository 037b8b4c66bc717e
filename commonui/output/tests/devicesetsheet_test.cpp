// The device setup sheet's buttons and result codes, and the naming dialog's lists.
#include "commonui/output/devicesetsheet.h"

#include <algorithm>
#include <cstring>

#include "commonui/output/cfgfilepages.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/gravefilestore.h"
#include "commonui/output/tests/devicesetupfolder.h"

namespace {

// What a button looked like while the sheet was open; left is in screen coordinates, which is
// enough to compare the buttons with each other.
struct Button {
    int id;
    std::string text;
    LONG left;
};

class DeviceSetSheet : public DeviceSetupFolder {};

TEST_F(DeviceSetSheet, ButtonsReadOkCancelSaveAsNewSaveAndEachSetsItsResult) {
    const struct Case {
        int press;
        INT_PTR result;
        // Both save buttons end the sheet with IDOK like the OK button, so a caller can tell the
        // three apart only by m_nResultCode.
        int code;
    } cases[] = {
        {IDOK, IDOK, 0}, {IDCANCEL, IDCANCEL, 0}, {IDC_SHEET_SAVE, IDOK, 1}, {IDC_SHEET_SAVE_NEW, IDOK, 2}};
    for (const Case& c : cases) {
        CDeviceSetSheet sheet(IDS_SHEET_GRAVEFILE);
        CPageCfgFileStand page;
        page.m_strHead = "kept";
        sheet.AddPage(&page);
        std::vector<Button> buttons;
        hook->Call([&](HWND d) {
            for (int id : {IDOK, IDCANCEL, IDC_SHEET_SAVE_NEW, IDC_SHEET_SAVE}) {
                const HWND b = ::GetDlgItem(d, id);
                // A failed ASSERT leaves only this lambda and not the test, so the check for four
                // buttons after DoModal stops the test in that case.
                ASSERT_NE(b, nullptr) << id;
                RECT r;
                ::GetWindowRect(b, &r);
                buttons.push_back({id, ItemText(d, id), r.left});
            }
            // No control may keep the Apply button's standard id, since that button now carries an
            // id of the sheet's own.
            EXPECT_EQ(::GetDlgItem(d, ID_APPLY_NOW), nullptr);
            // A property sheet's Apply button normally starts disabled until a page reports a
            // change; this one must be usable from the start.
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(d, IDC_SHEET_SAVE_NEW)));
        });
        hook->Press(c.press);
        EXPECT_EQ(sheet.DoModal(), c.result) << c.press;
        EXPECT_EQ(sheet.m_nResultCode, c.code) << c.press;
        ASSERT_EQ(buttons.size(), 4u);
        // Left to right: OK, Cancel, the former Apply button (string 131), the new one (130).
        for (size_t i = 1; i < buttons.size(); ++i)
            EXPECT_LT(buttons[i - 1].left, buttons[i].left) << i;
        EXPECT_EQ(buttons[2].text, "Save as New");
        EXPECT_EQ(buttons[3].text, "Save");
        // Equal steps: each button moved one place.
        EXPECT_EQ(buttons[1].left - buttons[0].left, buttons[3].left - buttons[2].left);
    }
}

TEST_F(DeviceSetSheet, SaveRunsEveryShownPageAndCancelTakesNothing) {
    WriteDialogIni();
    for (int press : {IDC_SHEET_SAVE, IDCANCEL}) {
        CDeviceSetSheet sheet(IDS_SHEET_GRAVEFILE);
        CPageCfgFileStand page;
        sheet.AddPage(&page);
        hook->SetCheck(IDC_CFG_RUNPROG, 1);
        hook->SetText(IDC_CFG_PROGPATH, "/opt/post/run");
        hook->Press(press);
        sheet.DoModal();
        // The typed path reaches the page's member only through Save; Cancel leaves the member as
        // the page was created.
        EXPECT_EQ(std::string(page.m_strProgram), press == IDCANCEL ? "" : "/opt/post/run") << press;
    }
}

TEST_F(DeviceSetSheet, NamingDialogListsTheConfigurationMakersAndTheirModels) {
    tagGRAVEFILEPARA a{}, b{}, c{};
    std::strcpy(a.szMakerName, "Ardel");
    std::strcpy(a.szConfigName, "mill");
    std::strcpy(b.szMakerName, "Brisk");
    std::strcpy(b.szConfigName, "router");
    std::strcpy(c.szMakerName, "Ardel");
    std::strcpy(c.szConfigName, "plain");
    // The order matters for the indexes below: Ardel is met first and becomes maker 0, and Brisk
    // becomes maker 1 because Ardel's second record adds no second item.
    AddConfigPara(a);
    AddConfigPara(b);
    AddConfigPara(c);
    CDlgDeviceName dlg;
    dlg.m_nConfigMode = 1;
    dlg.m_strMaker = "Ardel";
    dlg.m_strModel = "new one";
    // -2 is neither an index nor the -1 for no selection, so a step that never ran cannot pass for
    // a result.
    int makerSel = -2, modelSel = -2, models = 0;
    std::string modelText;
    hook->Call([&](HWND d) {
        makerSel = ComboSel(d, IDC_NAME_MAKER);
        modelSel = ComboSel(d, IDC_NAME_MODEL);
        models = int(::SendMessage(::GetDlgItem(d, IDC_NAME_MODEL), CB_GETCOUNT, 0, 0));
        modelText = ItemText(d, IDC_NAME_MODEL);
    });
    hook->PickItem(IDC_NAME_MAKER, 1);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(makerSel, 0);
    EXPECT_EQ(models, 2);
    // "new one" is not among Ardel's models, so nothing is selected, yet the edit part still shows
    // the text.
    EXPECT_EQ(modelSel, -1);
    EXPECT_EQ(modelText, "new one");
    // After picking "Brisk" its one model is listed; the typed model stays in the edit.
    EXPECT_EQ(std::string(dlg.m_strMaker), "Brisk");
    EXPECT_EQ(std::string(dlg.m_strModel), "new one");
}

// The naming dialog starts from the record's fields (a field filled to its end counts in full);
// OK puts the names back cut to fit and zero-filled, Cancel leaves the fields as they were.
TEST_F(DeviceSetSheet, AskDeviceNameFillsTheFieldsOnOkOnly) {
    // Has to be longer than the model field, or the cut to the field's size would not be tested.
    const std::string longName(100, 'm');
    for (int press : {IDOK, IDCANCEL}) {
        tagGRAVEFILEPARA r{};
        // Leaves x characters behind the name's terminating zero; they must not be shown, and OK
        // has to clear them.
        std::memset(r.szMakerName, 'x', sizeof r.szMakerName);
        std::strcpy(r.szMakerName, "Ardel");
        // Fills the field to its last byte without a terminating zero, so a reader that relied on
        // one would run past the field.
        std::memset(r.szConfigName, 'c', sizeof r.szConfigName);
        const tagGRAVEFILEPARA before = r;
        std::string shownMaker, shownModel;
        hook->Call([&](HWND d) {
            shownMaker = ItemText(d, IDC_NAME_MAKER);
            shownModel = ItemText(d, IDC_NAME_MODEL);
        });
        hook->SetText(IDC_NAME_MAKER, "Brisk");
        hook->SetText(IDC_NAME_MODEL, longName.c_str());
        hook->Press(press);
        const BOOL ok = AskDeviceName(nullptr, r.szMakerName, sizeof r.szMakerName, r.szConfigName,
                                      sizeof r.szConfigName, CString(), 1);
        EXPECT_EQ(ok, press == IDOK) << press;
        EXPECT_EQ(shownMaker, "Ardel") << press;
        EXPECT_EQ(shownModel, std::string(sizeof r.szConfigName, 'c')) << press;
        if (press == IDCANCEL) {
            // Compares the whole record, so the x characters behind the name must still be there
            // after Cancel.
            EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
            continue;
        }
        // The rest of the array is zero by the rules of initialisation, so comparing the full size
        // also shows that the old x characters are gone.
        char maker[sizeof r.szMakerName] = "Brisk";
        EXPECT_EQ(std::memcmp(r.szMakerName, maker, sizeof maker), 0);
        // The last byte is kept for the terminating zero, so the name is cut to one character less
        // than the field's size.
        EXPECT_EQ(std::string(r.szConfigName, sizeof r.szConfigName - 1),
                  longName.substr(0, sizeof r.szConfigName - 1));
        EXPECT_EQ(r.szConfigName[sizeof r.szConfigName - 1], 0);
    }
}

} // namespace

namespace {

// The tool captions and the delete question of the engraving depth dialog mean in commonui what
// they mean in moredialogs' knife dialogs; the refusal messages take one string each.
TEST_F(DeviceSetSheet, ToolCaptionsAgreeWithMoredialogsAndFormatsTakeOneText) {
    const auto commonui = platform::ui::BundleOf(library);
    const auto moredialogs = platform::ui::BundleOf(more);
    ASSERT_TRUE(commonui && moredialogs);
    // Relies on the ids from first to last being consecutive; an id placed in between must exist
    // in both libraries. The count checks come first because at() throws for a missing id.
    for (UINT id = IDS_DELETE_TOOL; id <= IDS_TOOL_BOTTOM_WIDTH; ++id) {
        ASSERT_TRUE(commonui->strings.count(id)) << id;
        ASSERT_TRUE(moredialogs->strings.count(id)) << id;
        EXPECT_EQ(commonui->strings.at(id), moredialogs->strings.at(id)) << id;
    }
    for (UINT id : {IDS_WORD_TOO_LONG, IDS_TEXT_TOO_LONG}) {
        const std::string& f = commonui->strings.at(id);
        // One percent sign and a %s together mean that the text takes exactly one string argument;
        // even a doubled percent sign would fail here.
        EXPECT_EQ(std::count(f.begin(), f.end(), '%'), 1) << f;
        EXPECT_NE(f.find("%s"), std::string::npos) << f;
    }
}

} // namespace
