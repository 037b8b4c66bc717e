/*
 * Lists the used colours of a palette picture, joins selected ones, and rewrites the picture on
 * OK. The item data (colour), m_arrIndex and m_arrGroup run in parallel by list row. Merging
 * changes only target rows and labels; the picture stays as it was until OnOK turns the rows into
 * a colour table and an index map.
 */
#include "commonui/dialogs/palettemerge.h"

#include <cstdio>
#include <vector>

#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "platform/base/globalmem.h"
#include "platform/ui/ddx.h"

namespace {

// Whether the picture has pixels that index a palette (1, 2, 4 or 8 bits); the colour walk
// would read the rows of any other picture as 1-bit indices.
bool IsPalettePicture(HDIB h) {
    const char* lp = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
    if (!lp) return false;
    const int bits = imagekit::BitCount(lp);
    const bool indexed = (bits == 1 || bits == 2 || bits == 4 || bits == 8) && DIBNumColors(lp) > 0;
    GlobalUnlock(h);
    return indexed;
}

CString GroupText(int row) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", row + 1);
    return CString(text);
}

} // namespace

BEGIN_MESSAGE_MAP(CDlghandCongress, CDialog)
ON_BN_CLICKED(IDC_HC_MERGE, &CDlghandCongress::OnBttncongress)
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDlghandCongress::CDlghandCongress(CWnd* pParent) : CDialog(IDD_HANDCONGRESS, pParent) {}
CDlghandCongress::~CDlghandCongress() = default;

void CDlghandCongress::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HC_LIST, m_list);
}

// The base call comes first because its data exchange attaches m_list. A picture without a usable
// palette leaves list and arrays empty, which OnOK takes as nothing to do.
BOOL CDlghandCongress::OnInitDialog() {
    CDialog::OnInitDialog();
    CDWordArray colours, counts;
    CWordArray indices;
    m_arrIndex.RemoveAll();
    m_arrGroup.RemoveAll();
    if (IsPalettePicture(m_hDIB)) GetTrueColorIndex(colours, counts, indices, m_hDIB);
    for (int r = 0; r < colours.GetSize() && r < indices.GetSize(); ++r) {
        const int at = m_list.AddString(GroupText(r));
        m_list.SetItemData(at, colours[r]);
        m_arrIndex.Add(indices[r]);
        m_arrGroup.Add(WORD(r));
    }
    return 1;
}

void CDlghandCongress::OnBttncongress() {
    if (!UpdateData(TRUE)) return;
    const int selected = m_list.GetSelCount();
    if (selected <= 0) return;
    std::vector<int> rows(static_cast<size_t>(selected), 0);
    m_list.GetSelItems(selected, rows.data());
    // The first selected row is the target: with rows 2, 4 and 7 selected, all three get group 2
    // and the label 3.
    const int target = rows[0];
    for (int r : rows) {
        if (r < 0 || r >= m_arrGroup.GetSize()) continue;
        m_arrGroup[r] = WORD(target);
        // DeleteString drops the item data with the row, so the colour is saved and put back at
        // the same position.
        const DWORD_PTR colour = m_list.GetItemData(r);
        m_list.DeleteString(UINT(r));
        m_list.InsertString(r, GroupText(target));
        m_list.SetItemData(r, colour);
    }
}

void CDlghandCongress::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (nIDCtl == IDC_HC_LIST) {
        lpMeasureItemStruct->itemWidth = 48;
        lpMeasureItemStruct->itemHeight = 12;
    }
    CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CDlghandCongress::OnOK() {
    const int rows = m_list.GetCount();
    // A picture without used colours (none, or no palette) has nothing to rewrite: an empty map
    // would send every pixel to entry 0.
    if (m_hDIB && rows > 0 && rows <= m_arrIndex.GetSize() && rows <= m_arrGroup.GetSize()) {
        std::vector<RGBQUAD> table(static_cast<size_t>(rows));
        int map[256] = {};
        for (int r = 0; r < rows; ++r) {
            const COLORREF c = COLORREF(m_list.GetItemData(r));
            table[size_t(r)] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
            // Old palette index to new row: if rows 0 to 2 have indices 3, 7 and 9 and row 2 was
            // merged into row 0, map[3] and map[9] are 0 and map[7] is 1. The table still has
            // three entries.
            map[m_arrIndex[r] & 0xFF] = m_arrGroup[r];
        }
        RewriteIndexColor(m_hDIB, table.data(), map, rows);
    }
    EndDialog(IDOK);
}
