// The node and tool-path editors' questions answered by their dialogs.
#pragma once

#include <vector>

#include "commonui/view/knotedit.h"
#include "platform/ui/wnd.h"

namespace quorel6 {

// Each question opens its dialog with the dialog's own defaults; any result but Cancel answers
// with its values (the path order only on OK).
class CKnotDialogAsk : public CKnotEditAsk {
public:
    explicit CKnotDialogAsk(CWnd* parent) : m_pParent(parent) {}
    int AskKnotAlign(int& mode) override;
    int AskKnotRAngle(int& mode, double& value) override;
    int AskMinusPt(double& tolerance) override;
    int AskAutoSmooth(double& tolerance, double& angle) override;
    int AskSortPath(int count, std::vector<int>& order) override;

private:
    CWnd* m_pParent;
};

} // namespace quorel6
