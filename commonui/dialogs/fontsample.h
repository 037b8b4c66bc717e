// The outline sample of a face shared by the font type picker and the font bar: the sample
// text's rings from a system TrueType face or from a suite font file, and their fitting.
#pragma once

#include "geombase/drect.h"
#include "platform/base/cstring.h"

class CDC;
class CRingArray;

// Sample texts and the missing-file text (commonuirc).
enum : UINT {
    IDS_FONTSAMPLE_TEXT = 44035,
    IDS_FONTSAMPLE_NOFILE = 44036,
    IDS_FONTSAMPLE_ASCII = 44037,
};

// The rings of sample written in the system face, from the origin.
void GetSystemFontSampleRings(CRingArray& rings, CDC* pDC, const CString& face, const CString& sample);
// The rings of sample from a suite font file of the given kind (2 switches sample to the
// single-byte text first). A glyph that cannot be read adds nothing.
void GetSuiteFontSampleRings(CRingArray& rings, const CString& path, int kind, CString& sample);
// The scale and placement that fit box into area, centred: a device point is
// (p - offset) * scale + origin.
bool FitSample(const CDRect& box, const CRect& area, double& scale, CPoint& origin, CDPoint& offset);
