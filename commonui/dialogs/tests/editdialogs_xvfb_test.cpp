// The editing dialogs on a real X server: EditDialogsOnX.* starts Xvfb and runs
// EditDialogsOnXChild.* of this program on it; each dialog opens from its template and one
// screenshot of it is checked.
#if defined(COMMONUI_DISPLAY_TESTS)

#include <gtest/gtest.h>

#include "commonui/dialogs/copydialogs.h"
#include "commonui/dialogs/dlghelpline.h"
#include "commonui/dialogs/graphdialogs.h"
#include "commonui/dialogs/nodedialogs.h"
#include "commonui/dialogs/settingsdialogs.h"
#include "commonui/dialogs/splitdialogs.h"
#include "commonui/dialogs/tabledialogs.h"
#include "commonui/dialogs/tests/xdialogchild.h"
#include "commonui/dialogs/transformdialogs.h"

namespace {

// One program plays both sides here. The outer test names this flag to RunOnXvfb together with a
// test filter, and the fixture takes the same flag as its template argument, which ties the child
// tests to that run. A child test builds one dialog at a time on the stack, gives it the data it
// needs before it opens, and passes it to ShowAndCheck under a name of its own.
const char* const kEditChildFlag = "COMMONUI_EDITDLGS_X_CHILD";

TEST(EditDialogsOnX, TheDialogsOnARealXServer) {
    // GTEST_SKIP leaves the test at once, so no server is started on a machine that lacks one of
    // the tools.
    if (const QString m = qttest::MissingTool({"Xvfb", "import", "xdotool"}); !m.isEmpty())
        GTEST_SKIP() << m.toStdString() << " is not installed (apt-get install xvfb imagemagick xdotool)";
    // The 2 equals the number of EditDialogsOnXChild tests below; keep the two in step when a test
    // is added or removed.
    qttest::RunOnXvfb({kEditChildFlag, "EditDialogsOnXChild.*", 2, "1280x1024x24", 180000});
}

struct EditDialogsOnXChild : XDialogChild<&kEditChildFlag> {};

TEST_F(EditDialogsOnXChild, TheTransformAndSplitDialogsOpenFromTheirTemplates){
// The braces end one dialog's life before the next one opens, and let several uses share a line
// although the variable is d each time.
#define SHOW(Class, name)                                                                                    \
    {                                                                                                        \
        Class d;                                                                                             \
        ShowAndCheck(d, name);                                                                               \
    }
    SHOW(CDlgDefbyNumber, "defbynumber") SHOW(CDlg2DSMove, "move") SHOW(CDlg2DMirror, "mirror")
        SHOW(CDlg2DRotate, "rotate") SHOW(CDlg2DEnlarge, "scale") SHOW(CDlg2DSlop, "incline")
            SHOW(CDlgSplitPal, "splitpal") SHOW(CDlgSplitRay, "splitray") SHOW(CDlgSplitRing, "splitring")
                SHOW(CDlgSplitLine, "splitline")}

TEST_F(EditDialogsOnXChild, TheTableNodeCopySettingsAndGuideDialogsOpenFromTheirTemplates) {
    SHOW(CDlgTableCreate, "tablecreate")
    SHOW(CDlgTableSplit, "tablesplit")
    SHOW(CDlgChangeTableLine, "tableline")
    SHOW(CDlgKnotAlign, "knotalign")
    SHOW(CDlgKnotRAngle, "knotrangle")
    SHOW(CDlgMinusPt, "minuspt")
    SHOW(CDlgAutoSmooth, "autosmooth") {
        CDlgSortPath d;
        // The count has to be in place before ShowAndCheck, which opens the dialog.
        d.SetPathNumber(4);
        ShowAndCheck(d, "sortpath");
    }
    SHOW(CDlgMultiCopy, "multicopy")
    SHOW(CDlgPastebyLine, "pastebyline")
    SHOW(CDlgAutoSave, "autosave")
    SHOW(CDlgBaseAngle, "baseangle") {
        CDlgHelpLine d;
        // One entry is added first, so the dialog is not checked with m_arrHorz empty.
        d.m_arrHorz.Add(10);
        ShowAndCheck(d, "helpline");
    }
    {
        CDlgGraphDtail d;
        d.SetLineStyle(6);
        ShowAndCheck(d, "graphdetail");
    }
    SHOW(CDlgGraphAddBorder, "graphaddborder")
#undef SHOW
}

} // namespace

#endif
