// The 2005 document body: a body of the current writer loaded and stored as version 207, the
// 207 round trip, the border and path-data rules of versions 200 to 202, older bodies from a
// writer of their layout, unknown chunks, and bodies cut short or holding counts beyond their
// bytes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/fontmetric.h"
#include "legacy2005/itemcore2005/tests/bookfixture.h"
#include "legacy2005/itemcore2005/textset.h"

namespace itemcore2005 {
namespace {

using itemtest::CountElements;
using itemtest::Ele;
using itemtest::Line;
using itemtest::Load;
using itemtest::OldBody2005;
using itemtest::PageIds;
using itemtest::Store;

int32_t At32(const std::string& b, size_t at) {
    return int32_t(Get32(b, at));
}

// A text of two characters in the drawing, every font slot of its attribute run naming the
// given fonts.
int AddText(::CDrawBook& d, ::CTextSet* set, int setIndex, int page, const int fonts[4]) {
    EDITINFO e;
    ClearEditInfo(e);
    for (int k = 0; k < 4; ++k)
        e.font[k] = fonts[k];
    e.height = e.width = 10;
    CString text("AB");
    CDRect rect(0, 0, 50, 20);
    const int block = set->InsertString(text, rect, page, &e, 0, 0);
    return d.AddAnEle(setIndex, block, page);
}

// The font-change records of the last element of a body of version 207 whose last element is
// a text without path data: scanned back from the end of its record list.
std::vector<std::array<int16_t, 4>> LastTextFontRecords(const std::string& b) {
    // ... records | path data (8 bytes) | -1 | end chunk (12 bytes)
    const size_t end = b.size() - 12 - 4 - 8;
    std::vector<std::array<int16_t, 4>> out;
    for (size_t at = end; at >= 20 && end - at < 20 * 40; at -= 20) {
        const size_t r = at - 20;
        if (Get16(b, r) == 5)
            out.push_back({int16_t(Get16(b, r + 4)), int16_t(Get16(b, r + 6)), int16_t(Get16(b, r + 8)),
                           int16_t(Get16(b, r + 10))});
    }
    return out;
}

// A drawing of the current library, stored by its own writer as version 115: colours, hatches,
// knives, a centre rectangle, a border, the multi-page flag, graph elements on three pages
// with groups, a layer, a lock, a forbidden region and engraving records, and a text.
struct CurrentSample {
    ::CDrawBook d;
    int page1[5] = {}, page2[5] = {};

    int LineOf(int page, double x) {
        tagELEATTRIBUTE attr{1, 0, 0};
        CDPoint a(x, 0), b(x + 2, 3);
        return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(page, a, b, &attr), page);
    }
    void Group(std::initializer_list<int> ids) {
        d.ClearSelElements();
        for (int id : ids)
            d.GetSelEleArray().Add(WORD(id));
        d.CombineSelEle();
    }
    void Engrave(int id, int knife) {
        auto* g = new tagGRAVEDATA;
        g->nKnifeIndex = knife;
        g->nGraveType = 4;
        std::memset(&g->style, 0x33, sizeof g->style);
        for (int k = 0; k < 3; ++k)
            g->arrPoint.Add(C3DDPoint(id + k, 1, 0.2));
        g->arrPointCount.Add(3);
        g->arrPassKey.Add(1);
        g->dDepth = 0.4;
        g->dFeedSpeed = 20;
        d.GetGraveManager().AddAnGraveData(id, g);
    }

    CurrentSample() {
        CString grey("Grey");
        d.AddColorRef(RGB(128, 128, 128), grey);
        tagCHATCHSTYLE hatch{};
        hatch.nKind = 3;
        d.AddNewHatchStyle(hatch);
        tagGRAVEKNIFEPARA k1{}, k2{};
        k1.dKnifeAngle = 30;
        k2.dKnifeAngle = 45;
        const int i1 = d.GetGraveManager().AddKnife(k1);
        const int i2 = d.GetGraveManager().AddKnife(k2);
        d.SetCenterRect(CDRect(1, 2, 3, 4));
        tagBORDERPARA border{};
        border.nType = 3;
        border.dWidth = border.dMaterialWidth = 100;
        border.dHeight = border.dMaterialHeight = 50;
        d.SetBorderPara(border);
        d.ChangeSupportMorePage(1);
        const int loose = LineOf(0, 0);
        Engrave(loose, i1);
        Engrave(loose, i2);
        for (int k = 0; k < 5; ++k)
            page1[k] = LineOf(1, k);
        Group({page1[1], page1[3]});
        d.SetEleLayer(page1[2], 1);
        Engrave(page1[0], i1);
        for (int k = 0; k < 5; ++k)
            page2[k] = LineOf(2, k);
        Group({page2[1], page2[2], page2[4]});
        d.SetEleLockStatus(page2[3], 1);
        tagFORBIDPARA forbid{0, 1, 0, 1.5, 2.5, 3.5, 4.5};
        d.SetForbidPara(page2[0], forbid);
        d.ClearSelElements();
        tagLANGUAGEINFO plain{};
        const int sans = d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, plain);
        const int serif = d.GetFontTable()->GetFontIndex("DejaVu Serif", 0, plain);
        const int fonts[4] = {serif, sans, serif, sans};
        AddText(d, d.GetTextSet(), d.GetTextSetIndex(), 2, fonts);
    }
};

class Body : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=1\r\n");
        Write("sysPara.dat", SysParaWithLanguage(1));
        Write("English/quorel6.ini", "[COLOR]\r\nBlack=0,0,0\r\nRed=255,0,0\r\n");
    }
};

TEST_F(Body, CurrentVersion115LoadsItsPagesAndFontsAndReadsPastTheRest) {
    CurrentSample s;
    const std::string current = WriteBody(s.d);
    ASSERT_EQ(At32(current, 12), 115);

    CDrawBook d;
    Load(d, current);
    EXPECT_EQ(d.GetBodyVersion(), 115);
    EXPECT_EQ(d.GetMorePageFlag(), 1);
    EXPECT_EQ(PageIds(d, 0).size(), 1u);
    const std::vector<int> p1 = PageIds(d, 1), p2 = PageIds(d, 2);
    ASSERT_EQ(p1.size(), 5u);
    ASSERT_EQ(p2.size(), 6u);
    // Page 1 in drawing order: 0, the group of 1 and 3 (written at its first member), 4, then
    // 2 on layer 1.
    EXPECT_EQ(d.GetEleGroupID(p1[0]), -1);
    EXPECT_EQ(d.GetEleGroupID(p1[1]), p1[1]);
    EXPECT_EQ(d.GetEleGroupID(p1[2]), p1[1]);
    EXPECT_EQ(d.GetEleGroupID(p1[3]), -1);
    EXPECT_EQ(d.GetCombineEle(p1[4]).nLayer, 1);
    // Page 2: 0, the group of three, 3 (locked), the text.
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(d.GetEleGroupID(p2[k]), p2[1]);
    EXPECT_EQ(d.GetEleLockStatus(p2[4]), 1);
    EXPECT_EQ(d.GetCombineEle(p2[5]).nSetIndex, VecGetSetIndex(&d, kSetText));
    // The forbidden region of a current body is no border block: the border is off.
    tagELEBORDERPARA border{};
    d.GetEleBorderPara(border, p2[0]);
    const tagELEBORDERPARA zero{};
    EXPECT_EQ(std::memcmp(&border, &zero, sizeof zero), 0);
    // Fonts load; engraving data, knives, colours and the rest are read past.
    CFontMetricCollect* fonts = d.GetFontMetric();
    ASSERT_EQ(fonts->GetSize(), 3);
    EXPECT_STREQ(fonts->GetAt(1).name, "DejaVu Sans");
    EXPECT_STREQ(fonts->GetAt(2).name, "DejaVu Serif");
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    EXPECT_EQ(d.GetGraveManager().GetGraveData(p2[0], records), 0);
    EXPECT_EQ(d.GetGraveManager().GetKnifeNumber(), 0);

    // Storing writes version 207 with the colour manager's 1088 bytes as chunk 3.
    const std::string stored = Store(d);
    EXPECT_EQ(d.GetBodyVersion(), 207);
    Bytes head;
    head.Header(1, 12, 256).I32(207).Zeros(252).Header(3, 12, 256);
    ASSERT_GT(stored.size(), head.b.size() + 1088 + 16);
    EXPECT_EQ(stored.substr(0, head.b.size()), head.b);
    std::string colours(1088, '\0');
    std::memcpy(colours.data(), d.GetColorManage().GetColorSetPtr(), 56);
    std::memcpy(colours.data() + 56, d.GetColorManage().GetDesignPalette(), 1032);
    EXPECT_EQ(stored.substr(head.b.size(), 1088), colours);
    const size_t fontAt = head.b.size() + 1088;
    EXPECT_EQ(At32(stored, fontAt), 4);
    EXPECT_EQ(At32(stored, fontAt + 12), 3);
    // The multi-page chunk follows the font table with its byte count.
    const size_t moreAt = fontAt + 12 + 4 + 3 * 74;
    EXPECT_EQ(At32(stored, moreAt), 6);
    EXPECT_EQ(At32(stored, moreAt + 4), 1);
    EXPECT_EQ(At32(stored, moreAt + 8), 4 + 3 * 74);
    EXPECT_EQ(At32(stored, moreAt + 12), 2);

    // The stored body reads back and stores byte for byte the same.
    CDrawBook again;
    Load(again, stored);
    EXPECT_EQ(again.GetBodyVersion(), 207);
    EXPECT_EQ(CountElements(again), 12);
    EXPECT_EQ(Store(again), stored);
}

// A 2005 drawing with elements on pages 0 and 2, a group, a layer, attribute flags, border
// blocks, path data with both dirty marks, and a text last on page 2.
struct Sample2005 {
    CDrawBook d;
    int a = -1, b = -1, c = -1, e = -1, text = -1;
    Sample2005() {
        a = Line(d, 0, 0);
        b = Line(d, 0, 5);
        c = Line(d, 0, 10);
        e = Line(d, 2, 0);
        d.ClearSelElements();
        d.GetSelEleArray().Add(WORD(a));
        d.GetSelEleArray().Add(WORD(c));
        d.CombineSelEle();
        d.ClearSelElements();
        d.SetEleLayer(b, 1);
        d.SetEleAttr(b, 0x40);
        tagELEBORDERPARA border{1, 4, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
        d.SetEleBorderPara(border, b);
        CRingArray outline;
        outline.Add(CDRect(0, 0, 3, 4), nullptr);
        d.GetPathManager().RecalcPath(a, outline);
        d.GetPathManager().RecalcPath(e, outline);
        d.GetPathManager().SetEleDirty(e);
        CString sans("DejaVu Sans"), serif("DejaVu Serif");
        const int s1 = d.GetFontMetric()->GetFontIndex(sans, 0, 1);
        const int s2 = d.GetFontMetric()->GetFontIndex(serif, 0, 1);
        const int fonts[4] = {s2, s1, s2, s1};
        text = AddText(d, VecGetTextSet(&d), VecGetTextSetIndex(&d), 2, fonts);
    }
};

TEST_F(Body, Version207WrittenReadAndWrittenAgainIsTheSame) {
    Sample2005 s;
    const std::string first = Store(s.d);
    CDrawBook back;
    Load(back, first);
    EXPECT_EQ(Store(back), first);

    const std::vector<int> p0 = PageIds(back, 0);
    ASSERT_EQ(p0.size(), 3u);
    EXPECT_TRUE(PageIds(back, 1).empty());
    ASSERT_EQ(PageIds(back, 2).size(), 2u);
    // Written: the group of a and c at a, then b; b is drawn last (layer 1).
    const int a = p0[0], c = p0[1], b = p0[2];
    EXPECT_EQ(back.GetEleGroupID(a), a);
    EXPECT_EQ(back.GetEleGroupID(c), a);
    const tagCombineEle rb = back.GetCombineEle(b);
    EXPECT_EQ(rb.nLayer, 1);
    EXPECT_EQ(rb.nAttr, 0x40);
    EXPECT_EQ(rb.border.bBorder, 1);
    EXPECT_EQ(rb.border.nColorIndex, 4);
    EXPECT_EQ(rb.border.nPara[8], 9);
    // Path data: a's outline clean, e's dirty, the others none (an empty outline, dirty).
    const int e = PageIds(back, 2)[0];
    ASSERT_NE(back.GetPathManager().GetPath(a), nullptr);
    EXPECT_EQ(back.GetPathManager().GetPath(a)->GetRingNumbers(), 1);
    EXPECT_EQ(back.GetPathManager().IsEleDirty(a), 0);
    EXPECT_EQ(back.GetPathManager().IsEleDirty(e), 1);
    EXPECT_EQ(back.GetPathManager().GetPath(b)->GetRingNumbers(), 0);
}

TEST_F(Body, FontChangeRecordsCarryOneFontNumberMappedThroughTheFontTable) {
    Sample2005 s;
    const std::string first = Store(s.d);
    // Fonts 0 Arial, 1 DejaVu Sans, 2 DejaVu Serif; the record names {2, 1, 2, 1}.
    const auto stored = LastTextFontRecords(first);
    ASSERT_FALSE(stored.empty());
    for (const auto& r : stored)
        EXPECT_EQ(r, (std::array<int16_t, 4>{2, 1, 2, 1}));
    // A drawing whose table already holds DejaVu Serif at 1: stored font 2 becomes 1, stored 1
    // becomes 2; only the first number is a font number, the other three stay as stored.
    CDrawBook other;
    CString serif("DejaVu Serif");
    ASSERT_EQ(other.GetFontMetric()->GetFontIndex(serif, 0, 1), 1);
    Load(other, first);
    EXPECT_EQ(other.GetFontMetric()->MapFileIndex(2), 1);
    EXPECT_EQ(other.GetFontMetric()->MapFileIndex(1), 2);
    const auto mapped = LastTextFontRecords(Store(other));
    ASSERT_EQ(mapped.size(), stored.size());
    for (const auto& r : mapped)
        EXPECT_EQ(r, (std::array<int16_t, 4>{1, 1, 2, 1}));
}

TEST_F(Body, BorderSwitchesAndPathDataFollowTheVersion) {
    Bytes path;
    path.I32(0).Raw(RingBlock({{{0, 0}, {4, 0}, {4, 4}}}));
    struct Case {
        int version;
        int border; // the switch read back
        bool path;
    };
    const Case cases[] = {{199, 0, false}, {200, 0, false}, {201, 1, false}, {202, 1, true}, {207, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        OldBody2005 body;
        body.version = c.version;
        Ele one;
        Bytes block;
        block.I32(1).I32(5);
        for (int k = 0; k < 9; ++k)
            block.I32(10 + k);
        one.block = block.b;
        // Only bodies above 201 carry path data; the lower ones end each record at its body.
        one.path = path.b;
        body.pages = {{one, one}};
        CDrawBook d;
        Load(d, body.Bytes_());
        const std::vector<int> ids = PageIds(d, 0);
        ASSERT_EQ(ids.size(), 2u);
        for (int id : ids) {
            const tagCombineEle r = d.GetCombineEle(id);
            EXPECT_EQ(r.border.bBorder, c.border);
            EXPECT_EQ(r.border.nColorIndex, c.version >= 200 ? 5 : 0);
            EXPECT_EQ(r.border.nPara[8], c.version >= 200 ? 18 : 0);
            EXPECT_EQ(d.GetPathManager().HasPath(id), c.path ? 1 : 0);
            if (c.path) EXPECT_EQ(d.GetPathManager().GetPath(id)->GetRingNumbers(), 1);
        }
        // Bodies from 200 on carry the colour manager's records.
        if (c.version >= 200) EXPECT_EQ(d.GetColorManage().GetRGBColorNumbers(), 3);
    }
}

TEST_F(Body, OlderBodiesFromTheirLayoutLoadTheirPages) {
    for (int v : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 150, 199}) {
        SCOPED_TRACE(v);
        OldBody2005 body;
        body.version = v;
        Ele first;
        first.flags = 3;
        first.layer = 1;
        first.block = std::string(44, '\x7F'); // dropped from 109 to 199
        OldGrave paths;
        paths.points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
        paths.paths = {2, 1};
        paths.passes = {1, 1};
        OldGrave rings;
        rings.rings = RingBlock({{{0, 0}, {1, 0}, {1, 1}}});
        rings.ringProps = {7};
        rings.leadIn = {LineFigure(0, 0, 1, 1)};
        rings.leadOut = {LineFigure(1, 1, 2, 2)};
        rings.image = 1;
        first.graves = {paths, rings};
        Ele g1, g2, loose;
        g1.group = g2.group = 1;
        loose.graves = {paths};
        body.pages = {{first}, {g1, g2, loose}};
        body.fonts = {OldFont{0, "Arial", 0, 1}, OldFont{0, "DejaVu Sans", 0, 1}};

        CDrawBook d;
        Load(d, body.Bytes_());
        EXPECT_EQ(d.GetBodyVersion(), v);
        const std::vector<int> p0 = PageIds(d, 0), p1 = PageIds(d, 1);
        ASSERT_EQ(p0.size(), 1u);
        ASSERT_EQ(p1.size(), 3u);
        const int wantFlags = v < 105 ? 0 : v <= 106 ? 1 : 3;
        const tagCombineEle r = d.GetCombineEle(p0[0]);
        EXPECT_EQ(r.nAttr, wantFlags);
        EXPECT_EQ(r.nLayer, 1);
        EXPECT_EQ(r.border.bBorder, 0);
        EXPECT_EQ(r.border.nColorIndex, 0);
        EXPECT_EQ(d.GetEleGroupID(p1[0]), p1[0]);
        EXPECT_EQ(d.GetEleGroupID(p1[1]), p1[0]);
        EXPECT_EQ(d.GetEleGroupID(p1[2]), -1);
        EXPECT_EQ(d.GetFontMetric()->GetSize(), 2);
        EXPECT_EQ(d.GetFontMetric()->MapFileIndex(1), 1);
        EXPECT_EQ(d.GetMorePageFlag(), 1);
        EXPECT_EQ(d.GetPathManager().GetPathCount(), 0);
    }
}

TEST_F(Body, GroupNumbersStartAGroupWhenTheyChange) {
    // Numbers 1 1 -1 1 2 2 3: a group of two, a loose element, a group of one (1 again, after
    // another number), a group of two and a group of one.
    OldBody2005 body;
    body.version = 207;
    std::vector<Ele> page;
    for (int g : {1, 1, -1, 1, 2, 2, 3}) {
        Ele e;
        e.group = g;
        page.push_back(e);
    }
    body.pages = {page};
    CDrawBook d;
    Load(d, body.Bytes_());
    const std::vector<int> ids = PageIds(d, 0);
    ASSERT_EQ(ids.size(), 7u);
    const int heads[] = {0, 0, -1, 3, 4, 4, 6};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(d.GetEleGroupID(ids[k]), heads[k] < 0 ? -1 : ids[heads[k]]) << k;
}

TEST_F(Body, UnknownChunksAreTheirHeaderAlone) {
    OldBody2005 small;
    small.version = 207;
    const std::string body = small.Bytes_();
    // The body up to its first page chunk, then unknown headers, then that page.
    const size_t pageAt = body.find(Bytes().Header(2, 12, 256).I32(0).b);
    ASSERT_NE(pageAt, std::string::npos);
    Bytes unknown;
    unknown.Header(8, 99, 4096).Header(11, 0, 0).Header(-4, 1, 1).Header(1000, 12, 256);
    CDrawBook d;
    Load(d, body.substr(0, pageAt) + unknown.b + body.substr(pageAt));
    EXPECT_EQ(CountElements(d), 1);

    // What follows an unknown header is read as the next header: here an end chunk, so the
    // page after it is not read.
    Bytes ending;
    ending.Header(8, 0, 12).Header(0, 12, 0);
    CDrawBook e;
    Load(e, body.substr(0, pageAt) + ending.b + body.substr(pageAt));
    EXPECT_EQ(CountElements(e), 0);
    EXPECT_EQ(e.GetBodyVersion(), 207);
}

// --- damaged bodies ---

// A body whose chunks lie in a known order, so that a count can be found and changed: version,
// page 0, colours, hatches, fonts, knives, page 1 (an element with an engraving record), end.
struct Parts {
    int version = 150;
    std::string bytes;
    size_t colours = 0, hatches = 0, fonts = 0, knives = 0, graveCount = 0, graveRecord = 0, page1 = 0;

    Parts() {
        Bytes out;
        out.Header(1, 12, 256).I32(version).Zeros(252);
        out.Header(2, 12, 256).I32(0);
        Ele e;
        e.Write(out, version);
        out.I32(-1);
        colours = out.b.size() + 12;
        out.Header(3, 12, 256).I32(1).Raw("Black").Zeros(27).I32(0);
        hatches = out.b.size() + 12;
        out.Header(10, 12, 256).I32(1).Zeros(108);
        fonts = out.b.size() + 12;
        out.Header(4, 12, 256)
            .I32(2)
            .Raw(OldFont{0, "Arial", 0, 1}.Entry(112))
            .Raw(OldFont{0, "DejaVu Sans", 0, 1}.Entry(112));
        knives = out.b.size() + 12;
        out.Header(5, 12, 256).I32(1).Zeros(116);
        page1 = out.b.size();
        out.Header(2, 12, 256).I32(1);
        Ele engraved;
        OldGrave g;
        g.points = {{1, 2, 3}};
        g.paths = {1};
        g.passes = {1};
        engraved.graves = {g};
        const size_t recordAt = out.b.size();
        engraved.Write(out, version);
        // The engraving block follows the graph body: the record of an element without
        // engraving data ends with its count.
        Bytes plain;
        Ele bare;
        bare.Write(plain, version);
        graveCount = recordAt + plain.b.size() - 4;
        graveRecord = graveCount + 4;
        out.I32(-1);
        out.Header(0, 12, 0);
        bytes = out.b;
    }
};

TEST_F(Body, CountsBeyondTheBytesLeftEndTheBodyKeepingWhatWasRead) {
    const Parts parts;
    ASSERT_EQ(At32(parts.bytes, parts.graveCount), 1);
    {
        CDrawBook whole;
        Load(whole, parts.bytes);
        ASSERT_EQ(CountElements(whole), 2);
        ASSERT_EQ(whole.GetFontMetric()->GetSize(), 2);
    }
    // The 3-D point count of the record sits after its id, knife, type, layered, depth, output
    // kind and 220-byte style (version 150).
    const size_t points = parts.graveRecord + 12 + 12 + 4 + 220;
    ASSERT_EQ(At32(parts.bytes, points), 1);
    struct Case {
        const char* what;
        size_t at;
        int elements; // kept
        int fonts;
    };
    const Case cases[] = {
        {"colours", parts.colours, 1, 1},
        {"hatches", parts.hatches, 1, 1},
        {"fonts", parts.fonts, 1, 1},
        {"knives", parts.knives, 1, 2},
        {"engraving records", parts.graveCount, 2, 2},
        {"3-D points", points, 2, 2},
    };
    for (const Case& c : cases) {
        const size_t left = parts.bytes.size() - c.at - 4;
        for (uint32_t count : {uint32_t(left / 4 + 1), 0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(count));
            std::string bad = parts.bytes;
            Put32(bad, c.at, count);
            CDrawBook d;
            Load(d, bad);
            EXPECT_EQ(CountElements(d), c.elements);
            EXPECT_EQ(d.GetFontMetric()->GetSize(), c.fonts);
            // What was read can be stored and read again.
            CDrawBook again;
            Load(again, Store(d));
            EXPECT_EQ(CountElements(again), c.elements);
        }
    }
}

// The records of one page of a body of version 207: a text with a transform, and a graph with a
// text along it. The writer stores the transform's number and the text's id as they were given
// when the body was read.
std::string TextPage(int page) {
    Bytes out;
    out.Header(2, 12, 256).I32(page);
    auto text = [&](int flags) {
        out.I32(flags).I32(0);                           // direction, forbidden style
        out.F64(0).F64(0).F64(50).F64(20).I32(1).F64(0); // rectangle, columns, gap
        out.I32(0).I32(0);                               // alignment, a transform
        out.F64(1).F64(0).F64(0).F64(0).F64(1).F64(0).F64(page).F64(2).F64(1);
        out.I32(page).I32(0); // page, no characters
    };
    out.I32(2).I32(0).I32(0).I32(page).Zeros(44).I32(-1);
    text(0);
    out.I32(1).U16(0).U16(0);
    out.I32(1).I32(0).I32(0).I32(page).Zeros(44).I32(-1);
    out.I32(14).I32(page).I32(1).I32(1).I32(0).F64(0).Raw(RingBlock({{{0, 0}, {10, 0}, {10, 10}}}));
    out.I32(0);
    text(1);
    out.I32(-1);
    out.I32(1).U16(0).U16(0);
    out.I32(-1);
    return out.b;
}

TEST_F(Body, APageBelowOneAlreadyReadEndsTheBody) {
    OldBody2005 head;
    head.version = 207;
    head.pages.clear();
    std::string start = head.Bytes_();
    start.resize(start.size() - 12); // without its end chunk
    struct Case {
        std::vector<int> pages; // in file order
        std::vector<int> kept;  // elements on pages 0 to 4
    };
    const Case cases[] = {
        {{0, 1}, {2, 2, 0, 0, 0}}, {{0, 3}, {2, 0, 0, 2, 0}},
        {{1, 1}, {0, 4, 0, 0, 0}}, // the same page again is read on
        {{1, 0}, {0, 2, 0, 0, 0}}, {{2, 3, 1, 4}, {0, 0, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        std::string body = start;
        std::string order;
        for (int page : c.pages) {
            body += TextPage(page);
            order += std::to_string(page) + " ";
        }
        body += Bytes().Header(0, 12, 0).b;
        SCOPED_TRACE(order);
        CDrawBook d;
        Load(d, body);
        for (int page = 0; page < 5; ++page)
            EXPECT_EQ(int(PageIds(d, page).size()), c.kept[size_t(page)]) << page;
        // What was read stores as its own read-back stores.
        const std::string first = Store(d);
        CDrawBook back;
        Load(back, first);
        EXPECT_EQ(CountElements(back), CountElements(d));
        const std::string again = Store(back);
        const auto diff = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
        EXPECT_TRUE(again == first) << "stores differ from byte " << (diff.first - first.begin());
    }
}

TEST_F(Body, BodiesCutAtEveryByteKeepWhatWasRead) {
    Sample2005 s;
    OldBody2005 old;
    old.version = 115;
    Ele e;
    OldGrave g;
    g.points = {{1, 2, 3}};
    g.paths = {1};
    g.passes = {1};
    g.rings = RingBlock({{{0, 0}, {1, 0}, {1, 1}}});
    g.ringProps = {1};
    g.leadIn = {LineFigure(0, 0, 1, 1)};
    e.graves = {g};
    old.pages = {{e, e}};
    for (const std::string& body : {Store(s.d), old.Bytes_()}) {
        CDrawBook whole;
        Load(whole, body);
        const int all = CountElements(whole);
        ASSERT_GE(all, 2);
        int before = 0;
        for (size_t n = 0; n <= body.size(); ++n) {
            CDrawBook d;
            Load(d, body.substr(0, n));
            const int got = CountElements(d);
            // A longer piece never holds fewer elements, and only the whole body all of them.
            ASSERT_GE(got, before) << n;
            ASSERT_LE(got, all) << n;
            before = got;
        }
        EXPECT_EQ(before, all);
    }
}

} // namespace
} // namespace itemcore2005
