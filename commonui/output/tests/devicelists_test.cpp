// The device list dialogs through the dialog test hook: own entries picked and dropped, the
// edit through the setup sheet, and the import of a catalogue file.
#include "commonui/output/devicelists.h"

#include <filesystem>

#include "commonui/output/devicesetsheet.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/gravefilestore.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "moredialogs/devicestore.h"

namespace {

// Fields not set here stay zero through the value initialisation, which makes the records
// comparable byte by byte. The names are copied without a length check and must fit their fields.
tagGRAVEFILEPARA Config(const char* maker, const char* name, int own) {
    tagGRAVEFILEPARA p{};
    std::strcpy(p.szMakerName, maker);
    std::strcpy(p.szConfigName, name);
    p.bOwnConfig = own;
    p.nFileFormat = 1;
    p.nOriginMode = 0;
    p.bSwapXY = 0;
    p.nUnit = 0;
    return p;
}

// A catalogue: "mill" (Ardel, own), "plain" (Ardel), "router" (Brisk, own).
std::string Catalogue(const std::vector<tagGRAVEFILEPARA>& records, int active = 0) {
    // The layout is the record count at 0, the active index at 4 and the records from 8 on. PutI32
    // starts from an empty string here, so it has to lengthen it.
    std::string b;
    PutI32(b, 0, int(records.size()));
    PutI32(b, 4, active);
    for (size_t i = 0; i < records.size(); ++i) {
        tagGRAVEFILEPARA r = records[i];
        // The stored index is the record's position in the file, whatever the caller's record
        // held; the ids in the dialog's lists are these positions.
        r.nIndex = int(i);
        b += BytesOf(r);
    }
    return b;
}

// A copy of what the dialog shows at one moment, so that the checks can run after the dialog has
// closed. An ownSel of -1 means that nothing is selected.
struct Lists {
    std::vector<std::string> makers, entries, own;
    std::vector<int> entryIds, ownIds;
    int ownSel = -1;
};

// Needs a live dialog, so the tests call it from a queued hook step.
Lists ReadLists(HWND d) {
    Lists l;
    l.makers = ListTexts(d, IDC_LIST_MAKERS);
    l.entries = ListTexts(d, IDC_LIST_ENTRIES);
    l.entryIds = ListData(d, IDC_LIST_ENTRIES);
    l.own = ListTexts(d, IDC_LIST_OWN);
    l.ownIds = ListData(d, IDC_LIST_OWN);
    l.ownSel = int(::SendMessage(::GetDlgItem(d, IDC_LIST_OWN), LB_GETCURSEL, 0, 0));
    return l;
}

using Names = std::vector<std::string>;
using Ids = std::vector<int>;

class DeviceLists : public DeviceSetupFolder {
protected:
    void SetUp() override {
        DeviceSetupFolder::SetUp();
        Write(Lang("grvfile.cfg"), Catalogue({Config("Ardel", "mill", 1), Config("Ardel", "plain", 0),
                                              Config("Brisk", "router", 1)}));
    }
    // Reads the flag from the file and not from the dialog. Records are 1220 bytes long and hold
    // the flag at 84, so for id 2 it is read at 8 + 2440 + 84 = 2532.
    int OwnFlag(int id) const { return GetI32(Read(Lang("grvfile.cfg")), 8 + 1220 * size_t(id) + 84); }
};

TEST_F(DeviceLists, OpensWithMakersTheFirstMakersEntriesAndTheOwnOnes) {
    CDlgGraveFileList dlg;
    Lists at;
    // Hook steps are queued before DoModal and run in this order while it is open, so the
    // variables they fill mean nothing until DoModal has returned.
    hook->Call([&](HWND d) { at = ReadLists(d); });
    hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_MAKERS, 1); });
    Lists brisk;
    hook->Call([&](HWND d) { brisk = ReadLists(d); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(at.makers, (Names{"Ardel", "Brisk"}));
    // The entries list holds the chosen maker's records only, while the own list takes in those of
    // both makers.
    EXPECT_EQ(at.entries, (Names{"mill", "plain"}));
    EXPECT_EQ(at.entryIds, (Ids{0, 1}));
    EXPECT_EQ(at.own, (Names{"mill", "router"}));
    EXPECT_EQ(at.ownIds, (Ids{0, 2}));
    EXPECT_EQ(brisk.entries, (Names{"router"}));
    // The id is the position in the whole catalogue, so Brisk's only entry has id 2 although it
    // stands first in the list.
    EXPECT_EQ(brisk.entryIds, (Ids{2}));
}

TEST_F(DeviceLists, AddingTwiceKeepsOneItemAndRemoveDropsTheFlag) {
    CDlgGraveFileList dlg;
    Lists once, twice, removed;
    hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_ENTRIES, 1); }); // "plain"
    hook->Press(IDC_LIST_ADD);
    hook->Call([&](HWND d) { once = ReadLists(d); });
    hook->Press(IDC_LIST_ADD);
    hook->Call([&](HWND d) { twice = ReadLists(d); });
    // Remove the selected own item ("plain").
    hook->Press(IDC_LIST_REMOVE);
    hook->Call([&](HWND d) { removed = ReadLists(d); });
    // Nothing selected in the own list: remove does nothing.
    hook->Press(IDC_LIST_REMOVE);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(once.own, (Names{"mill", "router", "plain"}));
    // A new own entry goes to the end of the list and is not sorted in by id: "plain" has id 1 but
    // stands after id 2.
    EXPECT_EQ(once.ownIds, (Ids{0, 2, 1}));
    // The selection moves to the added entry, which is what lets the later remove step work
    // without picking an item.
    EXPECT_EQ(once.ownSel, 2);
    EXPECT_EQ(twice.own, once.own);
    EXPECT_EQ(twice.ownSel, 2);
    EXPECT_EQ(removed.own, (Names{"mill", "router"}));
    // "plain" was not an own entry at the start, so adding and removing it brings its flag back to
    // 0, and the other two flags must not have moved.
    EXPECT_EQ(OwnFlag(1), 0);
    EXPECT_EQ(OwnFlag(0), 1);
    EXPECT_EQ(OwnFlag(2), 1);
}

TEST_F(DeviceLists, ImportTakesOnlyAFileOfTheCataloguesName) {
    const std::string before = Read(Lang("grvfile.cfg"));
    const std::string other = Catalogue({Config("Cobalt", "laser", 1)});
    std::filesystem::create_directories(dir.Path("import"));
    Write("import/other.cfg", other);
    // The same content under the catalogue's name in another case: the names have to match, the
    // case does not.
    Write("import/GrvFile.CFG", other);
    CDlgGraveFileList dlg;
    Lists afterOther, afterSame;
    // The answer is queued ahead of the press that opens the file dialog, so it is ready when the
    // dialog asks.
    hook->AnswerFile(dir.Path("import/other.cfg").c_str());
    hook->Press(IDC_LIST_IMPORT);
    hook->Call([&](HWND d) { afterOther = ReadLists(d); });
    hook->AnswerFile(dir.Path("import/GrvFile.CFG").c_str());
    hook->Press(IDC_LIST_IMPORT);
    hook->Call([&](HWND d) { afterSame = ReadLists(d); });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(afterOther.makers, (Names{"Ardel", "Brisk"}));
    // The import replaces the catalogue as a whole and fills the lists again at once; Ardel and
    // Brisk are gone, not merged.
    EXPECT_EQ(afterSame.makers, (Names{"Cobalt"}));
    EXPECT_EQ(afterSame.entries, (Names{"laser"}));
    EXPECT_EQ(afterSame.own, (Names{"laser"}));
    EXPECT_EQ(Read(Lang("grvfile.cfg")), other);
    // Shows that the file really changed, since the comparison above would prove nothing if both
    // catalogues were equal.
    EXPECT_NE(before, other);
    // The filter and the initial name of the open dialog.
    ASSERT_EQ(hook->CommonDialogs().size(), 2u);
}

TEST_F(DeviceLists, AFailedImportCopyLeavesTheCatalogueWhole) {
    const std::string before = Read(Lang("grvfile.cfg"));
    // A chosen "file" that cannot be read (a folder of the catalogue's name): the copy fails.
    std::filesystem::create_directories(dir.Path("import/grvfile.cfg"));
    CDlgGraveFileList dlg;
    Lists after;
    hook->AnswerFile(dir.Path("import/grvfile.cfg").c_str());
    hook->Press(IDC_LIST_IMPORT);
    hook->Call([&](HWND d) { after = ReadLists(d); });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The comparison is byte for byte, so a catalogue that was emptied or half written by the
    // failed copy would show here.
    EXPECT_EQ(Read(Lang("grvfile.cfg")), before);
    EXPECT_EQ(after.makers, (Names{"Ardel", "Brisk"}));
    // No temporary copy is left beside the catalogue.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path("English")))
        files += e.path().filename() != "grvfile.cfg";
    EXPECT_EQ(files, 0);
}

TEST_F(DeviceLists, EditSavedAsNewAppendsTheNamedConfiguration) {
    CDlgGraveFileList dlg;
    Lists after;
    hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_ENTRIES, 1); }); // "plain"
    hook->Press(IDC_LIST_EDIT);
    // In the sheet: the save-as-new button; then the naming dialog.
    hook->Press(IDC_SHEET_SAVE_NEW);
    hook->SetText(IDC_NAME_MAKER, "Ardel");
    hook->SetText(IDC_NAME_MODEL, "plain copy");
    hook->Press(IDOK);
    hook->Call([&](HWND d) { after = ReadLists(d); });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const std::string file = Read(Lang("grvfile.cfg"));
    // The new record is appended as the fourth, and the active index at 4 moves to it, that is to
    // 3.
    EXPECT_EQ(GetI32(file, 0), 4);
    EXPECT_EQ(GetI32(file, 4), 3);
    tagGRAVEFILEPARA added{};
    GetConfigPara(3, added);
    EXPECT_STREQ(added.szConfigName, "plain copy");
    // The record it was copied from is not an own one; saving as new sets the flag on the copy.
    EXPECT_EQ(added.bOwnConfig, 1);
    EXPECT_EQ(added.nIndex, 3);
    EXPECT_EQ(after.entries, (Names{"mill", "plain", "plain copy"}));
}

TEST_F(DeviceLists, EditSavedAsksBeforeReplacingAndPlainOkReplacesAtOnce) {
    for (int answer : {IDNO, IDYES}) {
        // Each answer starts from a fresh catalogue, because the pass with IDYES changes record 0.
        Write(Lang("grvfile.cfg"), Catalogue({Config("Ardel", "mill", 1), Config("Ardel", "plain", 0),
                                              Config("Brisk", "router", 1)}));
        const std::string before = Read(Lang("grvfile.cfg"));
        CDlgGraveFileList dlg;
        hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_ENTRIES, 0); }); // "mill"
        hook->Press(IDC_LIST_EDIT);
        hook->SetCheck(1284, 1);
        hook->Press(IDC_SHEET_SAVE);
        hook->SetText(IDC_NAME_MODEL, "mill 2");
        hook->Press(IDOK);
        // The question comes after the naming dialog's OK, so its answer stands between that press
        // and the one that closes the list.
        hook->AnswerBox(answer);
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        tagGRAVEFILEPARA r{};
        GetConfigPara(0, r);
        if (answer == IDNO) {
            // After No even the typed name and the changed check box must leave no trace in the
            // file.
            EXPECT_EQ(Read(Lang("grvfile.cfg")), before);
        } else {
            EXPECT_STREQ(r.szConfigName, "mill 2");
            EXPECT_EQ(r.bUseHeadText, 1);
        }
    }
    // Plain OK: no question.
    CDlgGraveFileList dlg;
    hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_ENTRIES, 1); });
    hook->Press(IDC_LIST_EDIT);
    hook->SetCheck(1132, 1);
    // The first OK closes the setup sheet, the second one the list dialog.
    hook->Press(IDOK);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    tagGRAVEFILEPARA r{};
    GetConfigPara(1, r);
    EXPECT_EQ(r.bRunProgram, 1);
    // Both boxes come from the two passes of the loop, one each; a third would mean that plain OK
    // had asked as well.
    EXPECT_EQ(hook->Boxes().size(), 2u);
}

TEST_F(DeviceLists, TheCutterListClosesAfterItsMessageWhileNoOwnCutterExists) {
    // A cutter file with one catalogue cutter.
    std::string file(136, '\0');
    // The own flag stays 0 through the value initialisation, so the catalogue has an entry while
    // the own list is empty.
    tagCUTTERPARA c{};
    SetCutterText(c, ctMakerName, "Ardel");
    SetCutterText(c, ctModelName, "C-60");
    c.nResolutionX = 1016;
    file += BytesOf(c);
    PutI32(file, 128, 1);
    Write(Lang("cutter.cfg"), file);
    CDlgCutterList dlg;
    std::vector<std::string> own;
    hook->Call([&](HWND d) { own = ListTexts(d, IDC_LIST_OWN); });
    // Cancel brings up the message, so the box's answer has to be queued before that press.
    hook->AnswerBox(IDOK);
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(own.empty());
    ASSERT_EQ(hook->Boxes().size(), 1u);
    // Find gives -1 when the text is missing and 0 when the message begins with it, hence the
    // comparison with 0.
    EXPECT_GE(hook->Boxes()[0].text.Find("own device list is empty"), 0);
    // With an own cutter it closes without the message.
    CDlgCutterList again;
    hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_ENTRIES, 0); });
    hook->Press(IDC_LIST_ADD);
    hook->Press(IDCANCEL);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    // The hook counts boxes over the whole test, so the count staying at 1 means that the second
    // dialog closed without a message.
    EXPECT_EQ(hook->Boxes().size(), 1u);
    // The header takes 136 bytes and the flag lies 134 bytes into the first record. It is set
    // although the dialog was left with Cancel, so adding writes at once.
    EXPECT_EQ(GetI32(Read(Lang("cutter.cfg")), 136 + 134), 1);
}

TEST_F(DeviceLists, TheDeviceListTakesTheCallersCaptionAndFile) {
    std::string file(136, '\0');
    tagCUTTERPARA c{};
    SetCutterText(c, ctMakerName, "Plotta");
    SetCutterText(c, ctModelName, "Pen A3");
    file += BytesOf(c);
    PutI32(file, 128, 1);
    Write(Lang("drawdev.cfg"), file);
    CDlgDeviceList dlg;
    // File and caption are set before DoModal, since the dialog is already filled when the first
    // hook step looks at it.
    GetDrawDevConfigFile(dlg.m_strDeviceFile);
    dlg.m_strCaption.LoadString(IDS_DRAWING_DEVICES);
    std::string caption;
    Lists at;
    hook->Call([&](HWND d) {
        char buf[64] = {};
        ::GetWindowText(d, buf, sizeof buf);
        caption = buf;
        at = ReadLists(d);
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "Drawing Devices");
    EXPECT_EQ(at.makers, (Names{"Plotta"}));
    EXPECT_EQ(at.entries, (Names{"Pen A3"}));
}

} // namespace

namespace {

// Damaged device files: a cutter file cut inside its header and a device file whose count passes
// its records. The lists show only whole records, the buttons change nothing.
TEST_F(DeviceLists, DamagedDeviceFilesListOnlyWholeRecordsAndChangeNothing) {
    // With 130 bytes the file ends six bytes short of a full header, in the middle of the count at
    // 128.
    Write(Lang("cutter.cfg"), std::string(130, '\x7F'));
    std::string device(136, '\0');
    tagCUTTERPARA c{};
    SetCutterText(c, ctMakerName, "Plotta");
    SetCutterText(c, ctModelName, "Pen A3");
    // One whole record is followed by 100 bytes, too few for a second one, while the count claims
    // 0x7FFFFFFF records. The list has to go by the file's length.
    device += BytesOf(c) + std::string(100, '\x33');
    PutI32(device, 128, 0x7FFFFFFF);
    Write(Lang("drawdev.cfg"), device);
    const std::string cutterBefore = Read(Lang("cutter.cfg"));
    {
        CDlgCutterList dlg;
        Lists at;
        hook->Call([&](HWND d) { at = ReadLists(d); });
        hook->Press(IDC_LIST_ADD);
        hook->Press(IDC_LIST_REMOVE);
        hook->Press(IDC_LIST_EDIT);
        // The own list is empty here too, so closing shows the same message as with an intact
        // file.
        hook->AnswerBox(IDOK);
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(at.makers.empty());
        EXPECT_TRUE(at.entries.empty());
        EXPECT_TRUE(at.own.empty());
    }
    EXPECT_EQ(Read(Lang("cutter.cfg")), cutterBefore);
    CDlgDeviceList dlg;
    GetDrawDevConfigFile(dlg.m_strDeviceFile);
    Lists at;
    hook->Call([&](HWND d) { at = ReadLists(d); });
    hook->Call([&](HWND d) { PickListItem(d, IDC_LIST_ENTRIES, 0); });
    hook->Press(IDC_LIST_ADD);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(at.entries, (Names{"Pen A3"}));
    // The one whole record took its own flag; nothing else changed.
    std::string want = device;
    // The expected file is the damaged one with a single int changed: the false count and the 100
    // trailing bytes must come through the save as they were.
    PutI32(want, 136 + 134, 1);
    EXPECT_EQ(Read(Lang("drawdev.cfg")), want);
}

} // namespace
