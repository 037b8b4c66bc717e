// The property page base of pages with unit edits: the up-down notification of every spin with
// id 10000 (the id each unit edit gives its spin) steps the edit that spin belongs to - the
// buddy of the spin being clicked, else the edit with the keyboard focus. Derived pages create
// their edits' spins in their initialisation and chain their message maps to this one.
#pragma once

#include "platform/ui/propsheet.h"

class CPageUnitSet : public CPropertyPage {
    DECLARE_DYNCREATE(CPageUnitSet)
public:
    CPageUnitSet();
    explicit CPageUnitSet(UINT nIDTemplate);
    ~CPageUnitSet() override;

protected:
    // Exchanges nothing: each derived page exchanges its own controls.
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinSize(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
