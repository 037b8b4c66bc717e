#include "moredialogs/knifestore.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/tests/storefolder.h"

namespace {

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
    for (size_t i = 0; i < sizeof s; ++i)
        p[i] = (unsigned char)(seed + i * 7);
    return s;
}

class KnifeStore : public StoreFolder {
protected:
    std::string Library() const { return Read(Lang("knifeset.cfg")); }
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
    void NewLibrary() {
        tagGRAVEKNIFESTYLE style = PatternStyle(1);
        SetGraveKnifeStyle(style);
    }
};

using Named = std::vector<std::pair<std::string, int>>;

TEST_F(KnifeStore, NewLibraryHoldsTheStyleAnEmptyKnifeAndNoCount) {
    CString name;
    EXPECT_EQ(GetKnifeConfigFile(name), 1);
    EXPECT_EQ(Str(name), dir.SuitePath("English/knifeset.cfg"));
    tagGRAVEKNIFEPARA k = Knife("V30");
    EXPECT_EQ(AddGraveKnifePara(k), -1) << "the library is not made by an add";
    SetActiveGraveKnifePara(k);
    EXPECT_FALSE(Exists(Lang("knifeset.cfg")));

    tagGRAVEKNIFESTYLE style = PatternStyle(1);
    SetGraveKnifeStyle(style);
    const std::string lib = Library();
    ASSERT_EQ(lib.size(), 316u);
    EXPECT_EQ(lib.substr(0, 196), BytesOf(style).substr(0, 196));
    EXPECT_EQ(GetI32(lib, 196), -1);
    EXPECT_EQ(lib.substr(200, 112), std::string(112, '\0'));
    EXPECT_EQ(GetI32(lib, 312), 0);
    EXPECT_EQ(Names(), Named{});
    EXPECT_EQ(AddGraveKnifePara(k), 0);
}

TEST_F(KnifeStore, StyleKeepsOnly196Bytes) {
    NewLibrary();
    tagGRAVEKNIFESTYLE written = PatternStyle(50);
    SetGraveKnifeStyle(written);
    tagGRAVEKNIFESTYLE read = PatternStyle(200);
    const std::string before = BytesOf(read);
    EXPECT_EQ(GetGraveKnifeStyle(read), 1);
    EXPECT_EQ(BytesOf(read).substr(0, 196), BytesOf(written).substr(0, 196));
    EXPECT_EQ(BytesOf(read).substr(196), before.substr(196)) << "fSpeed1..nToolNo2 are not kept";
    EXPECT_EQ(Library().size(), 316u);
    std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
    EXPECT_EQ(GetGraveKnifeStyle(read), 0);
}

TEST_F(KnifeStore, DeletedSlotsAreReusedAndKnifeZeroCannotBeMarked) {
    NewLibrary();
    tagGRAVEKNIFEPARA a = Knife("A"), b = Knife("B"), c = Knife("C");
    EXPECT_EQ(AddGraveKnifePara(a), 0);
    EXPECT_EQ(AddGraveKnifePara(b), 1);
    EXPECT_EQ(AddGraveKnifePara(c), 2);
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
    EXPECT_EQ(AddGraveKnifePara(d), 1);
    EXPECT_EQ(GetI32(Library(), 312), 3);
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"D", 1}, {"C", 2}}));

    DeleteGraveKnifePara(0);
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"D", 1}, {"C", 2}}));
    DeleteGraveKnifePara(-2); // |id|
    EXPECT_EQ(Names(), (Named{{"A", 0}, {"D", 1}}));
    DeleteGraveKnifePara(9); // beyond the last: the last
    EXPECT_EQ(GetI32(Library(), 316 + 2 * 116), -2);
    DeleteGraveKnifePara(1);
    EXPECT_EQ(Names(), (Named{{"A", 0}}));
    EXPECT_EQ(AddGraveKnifePara(d), 1) << "the first deleted slot";
}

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
    GetGraveKnifePara(int(0x80000000u), k);
    EXPECT_EQ(Str(k.GetName()), "C");

    // An empty library leaves the record unchanged.
    NewLibrary();
    std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
    NewLibrary();
    tagGRAVEKNIFEPARA untouched = Knife("U");
    const std::string image = BytesOf(untouched);
    GetGraveKnifePara(0, untouched);
    DeleteGraveKnifePara(0);
    EXPECT_EQ(BytesOf(untouched), image);
    EXPECT_EQ(Library().size(), 316u);
}

TEST_F(KnifeStore, SetWritesOnlyKnivesOfTheLibrary) {
    NewLibrary();
    tagGRAVEKNIFEPARA a = Knife("A"), b = Knife("B");
    AddGraveKnifePara(a);
    AddGraveKnifePara(b);
    tagGRAVEKNIFEPARA changed = Knife("Changed", kKnifeStraight, 4, 2);
    SetGraveKnifePara(1, changed);
    EXPECT_EQ(+changed.nKnifeID, 1);
    EXPECT_EQ(Library().substr(316 + 116), BytesOf(changed));
    const std::string before = Library();
    for (int id : {2, 100, -1, -5}) {
        tagGRAVEKNIFEPARA k = Knife("X");
        SetGraveKnifePara(id, k);
        EXPECT_EQ(+k.nKnifeID, id);
    }
    EXPECT_EQ(Library(), before);

    tagGRAVEKNIFEPARA active = Knife("Active", kKnifeRoundTaper, 5, 3);
    active.nKnifeID = 1;
    SetActiveGraveKnifePara(active);
    EXPECT_EQ(Library().substr(196, 116), BytesOf(active));
    tagGRAVEKNIFEPARA back{};
    GetActiveGraveKnifePara(back);
    EXPECT_EQ(BytesOf(back), BytesOf(active));
}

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
    GetGraveKnifePara(4, k);
    EXPECT_EQ(Str(k.GetName()), "A");
    tagGRAVEKNIFEPARA b = Knife("B2");
    EXPECT_EQ(AddGraveKnifePara(b), 1);
    EXPECT_EQ(GetI32(Library(), 312), 2);
    EXPECT_EQ(Library().size(), 316u + 2 * 116);

    // The active knife of a library cut inside it: the bytes there are read, the rest kept.
    Write(Lang("knifeset.cfg"), Library().substr(0, 250));
    tagGRAVEKNIFEPARA active;
    std::memset(&active, 0xEE, sizeof active);
    GetActiveGraveKnifePara(active);
    EXPECT_EQ(BytesOf(active).substr(0, 54), Library().substr(196, 54));
    EXPECT_EQ(BytesOf(active).substr(54), std::string(62, '\xEE'));
}

TEST_F(KnifeStore, KnifeNamesFitTheirField) {
    tagGRAVEKNIFEPARA k{};
    const std::string longest(41, 'n');
    EXPECT_TRUE(k.SetName(longest.c_str()));
    EXPECT_EQ(k.szKnifeName[41], 0);
    EXPECT_FALSE(k.SetName(std::string(42, 'm').c_str()));
    EXPECT_EQ(Str(k.GetName()), longest);
    std::memset(k.szKnifeName, 'z', sizeof k.szKnifeName);
    EXPECT_EQ(Str(k.GetName()), std::string(42, 'z'));
}

TEST_F(KnifeStore, ModeFilesHoldTheStyleAndTwoKnives) {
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
    EXPECT_EQ(Read("Grave2Dset.cfg"), BytesOf(style) + BytesOf(first) + BytesOf(second));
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
    SetGraveKnifeStyle(file, style, first, second);
    EXPECT_EQ(Read("Grave2Dset.cfg"),
              BytesOf(style) + BytesOf(first) + BytesOf(second) + std::string(48, '\x55'));
}

TEST_F(KnifeStore, ShortOrMissingModeFilesReadAsZeros) {
    CString file;
    GetRounterGraveFile(file);
    tagGRAVEKNIFESTYLE s = PatternStyle(9);
    tagGRAVEKNIFEPARA k1 = Knife("x"), k2 = Knife("y");
    EXPECT_EQ(GetGraveKnifeStyle(file, s, k1, k2), 0);
    EXPECT_EQ(BytesOf(s), std::string(220, '\0'));
    EXPECT_EQ(BytesOf(k1) + BytesOf(k2), std::string(232, '\0'));

    const std::string full = BytesOf(PatternStyle(4)) + BytesOf(Knife("first")) + BytesOf(Knife("second"));
    Write("rounter.cfg", full.substr(0, 300));
    s = PatternStyle(9), k1 = Knife("x"), k2 = Knife("y");
    EXPECT_EQ(GetGraveKnifeStyle(file, s, k1, k2), 1);
    EXPECT_EQ(BytesOf(s), full.substr(0, 220));
    EXPECT_EQ(BytesOf(k1), full.substr(220, 80) + std::string(36, '\0'));
    EXPECT_EQ(BytesOf(k2), std::string(116, '\0'));
}

TEST(KnifeDepth, ByKind) {
    const double k = 0.0174532925;
    struct Case {
        int kind;
        double a, w1, w2, h2, want;
    };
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
    EXPECT_NE(GetMaxHeight(knife), 3 / (2 * std::tan(30 * M_PI / 180)));
}

} // namespace
