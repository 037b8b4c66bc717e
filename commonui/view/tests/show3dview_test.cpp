// The 3D views without a display: what does not need a rendering context (commands, lights,
// panning, re-centring, the vertex rule) and what happens when no context can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "commonui/dialogs/projectiondialogs.h"
#include "commonui/view/realshowview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/tests/show3dhost.h"
#include "commonui/view/lightpages.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/resources.h"

namespace {

using show3dhost::Show3DHost;

// Drives the 3D view through commands and messages and reads its public fields back, so zoom,
// panning, lights, angles and vertices are checked without a rendered picture. Tests that need a
// window call Create themselves; the light conversion uses a bare view instead. Show3DDialogs
// creates its view in SetUp, after loading the dialog templates. The dialog tests queue their
// actions on a ModalTestHook before sending the command, because the actions run while that
// command is still being handled.
class Show3D : public Show3DHost {};

// Each step changes the distance by a fiftieth of its present value, not by a fixed amount: 40 -
// 0.8 is 39.2, then 39.2 - 0.784 is 38.416.
TEST_F(Show3D, ZoomStepsByAFiftiethAndStopsAt2AndAt190) {
    Create();
    EXPECT_DOUBLE_EQ(view->m_Distance, 40.0);
    Command(ID_3D_VIEWADD);
    EXPECT_DOUBLE_EQ(view->m_Distance, 39.2);
    Command(ID_3D_VIEWADD);
    EXPECT_DOUBLE_EQ(view->m_Distance, 38.416);
    // The same arithmetic runs beside the view. The count starts at 2 for the commands already
    // sent, and the cap of 1000 ends the loop if the distance never gets down to 2.
    double expected = 38.416;
    int steps = 2;
    while (view->m_Distance > 2.0 && steps < 1000) {
        Command(ID_3D_VIEWADD);
        expected -= expected / 50;
        ++steps;
        // On the last step the computed value drops to 2 or below while the view holds at 2, so
        // the two are compared only before that.
        if (expected > 2.0) {
            EXPECT_DOUBLE_EQ(view->m_Distance, expected) << steps;
        }
    }
    EXPECT_EQ(view->m_Distance, 2.0) << "stops at 2";
    Command(ID_3D_VIEWADD);
    EXPECT_EQ(view->m_Distance, 2.0);
    // Zooming out: the step that reaches 200 or more sets 190.
    view->m_Distance = 196.0;
    // 196 + 3.92 is 199.92, still below 200. The next step would give 203.9184, so the distance
    // goes back to 190.
    Command(ID_3D_VIEWSUB);
    EXPECT_DOUBLE_EQ(view->m_Distance, 199.92);
    Command(ID_3D_VIEWSUB);
    EXPECT_EQ(view->m_Distance, 190.0);
}

TEST_F(Show3D, LightsAndMaterialConvertByteOver256) {
    // No window is needed. The constructor has already converted the default lights, since the
    // loop reads them before exchangelight is called.
    CShow3DView v;
    // White: 255/256 per channel; alpha 1.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(v.m_GLLights[0][k], (k % 4 == 3) ? 1.0f : 0.99609375f) << k;
    // The divisor 256 makes these results exact in a float: 1/256, 128/256 = 0.5 and 0. That is
    // why plain equality is enough.
    v.m_Lights[1].ambient = RGB(1, 128, 0);
    v.m_Lights[1].directional = 1;
    v.m_Lights[2].x = -7;
    // Writing to m_Lights does not touch m_GLLights; this call carries the new values over.
    v.exchangelight();
    EXPECT_EQ(v.m_GLLights[1][0], 1.0f / 256);
    EXPECT_EQ(v.m_GLLights[1][1], 0.5f);
    EXPECT_EQ(v.m_GLLights[1][2], 0.0f);
    // OpenGL reads a light position with w 0 as a direction and one with w 1 as a point, so this
    // flag changes the meaning of x, y and z.
    EXPECT_EQ(v.m_GLLights[1][15], 0.0f) << "directional: w 0";
    EXPECT_EQ(v.m_GLLights[0][15], 1.0f) << "positional: w 1";
    EXPECT_EQ(v.m_GLLights[0][12], -5.0f);
    EXPECT_EQ(v.m_GLLights[0][14], 20.0f);
    EXPECT_EQ(v.m_GLLights[2][12], -7.0f);
    EXPECT_EQ(v.m_Lights[0].off, 0);
    EXPECT_EQ(v.m_Lights[3].off, 1);
    // Three RGBA colours, ambient, diffuse and specular, followed by the shininess at index 12.
    const float material[13] = {0.8f, 0.8f, 0.8f, 1, 0.8f, 0, 0.8f, 1, 1, 1, 1, 1, 50};
    for (int k = 0; k < 13; ++k)
        EXPECT_EQ(v.m_GLMaterial[k], material[k]) << k;
    EXPECT_EQ(sizeof CShow3DView::s_PixelFormat, 40u);
    // 0x25 combines double buffering (1), drawing to a window (4) and OpenGL support (0x20).
    EXPECT_EQ(CShow3DView::s_PixelFormat.dwFlags, 0x25u);
    EXPECT_EQ(CShow3DView::s_PixelFormat.cColorBits, 24);
    EXPECT_EQ(CShow3DView::s_PixelFormat.cDepthBits, 32);
    // The fields are unsigned bytes, so a sum of 0 means that each one is 0.
    EXPECT_EQ(CShow3DView::s_PixelFormat.cAlphaBits + CShow3DView::s_PixelFormat.cAccumBits +
                  CShow3DView::s_PixelFormat.cStencilBits + CShow3DView::s_PixelFormat.cAuxBuffers,
              0);
}

TEST_F(Show3D, ToggleCommandsAndTheirCheckMarks) {
    Create();
    // The member pointer lets one loop compare a command's field with its check mark, before the
    // toggle and after it.
    struct Case {
        UINT id;
        int CShow3DView::*flag;
        int start;
    };
    // The hand rotation's toggle opens its dialog: Show3DDialogs.HandRotation... checks it.
    for (const Case c : {Case{ID_3D_ROTATEAUTO, &CShow3DView::m_AutoRotate, 0},
                         Case{ID_3D_SHOWCOORDINATE, &CShow3DView::m_ShowAxes, 1},
                         Case{ID_3D_SHOWLIGHTPOS, &CShow3DView::m_ShowLightPos, 0}}) {
        EXPECT_EQ(view->*c.flag, c.start) << c.id;
        EXPECT_EQ(Checked(c.id), c.start) << c.id;
        Command(c.id);
        EXPECT_EQ(view->*c.flag, !c.start) << c.id;
        EXPECT_EQ(Checked(c.id), !c.start) << c.id;
        Command(c.id);
        EXPECT_EQ(view->*c.flag, c.start) << c.id;
    }
    // Both commands write the same field, the sign by which SceneVertex multiplies the depth.
    Command(ID_3D_VIEWNEGATIVE);
    EXPECT_EQ(view->m_DepthSign, 1);
    Command(ID_3D_VIEWPOSITIVE);
    EXPECT_EQ(view->m_DepthSign, -1);
    // Activation switches automatic rotation off.
    view->m_AutoRotate = 1;
    // Losing the activation clears the flag as well as gaining it, so both directions are tried
    // with the flag set again in between.
    frame.SetActiveView(nullptr, FALSE);
    EXPECT_EQ(view->m_AutoRotate, 0);
    view->m_AutoRotate = 1;
    frame.SetActiveView(view, FALSE);
    EXPECT_EQ(view->m_AutoRotate, 0);
}

TEST_F(Show3D, TheAngleMessagesKeepTheirValuesAndAHeightOf0KeepsTheAspect) {
    Create();
    const C3DDPoint angles(10, 20, 30);
    // The message carries the address of the angles, not a copy. A local variable will do because
    // SendMessage returns only after the view has handled it.
    EXPECT_EQ(view->SendMessage(WM_CORROTATE, reinterpret_cast<WPARAM>(&angles), 0), 1);
    EXPECT_EQ(view->m_RotateAngles[0], 10.0f);
    EXPECT_EQ(view->m_RotateAngles[1], 20.0f);
    EXPECT_EQ(view->m_RotateAngles[2], 30.0f);
    const CRect before = view->m_ClientRect;
    // A height of 0 gives no usable width to height ratio, so the view keeps its last rectangle
    // although the window itself has changed.
    view->MoveWindow(0, 0, 120, 0);
    EXPECT_EQ(view->m_ClientRect, before) << "WM_SIZE with a height of 0";
    float angle = 60;
    // Here wParam is the address of a float. The new angle is stored even while the window has no
    // height.
    EXPECT_EQ(view->SendMessage(WM_VIEWANGLECHANGE, reinterpret_cast<WPARAM>(&angle), 0), 1);
    EXPECT_EQ(view->m_ViewAngle, 60.0);
    EXPECT_EQ(view->m_ClientRect, before) << "0xBD2 with a height of 0";
    view->MoveWindow(0, 0, 120, 90);
    EXPECT_EQ(view->m_ClientRect.Width(), 120);
    EXPECT_EQ(view->m_ClientRect.Height(), 90);
}

// Without a display no rendering context can be made; the pixel-format failures of the hook
// show their message. Either way no timer runs and nothing is drawn.
TEST_F(Show3D, WithoutAContextNoTimerStartsAndNothingIsDrawn) {
    // hook picks the step that is made to fail: 0 for none, 1 for choosing the pixel format, 2 for
    // setting it. With 0 the context is still missing, but no message is expected.
    struct Case {
        int hook;
        const char* message;
    };
    for (const Case c :
         {Case{0, nullptr}, Case{1, "ChoosePixelFormat failed"}, Case{2, "SetPixelFormat failed"}}) {
        platform::ui::MessageBoxRecorder boxes;
        // The failure has to be set before Create, because the view tries to get its context while
        // its window is being made. It is cleared straight afterwards.
        platform::devices::SetOpenGLFailure(c.hook);
        Create();
        platform::devices::SetOpenGLFailure(0);
        EXPECT_EQ(view->m_hRC, nullptr);
        ASSERT_EQ(boxes.Count(), c.message ? 1u : 0u) << c.hook;
        if (c.message) {
            EXPECT_STREQ(boxes.Records()[0].text, c.message);
            EXPECT_EQ(boxes.Records()[0].type, UINT(MB_OK));
        }
        // KillTimer returns false when there is no timer with this id, so it serves as the test
        // for one.
        EXPECT_FALSE(view->KillTimer(1)) << "no timer started";
        // On a white surface any drawing at the checked pixel would show. A direct call, a paint
        // message and a zoom command each get a chance to draw.
        Surface().fill(Qt::white);
        view->m_AutoRotate = 1;
        view->DrawScene();
        view->SendMessage(WM_PAINT, 0, 0);
        Command(ID_3D_VIEWADD);
        // The mask drops the alpha byte and compares the colour alone.
        EXPECT_EQ(Surface().pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu) << "nothing drawn";
        // The flag is static and so shared between views; it must be back at 0 even when DrawScene
        // had no context.
        EXPECT_EQ(CShow3DView::s_InDrawScene, 0);
        Destroy();
    }
}

TEST_F(Show3D, PanningStopsAtThePageBorder) {
    SetPage(100, 50);
    Create();
    struct Case {
        UINT id;
        double C3DDPoint::*axis;
        double step, limit;
    };
    // A step is a fiftieth of the page side: 100/50 = 2 across and 50/50 = 1 down. From the middle
    // the border is 25 steps away, so one step and 60 more run well into it.
    for (const Case c :
         {Case{ID_3D_VIEWLEFT, &C3DDPoint::x, 2.0, 100.0}, Case{ID_3D_VIEWRIGHT, &C3DDPoint::x, -2.0, 0.0},
          Case{ID_3D_VIEWTOP, &C3DDPoint::y, 1.0, 50.0}, Case{ID_3D_VIEWBOTTOM, &C3DDPoint::y, -1.0, 0.0}}) {
        view->m_ViewCenter = C3DDPoint(50, 25, 0);
        const double start = view->m_ViewCenter.*c.axis;
        Command(c.id);
        EXPECT_DOUBLE_EQ(view->m_ViewCenter.*c.axis, start + c.step) << c.id;
        for (int i = 0; i < 60; ++i)
            Command(c.id);
        EXPECT_EQ(view->m_ViewCenter.*c.axis, c.limit) << c.id << ": the border, not past it";
    }
    // The other axis stays.
    view->m_ViewCenter = C3DDPoint(50, 25, 3);
    Command(ID_3D_VIEWLEFT);
    EXPECT_EQ(view->m_ViewCenter.y, 25.0);
    EXPECT_EQ(view->m_ViewCenter.z, 3.0);
}

TEST_F(Show3D, ReCentringTakesThePageMiddleAndHalfTheHighestPointOfPage0) {
    SetPage(120, 80);
    Create();
    // The heights on page 0 are -4, 7 and 3. The highest, 7, gives a centre depth of 3.5; counting
    // page 1 would have given 25.
    AddSurfaces(0, {{1, {0, 0, 0}, {10, 0, 0}, 2}}, {{0, 0, -4}, {10, 0, 7}});
    AddSurfaces(0, {{2, {5, 5, 0}, {5, 5, 0}, 1}}, {{5, 5, 3}});
    AddSurfaces(1, {{2, {5, 5, 0}, {5, 5, 0}, 1}}, {{5, 5, 50}}); // page 1: not seen
    // The elements were added after the view was created, so the message is needed to make it
    // compute the centre again.
    EXPECT_EQ(view->SendMessage(WM_VIEWCHANGE, 0, 0), 1);
    EXPECT_EQ(view->m_ViewCenter.x, 60.0);
    EXPECT_EQ(view->m_ViewCenter.y, 40.0);
    EXPECT_EQ(view->m_ViewCenter.z, 3.5);
}

TEST_F(Show3D, VerticesAreCentredScaledFlippedInYAndSignedInDepth) {
    Create();
    const C3DDPoint p(30, 40, -6), centre(10, 20, 2);
    // With centre (10, 20, 2) and scale 4, x is (30 - 10) / 4 = 5 and y is (40 - 20) / 4 = 5,
    // turned to -5.
    const C3DDPoint positive = view->SceneVertex(p, centre, 4);
    EXPECT_EQ(positive.x, 5.0);
    EXPECT_EQ(positive.y, -5.0);
    EXPECT_EQ(positive.z, 2.0); // -1 * (-8 / 4)
    Command(ID_3D_VIEWNEGATIVE);
    const C3DDPoint negative = view->SceneVertex(p, centre, 4);
    EXPECT_EQ(negative.x, positive.x);
    EXPECT_EQ(negative.y, positive.y);
    EXPECT_EQ(negative.z, -positive.z) << "the depth mirrored";
}

// A frame that takes longer than the timer period leaves no tick waiting behind it.
class SlowView : public CRealShowView {
public:
    int frames = 0;
    // The sleep stands in for a slow rendering. The timer's tick ends up in this override, so
    // frames counts the ticks that were drawn.
    void DrawScene() override {
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

TEST_F(Show3D, ASlowFrameLeavesNoTimerMessageWaiting) {
    // The fixture takes this view over and deletes it in Destroy.
    auto* slow = new SlowView;
    Create(slow);
    slow->m_AutoRotate = 1;
    // Without a context the view starts no timer, so the test sets timer 1 itself. Its 20 ms
    // period is well below the 50 ms of a frame, so ticks fall due during each one.
    slow->SetTimer(1, 20, nullptr);
    int waitingAfterTick = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        // PeekMessage does not block, so the loop keeps to its 400 ms even when no message
        // arrives.
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        ::DispatchMessage(&msg);
        if (msg.message == WM_TIMER && msg.hwnd == slow->m_hWnd) {
            MSG more;
            // PM_NOREMOVE only looks. A timer message found here, right after a tick was handled,
            // would mean that ticks keep the queue busy and crowd out other input.
            waitingAfterTick += ::PeekMessage(&more, slow->m_hWnd, WM_TIMER, WM_TIMER, PM_NOREMOVE) ? 1 : 0;
        }
    }
    EXPECT_GE(slow->frames, 2);
    // 400 / 50 is 8 frames, and one more may begin just before the time is up.
    EXPECT_LE(slow->frames, 9) << "about one frame per 50 ms";
    EXPECT_EQ(waitingAfterTick, 0);
}

} // namespace

namespace {

// The light sheet and the material dialog, with the resource library's templates.
class Show3DDialogs : public show3dhost::Show3DHost {
protected:
    void SetUp() override {
        Show3DHost::SetUp();
        const std::string script = std::string(COMMONUI_SOURCE_DIR) + "/suite/English/commonuirc.dll";
        bundle = AfxLoadResourceBundle(script.c_str());
        // A failed assertion leaves SetUp before Create. TearDown still runs then, which is why it
        // tests the bundle and Destroy tests the view.
        ASSERT_NE(bundle, nullptr);
        Create();
    }
    void TearDown() override {
        // The view and its windows go before the bundle that holds their templates.
        Show3DHost::TearDown();
        if (bundle) AfxFreeResourceBundle(bundle);
    }
    // CheckDlgButton changes the mark without notifying anyone, so the click message is sent by
    // hand; otherwise the page's handler would not run.
    static void Click(CWnd* page, int id, UINT check) {
        page->CheckDlgButton(id, check);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(page->GetDlgItem(id)->m_hWnd));
    }
    HINSTANCE bundle = nullptr;
};

TEST_F(Show3DDialogs, TheLightSheetEditsTheFourLightsAndConvertsThemOnOK) {
    platform::ui::ModalTestHook hook;
    // Queued now, used when the ambient button opens the colour dialog further down.
    hook.AnswerColor(RGB(10, 20, 30));
    // A failed ASSERT inside the lambda returns only from the lambda. This flag tells the test
    // whether the checks ran to their end.
    bool checked = false;
    hook.Call([&](HWND dialog) {
        auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandle(dialog));
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetPageCount(), 4);
        CString caption;
        sheet->GetWindowText(caption);
        EXPECT_STREQ(caption, "Lights");
        CPropertyPage* first = sheet->GetPage(0);
        EXPECT_STREQ(first->m_strCaption, "Light 1");
        EXPECT_EQ(first->IsDlgButtonChecked(IDC_LIGHT_OFF), 0u);
        EXPECT_TRUE(first->GetDlgItem(IDC_LIGHT_AMBIENT)->IsWindowEnabled());
        first->SendMessage(WM_COMMAND, IDC_LIGHT_AMBIENT, 0); // the colour dialog answers
        Click(first, IDC_LIGHT_DIRECTIONAL, 1);
        first->SetDlgItemText(IDC_LIGHT_X, "-9");
        // An off light's page: its controls are disabled until it is switched on.
        sheet->SetActivePage(1);
        CPropertyPage* second = sheet->GetPage(1);
        // A property page gets its window when it is first shown, so the controls can be reached
        // only after the page was made active.
        ASSERT_NE(second->m_hWnd, nullptr);
        EXPECT_EQ(second->IsDlgButtonChecked(IDC_LIGHT_OFF), 1u);
        for (int id : {IDC_LIGHT_AMBIENT, IDC_LIGHT_DIFFUSE, IDC_LIGHT_SPECULAR, IDC_LIGHT_X, IDC_LIGHT_Y,
                       IDC_LIGHT_Z, IDC_LIGHT_DIRECTIONAL})
            EXPECT_FALSE(second->GetDlgItem(id)->IsWindowEnabled()) << id;
        Click(second, IDC_LIGHT_OFF, 0);
        EXPECT_TRUE(second->GetDlgItem(IDC_LIGHT_Z)->IsWindowEnabled());
        checked = true;
    });
    // Pressed after the queued call has finished, this closes the sheet and hands the edits to the
    // view.
    hook.Press(IDOK);
    Command(ID_3D_LIGHTDEFINE);
    EXPECT_TRUE(checked);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(hook.Failures().empty()) << hook.Failures().front();
    const tagLIGHTPARA& l = view->m_Lights[0];
    EXPECT_EQ(l.ambient, RGB(10, 20, 30));
    EXPECT_EQ(l.diffuse, RGB(255, 255, 255));
    EXPECT_EQ(l.directional, 1);
    EXPECT_EQ(l.x, -9);
    EXPECT_EQ(l.z, 20);
    EXPECT_EQ(view->m_GLLights[0][0], 10.0f / 256);
    EXPECT_EQ(view->m_GLLights[0][15], 0.0f) << "converted again: directional";
    // Clearing the second page's box was the only edit there, and it is enough to turn that light
    // on.
    EXPECT_EQ(view->m_Lights[1].off, 0) << "switched on";
    EXPECT_EQ(view->m_Lights[2].off, 1);
}

TEST_F(Show3DDialogs, TheMaterialDialogTakesValuesInTheirRanges) {
    {
        platform::ui::ModalTestHook hook;
        hook.SetText(IDC_MATERIAL_AMBIENT_R, "0.25");
        hook.SetText(IDC_MATERIAL_SHININESS, "900");
        hook.Press(IDOK);
        Command(ID_3D_MATERIALDEFINE);
    }
    EXPECT_EQ(view->m_Material.ambient[0], 0.25f);
    // The default green of the diffuse colour, untouched in the dialog.
    EXPECT_EQ(view->m_Material.diffuse[1], 0.0f) << "kept";
    EXPECT_EQ(view->m_GLMaterial[0], 0.25f);
    EXPECT_EQ(view->m_GLMaterial[12], 900.0f);
    // Beyond a range the dialog stays open; cancelled, nothing changes.
    for (auto [id, text] :
         {std::pair{IDC_MATERIAL_AMBIENT_R + 8, "1.5"}, std::pair{IDC_MATERIAL_SHININESS, "1001"}}) {
        // Offset 8 from the first ambient field is the ninth colour field, specular blue. 1.5 and
        // 1001 are both refused, though 900 was accepted above.
        platform::ui::ModalTestHook hook;
        hook.SetText(id, text);
        // OK is refused with a message box, which AnswerBox closes. The dialog is then still open,
        // so Cancel is needed to end it.
        hook.Press(IDOK);
        hook.AnswerBox(IDOK);
        hook.Press(IDCANCEL);
        Command(ID_3D_MATERIALDEFINE);
        EXPECT_EQ(hook.Boxes().size(), 1u) << id;
    }
    // Both fields still hold their earlier values: 1 from the defaults and 900 from the first
    // dialog.
    EXPECT_EQ(view->m_Material.specular[2], 1.0f);
    EXPECT_EQ(view->m_Material.shininess, 900.0f);
}

// Switched off, hand rotation opens nothing; switched on, it opens the rotation dialog with the
// view's angles, whose changes turn the view as they are made.
TEST_F(Show3DDialogs, HandRotationTogglesAndOpensItsDialogWhenSwitchedOn) {
    // The mode starts switched on without a dialog, so the first command switches it off and only
    // the second one opens it.
    EXPECT_EQ(view->m_HandRotate, 1);
    EXPECT_EQ(Checked(ID_3D_ROTATEHAND), 1);
    std::vector<std::string> shown;
    float turned = -1, afterApply[3] = {-1, -1, -1};
    {
        platform::ui::ModalTestHook hook;
        Command(ID_3D_ROTATEHAND);
        EXPECT_EQ(view->m_HandRotate, 0);
        EXPECT_EQ(Checked(ID_3D_ROTATEHAND), 0);
        EXPECT_EQ(hook.PendingActions(), 0u);
        hook.Call([&](HWND d) {
            char buf[32];
            for (int id : {IDC_RH_X, IDC_RH_Y, IDC_RH_Z}) {
                ::GetDlgItemText(d, id, buf, sizeof buf);
                shown.push_back(buf);
            }
            ::SendMessage(d, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), LPARAM(::GetDlgItem(d, IDC_RH_BAR_X)));
            // Read inside the callback, while the dialog is open: SB_RIGHT moves the X bar to its
            // end, 360, and the view already has that angle.
            turned = view->m_RotateAngles[0];
        });
        hook.SetText(IDC_RH_Y, "12.5");
        hook.Press(IDC_RH_APPLY);
        // Copied before Cancel, so these values can only come from the scroll bar and Apply, not
        // from closing the dialog.
        hook.Call([&](HWND) { std::copy(view->m_RotateAngles, view->m_RotateAngles + 3, afterApply); });
        hook.Press(IDCANCEL);
        Command(ID_3D_ROTATEHAND);
        EXPECT_TRUE(hook.Failures().empty()) << hook.Failures().front();
    }
    // Cancel closes the dialog but leaves the mode on.
    EXPECT_EQ(view->m_HandRotate, 1);
    EXPECT_EQ(Checked(ID_3D_ROTATEHAND), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"200", "225", "175"}));
    EXPECT_EQ(turned, 360.0f);
    // X keeps the scrolled 360 through Apply, Y takes the typed 12.5 in place of 225, and Z stays
    // at 175.
    EXPECT_EQ(afterApply[0], 360.0f);
    EXPECT_EQ(afterApply[1], 12.5f);
    EXPECT_EQ(afterApply[2], 175.0f);
}

TEST_F(Show3DDialogs, TheViewAngleDialogSetsThePerspectiveAsItChanges) {
    view->m_ViewAngle = 45;
    std::string shown;
    double spun = -1;
    platform::ui::ModalTestHook hook;
    hook.Call([&](HWND d) {
        char buf[32];
        ::GetDlgItemText(d, IDC_VD_ANGLE, buf, sizeof buf);
        shown = buf;
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = ::GetDlgItem(d, IDC_VD_SPIN);
        nm.hdr.idFrom = IDC_VD_SPIN;
        nm.hdr.code = UDN_DELTAPOS;
        // The delta counts against the angle: 45 - (-15) gives 60.
        nm.iDelta = -15;
        ::SendMessage(d, WM_NOTIFY, IDC_VD_SPIN, reinterpret_cast<LPARAM>(&nm));
        spun = view->m_ViewAngle;
    });
    hook.SetText(IDC_VD_ANGLE, "30");
    hook.Press(IDC_VD_APPLY);
    // Cancel does not take back an applied angle; the 30 set by Apply is still there after the
    // dialog has closed.
    hook.Press(IDCANCEL);
    Command(ID_3D_VIEWDEFINE);
    EXPECT_TRUE(hook.Failures().empty()) << hook.Failures().front();
    EXPECT_EQ(shown, "45");
    EXPECT_EQ(spun, 60.0);
    EXPECT_EQ(view->m_ViewAngle, 30.0);
}

} // namespace
