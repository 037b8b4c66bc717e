/*
 * Common steps for dialogs that edit a style and two knives: moving these records to and from a
 * file whose path a callback supplies, filling and searching combo boxes, and checking a depth
 * against a knife. List entries are matched by item data, so PickKnife can refill its list and
 * still find the knife. Both depth functions take their limit from GetMaxHeight, so DepthTooDeep
 * accepts what TruncatedMaxDepth returns.
 */
#include "commonui/output/engraveparamsupport.h"

#include <cmath>
#include <cstring>
#include <string>

#include "drawbook/model/settings.h"
#include "moredialogs/dlgsettings.h"
#include "platform/base/recordfile.h"
#include "platform/ui/commctrl.h"

namespace engraveparams {

bool ReadModeFile(ModeFileName name, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& first,
                  tagGRAVEKNIFEPARA& second) {
    CString path;
    name(path);
    std::string bytes;
    if (!platform::ReadRecordFile(path, bytes) || bytes.size() < kDlgSettingsBytes) return false;
    // The records are read into locals and handed out only after all three pass their checks, so a
    // refused file leaves the caller's values alone.
    tagGRAVEKNIFESTYLE s;
    tagGRAVEKNIFEPARA a, b;
    std::memcpy(&s, bytes.data(), sizeof s);
    std::memcpy(&a, bytes.data() + sizeof s, sizeof a);
    std::memcpy(&b, bytes.data() + sizeof s + sizeof a, sizeof b);
    if (!IsSaneStyle(s) || !IsSaneKnife(a) || !IsSaneKnife(b)) return false;
    style = s;
    first = a;
    second = b;
    return true;
}

void WriteModeFile(ModeFileName name, const tagGRAVEKNIFESTYLE& style, const tagGRAVEKNIFEPARA& first,
                   const tagGRAVEKNIFEPARA& second) {
    CString path;
    name(path);
    SetGraveKnifeStyle(path, style, first, second);
}

void FillKindList(CComboBox& list, const char* section, int count) {
    list.ResetContent();
    CStringArray texts;
    GetDialogININameString(section, texts);
    for (INT_PTR i = 0; i < texts.GetSize(); ++i)
        list.AddString(texts[i]);
    for (int i = list.GetCount(); i < count; ++i) {
        CString text;
        text.Format("%d", i);
        list.AddString(text);
    }
}

int PositionOrZero(int position, int count) {
    return position >= 0 && position < count ? position : 0;
}

void EnableItems(CWnd* dlg, std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

BOOL SelectByData(CComboBox& combo, int id) {
    for (int i = 0; i < combo.GetCount(); ++i)
        if (int(combo.GetItemData(i)) == id) {
            combo.SetCurSel(i);
            return TRUE;
        }
    return FALSE;
}

int SelectedData(const CComboBox& combo, int fallback) {
    const int at = combo.GetCurSel();
    return at < 0 ? fallback : int(combo.GetItemData(at));
}

int PickKnife(CCmbKnifeSet& combo) {
    const int at = combo.GetCurSel();
    if (at < 0) return -1;
    const int id = SlctKnife(int(combo.GetItemData(at)));
    if (id < 0) return -1;
    // Refilling drops the old selection and may move entries, so the knife is found again by its
    // id.
    combo.SetInitData();
    SelectByData(combo, id);
    return id;
}

tagGRAVEKNIFEPARA LibraryKnife(int id) {
    tagGRAVEKNIFEPARA knife{};
    GetGraveKnifePara(id, knife);
    return knife;
}

int SpinDelta(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

float TruncatedMaxDepth(const tagGRAVEKNIFEPARA& knife) {
    const double most = GetMaxHeight(knife);
    // A limit of 3.14159 becomes 314.159, then 314, then 3.14. With a limit of exactly 3.14 the
    // nearest float is about 3.1400001, so the next line steps down one float.
    float f = float(std::trunc(most * 100) / 100);
    // The float nearest a two-decimal value may lie just above it.
    if (double(f) > most) f = std::nextafter(f, -1.0f);
    return f;
}

bool DepthTooDeep(float depth, const tagGRAVEKNIFEPARA& knife) {
    const double most = GetMaxHeight(knife);
    // The second test lets through a typed 3.14, whose float is slightly above a double limit of
    // 3.14.
    return double(depth) > most && depth != float(most);
}

} // namespace engraveparams
