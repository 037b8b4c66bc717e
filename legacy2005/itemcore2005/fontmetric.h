// The 2005 font list: the current font table, with its settings from "font.ini" and, beside
// TrueType fonts, the vector fonts of the "*.vfn" files in the folders "font.ini" lists under
// FONT PATH.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "drawbook/text/fontmetric.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

class CArchive;

namespace itemcore2005 {

// Opens a vector font file for reading, others may read and write it; non-zero on success.
int OpenVECFontFile(CString& path, CFile& file);

class CFontMetricCollect : public ::CFontMetricCollect {
public:
    // The glyph buffer's first size.
    static constexpr int kGlyphBufferSize = 20480;

    CFontMetricCollect();
    ~CFontMetricCollect() override;

    // Back to the default font alone; the vector font lists stay.
    void RemoveAll() override;
    // The one font number of a 2005 font-change record (at byte 4) mapped through the chunk read
    // last; the rest of the record stays as stored.
    void MapFontRecord(tagWORDINFO& record) const override;

    // No list of font-type folders is read in this collection.
    void SetFontPathName() {}
    // The record of that type (0 TrueType, above 0 a vector font), face name and character set,
    // added when there is none; -1 when a TrueType font cannot be made; 0 when a vector font's
    // file does not exist or the type is negative.
    int GetFontIndex(CString& faceName, int type, int charSet);
    // The character set when below 255, else 0; 0 outside the list.
    int GetFontCharSet(int font) const;
    // The language information; 0 outside the list.
    DWORD GetFontlangInfo(int font) const;
    void SetFontStru(EDITINFO* e);

    // The font table chunk: int32 count, 74 bytes a font.
    unsigned long WriteToFile(CArchive& ar);
    // Every font is looked up with GetFontIndex; the stored numbers map to the indexes found.
    unsigned long ReadFromFile(CArchive& ar);
    // The index a stored font number of the chunk read last maps to; 0 when unmapped.
    int MapFileIndex(int fileIndex) const;

    // The vector font lists, in file order.
    const CStringArray& GetGroupNames() const { return m_arrGroupName; }
    const CStringArray& GetVecFontNames() const { return m_arrFontName; }
    const CStringArray& GetVecFontPaths() const { return m_arrFontPath; }
    // The position of a vector font record's file in the path list; -1 for a TrueType record.
    int GetVecFileIndex(int font) const;
    // The outline of a character of a vector font record in font units; 0 when there is none.
    int GetVecGlyph(int font, unsigned code, CRingArray& out);
    int GetGlyphBufferSize() const { return int(m_glyphBuffer.size()); }

protected:
    void LoadUserDefFontInfo();
    int GetFullPathFileName(CString& path, CString& fontName);

private:
    int MeasureTrueType(CString& faceName, int charSet);
    int AddRecord(tagFontMetric& font, int file);

    CStringArray m_arrGroupName;
    CStringArray m_arrFontName;
    CStringArray m_arrFontPath;
    std::vector<char> m_glyphBuffer;
    std::vector<int> m_fileMap;
    // Per record: the position of its vector font file, -1 for a TrueType record.
    std::vector<int> m_recordFile;
    // Glyph data read from the vector font files, by record and character code.
    std::map<std::pair<int, unsigned>, std::vector<char>> m_glyphCache;
};

} // namespace itemcore2005
