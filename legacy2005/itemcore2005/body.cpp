// The 2005 document body (version 207) and the reader of older bodies.
#include "drawbook/model/bodyio.h"
#include "legacy2005/itemcore2005/drawbook.h"

namespace itemcore2005 {

void CDrawBook::SerializeOld(CArchive& ar) {
    if (ar.IsStoring())
        WriteToFile(ar);
    else
        LoadFromOldFile(ar);
}
void CDrawBook::WriteToFile(CArchive&) {}
DWORD CDrawBook::WritePage(CArchive&, int) {
    return 0;
}
DWORD CDrawBook::ReadPage(CArchive&) {
    return 0;
}
void CDrawBook::LoadFromOldFile(CArchive&) {}
DWORD CDrawBook::OldReadColorIndex(CArchive&) {
    return 0;
}
DWORD CDrawBook::OldReadHatchStyleIndex(CArchive&) {
    return 0;
}
DWORD CDrawBook::OldLoadKnifeFromFile(CArchive&) {
    return 0;
}
DWORD CDrawBook::OldReadBorderPara(CArchive&) {
    return 0;
}
DWORD CDrawBook::OldReadCenterRect(CArchive&) {
    return 0;
}
void CDrawBook::OldReadGraveDataFromFile(CArchive&, int, int) {}
DWORD CDrawBook::WriteOneEle(CArchive&, int, int) {
    return 0;
}
void CDrawBook::ReadOneEle2005(CArchive&, int, int&, int&) {}

} // namespace itemcore2005
