// The shape commands in the real program on Xvfb, driven with xdotool: a rectangle distorted
// from the Transform menu's Art Transform and then smoothed from its Smooth, each dialog
// answered with Return; the saved drawing read back equals the same steps done here, and
// Edit/Undo takes back one command at a time.
#include <cmath>

#include "ringcore/boolean/autosmooth.h"
#include "ringcore/model/figurearray.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

class ShapeCommandsOnXvfb : public ProgramOnXvfb {
protected:
    // The rings of every element of the saved drawing.
    static void Rings(const std::string& path, CRingArray& all) {
        all.RemoveAll();
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        if (!doc.OnOpenDocument(path.c_str())) return;
        CWordArray ids;
        doc.m_drawBook.GetAllEleID(ids, 0);
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CRingArray r;
            doc.m_drawBook.GetRealPureGraphRing(r, ids[k]);
            all.Add(r);
        }
    }
    static CDRect Box(const std::string& path) {
        CRingArray all;
        Rings(path, all);
        return all.GetOutRect();
    }
    static void ExpectSameBox(const CDRect& a, const CDRect& b) {
        EXPECT_NEAR(a.left, b.left, 1e-6);
        EXPECT_NEAR(a.top, b.top, 1e-6);
        EXPECT_NEAR(a.right, b.right, 1e-6);
        EXPECT_NEAR(a.bottom, b.bottom, 1e-6);
    }
    // Transform menu item by its access key, its dialog answered with Return.
    bool RunFromMenu(const QString& main, const char* key, const char* caption) {
        EXPECT_TRUE(OpenMenu(session, main, "alt+r"));
        session.Tool("xdotool", {"key", "--clearmodifiers", key});
        const QString title = QString("^%1$").arg(caption);
        const QString dialog = session.WaitWindow(title, 30000);
        if (dialog.isEmpty()) {
            session.Shot().save("/tmp/quorel6-xvfb-shapecmds.png");
            return false;
        }
        QThread::msleep(300);
        session.Key(dialog, "Return");
        session.WaitGone(title, 30000);
        return true;
    }
};

TEST_F(ShapeCommandsOnXvfb, ArtTransformThenSmoothFromTheMenuEachOneUndoStep) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    const std::string path = session.Dir("shape.kz6");
    ASSERT_TRUE(DrawSavedRectangle(main, path));
    CRingArray source;
    Rings(path, source);
    ASSERT_EQ(source.GetRingNumbers(), 1);
    const CDRect box = source.GetOutRect();
    ASSERT_GT(box.Width(), 1);

    // Art transform with the dialog's presets: distortion 1, ratio and size 0.5, source not kept.
    CRingArray art;
    source.ChangeArt(art, 0, 0.5, 0.5);
    session.Key(main, "ctrl+a");
    ASSERT_TRUE(RunFromMenu(main, "a", "Art Transform")) << "no art transform dialog";
    SaveAgain(session, main, path);
    EXPECT_EQ(ReadElements(path).size(), 1u);
    CRingArray distorted;
    Rings(path, distorted);
    ExpectSameBox(distorted.GetOutRect(), art.GetOutRect());

    // Smooth with its presets, 1 mm and 135 degrees, on the distorted shape (still selected).
    CFigureArray in, smooth;
    distorted.GetRing(in, 0);
    AutoSmoothFigArray(smooth, in, 135, 1);
    ASSERT_TRUE(RunFromMenu(main, "t", "Smooth")) << "no smooth dialog";
    SaveAgain(session, main, path);
    EXPECT_EQ(ReadElements(path).size(), 1u);
    CRingArray smoothed;
    Rings(path, smoothed);
    ASSERT_EQ(smoothed.GetRingNumbers(), 1);
    EXPECT_EQ(smoothed.GetRingFigureNumber(0), smooth.GetSizes());

    session.Key(main, "ctrl+z");
    SaveAgain(session, main, path);
    ExpectSameBox(Box(path), distorted.GetOutRect());
    session.Key(main, "ctrl+z");
    SaveAgain(session, main, path);
    ExpectSameBox(Box(path), box);
    ExpectExitByKey(session, program, main);
}

} // namespace
