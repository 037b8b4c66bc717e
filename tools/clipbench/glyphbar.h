// CGlyphCodeBar: the glyph code bar (toolbar 219): the font type and font of the program INI's
// "FONT TYPE" lists, the character code (as the character and as two hexadecimal bytes) and the
// four font records that the read and write glyph commands use (glyphcommands.cpp).
#pragma once

#include <functional>

#include "drawbook/text/wordinfo.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"

class CClipbenchDoc;

// An edit that reports Enter.
class CCodeEdit : public CEdit {
public:
    std::function<void()> onEnter;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CGlyphCodeBar : public CToolBar {
public:
    CGlyphCodeBar();
    ~CGlyphCodeBar() override;

    BOOL CreateControls();
    // Fills the font types from "FONT TYPE", in order.
    void FillFontTypes();

    // The code and its edits.
    WORD GetCode() const { return m_nCode; }
    void SetCode(WORD code);
    // ((high + dh) x 256 + (low + dl) mod 256) mod 65536.
    void StepCode(int dh, int dl);
    // Enter in the character edit, or in one of the hexadecimal edits.
    void OnCharEntered();
    void OnHexEntered();

    void OnFontTypeChange();
    void OnFontChange();
    // Answers WM_GETFONTINFO.
    void GetFontInfo(EDITINFO* info) const;

    CComboBox m_cmbType, m_cmbFont;
    CCodeEdit m_editChar, m_editHigh, m_editLow;
    FONTSTRUCT m_fonts[4]{};

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ShowCode();
    WORD m_nCode = 0;
    CFont m_font;
};

namespace clipbench {

// The font file of a record (its name and the position of its type in "FONT TYPE") and its kind
// (field 2 of the font's value); "" and 0 when the INI does not list it.
CString FontFilePath(const FONTSTRUCT& record, int* kind = nullptr);
// The slot a code is written to, or -2 when it is written nowhere.
int GlyphWriteSlot(WORD code);
// Reads the code's glyph onto a page of the font's cell; 1 when rings were added.
int ReadGlyph(CClipbenchDoc& doc, const EDITINFO& info);
// Writes the page's outlines as the code's glyph; 1 when written, 0 when nothing was written
// (a font of another kind, a code outside the slots, a file that cannot be opened or written).
int WriteGlyph(CClipbenchDoc& doc, const EDITINFO& info);

} // namespace clipbench
