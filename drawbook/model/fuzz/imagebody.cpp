// Fuzz target: an image element body read into an image set; a picture that passes the check is
// written again, read back, drawn into a small memory DC and halftoned at a small size.
#include <cmath>
#include <cstdint>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/imageset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/gdi/gdi.h"
#include "ringcore/model/drawoutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDrawBook drawing;
    CImageSet* set = drawing.GetImageSet();
    int id = -1;
    try {
        CMemFile file;
        file.Write(data, UINT(size));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        set->ReadEle(ar, id);
    } catch (CBodyEnd&) {
        return 0;
    }
    if (id < 0) return 0;
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        set->WriteEle(ar, id);
        ar.Close();
    }
    out.SeekToBegin();
    int again = -1;
    {
        CArchive ar(&out, CArchive::load);
        set->ReadEle(ar, again);
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(64, 64, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    CDrawOutput output;
    output.SetDeviceRes(1, 1);
    output.SetShowScale(1);
    // Only rectangles that give a small picture are drawn and halftoned.
    CDRect rect = set->GetEleRectOut(id);
    if (std::isfinite(rect.Width()) && std::isfinite(rect.Height()) && rect.Width() < 64 &&
        rect.Height() < 64) {
        CDRect clip(0, 0, 64, 64);
        set->DrawSingleEle(&dc, &output, clip, id);
        for (int type : {2, 5})
            set->PrepareBWImage(id, type, 25, 1, 2, 1);
    }
    dc.SelectObject(old);
    set->RemoveEle(id);
    return 0;
}
