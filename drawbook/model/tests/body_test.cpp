// The document body: the bytes of an empty drawing, round trips, bodies of older versions laid
// out by the test writer, unknown chunks, and bodies cut short or holding counts beyond their
// bytes.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "ringcore/model/ringarray.h"

namespace {

std::vector<int> Ids(const CWordArray& a) {
    std::vector<int> v;
    for (INT_PTR k = 0; k < a.GetSize(); ++k)
        v.push_back(a[k]);
    return v;
}

std::vector<int> PageIds(const CDrawBook& d, int page) {
    CWordArray ids;
    d.GetAllEleID(ids, page);
    return Ids(ids);
}

int CountElements(const CDrawBook& d) {
    int n = 0;
    for (int page = 0; page <= d.GetPageMaxKey(); ++page)
        n += int(PageIds(d, page).size());
    return n;
}

// A drawing whose colour table comes from the settings file: Black and Red.
class Body : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=1\r\n");
        Write("sysPara.dat", SysParaWithLanguage(1));
        Write("English/quorel6.ini", "[COLOR]\r\nBlack=0,0,0\r\nRed=255,0,0\r\n");
    }
};

TEST_F(Body, EmptyDrawingWritesTheBytesWorkedOutByHand) {
    CDrawBook d;
    ASSERT_EQ(d.GetRGBColorNumbers(), 2);
    Bytes want;
    want.Header(1, 12, 256).I32(115).Zeros(252);
    want.Header(3, 12, 256).I32(2);
    want.Raw("Black").Zeros(27).I32(0);
    want.Raw("Red").Zeros(29).I32(0x0000FF);
    want.Header(10, 12, 256).I32(2).Zeros(2 * 108);
    // One font, the new table's default: kind 0, "Arial", shaping flags GCP_DBCS (1; character
    // set 1 draws GBK, a double-byte code page), character set 1, code type 0, language id 0,
    // cell height and width 0, no language name.
    want.Header(4, 12, 256)
        .I32(1)
        .I32(0)
        .Raw("Arial")
        .Zeros(27)
        .I32(1)
        .I32(1)
        .I32(0)
        .U16(0)
        .I32(0)
        .I32(0)
        .Zeros(16);
    want.Header(5, 12, 256).I32(0);
    want.Header(9, 12, 256).Zeros(32);
    want.Header(7, 12, 256).Zeros(84);
    want.Header(6, 0, 84);
    want.Header(2, 12, 256).I32(0).I32(-1);
    want.Header(0, 12, 0);
    ASSERT_EQ(want.b.size(), 268u + 88 + 232 + 90 + 16 + 44 + 96 + 12 + 20 + 12);
    EXPECT_EQ(WriteBody(d), want.b);
    d.ChangeSupportMorePage();
    EXPECT_EQ(WriteBody(d).substr(268 + 88 + 232 + 90 + 16 + 44 + 96, 12), Bytes().Header(6, 1, 84).b);
}

TEST(BodyRead, VersionChunkAloneGivesAnEmptyDrawingOfThatVersion) {
    Bytes b;
    b.Header(1, 12, 256).I32(104).Zeros(252).Header(0, 12, 0);
    CDrawBook d;
    ReadBody(d, b.b);
    EXPECT_EQ(d.GetVersion(), 104);
    EXPECT_EQ(CountElements(d), 0);
    EXPECT_EQ(d.GetBaseSetNumber(), 0);
}

TEST(BodyRead, UnknownChunksAreSkippedByTheirHeader) {
    OldBody body;
    body.pages = {};
    Bytes b;
    b.Raw(body.Bytes_().substr(0, body.Bytes_().size() - 12)); // without the end chunk
    // Two unknown headers; their length fields play no part.
    b.Header(11, 12, 256).Header(-4, 99, 999999);
    b.Header(2, 12, 256).I32(0);
    OldGraphEle().Write(b, 115);
    b.I32(-1).Header(0, 12, 0);
    CDrawBook d;
    ReadBody(d, b.b);
    EXPECT_EQ(CountElements(d), 1);
}

// A drawing of graph elements on three pages with groups, layers, colours, hatches, knives and
// engraving records.
struct Sample {
    CDrawBook d;
    int grouped[3] = {};
    int threeGroup[3] = {};

    int Line(int page, double x, double width = 0) {
        tagELEATTRIBUTE attr{1, 0, width};
        CDPoint a(x, 0), b(x + 2, 3);
        return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(page, a, b, &attr), page);
    }
    void Group(std::initializer_list<int> ids) {
        d.ClearSelElements();
        for (int id : ids)
            d.GetSelEleArray().Add(WORD(id));
        d.CombineSelEle();
    }
    void Engrave(int id, int knife, int paths) {
        auto* g = new tagGRAVEDATA;
        g->nKnifeIndex = knife;
        g->nGraveType = 4;
        g->nOutputKind = 1;
        g->bLayered = 1;
        g->dLayerDepth = 0.1;
        std::memset(&g->style, 0x33, sizeof g->style);
        for (int p = 0; p < paths; ++p) {
            for (int k = 0; k < 3; ++k)
                g->arrPoint.Add(C3DDPoint(id + k, p, 0.2));
            g->arrPointCount.Add(3);
            g->arrPassKey.Add(WORD(p + 1));
        }
        g->dDepth = 0.4 + id;
        g->dFeedSpeed = 20;
        d.GetGraveManager().AddAnGraveData(id, g);
    }

    Sample() {
        CString grey("Grey"), long31("abcdefghijklmnopqrstuvwxyz01234");
        d.AddColorRef(RGB(128, 128, 128), grey);
        d.AddColorRef(RGB(1, 2, 3), long31);
        tagCHATCHSTYLE hatch{};
        hatch.bEnabled = 1;
        hatch.nKind = 3;
        hatch.dSpacing = 0.5;
        d.AddNewHatchStyle(hatch);
        tagGRAVEKNIFEPARA k1{}, k2{};
        k1.dKnifeAngle = 30;
        k1.SetName("V30");
        k2.dKnifeAngle = 45;
        const int i1 = d.GetGraveManager().AddKnife(k1);
        const int i2 = d.GetGraveManager().AddKnife(k2);
        d.SetCenterRect(CDRect(1, 2, 3, 4));
        tagBORDERPARA border{};
        border.nType = 3;
        border.dWidth = border.dMaterialWidth = 100;
        border.dHeight = border.dMaterialHeight = 50;
        d.SetBorderPara(border);
        d.ChangeSupportMorePage();
        // Page 0: a loose line with a thick pen (it has an outline), engraved twice.
        const int loose = Line(0, 0, 0.8);
        Engrave(loose, i1, 2);
        Engrave(loose, i2, 1);
        // Page 1: groups written with numbers 1, 1, 2 between loose elements.
        const int e0 = Line(1, 0);
        grouped[0] = Line(1, 1);
        const int e1 = Line(1, 2);
        grouped[1] = Line(1, 3);
        grouped[2] = Line(1, 4);
        Group({grouped[0], grouped[1]});
        CWordArray alone;
        alone.Add(WORD(grouped[2]));
        d.ChangeNewParentID(alone, grouped[2]);
        d.SetEleLayer(e1, 1);
        Engrave(e0, i1, 1);
        // Page 2: a group of three listed between other elements, a locked element.
        const int p = Line(2, 0);
        threeGroup[0] = Line(2, 1);
        const int q = Line(2, 2);
        threeGroup[1] = Line(2, 3);
        threeGroup[2] = Line(2, 4);
        Group({threeGroup[0], threeGroup[1], threeGroup[2]});
        d.SetEleLockStatus(q, 1);
        tagFORBIDPARA forbid{0, 1, 0, 1.5, 2.5, 3.5, 4.5};
        d.SetForbidPara(p, forbid);
        d.ClearSelElements();
        // Two fonts beside the default one, the first with every language field.
        tagLANGUAGEINFO arabic{}, plain{};
        arabic.langId = 1;
        arabic.charSet = 178;
        arabic.codeType = 1;
        arabic.cellHeight = 300;
        arabic.cellWidth = 200;
        std::strcpy(arabic.name, "Arabic");
        d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, arabic);
        d.GetFontTable()->GetFontIndex("DejaVu Serif", 0, plain);
    }
};

TEST(BodyRoundTrip, DrawingOfThreePagesComesBackByteForByte) {
    Sample s;
    const std::string first = WriteBody(s.d);
    CDrawBook back;
    ReadBody(back, first);
    EXPECT_EQ(WriteBody(back), first);

    EXPECT_EQ(back.GetVersion(), 115);
    EXPECT_EQ(back.IsSupportMorePage(), 1);
    EXPECT_DOUBLE_EQ(back.GetCenterRect().bottom, 4);
    EXPECT_EQ(back.GetBorderPara().nType, 3);
    ASSERT_EQ(back.GetRGBColorNumbers(), 2);
    EXPECT_EQ(std::string(back.GetRGBName(1).GetString()), "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(back.GetRGBColor(1), RGB(1, 2, 3));
    EXPECT_EQ(back.GetHatchStyle(0).nKind, 3);
    EXPECT_EQ(back.GetGraveManager().GetKnifeNumber(), 2);
    const CFontMetricCollect& fonts = *back.GetFontTable();
    ASSERT_EQ(fonts.GetSize(), 3);
    EXPECT_EQ(fonts.MapFileIndex(2), 2);
    EXPECT_STREQ(fonts.GetAt(1).name, "DejaVu Sans");
    EXPECT_EQ(fonts.GetAt(1).charSet, 178);
    EXPECT_EQ(fonts.GetAt(1).cellWidth, 200);
    EXPECT_STREQ(fonts.GetAt(1).langName, "Arabic");

    // Page 1: e0, the group of two (written at its first member), e1 on layer 1, the group of one.
    const std::vector<int> page1 = PageIds(back, 1);
    ASSERT_EQ(page1.size(), 5u);
    // Drawing order puts layer 1 last; the page map order is the order written.
    const int a = page1[1], b = page1[2], c = page1[3];
    EXPECT_EQ(back.GetEleGroupID(page1[0]), -1);
    EXPECT_EQ(back.GetEleGroupID(a), a);
    EXPECT_EQ(back.GetEleGroupID(b), a);
    EXPECT_EQ(back.GetEleGroupID(c), c);
    EXPECT_EQ(back.GetEleRecord(page1[4]).nLayer, 1);
    CWordArray members;
    EXPECT_EQ(back.GetSonEleArray(a, members), 2);
    EXPECT_EQ(back.GetSonEleArray(c, members), 1);

    // Page 2: the group of three follows p, then q.
    const std::vector<int> page2 = PageIds(back, 2);
    ASSERT_EQ(page2.size(), 5u);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(back.GetEleGroupID(page2[k]), page2[1]);
    EXPECT_EQ(back.GetEleLockStatus(page2[4]), 1);
    EXPECT_DOUBLE_EQ(double(back.GetEleRecord(page2[0]).forbid.dBottom), 4.5);

    // Page 0: the thick line's outline is rebuilt, its two records come back in order.
    const std::vector<int> page0 = PageIds(back, 0);
    ASSERT_EQ(page0.size(), 1u);
    CGraphSet* set = back.GetRelGraphSet(page0[0]);
    EXPECT_GE(set->GetGraphOutline(back.GetEleTypeID(page0[0])), 0);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    ASSERT_EQ(back.GetGraveManager().GetGraveData(page0[0], records), 1);
    ASSERT_EQ(records.GetSize(), 2);
    EXPECT_EQ(records[0]->arrPoint.GetSize(), 6);
    EXPECT_EQ(records[0]->arrPassKey[1], 2);
    EXPECT_EQ(records[1]->nKnifeIndex, 1);
    EXPECT_DOUBLE_EQ(records[1]->dFeedSpeed, 20);
    EXPECT_EQ(std::memcmp(&records[0]->style, &s.d.GetGraveManager().GetGraveDataAt(0)->style, 220), 0);

    // Clearing the drawing drops its fonts with its texts: the next body holds the default font.
    back.ClearMyself();
    ASSERT_EQ(back.GetFontTable()->GetSize(), 1);
    EXPECT_STREQ(back.GetFontTable()->GetAt(0).name, "Arial");
}

// Bodies of older versions, written field by field: one graph element with flags 3 (border and
// locked) and a forbidden region, with a record of two point paths and a record of one ring.
TEST(BodyVersions, OlderBodiesAreReadAsTheirVersionLaysThemOut) {
    for (int v : {100, 101, 104, 105, 106, 109, 112, 115}) {
        SCOPED_TRACE(v);
        OldBody body;
        body.version = v;
        std::string knife(116, '\0');
        knife[72 + 7] = 0x40; // dKnifeAngle 2.0
        body.knives = {knife};
        OldGraphEle e;
        e.flags = 3;
        e.layer = 2;
        Bytes forbid;
        forbid.I32(0).I32(1).I32(1).F64(1).F64(2).F64(3).F64(4);
        e.forbid = forbid.b;
        OldGrave points;
        points.points = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {5, 5, 2}, {6, 5, 2}};
        points.paths = {3, 2};
        points.passes = {1, 2};
        OldGrave ring;
        ring.rings = RingBlock({{{0, 0}, {4, 0}, {4, 4}}});
        ring.ringProps = {1};
        ring.passes = {3};
        ring.leadIn = {LineFigure(-1, 0, 0, 0)};
        ring.leadOut = {LineFigure(0, 0, 1, 0)};
        e.graves = {points, ring};
        body.pages = {{e}};
        CDrawBook d;
        ReadBody(d, body.Bytes_());
        EXPECT_EQ(d.GetVersion(), v);
        const std::vector<int> ids = PageIds(d, 0);
        ASSERT_EQ(ids.size(), 1u);
        const tagCombineEle rec = d.GetEleRecord(ids[0]);
        EXPECT_EQ(rec.nFlags, v < 105 ? 0 : v <= 106 ? 1 : 3);
        EXPECT_EQ(d.GetBorderID(), v < 105 ? -1 : ids[0]);
        EXPECT_EQ(rec.nLayer, 2);
        EXPECT_EQ(rec.forbid.bNonForbid, v < 109 ? 1 : 0);
        EXPECT_DOUBLE_EQ(double(rec.forbid.dBottom), v < 109 ? 0 : 4);
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        d.GetGraveManager().GetGraveData(ids[0], records);
        if (v == 100) {
            EXPECT_EQ(records.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(records.GetSize(), 2);
        const tagGRAVEDATA& p = *records[0];
        const tagGRAVEDATA& r = *records[1];
        EXPECT_EQ(p.nGraveID, 1);
        EXPECT_EQ(p.nGraveType, 4);
        EXPECT_EQ(p.bLayered, v >= 103 ? 1 : 0);
        EXPECT_DOUBLE_EQ(p.dLayerDepth, v >= 103 ? 0.25 : 0);
        EXPECT_EQ(p.nOutputKind, v >= 104 ? 1 : 0);
        const auto* style = reinterpret_cast<const BYTE*>(&p.style);
        EXPECT_EQ(style[0], v >= 111 ? 0x5A : 0);
        EXPECT_EQ(style[195], v >= 111 ? 0x5A : 0);
        EXPECT_EQ(style[196], v >= 115 ? 0x5A : 0);
        ASSERT_EQ(p.arrPointCount.GetSize(), 2);
        EXPECT_EQ(p.arrPointCount[0], 3u);
        ASSERT_EQ(p.arrPassKey.GetSize(), 2);
        EXPECT_EQ(p.arrPassKey[1], v < 106 ? 1 : 2);
        EXPECT_DOUBLE_EQ(p.arrPoint[4].x, 6);
        EXPECT_EQ(r.ringPath.GetRingNumbers(), 1);
        EXPECT_EQ(r.arrPassKey[0], v < 106 ? 1 : 3);
        EXPECT_EQ(r.arrLeadIn.GetSizes(), v >= 113 ? 1 : 0);
        EXPECT_DOUBLE_EQ(r.dDepth, 0.5);
        EXPECT_DOUBLE_EQ(r.dFeedSpeed, v >= 115 ? 12.5 : 0);
    }
}

// Font entries go into the drawing's font table and the file's font numbers map to its indexes;
// the drawing writes the table's fonts back, each with the fields it was read with.
TEST_F(Body, FontEntriesAreReadIntoTheTableAndWrittenBack) {
    const OldFont arabic{0, "DejaVu Sans", 0xDEAD, 178, 1, 1, 300, 200, "Arabic"};
    const OldFont arial{0, "Arial"}; // language id 0: character set 1, the default font
    const OldFont serif{0, "DejaVu Serif", 0, 1};
    const OldFont punctuation{-1, "Nowhere"}; // no punctuation font of that name: font 0
    const OldFont suite{2, "Song"};           // a suite font without its file: font 0
    for (int v : {104, 111, 112, 115}) {
        SCOPED_TRACE(v);
        OldBody body;
        body.version = v;
        body.fonts = {arabic, arial, serif, arabic, punctuation, suite};
        CDrawBook d;
        ReadBody(d, body.Bytes_());
        const CFontMetricCollect& fonts = *d.GetFontTable();
        ASSERT_EQ(fonts.GetSize(), 3);
        for (int i : {0, 1, 2, 3, 4, 5, 6, -1})
            EXPECT_EQ(fonts.MapFileIndex(i), (std::array{1, 0, 2, 1, 0, 0, 0, 0})[size_t(i < 0 ? 7 : i)])
                << i;
        // Below 112 the entries have no language fields: a cleared record, character set 1.
        OldFont arabicBack = v < 112 ? OldFont{0, "DejaVu Sans", 0, 1} : arabic;
        EXPECT_EQ(fonts.GetAt(1).charSet, arabicBack.charSet);

        const std::string written = WriteBody(d);
        const size_t at =
            268 + 16 + 36 * size_t(d.GetRGBColorNumbers()) + 16 + 108 * size_t(d.GetHatchStyleNumbers()) + 12;
        ASSERT_EQ(written.substr(at - 12, 16), Bytes().Header(4, 12, 256).I32(3).b);
        OldFont arialBack = arial, serifBack = serif;
        arialBack.charSet = 1;
        // The shaping flags are the font's own, not the ones read; the Arabic character set's
        // include the glyph-shape bit.
        arabicBack.flags = fonts.GetAt(1).shapingFlags;
        arialBack.flags = fonts.GetAt(0).shapingFlags;
        serifBack.flags = fonts.GetAt(2).shapingFlags;
        EXPECT_EQ(bool(arabicBack.flags & 0x10), v >= 112);
        EXPECT_EQ(written.substr(at + 4, 3 * 74),
                  arialBack.Entry(115) + arabicBack.Entry(115) + serifBack.Entry(115));

        CDrawBook again;
        ReadBody(again, written);
        EXPECT_EQ(WriteBody(again), written);
    }
}

TEST(BodyRead, GroupNumbersStartGroupsWhenTheyChange) {
    OldBody body;
    OldGraphEle e;
    std::vector<OldGraphEle> page;
    for (int g : {1, 1, 2, -1, 2}) {
        e.group = g;
        page.push_back(e);
    }
    body.pages = {page};
    CDrawBook d;
    ReadBody(d, body.Bytes_());
    const std::vector<int> ids = PageIds(d, 0);
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(d.GetEleGroupID(ids[0]), ids[0]);
    EXPECT_EQ(d.GetEleGroupID(ids[1]), ids[0]);
    EXPECT_EQ(d.GetEleGroupID(ids[2]), ids[2]);
    EXPECT_EQ(d.GetEleGroupID(ids[3]), -1);
    // The number differs from the previous record's (-1): a new group, although 2 was used.
    EXPECT_EQ(d.GetEleGroupID(ids[4]), ids[4]);
}

TEST(BodyRead, ColourAndHatchChunks) {
    // A 31-character name is kept, a 32-character one cut to 31; a hatch chunk with n = 0 keeps
    // the one empty style per colour that the colour chunk made.
    Bytes b;
    b.Header(1, 12, 256).I32(115).Zeros(252);
    b.Header(3, 12, 256).I32(2);
    b.Raw(std::string(31, 'a')).Zeros(1).I32(5);
    b.Raw(std::string(32, 'b')).I32(6);
    b.Header(10, 12, 256).I32(0);
    b.Header(0, 12, 0);
    CDrawBook d;
    tagCHATCHSTYLE old{};
    old.nKind = 2;
    d.AddNewHatchStyle(old);
    ReadBody(d, b.b);
    ASSERT_EQ(d.GetRGBColorNumbers(), 2);
    EXPECT_EQ(std::string(d.GetRGBName(0).GetString()), std::string(31, 'a'));
    EXPECT_EQ(std::string(d.GetRGBName(1).GetString()), std::string(31, 'b'));
    EXPECT_EQ(d.GetRGBColor(1), 6u);
    EXPECT_EQ(d.GetHatchStyleNumbers(), 2);
    EXPECT_EQ(d.GetHatchStyle(0).nKind, 0);
}

TEST(BodyRead, OtherSetTypesAndContinuationTextBodiesMakeNoElement) {
    Bytes b;
    b.Header(1, 12, 256).I32(115).Zeros(252);
    b.Header(2, 12, 256).I32(0);
    // Set type 7: its record alone, no body, no element.
    b.I32(7).I32(0).I32(0).I32(0).Zeros(44).I32(-1);
    OldGraphEle e;
    e.Write(b, 115);
    // A text element whose body is -1 (a continuation block) makes no element; reading goes on.
    b.I32(2).I32(0).I32(0).I32(0).Zeros(44).I32(-1).I32(-1);
    e.Write(b, 115);
    b.I32(-1).Header(0, 12, 0);
    CDrawBook d;
    ReadBody(d, b.b);
    EXPECT_EQ(CountElements(d), 2);
}

// Counts that pass the bytes left end the body there; what came before stays, and the chunks
// after it are not read.
TEST(BodyRead, CountsBeyondTheBytesLeftEndTheBody) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> chunk;
    };
    const Case cases[] = {
        {"colours", [](Bytes& b) { b.Header(3, 12, 256).I32(1000000).Raw("x"); }},
        {"negative-size colours", [](Bytes& b) { b.Header(3, 12, 256).I32(0x7FFFFFFF); }},
        {"hatches", [](Bytes& b) { b.Header(10, 12, 256).I32(50000); }},
        {"fonts",
         [](Bytes& b) {
             b.Header(4, 12, 256).I32(3).Raw(OldFont{0, "DejaVu Sans"}.Entry(115));
         }},
        {"knives", [](Bytes& b) { b.Header(5, 12, 256).I32(2).Zeros(116); }},
        {"short border", [](Bytes& b) { b.Header(7, 12, 256).Zeros(40); }},
        {"records",
         [](Bytes& b) {
             b.Header(2, 12, 256).I32(0);
             OldGraphEle e;
             e.Write(b, 100);
             b.I32(30000); // engraving record count
         }},
        {"points",
         [](Bytes& b) {
             b.Header(2, 12, 256).I32(0);
             OldGraphEle e;
             e.Write(b, 100);
             b.I32(1).I32(1).I32(0).U16(4).U16(0).I32(0).F64(0).I32(1).Raw(std::string(220, '\0'));
             b.I32(1 << 28); // point count
         }},
        {"line width beyond a kilometre",
         [](Bytes& b) {
             b.Header(2, 12, 256).I32(0);
             OldGraphEle e;
             e.width = 1.5e144;
             e.Write(b, 115);
         }},
        {"line width not a number",
         [](Bytes& b) {
             b.Header(2, 12, 256).I32(0);
             OldGraphEle e;
             e.width = std::nan("");
             e.Write(b, 115);
         }},
        {"rings",
         [](Bytes& b) {
             b.Header(2, 12, 256).I32(0);
             b.I32(1).I32(0).I32(0).I32(0).Zeros(44).I32(-1);
             b.I32(14).I32(0).I32(1).I32(0).I32(0).F64(0).U16(1).U16(0).I32(60000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b;
        b.Header(1, 12, 256).I32(115).Zeros(252);
        b.Header(3, 12, 256).I32(1).Raw("Kept").Zeros(28).I32(9);
        b.Header(9, 12, 256).F64(1).F64(2).F64(3).F64(4);
        c.chunk(b);
        b.Header(9, 12, 256).F64(7).F64(7).F64(7).F64(7).Header(0, 12, 0);
        CDrawBook d;
        ReadBody(d, b.b);
        ASSERT_EQ(d.GetRGBColorNumbers(), 1);
        EXPECT_EQ(std::string(d.GetRGBName(0).GetString()), "Kept");
        EXPECT_DOUBLE_EQ(d.GetCenterRect().bottom, 4); // the chunk after was not read
        EXPECT_EQ(d.GetBorderPara().nType, 0);
        EXPECT_EQ(d.GetGraveManager().GetGraveDataNumber(), 0);
        EXPECT_EQ(d.GetFontTable()->GetSize(), 1); // no font of a chunk whose count does not fit
    }
}

TEST(BodyRead, BodyCutAtEveryByteKeepsWhatWasRead) {
    Sample s;
    const std::string full = WriteBody(s.d);
    const int total = CountElements(s.d);
    int previous = 0, previousFonts = 1;
    for (size_t cut = 0; cut < full.size(); ++cut) {
        CDrawBook d;
        ReadBody(d, full.substr(0, cut));
        const int n = CountElements(d);
        ASSERT_GE(n, previous) << cut;
        ASSERT_LE(n, total) << cut;
        previous = n;
        // Fonts whose entries were read whole stay.
        const int fonts = d.GetFontTable()->GetSize();
        ASSERT_GE(fonts, previousFonts) << cut;
        ASSERT_LE(fonts, 3) << cut;
        previousFonts = fonts;
    }
    EXPECT_EQ(previous, total); // the end chunk alone missing
    EXPECT_EQ(previousFonts, 3);
}

} // namespace

namespace {

TEST(BodyRead, LineWidthOfAKilometreIsTheWidestRead) {
    for (auto [width, kept] : {std::pair{1e6, 1}, std::pair{1.000001e6, 0}, std::pair{-1e6, 1}}) {
        SCOPED_TRACE(width);
        OldBody body;
        OldGraphEle e;
        e.width = width;
        body.pages = {{e}};
        CDrawBook d;
        ReadBody(d, body.Bytes_());
        EXPECT_EQ(CountElements(d), kept);
    }
}

} // namespace

namespace {

TEST(BodyRead, PageNumbersUpTo65535AreRead) {
    Bytes b;
    b.Header(1, 12, 256).I32(115).Zeros(252);
    b.Header(2, 12, 256).I32(65535);
    OldGraphEle e;
    e.page = 65535;
    e.Write(b, 115);
    b.I32(-1).Header(0, 12, 0);
    CDrawBook d;
    ReadBody(d, b.b);
    EXPECT_EQ(d.GetPageMaxKey(), 65535);
    EXPECT_EQ(PageIds(d, 65535).size(), 1u);
}

} // namespace

namespace {

TEST(BodyRead, AnElementStoredAsAnOutlineIsReadAsPlainAndSavedWhole) {
    OldBody body;
    OldGraphEle e;
    e.status = kGraphOutline;
    body.pages = {{e, OldGraphEle{}}};
    CDrawBook d;
    ReadBody(d, body.Bytes_());
    const std::vector<int> ids = PageIds(d, 0);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(d.GetRelGraphSet(ids[0])->GetGraphStatus(d.GetEleTypeID(ids[0])), kGraphPlain);
    CDrawBook again;
    ReadBody(again, WriteBody(d));
    EXPECT_EQ(CountElements(again), 2);
}

} // namespace

namespace {

TEST(BodyRead, AnElementThatWouldNeedId65536EndsTheBody) {
    CDrawBook d;
    for (int k = 0; k < 65535; ++k)
        ASSERT_EQ(d.AddAnSingleEle(7, k), k);
    OldBody body;
    body.pages = {{OldGraphEle{}, OldGraphEle{}}};
    ReadBody(d, body.Bytes_());
    EXPECT_EQ(PageIds(d, 0), (std::vector<int>{65535}));
    EXPECT_EQ(d.GetGraphSet()->GetGraphNumbers(), 1); // the refused element's data went too
}

} // namespace

namespace {

// One page chunk of a current body: a text with a transform, and a graph with a text along it.
// The writer stores the transform's number and the text's index as they were given when the
// body was read.
std::string TextPage(int page) {
    Bytes out;
    out.Header(2, 12, 256).I32(page);
    auto text = [&](int flags) {
        out.I32(flags).I32(0);                           // direction, forbid style
        out.F64(0).F64(0).F64(50).F64(20).I32(1).F64(0); // rectangle, columns, gap
        out.I32(0).I32(0);                               // alignment, a transform
        out.F64(1).F64(0).F64(0).F64(0).F64(1).F64(0).F64(page).F64(2).F64(1);
        out.I32(page).I32(0); // page, no characters
    };
    out.I32(2).I32(0).I32(0).I32(page).Zeros(44).I32(-1);
    text(0);
    out.I32(0); // no engraving records
    out.I32(1).I32(0).I32(0).I32(page).Zeros(44).I32(-1);
    out.I32(14).I32(page).I32(1).I32(1).I32(0).F64(0).Raw(RingBlock({{{0, 0}, {10, 0}, {10, 10}}}));
    out.I32(0);
    text(1);
    out.I32(-1);
    out.I32(0);
    out.I32(-1);
    return out.b;
}

TEST(BodyRead, APageBelowOneAlreadyReadEndsTheBody) {
    Bytes start;
    start.Header(1, 12, 256).I32(115).Zeros(252);
    struct Case {
        std::vector<int> pages;     // in file order
        std::map<int, size_t> kept; // elements by page
        bool whole;                 // the end chunk was reached
    };
    const Case cases[] = {
        {{0, 1}, {{0, 2}, {1, 2}}, true},
        {{0, 3}, {{0, 2}, {3, 2}}, true}, // gaps between ascending pages
        {{1, 1}, {{1, 4}}, true},         // the same page again is read on
        {{2, 2, 5}, {{2, 4}, {5, 2}}, true},
        {{1, 0}, {{1, 2}}, false},
        {{8192, 1}, {{8192, 2}}, false},
        {{2, 3, 1, 4}, {{2, 2}, {3, 2}}, false},
        {{0, 3, 1}, {{0, 2}, {3, 2}}, false}, // below the highest page, above the first
        {{3, 3, 2}, {{3, 4}}, false},         // one below a repeated page
    };
    for (const Case& c : cases) {
        std::string body = start.b;
        std::string order;
        for (int page : c.pages) {
            body += TextPage(page);
            order += std::to_string(page) + " ";
        }
        // A chunk after the pages shows whether reading went on to the end.
        body += Bytes().Header(9, 12, 256).F64(7).F64(7).F64(7).F64(7).Header(0, 12, 0).b;
        SCOPED_TRACE(order);
        CDrawBook d;
        ReadBody(d, body);
        EXPECT_EQ(d.IsBodyReadWhole(), c.whole);
        EXPECT_DOUBLE_EQ(d.GetCenterRect().bottom, c.whole ? 7 : 0);
        std::map<int, size_t> kept;
        for (int page = 0; page <= d.GetPageMaxKey(); ++page)
            if (const size_t n = PageIds(d, page).size()) kept[page] = n;
        EXPECT_EQ(kept, c.kept);
        // What was read stores as its own read-back stores.
        const std::string first = WriteBody(d);
        CDrawBook back;
        ReadBody(back, first);
        EXPECT_EQ(CountElements(back), CountElements(d));
        const std::string again = WriteBody(back);
        const auto diff = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
        EXPECT_TRUE(again == first) << "stores differ from byte " << (diff.first - first.begin());
    }
}

} // namespace
