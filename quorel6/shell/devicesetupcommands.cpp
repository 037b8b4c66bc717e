// The device menu: the operator's own cutters, the output ports and the engraving tool library.
#include "commonui/output/devicelists.h"
#include "commonui/output/dlggravesplit.h"
#include "commonui/output/portselect.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

void CMainFrame::OnDeviceSetup(UINT id) {
    switch (id) {
    case ID_DEVICE_CUTTERS: {
        CDlgCutterList dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_DEVICE_PORTS: {
        CDlgPortSelect dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_DEVICE_TOOLS: {
        CDlgGraveSplitAtrtr dlg(this);
        dlg.DoModal();
        break;
    }
    default:
        break;
    }
}
