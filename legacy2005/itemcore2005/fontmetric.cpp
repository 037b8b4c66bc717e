// The 2005 font list.
#include "legacy2005/itemcore2005/fontmetric.h"

namespace itemcore2005 {

int OpenVECFontFile(CString& path, CFile& file) {
    return file.Open(path, CFile::modeRead | CFile::shareDenyNone) ? 1 : 0;
}

CFontMetricCollect::CFontMetricCollect() : m_glyphBuffer(kGlyphBufferSize) {}
CFontMetricCollect::~CFontMetricCollect() = default;

int CFontMetricCollect::GetFontIndex(CString&, int, int) {
    return 0;
}
int CFontMetricCollect::GetFontCharSet(int) const {
    return 0;
}
DWORD CFontMetricCollect::GetFontlangInfo(int) const {
    return 0;
}
void CFontMetricCollect::SetFontStru(EDITINFO*) {}
unsigned long CFontMetricCollect::WriteToFile(CArchive&) {
    return 0;
}
unsigned long CFontMetricCollect::ReadFromFile(CArchive&) {
    return 0;
}
int CFontMetricCollect::MapFileIndex(int) const {
    return 0;
}
int CFontMetricCollect::GetVecFileIndex(int) const {
    return -1;
}
int CFontMetricCollect::GetVecGlyph(int, unsigned, CRingArray&) {
    return 0;
}
void CFontMetricCollect::LoadUserDefFontInfo() {}
int CFontMetricCollect::GetFullPathFileName(CString&, CString&) {
    return 0;
}

} // namespace itemcore2005
