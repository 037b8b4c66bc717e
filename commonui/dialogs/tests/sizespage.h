// A page of three length edits with their spins, as a derived unit page builds it (template 9100,
// edits 9101 to 9103).
#pragma once

#include "commonui/dialogs/pageunitset.h"
#include "moredialogs/unitedit.h"

class SizesPage : public CPageUnitSet {
public:
    SizesPage() : CPageUnitSet(9100) {}
    CEditMetric edits[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        for (int i = 0; i < 3; ++i)
            DDX_Control(pDX, 9101 + i, edits[i]);
    }
    BOOL OnInitDialog() override {
        const BOOL r = CPageUnitSet::OnInitDialog();
        for (CEditMetric& e : edits)
            e.CreateSpin();
        return r;
    }
};
