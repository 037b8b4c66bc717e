// The router output's tool page (template 804): one list row per run of equal tool records, the
// edits of the selected row, the start/stop delay and the all tools flag.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/collections.h"
#include "platform/base/file.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/reportctl.h"

#pragma pack(push, 1)
struct tagCTRLPARA {
    double dValue;     // 0: passes through
    int32_t nToolNo;   // 8
    int32_t nSpindle;  // 12: revolutions per minute
    int32_t bPause;    // 16: pause after the tool
    int32_t nReserved; // 20: passes through
};
#pragma pack(pop)
static_assert(sizeof(tagCTRLPARA) == 24);
static_assert(offsetof(tagCTRLPARA, nToolNo) == 8 && offsetof(tagCTRLPARA, nSpindle) == 12);
static_assert(offsetof(tagCTRLPARA, bPause) == 16 && offsetof(tagCTRLPARA, nReserved) == 20);

class CPageToolSet : public CPropertyPage {
public:
    CPageToolSet();
    void LoadPara(CFile& file);
    void SavePara(CFile& file);

    // A record starts a new row when its tool number or spindle speed differs from the previous
    // record's; every record notes the row that shows it.
    void SetInitToolPara(CArray<tagCTRLPARA, tagCTRLPARA&>& tools);
    // Each record takes its row's whole record.
    void GetLastToolPara(CArray<tagCTRLPARA, tagCTRLPARA&>& tools);

    int m_nToolNo = 0;
    float m_fSpindle = 0;
    int m_bPause = 0;
    int m_nDelay = 0; // seconds
    int m_bAllTools = 0;
    CArray<tagCTRLPARA, tagCTRLPARA&> m_rows;
    CWordArray m_rowOfRecord;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnModify();
    void OnToolSpin(NMHDR* pNMHDR, LRESULT* pResult);
    void ShowRow(int row);
    void FillRow(int row, bool insert);
    int SelectedRow() const;
    DECLARE_MESSAGE_MAP()

    CListCtrl m_list;
};
