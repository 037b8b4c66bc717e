// The cutter parameter pages of the device setup sheet: knife pressure and speed, cut size
// (resolutions, sizes, orientation, end position), command strings, and compensation (knife
// offset, band length, write delay). Each store writes only the fields of its page.
#pragma once

#include "commonui/dialogs/pageunitset.h"
#include "moredialogs/devicerecords.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/propsheet.h"

class CPageKnifePress : public CPropertyPage {
    DECLARE_DYNCREATE(CPageKnifePress)
public:
    CPageKnifePress();
    void Load(const tagCUTTERPARA& para);
    void Store(tagCUTTERPARA& para) const;

    int m_nSpeed = 0, m_nSpeedMin = 0, m_nSpeedMax = 0, m_nSpeedStep = 0;
    int m_nPress = 0, m_nPressMin = 0, m_nPressMax = 0, m_nPressStep = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Orientation code of a corner index (0..4) and an axis index (0, 1); 0 for other pairs.
int OrientationCode(int corner, int axis);
// Corner and axis indexes of a code 1..10; false for other codes.
bool OrientationOfCode(int code, int& corner, int& axis);

class CPageCutSize : public CPageUnitSet {
    DECLARE_DYNCREATE(CPageCutSize)
public:
    CPageCutSize();
    void Load(const tagCUTTERPARA& para);
    void Store(tagCUTTERPARA& para) const;

    float m_fWidth = 0;  // 1196, +104
    float m_fLength = 0; // 1197, +108
    float m_fThird = 0;  // 1203, +116
    int m_nResX = 1016;
    int m_nResY = 1016;
    int m_nEndPos = 0;
    int m_nCode = 0;

    CEditMetric m_edits[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnOrientationChange();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
};

class CPageCommSet : public CPropertyPage {
    DECLARE_DYNCREATE(CPageCommSet)
public:
    CPageCommSet();
    void Load(const tagCUTTERPARA& para);
    // FALSE, with para unchanged, when a word's bytes and NUL do not fit its field.
    BOOL Store(tagCUTTERPARA& para) const;

    // Editable forms of pen up, pen down, separator, terminator, initialise, feed, end, speed,
    // pressure.
    CString m_strWords[9];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CPageCommpenSet : public CPageUnitSet {
    DECLARE_DYNCREATE(CPageCommpenSet)
public:
    CPageCommpenSet();
    // Fields +124, +120, +270, +260, +96 and +144 from the members.
    void Store(tagCUTTERPARA& para) const;

    int m_bOffsetOn = 0;
    float m_fOffset = 0;
    int m_bSecondOn = 0;
    float m_fSecond = 0;
    int m_bBandOn = 0;
    float m_fBand = 12000;
    int m_nDelay = 0;
    int m_nMode = 2;
    int m_bCallerFlag = 0;
    float m_fCallerLength = 0;

    CEditMetric m_edits[3];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCheck();
    void OnCallerCommand();
    DECLARE_MESSAGE_MAP()

private:
    void Enable();
};

// The compensation page's members from a device record: distances back in mm from their steps
// at the record's X resolution, each check set when its field is at least 1.
void LoadCompensation(CPageCommpenSet& page, const tagCUTTERPARA& para);
