// The device menu of the main program: each entry opens its dialog from commonui's resources.
#include <string>
#include <vector>

#include "moredialogs/devicestore.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"

namespace {

using quorel6::test::ProgramApp;

class DeviceMenu : public ProgramApp {};

TEST_F(DeviceMenu, EachEntryOpensItsDialog) {
    const struct {
        UINT id;
        const char* caption;
    } entries[] = {{ID_DEVICE_CUTTERS, "Cutters"},
                   {ID_DEVICE_PORTS, "Output Ports"},
                   {ID_DEVICE_TOOLS, "Engraving Depth and Tool"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.id);
        platform::ui::ModalTestHook hook;
        hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        std::string caption;
        hook.Call([&](HWND dialog) {
            char buf[64] = {};
            ::GetWindowText(dialog, buf, sizeof buf);
            caption = buf;
        });
        hook.Press(IDCANCEL);
        if (e.id == ID_DEVICE_CUTTERS) {
            // The cutter list tells while no own cutter exists, then closes.
            CStringArray names;
            CWordArray ids;
            if (GetUserCutterName(names, ids) == 0) hook.AnswerBox(IDOK);
        }
        frame->SendMessage(WM_COMMAND, e.id, 0);
        EXPECT_EQ(caption, e.caption);
    }
}

} // namespace
