// The image element body of the document: page, block size, rectangle and the source bitmap as
// held in memory. A bitmap read back is checked where it enters; one that fails drops its element.
#include <algorithm>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/imageset.h"
#include "imagekit/dibcheck.h"
#include "platform/base/globalmem.h"

using namespace body;

namespace {

constexpr UINT kPiece = 4096;

} // namespace

DWORD CImageSet::WriteEle(CArchive& ar, int id) {
    if (!IsImageExist(id)) return 0;
    const tagIMAGEELEMENT image = m_arrImage.GetAt(id);
    const DWORD size = DWORD(GlobalSize(image.hSource));
    const CDRect rect = m_arrRect.GetAt(image.nRectIndex);
    WriteInt(ar, image.nPage);
    ar << UINT(size);
    WriteDouble(ar, rect.left);
    WriteDouble(ar, rect.top);
    WriteDouble(ar, rect.right);
    WriteDouble(ar, rect.bottom);
    const BYTE* bits = static_cast<const BYTE*>(GlobalLock(image.hSource));
    for (DWORD done = 0; done < size && bits;) {
        const UINT n = UINT(std::min<DWORD>(kPiece, size - done));
        WriteBytes(ar, bits + done, n);
        done += n;
    }
    GlobalUnlock(image.hSource);
    return 40 + size;
}

DWORD CImageSet::ReadEle(CArchive& ar, int& id) {
    id = -1;
    const ULONGLONG before = ar.GetRemaining();
    const int page = ReadPageNumber(ar);
    const DWORD size = DWORD(ReadInt(ar));
    CDRect rect;
    rect.left = ReadDouble(ar);
    rect.top = ReadDouble(ar);
    rect.right = ReadDouble(ar);
    rect.bottom = ReadDouble(ar);
    CheckCount(ar, size, 1);
    if (size == 0) return DWORD(before - ar.GetRemaining());
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) throw CBodyEnd{};
    BYTE* bits = static_cast<BYTE*>(GlobalLock(block));
    try {
        for (DWORD done = 0; done < size;) {
            const UINT n = UINT(std::min<DWORD>(kPiece, size - done));
            ReadExact(ar, bits + done, n);
            done += n;
        }
    } catch (...) {
        GlobalUnlock(block);
        GlobalFree(block);
        throw;
    }
    GlobalUnlock(block);
    // A picture that does not hold together makes no element; the body goes on after it.
    if (!CheckDIBBlock(block) || (id = AddAnImage(block, rect, page)) < 0) {
        GlobalFree(block);
        id = -1;
    }
    return DWORD(before - ar.GetRemaining());
}
