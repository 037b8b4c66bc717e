// The font and arrangement bars and the text commands in the real program on Xvfb, driven with
// xdotool: the bars sit in the frame with their controls in their slots; a face picked on the
// font bar goes to the text typed next; two character style commands of the Text menu turn and
// slant it; the saved drawing reads back with that face and those angles, and the screen is a
// full repaint of it.
#include <cmath>
#include <cstring>

#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textmessages.h"
#include "drawbook/text/textset.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

constexpr double kPi = 3.14159265;

// Where the program's layout puts the bars' combos on a screen of the size, and the faces the
// font bar lists with the one it shows.
struct BarLayout {
    QRect group, face, height, kind;
    int groupShown = -1; // the group the bar starts with
    std::vector<std::string> faces;
    int current = -1;
    std::string defaultFace; // of the one-byte characters of new text before any choice
};

BarLayout LayOutBars(QSize screenSize) {
    ProgramFolder program;
    platform::ui::MessageBoxRecorder boxes;
    const RECT oldScreen = platform::ui::ScreenRect();
    platform::ui::SetScreenRect(RECT{0, 0, screenSize.width(), screenSize.height()});
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string keptConfig = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", (program.Dir() / "config").c_str(), 1);
    BarLayout out;
    {
        CQuorel6App app;
        if (app.InitInstance()) {
            auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
            auto rectOf = [](CWnd& w) {
                CRect r;
                w.GetWindowRect(&r);
                return QRect(r.left, r.top, r.Width(), r.Height());
            };
            out.group = rectOf(frame->m_wndFontBar.m_cmbGroup);
            out.face = rectOf(frame->m_wndFontBar.m_cmbFace);
            out.groupShown = frame->m_wndFontBar.m_cmbGroup.GetCurSel();
            out.height = rectOf(frame->m_wndFontBar.m_cmbHeight);
            // The Western TrueType group, reached one entry at a time as the keys on the screen do.
            CComboBox& group = frame->m_wndFontBar.m_cmbGroup;
            for (int k = out.groupShown; k != 1; k += k < 1 ? 1 : -1) {
                group.SetCurSel(k < 1 ? k + 1 : k - 1);
                frame->m_wndFontBar.SendMessage(WM_COMMAND, MAKEWPARAM(group.GetDlgCtrlID(), CBN_SELCHANGE),
                                                reinterpret_cast<LPARAM>(group.GetSafeHwnd()));
            }
            out.kind = rectOf(frame->m_wndArrangeBar.m_cmbKind);
            CComboBox& faces = frame->m_wndFontBar.m_cmbFace;
            for (int i = 0; i < faces.GetCount(); ++i) {
                CString t;
                faces.GetLBText(i, t);
                out.faces.emplace_back(t);
            }
            out.current = faces.GetCurSel();
            EDITINFO e;
            ClearEditInfo(e);
            frame->SendMessage(WM_GETFONTINFO, 0, reinterpret_cast<LPARAM>(&e));
            out.defaultFace = std::string(e.fonts[1].name, strnlen(e.fonts[1].name, sizeof e.fonts[1].name));
            if (frame->m_hWnd) frame->DestroyWindow();
        } else {
            ADD_FAILURE() << "the program did not start in the test";
        }
        MSG m;
        while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&m);
        app.ExitInstance();
    }
    if (oldConfig)
        ::setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    platform::ui::SetScreenRect(oldScreen);
    return out;
}

// A combo drawn on the screen: dark text or frame pixels among light ones inside the rectangle.
bool ShowsAControl(const QImage& s, const QRect& r) {
    int dark = 0, light = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = s.pixel(x, y);
            dark += qGray(c) < 100;
            light += qGray(c) > 200;
        }
    return dark > 10 && light > 10;
}

struct SavedText {
    bool read = false;
    std::string face;
    double rotate = 0, slant = 0;
    std::string text;
};

SavedText ReadText(const std::string& path) {
    platform::ui::MessageBoxRecorder boxes;
    CQuorel6Doc doc;
    SavedText out;
    if (!doc.OnOpenDocument(path.c_str())) return out;
    CTextSet* texts = doc.m_drawBook.GetTextSet();
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    for (INT_PTR k = 0; texts && k < ids.GetSize(); ++k) {
        if (doc.m_drawBook.GetRelBaseSet(ids[k]) != texts) continue;
        const int block = doc.m_drawBook.GetEleTypeID(ids[k]);
        CString t;
        texts->GetTextPara(block, t);
        if (t.IsEmpty()) continue;
        EDITINFO e;
        ClearEditInfo(e);
        texts->GetTextAttribute(&e, block);
        out.read = true;
        out.text = std::string(t);
        out.rotate = e.rotate;
        out.slant = e.slant;
        // The face of the one-byte characters.
        const tagFontMetric f = doc.m_drawBook.GetFontTable()->GetAt(e.font[1]);
        out.face = std::string(f.name, strnlen(f.name, sizeof f.name));
        break;
    }
    return out;
}

class TextBarsOnXvfb : public ProgramOnXvfb {};

TEST_F(TextBarsOnXvfb, AFacePickedOnTheBarAndTwoStyleCommandsReachTheSavedText) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    QImage screen = session.Shot();
    const BarLayout bars = LayOutBars(screen.size());
    // Opening the list shows its first face when none is shown; Down picks the next.
    const int shown = bars.current < 0 ? 0 : bars.current;
    ASSERT_GT(int(bars.faces.size()), shown + 1) << "a face after the shown one";
    const std::string picked = bars.faces[size_t(shown + 1)];
    ASSERT_NE(picked, bars.defaultFace) << "the pick must change the face";
    // Both bars are shown, their combos in their slots.
    EXPECT_TRUE(ShowsAControl(screen, bars.height))
        << "height combo at " << bars.height.x() << "," << bars.height.y();
    EXPECT_TRUE(ShowsAControl(screen, bars.kind))
        << "kind combo at " << bars.kind.x() << "," << bars.kind.y();
    const auto textButton = FindButton(screen, ToolsBitmap(), 1),
               selectButton = FindButton(screen, ToolsBitmap(), 0);
    const auto page = FindPage(screen);
    ASSERT_TRUE(textButton && selectButton && page);

    // The Western TrueType group, then the next face of its list, each picked with the keyboard
    // while the list is open.
    session.Click(QPoint(bars.group.right() - 6, bars.group.center().y()));
    QThread::msleep(300);
    for (int k = bars.groupShown; k != 1; k += k < 1 ? 1 : -1)
        session.Tool("xdotool", {"key", k < 1 ? "Down" : "Up"});
    QThread::msleep(200);
    session.Tool("xdotool", {"key", "F4"}); // closes the list
    QThread::msleep(300);
    session.Click(QPoint(bars.face.right() - 6, bars.face.center().y()));
    QThread::msleep(300);
    session.Tool("xdotool", {"key", "Down"});
    QThread::msleep(200);
    session.Tool("xdotool", {"key", "F4"});
    QThread::msleep(300);

    // Typed in text mode at a third of the page.
    session.Click(*textButton);
    session.Click(QPoint(page->left() + page->width() / 3, page->top() + page->height() / 3));
    QThread::msleep(200);
    session.Tool("xdotool", {"type", "--delay", "20", "Sign"});
    QThread::msleep(1000);
    session.Click(*selectButton);
    session.Key(main, "ctrl+a");

    // Text > Rotate Characters, 30 degrees; Text > Italic, 15 degrees.
    const struct {
        const char* key;
        const char* caption;
        const char* value;
    } commands[] = {{"r", "^Rotate Characters$", "30"}, {"i", "^Slant Characters$", "15"}};
    for (const auto& c : commands) {
        EXPECT_TRUE(OpenMenu(session, main, "alt+x"));
        session.Tool("xdotool", {"key", c.key});
        const QString dialog = session.WaitWindow(c.caption, 30000);
        ASSERT_FALSE(dialog.isEmpty()) << c.caption;
        session.Tool("xdotool", {"windowfocus", "--sync", dialog});
        session.Tool("xdotool", {"key", "ctrl+a"});
        session.TypeLine(c.value);
        QThread::msleep(500);
    }

    const std::string path = session.Dir("sign.kz6");
    ASSERT_TRUE(SaveThroughDialog(session, main, "ctrl+s", path));
    QThread::msleep(300);
    const SavedText saved = ReadText(path);
    ASSERT_TRUE(saved.read) << "no text in the saved drawing";
    EXPECT_EQ(saved.text, "Sign");
    EXPECT_EQ(saved.face, picked);
    EXPECT_NEAR(saved.rotate, 30 * kPi / 180, 1e-9);
    EXPECT_NEAR(saved.slant, 15 * kPi / 180, 1e-9);

    // Nothing selected: the screen is the saved drawing's repaint.
    session.Click(*selectButton);
    session.Click(QPoint(page->left() + page->width() * 9 / 10, page->top() + page->height() * 9 / 10));
    QThread::msleep(300);
    EXPECT_EQ(ViewSettlesIntoRepaint(session, path), 0);
    ExpectExitByKey(session, program, main);
}

} // namespace
