// The engraving attribute dialog (template 30729): edits the knife library's active engraving
// style and active knife, keeps a main and a second knife whose deepest cut limits the depth,
// and adds, replaces and deletes library knives.
//
// A stored style that cannot be used (a library shorter than its style, kinds outside 0..9, a
// depth or step that is not a number) opens with the default style and writes nothing; a
// second kind of 65535 means no second pass, as -1 does.
#pragma once

#include "moredialogs/gravestyle.h"
#include "moredialogs/knifestore.h"
#include "platform/base/cstring.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDlgGraveAttr : public CDialog {
    DECLARE_DYNAMIC(CDlgGraveAttr)
public:
    explicit CDlgGraveAttr(CWnd* pParent = NULL);

    // Writes dDepth, nRecessed, nGraveStyle, nSecondStyle, dOverlap, nInsetFill, nInlay and
    // dSecondOverlap; the other fields keep what style held.
    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);
    // Zeroes the knife, then sets the type and the four sizes from the edits.
    void GetKnifePara(tagGRAVEKNIFEPARA& knife);
    // The deepest cut of a knife (0 for a type outside 0..3).
    double GetMaxHeight(tagGRAVEKNIFEPARA& knife);
    // Loads the active style and knife and the knife list from the library.
    void SetInitKnifeParas();
    // Captions and enabled size edits of the knife type.
    void ResetKnifeTitle();

    CComboBox m_cmbKnife;     // 1285, item data = knife identifier
    int m_nKnifeType = -1;    // 1274
    double m_dKnifeSize = 0;  // 1058: offset 72
    double m_dKnifeWidth = 0; // 1057: offset 80
    double m_dBottom = 0;     // 1277: offset 88
    double m_dHeight2 = 0;    // 1323: offset 96
    double m_dDepth = 0;      // 1291
    double m_dStep = 0;       // 1304
    double m_dValue2 = 0;     // 1306
    int m_nGraveStyle = -1;   // 1328
    int m_nSecondStyle = -1;  // 1331
    int m_bSecond = 0;        // 1329
    int m_nSample = -1;       // 1327 / 1332
    int m_nRecessed = -1;     // 1287
    int m_bInsetFill = 1;     // 1354
    int m_bInlay = 0;         // 1447
    int m_bSeparate = 0;      // 1349
    int m_bMainKnifeSet = 0;
    int m_bSecondKnifeSet = 0;
    tagGRAVEKNIFEPARA m_knifeMain{};
    tagGRAVEKNIFEPARA m_knifeSecond{};
    int m_bRestricted = 0; // 1: kind 6 cannot be chosen
    CString m_strRestriction;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnSelchangeKnife();
    void OnSelchangeKnifeType();
    void OnSelchangeKind();
    void OnSelchangeKind2();
    void OnMainSample();
    void OnSecondSample();
    void OnSecondPass();
    void OnRedraw();
    void OnAdd();
    void OnReplace();
    void OnDelete();
    void OnSeparate();
    void OnSetMain();
    void OnSetSecond();
    void OnDeltaposDepth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSize(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposWidth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposBottom(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposHeight2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposStep(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposValue2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()

private:
    void MainKindRule();
    void SecondKindRule();
    void ShowStepFields();
    void EnableSecondPass(bool on);
    // Steps value by -0.1 x delta after reading the controls, keeps it in [lo, hi], shows it.
    void Spin(NMHDR* pNMHDR, LRESULT* pResult, double& value, double lo, double hi, bool sketch);
    // Asks for a knife name; false when cancelled.
    bool AskName(CString& name);
    void CutDepthTo(double height);
    // The separate-knife buttons: the knife shown becomes that knife, and the depth is cut to it.
    void TakeKnife(int& isSet, tagGRAVEKNIFEPARA& knife);
    void Redraw(int id);
};
