// Image elements: bitmaps of 1, 4, 8 and 24 bits through the document body and drawn stretched
// into their rectangles, damaged pictures dropped, black-and-white versions with their sizes and
// ownership, removal, copies into another drawing, moves and stretches, and the pictures of
// engraving records made again when a body is read.
#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/dibs.h"
#include "imagekit/dibinfo.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"

namespace {

const COLORREF kQuad[4] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220), RGB(250, 200, 0)};

// A 2 x 2 picture whose pixel (x, row) shows kQuad[x + 2 row] (1 bit: black and white).
HDIB Quadrants(int bits) {
    if (bits == 1)
        return MakeDIB(2, 2, 1, {RGB(0, 0, 0), RGB(255, 255, 255)},
                       [](int x, int row) { return DWORD((x + row) % 2); });
    if (bits == 24) return MakeDIB(2, 2, 24, {}, [](int x, int row) { return DWORD(kQuad[x + 2 * row]); });
    std::vector<COLORREF> pal(bits == 4 ? 16 : 256, RGB(9, 9, 9));
    for (int k = 0; k < 4; ++k)
        pal[size_t(k)] = kQuad[k];
    return MakeDIB(2, 2, bits, pal, [](int x, int row) { return DWORD(x + 2 * row); });
}

COLORREF Expected(int bits, int x, int row) {
    if (bits == 1) return (x + row) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return kQuad[x + 2 * row];
}

int AddImageEle(CDrawBook& d, HDIB dib, const CDRect& rect, int page = 0) {
    CImageSet* set = d.GetImageSet();
    return d.AddAnEle(d.GetImageSetIndex(), set->AddAnImage(dib, rect, page), page);
}

DWORD PictureWidth(HDIB h) {
    const DWORD w = DIBWidth(static_cast<LPCSTR>(GlobalLock(h)));
    GlobalUnlock(h);
    return w;
}
DWORD PictureHeight(HDIB h) {
    const DWORD v = DIBHeight(static_cast<LPCSTR>(GlobalLock(h)));
    GlobalUnlock(h);
    return v;
}

TEST(ImageBody, PicturesOfEveryDepthComeBackAndDrawIntoTheirRectangles) {
    CDrawBook d;
    const int depths[4] = {1, 4, 8, 24};
    for (int k = 0; k < 4; ++k)
        AddImageEle(d, Quadrants(depths[k]), CDRect(10 + 60 * k, 10, 50 + 60 * k, 50));
    const std::string body = WriteBody(d);
    CDrawBook back;
    ReadBody(back, body);
    EXPECT_EQ(WriteBody(back), body);
    CImageSet* images = back.GetImageSet();
    ASSERT_EQ(images->GetImageNumbers(), 4);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(300, 60, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 300, 60, RGB(255, 255, 255));
    CDrawOutput out;
    out.SetDeviceRes(1, 1);
    out.SetShowScale(1);
    CDRect clip(0, 0, 1000, 1000);
    CImageSet* source = d.GetImageSet();
    back.DrawPage(&dc, &out, clip, 0, 0);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << depths[k] << " bits");
        EXPECT_EQ(BlockBytes(images->GetSourceHDIB(k)), BlockBytes(source->GetSourceHDIB(k)));
        const CDRect r = images->GetEleRectOut(k);
        EXPECT_TRUE(r == CDRect(10 + 60 * k, 10, 50 + 60 * k, 50));
        // Each stored pixel covers a 20 x 20 quarter; the top quarters hold the top row.
        for (int qy = 0; qy < 2; ++qy)
            for (int qx = 0; qx < 2; ++qx) {
                const int x = 10 + 60 * k + 5 + 20 * qx, y = 10 + 5 + 20 * qy;
                EXPECT_EQ(dc.GetPixel(x, y), Expected(depths[k], qx, 1 - qy)) << qx << "," << qy;
            }
    }
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
    dc.SelectObject(old);
}

TEST(ImageBody, DamagedPictureDropsItsElementAndTheBodyGoesOn) {
    struct Case {
        const char* name;
        std::function<void(BYTE*)> damage;
    };
    for (const Case& c : {Case{"header size 41", [](BYTE* p) { p[0] = 41; }},
                          Case{"width 0", [](BYTE* p) { std::memset(p + 4, 0, 4); }},
                          Case{"bit count 3", [](BYTE* p) { p[14] = 3; }},
                          Case{"rows beyond the block", [](BYTE* p) { p[8] = 100; }}}) {
        SCOPED_TRACE(c.name);
        CDrawBook d;
        HDIB bad = Quadrants(24);
        c.damage(static_cast<BYTE*>(GlobalLock(bad)));
        GlobalUnlock(bad);
        const int img = AddImageEle(d, bad, CDRect(0, 0, 10, 10));
        // The dropped element's engraving data is passed over too.
        auto* rec = new tagGRAVEDATA;
        tagGRAVEKNIFEPARA knife{};
        rec->nKnifeIndex = d.GetGraveManager().AddKnife(knife);
        rec->dDepth = 0.3;
        d.GetGraveManager().AddAnGraveData(img, rec);
        AddImageEle(d, Quadrants(8), CDRect(20, 0, 30, 10));
        tagELEATTRIBUTE attr{0, 0, 0};
        CDPoint p(0, 0), q(5, 5);
        d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddLine(0, p, q, &attr), 0);
        CDrawBook back;
        ReadBody(back, WriteBody(d));
        EXPECT_EQ(back.GetImageSet()->GetImageNumbers(), 1);
        EXPECT_EQ(back.GetGraphSet()->GetGraphNumbers(), 1);
        EXPECT_EQ(back.GetGraveManager().GetGraveDataNumber(), 0);
        CWordArray ids;
        EXPECT_EQ(back.GetAllEleID(ids, 0), 2);
    }
}

TEST(ImageBody, SizesBeyondTheBytesLeftEndTheBodyAndEmptyPicturesMakeNoElement) {
    for (uint32_t size : {uint32_t(0), uint32_t(60), uint32_t(0x7FFFFFFF), uint32_t(0xFFFFFFFF)}) {
        SCOPED_TRACE(size);
        Bytes b;
        b.Header(1, 12, 256).I32(115).Zeros(252);
        b.Header(2, 12, 256).I32(0);
        b.I32(3).I32(0).I32(0).I32(0).Zeros(44).I32(-1);
        b.I32(0).I32(int32_t(size)).F64(0).F64(0).F64(10).F64(10);
        // Fewer picture bytes than the size says, then an end that must not be read as elements.
        b.Zeros(size == 0 ? 0 : 40);
        if (size == 0) b.I32(0); // engraving data of the empty picture's element
        b.I32(-1).Header(0, 12, 0);
        CDrawBook d;
        ReadBody(d, b.b);
        EXPECT_EQ(d.GetImageSet()->GetImageNumbers(), 0);
        CWordArray ids;
        EXPECT_EQ(d.GetAllEleID(ids, 0), 0);
    }
}

TEST(ImageSet, BlackAndWhiteVersionsHaveTheOutputSizeAndAreOwnedByTheSet) {
    CDrawBook d;
    CImageSet* set = d.GetImageSet();
    HDIB src = Quadrants(24);
    const int id = set->AddAnImage(src, CDRect(0, 0, 100, 50), 0);
    EXPECT_EQ(set->GetEleHDIB(id), src);
    HDIB first = set->PrepareBWImage(id, 5, 254, 0, 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(set->GetEleHDIB(id), first);
    EXPECT_EQ(PictureWidth(first), 1000u);
    EXPECT_EQ(PictureHeight(first), 500u);
    // Every conversion type gives the target size.
    for (int type : {0, 1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(type);
        HDIB bw = set->PrepareBWImage(id, type, 127, type >= 3 ? 2 : 0, 4, 1);
        ASSERT_NE(bw, nullptr);
        EXPECT_EQ(PictureWidth(bw), 500u);
        EXPECT_EQ(PictureHeight(bw), 250u);
    }
    // Each new version frees the one before, never the source.
    EXPECT_EQ(GlobalSize(first), 0u);
    EXPECT_GT(GlobalSize(src), 0u);
    EXPECT_EQ(set->GetSourceHDIB(id), src);
    // A resolution or divisor below 1, or a cell of no pixel, makes nothing and keeps the shown.
    HDIB shown = set->GetEleHDIB(id);
    EXPECT_EQ(set->PrepareBWImage(id, 5, 0, 0, 1, 0), nullptr);
    EXPECT_EQ(set->PrepareBWImage(id, 2, 254, 0, 0, 0), nullptr);
    EXPECT_EQ(set->PrepareBWImage(id, 2, 10, 0, 20, 0), nullptr);
    EXPECT_EQ(set->PrepareBWImage(id + 1, 5, 254, 0, 1, 0), nullptr);
    EXPECT_EQ(set->GetEleHDIB(id), shown);
    EXPECT_GT(GlobalSize(shown), 0u);
    // A size beyond any picture is refused.
    const int huge = set->AddAnImage(Quadrants(8), CDRect(0, 0, 1e9, 1e9), 0);
    EXPECT_EQ(set->PrepareBWImage(huge, 5, 254, 0, 1, 0), nullptr);

    // Removing frees both bitmaps; removing an image without a version frees its bitmap once.
    EXPECT_EQ(set->RemoveEle(id), 1);
    EXPECT_EQ(GlobalSize(shown), 0u);
    EXPECT_EQ(GlobalSize(src), 0u);
    EXPECT_EQ(set->GetEleHDIB(id), nullptr);
    EXPECT_EQ(set->RemoveEle(id), 1);
    EXPECT_EQ(set->RemoveEle(-1), 0);
    EXPECT_EQ(set->RemoveEle(99), 0);
    HDIB plain = set->GetSourceHDIB(huge);
    EXPECT_EQ(set->RemoveEle(huge), 1);
    EXPECT_EQ(GlobalSize(plain), 0u);
}

TEST(ImageSet, CopiesKeepBothBitmapsAndStayIndependent) {
    CDrawBook d, other;
    CImageSet* set = d.GetImageSet();
    HDIB src = Quadrants(8);
    const int id = set->AddAnImage(src, CDRect(0, 0, 20, 10), 0);
    HDIB bw = set->PrepareBWImage(id, 5, 100, 0, 1, 0);
    ASSERT_NE(bw, nullptr);
    const std::vector<BYTE> srcBytes = BlockBytes(src), bwBytes = BlockBytes(bw);
    const int copied = set->CopyEleToDest(&other, id, 2, 1);
    ASSERT_GE(copied, 0);
    CImageSet* dest = other.GetImageSet();
    const int made = other.GetEleTypeID(copied);
    EXPECT_EQ(other.GetEleRecord(copied).nPage, 2);
    HDIB copySource = dest->GetSourceHDIB(made), copyShown = dest->GetEleHDIB(made);
    EXPECT_NE(copySource, src);
    EXPECT_NE(copyShown, bw);
    EXPECT_NE(copySource, copyShown);
    EXPECT_EQ(BlockBytes(copySource), srcBytes);
    EXPECT_EQ(BlockBytes(copyShown), bwBytes);
    set->RemoveEle(id);
    EXPECT_EQ(BlockBytes(copySource), srcBytes);
    EXPECT_EQ(BlockBytes(copyShown), bwBytes);
    // A copy entered on no page.
    const int id2 = set->AddAnImage(Quadrants(1), CDRect(0, 0, 5, 5), 0);
    const int single = set->CopyEleToDest(&other, id2, 0, 0);
    ASSERT_GE(single, 0);
    CWordArray onPage;
    other.GetAllEleID(onPage, 0);
    EXPECT_EQ(onPage.GetSize(), 0);
    EXPECT_EQ(dest->GetEleHDIB(other.GetEleTypeID(single)), dest->GetSourceHDIB(other.GetEleTypeID(single)));
}

TEST(ImageSet, MovesAndStretchesChangeOnlyTheRectangle) {
    CDrawBook d;
    CImageSet* set = d.GetImageSet();
    HDIB src = Quadrants(4);
    const int id = set->AddAnImage(src, CDRect(10, 20, 30, 60), 0);
    set->StretchEle(id, CDPoint(10, 20), 2, 0.5);
    EXPECT_TRUE(set->GetEleRectOut(id) == CDRect(10, 20, 50, 40));
    set->StretchEle(id, CDPoint(50, 40), 2, 0.5);
    EXPECT_TRUE(set->GetEleRectOut(id) == CDRect(-30, 30, 50, 40));
    set->StretchEle(id, CDPoint(0, 0), 0.000009, 1);
    EXPECT_TRUE(set->GetEleRectOut(id) == CDRect(-30, 30, 50, 40));
    set->MoveEle(id, CDPoint(5, -5));
    EXPECT_TRUE(set->GetEleRectOut(id) == CDRect(-25, 25, 55, 35));
    CDRect from, to(1, 2, 3, 4);
    set->StretchEle(id, from, to, 7);
    EXPECT_TRUE(set->GetEleRectOut(id) == to);
    // Stretched as part of a larger rectangle, the image keeps its own part of it.
    CDRect group(1, 2, 11, 22), target(0, 0, 20, 10);
    set->StretchEle(id, group, target, 0);
    EXPECT_TRUE(set->GetEleRectOut(id) == CDRect(0, 0, 4, 1));
    set->StretchEle(id, target, group, 0);
    EXPECT_TRUE(set->GetEleRectOut(id) == to);
    CMatric m;
    EXPECT_EQ(set->Trans2DimSelected(id, &m), id);
    EXPECT_TRUE(set->GetEleRectOut(id) == to);
    EXPECT_EQ(set->GetEleHDIB(id), src);
    // Identifiers out of range change nothing.
    set->MoveEle(-1, CDPoint(1, 1));
    set->StretchEle(5, CDPoint(0, 0), 2, 2);
    EXPECT_TRUE(set->GetEleRectOut(5).IsRectNull());
}

// An engraving record of an image element keeps a picture of its own: made again when a body
// is read, copied with the element, freed with the record.
TEST(ImageGrave, RecordPicturesAreMadeAgainOnReadingAndOwnedByTheirRecords) {
    CDrawBook d;
    const int ele = AddImageEle(d, Quadrants(24), CDRect(0, 0, 100, 50));
    auto* rec = new tagGRAVEDATA;
    tagGRAVEKNIFEPARA knife{};
    rec->nKnifeIndex = d.GetGraveManager().AddKnife(knife);
    rec->style = tagGRAVEKNIFESTYLE{};
    rec->style.nDotsPerInch = 254; // the image resolution
    rec->style.nFlattenCurves = 5; // the black-and-white mode
    rec->style.nFillOption = 1;    // the divisor
    rec->hBWImage = d.MakeGraveImage(ele, rec->style);
    ASSERT_NE(rec->hBWImage, nullptr);
    EXPECT_NE(rec->hBWImage, d.GetImageSet()->GetEleHDIB(d.GetEleTypeID(ele)));
    d.GetGraveManager().AddAnGraveData(ele, rec);
    // A record without a picture gets none on reading.
    auto* plain = new tagGRAVEDATA;
    plain->nKnifeIndex = rec->nKnifeIndex;
    d.GetGraveManager().AddAnGraveData(ele, plain);

    CDrawBook back;
    ReadBody(back, WriteBody(d));
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    int id = -1;
    CWordArray ids;
    back.GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 1);
    id = ids[0];
    back.GetGraveManager().GetGraveData(id, records);
    ASSERT_EQ(records.GetSize(), 2);
    HDIB made = records[0]->hBWImage;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(records[1]->hBWImage, nullptr);
    EXPECT_EQ(PictureWidth(made), 1000u);
    EXPECT_EQ(PictureHeight(made), 500u);
    HDIB shown = back.GetImageSet()->GetEleHDIB(back.GetEleTypeID(id));
    EXPECT_NE(made, shown);
    EXPECT_EQ(BlockBytes(made), BlockBytes(shown));

    // A copy into a third drawing gets its own picture; removing the source's records frees
    // theirs and leaves the copy's.
    CDrawBook third;
    const int copy = back.CopyEleToDest(&third, id, 0, 1);
    ASSERT_GE(copy, 0);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> copied;
    third.GetGraveManager().GetGraveData(copy, copied);
    ASSERT_EQ(copied.GetSize(), 2);
    HDIB own = copied[0]->hBWImage;
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, made);
    back.GetGraveManager().RemoveGraveData(id);
    EXPECT_EQ(GlobalSize(made), 0u);
    EXPECT_EQ(BlockBytes(own), BlockBytes(shown));

    // A picture beyond 64 Mi pixels is not made again from a document's values: 203.2 mm
    // square is 8,192 pixels a side at 1024 dpi, and a little more at 1025.
    CDrawBook big;
    const int wide = AddImageEle(big, Quadrants(8), CDRect(0, 0, 203.2, 203.2));
    tagGRAVEKNIFESTYLE style{};
    style.nFlattenCurves = 5;
    style.nFillOption = 1;
    style.nDotsPerInch = 1025;
    EXPECT_EQ(big.MakeGraveImage(wide, style), nullptr);
    style.nDotsPerInch = 127;
    HDIB fits = big.MakeGraveImage(wide, style);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(PictureWidth(fits), 1016u);
    GlobalFree(fits);
}

} // namespace
