// CImageSet: the element set of bitmaps (set type 3). Each element is a packed device-independent
// bitmap placed in a page rectangle and drawn stretched into it. For engraving an element can be
// given a black-and-white halftone at the output resolution, which is then shown and handed out
// while the placed bitmap stays. The set owns every bitmap stored in it.
#pragma once

#include "drawbook/model/baseset.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/structcollect.h"

struct tagIMAGEELEMENT {
    HDIB hShown;    // drawn and handed out: the source or its black-and-white version
    HDIB hSource;   // as placed; null once the element is removed
    INT nRectIndex; // the image's page rectangle in the set's rectangle table
    INT nPage;
};
static_assert(sizeof(tagIMAGEELEMENT) == 24);

class CImageEleCollect : public CRecordCollect<tagIMAGEELEMENT, 24> {
public:
    using CRecordCollect::CRecordCollect;
};

class CImageSet : public CBaseSet {
public:
    explicit CImageSet(CDrawBook* owner);
    ~CImageSet() override;

    int GetSetType() override;
    void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int id) override;
    CDRect GetEleRectOut(int id) override;
    // Images are neither turned nor sheared: the id, unchanged.
    int Trans2DimSelected(int id, CMatric* matrix) override;
    // The copy keeps both bitmaps of the element, each as a block of its own.
    int CopyEleToDest(CDrawBook* dest, int id, int page, int withPage) override;
    DWORD ReadEle(CArchive& ar, int& id) override;
    DWORD WriteEle(CArchive& ar, int id) override;
    void MoveEle(int id, CDPoint offset) override;
    void StretchEle(int id, CDPoint base, double sx, double sy) override;
    void StretchEle(int id, CDRect& from, CDRect& to, int flag) override;
    int RemoveEle(int id) override;
    // The shown bitmap; the set keeps it.
    virtual HDIB GetEleHDIB(int id);
    // Frees every bitmap and empties the page map; the records stay, without bitmaps.
    void ClearMyself();

    void InitImageRecordCollect();
    // Takes ownership of dib; the new identifier, -1 when the record cannot be stored.
    int AddAnImage(HDIB dib, CDRect rect, int page);
    // The black-and-white version of the source at the resolution, which becomes the shown
    // bitmap (owned by the set); NULL with the shown bitmap unchanged when it cannot be made.
    HDIB PrepareBWImage(int id, int type, int resolution, int levels, int divisor, int flag);

    // Whether id names an element that holds a bitmap.
    int IsImageExist(int id) const;
    HDIB GetSourceHDIB(int id) const;
    int GetImageNumbers() const;

private:
    // Frees what the record holds (a shown version of its own and the source, or the one shared
    // handle) and sets both handles to null.
    static void FreeBitmaps(tagIMAGEELEMENT& image);
    void SetRect(tagIMAGEELEMENT& image, const CDRect& rect);

    CImageEleCollect m_arrImage;
};
