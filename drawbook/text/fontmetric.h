// The font table of a text: every font that character records name by index, measured once in
// font units (TrueType fonts at a cell height of 512, suite fonts in their glyph units), the
// three character lists of layout, the glyph sources and the glyph outline cache.
//
// Index 0 is always the default font, the TrueType font "Arial" with character set 1. Records
// are only ever added (RemoveAll starts again), so indexes stay valid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawbook/text/glyphcache.h"
#include "drawbook/text/wordinfo.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/structcollect.h"

class CDC;
class CDrawOutput;
class CDrawBook;
class CArchive;
struct tagLANGUAGEINFO;

// One font of the table (memory only; the document stores the font chunk entry instead).
struct tagFontMetric {
    uint32_t measuringFont; // the GDI font made to measure it; not used afterwards
    int32_t index;
    int32_t ascent;
    int32_t descent;
    int32_t height;       // the divisor of every metric
    uint16_t widths[224]; // advances of single-byte codes 32 to 255
    uint16_t fullWidth;   // width of a double-byte character
    char name[30];
    char fileName[13];
    int32_t kind; // 0 TrueType, n >= 1 suite font of "FONT TYPE" entry n, -1 punctuation font
    char puncName[30];
    int32_t fileKind; // 1, 4 double-byte HX; 2 single-byte HX; 3 KZ6 (punctuation fonts: 3)
    int32_t charSet;
    int16_t langId;
    int32_t codeType;
    uint32_t shapingFlags; // GetFontLanguageInfo of a TrueType font
    char langName[16];
    int32_t cellHeight; // of the GDI font for double-byte glyphs when langId is not 0
    int32_t cellWidth;
    uint16_t* glyphIndex; // glyph width table, ascending glyph indexes
    uint16_t* glyphWidth;
    int32_t tableCapacity;
    int32_t tableCount;
};

// The document's font chunk goes through these, so that the body code can hand its own stream.
class FontChunkWriter {
public:
    virtual ~FontChunkWriter() = default;
    virtual void Write(const void* data, unsigned n) = 0;
};
class FontChunkReader {
public:
    virtual ~FontChunkReader() = default;
    // Bytes read; fewer only at the end of the data.
    virtual unsigned Read(void* data, unsigned n) = 0;
};

inline constexpr int FONT_CHUNK_ENTRY = 74;
inline constexpr int FONT_CHUNK_SHORT_ENTRY = 36;
inline constexpr int FONT_CELL_HEIGHT = 512;

class CFontMetricCollect {
public:
    CFontMetricCollect();
    explicit CFontMetricCollect(int blockSize);
    virtual ~CFontMetricCollect();
    CFontMetricCollect(const CFontMetricCollect&) = delete;
    CFontMetricCollect& operator=(const CFontMetricCollect&) = delete;

    virtual void RemoveAll();

    void SetRelativeClass(CDrawBook* book) { m_book = book; }
    // The body version the font chunk is read with (the owner's; 112 until told).
    void SetBodyVersion(int version) { m_bodyVersion = version; }

    int GetFontIndex(const CString& name, int kind, tagLANGUAGEINFO& language);
    int AddPunctation(const CString& key);

    int GetSize() const { return m_fonts.GetSizes(); }
    // A negative index, or one past the table, reads record 0.
    tagFontMetric GetAt(int i) const { return m_fonts.GetAt(i < 0 || i >= GetSize() ? 0 : i); }
    tagFontMetric operator[](int i) const { return GetAt(i); }
    tagFontMetric& operator[](int i) { return ElementAt(i); }
    tagFontMetric& ElementAt(int i) { return m_fonts.ElementAt(i < 0 || i >= GetSize() ? 0 : i); }
    int Add(tagFontMetric& font);
    int SetAt(tagFontMetric& font, int index);

    double GetCWidthParas(EDITINFO* e, double& ascent, double& descent);
    double GetEWidthParas(unsigned char code, EDITINFO* e, double& ascent, double& descent);
    CDRect GetChineseOutRect(EDITINFO* e, unsigned code, CDPoint& origin, CMatric* matrix);
    CDRect GetEnglishOutRect(EDITINFO* e, unsigned char code, CDPoint& origin, CMatric* matrix);

    double GetGlyphWidth(const tagFontMetric& font, int glyph) const;
    int AddGlyphWidth(tagFontMetric& font, uint16_t glyph, int width);

    int IsForbidHead(unsigned code) const;
    int IsForbidTail(unsigned code) const;
    int IsNeedRotate(unsigned code) const;
    void ResetFlags(const CStringArray& head, const CStringArray& tail, const CStringArray& rotate);

    void SetFontPathName();
    void ClearData();
    void CloseFontFile();

    // The font chunk: 4 + 74 bytes a font written; bytes consumed read (36 a font below body
    // version 112). A chunk that ends early maps the fonts read in full and stops.
    unsigned long WriteFontChunk(FontChunkWriter& out) const;
    unsigned long ReadFontChunk(FontChunkReader& in, int bodyVersion);
    unsigned long WriteToFile(CArchive& ar);
    unsigned long ReadFromFile(CArchive& ar);
    // The older font list; reads until its -5 end mark (true). The end of the file, or a face
    // name longer than 31 bytes, ends it early (false), keeping the fonts read before.
    bool LoadFrom(CFile& file);
    // The table index that a font number of the file read last maps to; 0 when unmapped.
    int MapFileIndex(int fileIndex) const;
    // A font-change record read from a body, its four font numbers mapped to table indexes.
    virtual void MapFontRecord(tagWORDINFO& record) const;

    // Glyph outlines (page units) and their drawing.
    CDRect GetChineseRing(CDC* dc, CRingArray& out, EDITINFO* e, unsigned code, CDPoint& origin,
                          int horizontal, CMatric* matrix);
    CDRect GetEnglishRing(CDC* dc, CRingArray& out, EDITINFO* e, unsigned char code, CDPoint& origin,
                          int horizontal, CMatric* matrix);
    CDRect GetArabRing(CDC* dc, CRingArray& out, EDITINFO* e, unsigned glyph, CDPoint& origin, int horizontal,
                       CMatric* matrix);
    int DrawChinese(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned code, CDPoint& origin,
                    int horizontal, CMatric* matrix);
    int DrawEnglish(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned char code,
                    CDPoint& origin, int horizontal, CMatric* matrix);
    int DrawArab(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned glyph, CDPoint& origin,
                 int horizontal, CMatric* matrix);
    int DrawKnotChinese(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned code,
                        CDPoint& origin, int horizontal, CMatric* matrix);
    int DrawKnotEnglish(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned char code,
                        CDPoint& origin, int horizontal, CMatric* matrix);
    int DrawKnotArab(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, unsigned glyph, CDPoint& origin,
                     int horizontal, CMatric* matrix);

    GlyphOutlineCache& Cache() { return m_cache; }
    const CStringArray& FontFolders() const { return m_fontFolders; }
    const CString& PunctuationFolder() const { return m_puncFolder; }

private:
    void Construct(bool rotateList);
    void LoadLists(bool rotateList);
    // Record 0 of an empty table: the Arial TrueType font, unmeasured when it cannot be made.
    void AddDefaultFont();
    int AddMeasured(tagFontMetric& font);
    int MeasureTrueType(const CString& name, const tagLANGUAGEINFO& language);
    void FreeTable(tagFontMetric& font);
    // Frees the glyph width arrays of every record and the retired ones.
    void FreeTables();
    // Resolves slot s of e when its index is negative and its font choice names a font.
    void ResolveSlot(EDITINFO* e, int slot);
    int SingleByteFont(EDITINFO* e);
    CDRect OutRect(const tagFontMetric& font, EDITINFO* e, double w, CDPoint& origin, CMatric* matrix) const;
    // The raw glyph of a TrueType font into m_buffer: from the cache, else from the font
    // (and then cached); the byte count, 0 for none. kind 0 double-byte, 1 single-byte, 2 glyph.
    int TrueTypeGlyph(CDC* dc, int fontIndex, int keyFont, unsigned key, int kind, const unsigned char* text,
                      unsigned glyph);
    // A KZ6 glyph record into m_buffer (cache first); the length, 0 for none.
    int Kz6Glyph(int fontIndex, int keyFont, unsigned code);
    bool SelectGdiFont(const tagFontMetric& font, bool doubleByte);
    // Steps of placing an outline in font units: its place in the cell, the border frame, slant,
    // scale and rotation about the box's centre.
    void Place(CRingArray& out, EDITINFO* e, const tagFontMetric& font, int kind, double w, unsigned boxCode,
               bool mirrorInCell);
    void GrowBuffer(int size);
    CString FolderFile(int kind, const char* file) const;
    int DrawOne(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, int which, unsigned code,
                CDPoint& origin, int horizontal, CMatric* matrix, bool knots);

    CRecordCollect<tagFontMetric, sizeof(tagFontMetric)> m_fonts;
    CStringArray m_forbidHead;
    CStringArray m_forbidTail;
    CStringArray m_rotate;
    CRingArray m_scratch;
    std::vector<char> m_buffer;
    int m_bufferSize = 0;
    CStringArray m_fontFolders;
    CString m_puncFolder;
    CString m_gdiFace;
    int m_gdiCharSet = 1;
    std::unique_ptr<class CFont> m_gdiFont;
    CString m_kz6Path;
    CFile m_kz6File;
    int m_kz6Open = 0;
    int m_kz6Value = 0;
    CCorrespondingCollect m_fileIndex;
    std::vector<int> m_fileMap;
    int m_puncLoaded = 0;
    GlyphOutlineCache m_cache;
    CDrawBook* m_book = nullptr;
    int m_bodyVersion = 112;
    // Glyph width arrays replaced by growth; kept until the table is emptied, since copies of a
    // record may still point at them.
    std::vector<uint16_t*> m_retired;
};

// The metrics of the font selected into dc: height, ascent, descent, the width of a full-width
// character and the widths of the single bytes 32 to 255.
void MeasureSelectedFont(CDC& dc, tagFontMetric& f);

// The four font-slot resolution shared with the character collection.
void BuildLanguageRecord(tagLANGUAGEINFO& out, const FONTSTRUCT& font);
