// The palette colour merge through the modal test hook: rows of the used colours, merges, and
// the rewritten picture; and a round trip through Pillow, which writes the pictures and checks
// the rewritten palette and pixels against its own working of the merge.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/palettemerge.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "imagekit/dibload.h"
#include "imagekit/tests/testdib.h"
#include "platform/base/file.h"

namespace {

// The tests hand the dialog a DIB through m_hDIB, and OK rewrites that same memory, so they
// compare the handle they passed in and free it themselves. The list has one row for each palette
// index the pixels use, in rising order. On OK a pixel's index becomes its row number, or the row
// it was merged into, and the used colours move to the front of the palette. Hook steps are queued
// before DoModal and run inside it, which is why rows are read and selected in Call steps. A
// derived fixture repeats this with BMP files made and checked by a Python script.
class PaletteMerge : public UnitFolder {};

// Red equals the index, so no two entries are alike even where green wraps past 255 (7 * 37 = 259
// is stored as 3). The initializer order is blue, green, red: entry 3 is 252, 21, 3.
std::vector<RGBQUAD> Palette(int n) {
    std::vector<RGBQUAD> p;
    for (int i = 0; i < n; ++i)
        p.push_back(RGBQUAD{BYTE(255 - i), BYTE(7 * i), BYTE(i), 0});
    return p;
}

// A 6 x 2 picture of the given indices, row by row.
HDIB Picture(int bits, const std::vector<unsigned>& indices) {
    // The palette is full for the depth: 16 entries at 4 bits, 256 at 8.
    HDIB h = testdib::Make({.width = 6, .height = 2, .bits = bits}, Palette(1 << bits));
    testdib::Pixels px(h);
    for (int i = 0; i < 12; ++i)
        px.Set(i % 6, i / 6, indices[size_t(i)]);
    return h;
}

// Reads in the order Picture writes, so the result compares directly with its index list: element
// 7 is column 1 of row 1.
std::vector<unsigned> IndicesOf(HDIB h) {
    testdib::Pixels px(h);
    std::vector<unsigned> v;
    for (int i = 0; i < 12; ++i)
        v.push_back(px.Get(i % 6, i / 6));
    return v;
}

RGBQUAD Entry(HDIB h, int i) {
    testdib::Pixels px(h);
    RGBQUAD q;
    // The colour table starts right after a 40-byte header, 4 bytes an entry, so entry 3 lies at
    // byte 52. A longer header would shift it.
    std::memcpy(&q, px.Dib() + 40 + 4 * i, 4);
    return q;
}

bool Same(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

std::vector<std::string> RowTexts(HWND d) {
    std::vector<std::string> v;
    HWND list = ::GetDlgItem(d, IDC_HC_LIST);
    const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer size, so the row text and its ending null must fit in 16
        // bytes; the rows hold short numbers.
        char t[16] = {};
        ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
        v.push_back(t);
    }
    return v;
}

void SelectRows(HWND d, std::initializer_list<int> rows) {
    // Index -1 with FALSE clears every row first, so only the given rows stay selected.
    HWND list = ::GetDlgItem(d, IDC_HC_LIST);
    ::SendMessage(list, LB_SETSEL, FALSE, -1);
    for (int r : rows)
        ::SendMessage(list, LB_SETSEL, TRUE, r);
}

const std::vector<unsigned> k037 = {0, 3, 3, 7, 7, 7, 0, 0, 3, 7, 0, 3};

TEST_F(PaletteMerge, UsedColoursCompactInPaletteOrder) {
    // The two depths store pixels differently, two to a byte and one to a byte, and must give the
    // same result.
    for (int bits : {4, 8}) {
        SCOPED_TRACE(bits);
        HDIB h = Picture(bits, k037);
        CDlghandCongress dlg;
        dlg.m_hDIB = h;
        std::vector<std::string> rows;
        COLORREF second = 0;
        hook->Call([&](HWND d) {
            rows = RowTexts(d);
            second = COLORREF(::SendMessage(::GetDlgItem(d, IDC_HC_LIST), LB_GETITEMDATA, 1, 0));
        });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3"}));
        // An entry depends only on its index, so the 16-colour palette serves for the 8-bit
        // picture too.
        const RGBQUAD three = Palette(16)[3];
        EXPECT_EQ(second, RGB(three.rgbRed, three.rgbGreen, three.rgbBlue));
        ASSERT_EQ(dlg.m_arrIndex.GetSize(), 3);
        // m_arrIndex leads from a row back to the old palette index: row 2 was index 7.
        EXPECT_EQ(dlg.m_arrIndex[2], 7);
        // 0 stays 0, 3 becomes 1 and 7 becomes 2.
        const std::vector<unsigned> want = {0, 1, 1, 2, 2, 2, 0, 0, 1, 2, 0, 1};
        EXPECT_EQ(IndicesOf(h), want);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Same(Entry(h, i), Palette(16)[size_t(i == 0 ? 0 : i == 1 ? 3 : 7)])) << i;
        EXPECT_TRUE(Same(Entry(h, 3), Palette(16)[3])); // entries past the rows are kept
        GlobalFree(h);
    }
}

TEST_F(PaletteMerge, MergedRowsShowAndTakeTheirTarget) {
    const struct {
        const char* what;
        // Each inner list is one selection followed by a press of the merge button. The lowest
        // selected row is the target. In the third case row 2 goes to row 0 first and then to row
        // 1, so its text ends as "2" and its pixels as 1.
        std::vector<std::vector<int>> merges;
        std::vector<std::string> texts;
        std::vector<unsigned> pixels;
    } rows[] = {
        {"rows 2 and 3", {{1, 2}}, {"1", "2", "2"}, {0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1}},
        {"nothing selected", {{}}, {"1", "2", "3"}, {0, 1, 1, 2, 2, 2, 0, 0, 1, 2, 0, 1}},
        {"merged twice, the last wins",
         {{0, 2}, {1, 2}},
         {"1", "2", "2"},
         {0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1}},
        {"all into the first", {{0, 1, 2}}, {"1", "1", "1"}, std::vector<unsigned>(12, 0)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        HDIB h = Picture(8, k037);
        CDlghandCongress dlg;
        dlg.m_hDIB = h;
        std::vector<std::string> texts;
        COLORREF third = 0;
        for (const auto& m : r.merges) {
            // m is copied because the step runs inside DoModal, after this loop has ended.
            hook->Call([&, m](HWND d) {
                HWND list = ::GetDlgItem(d, IDC_HC_LIST);
                ::SendMessage(list, LB_SETSEL, FALSE, -1);
                for (int row : m)
                    ::SendMessage(list, LB_SETSEL, TRUE, row);
            });
            hook->Press(IDC_HC_MERGE);
        }
        hook->Call([&](HWND d) {
            texts = RowTexts(d);
            third = COLORREF(::SendMessage(::GetDlgItem(d, IDC_HC_LIST), LB_GETITEMDATA, 2, 0));
        });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(texts, r.texts);
        const RGBQUAD seven = Palette(256)[7];
        EXPECT_EQ(third, RGB(seven.rgbRed, seven.rgbGreen, seven.rgbBlue)); // its colour stays
        EXPECT_EQ(IndicesOf(h), r.pixels);
        // Entry 2 keeps the colour of index 7 even when no pixel points to it any more, as after
        // merging all rows into the first.
        EXPECT_TRUE(Same(Entry(h, 2), seven));
        GlobalFree(h);
    }
}

TEST_F(PaletteMerge, CancelAndPicturesWithoutPaletteColoursChangeNothing) {
    HDIB h = Picture(8, k037);
    CDlghandCongress dlg;
    dlg.m_hDIB = h;
    hook->Call([](HWND d) { SelectRows(d, {1, 2}); });
    hook->Press(IDC_HC_MERGE);
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // The merge was made in the list only; without OK no pixel changes.
    EXPECT_EQ(IndicesOf(h), k037);
    GlobalFree(h);

    // A 24-bit picture has no palette rows: OK leaves its pixels alone.
    HDIB rgb = testdib::Make({.width = 6, .height = 2, .bits = 24});
    {
        testdib::Pixels px(rgb);
        px.Set(2, 1, 0x123456);
    }
    CDlghandCongress none;
    none.m_hDIB = rgb;
    // -1 tells a Call that never ran from a list that is really empty.
    int count = -1;
    hook->Call([&](HWND d) { count = int(::SendMessage(::GetDlgItem(d, IDC_HC_LIST), LB_GETCOUNT, 0, 0)); });
    hook->Press(IDC_HC_MERGE);
    hook->Press(IDOK);
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(testdib::Pixels(rgb).Get(2, 1), 0x123456u);
    GlobalFree(rgb);

    CDlghandCongress empty; // no picture at all
    hook->Press(IDOK);
    EXPECT_EQ(empty.DoModal(), IDOK);
}

// Pillow writes each picture, the dialog merges as the case says, the picture goes back to a
// BMP file and Pillow checks its palette and pixels against its own working of the merge.
const char kPillowScript[] = R"PY(
import sys
from PIL import Image
mode, path = sys.argv[1], sys.argv[2]
W, H = 16, 16
def picture(case):
    pal = []
    for i in range(256):
        pal += [(i * 37) % 256, (i * 11 + 5) % 256, 255 - i]
    if case == "all":
        pix = list(range(256))
    else:
        used = [0, 3, 7] if case != "spread" else [2, 9, 40, 41, 200, 255]
        pix = [used[(x * 7 + y * 3) % len(used)] for y in range(H) for x in range(W)]
    return pal, pix
case = sys.argv[3]
if mode == "make":
    pal, pix = picture(case)
    im = Image.new("P", (W, H))
    im.putpalette(pal)
    im.putdata(pix)
    im.save(path, "BMP")
    sys.exit(0)
# check: argv[4] lists merges as groups "a,b;c,d" of 0-based rows (first is the target)
pal, pix = picture(case)
used = sorted(set(pix))
group = list(range(len(used)))
if len(sys.argv) > 4 and sys.argv[4]:
    for g in sys.argv[4].split(";"):
        rows = [int(v) for v in g.split(",")]
        for r in rows:
            group[r] = rows[0]
row_of = {idx: r for r, idx in enumerate(used)}
want_pix = [group[row_of[p]] for p in pix]
want_pal = [pal[3 * i:3 * i + 3] for i in used]
im = Image.open(path)
if im.mode != "P":
    print("mode", im.mode); sys.exit(1)
got_pal = im.getpalette()
got_pix = list(im.getdata())
bad = 0
for r, c in enumerate(want_pal):
    if got_pal[3 * r:3 * r + 3] != c:
        print("palette", r, got_pal[3 * r:3 * r + 3], c); bad += 1
if got_pix != want_pix:
    print("pixels differ"); bad += 1
sys.exit(1 if bad else 0)
)PY";

class PaletteMergePillow : public PaletteMerge {
protected:
    void SetUp() override {
        // The base goes first because the script is written into its folder.
        PaletteMerge::SetUp();
        if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
            GTEST_SKIP() << "python3-pil missing";
        script = folder + "/merge.py";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before Python runs it.
        std::ofstream(script) << kPillowScript;
    }
    // The result is the status from system, which is 0 only if the script exits with 0; the
    // arguments pass through a shell.
    int Python(const std::string& args) {
        return std::system(("/usr/bin/python3 " + script + " " + args).c_str());
    }
    std::string script;
};

void SaveBmp(HDIB h, const std::string& path) {
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
    const DWORD size = DWORD(GlobalSize(h));
    const BITMAPINFOHEADER* bi = reinterpret_cast<const BITMAPINFOHEADER*>(p);
    // A biClrUsed of 0 means a full table for depths up to 8 bits and none above.
    const DWORD entries = bi->biClrUsed ? bi->biClrUsed : (bi->biBitCount <= 8 ? 1u << bi->biBitCount : 0);
    // The pixels follow the file header, the info header and the table: 14 + 40 + 4 * 256 = 1078
    // for a full 8-bit palette.
    const DWORD offset = 14 + bi->biSize + 4 * entries;
    BYTE head[14] = {'B', 'M'};
    const DWORD fileSize = 14 + size;
    // The size goes to bytes 2 to 5 and the pixel offset to bytes 10 to 13, in the machine's byte
    // order, which must be little-endian for BMP. The bytes between stay zero.
    std::memcpy(head + 2, &fileSize, 4);
    std::memcpy(head + 10, &offset, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head), 14);
    out.write(reinterpret_cast<const char*>(p), std::streamsize(size));
    GlobalUnlock(h);
}

TEST_F(PaletteMergePillow, TheRewrittenPictureReadsBackAsPillowWorksItOut) {
    const struct {
        const char* picture;
        std::vector<std::vector<int>> merges;
        // The same merges as the field above, written for the script, so the two must be changed
        // together. A group starts with its lowest row, as the script takes the first as target
        // while the list only knows which rows are selected. In "spread", index 200 is row 4 and
        // ends as 1.
        const char* arg;
    } rows[] = {
        {"three", {}, ""},
        {"three", {{1, 2}}, "1,2"},
        {"spread", {{1, 4}, {0, 5, 3}}, "1,4;0,5,3"},
        {"all", {}, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.picture) + " " + r.arg);
        const std::string in = folder + "/in.bmp", out = folder + "/out.bmp";
        ASSERT_EQ(Python(std::string("make ") + in + " " + r.picture), 0);
        CFile file;
        ASSERT_TRUE(file.Open(in.c_str(), CFile::modeRead));
        HDIB h = setBMPDIBData(&file);
        file.Close();
        ASSERT_NE(h, nullptr);
        CDlghandCongress dlg;
        dlg.m_hDIB = h;
        for (const auto& m : r.merges) {
            hook->Call([m](HWND d) {
                HWND list = ::GetDlgItem(d, IDC_HC_LIST);
                ::SendMessage(list, LB_SETSEL, FALSE, -1);
                for (int row : m)
                    ::SendMessage(list, LB_SETSEL, TRUE, row);
            });
            hook->Press(IDC_HC_MERGE);
        }
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        SaveBmp(h, out);
        GlobalFree(h);
        // The quotes keep the shell from ending the command at the semicolon between two groups,
        // and pass an empty list as an empty argument.
        EXPECT_EQ(Python(std::string("check ") + out + " " + r.picture + " '" + r.arg + "'"), 0);
    }
}

} // namespace
