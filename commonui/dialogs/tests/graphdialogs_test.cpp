// The shape parameter dialog through the modal test hook, in inches so that a plain number and
// a length show differently.
#include <cstring>

#include <gtest/gtest.h>

#include "commonui/dialogs/graphdialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "drawbook/model/syspara.h"

using namespace editdlgtest;

namespace {

class GraphDialogs : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        CString sys;
        GetSystemParaFileName(sys);
        tagUNITPARA inch{};
        inch.nUnitCode = 2;
        inch.dFactor = 25.4;
        inch.nDecimals = 2;
        inch.dStep = 0.1;
        std::strcpy(inch.szUnitName, "in");
        ASSERT_EQ(WriteSystemPara(sys, kSysParaLengthUnit, &inch), 1);
    }
};

TEST_F(GraphDialogs, RowsLabelsAndPlainNumbersByType) {
    struct Row {
        int type, rows;
        const char* firstLabel;
        bool buttons, flag;
    } rows[] = {{2, 5, "Left", true, false},     {13, 2, "Width", true, false},
                {1, 0, "", false, false},        {9, 0, "", false, true},
                {12, 0, "", false, true},        {6, 7, "Centre X", true, true},
                {10, 4, "Centre X", true, true}, {-1, 0, "", false, false}};
    for (const Row& r : rows) {
        CDlgGraphDtail dlg;
        dlg.SetLineStyle(r.type);
        for (int i = 0; i < 8; ++i)
            dlg.m_fValue[i] = 25.4f;
        int shown = 0;
        bool later = false, buttons = false, flag = false;
        std::string label, last, second;
        hook->Call([&](HWND d) {
            for (int i = 0; i < 8; ++i) {
                const bool vis = ::IsWindowVisible(::GetDlgItem(d, IDC_GD_VALUE0 + 2 * i));
                EXPECT_EQ(vis, bool(::IsWindowVisible(::GetDlgItem(d, IDC_GD_LABEL0 + 2 * i)))) << r.type;
                if (vis) ++shown;
                if (vis && i >= r.rows) later = true;
            }
            label = TextOf(d, IDC_GD_LABEL0);
            buttons = ::IsWindowVisible(::GetDlgItem(d, IDC_GD_DELETE));
            flag = ::IsWindowVisible(::GetDlgItem(d, IDC_GD_FLAG));
            if (r.type == 2) {
                second = TextOf(d, IDC_GD_VALUE0 + 2 * 3);
                last = TextOf(d, IDC_GD_VALUE0 + 2 * 4);
            }
        });
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, r.rows) << r.type;
        EXPECT_FALSE(later) << r.type;
        if (r.rows) EXPECT_EQ(label, r.firstLabel) << r.type;
        EXPECT_EQ(buttons, r.buttons) << r.type;
        EXPECT_EQ(flag, r.flag) << r.type;
        if (r.type == 2) {
            EXPECT_EQ(second, "1"); // a length: 25.4 mm in inches
            EXPECT_EQ(last, "25");  // the plain number, whole
        }
    }
}

TEST_F(GraphDialogs, TheButtonsSetTheActionAndPlainOkSetsNone) {
    struct Row {
        int button, action;
    } rows[] = {{IDC_GD_ADD, 1}, {IDC_GD_CHANGE, 2}, {IDC_GD_DELETE, 4}, {IDOK, 0}};
    for (const Row& r : rows) {
        CDlgGraphDtail dlg;
        dlg.SetLineStyle(2);
        hook->SetText(IDC_GD_VALUE0 + 2 * 2, "2"); // 2 inches
        hook->SetText(IDC_GD_VALUE0 + 2 * 4, "3"); // plain
        hook->Press(r.button);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nAction, r.action) << r.button;
        EXPECT_FLOAT_EQ(dlg.m_fValue[2], 50.8f);
        EXPECT_FLOAT_EQ(dlg.m_fValue[4], 3.0f);
    }
    CDlgGraphAddBorder border;
    hook->SetText(IDC_GB_WIDTH, "0.5");
    hook->Press(IDOK);
    ASSERT_EQ(border.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(border.m_fWidth, 12.7f);
}

} // namespace
