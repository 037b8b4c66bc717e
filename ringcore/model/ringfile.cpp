// The four stored forms of a ring set: the document record (WriteToFile / ReadFromFile), the
// ring file record (SaveTo / LoadFrom), the old ring record (LoadFromOld) and the graph-library
// record (SaveTuKu / LoadTuKu).
//
// Every reader checks each count against the bytes left before it reads what the count
// announces, collects the whole record first and only then appends it, so that a short or
// damaged record leaves the set as it was.

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

static_assert(std::endian::native == std::endian::little, "figure records are stored as their memory image");

namespace {

constexpr UINT kFigureBytes = 70;
constexpr UINT kOldFigureBytes = 68;
// Figure records moved per archive call by the document record.
constexpr int kFiguresPerBlock = 457;
// Counts that a record stores in 16 bits.
constexpr INT_PTR kMaxWordCount = 65535;

// A record read but not yet appended.
struct PendingRings {
    std::vector<std::vector<tagFIGURE>> rings;
    bool hasAttr = false;
    std::vector<WORD> attr;
};

// Appends the pending rings through the set's virtual AddNewRing and, when the record carried
// attribute words, replaces the set's words by them.
void Commit(CRingArray& set, const PendingRings& pending) {
    CFigureArray figures;
    for (const std::vector<tagFIGURE>& ring : pending.rings) {
        figures.RemoveAll();
        for (const tagFIGURE& f : ring)
            figures.Add(f);
        set.AddNewRing(figures);
    }
    if (pending.hasAttr) {
        set.m_ringAttr.SetSize(0, 32);
        for (WORD w : pending.attr)
            set.m_ringAttr.Add(w);
    }
}

[[noreturn]] void ThrowEnd(CArchive& ar) {
    CFile* file = ar.GetFile();
    AfxThrowArchiveException(CArchiveException::endOfFile,
                             file ? static_cast<const char*>(file->GetFilePath()) : nullptr);
}

// Reads exactly n bytes from the archive or throws endOfFile.
void ReadExact(CArchive& ar, void* buffer, UINT n) {
    if (ar.Read(buffer, n) != n) ThrowEnd(ar);
}

WORD ReadWord(CArchive& ar) {
    BYTE b[2];
    ReadExact(ar, b, 2);
    return WORD(b[0] | (b[1] << 8));
}

WORD TypeFromStored(WORD type) {
    switch (type) {
    case 5:
        return FIGURE_ELLIPSE;
    case 6:
        return FIGURE_ARC;
    case 14:
        return FIGURE_BEZIER;
    default:
        return type;
    }
}

// A CFile source that never reads past what the file holds.
class FileSource {
public:
    explicit FileSource(CFile& file) : m_file(file) {
        m_start = file.GetPosition();
        const ULONGLONG length = file.GetLength();
        m_left = length > m_start ? length - m_start : 0;
    }
    bool Has(ULONGLONG n) const { return n <= m_left; }
    bool Read(void* buffer, UINT n) {
        if (!Has(n)) return false;
        if (m_file.Read(buffer, n) != n) {
            m_left = 0;
            return false;
        }
        m_left -= n;
        return true;
    }
    bool ReadWord(WORD& w) {
        BYTE b[2];
        if (!Read(b, 2)) return false;
        w = WORD(b[0] | (b[1] << 8));
        return true;
    }
    // Puts the file back where the record began.
    void Rewind() { m_file.Seek(LONGLONG(m_start), CFile::begin); }

private:
    CFile& m_file;
    ULONGLONG m_start = 0;
    ULONGLONG m_left = 0;
};

void PutWord(std::vector<BYTE>& out, WORD w) {
    out.push_back(BYTE(w & 0xFF));
    out.push_back(BYTE(w >> 8));
}

// The stored form of one graph-library coordinate: v + 0.5 truncated, inside the 16-bit range
// (a value that does not fit is held at the nearest end instead of wrapping; NaN gives 0).
WORD TuKuWord(double v) {
    const double r = std::trunc(v + 0.5);
    if (!(r > 0)) return 0;
    if (r >= 65535.0) return 65535;
    return WORD(r);
}

WORD TuKuKey(int flag, const char* code) {
    if (flag == 0 || code == nullptr) return CRingArray::TUKU_BUILTIN_KEY;
    const int c0 = static_cast<signed char>(code[0]);
    const int c1 = static_cast<signed char>(code[1]);
    return WORD((c0 * 256) | c1);
}

// The coordinate words of one figure of the graph-library record: 4 for a line, 8 and the
// direction word for an ellipse or arc, 8 for anything else.
int TuKuWordCount(WORD type) {
    if (type == FIGURE_LINE) return 4;
    if (type == FIGURE_ELLIPSE || type == FIGURE_ARC) return 9;
    return 8;
}

bool FitsTuKuBox(const tagFIGURE& f) {
    for (int k = 0; k < 4; ++k) {
        const CDPoint p = f.GetPoint(k);
        const double x = std::trunc(p.x + 0.5), y = std::trunc(p.y + 0.5);
        if (!(x >= 0 && x <= 65535 && y >= 0 && y <= 65535)) return false;
    }
    return true;
}

} // namespace

// --- document record ---

DWORD CRingArray::WriteToFile(CArchive& ar) const {
    const INT_PTR rings = GetRingNumbers();
    const INT_PTR words = m_ringAttr.GetSize();
    // Both counts are stored in 16 bits; a set that does not fit is refused before any byte.
    if (rings > kMaxWordCount || words > kMaxWordCount)
        AfxThrowArchiveException(CArchiveException::genericException);
    ar << WORD(rings) << WORD(words);
    ULONGLONG bytes = 4;
    std::vector<BYTE> block(size_t(kFiguresPerBlock) * kFigureBytes);
    for (INT_PTR i = 0; i < rings; ++i) {
        const int n = GetRingFigureNumber(int(i));
        const int first = int(m_ringStart[i]);
        ar << int(n);
        for (int done = 0; done < n;) {
            const int k = n - done < kFiguresPerBlock ? n - done : kFiguresPerBlock;
            for (int j = 0; j < k; ++j)
                std::memcpy(block.data() + size_t(j) * kFigureBytes, &m_figures.ElementAt(first + done + j),
                            kFigureBytes);
            ar.Write(block.data(), UINT(k) * kFigureBytes);
            done += k;
        }
        bytes += 4 + ULONGLONG(n) * kFigureBytes;
    }
    for (INT_PTR i = 0; i < words; ++i)
        ar << WORD(m_ringAttr[i]);
    bytes += 2 * ULONGLONG(words);
    return DWORD(bytes);
}

DWORD CRingArray::ReadFromFile(CArchive& ar) {
    PendingRings pending;
    ULONGLONG left = ar.GetRemaining();
    if (left < 4) ThrowEnd(ar);
    const WORD rings = ReadWord(ar);
    const WORD words = ReadWord(ar);
    left -= 4;
    ULONGLONG bytes = 4;
    std::vector<BYTE> block(size_t(kFiguresPerBlock) * kFigureBytes);
    for (int i = 0; i < rings; ++i) {
        if (left < 4) ThrowEnd(ar);
        int n = 0;
        ar >> n;
        left -= 4;
        bytes += 4;
        if (n <= 0) continue;
        // A ring holds at most 65535 figures; a larger count is damage, like one that passes
        // the end of the data.
        if (n > kMaxWordCount || ULONGLONG(n) * kFigureBytes > left) ThrowEnd(ar);
        std::vector<tagFIGURE>& ring = pending.rings.emplace_back(size_t(n));
        for (int done = 0; done < n;) {
            const int k = n - done < kFiguresPerBlock ? n - done : kFiguresPerBlock;
            ReadExact(ar, block.data(), UINT(k) * kFigureBytes);
            std::memcpy(ring.data() + done, block.data(), size_t(k) * kFigureBytes);
            done += k;
        }
        left -= ULONGLONG(n) * kFigureBytes;
        bytes += ULONGLONG(n) * kFigureBytes;
    }
    if (words > 0) {
        if (2 * ULONGLONG(words) > left) ThrowEnd(ar);
        pending.hasAttr = true;
        pending.attr.resize(words);
        for (WORD& w : pending.attr)
            w = ReadWord(ar);
        bytes += 2 * ULONGLONG(words);
    }
    Commit(*this, pending);
    return DWORD(bytes);
}

// --- ring file record ---

void CRingArray::SaveTo(CFile& file) const {
    const INT_PTR rings = GetRingNumbers();
    const INT_PTR words = m_ringAttr.GetSize();
    if (rings > kMaxWordCount || words > kMaxWordCount)
        AfxThrowFileException(CFileException::genericException);
    std::vector<BYTE> head;
    // An empty set takes the head of the variant with attribute words (0, 0, 0): a lone 0
    // would be read as the start of that head.
    if (words > 0 || rings == 0) {
        PutWord(head, 0);
        PutWord(head, WORD(rings));
        PutWord(head, WORD(words));
    } else {
        PutWord(head, WORD(rings));
    }
    file.Write(head.data(), UINT(head.size()));
    for (INT_PTR i = 0; i < rings; ++i) {
        const int n = GetRingFigureNumber(int(i));
        const int first = int(m_ringStart[i]);
        const BYTE count[2] = {BYTE(n & 0xFF), BYTE(n >> 8)};
        file.Write(count, 2);
        for (int j = 0; j < n; ++j) {
            const tagFIGURE f = m_figures.GetAt(first + j);
            file.Write(&f, kFigureBytes);
        }
    }
    if (words > 0) {
        std::vector<BYTE> tail;
        for (INT_PTR i = 0; i < words; ++i)
            PutWord(tail, m_ringAttr[i]);
        file.Write(tail.data(), UINT(tail.size()));
    }
}

BOOL CRingArray::LoadFrom(CFile& file) {
    FileSource in(file);
    PendingRings pending;
    WORD head = 0, rings = 0, words = 0;
    bool ok = in.ReadWord(head);
    if (ok && head == 0)
        ok = in.ReadWord(rings) && in.ReadWord(words);
    else
        rings = head;
    std::vector<BYTE> buffer;
    for (int i = 0; ok && i < rings; ++i) {
        WORD n = 0;
        if (!(ok = in.ReadWord(n))) break;
        if (n == 0) continue;
        const UINT bytes = UINT(n) * kFigureBytes;
        if (!(ok = in.Has(bytes))) break;
        buffer.resize(bytes);
        if (!(ok = in.Read(buffer.data(), bytes))) break;
        std::vector<tagFIGURE>& ring = pending.rings.emplace_back(n);
        std::memcpy(ring.data(), buffer.data(), bytes);
        for (tagFIGURE& f : ring) {
            f.type = TypeFromStored(f.type);
            f.direction = 0;
        }
    }
    if (ok && words > 0) {
        pending.hasAttr = true;
        pending.attr.resize(words);
        for (WORD& w : pending.attr)
            if (!(ok = in.ReadWord(w))) break;
    }
    if (!ok) {
        in.Rewind();
        return FALSE;
    }
    Commit(*this, pending);
    return TRUE;
}

// --- old ring record ---

BOOL CRingArray::LoadFromOld(CFile& file) {
    FileSource in(file);
    PendingRings pending;
    WORD rings = 0;
    bool ok = in.ReadWord(rings);
    for (int i = 0; ok && i < rings; ++i) {
        WORD n = 0;
        if (!(ok = in.ReadWord(n))) break;
        if (!(ok = in.Has(ULONGLONG(n) * kOldFigureBytes))) break;
        std::vector<tagFIGURE>& ring = pending.rings.emplace_back();
        ring.reserve(n);
        for (int j = 0; j < n; ++j) {
            BYTE record[kOldFigureBytes];
            if (!(ok = in.Read(record, kOldFigureBytes))) break;
            tagFIGURE f{};
            std::memcpy(&f, record, kOldFigureBytes);
            f.type = TypeFromStored(f.type);
            f.lastWord = 0;
            ring.push_back(f);
        }
    }
    if (!ok) {
        in.Rewind();
        return FALSE;
    }
    Commit(*this, pending);
    return TRUE;
}

// --- graph-library record ---

void CRingArray::SaveTuKu(CArchive& ar, int flag, const char* code) const {
    const WORD key = TuKuKey(flag, code);

    CDRect box = GetQuickOutRect();
    box.InflateRect(1, 1);
    // The working copy leaves out rings without figures: an empty ring ends the record.
    CRingArray work;
    work.Add(*this);
    const int rings = work.GetRingNumbers();
    if (rings > kMaxWordCount) AfxThrowArchiveException(CArchiveException::genericException);
    work.MoveGraph(-box.left, -box.top, 0);
    const double sx = 60000.0 / box.Width(), sy = 60000.0 / box.Height();
    work.Stretch(CDPoint(0, 0), sx < sy ? sx : sy, sx < sy ? sx : sy);

    // The body first: a ring that keeps no figure is left out, because its lone end word would
    // end the record there and lose the rings after it.
    std::vector<BYTE> body;
    int written = 0;
    CFigureArray ring, pure;
    for (int i = 0; i < rings; ++i) {
        work.GetRing(ring, i);
        // The centre or focus of an arc can lie far outside the box; 16 bits cannot hold it, so
        // such a ring is written as lines and Bezier pieces, which stay inside the box.
        bool fits = true;
        for (int j = 0; j < ring.GetSizes() && fits; ++j) {
            const tagFIGURE& f = ring.ElementAt(j);
            if ((f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) && !FitsTuKuBox(f)) fits = false;
        }
        const CFigureArray* figures = &ring;
        if (!fits) {
            CRingArray converted;
            converted.AddNewPureRing(ring);
            if (converted.GetRingNumbers() == 1) {
                converted.GetRing(pure, 0);
                figures = &pure;
            }
        }
        const size_t ringStart = body.size();
        for (int j = 0; j < figures->GetSizes(); ++j) {
            const tagFIGURE& f = figures->ElementAt(j);
            // A type word that is stored as 0 would end the ring early; such a figure (type 0,
            // or the type equal to the key) is left out.
            if (f.type == 0 || WORD(f.type ^ key) == 0) continue;
            PutWord(body, WORD(f.type ^ key));
            if (f.type == FIGURE_LINE) {
                const CDPoint p0 = f.P0, p3 = f.P3;
                PutWord(body, TuKuWord(p0.x));
                PutWord(body, TuKuWord(p0.y));
                PutWord(body, TuKuWord(p3.x));
                PutWord(body, TuKuWord(p3.y));
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                const CDPoint p = f.GetPoint(k);
                PutWord(body, TuKuWord(p.x));
                PutWord(body, TuKuWord(p.y));
            }
            if (f.type == FIGURE_ELLIPSE || f.type == FIGURE_ARC) PutWord(body, f.direction);
        }
        if (body.size() == ringStart) continue;
        PutWord(body, 0);
        ++written;
    }
    PutWord(body, 0);

    std::vector<BYTE> out;
    PutWord(out, WORD(written));
    out.insert(out.end(), body.begin(), body.end());
    ar.Write(out.data(), UINT(out.size()));
}

void CRingArray::LoadTuKu(CArchive& ar, double height, double width, int flag, const char* code) {
    const WORD key = TuKuKey(flag, code);
    PendingRings pending;
    ULONGLONG left = ar.GetRemaining();
    if (left < 2) ThrowEnd(ar);
    ReadWord(ar); // the ring count; the rings end at the first empty one
    left -= 2;
    for (;;) {
        std::vector<tagFIGURE> ring;
        for (;;) {
            if (left < 2) ThrowEnd(ar);
            const WORD stored = ReadWord(ar);
            left -= 2;
            const WORD type = WORD(stored ^ key);
            if (stored == 0 || type == 0) break;
            const int count = TuKuWordCount(type);
            if (ULONGLONG(count) * 2 > left || ring.size() >= size_t(kMaxWordCount)) ThrowEnd(ar);
            WORD w[9];
            for (int k = 0; k < count; ++k)
                w[k] = ReadWord(ar);
            left -= ULONGLONG(count) * 2;
            tagFIGURE f{};
            f.type = type;
            if (count == 4) {
                f.P0 = CDPoint(w[0], w[1]);
                f.P3 = CDPoint(w[2], w[3]);
            } else {
                for (int k = 0; k < 4; ++k)
                    f.SetPoint(k, CDPoint(w[2 * k], w[2 * k + 1]));
                if (count == 9) f.direction = w[8];
            }
            ring.push_back(f);
        }
        if (ring.empty()) break;
        pending.rings.push_back(std::move(ring));
    }
    Commit(*this, pending);

    // The factor of one side: 0 for a side without extent, which leaves the factor to the
    // other side; -1 when the entry's size (from the library file) does not give a positive
    // number, which leaves the rings as stored.
    auto factor = [](double size, double extent) {
        if (extent < 1e-5) return 0.0;
        const double f = size / extent;
        return f > 0 && std::isfinite(f) ? f : -1.0;
    };
    const CDRect box = GetOutRect();
    const double fx = factor(width, box.Width()), fy = factor(height, box.Height());
    if (fx < 0 || fy < 0 || (fx == 0 && fy == 0)) return;
    const double s = fx == 0 ? fy : fy == 0 ? fx : (fx < fy ? fx : fy);
    Stretch(CDPoint(0, 0), s, s);
}

void CRingArray::LoadTuKu(CArchive& ar, double height, double width) {
    const char code[2] = {0, 0};
    LoadTuKu(ar, height, width, 0, code);
}
