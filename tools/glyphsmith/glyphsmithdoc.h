// The font maker's document: the working state of the conversion commands (the character's
// outline, the glyph written or read, the font rendered, the pause between characters) and the
// operations through which every command creates, reads and writes suite font files.
//
// The document stores nothing of its own: its serialization does nothing, and Save and Save As
// are disabled by the frame. The file operations share kz6font's codec and scrambling with every
// other reader and writer of the format.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "platform/ui/docview.h"
#include "ringcore/model/ringarray.h"

class CGlyphsmithDoc : public CDocument {
    DECLARE_DYNCREATE(CGlyphsmithDoc)
public:
    CGlyphsmithDoc();

    CRingArray m_outline; // the current character as the TrueType source gives it
    CRingArray m_glyph;   // what the writers write and the reader fills
    int m_fontChosen = 0; // 1 once a font was selected
    int m_timeSpan = 0;   // pause after each converted character, in seconds
    CString m_fileName;   // the font file of the last conversion dialog
    LOGFONT m_logFont{};  // the font the commands render
    uint32_t m_nameKey = 0;

    // Creates a one-byte (256 slots) or double-byte (24036 slots) file with the name and the five
    // metrics of tm; an existing file stays as it is. A file that cannot be made throws the file
    // error.
    void CreateOneByteFontFile(CString& path, TEXTMETRIC& tm);
    void CreateDoubleByteFontFile(CString& path, TEXTMETRIC& tm);
    // The five metrics into tm and the stored name into m_logFont's face name; 1. 0, with
    // nothing read, when the file does not exist or is shorter than its header.
    int ReadFontFileHead(CString& path, TEXTMETRIC& tm);
    // m_glyph as the glyph of slot code - 33 (any byte, as kind-2 files are written).
    int WriteOneByteGlyph(CString& path, int code, int ignored);
    // m_glyph as the glyph of (lead, trail): the double-byte slot when lead has bit 7 set, else
    // slot lead - 33.
    int WriteGlyph(CString& path, int lead, int trail);
    // The glyph of that slot into m_glyph (emptied first); 1. 0, with m_glyph as it was, when
    // the slot holds no record.
    int ReadGlyph(CString& path, int lead, int trail);

    // The point forms of the format; both advance position.
    static void EncodeGlyphPoint(std::vector<BYTE>& buffer, double x, double y, int& position, int command);
    static CDPoint DecodeGlyphPoint(const BYTE* buffer, int length, int& position, BYTE command);

    // The slot of (lead, trail) as the writers choose it.
    static int SlotOf(int lead, int trail);

    void Serialize(CArchive& ar) override;

private:
    // Writes m_glyph into slot; 0 (nothing written) for a slot outside the file's index or a
    // record over 65535 bytes. A file that cannot be opened, is not a font file or cannot be
    // written throws the file error.
    int WriteSlot(const CString& path, int slot);
    void CreateFontFile(const CString& path, TEXTMETRIC& tm, int kind);
};
