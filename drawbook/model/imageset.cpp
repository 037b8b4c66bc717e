// The image set: bitmap elements, their moves and stretches, copies into another drawing, removal
// and the black-and-white versions made for engraving.
#include "drawbook/model/imageset.h"

#include <climits>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "imagekit/blackwhite.h"
#include "imagekit/dibinfo.h"
#include "imagekit/rotate.h"
#include "platform/base/globalmem.h"
#include "ringcore/model/drawoutput.h"

namespace {

// A pixel count from millimetres at a resolution, truncated toward zero; -1 when it is not a
// usable size (not a number, negative or beyond the int range).
int64_t PixelsOf(double millimetres, int resolution) {
    // There are 25.4 mm to an inch, so resolution is in dots per inch: 10 mm at 300 gives 118.11,
    // hence 118 pixels.
    const double v = millimetres * resolution / 25.4;
    if (!(v >= 0) || v >= double(INT_MAX)) return -1;
    return int64_t(v);
}

// Rounds up for a non-negative a and positive b, so that a partly filled last cell is still
// covered: 118 pixels in cells of 8 give 15.
int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

// Pictures whose 8-bit rows would pass the largest block are refused.
bool FitsPicture(int64_t width, int64_t height) {
    // Bitmap rows are padded to a multiple of 4 bytes, so a width of 118 counts as 120 bytes per
    // row.
    return width >= 1 && height >= 1 && ((width + 3) / 4 * 4) * height < int64_t(INT_MAX) - 2048;
}

} // namespace

CImageSet::CImageSet(CDrawBook* owner) : CBaseSet(owner) {
    InitImageRecordCollect();
}

CImageSet::~CImageSet() {
    // The bitmaps must be freed while the records still exist, as the records hold their handles.
    ClearMyself();
    m_arrImage.RemoveAll();
}

void CImageSet::InitImageRecordCollect() {
    m_arrImage.RemoveAll();
}

int CImageSet::GetSetType() {
    return kSetImage;
}

// Range check and live check in one, made before a record is used: a slot whose source handle is
// null counts as no image.
int CImageSet::IsImageExist(int id) const {
    return id >= 0 && id < m_arrImage.GetSizes() && m_arrImage.ElementAt(id).hSource ? 1 : 0;
}

int CImageSet::GetImageNumbers() const {
    int n = 0;
    for (int id = 0; id < m_arrImage.GetSizes(); ++id)
        n += IsImageExist(id);
    return n;
}

HDIB CImageSet::GetEleHDIB(int id) {
    return IsImageExist(id) ? m_arrImage.ElementAt(id).hShown : nullptr;
}

HDIB CImageSet::GetSourceHDIB(int id) const {
    return IsImageExist(id) ? m_arrImage.ElementAt(id).hSource : nullptr;
}

int CImageSet::AddAnImage(HDIB dib, CDRect rect, int page) {
    tagIMAGEELEMENT image{};
    image.hShown = dib;
    // Both handles start out as the same block. That sharing is why the code that frees bitmaps
    // first compares the two handles.
    image.hSource = dib;
    image.nRectIndex = m_arrRect.Add(rect);
    image.nPage = page;
    // On either failure dib is not freed here and stays with the caller; ReadEle and CopyEleToDest
    // release it themselves.
    if (image.nRectIndex < 0) return -1;
    const int id = m_arrImage.Add(image);
    if (id < 0) {
        // Takes back the rectangle added above, which no record would refer to.
        m_arrRect.RemoveAt(image.nRectIndex);
        return -1;
    }
    m_PageIndex.AddAnKey(page, id);
    return id;
}

void CImageSet::DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect&, int id) {
    if (!IsImageExist(id) || !output) return;
    const tagIMAGEELEMENT& image = m_arrImage.ElementAt(id);
    output->DrawImage(dc, m_arrRect.GetAt(image.nRectIndex), image.hShown);
}

CDRect CImageSet::GetEleRectOut(int id) {
    if (!IsImageExist(id)) return CDRect();
    return m_arrRect.GetAt(m_arrImage.ElementAt(id).nRectIndex);
}

int CImageSet::Trans2DimSelected(int id, CMatric*) {
    return id;
}

void CImageSet::SetRect(tagIMAGEELEMENT& image, const CDRect& rect) {
    // The new rectangle is added before the old one is removed, so a failed add leaves the record
    // with a valid index.
    const int index = m_arrRect.Add(rect);
    if (index < 0) return; // the rectangle stays where it was
    m_arrRect.RemoveAt(image.nRectIndex);
    image.nRectIndex = index;
}

void CImageSet::MoveEle(int id, CDPoint offset) {
    if (!IsImageExist(id)) return;
    tagIMAGEELEMENT& image = m_arrImage.ElementAt(id);
    CDRect rect = m_arrRect.GetAt(image.nRectIndex);
    rect.OffsetRect(offset.x, offset.y);
    SetRect(image, rect);
}

void CImageSet::StretchEle(int id, CDPoint base, double sx, double sy) {
    // A factor that cannot be undone leaves the image as it is.
    if (!IsImageExist(id) || std::fabs(sx) < 0.00001 || std::fabs(sy) < 0.00001) return;
    tagIMAGEELEMENT& image = m_arrImage.ElementAt(id);
    CDRect rect = m_arrRect.GetAt(image.nRectIndex);
    // Negative factors pass the check and mirror the edges: about base 0 with factor -1, left 2
    // and right 5 become -2 and -5. The edges are stored that way, and the overload taking two
    // rectangles normalizes them before use.
    rect.left = base.x + (rect.left - base.x) * sx;
    rect.right = base.x + (rect.right - base.x) * sx;
    rect.top = base.y + (rect.top - base.y) * sy;
    rect.bottom = base.y + (rect.bottom - base.y) * sy;
    SetRect(image, rect);
}

void CImageSet::StretchEle(int id, CDRect& fromIn, CDRect& toIn, int) {
    if (!IsImageExist(id)) return;
    CDRect from = fromIn, to = toIn;
    from.NormalizeRect();
    to.NormalizeRect();
    tagIMAGEELEMENT& image = m_arrImage.ElementAt(id);
    // The image's own part of to: to itself when from is the image's rectangle (a from without
    // extent gives to).
    CDRect rect = to;
    // The extent check keeps the divisions from dividing by zero. Stretching 0..10 to 100..120
    // gives a factor of 2, so an image spanning 2..5 lands on 104..110.
    if (from.Width() >= 0.00001 && from.Height() >= 0.00001) {
        const double sx = to.Width() / from.Width(), sy = to.Height() / from.Height();
        CDRect old = m_arrRect.GetAt(image.nRectIndex);
        old.NormalizeRect();
        rect = CDRect(to.left + (old.left - from.left) * sx, to.top + (old.top - from.top) * sy,
                      to.left + (old.right - from.left) * sx, to.top + (old.bottom - from.top) * sy);
    }
    SetRect(image, rect);
}

int CImageSet::CopyEleToDest(CDrawBook* dest, int id, int page, int withPage) {
    if (!IsImageExist(id) || !dest) return -1;
    // Held by value and not by reference, so it stays good if dest is this same drawing and
    // AddAnImage changes the table.
    const tagIMAGEELEMENT image = m_arrImage.GetAt(id);
    HDIB source = CopyHandle(image.hSource);
    if (!source) return -1;
    // Without a black-and-white version of its own, the copy shares one block for both handles, as
    // the original does.
    HDIB shown = source;
    if (image.hShown && image.hShown != image.hSource) {
        shown = CopyHandle(image.hShown);
        if (!shown) {
            GlobalFree(source);
            return -1;
        }
    }
    CImageSet* set = dest->GetImageSet();
    const int made = set ? set->AddAnImage(source, m_arrRect.GetAt(image.nRectIndex), page) : -1;
    // Nothing has taken the copies over yet, so they are freed here, a shared block only once.
    if (made < 0) {
        if (shown != source) GlobalFree(shown);
        GlobalFree(source);
        return -1;
    }
    // AddAnImage set both handles to source; from here the destination set owns the separate shown
    // block as well.
    set->m_arrImage.ElementAt(made).hShown = shown;
    const int position = dest->GetImageSetIndex();
    const int element =
        withPage ? dest->AddAnEle(position, made, page) : dest->AddAnSingleEle(position, made);
    // The drawing refused the element, so the image is taken out again, which also frees both
    // copies.
    if (element < 0) set->RemoveEle(made);
    return element;
}

void CImageSet::FreeBitmaps(tagIMAGEELEMENT& image) {
    if (image.hSource) {
        // The shown block is freed separately only when it differs from the source; otherwise one
        // block would be freed twice. Nulling both handles afterwards makes a second call do
        // nothing.
        if (image.hShown && image.hShown != image.hSource) GlobalFree(image.hShown);
        GlobalFree(image.hSource);
    }
    image.hShown = nullptr;
    image.hSource = nullptr;
}

int CImageSet::RemoveEle(int id) {
    if (id < 0 || id >= m_arrImage.GetSizes()) return 0;
    tagIMAGEELEMENT& image = m_arrImage.ElementAt(id);
    // Must be read before FreeBitmaps, which nulls the source handle. An identifier in range that
    // was already removed still gives 1; only one outside the table gives 0.
    const bool live = image.hSource != nullptr;
    FreeBitmaps(image);
    if (!live) return 1; // already removed: nothing is freed twice
    m_arrImage.RemoveAt(id);
    m_arrRect.RemoveAt(image.nRectIndex);
    m_PageIndex.RemoveAnKey(image.nPage, id);
    return 1;
}

void CImageSet::ClearMyself() {
    for (int id = 0; id < m_arrImage.GetSizes(); ++id)
        FreeBitmaps(m_arrImage.ElementAt(id));
    m_PageIndex.Reset(128);
}

// Works in two steps: the source is stretched to a small or full-size grey picture, whose size
// depends on type, and ChangeDIBBW turns that into a black-and-white picture of the full output
// size.
HDIB CImageSet::PrepareBWImage(int id, int type, int resolution, int levels, int divisor, int flag) {
    if (!IsImageExist(id) || resolution < 1 || divisor < 1) return nullptr;
    tagIMAGEELEMENT& image = m_arrImage.ElementAt(id);
    // The cell size in output pixels: resolution 300 with divisor 60 gives 5.
    int cell = resolution / divisor;
    // levels 4 gives h = 5 and n = 25; levels 0 gives h = 1 and n = 2.
    const int h = levels ? levels + 1 : 1;
    const int64_t n = levels ? int64_t(h) * h : 2;
    const CDRect rect = m_arrRect.GetAt(image.nRectIndex);
    const int64_t width = PixelsOf(rect.Width(), resolution);
    const int64_t height = PixelsOf(rect.Height(), resolution);
    if (!FitsPicture(width, height)) return nullptr;
    int64_t greyWidth, greyHeight;
    switch (type) {
    case 0:
    case 1:
    case 5:
        greyWidth = width;
        greyHeight = height;
        break;
    case 3:
    case 4:
        // Makes the cell a multiple of h and at least 2 * h: with h = 4, a cell of 10 becomes 8,
        // and a cell of 6 is raised to 8. The size is then worked out as for type 2.
        cell = h * (cell / h > 1 ? cell / h : 2);
        [[fallthrough]];
    case 2:
        // A resolution below the divisor gives a cell of 0, which CeilDiv cannot divide by.
        if (cell < 1) return nullptr;
        greyWidth = CeilDiv(width, cell);
        greyHeight = CeilDiv(height, cell);
        break;
    default:
        // For the remaining types the grey picture is n by n, whatever the image's size.
        greyWidth = greyHeight = n;
        break;
    }
    if (!FitsPicture(greyWidth, greyHeight)) return nullptr;
    // Starts from the source and not the shown bitmap, so repeated calls do not work on an earlier
    // black-and-white result.
    HDIB grey = StretchDIB(image.hSource, int(greyWidth), int(greyHeight), flag);
    if (!grey) return nullptr;
    // n can exceed the int range for large levels, so it is capped before the conversion.
    HDIB result = ChangeDIBBW(grey, int(width), int(height), type, cell, int(n > INT_MAX ? INT_MAX : n));
    GlobalFree(grey);
    if (!result) return nullptr;
    // An earlier black-and-white version goes; the source stays.
    if (image.hShown && image.hShown != image.hSource) GlobalFree(image.hShown);
    image.hShown = result;
    return result;
}
