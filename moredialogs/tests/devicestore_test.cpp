/*
 * Checks the device store and the cutter orientation by writing files of known bytes, calling the
 * library and comparing what it returns or leaves on disk. DeviceFile builds a 136-byte header
 * followed by 274-byte records from DeviceBytes, and the fixture reads the files back, so layout
 * and behaviour are tested together. Cutter and grave functions share that layout but differ in
 * rules such as file creation, resolutions and maker matching, so several tests feed the same
 * bytes to both. The final test instead reads the cutter file of the source tree through the same
 * functions.
 */
#include "moredialogs/devicestore.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/tests/storefolder.h"

namespace {

// Device record bytes at the offsets of the layout.
struct Device {
    std::string maker;
    std::string model;
    int32_t index = 0;
    int32_t user = 0;
    // A test that wants a missing resolution must pass 0 explicitly, since leaving the field out
    // gives 1016.
    int32_t resX = 1016, resY = 1016, resZ = 1016;
};

std::string DeviceBytes(const Device& d) {
    std::string r(274, '\0');
    PutText(r, 0, d.maker);
    PutI32(r, 32, d.index);
    PutText(r, 36, d.model);
    PutI32(r, 100, d.resX);
    PutI32(r, 134, d.user);
    PutI32(r, 154, d.resY);
    PutI32(r, 164, d.resZ);
    // Offsets 128 and 158 are the move command and the terminator of the text table tested below.
    // The move command is 6 bytes wide and so ends right before the user value at 134.
    PutText(r, 128, "PU");
    PutText(r, 158, ";");
    // Holds the record at 274 bytes whatever the puts did to the string; a longer one would shift
    // every record after it in DeviceFile.
    r.resize(274);
    return r;
}

// A cutter or device file: header (count at 128, active device at 132), then the records.
std::string DeviceFile(const std::vector<Device>& devices, int32_t count = -1) {
    std::string b(136, '\0');
    // A negative count stands for the real number of devices, so a file with a negative stored
    // count needs a PutI32 afterwards. A count larger than the list is written as given.
    PutI32(b, 128, count < 0 ? int32_t(devices.size()) : count);
    for (const Device& d : devices)
        b += DeviceBytes(d);
    return b;
}

// Copies without a length check, so bytes must hold at least one whole record.
tagCUTTERPARA Record(const std::string& bytes) {
    tagCUTTERPARA p;
    std::memcpy(&p, bytes.data(), sizeof p);
    return p;
}

std::vector<std::pair<std::string, int>> Pairs(const CStringArray& names, const CWordArray& ids) {
    std::vector<std::pair<std::string, int>> out;
    // Stops at the shorter list, so lists of unequal length show up as missing pairs rather than
    // as a read past the end.
    for (INT_PTR i = 0; i < names.GetSize() && i < ids.GetSize(); ++i)
        out.emplace_back(Str(names[i]), ids[i]);
    return out;
}

using Named = std::vector<std::pair<std::string, int>>;

class DeviceStore : public StoreFolder {
protected:
    // The path comes from the library, while GraveFile builds its own through Lang; comparing the
    // two works because both lead to grave.cfg in the language folder.
    CString Grave() const {
        CString f;
        GetGraveConfigFile(f);
        return f;
    }
    std::string GraveFile() const { return Read(Lang("grave.cfg")); }
    std::string CutterFile() const { return Read(Lang("cutter.cfg")); }
};

TEST_F(DeviceStore, FileNamesLieInTheLanguageFolder) {
    const std::pair<int (*)(CString&), const char*> files[] = {
        {GetCutterPortConfigFile, "cutport.cfg"}, {GetCutterConfigFile, "cutter.cfg"},
        {GetSawConfigFile, "sawer.cfg"},          {GetLaserConfigFile, "laser.cfg"},
        {GetGraveConfigFile, "grave.cfg"},        {GetDrawDevConfigFile, "drawdev.cfg"},
    };
    for (const auto& [get, name] : files) {
        // Starting from a filled string shows that the getter replaces the name instead of
        // appending to it.
        CString s("old");
        EXPECT_EQ(get(s), 1);
        EXPECT_EQ(Str(s), dir.SuitePath(std::string("English/") + name));
    }
}

TEST_F(DeviceStore, CutterRecordsRoundTripAndResolutionsAreFilledIn) {
    Write(Lang("cutter.cfg"),
          DeviceFile({{"A", "Alpha", 0, 0, 1000, 0, 0}, {"B", "Beta", 1, 1, 500, 400, 300}}));
    tagCUTTERPARA p;
    GetCutterPara(0, p);
    // The file stores 1000, 0, 0: reading a cutter puts the X resolution in place of a Y or Z of
    // 0. Grave reads keep the zeros.
    EXPECT_EQ(+p.nResolutionX, 1000);
    EXPECT_EQ(+p.nResolutionY, 1000);
    EXPECT_EQ(+p.nResolutionZ, 1000);
    GetCutterPara(-1, p);
    EXPECT_EQ(Str(GetCutterText(p, ctModelName)), "Alpha");
    GetCutterPara(1, p);
    // With 400 and 300 stored there is nothing to fill in, so the record comes back unchanged.
    EXPECT_EQ(BytesOf(p), DeviceBytes({"B", "Beta", 1, 1, 500, 400, 300}));

    // Set writes the position into the index; everything else comes back byte for byte.
    p.nIndex = 77;
    ASSERT_TRUE(SetCutterText(p, ctModelName, "Beta II"));
    // Writes Beta's record over Alpha's at position 0. The 77 is replaced by the position, and the
    // file keeps its two records.
    SetCutterPara(0, p);
    std::string want = DeviceBytes({"B", "Beta II", 0, 1, 500, 400, 300});
    EXPECT_EQ(CutterFile().substr(136, 274), want);
    EXPECT_EQ(CutterFile().size(), 136u + 2 * 274);

    // The index -5 is ignored: the add goes after the two records present, so the index becomes 2,
    // the count 3, and the bytes start at 136 + 2 * 274 = 684.
    tagCUTTERPARA added = Record(DeviceBytes({"C", "Gamma", -5, 1, 1016, 1016, 1016}));
    AddCutterPara(added);
    EXPECT_EQ(+added.nIndex, 2);
    EXPECT_EQ(GetI32(CutterFile(), 128), 3);
    EXPECT_EQ(CutterFile().substr(136 + 2 * 274), DeviceBytes({"C", "Gamma", 2, 1, 1016, 1016, 1016}));

    SetActiveCutterID(2);
    EXPECT_EQ(GetI32(CutterFile(), 132), 2);
    EXPECT_EQ(GetActiveCutterID(), 2);
}

TEST_F(DeviceStore, CutterFileIsNeverCreated) {
    tagCUTTERPARA p = Record(DeviceBytes({"A", "Alpha"}));
    // Without a cutter.cfg the add, the set and the change of the active cutter all do nothing,
    // whereas an add to a grave file creates it.
    AddCutterPara(p);
    SetCutterPara(0, p);
    SetActiveCutterID(1);
    EXPECT_FALSE(Exists(Lang("cutter.cfg")));
    EXPECT_EQ(GetActiveCutterID(), 0);
    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(GetAllMakerName(names), 0);
    names.Add("kept");
    EXPECT_EQ(GetAllMakerName(names), 0) << "0 without a file, whatever the list holds";
    EXPECT_EQ(names.GetSize(), 1);
    names.RemoveAll();
    EXPECT_EQ(GetAllCutterName(names, ids), 0);
    const std::string image = BytesOf(p);
    // A read without a file must leave the caller's record alone, which is why its bytes are saved
    // first.
    GetCutterPara(0, p);
    EXPECT_EQ(BytesOf(p), image);
}

TEST_F(DeviceStore, SettersRefusePositionsOutsideTheRecords) {
    const std::string cutter = DeviceFile({{"A", "Alpha"}, {"B", "Beta", 1}});
    Write(Lang("cutter.cfg"), cutter);
    Write(Lang("grave.cfg"), cutter);
    tagCUTTERPARA p = Record(DeviceBytes({"X", "X", 9}));
    // With two records, 2 is the first position past the end, and 0x7FFFFFFF would overflow an int
    // if multiplied by the record size. The index staying 9 shows that the position is checked
    // before it is written into the record.
    for (int id : {-1, -100, 2, 3, 0x7FFFFFFF}) {
        SetCutterPara(id, p);
        SetGravePara(id, p, Grave());
        EXPECT_EQ(+p.nIndex, 9) << id;
    }
    EXPECT_EQ(CutterFile(), cutter);
    EXPECT_EQ(GraveFile(), cutter);
    // Readers: an id beyond the records leaves the caller's record as it was.
    const std::string image = BytesOf(p);
    GetCutterPara(2, p);
    GetGravePara(2, p, Grave());
    EXPECT_EQ(BytesOf(p), image);
}

TEST_F(DeviceStore, ShortFilesHoldOnlyTheirWholeRecords) {
    // The count says three, the file holds one whole record and part of a second.
    std::string file = DeviceFile({{"A", "Alpha"}, {"B", "Beta", 1}}, 3);
    // Leaves 510 bytes: (510 - 136) / 274 gives one whole record, and the smaller of that and the
    // stored 3 is what counts.
    file.resize(136 + 274 + 100);
    Write(Lang("grave.cfg"), file);
    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(GetAllGraveName(names, ids, Grave()), 1);
    EXPECT_EQ(Pairs(names, ids), (Named{{"Alpha", 0}}));
    tagCUTTERPARA p = Record(DeviceBytes({"X", "X", 9}));
    const std::string image = BytesOf(p);
    GetGravePara(1, p, Grave());
    EXPECT_EQ(BytesOf(p), image) << "a torn record is not read in part";
    // An add goes after the whole records and makes the count right.
    tagCUTTERPARA added = Record(DeviceBytes({"C", "Gamma"}));
    AddGravePara(added, Grave());
    EXPECT_EQ(+added.nIndex, 1);
    EXPECT_EQ(GetI32(GraveFile(), 128), 2);
    // The new record starts where the torn one did and covers its 100 bytes, so no remainder is
    // left behind.
    EXPECT_EQ(GraveFile().size(), 136u + 2 * 274);
    EXPECT_EQ(GraveFile().substr(136 + 274), DeviceBytes({"C", "Gamma", 1}));
    // Negative counts and files shorter than the header hold nothing.
    std::string negative = DeviceFile({{"A", "Alpha"}});
    PutI32(negative, 128, -7);
    // The second file ends at byte 100, before the count at 128, so there is no count to read at
    // all.
    for (const std::string& bad : {negative, std::string(100, '\x01')}) {
        Write(Lang("grave.cfg"), bad);
        names.RemoveAll(), ids.RemoveAll();
        EXPECT_EQ(GetAllGraveName(names, ids, Grave()), 0);
        EXPECT_EQ(names.GetSize(), 0);
    }
}

TEST_F(DeviceStore, MakerListsAndTheBrandRule) {
    const std::vector<Device> devices = {
        {"A", "a1", 0, 0},      {"B", "b1", 1, 1},      {"A", "a2", 2, 1},           {"", "none", 3, 0},
        {"MIMAKI", "m1", 4, 1}, {"Torvik", "t1", 5, 0}, {"Torvik", "hidden", -6, 1}, {"a", "lower", 7, 0},
    };
    Write(Lang("cutter.cfg"), DeviceFile(devices));
    Write(Lang("grave.cfg"), DeviceFile(devices));
    CStringArray names;
    CWordArray ids;
    // A name already in the list is kept in front and not added again, and the result is the size
    // of the whole list: B plus four new makers. Makers differ by case, so "A" and "a" both
    // appear.
    names.Add("B");
    EXPECT_EQ(GetAllMakerName(names), 5); // the empty maker is left out
    std::vector<std::string> makers;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        makers.push_back(Str(names[i]));
    EXPECT_EQ(makers, (std::vector<std::string>{"B", "A", "MIMAKI", "Torvik", "a"}));
    names.RemoveAll();
    // The grave list keeps the empty maker, hence six names where the cutter list has five.
    EXPECT_EQ(GetAllGraveMakerName(names, Grave()), 6);
    makers.clear();
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        makers.push_back(Str(names[i]));
    EXPECT_EQ(makers, (std::vector<std::string>{"A", "B", "", "MIMAKI", "Torvik", "a"}));

    names.RemoveAll(), ids.RemoveAll();
    EXPECT_EQ(GetPartCutterName("A", names, ids), 2);
    EXPECT_EQ(Pairs(names, ids), (Named{{"a1", 0}, {"a2", 2}}));
    names.RemoveAll(), ids.RemoveAll();
    EXPECT_EQ(GetPartCutterName("Torvik", names, ids), 2) << "cutters have no brand rule";
    // The record stored with index -6 is listed here, with 6 as its id.
    EXPECT_EQ(Pairs(names, ids), (Named{{"t1", 5}, {"hidden", 6}}));

    names.RemoveAll(), ids.RemoveAll();
    // The brand rule: asking for the maker of t1 also brings m1, which has another maker, and the
    // record with the negative index is left out. The rule works one way, as the next query
    // returns m1 alone.
    EXPECT_EQ(GetPartGraveName("Torvik", names, ids, Grave()), 2);
    EXPECT_EQ(Pairs(names, ids), (Named{{"m1", 4}, {"t1", 5}}));
    names.RemoveAll(), ids.RemoveAll();
    EXPECT_EQ(GetPartGraveName("MIMAKI", names, ids, Grave()), 1);
    EXPECT_EQ(Pairs(names, ids), (Named{{"m1", 4}}));

    names.RemoveAll(), ids.RemoveAll();
    EXPECT_EQ(GetUserCutterName(names, ids), 4);
    // The user list passes the stored index as a 16-bit word without changing its sign, so -6
    // arrives as 65530, not as the 6 seen above.
    EXPECT_EQ(Pairs(names, ids), (Named{{"b1", 1}, {"a2", 2}, {"m1", 4}, {"hidden", WORD(-6)}}));
    // The engraver list empties both lists before filling them, so neither the stale entry nor the
    // four cutters before it survive. The negative index is left out again.
    names.Add("stale"), ids.Add(99);
    EXPECT_EQ(GetUserEngraverName(names, ids, Grave()), 3);
    EXPECT_EQ(Pairs(names, ids), (Named{{"b1", 1}, {"a2", 2}, {"m1", 4}}));

    names.RemoveAll(), ids.RemoveAll();
    EXPECT_EQ(GetAllCutterName(names, ids), 8);
    EXPECT_EQ(names.GetSize(), 8);
}

TEST_F(DeviceStore, MakerListsOfAFullFileNameEveryMakerOnce) {
    // 65536 records: 65535 different makers, then one of them again.
    std::string file(136, '\0');
    PutI32(file, 128, 65536);
    file.reserve(136 + 65536 * 274);
    std::string record = DeviceBytes({"", "m"});
    for (int i = 0; i < 65536; ++i) {
        // The copy below writes no terminator, so the old name must go first: "M7" over "M65534"
        // would otherwise read "M75534".
        std::memset(record.data(), 0, 32);
        const std::string maker = "M" + std::to_string(i < 65535 ? i : 7);
        std::memcpy(record.data(), maker.data(), maker.size());
        file += record;
    }
    Write(Lang("cutter.cfg"), file);
    Write(Lang("grave.cfg"), file);
    CStringArray names;
    names.Add("M3");
    EXPECT_EQ(GetAllMakerName(names), 65535);
    ASSERT_EQ(names.GetSize(), 65535);
    EXPECT_EQ(Str(names[0]), "M3");
    EXPECT_EQ(Str(names[1]), "M0");
    // M3 in front moves only M0 to M2 up by one; from M4 on, each maker stands at its own number,
    // so the last entry is the same as in the list that started empty.
    EXPECT_EQ(Str(names[65534]), "M65534");
    names.RemoveAll();
    EXPECT_EQ(GetAllGraveMakerName(names, Grave()), 65535);
    EXPECT_EQ(Str(names[65534]), "M65534");
}

TEST_F(DeviceStore, AddsStopAtTheLastSixteenBitPosition) {
    // Positions travel as 16-bit words: 65535 records are the most a file takes.
    std::string full(136, '\0');
    PutI32(full, 128, 65535);
    full.reserve(136 + 65535 * 274);
    const std::string record = DeviceBytes({"A", "a"});
    for (int i = 0; i < 65535; ++i)
        full += record;
    for (const char* name : {"cutter.cfg", "grave.cfg"})
        Write(Lang(name), full);
    tagCUTTERPARA p = Record(DeviceBytes({"B", "b", -9}));
    AddCutterPara(p);
    AddGravePara(p, Grave());
    EXPECT_EQ(+p.nIndex, -9) << "a refused add leaves the record as it was";
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of about 18 MB on a
    // mismatch.
    EXPECT_TRUE(CutterFile() == full);
    EXPECT_TRUE(GraveFile() == full);

    // One record less: the add takes the last position.
    std::string almost = full.substr(0, full.size() - 274);
    PutI32(almost, 128, 65534);
    Write(Lang("cutter.cfg"), almost);
    AddCutterPara(p);
    // With 65534 records present the new one gets position 65534, the highest in use, and the
    // count reaches its limit of 65535.
    EXPECT_EQ(+p.nIndex, 65534);
    const std::string after = CutterFile();
    EXPECT_EQ(GetI32(after, 128), 65535);
    EXPECT_EQ(after.size(), full.size());
}

TEST_F(DeviceStore, UserListIsEmptiedWithoutUserRecords) {
    Write(Lang("grave.cfg"), DeviceFile({{"A", "a1", 0, 0}}));
    CStringArray names;
    CWordArray ids;
    // No record has a user value, yet the old entries must still go: the lists are emptied even
    // when nothing is found.
    names.Add("stale"), ids.Add(1);
    EXPECT_EQ(GetUserEngraverName(names, ids, Grave()), 0);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(ids.GetSize(), 0);
}

TEST_F(DeviceStore, DeviceFilesAreCreatedOnTheFirstAddAndKeepResolutions) {
    tagCUTTERPARA p = Record(DeviceBytes({"Torvik", "Router", -1, 1, 1000, 0, 0}));
    CString laser;
    GetLaserConfigFile(laser);
    AddGravePara(p, laser);
    const std::string file = Read(Lang("laser.cfg"));
    ASSERT_EQ(file.size(), 136u + 274);
    EXPECT_EQ(file.substr(0, 128), std::string(128, '\0'));
    EXPECT_EQ(GetI32(file, 128), 1);
    EXPECT_EQ(file.substr(136), DeviceBytes({"Torvik", "Router", 0, 1, 1000, 0, 0}));
    tagCUTTERPARA back{};
    GetGravePara(0, back, laser);
    EXPECT_EQ(+back.nResolutionY, 0);
    EXPECT_EQ(+back.nResolutionZ, 0);
    // The file holds one record, but 4 is stored as given: the active device is not checked
    // against the count.
    SetActiveGraveID(4, laser);
    SetGraveActiveComID(2, laser);
    EXPECT_EQ(GetActiveGraveID(laser), 4);
    EXPECT_EQ(GetGraveActiveComID(laser), 2);
    EXPECT_EQ(GetI32(Read(Lang("laser.cfg")), 132), 4);
    EXPECT_EQ(GetI32(Read(Lang("laser.cfg")), 60), 2);
}

TEST_F(DeviceStore, PortEntriesKeepTheirFirst16Bytes) {
    tagCUTTERPARA p = Record(DeviceBytes({"A", "a1"}));
    AddGravePara(p, Grave());
    const std::string before = GraveFile();
    tagCOMMPARA ports[4];
    for (int i = 0; i < 4; ++i) {
        ports[i] = tagCOMMPARA{};
        ports[i].byPortNo = BYTE(i);
        ports[i].byDataBits = 8;
        ports[i].byHandshake = kHandshakeRtsCts;
        ports[i].byParity = BYTE(i % 5);
        ports[i].byStopBits = 2;
        ports[i].byPortKind = kPortCom;
        // The highest value is 9600 * 4 = 38400, which still fits the 16-bit field.
        ports[i].wBaudRate = WORD(9600 * (i + 1));
        ports[i].byInUse = 1;
        ports[i].byPortID = BYTE(0x10 + i);
        ports[i].byReserved[5] = 0x77;
        ports[i].SetName("COM9");
        SetGraveCommPara(i, ports[i], Grave());
    }
    const std::string after = GraveFile();
    // Four entries of 16 bytes fill offsets 64 to 127 exactly, so a write of the full 32-byte
    // record at entry 3 would run into the count at 128 and the active device at 132.
    EXPECT_EQ(after.substr(128), before.substr(128)) << "nothing from offset 128 on changes";
    EXPECT_EQ(after.substr(0, 64), before.substr(0, 64));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after.substr(64 + 16 * i, 16), BytesOf(ports[i]).substr(0, 16)) << i;
        tagCOMMPARA back;
        // The fill pattern shows that the getter sets the upper 16 bytes to zero itself instead of
        // leaving what the caller had there.
        std::memset(&back, 0xEE, sizeof back);
        GetGraveCommPara(i, back, Grave());
        EXPECT_EQ(BytesOf(back), BytesOf(ports[i]).substr(0, 16) + std::string(16, '\0')) << i;
    }
    // Entries outside 0..3 are entry 0.
    tagCOMMPARA five = ports[3];
    five.byPortNo = 55;
    SetGraveCommPara(5, five, Grave());
    EXPECT_EQ(uint8_t(GraveFile()[64]), 55);
    tagCOMMPARA back{};
    GetGraveCommPara(-3, back, Grave());
    EXPECT_EQ(+back.byPortNo, 55);
    EXPECT_EQ(GraveFile().substr(128), before.substr(128));
}

TEST_F(DeviceStore, CommandTextsHaveTheWidthOfTheirDeviceKind) {
    tagCUTTERPARA p{};
    struct Case {
        CutterText field;
        size_t offset, width;
    };
    // Some fields share bytes: the section command covers 198 to 207 and the second laser command
    // 203 to 212. Setting one can therefore change the other, and each case needs a cleared
    // record.
    const Case cases[] = {
        {ctMakerName, 0, 32},  {ctModelName, 36, 48},   {ctGraveCmd1, 84, 6},         {ctGraveCmd2, 90, 6},
        {ctMoveCmd, 128, 6},   {ctCutCmd, 138, 6},      {ctSeparator, 148, 6},        {ctTerminator, 158, 6},
        {ctInitCmd, 168, 26},  {ctSectionCmd, 198, 10}, {ctAfterSectionCmd, 208, 10}, {ctLaserCmd2, 203, 10},
        {ctLaserCmd3, 213, 9}, {ctSet1Cmd, 254, 6},     {ctSet2Cmd, 264, 6},
    };
    for (const Case& c : cases) {
        p = tagCUTTERPARA{};
        EXPECT_EQ(CutterTextOffset(c.field), c.offset);
        EXPECT_EQ(CutterTextWidth(c.field), c.width);
        // The longest text that fits, since one byte of the width is kept for the terminator: 5
        // characters in a field of 6. A text of the full width is refused rather than cut.
        const std::string fits(c.width - 1, 'k');
        ASSERT_TRUE(SetCutterText(p, c.field, fits.c_str())) << c.offset;
        const std::string image = BytesOf(p);
        EXPECT_EQ(image.substr(c.offset, c.width), fits + '\0');
        EXPECT_EQ(image.find_first_not_of('\0', c.offset + c.width), std::string::npos)
            << "wrote past the field";
        EXPECT_EQ(image.find_first_not_of('\0'), c.offset);
        EXPECT_EQ(Str(GetCutterText(p, c.field)), fits);
        EXPECT_FALSE(SetCutterText(p, c.field, std::string(c.width, 'x').c_str()));
        EXPECT_EQ(BytesOf(p), image) << "a refused text changes nothing";
    }
    // Values outside the enumerators, as a caller may pass them: refused, never undefined (an
    // enum without a fixed type holds only the values its enumerators' bits reach).
    static_assert(std::is_same_v<std::underlying_type_t<CutterText>, int>);
    for (const int bad : {int(ctCount), -1, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(SetCutterText(p, CutterText(bad), "x")) << bad;
        EXPECT_EQ(CutterTextWidth(CutterText(bad)), 0u) << bad;
        EXPECT_EQ(Str(GetCutterText(p, CutterText(bad))), "") << bad;
    }
}

TEST(Orientation, CodesMapTheJobPoint) {
    // Example with these numbers: code 2 gives (990, 20), code 4 gives (20, 990) and code 7 gives
    // (380, 10). x is mirrored in w and y in h even where the two are swapped, and codes without a
    // mapping leave the point alone.
    const int w = 1000, h = 400, x = 10, y = 20;
    const std::pair<int, std::pair<int, int>> cases[] = {
        {1, {x, y}},         {2, {w - x, y}}, {3, {y, x}},         {4, {y, w - x}}, {5, {x, h - y}},
        {6, {w - x, h - y}}, {7, {h - y, x}}, {8, {h - y, w - x}}, {9, {x, y}},     {10, {x, y}},
        {0, {x, y}},         {11, {x, y}},    {-3, {x, y}},
    };
    for (const auto& [code, want] : cases) {
        int px = x, py = y;
        OrientCutterPoint(code, w, h, px, py);
        EXPECT_EQ(std::make_pair(px, py), want) << "code " << code;
    }
    // The smallest int, written as a difference because 2147483648 is not an int literal. The
    // mirrored x would be 4294967295 and is held at 2147483647.
    int px = -2147483647 - 1, py = 0;
    OrientCutterPoint(2, 2147483647, 0, px, py);
    EXPECT_EQ(px, 2147483647) << "saturates instead of overflowing";
}

} // namespace

namespace {

// A file that cannot be opened gives an empty string, which the caller's assertions catch. Binary
// mode keeps the bytes as stored, so sizes can be compared.
std::string SourceFile(const std::string& relative) {
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program folder the build lays out: languagepath.ini and the cutter file it names.
TEST(SuiteFolder, DefaultCutterIsReadThroughTheStore) {
    TestDir dir;
    platform::SetProgramFolder(dir.Path());
    const std::string selector = SourceFile("suite/languagepath.ini");
    const std::string cutter = SourceFile("suite/English/cutter.cfg");
    ASSERT_FALSE(selector.empty());
    // One header and one record; the list of a single cutter below depends on it.
    ASSERT_EQ(cutter.size(), 136u + 274);
    dir.Write("languagepath.ini", selector);
    std::filesystem::create_directories(dir.Path("English"));
    dir.Write("English/cutter.cfg", cutter);

    CStringArray names;
    CWordArray ids;
    EXPECT_EQ(GetAllCutterName(names, ids), 1);
    EXPECT_EQ(Pairs(names, ids), (Named{{"HPGL cutter", 0}}));
    EXPECT_EQ(GetActiveCutterID(), 0);
    tagCUTTERPARA p{};
    GetCutterPara(0, p);
    EXPECT_EQ(Str(GetCutterText(p, ctMakerName)), "Generic");
    EXPECT_EQ(+p.nResolutionX, 1016);
    EXPECT_EQ(+p.nResolutionY, 1016);
    EXPECT_EQ(+p.nSectionLength, -12000);
    EXPECT_EQ(Str(GetCutterText(p, ctMoveCmd)), "PU");
    EXPECT_EQ(Str(GetCutterText(p, ctCutCmd)), "PD");
    EXPECT_EQ(Str(GetCutterText(p, ctTerminator)), ";");
    // The port file is made in that language folder on the first add.
    tagCOMMPARA port{};
    port.byPortKind = kPortFile;
    port.SetName("FILE");
    // The new file gets a zeroed 64-byte header and the port as slot 0, marked as in use.
    EXPECT_EQ(AddNewCommPara(port), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("English/cutport.cfg")));
    // The program folder setting outlives dir, so it is moved off this test's folder before the
    // test ends.
    platform::SetProgramFolder("");
}

} // namespace
