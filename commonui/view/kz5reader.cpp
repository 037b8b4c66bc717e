// The older document format (".kz5"): a signature, a fixed header with the page, grid and snap
// values, then the graph section ("GRH") and the text section ("TXT"), which the drawing's graph
// and text sets read. The header is read whole before anything changes: a file that ends inside
// it, or whose header holds a number that is not finite, changes nothing. The end of the file
// ends each section; what was read before it stays.
#include <cmath>
#include <cstring>
#include <vector>

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"

namespace {

constexpr UINT kSignatureId = 44046;
constexpr UINT kHeaderBytes = 84; // behind the signature, up to the first section tag

template <class T> T Field(const BYTE* header, size_t offset) {
    T v;
    std::memcpy(&v, header + offset, sizeof v); // little-endian, as the machine
    return v;
}

// Reads a 3-byte section tag; false when the file ends first or the tag differs.
bool ReadTag(CFile& file, const char* tag) {
    char got[3];
    return file.Read(got, 3) == 3 && std::memcmp(got, tag, 3) == 0;
}

} // namespace

int CSingleEleDoc::IsKZ5File(CFile& file) {
    CString signature;
    // Without the text every file would match.
    if (!signature.LoadString(kSignatureId) || signature.IsEmpty()) return 0;
    const UINT n = UINT(signature.GetLength());
    std::vector<char> got(n);
    if (file.Read(got.data(), n) != n) return 0;
    return std::memcmp(got.data(), signature.GetString(), n) == 0 ? 1 : 0;
}

int CSingleEleDoc::ReadOldKz5(CFile& file) {
    BYTE h[kHeaderBytes];
    if (file.Read(h, kHeaderBytes) != kHeaderBytes) return 1;
    const double page[4] = {Field<double>(h, 4), Field<double>(h, 12), Field<double>(h, 20),
                            Field<double>(h, 28)};
    const double vSpacing = Field<double>(h, 38), hSpacing = Field<double>(h, 46);
    const double originX = Field<double>(h, 56), originY = Field<double>(h, 64);
    const double snap = Field<double>(h, 75);
    for (double v : {page[0], page[1], page[2], page[3], vSpacing, hSpacing, originX, originY, snap})
        if (!std::isfinite(v)) return 1;

    m_PageRect = CDRect(page[0], page[1], page[2], page[3]);
    // The colour itself is left 0: the main program sets it from the index.
    std::memset(&m_BackGrid, 0, sizeof m_BackGrid);
    m_BackGrid.colorIndex = Field<uint16_t>(h, 36);
    m_BackGrid.vSpacing = vSpacing;
    m_BackGrid.hSpacing = hSpacing;
    m_BackGrid.style = Field<uint16_t>(h, 54);
    m_BackGrid.originX = originX;
    m_BackGrid.originY = originY;
    m_BackGrid.option = h[72];
    m_SnapPara.enabled = 0;
    m_SnapPara.reserved = 0;
    m_SnapPara.distance = snap;
    m_bShowGrid = h[83];

    if (ReadTag(file, "GRH")) {
        if (CGraphSet* graphs = m_drawBook.GetGraphSet()) graphs->ReadKZ5Graph(file);
    }
    if (ReadTag(file, "TXT")) {
        if (CTextSet* texts = m_drawBook.GetTextSet()) texts->ReadKZ5Txt(file);
    }
    return 1;
}
