// CLibraryBar: the library bar (toolbar 136): a drop-down list of the volumes of the library
// index of section PROFTUKU; choosing one makes it the main frame's current library.
#pragma once

#include "platform/base/collections.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"

class CLibraryBar : public CToolBar {
public:
    CLibraryBar();
    ~CLibraryBar() override;

    // Makes the combo box over slot 0 and fills it from the index (first title shown).
    BOOL CreateControls();
    // Reads the index again (only pairs whose file exists) and refills the combo box.
    void Reload();
    // Refills the combo box from the lists and shows the first title.
    void FillCombo();

    CComboBox m_cmbVolume;
    CStringArray m_arrTitles, m_arrFiles;
    CString m_strFolder;

    // The selection became the current library.
    void OnSelChange();

protected:
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
};
