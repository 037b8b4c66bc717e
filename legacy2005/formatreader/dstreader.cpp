// DST reader. Each 3-byte record carries a move in balanced ternary (units of 0.1 mm) and its
// kind in the third byte; the move is applied whatever the kind.
#include "legacy2005/formatreader/dstreader.h"

#include "legacy2005/formatreader/blocktext.h"
#include "platform/base/file.h"

namespace formatreader {

namespace {

constexpr int kHeaderBytes = 512;
constexpr UINT kBlockBytes = 1536;
// A ring's figure count is 16 bits: longer runs go on in the next ring.
constexpr INT_PTR kMaxRunLines = 32000;

int Bit(BYTE b, int k) {
    return (b >> k) & 1;
}

int MoveX(BYTE b0, BYTE b1, BYTE b2) {
    return 81 * (Bit(b2, 2) - Bit(b2, 3)) + 27 * (Bit(b1, 2) - Bit(b1, 3)) + 9 * (Bit(b0, 2) - Bit(b0, 3)) +
           3 * (Bit(b1, 0) - Bit(b1, 1)) + (Bit(b0, 0) - Bit(b0, 1));
}

int MoveY(BYTE b0, BYTE b1, BYTE b2) {
    return 81 * (Bit(b2, 5) - Bit(b2, 4)) + 27 * (Bit(b1, 5) - Bit(b1, 4)) + 9 * (Bit(b0, 5) - Bit(b0, 4)) +
           3 * (Bit(b1, 7) - Bit(b1, 6)) + (Bit(b0, 7) - Bit(b0, 6));
}

enum class Kind { Stitch, Break, None };

Kind KindOf(BYTE b2) {
    if (b2 == 0xF3) return Kind::Break;
    switch (b2 & 0xC3) {
    case 0x03:
        return Kind::Stitch;
    case 0x83:
    case 0xC3:
        return Kind::Break;
    default:
        return Kind::None;
    }
}

} // namespace

void GetDst(CRingArray& rings, CString& fileName) {
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) return;
    if (file.GetLength() <= ULONGLONG(kHeaderBytes)) return;
    file.Seek(kHeaderBytes, CFile::begin);
    // Positions in 64 bits: a long file cannot overflow them.
    long long x = 0, y = 0;
    CDPoint previous;
    bool start = true;
    CFigureArray figures;
    BYTE block[kBlockBytes];
    for (;;) {
        const UINT n = ReadSome(file, block, kBlockBytes);
        for (UINT k = 0; k + 3 <= n; k += 3) {
            const BYTE b0 = block[k], b1 = block[k + 1], b2 = block[k + 2];
            x += MoveX(b0, b1, b2);
            y += MoveY(b0, b1, b2);
            const CDPoint here(double(x) * 0.1, double(y) * 0.1);
            switch (KindOf(b2)) {
            case Kind::Stitch:
                if (start) {
                    start = false;
                } else {
                    figures.Add(LineFigure(previous, here));
                    if (figures.GetSizes() == kMaxRunLines) {
                        rings.AddNewPureRing(figures);
                        figures.RemoveAll();
                    }
                }
                previous = here;
                break;
            case Kind::Break:
                if (figures.GetSizes() > 0) {
                    rings.AddNewPureRing(figures);
                    figures.RemoveAll();
                }
                start = true;
                break;
            case Kind::None:
                break;
            }
        }
        if (n < kBlockBytes) break;
    }
}

} // namespace formatreader
