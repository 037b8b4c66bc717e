// The drawing view's text commands: the font and arrangement bars' messages and the character
// style and text effect dialogs, applied to the text being typed or to the selected texts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "commonui/dialogs/arrangebar.h"
#include "commonui/dialogs/fontstyledlgs.h"
#include "commonui/dialogs/fonttoolbar.h"
#include "commonui/dialogs/texteffectdlgs.h"
#include "commonui/output/dlgprogress.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "ringcore/boolean/figoffset.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "platform/base/profile.h"
#include "platform/ui/winapp.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/view/quorel6view.h"

namespace {

// The absolute size of the selected text: wParam the size mode, lParam the width and height
// (CDPoint*, mm).
constexpr UINT WM_TEXTABSSIZE = 0x438;

// The record is zeroed whole before it is filled, so the fields that are not set here go to the
// text set as 0 instead of stack leftovers. The value is stored as a double whatever the attribute
// code.
tagWORDINFO Record(int code, double value) {
    tagWORDINFO r;
    std::memset(&r, 0, sizeof r);
    r.code = WORD(code);
    r.SetDouble(value);
    return r;
}

// The alignment index of the arrangement bar as the block's alignment word.
int BlockAlignOfIndex(int index) {
    // Index 3 becomes 4 and the other indices pass unchanged, so 2 stays 2. The caller has already
    // limited the index to 0..3.
    return index == 3 ? 4 : index;
}

// The selected elements, groups expanded.
std::vector<int> SelectedElements(CDrawBook& book) {
    CWordArray ids;
    book.GetRealSelEleArray(ids);
    // The ids are copied out of the book's selection, so a caller can remove elements and clear
    // the selection while it still loops over the list. An empty selection gives an empty vector.
    return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
}

// Returns text block ids, not element ids. A block listed twice is kept once at its first place,
// so ids 5, 3, 5 give 5, 3. A change is then applied once per block, and front() is still the
// first selected text.
std::vector<int> SelectedTextBlocks(CDrawBook& book) {
    CWordArray ids;
    book.GetSelTextIDArray(ids);
    std::vector<int> blocks;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        if (std::find(blocks.begin(), blocks.end(), int(ids[k])) == blocks.end()) blocks.push_back(ids[k]);
    return blocks;
}

// One undo step of the view's drawing around fn; the drawing is marked changed when fn says so.
template <class Fn> int InOneStep(CQuorel6Doc& doc, const quorel6::ViewPlace& place, Fn fn) {
    // The step is opened before fn runs and closed after it, so the undo records that fn adds
    // belong together. It is closed even when fn reports no change; only the modified flag depends
    // on the result. Redrawing is left to the caller.
    CDPoint origin = place.origin;
    doc.m_undoRedo.StartANewUndo(origin, place.scale);
    const int changed = fn();
    doc.m_undoRedo.EndANewUndo();
    if (changed) doc.SetModifiedFlag(TRUE);
    return changed;
}

} // namespace

// ---- The bars' and dialogs' messages ----------------------------------------------------------

int CQuorel6View::ApplyTextRecords(tagWORDINFO* records, int n) {
    // WM_FONTINFOCHANGED and WM_FONTSTYLECHANGED both end here. The records go to one of three
    // places: the caret's attributes, the selected part of the text being typed, or the blocks
    // selected in the drawing.
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    if (!texts || !records || n <= 0) return 0;
    if (IsTextMode() && texts->GetActiveStatus() && !texts->IsSelected()) {
        // Nothing selected in the text: the attributes are those of what is typed next.
        for (int i = 0; i < n; ++i)
            CWordInfoCollect::ApplyAttribute(&texts->GetCurrEditInfo(), records[i]);
        // Reported as done, but without an undo step or a rebuild, because no existing text has
        // changed.
        return 1;
    }
    // While typing, the change covers the selection inside the active text; otherwise it covers
    // each selected block. The results are joined with |=, so one changed block is enough to mark
    // the document modified and rebuild.
    const int changed = InOneStep(*doc, Place(), [&] {
        if (IsTextMode() && texts->GetActiveStatus()) return texts->ChangeFontInfo(this, records, n);
        int any = 0;
        for (int block : SelectedTextBlocks(doc->m_drawBook))
            any |= texts->ChangeFontInfo(this, block, records, n);
        return any;
    });
    if (changed) Rebuild();
    return changed;
}

// The return value says whether the message is one of the text messages, and result carries the
// answer for the sender. A text message with unusable parameters still returns TRUE with result 0,
// so it is not passed on as unknown.
BOOL CQuorel6View::OnTextMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    const bool typing = texts && IsTextMode() && texts->GetActiveStatus();
    switch (message) {
    case WM_FONTINFOCHANGED: {
        // wParam is used directly as the attribute code of the record, so codes other than height
        // and width are turned away here. lParam must point to a double.
        if (!lParam || (wParam != WA_HEIGHT && wParam != WA_WIDTH)) return TRUE;
        tagWORDINFO r = Record(int(wParam), *reinterpret_cast<const double*>(lParam));
        result = ApplyTextRecords(&r, 1);
        return TRUE;
    }
    case WM_FONTSTYLECHANGED: {
        // wParam is the number of records and lParam points to the first. A count outside 1..64 is
        // ignored as a whole; nothing is applied in part.
        const int n = int(wParam);
        if (n > 0 && n <= 64) result = ApplyTextRecords(reinterpret_cast<tagWORDINFO*>(lParam), n);
        return TRUE;
    }
    case WM_FONTTYPECHANGED: {
        if (!texts || !lParam) return TRUE;
        // The sender must supply four FONTSTRUCT entries, because all four are copied. The copy is
        // what the text set works on, so the sender's array is left as it was.
        FONTSTRUCT fonts[4];
        std::memcpy(fonts, reinterpret_cast<const FONTSTRUCT*>(lParam), sizeof fonts);
        // With a bare caret the fonts only change what is typed next, so there is no undo step.
        // Each font index is set to -1 along with its structure, so an index found for the earlier
        // font does not stay beside the new one.
        if (typing && !texts->IsSelected()) {
            EDITINFO& e = texts->GetCurrEditInfo();
            for (int s = 0; s < 4; ++s) {
                e.fonts[s] = fonts[s];
                e.font[s] = -1;
            }
            result = 1;
            return TRUE;
        }
        // doc is known to be valid here, since texts could only come from it.
        result = InOneStep(*doc, Place(), [&] {
            if (typing) return texts->ChangeFontType(this, fonts);
            int any = 0;
            for (int block : SelectedTextBlocks(doc->m_drawBook))
                any |= texts->ChangeFontType(this, fonts, block);
            return any;
        });
        if (result) Rebuild();
        return TRUE;
    }
    case WM_ALIGNSTYLECHANGED: {
        if (!texts) return TRUE;
        // The style goes to the text set as received; the index conversion of BlockAlignOfIndex
        // belongs to the arrangement message with wParam 3, not to this one.
        const int style = int(wParam);
        result = InOneStep(*doc, Place(), [&] {
            if (typing) return texts->ChangeAlignStyle(this, style);
            int any = 0;
            for (int block : SelectedTextBlocks(doc->m_drawBook))
                any |= texts->ChangeAlignStyle(this, block, style);
            return any;
        });
        if (result) Rebuild();
        return TRUE;
    }
    case WM_TEXTARRANGECHANGED: {
        // wParam selects the operation: 1 sets the direction, 2 lays the text on an arc, 3 sets
        // the block alignment, 7 lays the selected text along the selected graph. lParam is a
        // tagSTRINGINPUT pointer for 2 and 7, and an index 0..3 for 1 and 3.
        if (!texts) return TRUE;
        CDrawBook& book = doc->m_drawBook;
        std::vector<int> blocks;
        if (typing)
            blocks.push_back(texts->GetCurrEditInfo().block);
        else
            blocks = SelectedTextBlocks(book);
        auto* para = reinterpret_cast<tagSTRINGINPUT*>(lParam);
        // These checks come before InOneStep, so a rejected message leaves no empty undo step
        // behind.
        if ((wParam == 2 || wParam == 7) && !para) return TRUE;
        if ((wParam == 1 || wParam == 3) && (lParam < 0 || lParam > 3)) return TRUE;
        if (wParam != 1 && wParam != 2 && wParam != 3 && wParam != 7) return TRUE;
        const quorel6::ViewPlace place = Place();
        result = InOneStep(*doc, place, [&] {
            int any = 0;
            // This case ignores the block list, since the book finds the text and the graph from
            // its own selection. The curve kind is set in a copy, so the sender's parameters stay
            // untouched.
            if (wParam == 7) {
                // The first selected text along the first selected graph.
                tagSTRINGINPUT copy = *para;
                copy.curve.kind = 1;
                return book.ChangeSelTextToCurve(copy);
            }
            for (int block : blocks) {
                // An id that is no longer a block is skipped, and the remaining blocks are still
                // handled.
                if (!texts->IsBlock(block)) continue;
                const int element = book.GetTextRelEleID(block);
                // Along an arc the text's element (or its old arc's) gives way to a new arc.
                if (element >= 0) {
                    // The undo record is taken before the block changes, while the element and its
                    // page can still be read. For an arc the element is recorded as one that goes
                    // (2); for direction and alignment the arrangement is recorded instead.
                    if (wParam == 2)
                        doc->m_undoRedo.AddUndo(2, 0, element, book.GetEleRecord(element).nPage);
                    else
                        doc->m_undoRedo.AddTextArrangeChangeUndo(element, book.GetEleRecord(element).nPage);
                }
                switch (wParam) {
                case 1:
                    any |= texts->SetBlockAdvDrct(element, block, int(lParam));
                    break;
                case 2: {
                    // Stays -1 unless the text set reports a new arc element. Such an element gets
                    // its own undo record (1) after it exists, which pairs with the record of the
                    // old element above. A change without a new element still counts as a change.
                    int made = -1;
                    if (texts->SetBlockAdvToArc(block, para, made)) {
                        any = 1;
                        if (made >= 0) doc->m_undoRedo.AddUndo(1, 0, made, book.GetEleRecord(made).nPage);
                    }
                    break;
                }
                case 3:
                    any |= texts->SetBlockAlignStyle(block, BlockAlignOfIndex(int(lParam)));
                    break;
                default:
                    break;
                }
            }
            return any;
        });
        if (result) Rebuild();
        return TRUE;
    }
    case WM_TEXTABSSIZE: {
        if (!texts || !lParam) return TRUE;
        // The size is copied at once, so the work below does not depend on the sender's variable.
        const CDPoint size = *reinterpret_cast<const CDPoint*>(lParam);
        result = InOneStep(*doc, Place(), [&] {
            if (typing) return texts->TextAbsChange(this, int(wParam), size.x, size.y);
            int any = 0;
            for (int block : SelectedTextBlocks(doc->m_drawBook))
                any |= texts->TextAbsChange(this, block, int(wParam), size.x, size.y);
            return any;
        });
        if (result) Rebuild();
        return TRUE;
    }
    case WM_FONTSAMPLE:
        // The sample window reads the suite's font files: the text set lets go of its own.
        if (texts) texts->CloseFontFile();
        // Answered with 1 even when there is no text set, since then there is no font file to let
        // go of.
        result = 1;
        return TRUE;
    default:
        return FALSE;
    }
}

// Does nothing while no typed characters are waiting, so it can be called repeatedly from idle
// time.
void CQuorel6View::FlushTypedText() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    if (texts && texts->GetTypedCount() > 0) texts->ProcessIdle(this, &m_DrawOutput, m_nCurrPage);
}

// ---- Character style commands -----------------------------------------------------------------

namespace {

// The attributes the character style commands start from: the caret's while typing, else those
// at the start of the first selected text, else the text set's current ones.
EDITINFO CurrentAttributes(CQuorel6View& view, CTextSet* texts, CDrawBook& book) {
    // The structure is cleared first, so without a text set the dialogs start from cleared
    // attributes instead of undefined ones. With several texts selected the first one supplies the
    // starting values, though the result is later applied to all of them.
    EDITINFO e;
    ClearEditInfo(e);
    if (!texts) return e;
    if (view.IsTextMode() && texts->GetActiveStatus()) return texts->GetCurrEditInfo();
    const std::vector<int> blocks = SelectedTextBlocks(book);
    if (!blocks.empty()) {
        texts->GetTextAttribute(&e, blocks.front());
        return e;
    }
    return texts->GetCurrEditInfo();
}

// SendMessage returns only after the message has been handled, so the pointer into the caller's
// vector stays valid throughout. The records arrive in OnTextMessage and go on to ApplyTextRecords
// as one undo step.
void SendToView(CWnd* view, std::vector<tagWORDINFO>& records) {
    if (!records.empty())
        view->SendMessage(WM_FONTSTYLECHANGED, WPARAM(records.size()),
                          reinterpret_cast<LPARAM>(records.data()));
}

} // namespace

// Differs from the single-attribute commands below in sending only the attributes that were
// changed in the dialog. Texts with differing settings therefore keep the ones the user did not
// touch.
void CQuorel6View::OnTextStyle() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CTextSet* texts = doc->m_drawBook.GetTextSet();
    // Kept unchanged while the dialog is open, since each value read back is compared with it.
    const EDITINFO e = CurrentAttributes(*this, texts, doc->m_drawBook);
    CDlgFontDtail dlg(this);
    dlg.m_nAlign = AlignIndexOfWord(WORD(e.align));
    dlg.m_fColSpace = float(e.charSpace);
    dlg.m_fRowSpace = float(e.rowSpace);
    dlg.m_dRotate = FontRadToDeg(e.rotate);
    dlg.m_dSlant = FontRadToDeg(e.slant);
    dlg.m_fBaseline = float(e.baseline);
    if (dlg.DoModal() != IDOK) return;
    std::vector<tagWORDINFO> records;
    // Angles are compared in degrees, as the dialog shows them.
    if (double(dlg.m_fColSpace) != double(float(e.charSpace)))
        records.push_back(Record(FONTATTR_COLSPACE, dlg.m_fColSpace));
    // The stored double is narrowed to float before the comparison because the dialog's field is a
    // float. A stored 0.1 is not equal to 0.1f, so without the cast an untouched field would look
    // edited.
    if (double(dlg.m_fRowSpace) != double(float(e.rowSpace)))
        records.push_back(Record(FONTATTR_ROWSPACE, dlg.m_fRowSpace));
    // The edit shows a rounded number: a value read back within a millionth of a degree is the
    // one shown.
    if (std::fabs(dlg.m_dRotate - FontRadToDeg(e.rotate)) > 1e-6)
        records.push_back(Record(FONTATTR_ROTATE, FontDegToRad(dlg.m_dRotate)));
    // The dialog works in degrees and the record holds radians, so the value is converted only
    // when it is sent.
    if (std::fabs(dlg.m_dSlant - FontRadToDeg(e.slant)) > 1e-6)
        records.push_back(Record(FONTATTR_SLANT, FontDegToRad(dlg.m_dSlant)));
    if (double(dlg.m_fBaseline) != double(float(e.baseline)))
        records.push_back(Record(FONTATTR_BASELINE, dlg.m_fBaseline));
    // OK without an edit ends here, with no message and no undo step.
    if (records.empty()) return;
    // The current attributes take the new values directly, before the message goes out, so they
    // are changed whichever texts the message then reaches.
    if (texts)
        for (const tagWORDINFO& r : records)
            CWordInfoCollect::ApplyAttribute(&texts->GetCurrEditInfo(), r);
    CWnd* main = AfxGetMainWnd();
    // The message goes to the main window if there is one with a live handle that is not this
    // view; otherwise the view handles it itself.
    CWnd* to = main && main != this && main->GetSafeHwnd() ? main : this;
    to->SendMessage(WM_FONTSTYLECHANGED, WPARAM(records.size()), reinterpret_cast<LPARAM>(records.data()));
}

// After OK the angle is sent even if it was not edited. With several texts selected, all of them
// therefore take the angle shown, which came from the first.
void CQuorel6View::OnTextRotate() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    const EDITINFO e = CurrentAttributes(*this, doc->m_drawBook.GetTextSet(), doc->m_drawBook);
    CDlgFontRotate dlg(this);
    dlg.m_dRotate = FontRadToDeg(e.rotate);
    if (dlg.DoModal() != IDOK) return;
    std::vector<tagWORDINFO> records{Record(FONTATTR_ROTATE, FontDegToRad(dlg.m_dRotate))};
    SendToView(this, records);
}

// Works like the rotation command: degrees in the dialog, radians in the record, and the value
// sent on every OK.
void CQuorel6View::OnTextSlant() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    const EDITINFO e = CurrentAttributes(*this, doc->m_drawBook.GetTextSet(), doc->m_drawBook);
    CDLgSetSlop dlg(this);
    dlg.m_dSlant = FontRadToDeg(e.slant);
    if (dlg.DoModal() != IDOK) return;
    std::vector<tagWORDINFO> records{Record(FONTATTR_SLANT, FontDegToRad(dlg.m_dSlant))};
    SendToView(this, records);
}

void CQuorel6View::OnTextBaseline() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    const EDITINFO e = CurrentAttributes(*this, doc->m_drawBook.GetTextSet(), doc->m_drawBook);
    CDlgSetBasePos dlg(this);
    dlg.m_fBaseline = float(e.baseline);
    if (dlg.DoModal() != IDOK) return;
    // A length, so it goes into the record without the degree conversion that rotation and slant
    // need.
    std::vector<tagWORDINFO> records{Record(FONTATTR_BASELINE, dlg.m_fBaseline)};
    SendToView(this, records);
}

void CQuorel6View::OnTextSpace() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    const EDITINFO e = CurrentAttributes(*this, doc->m_drawBook.GetTextSet(), doc->m_drawBook);
    CDlgFontDist dlg(this);
    dlg.m_fRowSpace = float(e.rowSpace);
    dlg.m_fColSpace = float(e.charSpace);
    if (dlg.DoModal() != IDOK) return;
    // Both spacings travel in one message, so a single undo takes back both.
    std::vector<tagWORDINFO> records{Record(FONTATTR_ROWSPACE, dlg.m_fRowSpace),
                                     Record(FONTATTR_COLSPACE, dlg.m_fColSpace)};
    SendToView(this, records);
}

// The dialog opens with its own defaults, not with the box of the selected text, so OK replaces
// whatever box the texts have.
void CQuorel6View::OnTextBox() {
    CDlgFontAddBorder dlg(this);
    if (dlg.DoModal() != IDOK) return;
    std::vector<tagWORDINFO> records{Record(FONTATTR_BOX, dlg.GetBoxValue())};
    SendToView(this, records);
}

void CQuorel6View::OnTextSize(UINT id) {
    CWinApp* app = AfxGetApp();
    CDlgSetFontSize dlg(this);
    // The profile holds whole hundredths, so the default 4000 stands for 40.00 mm. The same
    // default is used when there is no application object to read from.
    const int width = app ? int(app->GetProfileInt("FONTABSSIZE", "WIDTH", 4000)) : 4000;
    const int height = app ? int(app->GetProfileInt("FONTABSSIZE", "HEIGHT", 4000)) : 4000;
    dlg.m_fWidth = float(width / 100.0);
    dlg.m_fHeight = float(height / 100.0);
    // The command only chooses the kind the dialog opens with. After OK the code goes by m_nKind,
    // so a choice changed in the dialog wins over the menu command.
    dlg.m_nKind = id == ID_TEXT_ABSSIZE ? 1 : 0;
    if (dlg.DoModal() != IDOK) return;
    if (app) {
        // Rounded, not cut off: 0.29f times 100 is slightly below 29, and a plain int conversion
        // would store 28.
        app->WriteProfileInt("FONTABSSIZE", "WIDTH", int(std::lround(double(dlg.m_fWidth) * 100.0)));
        app->WriteProfileInt("FONTABSSIZE", "HEIGHT", int(std::lround(double(dlg.m_fHeight) * 100.0)));
    }
    if (dlg.m_nKind == 1) {
        // The local size can be passed by address because SendMessage does not return before
        // OnTextMessage has copied it.
        CDPoint size(dlg.m_fWidth, dlg.m_fHeight);
        SendMessage(WM_TEXTABSSIZE, 1, reinterpret_cast<LPARAM>(&size));
        return;
    }
    // The other kind goes out as ordinary width and height attributes, so it follows the same path
    // as the character style records and also works at a bare caret.
    std::vector<tagWORDINFO> records{Record(FONTATTR_WIDTH, dlg.m_fWidth),
                                     Record(FONTATTR_HEIGHT, dlg.m_fHeight)};
    SendToView(this, records);
}

// The three lists keep one order throughout: index 0 is the head list, 1 the tail list, 2 the
// vertical list. kSections, joined and lists must stay in step, or a list is saved under another
// one's section.
void CQuorel6View::OnTextPunctuation() {
    static const char* const kSections[3] = {"FORBID HEAD", "FORBID TAIL", "VERT ROTATE"};
    CString joined[3];
    for (int s = 0; s < 3; ++s) {
        // The values of a section are joined without a separator into the one string the dialog
        // edits; the keys are not used. SplitFlagString turns the edited string back into a list.
        CStringArray values, keys;
        GetININameString(kSections[s], values, keys);
        for (INT_PTR k = 0; k < values.GetSize(); ++k)
            joined[s] += values[k];
    }
    CDlgFlagSet dlg(this);
    dlg.m_strHead = joined[0];
    dlg.m_strTail = joined[1];
    dlg.m_strVert = joined[2];
    if (dlg.DoModal() != IDOK) return;
    CStringArray lists[3];
    SplitFlagString(dlg.m_strHead, lists[0]);
    SplitFlagString(dlg.m_strTail, lists[1]);
    SplitFlagString(dlg.m_strVert, lists[2]);
    // Saved before the document is looked up, so the settings are kept even when no document is
    // there to be laid out again.
    for (int s = 0; s < 3; ++s)
        WriteININameString(kSections[s], lists[s]);
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    // The new lists must reach the font table and the text set before the blocks are recalculated
    // below; otherwise the rows would be broken by the old lists.
    if (CFontMetricCollect* fonts = doc->m_drawBook.GetFontTable())
        fonts->ResetFlags(lists[0], lists[1], lists[2]);
    if (CTextSet* texts = doc->m_drawBook.GetTextSet()) {
        // The text set may use a font collection other than the book's. It is reset here only when
        // it is a different object, so a shared one is not reset twice.
        if (CFontMetricCollect* own = texts->GetFontmetric(); own && own != doc->m_drawBook.GetFontTable())
            own->ResetFlags(lists[0], lists[1], lists[2]);
        texts->GetWordInfoCollect()->ResetFlags(lists[0], lists[1]);
        // The rows are laid out again under the new lists.
        for (int block = 0; texts->IsBlock(block); ++block)
            texts->RecalcWholeTextBlock(block);
    }
    Rebuild();
}

// ---- Arc and curve layout ---------------------------------------------------------------------

void CQuorel6View::OnTextLayout(UINT id) {
    // Prepares the parameters and leaves the change itself to WM_TEXTARRANGECHANGED, which opens
    // the undo step and rebuilds.
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    if (!texts) return;
    tagSTRINGINPUT para;
    const bool typing = IsTextMode() && texts->GetActiveStatus();
    const std::vector<int> blocks = SelectedTextBlocks(doc->m_drawBook);
    // The text being typed comes before the selection. With neither, the block is -1 and the
    // IsBlock test ends the command.
    const int block = typing ? texts->GetCurrEditInfo().block : blocks.empty() ? -1 : blocks.front();
    if (!texts->IsBlock(block)) return;
    // The whole parameter set is read first and only the dialog's fields are written back after
    // OK, so settings the dialog does not offer keep their values.
    texts->GetTextPara(block, para);
    CDlgArcLayoutPara dlg(this);
    dlg.m_fWidth = float(para.width);
    dlg.m_fHeight = float(para.height);
    // The dialog's option is the opposite of the stored flag: reverse 0 shows as 1, and 1 shows as
    // 0. It is turned round again after OK, so both places must change together.
    dlg.m_bOption = para.curve.reverse == 0 ? 1 : 0;
    dlg.m_bDirection = para.curve.arcDirection;
    dlg.m_nStart = para.curve.startAnchor;
    dlg.m_nRotate = para.curve.orientation;
    dlg.m_nRun = para.curve.wordGrouping;
    dlg.m_dAngle = para.curve.angle;
    dlg.m_bArc = id == ID_TEXT_ALONGARC ? 1 : 0;
    dlg.m_para = para;
    if (dlg.DoModal() != IDOK) return;
    para.width = dlg.m_fWidth;
    para.height = dlg.m_fHeight;
    para.curve.kind = 1;
    para.curve.orientation = int16_t(dlg.m_nRotate);
    para.curve.wordGrouping = int16_t(dlg.m_nRun);
    para.curve.reserved = 0;
    para.curve.startAnchor = int16_t(dlg.m_nStart);
    para.curve.reverse = dlg.m_bOption ? 0 : 1;
    para.curve.arcDirection = dlg.m_bDirection;
    para.curve.angle = dlg.m_dAngle;
    // The choice between arc (2) and graph (7) is read from the dialog, not from the command id.
    // para lives on this stack frame, which is enough because the message is handled before
    // SendMessage returns.
    SendMessage(WM_TEXTARRANGECHANGED, dlg.m_bArc ? 2 : 7, reinterpret_cast<LPARAM>(&para));
}

// ---- Text effects -----------------------------------------------------------------------------

namespace {

void FillColours(CDlgTextBold& dlg, CDrawBook& book) {
    CArray<COLORREF, COLORREF> colours;
    CStringArray names;
    // Colours and names are added in pairs, so the same index refers to the same colour in both
    // arrays.
    for (int i = 0; i < book.GetRGBColorNumbers(); ++i) {
        colours.Add(book.GetRGBColor(i));
        names.Add(book.GetRGBName(i));
    }
    dlg.SetRGBValues(colours, names);
}

// The rings as a new graph element of the page in the colour; -1 when none is made.
int AddRingElement(CDrawBook& book, CRingArray& rings, int page, int colour) {
    // An element is made in two stages: the rings go into the graph set, then the book gets an
    // element that refers to them. No undo record is added here; the callers do that with the
    // returned id.
    if (rings.GetRingNumbers() == 0) return -1;
    CGraphSet* graphs = book.GetGraphSet();
    tagELEATTRIBUTE attr{colour, 0, 0.0};
    CDRect box = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, box, &attr, 1);
    if (index < 0) return -1;
    const int made = book.AddAnEle(book.GetGraphSetIndex(), index, page);
    // If the book refuses the element, the rings just stored are taken out again, so the graph set
    // keeps no entry without an element.
    if (made < 0) graphs->RemoveEle(index);
    return made;
}

bool IsTable(CDrawBook& book, int id) {
    CBaseSet* set = book.GetRelBaseSet(id);
    return set && set->GetSetType() == kSetTable;
}

} // namespace

// Serves three commands that share one dialog and differ in caption, keep option and mode. It
// works on any selected element, not just texts.
void CQuorel6View::OnTextBold(UINT id) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    const std::vector<int> selected = SelectedElements(book);
    if (selected.empty()) return;
    CDlgTextBold dlg(this);
    FillColours(dlg, book);
    const UINT caption = id == ID_TEXT_BOLD      ? IDS_TEXT_BOLD
                         : id == ID_TEXT_OUTLINE ? IDS_TEXT_OUTLINE
                                                 : IDS_TEXT_HOLLOW;
    dlg.m_strCaption.LoadString(caption);
    // For outline and hollow the dialog starts with the originals kept; the user's choice after OK
    // decides.
    if (id != ID_TEXT_BOLD) dlg.m_bKeep = 1;
    if (dlg.DoModal() != IDOK) return;
    // Must match the command: bold 0, hollow 1, outline 2.
    const int mode = id == ID_TEXT_BOLD ? 0 : id == ID_TEXT_OUTLINE ? 2 : 1;
    const quorel6::ViewPlace place = Place();
    InOneStep(*doc, place, [&] {
        for (int element : selected)
            book.ChangeEleBold(element, dlg.m_fWidth, dlg.m_nColor, dlg.m_nOutlineKind, dlg.m_nCorner, mode);
        // Originals are removed only after the new shapes have been made from all of them. Tables
        // stay, as do ids that no longer have a record.
        if (!dlg.m_bKeep)
            for (int element : selected) {
                if (!book.IsEleRecord(element) || IsTable(book, element)) continue;
                // Recorded before the removal, because the element's page is read from the record
                // that RemoveEle takes away.
                doc->m_undoRedo.AddUndo(2, 0, element, book.GetEleRecord(element).nPage);
                book.RemoveEle(element);
            }
        // The selection may still hold ids of removed elements, so it is emptied inside the step.
        book.ClearSelElements();
        return 1;
    });
    Rebuild();
}

void CQuorel6View::OnGraphBolder() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    const std::vector<int> selected = SelectedElements(book);
    if (selected.empty()) return;
    CDlgGraphBolder dlg(this);
    FillColours(dlg, book);
    if (dlg.DoModal() != IDOK) return;
    // The window is shown before the loop because each element's work reports to it, and it is
    // destroyed after the undo step is closed.
    CDlgProgress progress(this);
    progress.ShowWindow(SW_SHOW);
    // The dialog's width is doubled for the call: 1.5 in the dialog is passed as 3.0.
    InOneStep(*doc, Place(), [&] {
        for (int element : selected)
            book.ChangeGraphBolder(&progress, element, 2.0 * dlg.m_fWidth, dlg.m_nColor, dlg.m_nSide,
                                   dlg.m_bKeep, dlg.m_nRepeat, dlg.m_nCorner);
        book.ClearSelElements();
        return 1;
    });
    progress.DestroyWindow();
    Rebuild();
}

void CQuorel6View::OnTextBreakApart() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    // Not available in text mode or while a tool is current, since the command replaces the texts
    // it works on.
    if (!texts || IsTextMode() || GetCurrOperator()) return;
    const std::vector<int> blocks = SelectedTextBlocks(doc->m_drawBook);
    if (blocks.empty()) return;
    CDlgSpltTextBlock dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CDrawBook& book = doc->m_drawBook;
    InOneStep(*doc, Place(), [&] {
        int any = 0;
        for (int block : blocks) {
            // When a text cannot be split, its original is left alone and the loop goes on with
            // the next block.
            if (!texts->SpltTextBlock(this, block, dlg.m_nMode)) continue;
            any = 1;
            // The pieces replace the text: a plain text goes with its element, a text along a
            // graph leaves the graph.
            const int element = book.GetTextRelEleID(block);
            // Without a related element there is nothing left to take away, but the split still
            // counts as a change.
            if (element < 0) continue;
            const int page = book.GetEleRecord(element).nPage;
            // An along-curve text whose element belongs to another set is attached to a graph.
            // Removing that element would take the graph too, so only the link and then the text
            // are removed, after the arrangement has been recorded for undo.
            if (texts->GetBlockAdvDrct(block) & kTextAlongCurve && book.GetRelBaseSet(element) != texts) {
                doc->m_undoRedo.AddTextArrangeChangeUndo(element, page);
                if (CGraphSet* graphs = book.GetGraphSet())
                    graphs->RemoveAnGraphWordRel(book.GetEleTypeID(element), block);
                texts->RemoveOnlyText(block);
            } else {
                // Here the element is the text's own, so it is recorded and removed as a whole.
                doc->m_undoRedo.AddUndo(2, 0, element, page);
                book.RemoveEle(element);
            }
        }
        book.ClearSelElements();
        return any;
    });
    Rebuild();
}

void CQuorel6View::OnTextGradual() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    if (!texts || IsTextMode() || GetCurrOperator()) return;
    const std::vector<int> blocks = SelectedTextBlocks(doc->m_drawBook);
    if (blocks.empty()) return;
    CDlgTextGradual dlg(this);
    // OK with neither height nor width ticked is treated like Cancel, which avoids an empty undo
    // step.
    if (dlg.DoModal() != IDOK || (!dlg.m_bHeight && !dlg.m_bWidth)) return;
    InOneStep(*doc, Place(), [&] {
        int any = 0;
        for (int block : blocks) {
            // The second argument selects the dimension, 1 for height and 0 for width. Both can
            // run on the same block within the same undo step.
            if (dlg.m_bHeight)
                any |= texts->TextGradualChange(this, 1, block, int(dlg.m_fHeightFrom), int(dlg.m_fHeightTo));
            if (dlg.m_bWidth)
                any |= texts->TextGradualChange(this, 0, block, int(dlg.m_fWidthFrom), int(dlg.m_fWidthTo));
        }
        return any;
    });
    Rebuild();
}

void CQuorel6View::OnTextToGraph() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    const std::vector<int> selected = SelectedElements(book);
    if (selected.empty()) return;
    CDlgTextToGraphStyle dlg(this);
    if (dlg.DoModal() != IDOK) return;
    const quorel6::ViewPlace place = Place();
    CTextSet* texts = book.GetTextSet();
    InOneStep(*doc, place, [&] {
        int any = 0;
        for (int element : selected) {
            // The list was made before the loop, so each id is checked again before its record is
            // used.
            if (!book.IsEleRecord(element)) continue;
            CWordArray along;
            book.GetSelTextIDArray(element, along);
            CBaseSet* set = book.GetRelBaseSet(element);
            const bool isText = set && set->GetSetType() == kSetText;
            // A plain graph (no text laid along it) stays as it is.
            if (!isText && along.GetSize() == 0 && set && set->GetSetType() == kSetGraph) continue;
            const int page = book.GetEleRecord(element).nPage;
            // The dialog's mode matters only where text is involved. Anything else that gets this
            // far is turned into one graph element, as with mode 0.
            const int mode = isText || along.GetSize() ? dlg.m_nMode : 0;
            // Mode 1 lets the text set convert each block. It returns graph set indices, not
            // element ids, so every one still needs an element on the original's page and an undo
            // record.
            if (mode == 1 && texts) {
                CGraphSet* graphs = book.GetGraphSet();
                for (INT_PTR k = 0; k < along.GetSize(); ++k) {
                    CWordArray made;
                    texts->ChangeTextToGraph(graphs, along[k], made);
                    for (INT_PTR m = 0; m < made.GetSize(); ++m) {
                        const int id = book.AddAnEle(book.GetGraphSetIndex(), made[m], page);
                        if (id >= 0) doc->m_undoRedo.AddUndo(1, 0, id, page);
                    }
                }
            } else {
                // The other modes take the element's finished outline. For an outline of five
                // rings, mode 2 makes up to five elements, each in its ring's own colour, while
                // mode 0 makes one element with colour 0.
                CRingArray rings;
                book.GetRealGraphRing(rings, element);
                if (mode == 2) {
                    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
                        CFigureArray figures;
                        rings.GetRing(figures, r);
                        // AddRingElement takes a ring array, so each ring is wrapped in an array
                        // of its own.
                        CRingArray one;
                        one.AddNewRing(figures);
                        const int id = AddRingElement(book, one, page, rings.GetRingAttr(r));
                        if (id >= 0) doc->m_undoRedo.AddUndo(1, 0, id, page);
                    }
                } else {
                    const int id = AddRingElement(book, rings, page, 0);
                    if (id >= 0) doc->m_undoRedo.AddUndo(1, 0, id, page);
                }
            }
            // The original goes last, because the texts and rings above are read from it. Undo
            // then holds the new elements and the removed one in a single step.
            doc->m_undoRedo.AddUndo(2, 0, element, page);
            book.RemoveEle(element);
            any = 1;
        }
        book.ClearSelElements();
        return any;
    });
    Rebuild();
}

void CQuorel6View::OnUpdateTextSelected(CCmdUI* pCmdUI) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    // The same condition decides where ApplyTextRecords sends its records, so the commands are
    // enabled when there is a text for them to act on. doc is valid whenever texts is.
    pCmdUI->Enable(texts && ((IsTextMode() && texts->GetActiveStatus()) ||
                             !SelectedTextBlocks(doc->m_drawBook).empty()));
}

void CQuorel6View::OnUpdateAnySelected(CCmdUI* pCmdUI) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    // Counts elements of every kind, for the commands that are not limited to text.
    pCmdUI->Enable(doc && doc->m_drawBook.GetSelEleNumbers() > 0);
}

// ---- Text and the material border -------------------------------------------------------------

void CQuorel6View::OnTextAlongBorder() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    if (!texts) return;
    CDrawBook& book = doc->m_drawBook;
    tagBORDERPARA border = book.GetBorderPara();
    const std::vector<int> blocks = SelectedTextBlocks(book);
    // The command needs a border type from 1 to 10 and at least one selected text. Only the first
    // selected text is arranged.
    if (border.nType < 1 || border.nType > 10 || blocks.empty()) return;
    const int block = blocks.front();
    CString text;
    texts->GetTextPara(block, text);
    CDlgTextArrBorder dlg(this);
    dlg.m_listStyle.SetBorderType(border.nType);
    dlg.m_listStyle.SetArrangeText(text);
    // Starts zeroed, so a text not yet laid along a curve leaves the dialog's own starting values
    // in place.
    tagCURVELAYOUTPARA layout{};
    if (texts->GetBlockAdvDrct(block) & kTextAlongCurve) {
        tagSTRINGINPUT para;
        texts->GetTextPara(block, para);
        layout = para.curve;
        // Kinds 2 to 5 are the layouts along the material border. Other curve kinds, such as the 1
        // set by OnTextLayout, carry no border values to show.
        if (layout.kind >= 2 && layout.kind <= 5) {
            dlg.m_dEdit = layout.borderDistance;
            dlg.m_dWordEdit = layout.pitch;
            // Slot 0 holds a given angle and slot 1 a given height; a value up to 0.00001 means
            // not given. If both were set, the angle would be shown.
            if (layout.spareDouble[0] > 0.00001) {
                dlg.m_bGiveAngle = 1;
                dlg.m_dAngle = layout.spareDouble[0];
            } else if (layout.spareDouble[1] > 0.00001) {
                dlg.m_bGiveHeight = 1;
                dlg.m_dHeight = layout.spareDouble[1];
            }
        }
    }
    if (dlg.DoModal() != IDOK) return;
    const int style = dlg.m_nStyle;
    const int code = GetTextAdvDrct(border.nType, style, text);
    const int element = book.GetTextRelEleID(block);
    const quorel6::ViewPlace place = Place();
    InOneStep(*doc, place, [&] {
        // Recorded before either branch below touches the block, so one undo restores the former
        // arrangement in both cases.
        if (element >= 0) doc->m_undoRedo.AddTextArrangeChangeUndo(element, place.page);
        if (code == TEXTADV_ALONGBORDER) {
            // Along the border: the spread style, the two values, the given angle or height.
            tagCURVELAYOUTPARA para{};
            // The style tables and the dialog deliver ints, while the parameters hold 16-bit
            // fields limited to 0..2. A rotate style of 3 would be stored as 2, and -1 as 0.
            para.kind = GetCurveSpreadStyle(border.nType, style);
            para.borderDistance = dlg.m_dEdit;
            para.pitch = dlg.m_dWordEdit;
            para.orientation = int16_t(std::clamp(GetCurveRotateStyle(border.nType, style), 0, 2));
            para.wordGrouping = int16_t(dlg.m_bOption1);
            para.startAnchor = int16_t(std::clamp(dlg.m_nChoice, 0, 2));
            para.spareInt = dlg.m_bOption2;
            // An option that is not ticked is stored as 0.0, which the test against 0.00001 reads
            // as not given when the dialog is opened again.
            para.spareDouble[0] = dlg.m_bGiveAngle ? dlg.m_dAngle : 0.0;
            para.spareDouble[1] = dlg.m_bGiveHeight ? dlg.m_dHeight : 0.0;
            return texts->SetBlockAdvToBorder(element, block, para);
        }
        // A row or column sized to fill the border.
        texts->SetBlockAdvDrct(element, block, code);
        // The attributes are read from the text itself, so the size calculation starts from the
        // block's present width and height.
        EDITINFO e;
        ClearEditInfo(e);
        texts->GetTextAttribute(&e, block);
        double width = e.width, height = e.height;
        GetTextSize(width, height, border, code, style, 1, 1, text);
        // GetTextSize works on width and height in place, and its results go out as two records in
        // one call, so the text is not changed with one new dimension and one old.
        tagWORDINFO records[2] = {Record(WA_WIDTH, width), Record(WA_HEIGHT, height)};
        texts->ChangeFontInfo(this, block, records, 2);
        return 1;
    });
    Rebuild();
}

void CQuorel6View::OnTextBaseBand() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    CTextSet* texts = doc ? doc->m_drawBook.GetTextSet() : nullptr;
    if (!texts) return;
    CDrawBook& book = doc->m_drawBook;
    const std::vector<int> blocks = SelectedTextBlocks(book);
    if (blocks.empty()) return;
    // Only a text laid along the material border has a border curve.
    const int block = blocks.front();
    // Kinds 2 to 5 are required because GetCurveBorder needs a text that follows the border; for
    // any other text the command ends without opening its dialog.
    tagSTRINGINPUT para;
    texts->GetTextPara(block, para);
    if (!(texts->GetBlockAdvDrct(block) & kTextAlongCurve) || para.curve.kind < 2 || para.curve.kind > 5)
        return;
    CDlgTextAddBttmLine dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CFigureArray curve;
    double ascent = 0, descent = 0;
    texts->GetCurveBorder(block, curve, ascent, descent);
    // Without a curve or with a width of practically zero there would be no area to fill, so no
    // undo step is opened.
    if (curve.GetSizes() == 0 || !(dlg.m_fWidth > 0.00001)) return;
    // The curve is the text's baseline, already away from the border by the text's own
    // distance, the border's second line and the characters' rise; the characters stand on its
    // right, so the band lies on its left, from the distance to a width further.
    const double inner = dlg.m_fDistance;
    // Both edges are offsets of the same curve. With distance 2 and width 3, near lies at 2 and
    // far at 5. If either offset fails or comes back empty, no band is made.
    CFigureArray near, far;
    if (!GetFigOffset(near, curve, 0, inner) || !GetFigOffset(far, curve, 0, inner + dlg.m_fWidth)) return;
    if (near.GetSizes() == 0 || far.GetSizes() == 0) return;
    // Both edges run the same way as the curve. Reversing the far one lets the outline go forward
    // along near and back along far; unreversed, the two joining lines would cross the band.
    ReverseFigureArray(far);
    CFigureArray band;
    for (int k = 0; k < near.GetSizes(); ++k)
        band.Add(near[k]);
    // Joins the end of the near edge to the start of the reversed far edge, which lies at the same
    // end of the text.
    band.Add(LineFigure(near[near.GetSizes() - 1].P3, far[0].P0));
    for (int k = 0; k < far.GetSizes(); ++k)
        band.Add(far[k]);
    // Leads from the end of the far edge back to the first point, so the figures form a closed
    // ring.
    band.Add(LineFigure(far[far.GetSizes() - 1].P3, near[0].P0));
    CRingArray rings;
    rings.AddNewRing(band);
    // The band goes on the page of the text it belongs to.
    const int page = book.GetEleRecord(book.GetTextRelEleID(block)).nPage;
    const int made = InOneStep(*doc, Place(), [&] {
        const int id = AddRingElement(book, rings, page, 0);
        if (id >= 0) doc->m_undoRedo.AddUndo(1, 0, id, page);
        return id >= 0 ? 1 : 0;
    });
    // If no element was made, the document was not marked changed either, so nothing needs
    // redrawing.
    if (made) Rebuild();
}
