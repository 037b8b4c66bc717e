// The font maker's view: the document's glyph (left) and outline (right, from x = 400) drawn side
// by side in red, repainted at once whenever the document changes so that a run's steps are seen;
// it carries the Font menu's commands and answers progress reports (message 1424) with "go on".
#pragma once

#include "platform/ui/docview.h"
#include "tools/glyphsmith/glyphruns.h"

class CGlyphsmithDoc;

class CGlyphsmithView : public CView {
    DECLARE_DYNCREATE(CGlyphsmithView)
public:
    CGlyphsmithView();
    CGlyphsmithDoc* GetDocument() const;

    // The paint scale of a client area for a font height: the smaller of width / 2h and
    // height / h, with h = |height| (512 when that is below 1).
    static double PaintScale(int clientWidth, int clientHeight, LONG fontHeight);

    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

    // "GBK...": one face into a double-byte file (range: the double-byte codes visited).
    glyphsmith::RunResult ConvertGBKFont(CString& face, CString& file,
                                         const glyphsmith::CodeRange& range = {});
    // "bmp1616  font...".
    glyphsmith::RunResult WriteBitmapFont(CString& face, CFile& file);

    // The Font menu.
    void OnFontSelect();
    void OnFontTest();
    void OnFontChinese();
    void OnFontOther();
    void OnFontGBK();
    void OnFontEnglish();
    void OnFontRussian();
    void OnFontAllGBK();
    void OnFontGBKFromKz6();
    void OnFontCheckAllKz6();
    void OnFontChangeSingle();
    void OnFontEnglishReplace();
    void OnFontBig5ToGB();
    void OnFontWriteTable();
    void OnFontCurve();
    void OnFontSingleLine();
    void OnFontAllSingleLine();
    void OnFontEnglishSingle();
    void OnFontReadMyself();
    void OnFontBmp1616();
    void OnFontBmpTest();
    void OnFontBmpToDat();
    void OnNoAction();
    void OnFileSavePlt();

protected:
    LRESULT OnGetProgress(WPARAM wParam, LPARAM lParam);
    // Runs a command's body, reporting a file error with the standard message box.
    template <class F> void Guarded(F&& body);
    // Previews of a chosen font over rows of codes (nothing written).
    void PreviewRows(int firstLead, int lastLead, int firstTrail, int lastTrail);
    DECLARE_MESSAGE_MAP()
};
