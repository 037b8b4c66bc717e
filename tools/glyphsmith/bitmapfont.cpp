/*
 * Produces raw one-bit pixel data in two ways: by drawing characters in a font and reading the
 * pixels back, and by rearranging a one-bit BMP picture into columns. WriteBitmapFont walks the
 * codes that BitmapFontIndex accepts, draws each into a 16 x 16 memory bitmap and writes what
 * BitmapGlyphBytes packs. BmpToDat loads a picture, lets ColumnPicture check and repack it, and
 * writes the result under the name from DatFileName.
 */
#include "tools/glyphsmith/bitmapfont.h"

#include <cstring>

#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "tools/glyphsmith/glyphruns.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

namespace glyphsmith {

// The second trail range starts at 63 because 0x40 to 0x7E holds 63 codes, so the numbers run on
// without a gap to 156. For 0xB0, 0xA1 the row starts at 15 * 157 = 2355 and the result is 2355 +
// 63 = 2418, whose 32 bytes start at offset 77376.
int BitmapFontIndex(int lead, int trail) {
    if (lead < 0xA1 || lead > 0xFE) return -1;
    const int row = (lead - 0xA1) * kBitmapFontRow;
    if (trail >= 0x40 && trail <= 0x7E) return row + trail - 0x40;
    if (trail >= 0xA1 && trail <= 0xFE) return row + 63 + trail - 0xA1;
    return -1;
}

// Pixel (9, 2) sets bit 0x40 of byte 5: 2 * 2 + 9 / 8 gives the byte, 0x80 >> 1 the bit. Anything
// but pure black leaves its bit clear, and so does the CLR_INVALID that GetPixel returns for a
// point outside the bitmap.
void BitmapGlyphBytes(const CDC& dc, BYTE (&out)[32]) {
    std::memset(out, 0, sizeof out);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((dc.GetPixel(x, y) & 0xFFFFFF) == 0) out[2 * y + x / 8] |= BYTE(0x80 >> (x % 8));
}

CString DatFileName(const CString& bmpPath) {
    std::string s = bmpPath.GetString();
    const size_t slash = s.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = s.find_last_of('.');
    // A dot before the name belongs to a folder: "a.b/logo" becomes "a.b/logo.dat", not "a.dat".
    if (dot == std::string::npos || dot < nameStart)
        s += ".dat";
    else
        s = s.substr(0, dot + 1) + "dat";
    return CString(s.c_str());
}

bool ColumnPicture(LPCSTR dib, size_t dibBytes, std::vector<BYTE>& out) {
    out.clear();
    // 12 bytes is the size of the smallest DIB header, the core header. It keeps its bit count at
    // offset 10, the longer headers at offset 14, hence the two reads below.
    if (!dib || dibBytes < 12) return false;
    DWORD headerSize;
    std::memcpy(&headerSize, dib, 4);
    WORD bits = 0;
    if (headerSize == 12)
        std::memcpy(&bits, dib + 10, 2);
    else if (dibBytes >= 16)
        std::memcpy(&bits, dib + 14, 2);
    if (bits != 1) return false;
    const size_t w = DIBWidth(dib), h = DIBHeight(dib);
    // DIB rows are padded to 4 bytes: a width of 40 pixels gives 71 / 32 * 4 = 8 bytes.
    const size_t stride = (w + 31) / 32 * 4;
    const LPCSTR rows = FindDIBBits(dib);
    // Checks that all rows lie inside the block before the loops read them.
    if (size_t(rows - dib) + stride * h > dibBytes) return false;
    // The division rounds down: a 10 x 10 picture has 100 bits and gives 12 bytes, and its last 4
    // bits are not stored.
    out.assign(w * h / 8, 0);
    size_t at = 0;
    int filled = 0;
    BYTE current = 0;
    for (size_t x = 0; x < w; ++x)
        for (size_t y = 0; y < h; ++y) {
            const BYTE b = BYTE(rows[y * stride + x / 8]);
            if (b & (0x80 >> (x % 8))) current |= BYTE(0x80 >> filled);
            // The bit count is not reset between columns, so with a height that is not a multiple
            // of 8 a byte holds the end of one column and the start of the next.
            if (++filled == 8) {
                if (at < out.size()) out[at++] = current;
                current = 0;
                filled = 0;
            }
        }
    return true;
}

// The picture is complete in memory before the output file is created, so a rejected input leaves
// an existing .dat file as it was. The output name is reported after the file has been closed.
int BmpToDat(const CString& bmpPath, CString& written, CString& cause) {
    written.Empty();
    CFile in;
    if (!in.Open(bmpPath.GetString(), CFile::modeRead | CFile::shareDenyNone)) {
        cause.Format("%s cannot be opened.", bmpPath.GetString());
        return 0;
    }
    HDIB dib = setBMPDIBData(&in);
    // Abort closes the file without throwing, which suits a file that was merely read.
    in.Abort();
    if (!dib) {
        cause.Format("%s is not a readable BMP file.", bmpPath.GetString());
        return 0;
    }
    std::vector<BYTE> picture;
    {
        const auto* p = static_cast<LPCSTR>(GlobalLock(dib));
        const bool ok = ColumnPicture(p, size_t(GlobalSize(dib)), picture);
        // The block is unlocked and freed before the result is tested, so both outcomes release
        // it; p must not be used after this.
        GlobalUnlock(dib);
        GlobalFree(dib);
        if (!ok) {
            cause.Format("%s is not a one-bit (two-colour) picture; only those can be converted.",
                         bmpPath.GetString());
            return 0;
        }
    }
    const CString name = DatFileName(bmpPath);
    CFile out(name.GetString(), CFile::modeCreate | CFile::modeWrite);
    if (!picture.empty()) out.Write(picture.data(), UINT(picture.size()));
    out.Close();
    written = name;
    return 1;
}

// Writes the characters in BitmapFontIndex order, 32 bytes each, from the file's current position.
// The view is optional and gets a visible copy; the bytes come from the memory bitmap. SetFont has
// to come first because the font is created from m_doc.m_logFont.
RunResult CGlyphRuns::WriteBitmapFont(const CString& face, CFile& file, CDC* view) {
    SetFont(face, -16, 400, 1, 4);
    CFont font;
    font.CreateFontIndirect(&m_doc.m_logFont);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    // One bit per pixel leaves just black and white, so no grey edge pixels can slip past the test
    // for pure black.
    bitmap.CreateBitmap(16, 16, 1, 1, nullptr);
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    CFont* oldMem = mem.SelectObject(&font);
    CFont* oldView = view ? view->SelectObject(&font) : nullptr;
    RunResult r;
    int count = 0;
    bool stopAfterRow = false, stopNow = false;
    for (int lead = 0xA1; lead <= 0xFE && !stopNow; ++lead) {
        for (int trail = 0x40; trail <= 0xFE && !stopNow; ++trail) {
            if (BitmapFontIndex(lead, trail) < 0) continue;
            const char text[3] = {char(lead), char(trail), 0};
            m_host.Progress(ProgressLine(text, ++count, lead, trail));
            if (view) {
                view->FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
                view->TextOut(0, 0, text, 2);
            }
            // Wipes the previous character, whose pixels would otherwise be mixed into this one.
            mem.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
            mem.SetTextColor(RGB(0, 0, 0));
            mem.SetBkColor(RGB(255, 255, 255));
            mem.TextOut(0, 0, text, 2);
            BYTE bytes[32];
            BitmapGlyphBytes(mem, bytes);
            file.Write(bytes, 32);
            ++r.written;
            // Stopping is tested after the write, so the file ends on a whole character and
            // r.written matches it.
            if (m_host.StopRequested()) {
                stopNow = true;
                break;
            }
            const PauseResult p = PauseAfterGlyph();
            // kPauseStop ends the run at once, while kPauseEscape lets the remaining trails of
            // this lead byte finish first.
            if (p == kPauseStop) stopNow = true;
            if (p == kPauseEscape) stopAfterRow = true;
        }
        if (stopAfterRow) break;
    }
    // The font must be selected out before it is destroyed at the end of this function, above all
    // from the view, which lives on.
    if (view) view->SelectObject(oldView);
    mem.SelectObject(oldMem);
    mem.SelectObject(oldBitmap);
    if (stopNow || stopAfterRow) r.kind = RunResult::kStopped;
    return r;
}

} // namespace glyphsmith
