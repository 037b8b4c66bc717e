// The engraving output configuration pages of the device setup sheet: the standard page (file
// kind, head and tail texts, post-processing program) and the advanced page (origin, axis
// direction, unit, precision, segment splitting). Both load from and store into a
// tagGRAVEFILEPARA; texts hold at most 255 bytes and a longer one is refused, never cut.
#pragma once

#include "drawbook/output/gravefilepara.h"
#include "platform/ui/propsheet.h"

class CPageCfgFileStand : public CPropertyPage {
    DECLARE_DYNCREATE(CPageCfgFileStand)
public:
    CPageCfgFileStand();

    void Load(const tagGRAVEFILEPARA& para);
    // FALSE, with para unchanged, when a text whose flag is set does not fit its field.
    BOOL Store(tagGRAVEFILEPARA& para) const;

    int m_nFileKind = -1;
    int m_bUseHead = 0;
    int m_bUseTail = 0;
    int m_bRunProgram = 0;
    CString m_strProgram;
    CString m_strHead;
    CString m_strTail;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFlag();
    void OnHeadText();
    void OnTailText();
    void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void Enable();
    void EditText(UINT caption, CString& text);
};

class CPageCfgFileAdv : public CPropertyPage {
    DECLARE_DYNCREATE(CPageCfgFileAdv)
public:
    CPageCfgFileAdv();

    void Load(const tagGRAVEFILEPARA& para);
    void Store(tagGRAVEFILEPARA& para) const;

    int m_bSplit = 0;
    int m_bOption = 0;
    int m_nOrigin = -1;
    int m_nAxisDir = -1;
    int m_nUnit = -1;
    double m_dMaxSegment = 0;
    int m_nDecimals = 0;
    double m_dStep = 0;
    int m_nHeightSign = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSplit();
    void OnOriginChange();
    void OnDeltaposStep(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
};

// Longest text of a 256-byte field of the configuration.
constexpr int kMaxConfigText = 255;
