#include "commonui/dialogs/fontsample.h"

#include <algorithm>

#include "drawbook/text/suitefont.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

void GetSystemFontSampleRings(CRingArray& rings, CDC* pDC, const CString& face, const CString& sample) {
    CFont font;
    font.CreateFont(0, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                    CLIP_TT_ALWAYS, PROOF_QUALITY, DEFAULT_PITCH, face.GetString());
    CFont* old = pDC->SelectObject(&font);
    tagPOINT origin{0, 0};
    GetTTFTextBorder(rings, pDC, origin, reinterpret_cast<const unsigned char*>(sample.GetString()),
                     sample.GetLength());
    pDC->SelectObject(old);
}

void GetSuiteFontSampleRings(CRingArray& rings, const CString& path, int kind, CString& sample) {
    if (kind == 2) sample.LoadString(IDS_FONTSAMPLE_ASCII);
    int headHeight = 0;
    if (kind == 3) {
        TEXTMETRICA tm{};
        if (ReadFontHead(path, tm)) headHeight = tm.tmHeight;
    }
    const bool asciiFirst = !sample.IsEmpty() && static_cast<unsigned char>(sample[0]) < 0x80;
    double advance = 0;
    const int n = sample.GetLength();
    for (int i = 0; i < n;) {
        WORD code = static_cast<unsigned char>(sample[i]);
        if (code >= 0x80 && i + 1 < n) {
            code = WORD((code << 8) | static_cast<unsigned char>(sample[i + 1]));
            i += 2;
        } else {
            ++i;
        }
        CRingArray glyph;
        WORD w1 = 0, w2 = 0;
        bool found = false;
        double step = 0;
        if (kind == 3) {
            found = ReadPS6Word(glyph, path, code) > 0;
            step = headHeight;
        } else {
            found = GetHXPSWord(glyph, path, code, w1, w2) > 0;
            step = w1;
        }
        if (found && glyph.GetRingNumbers() > 0) {
            if (asciiFirst) {
                if (kind == 3) {
                    step = glyph.GetOutRect().Width();
                } else {
                    glyph.ChangeCor(CDPoint(0, 0), 1, 1, -1);
                    glyph.MoveGraph(0, w2, 0);
                }
            }
            glyph.MoveGraph(advance, 0, 0);
            rings.Add(glyph);
        }
        advance += step;
    }
}

bool FitSample(const CDRect& box, const CRect& area, double& scale, CPoint& origin, CDPoint& offset) {
    if (!(box.Width() > 0) || !(box.Height() > 0)) return false;
    scale = std::min(area.Width() / box.Width(), area.Height() / box.Height());
    origin = CPoint(area.left + int((area.Width() - box.Width() * scale) / 2),
                    area.top + int((area.Height() - box.Height() * scale) / 2));
    offset = CDPoint(box.left, box.top);
    return true;
}
