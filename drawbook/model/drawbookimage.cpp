// The drawing's image set and the pictures of engraving records made from image elements.
#include <cstring>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/imageset.h"
#include "imagekit/dibinfo.h"

namespace {

// Image-conversion words of an image style: they share the style record with words that other
// kinds of engraving give other meanings.
constexpr int kStyleOption = 8;       // nOption
constexpr int kStyleResolution = 172; // nBWResolution
constexpr int kStyleMode = 176;       // nBWMode
constexpr int kStyleDivisor = 180;    // nBWDivisor
constexpr int kStyleLevel = 184;      // nBWLevel

// The largest picture a document makes again for a record (64 Mi pixels: 8 MB at one bit per
// pixel). A record that asks for more, from values read with the document, gets no picture
// rather than holding up the reading for minutes.
constexpr double kMaxRemadePixels = double(1 << 26);

int StyleWord(const tagGRAVEKNIFESTYLE& style, int offset) {
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&style) + offset, 4);
    return v;
}

} // namespace

CImageSet* CDrawBook::GetImageSet() {
    if (CBaseSet* set = FindSet(kSetImage)) return static_cast<CImageSet*>(set);
    auto* set = new CImageSet(this);
    m_arrBaseSet.Add(set);
    return set;
}

int CDrawBook::GetImageSetIndex() {
    CImageSet* set = GetImageSet();
    for (INT_PTR k = 0; k < m_arrBaseSet.GetSize(); ++k)
        if (m_arrBaseSet[k] == set) return int(k);
    return -1;
}

HDIB CDrawBook::MakeGraveImage(int id, const tagGRAVEKNIFESTYLE& style) {
    CBaseSet* set = IsEleRecord(id) ? GetRelBaseSet(id) : nullptr;
    if (!set || set->GetSetType() != kSetImage) return nullptr;
    auto* images = static_cast<CImageSet*>(set);
    const CDRect rect = images->GetEleRectOut(GetEleTypeID(id));
    const double dots = StyleWord(style, kStyleResolution) / 25.4;
    if (!(rect.Width() * dots * rect.Height() * dots <= kMaxRemadePixels)) return nullptr;
    HDIB shown =
        images->PrepareBWImage(GetEleTypeID(id), StyleWord(style, kStyleMode),
                               StyleWord(style, kStyleResolution), StyleWord(style, kStyleLevel),
                               StyleWord(style, kStyleDivisor), StyleWord(style, kStyleOption) == 0 ? 1 : 0);
    // The image set keeps its shown version; the record gets a picture of its own.
    return shown ? CopyHandle(shown) : nullptr;
}

void CDrawBook::SkipGraveData(CArchive& ar) {
    CGraveManager scratch;
    scratch.m_arrKnife.Copy(m_GraveManager.m_arrKnife);
    scratch.ReadGraveDataFromFile(ar, 0, m_nVersion);
}
