// The common part of the engraving setup dialogs (angular, centre-line, curved-surface, inlay and
// intelligent engraving): the settings file, the knife combo and its button, the slant-line
// setting of the knife, the integer spins and the depth limit of OK.
#pragma once

#include <climits>

#include "moredialogs/dlgunit.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgsettings.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/controls.h"

class CEngraveSetupDlg : public CDlgUnit {
public:
    CEngraveSetupDlg(UINT nIDTemplate, const char* settingsFile, CWnd* pParent);

    // The knife the engraving uses (the first knife of a two-knife dialog).
    tagGRAVEKNIFEPARA m_knife{};

protected:
    // Selects the entry of that identifier; FALSE (selection unchanged) when there is none.
    static BOOL SelectKnife(CComboBox& combo, int id);
    // The library knife of the combo's selection into knife; FALSE when nothing is selected.
    static BOOL ReadSelectedKnife(CComboBox& combo, tagGRAVEKNIFEPARA& knife);

    // Reads the settings file into the stored style and the knife records; TRUE when it holds
    // a whole, sane layout (else the records keep their defaults).
    BOOL ReadSettings(tagGRAVEKNIFEPARA& second);
    void WriteSettings(const tagGRAVEKNIFESTYLE& style, const tagGRAVEKNIFEPARA& second);

    // Reads the controls, then the selected library knife into knife.
    void KnifeChosen(CComboBox& combo, tagGRAVEKNIFEPARA& knife);
    // The knife setting dialog on the combo's knife; when it gives a knife, the combo is refilled,
    // that knife selected and read into knife. TRUE when it gave one.
    BOOL SetKnife(CCmbKnifeSet& combo, tagGRAVEKNIFEPARA& knife);
    // The slant-line dialog on the slant settings.
    void EditSlant();

    // An integer spin: reads the controls, moves value against the delta within [low, high],
    // shows it.
    void SpinMember(int& value, NMHDR* pNMHDR, LRESULT* pResult, int low, int high);
    // OK's depth limit: a depth above the knife's deepest cut becomes that cut (never above it
    // after the float rounding), is shown, and TRUE says the dialog stays open.
    BOOL LimitDepth(float& depth, const tagGRAVEKNIFEPARA& knife);
    static float DepthOfKnife(const tagGRAVEKNIFEPARA& knife);

    void EnableControl(int id, BOOL on);

    const char* m_settingsFile;
    tagGRAVEKNIFESTYLE m_stored{};
    SlantSettings m_slant;
    CCmbKnifeSet m_cmbKnife;
};
