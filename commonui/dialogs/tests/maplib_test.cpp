// The thumbnail list: thumbnails drawn into memory surfaces against drawings made with plain
// calls, drags out of the list onto windows that take drops and onto one that does not, and the
// Delete key.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/maplib.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/tukufile.h"
#include "commonui/view/viewmessages.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"

namespace {

// Checks the library thumbnail list by its pixels and by the messages it sends. Drawing tests
// render an item into a 48 by 48 image and compare it with the same picture made by direct calls.
// Drag tests press on an item, move over other windows and release, while Target logs what the
// list sends to the window under the pointer. MapLib writes a library of four entries whose order
// matches the list items; the main window answers palette colours, and Browser, the list's parent,
// supplies drop sizes and counts delete requests.
QImage Draw(const std::function<void(CDC&)>& f) {
    QImage img(48, 48, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without this fill two equal drawings could compare
    // unequal.
    img.fill(qRgb(255, 255, 255));
    CDC dc;
    dc.AttachSurface(&img);
    f(dc);
    // The device context lets go of the image before the image is returned and the context is
    // destroyed.
    dc.Detach();
    return img;
}

int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == c;
    return n;
}

// Builds a straight line figure from its four points by doubling the ends: points 0 and 1 are the
// start, 2 and 3 the finish.
tagFIGURE Line(double x0, double y0, double x1, double y1) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.SetPoint(0, CDPoint(x0, y0));
    f.SetPoint(1, CDPoint(x0, y0));
    f.SetPoint(2, CDPoint(x1, y1));
    f.SetPoint(3, CDPoint(x1, y1));
    return f;
}

// Adds a ring made of a single line. With equal ends, such as 5,5 to 5,5, it has no extent and
// serves as a point.
void OneLine(CRingArray& rings, double x0, double y0, double x1, double y1) {
    CFigureArray figs;
    figs.Add(Line(x0, y0, x1, y1));
    rings.AddNewRing(figs);
}

// A main window that answers the palette colours, and a parent of the list giving drag sizes.
class MainWnd : public CWnd {
public:
    std::map<WPARAM, COLORREF> colours{{1, RGB(0, 0, 0)}, {2, RGB(0, 160, 0)}, {3, RGB(160, 0, 160)}};
    // Palette entries in the order they were asked for, which lets a test check both which colours
    // were requested and that no others were.
    std::vector<WPARAM> asked;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_GETCURCOLOR) {
            asked.push_back(wp);
            // The map's index operator adds a missing entry with value 0, so an unexpected request
            // gets black and still shows up in asked.
            return LRESULT(colours[wp]);
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

class Browser : public CWnd, public CMapLibSizeSource {
public:
    // The width and height are the size a dragged item would have on the drop window; tests change
    // them between drags.
    int width = 30, height = 30, deletes = 0;
    void GetItemWH(int& w, int& h) override {
        w = width;
        h = height;
    }

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_DELETELEGEND) ++deletes;
        return CWnd::WindowProc(m, wp, lp);
    }
};

// A window that takes library drops (or not) and keeps what it was sent.
class Target : public CWnd {
public:
    bool takes = true;
    std::vector<std::string> log;
    std::vector<tagMAPLIBDROPINFO> drops;
    std::vector<WPARAM> dropCounts;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        switch (m) {
        case WM_MAPLIBDRAG:
            // The log separates requests with a non-zero lParam, seen during moves, from the one
            // with zero that comes at the release.
            log.push_back(lp ? "ask" : "ask0");
            // This answer decides whether outlines and a drop follow.
            return takes ? 1 : 0;
        case WM_MAPLIBDRAGGING: {
            const CDRect& r = *reinterpret_cast<const CDRect*>(lp);
            log.push_back("outline " + std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + "," +
                          std::to_string(int(r.right)) + "," + std::to_string(int(r.bottom)));
            return 0;
        }
        case WM_MAPLIBDROP:
            // The structure is copied because the pointer need only be valid during the send.
            drops.push_back(*reinterpret_cast<const tagMAPLIBDROPINFO*>(lp));
            dropCounts.push_back(wp);
            log.push_back("drop");
            return 0;
        default:
            return CWnd::WindowProc(m, wp, lp);
        }
    }
};

class MapLib : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        app = std::make_unique<CWinApp>("maplib");
        // Placed at 500,500, outside the area the drags cross, so it cannot be taken for a drop
        // target.
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 500, 500, 50, 50, nullptr, nullptr));
        app->m_pMainWnd = &main;
        ASSERT_TRUE(
            browser.CreateEx(0, nullptr, "browser", WS_POPUP | WS_VISIBLE, 0, 0, 120, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                                CRect(10, 10, 70, 250), &browser, 1251));
        ulb = folder + "/English/kz60001.ulb";
        list.m_strPath = platform::ToSuitePath(folder + "/English").c_str();
        list.m_strFileName = "kz60001.ulb";
        list.m_nKind = MAPLIB_USER;
        list.m_strType = "User";
        list.m_strLibName = "Mine";
        const CString path = platform::ToSuitePath(ulb).c_str();
        // The empty library must exist before entries can be added to it.
        ASSERT_EQ(CreateNullUserLib(path), 1);
        CRingArray point, line, square, two;
        OneLine(point, 5, 5, 5, 5);
        OneLine(line, 10, 10, 30, 10);
        square.Add(CDRect(0, 0, 20, 20), nullptr);
        two.Add(CDRect(0, 0, 20, 20), nullptr);
        two.Add(CDRect(5, 5, 15, 15), nullptr);
        // The ring attributes are one less than the palette entries asked for: attribute 1 asks
        // for entry 2, and attribute 2 for entry 3.
        two.SetRingAttr(0, 1);
        two.SetRingAttr(1, 2);
        // The order fixes the indexes used by the tests: 0 point, 1 line, 2 square, 3 two squares.
        for (CRingArray* r : {&point, &line, &square, &two})
            ASSERT_GT(AddUserLib(path, *r), 0);
        for (int i = 0; i < 4; ++i)
            list.AddString("");
    }
    void TearDown() override {
        // Windows go from child to parent: the list, then the browser, then the main window once
        // the application no longer points at it.
        list.DestroyWindow();
        browser.DestroyWindow();
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        UnitFolder::TearDown();
    }
    // Calls DrawItem directly with a hand-filled structure, so an index without a list item, such
    // as 7, can be drawn too.
    QImage Thumb(int index, UINT state = 0) {
        return Draw([&](CDC& dc) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTBOX;
            dis.itemID = UINT(index);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = state;
            dis.hDC = dc.GetSafeHdc();
            dis.rcItem = CRect(0, 0, 48, 48);
            list.DrawItem(&dis);
        });
    }
    // The frame and the number with plain calls, and whatever more draws between them.
    static QImage Plain(int index, COLORREF frame, const std::function<void(CDC&)>& content) {
        return Draw([&](CDC& dc) {
            CPen pen(PS_SOLID, 1, frame);
            CPen* old = dc.SelectObject(&pen);
            dc.Rectangle(0, 0, 48, 48);
            content(dc);
            // The old pen goes back before the local one is destroyed, since a selected pen must
            // not be deleted.
            dc.SelectObject(old);
            dc.SetTextColor(RGB(255, 0, 0));
            // Without this the number's background would be painted over the content beneath it.
            dc.SetBkMode(TRANSPARENT);
            CRect text(4, 4, 44, 44);
            // Numbers start at one, so item 0 is labelled "1".
            dc.DrawText(std::to_string(index + 1).c_str(), -1, &text, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
        });
    }
    // Mouse messages carry coordinates of the list's client area, while the targets are placed on
    // the screen. The list sits at 10,10 there, so 250,50 becomes 240,40.
    CPoint ClientOf(CPoint screen) const {
        list.ScreenToClient(&screen);
        return screen;
    }
    // Packs a point as mouse messages do, each half cut to 16 bits so that negative coordinates
    // survive.
    static LPARAM At(CPoint p) { return MAKELPARAM(WORD(short(p.x)), WORD(short(p.y))); }

    std::unique_ptr<CWinApp> app;
    MainWnd main;
    Browser browser;
    CMapLibListBox list;
    std::string ulb;
};

TEST_F(MapLib, ThumbnailsMatchPlainDrawings) {
    MEASUREITEMSTRUCT mis{};
    list.MeasureItem(&mis);
    EXPECT_EQ(mis.itemWidth, 48u);
    EXPECT_EQ(mis.itemHeight, 48u);

    // a point: the frame and the number only
    EXPECT_EQ(Thumb(0), Plain(0, RGB(0, 0, 0), [](CDC&) {}));
    // selected: the frame in blue
    EXPECT_EQ(Thumb(0, ODS_SELECTED), Plain(0, RGB(0, 0, 255), [](CDC&) {}));
    // a straight line spans the cell's width along its top
    const QImage line = Thumb(1);
    // The drawable part runs from 2 to 46, a margin of 2 on each side. The line is 20 long with no
    // height, so it is stretched to the full 44.
    EXPECT_EQ(line, Plain(1, RGB(0, 0, 0), [](CDC& dc) {
                  dc.MoveTo(2, 2);
                  dc.LineTo(46, 2);
              }));
    for (int x = 2; x < 46; ++x)
        EXPECT_EQ(line.pixel(x, 2), qRgb(0, 0, 0)) << x;
    // one attribute: filled light grey, outlined with the frame's pen, from the cell's corner,
    // scaled to the cell's width
    const QImage square = Thumb(2);
    EXPECT_EQ(square, Plain(2, RGB(0, 0, 0), [](CDC& dc) {
                  CBrush grey(RGB(192, 192, 192));
                  CBrush* old = dc.SelectObject(&grey);
                  CRingArray r;
                  r.Add(CDRect(0, 0, 20, 20), nullptr);
                  // the outer rectangle as the ring set measures it (a hair wider than 20)
                  const CDRect box = r.GetOutRect();
                  // Moves the shape's top left corner to zero so that it starts at the cell's
                  // corner rather than at its library position.
                  r.MoveGraph(-box.left, -box.top, 0);
                  // The longer side fills the 44 pixels: a side of about 20 gives a scale near
                  // 2.2.
                  const double scale = 44 / std::max(box.Width(), box.Height());
                  CPoint origin(2, 2);
                  CDPoint offset(0, 0);
                  r.Draw(&dc, origin, offset, scale, scale);
                  dc.SelectObject(old);
              }));
    // The scaled square covers roughly 44 * 44 = 1936 pixels, so 1000 is a loose lower bound
    // against two equally empty pictures.
    EXPECT_GT(Count(square, qRgb(192, 192, 192)), 1000);
    // two attributes: each in the colour the main window answers for its palette entry
    const QImage two = Thumb(3);
    // The list of requests is not cleared earlier, so this also shows that the point, the line and
    // the single square asked for no colour.
    EXPECT_EQ(main.asked, (std::vector<WPARAM>{2, 3}));
    EXPECT_EQ(Count(two, qRgb(192, 192, 192)), 0);
    EXPECT_GT(Count(two, qRgb(0, 160, 0)), 100);
    EXPECT_GT(Count(two, qRgb(160, 0, 160)), 50);
    // an entry that cannot be read: frame and number
    EXPECT_EQ(Thumb(7), Plain(7, RGB(0, 0, 0), [](CDC&) {}));
    // Done last, because the changed name stays in force for the rest of the test.
    list.m_strFileName = "missing.ulb";
    EXPECT_EQ(Thumb(2), Plain(2, RGB(0, 0, 0), [](CDC&) {}));
}

TEST_F(MapLib, DragOntoWindowThatTakesDropsDeliversOneDrop) {
    Target takes, refuses;
    refuses.takes = false;
    ASSERT_TRUE(
        takes.CreateEx(0, nullptr, "takes", WS_POPUP | WS_VISIBLE, 200, 0, 200, 200, nullptr, nullptr));
    ASSERT_TRUE(
        refuses.CreateEx(0, nullptr, "refuses", WS_POPUP | WS_VISIBLE, 200, 300, 200, 200, nullptr, nullptr));
    struct Case {
        int width, height;
        Target* target;
        // The equal field is 1 when the drag size is square: 30 by 30 gives 1, 40 by 25 gives 0.
        int drops, equal;
    } cases[] = {{30, 30, &takes, 1, 1}, {40, 25, &takes, 1, 0}, {30, 30, &refuses, 0, 0}};
    for (const Case& c : cases) {
        takes.log.clear();
        takes.drops.clear();
        // Only the log is cleared for this window; its drops must stay empty through all the
        // cases.
        refuses.log.clear();
        browser.width = c.width;
        browser.height = c.height;
        CRect item;
        list.GetItemRect(2, &item);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(item.CenterPoint()));
        ASSERT_TRUE(list.IsDragging());
        // The first window covers 200 to 400 across and 0 to 200 down, the second the same width
        // from 300 to 500, so each point and the one after it fall inside the chosen target.
        const CPoint over1 = c.target == &takes ? CPoint(250, 50) : CPoint(250, 350);
        const CPoint over2 = over1 + CPoint(10, 20);
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(ClientOf(over1)));
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(ClientOf(over2)));
        // The button is already up in this message, so the key state is 0.
        list.SendMessage(WM_LBUTTONUP, 0, At(ClientOf(over2)));
        EXPECT_FALSE(list.IsDragging());
        EXPECT_EQ(int(c.target->drops.size()), c.drops);
        EXPECT_TRUE(refuses.drops.empty());
        if (c.drops) {
            // The outline has its top left corner at the pointer: 250,50 with a size of 30 by 30
            // gives "outline 250,50,280,80".
            auto outline = [&](CPoint p) {
                return "outline " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                       std::to_string(p.x + c.width) + "," + std::to_string(p.y + c.height);
            };
            // drawn, erased with the same rectangle, drawn at the next point, erased at the drop
            EXPECT_EQ(takes.log, (std::vector<std::string>{"ask", outline(over1), outline(over1), "ask",
                                                           outline(over2), outline(over2), "ask0", "drop"}));
            const tagMAPLIBDROPINFO& d = takes.drops[0];
            // The wParam is 4, which here is the number of entries in the library as well as of
            // items in the list.
            EXPECT_EQ(takes.dropCounts[0], 4u);
            EXPECT_EQ(d.nIndex, 2);
            EXPECT_EQ(d.nWidth, c.width);
            EXPECT_EQ(d.nHeight, c.height);
            EXPECT_EQ(d.nEqual, c.equal);
            EXPECT_EQ(d.nKind, MAPLIB_USER);
            // The drop position is the release point in screen coordinates, not in those of the
            // list.
            EXPECT_EQ(d.x, over2.x);
            EXPECT_EQ(d.y, over2.y);
            // The path joins the list's folder and file name.
            EXPECT_EQ(d.strPath, CString(platform::ToSuitePath(ulb).c_str()));
            EXPECT_EQ(d.strType, "User");
            EXPECT_EQ(d.strLibName, "Mine");
        } else {
            // A window that refuses is asked on both moves and at the release, but gets neither an
            // outline nor a drop.
            EXPECT_EQ(refuses.log, (std::vector<std::string>{"ask", "ask", "ask0"}));
        }
    }
    takes.DestroyWindow();
    refuses.DestroyWindow();
}

TEST_F(MapLib, DeleteKeyTellsTheBrowserAndEscapeCancelsDrag) {
    list.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    // Another key must not count as a delete, so the total stays at 1.
    list.SendMessage(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(browser.deletes, 1);
    Target takes;
    ASSERT_TRUE(
        takes.CreateEx(0, nullptr, "takes", WS_POPUP | WS_VISIBLE, 200, 0, 200, 200, nullptr, nullptr));
    CRect item;
    list.GetItemRect(0, &item);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(item.CenterPoint()));
    ASSERT_TRUE(list.IsDragging());
    list.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(list.IsDragging());
    // The release is over a window that would accept the item, so the missing drop can only come
    // from the Escape.
    list.SendMessage(WM_LBUTTONUP, 0, At(ClientOf(CPoint(250, 50))));
    EXPECT_TRUE(takes.drops.empty());
    takes.DestroyWindow();
}

} // namespace
