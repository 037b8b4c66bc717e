// The device list dialogs: the operator picks entries of a catalogue into the own list (the own
// flag of the record), drops them again, edits a catalogue entry in the device setup sheet and
// replaces the whole catalogue file by a chosen file of the same name.
//
// One design over three stores: the cutter file, a device file given by the caller, and the
// engraving output configurations of "grvfile.cfg".
#pragma once

#include "platform/base/collections.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDeviceListDlg : public CDialog {
    DECLARE_DYNAMIC(CDeviceListDlg)
public:
    CDeviceListDlg(UINT nIDTemplate, CWnd* pParent);

    CListBox m_listMakers;
    CListBox m_listEntries;
    CListBox m_listOwn;

protected:
    // The store.
    virtual void Makers(CStringArray& names) = 0;
    virtual void Entries(const CString& maker, CStringArray& names, CWordArray& ids) = 0;
    virtual void OwnEntries(CStringArray& names, CWordArray& ids) = 0;
    // Reads record id, sets its own flag and writes it back.
    virtual void SetOwnFlag(int id, int flag) = 0;
    // Edits record id in the device setup sheet.
    virtual void EditEntry(int id) = 0;
    // The catalogue file (suite path) and its bare name in lower case.
    virtual CString CatalogueFile() = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeMakers();
    void OnAdd();
    void OnRemove();
    void OnEdit();
    void OnImport();
    DECLARE_MESSAGE_MAP()

    // Empties and fills the three lists as at opening.
    void FillLists();
    void FillEntries();
};

class CDlgCutterList : public CDeviceListDlg {
    DECLARE_DYNAMIC(CDlgCutterList)
public:
    explicit CDlgCutterList(CWnd* pParent = NULL);

protected:
    void Makers(CStringArray& names) override;
    void Entries(const CString& maker, CStringArray& names, CWordArray& ids) override;
    void OwnEntries(CStringArray& names, CWordArray& ids) override;
    void SetOwnFlag(int id, int flag) override;
    void EditEntry(int id) override;
    CString CatalogueFile() override;
    // Shows message 44127 while no own cutter exists, then closes.
    void OnCancel() override;
};

class CDlgDeviceList : public CDeviceListDlg {
    DECLARE_DYNAMIC(CDlgDeviceList)
public:
    explicit CDlgDeviceList(CWnd* pParent = NULL);

    CString m_strDeviceFile;
    CString m_strCaption; // empty: the template's caption
    int m_bLaser = 0;
    int m_bSaw = 0;
    int m_bThird = 0; // kept for callers; not used

protected:
    BOOL OnInitDialog() override;
    void Makers(CStringArray& names) override;
    void Entries(const CString& maker, CStringArray& names, CWordArray& ids) override;
    void OwnEntries(CStringArray& names, CWordArray& ids) override;
    void SetOwnFlag(int id, int flag) override;
    void EditEntry(int id) override;
    CString CatalogueFile() override;
};

class CDlgGraveFileList : public CDeviceListDlg {
    DECLARE_DYNAMIC(CDlgGraveFileList)
public:
    explicit CDlgGraveFileList(CWnd* pParent = NULL);

protected:
    void Makers(CStringArray& names) override;
    void Entries(const CString& maker, CStringArray& names, CWordArray& ids) override;
    void OwnEntries(CStringArray& names, CWordArray& ids) override;
    void SetOwnFlag(int id, int flag) override;
    void EditEntry(int id) override;
    CString CatalogueFile() override;
};

// Replaces the catalogue with the chosen file when its bare name (in lower case) equals the
// catalogue's: the copy goes to a new file beside the catalogue, renamed over it, so a failed
// copy leaves the old catalogue whole. True when the catalogue was replaced.
bool ImportCatalogue(const CString& chosen, const CString& catalogue);
