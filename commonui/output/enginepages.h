// The engraving and laser device pages of the device setup sheet: the command type page of an
// engraver's options, the laser command texts and the engraving speed commands. Their callers
// load and store them through the functions below, which follow the device record's fields.
#pragma once

#include "moredialogs/devicerecords.h"
#include "platform/ui/propsheet.h"

class CPageCmdType : public CPropertyPage {
    DECLARE_DYNCREATE(CPageCmdType)
public:
    CPageCmdType();

    int m_n1305 = 0; // bit 1 of +222
    int m_n1303 = 0; // bit 0 of +222
    int m_n1311 = 0; // +226
    int m_n1313 = 8; // +230
    int m_n1289 = 0; // +234: 1 for choice 0, 0 for choice 1
    int m_n1350 = 0; // +238
    int m_n1048 = 1016;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
void LoadCmdType(CPageCmdType& page, const tagCUTTERPARA& para);
void StoreCmdType(const CPageCmdType& page, tagCUTTERPARA& para);

class CPageLaserCmdType : public CPropertyPage {
    DECLARE_DYNCREATE(CPageLaserCmdType)
public:
    CPageLaserCmdType();

    CString m_strCmd1; // +254, 6 bytes
    CString m_strCmd2; // +203, 10 bytes
    CString m_strCmd3; // +213, 9 bytes

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
void LoadLaserCmdType(CPageLaserCmdType& page, const tagCUTTERPARA& para);
// FALSE, with para unchanged, when a text does not fit its field.
BOOL StoreLaserCmdType(const CPageLaserCmdType& page, tagCUTTERPARA& para);

class CDlgGraveSpeedSet : public CPropertyPage {
    DECLARE_DYNCREATE(CDlgGraveSpeedSet)
public:
    CDlgGraveSpeedSet();
    void SetInitData(tagCUTTERPARA& para);
    // FALSE, with para unchanged, when a command's bytes do not fit its field.
    BOOL GetSpeedData(tagCUTTERPARA& para);

    CString m_strCmds[4]; // escaped texts of +84, +90, +254, +264
    int m_nValues[3] = {0, 0, 0};
    int m_nSpeedOn = 0; // radio 1149: 0 commands on

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
