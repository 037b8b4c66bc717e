// The engraving depth dialog through the dialog test hook, and the drawings of the setup pages
// (tool profile, corner legend, axes preview) against drawings made with plain calls at
// coordinates worked out by hand.
#include "commonui/output/dlggravesplit.h"

#include <cstring>

#include "commonui/output/axespreview.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "moredialogs/knifestore.h"
#include "platform/gdi/gdiobj.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The four numbers mean different things per kind: a72 is an angle for kinds 0 and 1 (pointed and
// flat V), the height for 2 (straight) and the tip height for 3 (ball-nose). The struct is zeroed
// first so that unused name bytes and fields have known values when tests compare whole structs as
// bytes.
tagGRAVEKNIFEPARA Tool(const char* name, int kind, double a72, double w80, double w88 = 0, double h96 = 0) {
    tagGRAVEKNIFEPARA k;
    std::memset(&k, 0, sizeof k);
    k.nKnifeID = -1;
    std::strcpy(k.szKnifeName, name);
    k.nKnifeShape = kind;
    k.dKnifeAngle = a72;
    k.dKnifeWidth = w80;
    k.dKnifeBottom = w88;
    k.dKnifeTipHeight = h96;
    return k;
}

// Fixture with a stored style of depth 4 and four tools, one per kind, of which V45 is active. The
// tests pick tools by position, so the order of the list in SetUp matters, and ids[i] is the
// store's id of tool i.
class GraveSplit : public DeviceSetupFolder {
protected:
    void SetUp() override {
        DeviceSetupFolder::SetUp();
        tagGRAVEKNIFESTYLE style{};
        style.dDepth = 4;
        SetGraveKnifeStyle(style);
        tagGRAVEKNIFEPARA tools[] = {Tool("V45", 0, 45, 6), Tool("Flat", 1, 30, 4, 1), Tool("S5", 2, 5, 2),
                                     Tool("Ball", 3, 2, 6, 4, 3)};
        for (tagGRAVEKNIFEPARA& t : tools)
            ids.push_back(AddGraveKnifePara(t));
        tagGRAVEKNIFEPARA active = tools[0];
        // Tool() leaves the id at -1, so the active copy is given the id under which the store
        // added it.
        active.nKnifeID = ids[0];
        SetActiveGraveKnifePara(active);
    }
    std::vector<int> ids;
};

TEST_F(GraveSplit, ADepthBeyondTheToolIsLoweredAndTheDialogStaysOpen) {
    CDlgGraveSplitAtrtr dlg;
    std::string depth, afterOk;
    bool open = false;
    // Hook steps are queued here and run in order inside DoModal. The captured locals are filled
    // only then, so they are checked after it returns.
    hook->Call([&](HWND d) { depth = ItemText(d, IDC_SPLIT_DEPTH); });
    hook->Press(IDOK);
    hook->Call([&](HWND d) {
        open = ::IsWindowVisible(d);
        afterOk = ItemText(d, IDC_SPLIT_DEPTH);
    });
    // The refused OK leaves the dialog up, so a further step has to end it.
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(depth, "4.00");
    EXPECT_TRUE(open);
    // 6 / (2 tan 45) = 3.00.
    EXPECT_EQ(afterOk, "3.00");
    tagGRAVEKNIFESTYLE style{};
    GetGraveKnifeStyle(style);
    EXPECT_EQ(style.dDepth, 4); // nothing written
}

TEST_F(GraveSplit, AnEqualDepthIsAcceptedAndWritesStyleAndActiveTool) {
    CDlgGraveSplitAtrtr dlg;
    hook->PickItem(IDC_SPLIT_TOOLS, 2); // "S5": straight, height 5
    // Equal to the tool's height of 5, so this pins the limit as inclusive.
    hook->SetText(IDC_SPLIT_DEPTH, "5");
    hook->SetCheck(IDC_SPLIT_SWITCH, 0);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    tagGRAVEKNIFESTYLE style;
    // Filled with a pattern other than zero, so that a byte the getter fails to write shows up in
    // the comparison below instead of passing as a zero.
    std::memset(static_cast<void*>(&style), 0x77, sizeof style);
    ASSERT_EQ(GetGraveKnifeStyle(style), 1);
    // The first 196 bytes as written: depth, female 1, kind 8, second kind -1, 0.1, switch 0.
    std::string want(196, '\0');
    const double depth = 5, overlap = 0.1;
    want.replace(0, 8, std::string(reinterpret_cast<const char*>(&depth), 8));
    PutI32(want, 8, 1);
    PutI32(want, 12, 8);
    PutI32(want, 16, -1);
    // Offset 20 is not a multiple of 8, so the double is placed as raw bytes. Everything from 28
    // to 195 stays zero, the switch included.
    want.replace(20, 8, std::string(reinterpret_cast<const char*>(&overlap), 8));
    EXPECT_EQ(BytesOf(style).substr(0, 196), want);
    tagGRAVEKNIFEPARA active;
    GetActiveGraveKnifePara(active);
    // The whole struct is compared, so the active tool must match the stored one in its id as well
    // as in its shape.
    tagGRAVEKNIFEPARA expect = Tool("S5", 2, 5, 2);
    expect.nKnifeID = ids[2];
    EXPECT_EQ(BytesOf(active), BytesOf(expect));
}

TEST_F(GraveSplit, KindsRelabelAndEnableTheirShapeFields) {
    CDlgGraveSplitAtrtr dlg;
    struct Seen {
        std::vector<std::string> labels;
        std::vector<BOOL> enabled;
    };
    std::vector<Seen> seen;
    // Kind 0 comes last, straight after kind 2, because it does not set the third caption: what it
    // shows is left over from the kind before. After kind 3 it would read "Top width T" instead.
    for (int kind : {1, 3, 2, 0}) {
        hook->PickItem(IDC_SPLIT_KIND, kind);
        hook->Call([&](HWND d) {
            Seen s;
            for (int id : {IDC_SPLIT_LABEL1, IDC_SPLIT_LABEL2, IDC_SPLIT_LABEL3})
                s.labels.push_back(ItemText(d, id));
            // Fields three and four, each with its spin. The flat V uses only the third, the
            // ball-nose both, the straight tool and the pointed V neither.
            for (int id : {IDC_SPLIT_V3, IDC_SPLIT_V3_SPIN, IDC_SPLIT_V4, IDC_SPLIT_V4_SPIN})
                s.enabled.push_back(::IsWindowEnabled(::GetDlgItem(d, id)));
            seen.push_back(s);
        });
    }
    hook->Press(IDCANCEL);
    dlg.DoModal();
    // Stops here if a step did not run, since the checks below index all four entries.
    ASSERT_EQ(seen.size(), 4u);
    using L = std::vector<std::string>;
    using E = std::vector<BOOL>;
    EXPECT_EQ(seen[0].enabled, (E{TRUE, TRUE, FALSE, FALSE}));
    EXPECT_EQ(seen[1].labels, (L{"Tip height H", "Tip width A", "Top width T"}));
    EXPECT_EQ(seen[1].enabled, (E{TRUE, TRUE, TRUE, TRUE}));
    EXPECT_EQ(seen[2].labels, (L{"Height H", "Width W", "Bottom width B"}));
    EXPECT_EQ(seen[2].enabled, (E{FALSE, FALSE, FALSE, FALSE}));
    // Kind 0 leaves the third caption as it was.
    EXPECT_EQ(seen[3].labels, (L{"Angle A (deg)", "Width W", "Bottom width B"}));
}

TEST_F(GraveSplit, ReplaceKeepsTheToolsIdAndPlaceAndSpinsStopAtAHundredth) {
    CDlgGraveSplitAtrtr dlg;
    std::vector<std::string> names;
    std::vector<int> data;
    std::vector<std::string> spun;
    hook->PickItem(IDC_SPLIT_TOOLS, 1); // "Flat"
    hook->Call([&](HWND d) {
        for (int i = 0; i < 3; ++i) {
            // 20 units take off 2.00, so one unit is 0.10. The width goes 4.00 to 2.00, then would
            // reach 0.00 but is held at 0.01, and the third turn leaves it there.
            SpinBy(d, IDC_SPLIT_V2_SPIN, 20); // 4 - 2 per step
            spun.push_back(ItemText(d, IDC_SPLIT_V2));
        }
    });
    // Replace opens the name dialog, so the next two steps act on that one, and the Call after
    // them is back in the depth dialog.
    hook->Press(IDC_SPLIT_REPLACE);
    hook->SetText(1004, "Flat 2"); // the name dialog's edit
    hook->Press(IDOK);
    hook->Call([&](HWND d) {
        const HWND c = ::GetDlgItem(d, IDC_SPLIT_TOOLS);
        const int n = int(::SendMessage(c, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[64] = {};
            ::SendMessage(c, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
            names.push_back(buf);
            data.push_back(int(::SendMessage(c, CB_GETITEMDATA, WPARAM(i), 0)));
        }
    });
    // Leaving by Cancel shows that Replace itself writes to the store, without waiting for OK.
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(spun, (std::vector<std::string>{"2.00", "0.01", "0.01"}));
    EXPECT_EQ(names, (std::vector<std::string>{"V45", "Flat 2", "S5", "Ball"}));
    // Each list entry carries its tool's id as item data. Equal lists mean that the replaced tool
    // was neither added anew nor moved.
    EXPECT_EQ(data, ids);
    tagGRAVEKNIFEPARA replaced;
    GetGraveKnifePara(ids[1], replaced);
    EXPECT_STREQ(replaced.szKnifeName, "Flat 2");
    EXPECT_EQ(replaced.nKnifeID, ids[1]);
    EXPECT_EQ(replaced.dKnifeWidth, 0.01);
}

// ---- Drawings --------------------------------------------------------------------------------

struct Canvas {
    CDC dc;
    CBitmap bitmap;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateBitmap(w, h, 1, 32, nullptr));
        dc.SelectObject(&bitmap);
        // Grey is used by none of the drawings, so any area a drawing fails to fill differs from
        // the white it is compared with.
        dc.FillSolidRect(0, 0, w, h, RGB(192, 192, 192));
    }
    // Walks this canvas's width and height, so both canvases must have the same size.
    int Differing(const Canvas& o) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += dc.GetPixel(x, y) != o.dc.GetPixel(x, y);
        return n;
    }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += dc.GetPixel(x, y) == c;
        return n;
    }
};

// Polyline does not close a figure, so a closed outline repeats its first point at the end. The
// old pen is selected back before the red one is destroyed.
void RedPolyline(CDC& dc, std::vector<POINT> pts) {
    CPen red(PS_SOLID, 1, kRed);
    CPen* old = dc.SelectObject(&red);
    dc.Polyline(pts.data(), int(pts.size()));
    dc.SelectObject(old);
}

TEST(SetupDrawings, ToolProfilesMatchOutlinesWorkedOutByHand) {
    const CRect r(0, 0, 90, 60);
    // Straight 2 x 4: scale 2/3 min(45, 15) = 10, centred at (45, 30).
    // Pointed V of width 6 at 45 degrees: height 3, scale 2/3 min(15, 20) = 10.
    // Flat V 4 to 1 at 45: height 1.5, scale 2/3 min(22.5, 40) = 15 (halves round away from 0).
    const struct Case {
        tagGRAVEKNIFEPARA tool;
        std::vector<POINT> outline;
    } cases[] = {
        {Tool("S", 2, 4, 2), {{35, 10}, {55, 10}, {55, 50}, {35, 50}, {35, 10}}},
        {Tool("V", 0, 45, 6), {{15, 15}, {75, 15}, {45, 45}, {15, 15}}},
        {Tool("F", 1, 45, 4, 1), {{15, 19}, {75, 19}, {53, 41}, {38, 41}, {15, 19}}},
    };
    // The flat V shows the rounding: at scale 15 it is 60 by 22.5 pixels, so y runs from 18.75 to
    // 41.25, drawn as 19 and 41. The bottom edge, 15 wide, runs from 37.5 to 52.5, drawn as 38 and
    // 53.
    for (const Case& c : cases) {
        Canvas got(90, 60), want(90, 60);
        DrawToolProfile(got.dc, r, c.tool);
        want.dc.FillSolidRect(&r, kWhite);
        RedPolyline(want.dc, c.outline);
        EXPECT_EQ(got.Differing(want), 0) << c.tool.szKnifeName;
        // Two empty pictures would also be equal, so some red must be there.
        EXPECT_GT(got.Count(kRed), 0);
    }
    // Ball-nose: ball 4 wide, 2 high (radius 4^2 / 16 + 1 = 2), 3 above it up to a top of 6:
    // outline 6 x 5, scale 2/3 min(15, 12) = 8, so from (21, 10) down to (45, 50).
    Canvas got(90, 60), want(90, 60);
    DrawToolProfile(got.dc, r, Tool("B", 3, 2, 6, 4, 3));
    want.dc.FillSolidRect(&r, kWhite);
    RedPolyline(want.dc, {{29, 34}, {21, 10}, {69, 10}, {61, 34}});
    CPen red(PS_SOLID, 1, kRed);
    CPen* old = want.dc.SelectObject(&red);
    // The ball's radius 2 at scale 8 is 16 pixels, around (45, 34), where 34 is the top at 10 plus
    // 3 x 8. Arc runs counterclockwise by default, so from the left point to the right one it
    // passes through the bottom.
    const RECT box{45 - 16, 34 - 16, 45 + 16, 34 + 16};
    want.dc.Arc(&box, POINT{29, 34}, POINT{61, 34});
    want.dc.SelectObject(old);
    EXPECT_EQ(got.Differing(want), 0);
    // The ball reaches the bottom of the outline (the arc's box ends before y = 50).
    EXPECT_EQ(got.dc.GetPixel(45, 49), kRed);
    // A shape with nothing to draw leaves the control white.
    Canvas blank(90, 60);
    // At angle 0 the height, width / (2 tan angle), has no finite value.
    DrawToolProfile(blank.dc, r, Tool("Z", 0, 0, 6));
    EXPECT_EQ(blank.Count(kWhite), 90 * 60);
}

TEST(SetupDrawings, AxesPreviewDrawsFromEachCornerWithItsLabels) {
    const CRect r(0, 0, 80, 60);
    // Corner 0 (top left): axes from (3, 3) to (76, 3) and to (3, 56), arrowheads of 8 pixels.
    Canvas got(80, 60), want(80, 60);
    DrawAxesPreview(got.dc, r, 0, false);
    want.dc.FillSolidRect(&r, kWhite);
    CBrush black(RGB(0, 0, 0));
    // The frame goes before the axes because the arrowheads cross it: the stroke from (76, 3) to
    // (68, -5) must leave red on the top edge.
    want.dc.FrameRect(&r, &black);
    RedPolyline(want.dc, {{3, 3}, {76, 3}});
    RedPolyline(want.dc, {{76, 3}, {68, -5}});
    RedPolyline(want.dc, {{76, 3}, {68, 11}});
    RedPolyline(want.dc, {{3, 3}, {3, 56}});
    RedPolyline(want.dc, {{3, 56}, {-5, 48}});
    RedPolyline(want.dc, {{3, 56}, {11, 48}});
    // Labels beside the arrowheads.
    want.dc.SetBkMode(TRANSPARENT);
    want.dc.SetTextColor(kBlue);
    // The label's size depends on the font, so it is measured. The x ends 8 pixels left of its
    // arrow tip, and the y ends 8 pixels above its own.
    const CSize size = want.dc.GetTextExtent("x", 1);
    want.dc.TextOut(76 - 8 - size.cx, 3 + 8, "x", 1);
    want.dc.TextOut(3 + 8, 56 - 8 - size.cy, "y", 1);
    EXPECT_EQ(got.Differing(want), 0);
    EXPECT_GT(got.Count(kBlue), 0);
    // Each code's preview equals the corner preview of its table entry, labels swapped for
    // 3, 4, 7, 8 and 10.
    const struct {
        int code, corner;
        bool swapped;
    } codes[] = {{1, 0, false}, {2, 1, false}, {3, 0, true}, {4, 1, true},  {5, 2, false},
                 {6, 3, false}, {7, 2, true},  {8, 3, true}, {9, 4, false}, {10, 4, true}};
    // Corners 1, 2 and 4 are checked only by this equality. Corner 0 is compared with the hand
    // drawing above and corner 3 by single pixels below.
    for (const auto& c : codes) {
        Canvas a(80, 60), b(80, 60);
        DrawOrientationPreview(a.dc, r, c.code);
        DrawAxesPreview(b.dc, r, c.corner, c.swapped);
        EXPECT_EQ(a.Differing(b), 0) << c.code;
    }
    // Swapping the labels changes the picture; the corners differ from each other.
    Canvas p0(80, 60), p1(80, 60), p3(80, 60);
    DrawAxesPreview(p0.dc, r, 0, false);
    DrawAxesPreview(p1.dc, r, 0, true);
    DrawAxesPreview(p3.dc, r, 3, false);
    EXPECT_GT(p0.Differing(p1), 0);
    EXPECT_GT(p0.Differing(p3), 0);
    // The bottom-right corner's axes start at (76, 56).
    EXPECT_EQ(p3.dc.GetPixel(76, 56), kRed);
    // The far ends of the two axes, one running left along the bottom and the other up the right
    // side.
    EXPECT_EQ(p3.dc.GetPixel(3, 56), kRed);
    EXPECT_EQ(p3.dc.GetPixel(76, 3), kRed);
}

} // namespace
