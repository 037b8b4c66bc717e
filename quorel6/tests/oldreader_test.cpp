// The main program's roads to the older document reader (File > Import of a ".kz5" file) and to
// the carved-surface 3D view of the child frame (View > 3D View), without a display.
#include <gtest/gtest.h>

#include <filesystem>

#include "commonui/view/realshowview.h"
#include "drawbook/output/importers.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/childframe.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"

namespace {

using quorel6::test::ProgramApp;

class OlderAndThreeD : public ProgramApp {
protected:
    CQuorel6Doc* Doc() { return dynamic_cast<CQuorel6Doc*>(frame->GetActiveDrawView()->GetDocument()); }
    int Elements() {
        CWordArray ids;
        return Doc()->m_drawBook.GetAllEleID(ids, 0);
    }
    // File > Import with the file dialog answered by the path.
    void Import(const std::string& path) {
        platform::ui::ModalTestHook hook;
        hook.AnswerFile(path.c_str());
        frame->GetActiveDrawView()->SendMessage(WM_COMMAND, ID_FILE_IMPORT, 0);
        Pump();
    }
};

const std::string kFixtures = std::string(SUITE_SOURCE_DIR) + "/commonui/view/fuzz/corpus/kz5doc/";

TEST_F(OlderAndThreeD, ImportingAKz5FileWhateverTheCaseOfItsExtensionBringsItsPageAndElements) {
    const std::filesystem::path copy = program.Dir() / "OLD.Kz5";
    std::filesystem::copy_file(kFixtures + "texts", copy);
    Import(copy.string());
    EXPECT_EQ(GetImportStatus(), IMPORT_OK);
    EXPECT_EQ(Elements(), 4);
    EXPECT_EQ(Doc()->m_PageRect.right, 300.0);
    EXPECT_TRUE(Doc()->IsModified());
    // A file without the signature is refused and adds nothing.
    const std::filesystem::path other = program.Dir() / "other.kz5";
    std::string bytes = "NOT A KZ5 FILE AT ALL";
    FILE* f = std::fopen(other.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    Import(other.string());
    EXPECT_EQ(GetImportStatus(), IMPORT_NOT_FORMAT) << "the import names the cause in its message";
    EXPECT_EQ(Elements(), 4);
}

TEST_F(OlderAndThreeD, TheViewCommandShowsThe3DViewTurningAboutThePageMiddle) {
    auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    child->SendMessage(WM_COMMAND, ID_VIEW_3D, 0);
    auto* view = dynamic_cast<CRealShowView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, child->m_p3DView);
    EXPECT_EQ(view->GetDocument(), child->m_pDrawView->GetDocument());
    CDRect page;
    Doc()->GetPageRect(&page);
    EXPECT_EQ(view->m_ViewCenter.x, page.Width() / 2);
    EXPECT_EQ(view->m_ViewCenter.y, page.Height() / 2);
    // Back to the drawing view and again: the same view, centred again.
    child->SendMessage(WM_COMMAND, ID_VIEW_DRAWING, 0);
    EXPECT_EQ(child->GetActiveView(), child->m_pDrawView);
    view->m_ViewCenter = C3DDPoint(1, 2, 3);
    child->SendMessage(WM_COMMAND, ID_VIEW_3D, 0);
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(view->m_ViewCenter.x, page.Width() / 2);
    child->SendMessage(WM_COMMAND, ID_VIEW_OUTPUT, 0);
    child->SendMessage(WM_COMMAND, ID_VIEW_3D, 0);
    EXPECT_EQ(child->GetActiveView(), view);
}

} // namespace
