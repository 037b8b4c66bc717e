// A property page of the ui tests' pages (311 "First" with edit 1201, 312 "Second" with edit
// 1202) that logs "<name> active", "<name> kill", "<name> ok" and "<name> cancel", and can refuse
// to be left.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ddx.h"
#include "platform/ui/propsheet.h"

namespace uitest {

class LoggedPage : public CPropertyPage {
public:
    LoggedPage(UINT id, int edit, const char* name, std::vector<std::string>* log)
        : CPropertyPage(id), m_edit(edit), m_name(name), m_log(log) {}
    CString value;
    bool refuseToGo = false;

    BOOL OnSetActive() override {
        m_log->push_back(m_name + " active");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        m_log->push_back(m_name + " kill");
        return refuseToGo ? FALSE : CPropertyPage::OnKillActive();
    }
    void OnOK() override { m_log->push_back(m_name + " ok"); }
    void OnCancel() override { m_log->push_back(m_name + " cancel"); }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, m_edit, value); }

private:
    int m_edit;
    std::string m_name;
    std::vector<std::string>* m_log;
};

} // namespace uitest
