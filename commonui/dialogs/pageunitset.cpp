// The unit-aware property page base.
#include "commonui/dialogs/pageunitset.h"

#include "moredialogs/dlgunit.h"
#include "moredialogs/resource.h"
#include "platform/ui/commctrl.h"

// The run-time class creates pages through the default constructor, so that one has to stay
// although it names no template.
IMPLEMENT_DYNCREATE(CPageUnitSet, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageUnitSet, CPropertyPage)
ON_NOTIFY(UDN_DELTAPOS, IDC_UNIT_SPIN, &CPageUnitSet::OnDeltaposSpinSize)
END_MESSAGE_MAP()

CPageUnitSet::CPageUnitSet() = default;
CPageUnitSet::CPageUnitSet(UINT nIDTemplate) : CPropertyPage(nIDTemplate, 0) {}
CPageUnitSet::~CPageUnitSet() = default;

void CPageUnitSet::DoDataExchange(CDataExchange*) {}

// Stepping and the value left in *pResult are up to StepUnitEdit; the page holds no state for
// them.
void CPageUnitSet::OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult) {
    moredialogs::StepUnitEdit(pNMHDR, pResult);
}
