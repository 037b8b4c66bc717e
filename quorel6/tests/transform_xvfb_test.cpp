// The Transform menu in the real program on Xvfb, driven with xdotool: a rectangle wrapped onto
// a cylinder from the menu by its access keys, the dialog answered with Return, is one
// Edit/Undo step (the saved drawing read back after the command and after the undo).
#include <cmath>

#include "commonui/dialogs/projectiondialogs.h"
#include "quorel6/tests/xvfbsession.h"

using namespace quorel6::test;
using namespace quorel6::xvfb;

namespace {

class TransformOnXvfb : public ProgramOnXvfb {
protected:
    static CDRect Box(const std::string& path, const tagTRANSCOMPLEXPARA* wrap = nullptr) {
        platform::ui::MessageBoxRecorder boxes;
        CQuorel6Doc doc;
        if (!doc.OnOpenDocument(path.c_str())) return CDRect();
        CWordArray ids;
        doc.m_drawBook.GetAllEleID(ids, 0);
        CRingArray all;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
            CRingArray r;
            doc.m_drawBook.GetRealPureGraphRing(r, ids[k]);
            if (wrap) {
                tagTRANSCOMPLEXPARA p = *wrap;
                r.ChangeComplex(&p);
            }
            all.Add(r);
        }
        return all.GetOutRect();
    }
};

TEST_F(TransformOnXvfb, WrappingOntoACylinderFromTheMenuIsOneUndoStep) {
    QProcess* program = nullptr;
    const QString main = StartMain(program);
    ASSERT_FALSE(main.isEmpty());
    const std::string path = session.Dir("wrap.kz6");
    ASSERT_TRUE(DrawSavedRectangle(main, path));
    const CDRect box = Box(path);
    ASSERT_GT(box.Width(), 1);
    // The dialog's presets: half the width as the radius, the height, a quarter turn.
    tagTRANSCOMPLEXPARA preset;
    preset.nType = 0;
    preset.d4 = float(box.Width() / 2);
    preset.d12 = float(box.Height());
    preset.d20 = 90;
    const CDRect want = Box(path, &preset);

    session.Key(main, "ctrl+a");
    EXPECT_TRUE(OpenMenu(session, main, "alt+r"));
    session.Tool("xdotool", {"key", "--clearmodifiers", "y"});
    const QString dialog = session.WaitWindow("^Wrap onto a Cylinder$", 30000);
    if (dialog.isEmpty()) session.Shot().save("/tmp/quorel6-xvfb-transform.png");
    ASSERT_FALSE(dialog.isEmpty()) << "no cylinder dialog";
    QThread::msleep(300);
    session.Key(dialog, "Return");
    session.WaitGone("^Wrap onto a Cylinder$", 30000);
    SaveAgain(session, main, path);
    const CDRect wrapped = Box(path);
    EXPECT_EQ(ReadElements(path).size(), 1u);
    EXPECT_GT(std::fabs(wrapped.Width() - box.Width()), 0.01);
    // The presets come back as the dialog showed them, rounded to the unit's decimals.
    EXPECT_NEAR(wrapped.Width(), want.Width(), 0.05);
    EXPECT_NEAR(wrapped.Height(), want.Height(), 0.05);
    session.Key(main, "ctrl+z");
    SaveAgain(session, main, path);
    const CDRect back = Box(path);
    EXPECT_NEAR(back.Width(), box.Width(), 1e-6);
    EXPECT_NEAR(back.Height(), box.Height(), 1e-6);
    ExpectExitByKey(session, program, main);
}

} // namespace
