// The knife set dialog (template 254): picks, edits, adds and deletes the knives of the knife
// library, one kind at a time, with a dimensioned drawing of the knife; the save-knife question
// (template 1030); `SlctKnife`; the owner-drawn knife combo `CCmbKnifeSet` and
// `ResetknifeSet`.
//
// Knives of kinds 0 and 1 need an angle above 0: the angle spin stops at 0.01 degrees, and OK,
// Add and Store refuse a smaller angle with a message.
#pragma once

#include "moredialogs/knifestore.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDlgKnifeSet : public CDialog {
    DECLARE_DYNAMIC(CDlgKnifeSet)
public:
    explicit CDlgKnifeSet(CWnd* pParent = NULL);

    // Kind; offset 72 as H1 for kinds 2 and 3, else as A; W1, W2, H2; the name, which the list
    // then selects.
    void SetKnifePara(tagGRAVEKNIFEPARA& knife);
    // Zero-fills the knife, then sets kind, offset 72, colour, W1, W2, H2 and the remembered
    // name.
    void GetKnifePara(tagGRAVEKNIFEPARA& knife);
    // 1 when the kind or a size differs from the dialog's by more than 0.00001 (colour and name
    // are not compared).
    int IsKnifeParaChange(tagGRAVEKNIFEPARA& stored);
    // String 44110 + kind, filled with the sizes of the kind.
    CString GetKnifeName();
    // Lists the library's knives of the current kind, selects the remembered name (else the
    // first) and loads it, and enables the controls of the kind.
    void GetKnifeTypeFromLib();

    int m_nKnifeType = 0; // 0..3, the radio group
    double m_dAngle = 0;  // A, degrees
    double m_dH1 = 0;
    double m_dH2 = 0;
    double m_dW1 = 0;
    double m_dW2 = 0;
    COLORREF m_crKnife = 0;
    CString m_strKnifeName; // remembered name
    int m_nKnifeID = -1;    // the chosen knife, the dialog's result

    CListBox m_listKnife;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnSelchangeKnifeList();
    void OnKind(UINT nID);
    void OnDeltaposAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposH1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposH2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposW1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposW2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPreview();
    void OnPickColor();
    void OnStore();
    void OnAdd();
    void OnDelete();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    // The selected knife's identifier, or -1.
    int SelectedId() const;
    // The shown values that follow from the others (H1 of kinds 0 and 1, A of kind 3).
    void Recompute();
    // Shows the values and redraws the swatch and the drawing.
    void ShowValues();
    void EnableForKind();
    // False, with a message, for a kind 0 or 1 knife without a positive angle.
    bool AngleAccepted();
    // Steps a value by -step x delta after reading the controls; then shows everything.
    void Spin(NMHDR* pNMHDR, LRESULT* pResult, double& value, double step);
    // Adds the dialog's knife under a name asked for; true when it was added and selected.
    bool AddKnife();
    // Adds the dialog's knife with that name; its identifier, or -1 (with a message).
    int AddToLibrary(const CString& name);
};

// The question asked on OK with changed values: a name (1182) and whether the knife is stored
// as a new knife (choice 0, the default) or replaces the selected one (choice 1).
class CDlgSaveKnife : public CDialog {
    DECLARE_DYNAMIC(CDlgSaveKnife)
public:
    explicit CDlgSaveKnife(CWnd* pParent = NULL);
    CString m_strKnifeName;
    int m_nSaveMode = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Opens the knife set dialog on knife id; the chosen knife's identifier on OK, -1 on Cancel.
int SlctKnife(int id);

// A combo box of the library's knives drawn with their colours (owner-drawn, fixed height).
class CCmbKnifeSet : public CComboBox {
    DECLARE_DYNAMIC(CCmbKnifeSet)
public:
    // Every library knife with its identifier as item data; the first selected.
    void SetInitData();
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

// Empties the combo and ids, adds every library knife's name with its colour as item data and
// its identifier into ids, and selects the knife key (the first when none has it).
void ResetknifeSet(CComboBox& combo, CWordArray& ids, int key);
