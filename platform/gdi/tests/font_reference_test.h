// FreeType opened directly on the font files, as an independent reference for the engine's results.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/gdi/fontengine.h"

namespace fonttest {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"; // CFF

inline bool FileExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a name that is
// too long is cut but still terminated.
inline LOGFONTA MakeLogFont(const char* face, LONG height, BYTE charset = DEFAULT_CHARSET,
                            LONG weight = FW_NORMAL) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charset;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfClipPrecision = CLIP_TT_ALWAYS;
    lf.lfQuality = PROOF_QUALITY;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// A face opened on its own library, sized by the cell-height rule.
class ReferenceFace {
public:
    // If the face can't be opened, face_ is null and ok() reports it. The library may still have
    // been created; lib_ keeps it for the destructor.
    ReferenceFace(const char* path, int index) {
        if (FT_Init_FreeType(&lib_) == 0 && FT_New_Face(lib_, path, index, &face_) == 0)
            FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        else
            face_ = nullptr;
    }
    ~ReferenceFace() {
        // The face goes first, because releasing the library also destroys the faces opened on it.
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    // A copy would release the same handles a second time.
    ReferenceFace(const ReferenceFace&) = delete;
    ReferenceFace& operator=(const ReferenceFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    FT_Face face() const { return face_; }
    FT_Library library() const { return lib_; }
    double upem() const { return face_->units_per_EM; }
    double winAscent() const { return Os2()->usWinAscent; }
    double winDescent() const { return Os2()->usWinDescent; }

    // Em size in pixels for a LOGFONT height: positive heights are the cell.
    double PpemFor(LONG height) const {
        // With 2000 units per em and ascent plus descent of 2500, a cell height of 100 gives an em
        // of 80 pixels. A height of -80 names the em directly and gives 80 as well.
        return height > 0 ? height * upem() / (winAscent() + winDescent()) : -double(height);
    }
    void SetPpem(double ppem) {
        FT_Size_RequestRec req{};
        req.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        // FreeType takes the size in 26.6 units, so it is rounded to the nearest 1/64 pixel: 85.3
        // becomes 5459. Call this before Load or Advance, which use the size.
        req.width = req.height = FT_Long(std::floor(ppem * 64 + 0.5));
        FT_Request_Size(face_, &req);
        ppem_ = ppem;
    }
    double ppem() const { return ppem_; }
    FT_UInt Glyph(char32_t ch) const { return FT_Get_Char_Index(face_, ch); }
    // Unhinted outline in the slot.
    const FT_Outline& Load(FT_UInt glyph) {
        // The returned reference is to the face's only slot, so the next load of any glyph
        // replaces its contents.
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
        return face_->glyph->outline;
    }
    // The advance in font units, scaled to the em size and rounded.
    int Advance(FT_UInt glyph) {
        Load(glyph);
        // linearHoriAdvance is the unhinted advance in 16.16 pixels; adding a half before the
        // floor turns 10.5 into 11.
        return int(std::floor(face_->glyph->linearHoriAdvance / 65536.0 + 0.5));
    }
    int AdvanceUnits(FT_UInt glyph) {
        // Loading unscaled leaves font units in the slot, outline included, so Load must run again
        // before the outline is used in pixels.
        FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE);
        return int(face_->glyph->metrics.horiAdvance);
    }

private:
    const TT_OS2* Os2() const { return static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); }
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    double ppem_ = 0;
};

} // namespace fonttest
