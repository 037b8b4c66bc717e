/*
 * Checks the knife library and the mode files down to their bytes, either by calling the store and
 * reading the raw file or by planting a file and calling the store on it. The library holds 196
 * bytes of style, the active knife at 196, the count at 312 and 116-byte knife records from 316
 * on. A mode file holds the whole 220-byte style followed by two knives. A knife's identifier is
 * its position, and a negated identifier marks a deleted slot that a later add may reuse. Storing
 * a style creates the library, so it comes before the adds.
 */
#include "moredialogs/knifestore.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/tests/storefolder.h"

namespace {

// Builds a knife that has no place in the library yet, hence the identifier -1. A name too long
// for the field fails the test here.
tagGRAVEKNIFEPARA Knife(const char* name, int kind = kKnifeCone, double a = 30, double w1 = 3) {
    tagGRAVEKNIFEPARA k{};
    k.nKnifeID = -1;
    EXPECT_TRUE(k.SetName(name));
    k.crKnifeColor = RGB(10, 20, 30);
    k.nKnifeShape = kind;
    k.dKnifeAngle = a;
    k.dKnifeWidth = w1;
    return k;
}

// A style whose every byte is set (the padding and reserved bytes included).
tagGRAVEKNIFESTYLE PatternStyle(unsigned char seed) {
    tagGRAVEKNIFESTYLE s;
    unsigned char* p = reinterpret_cast<unsigned char*>(&s);
    // Byte i is seed + 7 * i modulo 256: seed 1 gives 1, 8, 15 and so on. Within the 220 bytes no
    // value repeats, so a shifted or swapped field shows up in a comparison.
    for (size_t i = 0; i < sizeof s; ++i)
        p[i] = (unsigned char)(seed + i * 7);
    return s;
}

// Supplies the raw bytes of the library and a readable list of its knives, so a test can check the
// file and the store's own view of it side by side.
class KnifeStore : public StoreFolder {
protected:
    std::string Library() const { return Read(Lang("knifeset.cfg")); }
    // Returns name and identifier of the listed knives in file order; deleted ones are left out.
    // The expectation inside ties the returned count to the length of the name array.
    std::vector<std::pair<std::string, int>> Names() {
        CStringArray names;
        CWordArray ids;
        const int n = GetAllKnifeName(names, ids);
        EXPECT_EQ(n, names.GetSize());
        std::vector<std::pair<std::string, int>> out;
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            out.emplace_back(Str(names[i]), ids[i]);
        return out;
    }
    // Makes an empty library by storing a style, the one call here that creates the file.
    void NewLibrary() {
        tagGRAVEKNIFESTYLE style = PatternStyle(1);
        SetGraveKnifeStyle(style);
    }
};

using Named = std::vector<std::pair<std::string, int>>;

TEST_F(KnifeStore, NewLibraryHoldsTheStyleAnEmptyKnifeAndNoCount) {
    CString name;
    // The path is returned with result 1 although the file does not exist yet.
    EXPECT_EQ(GetKnifeConfigFile(name), 1);
    EXPECT_EQ(Str(name), dir.SuitePath("English/knifeset.cfg"));
    tagGRAVEKNIFEPARA k = Knife("V30");
    EXPECT_EQ(AddGraveKnifePara(k), -1) << "the library is not made by an add";
    // Like the add, storing the active knife does not create the file.
    SetActiveGraveKnifePara(k);
    EXPECT_FALSE(Exists(Lang("knifeset.cfg")));

    tagGRAVEKNIFESTYLE style = PatternStyle(1);
    SetGraveKnifeStyle(style);
    const std::string lib = Library();
    // 196 bytes of style, 116 of active knife and 4 of count make 316.
    ASSERT_EQ(lib.size(), 316u);
    EXPECT_EQ(lib.substr(0, 196), BytesOf(style).substr(0, 196));
    // The active knife of a new library has identifier -1 and 112 zero bytes after it.
    EXPECT_EQ(GetI32(lib, 196), -1);
    EXPECT_EQ(lib.substr(200, 112), std::string(112, '\0'));
    EXPECT_EQ(GetI32(lib, 312), 0);
    EXPECT_EQ(Names(), Named{});
    // The same knife that was refused above is accepted once the library exists, and gets position
    // 0.
    EXPECT_EQ(AddGraveKnifePara(k), 0);
}

TEST_F(KnifeStore, StyleKeepsOnly196Bytes) {
    NewLibrary();
    tagGRAVEKNIFESTYLE written = PatternStyle(50);
    SetGraveKnifeStyle(written);
    // A different seed makes bytes taken from the file distinguishable from bytes the read left
    // alone.
    tagGRAVEKNIFESTYLE read = PatternStyle(200);
    const std::string before = BytesOf(read);
    EXPECT_EQ(GetGraveKnifeStyle(read), 1);
    EXPECT_EQ(BytesOf(read).substr(0, 196), BytesOf(written).substr(0, 196));
    // The record has 220 bytes and the library stores 196, so a read must leave the caller's last
    // 24 bytes untouched.
    EXPECT_EQ(BytesOf(read).substr(196), before.substr(196)) << "fSpeed1..nToolNo2 are not kept";
    EXPECT_EQ(Library().size(), 316u);
    std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
    EXPECT_EQ(GetGraveKnifeStyle(read), 0);
}

// Deletion negates the identifier, which cannot mark knife 0 because -0 is 0. An add takes the
// first marked slot before it lengthens the file, so positions of other knives do not move.
TEST_F(KnifeStore, DeletedSlotsAreReusedAndKnifeZeroCannotBeMarked) {
    NewLibrary();
    tagGRAVEKNIFEPARA a = Knife("A"), b = Knife("B"), c = Knife("C");
    EXPECT_EQ(AddGraveKnifePara(a), 0);
    EXPECT_EQ(AddGraveKnifePara(b), 1);
    EXPECT_EQ(AddGraveKnifePara(c), 2);
    // The add writes the position back into its argument. The unary plus makes a temporary copy,
    // since a field of a packed record cannot be bound to the reference the macro takes.
    EXPECT_EQ(+b.nKnifeID, 1);
    EXPECT_EQ(GetI32(Library(), 312), 3);
    EXPECT_EQ(Library().size(), 316u + 3 * 116);
    EXPECT_EQ(Library().substr(316 + 116, 116), BytesOf(b));
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"B", 1}, {"C", 2}}));

    DeleteGraveKnifePara(1);
    EXPECT_EQ(GetI32(Library(), 316 + 116), -1);
    EXPECT_EQ(Library().substr(316 + 116 + 4), BytesOf(b).substr(4, 112) + BytesOf(c))
        << "only the id changes";
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"C", 2}}));
    tagGRAVEKNIFEPARA d = Knife("D");
    // Knife D takes over B's slot, so the count stays at 3 and D is listed between A and C.
    EXPECT_EQ(AddGraveKnifePara(d), 1);
    EXPECT_EQ(GetI32(Library(), 312), 3);
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"D", 1}, {"C", 2}}));

    DeleteGraveKnifePara(0);
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"D", 1}, {"C", 2}}));
    // Deletion uses the absolute value, so -2 means knife 2, which is C.
    DeleteGraveKnifePara(-2); // |id|
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"D", 1}}));
    DeleteGraveKnifePara(9); // beyond the last: the last
    // Position 9 is clamped to 2, which was already deleted; its mark must stay -2 and not flip
    // back to 2.
    EXPECT_EQ(GetI32(Library(), 316 + 2 * 116), -2);
    DeleteGraveKnifePara(1);
    EXPECT_EQ(Names(), (Named{{"A", 0}}));
    // Slots 1 and 2 are both free at this point, and the lower one is taken.
    EXPECT_EQ(AddGraveKnifePara(d), 1) << "the first deleted slot";
}

// A read takes the absolute value of the identifier and then limits it to the last knife: with
// three knives, 7 and -2 both give knife 2, and -1 gives knife 1.
TEST_F(KnifeStore, ReadsClampToTheLastKnife) {
    NewLibrary();
    for (const char* n : {"A", "B", "C"}) {
        tagGRAVEKNIFEPARA k = Knife(n);
        AddGraveKnifePara(k);
    }
    tagGRAVEKNIFEPARA k;
    GetGraveKnifePara(7, k);
    EXPECT_EQ(Str(k.GetName()), "C");
    GetGraveKnifePara(-2, k);
    EXPECT_EQ(Str(k.GetName()), "C");
    GetGraveKnifePara(-1, k);
    EXPECT_EQ(Str(k.GetName()), "B");
    // The smallest int has no positive counterpart, so taking its absolute value needs care; it
    // must still end at the last knife.
    GetGraveKnifePara(int(0x80000000u), k);
    EXPECT_EQ(Str(k.GetName()), "C");

    // An empty library leaves the record unchanged.
    NewLibrary();
    // The file is removed first so that the library made next has no knives from above.
    std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
    NewLibrary();
    tagGRAVEKNIFEPARA untouched = Knife("U");
    const std::string image = BytesOf(untouched);
    GetGraveKnifePara(0, untouched);
    DeleteGraveKnifePara(0);
    EXPECT_EQ(BytesOf(untouched), image);
    // With no knives there is no last one to clamp to, so neither the read nor the delete touches
    // anything.
    EXPECT_EQ(Library().size(), 316u);
}

// Unlike reads and deletes, a write does not clamp or take the absolute value: a position outside
// the library leaves the file alone, so a wrong identifier cannot overwrite another knife.
TEST_F(KnifeStore, SetWritesOnlyKnivesOfTheLibrary) {
    NewLibrary();
    tagGRAVEKNIFEPARA a = Knife("A"), b = Knife("B");
    AddGraveKnifePara(a);
    AddGraveKnifePara(b);
    tagGRAVEKNIFEPARA changed = Knife("Changed", kKnifeStraight, 4, 2);
    SetGraveKnifePara(1, changed);
    // The identifier passed in replaces the -1 the record had, so the stored record agrees with
    // its position.
    EXPECT_EQ(+changed.nKnifeID, 1);
    EXPECT_EQ(Library().substr(316 + 116), BytesOf(changed));
    const std::string before = Library();
    // With two knives, 2 is the first position past the end, and -1 must not be taken for knife 1.
    // The record still receives the identifier even though nothing is written.
    for (int id : {2, 100, -1, -5}) {
        tagGRAVEKNIFEPARA k = Knife("X");
        SetGraveKnifePara(id, k);
        EXPECT_EQ(+k.nKnifeID, id);
    }
    EXPECT_EQ(Library(), before);

    tagGRAVEKNIFEPARA active = Knife("Active", kKnifeRoundTaper, 5, 3);
    active.nKnifeID = 1;
    SetActiveGraveKnifePara(active);
    // The active knife is a full copy in the header, identifier included, and not a reference to a
    // library position.
    EXPECT_EQ(Library().substr(196, 116), BytesOf(active));
    tagGRAVEKNIFEPARA back{};
    GetActiveGraveKnifePara(back);
    EXPECT_EQ(BytesOf(back), BytesOf(active));
}

// The number of whole records in the file limits what is used, not the count in the header. An add
// then goes right after the last whole record, over the remains of a cut one, and corrects the
// count.
TEST_F(KnifeStore, ShortLibraryKeepsWhatWasRead) {
    NewLibrary();
    tagGRAVEKNIFEPARA a = Knife("A");
    AddGraveKnifePara(a);
    std::string lib = Library();
    PutI32(lib, 312, 5); // the count says five, one knife is whole, half of a second
    lib += BytesOf(Knife("B")).substr(0, 50);
    Write(Lang("knifeset.cfg"), lib);
    EXPECT_EQ(Names(), (Named{{"A", 0}}));
    tagGRAVEKNIFEPARA k = Knife("U");
    // Position 4 is within the count of five, yet the read ends at A, the only whole knife.
    GetGraveKnifePara(4, k);
    EXPECT_EQ(Str(k.GetName()), "A");
    tagGRAVEKNIFEPARA b = Knife("B2");
    EXPECT_EQ(AddGraveKnifePara(b), 1);
    // The count is now 2, the knives really present, and not the planted 5 plus one.
    EXPECT_EQ(GetI32(Library(), 312), 2);
    EXPECT_EQ(Library().size(), 316u + 2 * 116);

    // The active knife of a library cut inside it: the bytes there are read, the rest kept.
    Write(Lang("knifeset.cfg"), Library().substr(0, 250));
    tagGRAVEKNIFEPARA active;
    // The fill value shows where the read stopped: the file ends at 250, so 250 - 196 = 54 bytes
    // arrive and the other 116 - 54 = 62 keep 0xEE.
    std::memset(&active, 0xEE, sizeof active);
    GetActiveGraveKnifePara(active);
    EXPECT_EQ(BytesOf(active).substr(0, 54), Library().substr(196, 54));
    EXPECT_EQ(BytesOf(active).substr(54), std::string(62, '\xEE'));
}

TEST_F(KnifeStore, AddsStopAtTheLastSixteenBitPosition) {
    // Identifiers travel as 16-bit words: a library of 65535 knives takes no more, but a deleted
    // slot among them is still reused.
    NewLibrary();
    // The full library is assembled in memory and written once; it comes to 316 + 65535 * 116 =
    // 7602376 bytes.
    std::string lib = Library();
    PutI32(lib, 312, 65535);
    std::string knife = BytesOf(Knife("K"));
    lib.reserve(316 + 65535 * 116);
    for (int i = 0; i < 65535; ++i) {
        // Only the identifier differs from record to record, and it must equal the position for
        // the slot to count as in use.
        PutI32(knife, 0, i);
        lib += knife;
    }
    Write(Lang("knifeset.cfg"), lib);
    tagGRAVEKNIFEPARA k = Knife("new");
    EXPECT_EQ(AddGraveKnifePara(k), -1);
    // A refused add leaves the identifier at -1, so the caller's record does not claim a position.
    EXPECT_EQ(+k.nKnifeID, -1);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of several megabytes.
    EXPECT_TRUE(Library() == lib);

    // The negated position marks slot 40000 as deleted. It lies above 32767, so it would come back
    // negative if it passed through a signed 16-bit value.
    PutI32(lib, 316 + 40000 * 116, -40000);
    Write(Lang("knifeset.cfg"), lib);
    EXPECT_EQ(AddGraveKnifePara(k), 40000);
    const std::string after = Library();
    // Reusing a slot does not raise the count, which is why it works in a full library.
    EXPECT_EQ(GetI32(after, 312), 65535);
    EXPECT_EQ(after.substr(316 + 40000 * 116, 116), BytesOf(k));
}

// The field has 42 bytes: 41 characters and a terminating zero.
TEST_F(KnifeStore, KnifeNamesFitTheirField) {
    tagGRAVEKNIFEPARA k{};
    const std::string longest(41, 'n');
    EXPECT_TRUE(k.SetName(longest.c_str()));
    EXPECT_EQ(k.szKnifeName[41], 0);
    // A name of 42 characters is refused as a whole, not cut, and the earlier name stays.
    EXPECT_FALSE(k.SetName(std::string(42, 'm').c_str()));
    EXPECT_EQ(Str(k.GetName()), longest);
    // Leaves no terminating zero in the field, as a damaged file could; GetName has to stop after
    // 42 characters and not run on into the next field.
    std::memset(k.szKnifeName, 'z', sizeof k.szKnifeName);
    EXPECT_EQ(Str(k.GetName()), std::string(42, 'z'));
}

TEST_F(KnifeStore, ModeFilesHoldTheStyleAndTwoKnives) {
    // These functions share one signature, so a table can pair each with the file name it must put
    // into its argument.
    const std::pair<int (*)(CString&), const char*> files[] = {
        {GetLaserGraveFile, "GrvLaser.cfg"},
        {GetImageLaserFile, "ImgLaser.cfg"},
        {Get2DGraveFile, "Grave2Dset.cfg"},
        {Get3DGraveFile, "Grave3Dset.cfg"},
        {GetDrillPtGraveFile, "DrillPt.cfg"},
        {GetImageGraveFile, "ImageEngrave.cfg"},
        {GetDrillContourGraveFile, "DrillContour.cfg"},
        {GetRounterGraveFile, "rounter.cfg"},
        {GetEngraveGraveFile, "engrave.cfg"},
        {GetDrillMatrixGraveFile, "DrillMatrix.cfg"},
        {GetSpltGraveFile, "GraveSpltset.cfg"},
    };
    for (const auto& [get, name] : files) {
        CString s;
        EXPECT_EQ(get(s), 1);
        EXPECT_EQ(Str(s), dir.SuitePath(name));
    }
    // The argument is input and output at once: a bare file name goes in and its full path comes
    // out. An empty name is refused with 0 and stays empty.
    CString own("CenterLine.cfg");
    EXPECT_EQ(GetGraveCfgFile(own), 1);
    EXPECT_EQ(Str(own), dir.SuitePath("CenterLine.cfg"));
    CString empty;
    EXPECT_EQ(GetGraveCfgFile(empty), 0);
    EXPECT_TRUE(empty.IsEmpty());
    CString grvfile;
    EXPECT_EQ(GetGraveFileConfigFile(grvfile), 1);
    EXPECT_EQ(Str(grvfile), dir.SuitePath("English/setgrvfile.cfg"));

    CString file;
    Get2DGraveFile(file);
    const tagGRAVEKNIFESTYLE style = PatternStyle(3);
    const tagGRAVEKNIFEPARA first = Knife("first", kKnifeFlatCone, 20, 4), second = Knife("second");
    SetGraveKnifeStyle(file, style, first, second);
    // A mode file keeps all 220 bytes of the style, including the last 24 that the library drops:
    // 220 + 2 * 116 = 452 bytes.
    EXPECT_EQ(Read("Grave2Dset.cfg"), BytesOf(style) + BytesOf(first) + BytesOf(second));
    // The targets start with other contents, so a field the read skipped would show up as a
    // difference.
    tagGRAVEKNIFESTYLE s = PatternStyle(99);
    tagGRAVEKNIFEPARA k1 = Knife("x"), k2 = Knife("y");
    EXPECT_EQ(GetGraveKnifeStyle(file, s, k1, k2), 1);
    EXPECT_EQ(BytesOf(s), BytesOf(style));
    EXPECT_EQ(BytesOf(k1), BytesOf(first));
    EXPECT_EQ(BytesOf(k2), BytesOf(second));
    // The same knife twice: the second read wins.
    EXPECT_EQ(GetGraveKnifeStyle(file, s, k1, k1), 1);
    EXPECT_EQ(BytesOf(k1), BytesOf(second));

    // Rewriting keeps a longer file's tail.
    Write("Grave2Dset.cfg", std::string(500, '\x55'));
    // The write covers the first 452 of the 500 bytes, which leaves 48 bytes of the old filling.
    SetGraveKnifeStyle(file, style, first, second);
    EXPECT_EQ(Read("Grave2Dset.cfg"),
              BytesOf(style) + BytesOf(first) + BytesOf(second) + std::string(48, '\x55'));
}

// A mode file read clears whatever the file does not supply, whereas a library read leaves it as
// the caller had it. The result says only whether the file was there: a short file still gives 1.
TEST_F(KnifeStore, ShortOrMissingModeFilesReadAsZeros) {
    CString file;
    GetRounterGraveFile(file);
    tagGRAVEKNIFESTYLE s = PatternStyle(9);
    tagGRAVEKNIFEPARA k1 = Knife("x"), k2 = Knife("y");
    EXPECT_EQ(GetGraveKnifeStyle(file, s, k1, k2), 0);
    EXPECT_EQ(BytesOf(s), std::string(220, '\0'));
    EXPECT_EQ(BytesOf(k1) + BytesOf(k2), std::string(232, '\0'));

    const std::string full = BytesOf(PatternStyle(4)) + BytesOf(Knife("first")) + BytesOf(Knife("second"));
    // 300 bytes hold the style and 300 - 220 = 80 bytes of the first knife, so its other 36 bytes
    // and the whole second knife must come back as zeros.
    Write("rounter.cfg", full.substr(0, 300));
    // The previous read zeroed the targets; they are filled again so that zeros found below must
    // come from this read.
    s = PatternStyle(9), k1 = Knife("x"), k2 = Knife("y");
    EXPECT_EQ(GetGraveKnifeStyle(file, s, k1, k2), 1);
    EXPECT_EQ(BytesOf(s), full.substr(0, 220));
    EXPECT_EQ(BytesOf(k1), full.substr(220, 80) + std::string(36, '\0'));
    EXPECT_EQ(BytesOf(k2), std::string(116, '\0'));
}

// Little-endian doubles, floats and int16 at an offset.
void PutF64(std::string& b, size_t at, double v) {
    // The bit pattern is written lowest byte first by shifting, so the result does not depend on
    // the host's byte order. The string must already reach to at + 8, because indexing does not
    // lengthen it.
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[at + i] = char((u >> (8 * i)) & 0xFF);
}
void PutF32(std::string& b, size_t at, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    // The float's bits are passed on as an integer, not its converted value: 1.0f is written as
    // 0x3F800000.
    PutI32(b, at, int32_t(u));
}
void PutI16(std::string& b, size_t at, int16_t v) {
    // The cast to unsigned gives a negative value well-defined bytes: -2 becomes FE FF.
    b[at] = char(uint16_t(v) & 0xFF);
    b[at + 1] = char(uint16_t(v) >> 8);
}

// The files as their layouts put the fields, built without the records' types.
TEST_F(KnifeStore, RecordsLieAtTheirOffsetsInTheFiles) {
    NewLibrary();
    tagGRAVEKNIFEPARA knife{};
    knife.nKnifeID = -1;
    ASSERT_TRUE(knife.SetName("Round taper 3/1"));
    // These fractions have exact binary forms, so the expected bytes are free of rounding.
    knife.fEntryStep = 1.5f;
    knife.fEntryLift = -2.25f;
    knife.nEntryMode = 3;
    knife.nKnifePara1 = 7;
    knife.nKnifePara2 = 24000;
    knife.crKnifeColor = RGB(0x11, 0x22, 0x33);
    knife.nKnifeShape = kKnifeRoundTaper;
    knife.dKnifeAngle = 6.5;
    knife.dKnifeWidth = 3.0;
    knife.dKnifeBottom = 1.0;
    knife.dKnifeTipHeight = 0.75;
    // The add changes the identifier in knife from -1 to 0, and the mode file check further down
    // relies on that 0.
    ASSERT_EQ(AddGraveKnifePara(knife), 0);
    // Starts as zeros so that bytes without a field, such as those after the last size, are
    // checked to be zero too.
    std::string want(116, '\0');
    PutI32(want, 0, 0); // the position
    PutText(want, 4, "Round taper 3/1");
    PutF32(want, 46, 1.5f);
    PutF32(want, 50, -2.25f);
    PutI16(want, 54, 3);
    PutI32(want, 56, 7);
    PutI32(want, 60, 24000);
    // The colour keeps red in its lowest byte, so RGB(0x11, 0x22, 0x33) is the integer 0x332211.
    PutI32(want, 64, 0x332211);
    PutI32(want, 68, 3);
    PutF64(want, 72, 6.5);
    PutF64(want, 80, 3.0);
    PutF64(want, 88, 1.0);
    PutF64(want, 96, 0.75);
    want.resize(116);
    EXPECT_EQ(Library().substr(316, 116), want);

    tagGRAVEKNIFESTYLE style{};
    style.dDepth = 0.5;
    style.nRecessed = 1;
    style.nGraveStyle = kGraveAngular;
    style.nSecondStyle = -1;
    style.dOverlap = 0.4;
    // The rectangle is given as left, top, right, bottom, but the file stores left, right, top,
    // bottom. The values 1, 2, 3, 4 therefore appear as 1, 3, 2, 4.
    style.SetMargin(CDRect(1, 2, 3, 4));
    style.dKindValue3 = 8.5;
    style.byEntryStyle = 2;
    // The two angle setters turn a fraction into a whole number differently: 45.7 is cut to 45 for
    // the entry and rounded to 46 for the exit.
    style.SetEntryAngle(45.7);
    style.byExitStyle = 3;
    style.SetExitAngle(45.7);
    style.fOverlapLength = 0.25f;
    style.byBridgeMode = kBridgeByCount;
    // The amount is a union; in the count mode its integer is what lies at offset 140 of the file.
    style.uBridgeAmount.nCount = 4;
    style.dInlayGap = 0.1;
    style.nWidthSource = 1;
    style.fUnuseLength = 1000.0f;
    // This field and the spindle and tool number below lie at offset 196 or later, so they reach a
    // mode file but not the library.
    style.fSpeed1 = 30.0f;
    style.nSpindle1 = 24000;
    style.nToolNo2 = 2;
    std::string wantStyle(220, '\0');
    PutF64(wantStyle, 0, 0.5);
    PutI32(wantStyle, 8, 1);
    PutI32(wantStyle, 12, 28);
    PutI32(wantStyle, 16, -1);
    PutF64(wantStyle, 20, 0.4);
    PutF64(wantStyle, 68, 1); // left, right, top, bottom
    PutF64(wantStyle, 76, 3);
    PutF64(wantStyle, 84, 2);
    PutF64(wantStyle, 92, 4);
    PutF64(wantStyle, 108, 8.5);
    wantStyle[124] = 2;
    PutI16(wantStyle, 126, 45);
    wantStyle[128] = 3;
    PutI16(wantStyle, 130, 46);
    PutF32(wantStyle, 134, 0.25f);
    wantStyle[138] = 1;
    PutI32(wantStyle, 140, 4);
    PutF64(wantStyle, 152, 0.1);
    PutI32(wantStyle, 164, 1);
    PutF32(wantStyle, 184, 1000.0f);
    PutF32(wantStyle, 196, 30.0f);
    PutI32(wantStyle, 204, 24000);
    PutI32(wantStyle, 216, 2);

    CString mode;
    GetDrillPtGraveFile(mode);
    tagGRAVEKNIFEPARA second{};
    SetGraveKnifeStyle(mode, style, knife, second);
    EXPECT_EQ(Read("DrillPt.cfg"), wantStyle + want + std::string(116, '\0'));
    SetGraveKnifeStyle(style);
    // The same style stored in the library matches only up to byte 196, where the active knife
    // begins.
    EXPECT_EQ(Library().substr(0, 196), wantStyle.substr(0, 196));
}

// The depth depends on the kind: (W1 - W2) / (2 tan A) for the cones, with W2 left out for the
// pointed one, the first size itself for a straight knife, and the sum of both heights for a round
// tip.
TEST(KnifeDepth, ByKind) {
    const double k = 0.0174532925;
    struct Case {
        int kind;
        double a, w1, w2, h2, want;
    };
    // The round tip gives 2 + 4 = 6. A cone angle of zero or below and an unknown kind such as 7
    // give 0, so callers get a finite number.
    const Case cases[] = {
        {kKnifeCone, 30, 3, 0, 0, 3 / (2 * std::tan(30 * k))},
        {kKnifeCone, 45, 2, 0, 0, 2 / (2 * std::tan(45 * k))},
        {kKnifeFlatCone, 30, 3, 1, 0, (3 - 1) / (2 * std::tan(30 * k))},
        {kKnifeStraight, 6.5, 3, 0, 0, 6.5},
        {kKnifeRoundTaper, 2, 3, 1, 4, 6},
        {kKnifeCone, 0, 3, 0, 0, 0}, // no angle: no depth instead of a division by zero
        {kKnifeFlatCone, -10, 3, 1, 0, 0},
        {7, 30, 3, 1, 1, 0},
    };
    for (const Case& c : cases) {
        tagGRAVEKNIFEPARA knife{};
        knife.nKnifeShape = c.kind;
        knife.dKnifeAngle = c.a;
        knife.dKnifeWidth = c.w1;
        knife.dKnifeBottom = c.w2;
        knife.dKnifeTipHeight = c.h2;
        EXPECT_DOUBLE_EQ(GetMaxHeight(knife), c.want) << c.kind << " " << c.a;
    }
    // The factor is 0.0174532925, not pi / 180: the difference shows in the last digits.
    tagGRAVEKNIFEPARA knife{};
    knife.dKnifeAngle = 30;
    knife.dKnifeWidth = 3;
    // The comparison is exact on purpose: at 30 degrees and width 3 the two factors give depths
    // near 2.598 that differ by only about 4e-9, which a tolerant comparison could miss.
    EXPECT_NE(GetMaxHeight(knife), 3 / (2 * std::tan(30 * M_PI / 180)));
}

} // namespace
