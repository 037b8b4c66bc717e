// The clustering colour reduction of true-colour pictures (ChangeRGBtoDel256) and of palette
// pictures (CongressIndexDIB).
//
// Method: k-means-like clustering under the city-block distance |dr| + |dg| + |db|. The starting
// clusters are the combinations of the peaks of the three channel histograms (true colour) or the
// used colours themselves (palette pictures); each pass assigns every colour to its nearest centre
// and moves each centre by its members' mean deviation, then either splits the clusters wider
// than twice the mean distance (each into two around its farthest member) or merges the nearest
// pair when it lies closer than the pairs' mean less their deviation. The loop ends below 256
// clusters (or at the wanted count), when the progress window stops it, or at a pass cap.
//
// Cost: the passes work on the distinct colours with their pixel counts (colorcluster.h), not on
// the pixels: one scan of the picture to count them, then per pass about the colours whose
// cluster may have changed times the few clusters near them; a merge step updates the pair sums
// in about n times the clusters that changed (n clusters) instead of listing all n^2 / 2 pairs.
// The last scan writes each pixel's cluster index: O(pixels).
#include "imagekit/colorreduce.h"

#include <algorithm>
#include <vector>

#include "imagekit/colorcluster.h"
#include "imagekit/diblayout.h"
#include "platform/ui/progress.h"

using namespace imagekit;

namespace {

// Bars of the progress dialog.
constexpr int kBarLoop = 0;
constexpr int kBarPass = 1;
constexpr int kBarBuild = 2;

// Passes allowed before a clustering that keeps splitting and merging (or finds no pair to merge)
// is given up as if the operator had stopped it. Reductions that end take far fewer.
int64_t PassCap(int64_t startClusters) {
    return std::max<int64_t>(4096, 16 * startClusters) + 1024;
}

int Percent(int64_t done, int64_t total) {
    return total > 0 ? int(100 * done / total) : 0;
}

// The distinct colours of a 24-bit picture in order of first occurrence, with their pixel counts,
// and a table from colour to its index.
class PictureColours {
public:
    PictureColours(const BYTE* rows, int64_t width, int64_t height, int64_t rowBytes)
        : m_rows(rows), m_width(width), m_rowBytes(rowBytes) {
        Resize(1 << 12);
        for (int64_t y = 0; y < height; ++y) {
            const BYTE* p = rows + y * rowBytes;
            DWORD lastKey = 0xFFFFFFFF;
            uint32_t lastIndex = 0;
            for (int64_t x = 0; x < width; ++x, p += 3) {
                const DWORD key = Key(p);
                if (key != lastKey) {
                    lastKey = key;
                    lastIndex = FindOrAdd(key);
                }
                ++m_weights[lastIndex];
            }
        }
    }

    const std::vector<DWORD>& Colours() const { return m_colours; }
    const std::vector<DWORD>& Weights() const { return m_weights; }
    // Index of the colour of pixel x in row y.
    uint32_t IndexAt(int64_t x, int64_t y) const { return Find(Key(m_rows + y * m_rowBytes + 3 * x)); }
    // Pixel counts of the colours in the first `rows` rows.
    std::vector<DWORD> WeightsOfRows(int64_t rows) const {
        std::vector<DWORD> w(m_colours.size(), 0);
        for (int64_t y = 0; y < rows; ++y)
            for (int64_t x = 0; x < m_width; ++x)
                ++w[IndexAt(x, y)];
        return w;
    }

private:
    // red | green << 8 | blue << 16 from the bytes blue, green, red.
    static DWORD Key(const BYTE* p) { return DWORD(p[2]) | DWORD(p[1]) << 8 | DWORD(p[0]) << 16; }
    size_t Slot(DWORD key) const { return size_t((key * 0x9E3779B1u) >> 7) & m_mask; }

    uint32_t Find(DWORD key) const {
        for (size_t s = Slot(key);; s = (s + 1) & m_mask)
            if (m_keys[s] == key + 1) return m_values[s];
    }
    uint32_t FindOrAdd(DWORD key) {
        size_t s = Slot(key);
        for (; m_keys[s] != 0; s = (s + 1) & m_mask)
            if (m_keys[s] == key + 1) return m_values[s];
        const uint32_t index = uint32_t(m_colours.size());
        m_keys[s] = key + 1;
        m_values[s] = index;
        m_colours.push_back(key);
        m_weights.push_back(0);
        if (m_colours.size() * 2 > m_keys.size()) Resize(m_keys.size() * 2);
        return index;
    }
    void Resize(size_t slots) {
        m_keys.assign(slots, 0);
        m_values.assign(slots, 0);
        m_mask = slots - 1;
        for (uint32_t i = 0; i < m_colours.size(); ++i) {
            size_t s = Slot(m_colours[i]);
            while (m_keys[s] != 0)
                s = (s + 1) & m_mask;
            m_keys[s] = m_colours[i] + 1;
            m_values[s] = i;
        }
    }

    const BYTE* m_rows;
    int64_t m_width, m_rowBytes;
    std::vector<DWORD> m_colours, m_weights;
    std::vector<DWORD> m_keys; // colour + 1; 0 marks a free slot
    std::vector<uint32_t> m_values;
    size_t m_mask = 0;
};

// The peaks of one channel's histogram, ascending: repeatedly the largest bin not yet marked
// (the lowest level among equals) while it is above the mean bin count, marking the bins around
// it up to and including the first one on each side that is not above the mean.
std::vector<int> GetHistogramPeaks(const int64_t bins[256]) {
    int64_t total = 0;
    for (int i = 0; i < 256; ++i)
        total += bins[i];
    const int64_t mean = total / 256;
    bool marked[256] = {};
    std::vector<int> peaks;
    int firstLargest = -1;
    for (;;) {
        int level = -1;
        for (int i = 0; i < 256; ++i)
            if (!marked[i] && bins[i] > 0 && (level < 0 || bins[i] > bins[level])) level = i;
        if (firstLargest < 0) firstLargest = level;
        if (level < 0 || bins[level] <= mean) break;
        peaks.push_back(level);
        for (int i = level; i < 256; ++i) {
            marked[i] = true;
            if (bins[i] <= mean) break;
        }
        for (int i = level; i >= 0; --i) {
            marked[i] = true;
            if (bins[i] <= mean) break;
        }
    }
    // A channel whose bins all equal the mean (each level used equally often) has no bin above
    // it; its largest bin stands in, so that the clustering has a start.
    if (peaks.empty() && firstLargest >= 0) peaks.push_back(firstLargest);
    std::sort(peaks.begin(), peaks.end());
    return peaks;
}

// The progress of a pass of `steps` steps, a report after each: the steps reached when a reply
// asks to stop (the step reported included), else all of them.
int64_t ReportPass(CWnd* pWnd, int64_t steps) {
    if (!pWnd) return steps;
    for (int64_t k = 0; k < steps; ++k)
        if (!ReportProgress(pWnd, kBarPass, Percent(k, steps))) return k + 1;
    return steps;
}

// One clustering pass over the pixels (AssignPixelsToClusters): assignment, progress after each
// row, statistics (of the rows reached when a reply asked to stop) and the move of the centres.
void AssignPixelsToClusters(CColorClustering& clusters, const PictureColours& colours, CWnd* pWnd,
                            int64_t height) {
    clusters.Assign();
    const int64_t reached = ReportPass(pWnd, height);
    if (reached < height) {
        const std::vector<DWORD> weights = colours.WeightsOfRows(reached);
        clusters.CollectStats(weights.data());
    } else {
        clusters.CollectStats(nullptr);
    }
    clusters.MoveCentres();
}

// The same pass over the used colours of a palette picture, progress after each colour.
void AssignColorsToClusters(CColorClustering& clusters, const std::vector<DWORD>& weights, CWnd* pWnd) {
    clusters.Assign();
    const int64_t n = int64_t(weights.size());
    const int64_t reached = ReportPass(pWnd, n);
    if (reached < n) {
        std::vector<DWORD> partial(weights.begin(), weights.begin() + reached);
        partial.resize(weights.size(), 0);
        clusters.CollectStats(partial.data());
    } else {
        clusters.CollectStats(nullptr);
    }
    clusters.MoveCentres();
}

// The result picture: palette entry k = cluster k's centre, each pixel the index of its nearest
// cluster, progress after each row.
HDIB BuildClusterIndexDIB(CColorClustering& clusters, const PictureColours& colours, const char* lpSrc,
                          int64_t width, int64_t height, CWnd* pWnd) {
    const BITMAPINFOHEADER header = NewHeader(lpSrc, 8);
    HDIB hResult = AllocDIB(header, 256);
    if (!hResult) return NULL;
    clusters.Assign();
    LockedDIB dst(hResult);
    RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(dst.get() + 40);
    for (int k = 0; k < clusters.Count() && k < 256; ++k) {
        const DWORD c = clusters.At(k).centre;
        palette[k] = RGBQUAD{BYTE(CentreBlue(c)), BYTE(CentreGreen(c)), BYTE(CentreRed(c)), 0};
    }
    BYTE* rows = reinterpret_cast<BYTE*>(dst.get() + 40 + 1024);
    const int64_t rowBytes = RowBytes(header.biWidth, 8);
    const int64_t w = std::min<int64_t>(width, header.biWidth),
                  h = std::min<int64_t>(height, header.biHeight);
    for (int64_t y = 0; y < h; ++y) {
        BYTE* row = rows + y * rowBytes;
        for (int64_t x = 0; x < w; ++x)
            row[x] = BYTE(std::max(0, clusters.ClusterOf(colours.IndexAt(x, y))));
        if (pWnd) ReportProgress(pWnd, kBarBuild, Percent(y, h));
    }
    return hResult;
}

} // namespace

HDIB ChangeRGBtoDel256(CWnd* pWnd, HDIB hDIB, int nWidth, int nHeight) {
    LockedDIB src(hDIB);
    if (!src || nWidth < 0 || nHeight < 0) return NULL;
    const char* lp = src.get();
    const int64_t rowBytes = RowBytes(nWidth, 24);
    const int64_t offset = PixelOffset(lp);
    if (!RowsFit(offset, rowBytes, nHeight, 3 * int64_t(nWidth), int64_t(GlobalSize(hDIB)))) return NULL;
    const PictureColours colours(reinterpret_cast<const BYTE*>(lp + offset), nWidth, nHeight, rowBytes);

    int64_t red[256] = {}, green[256] = {}, blue[256] = {};
    for (size_t i = 0; i < colours.Colours().size(); ++i) {
        const DWORD c = colours.Colours()[i], w = colours.Weights()[i];
        red[c & 0xFF] += w;
        green[(c >> 8) & 0xFF] += w;
        blue[(c >> 16) & 0xFF] += w;
    }
    const std::vector<int> redPeaks = GetHistogramPeaks(red), greenPeaks = GetHistogramPeaks(green),
                           bluePeaks = GetHistogramPeaks(blue);
    CColorClustering clusters(colours.Colours(), colours.Weights());
    for (int r : redPeaks)
        for (int g : greenPeaks)
            for (int b : bluePeaks)
                clusters.AddCluster(r, g, b);

    const int64_t cap = PassCap(clusters.Count());
    int64_t pass = 0, progress = 0;
    for (;;) {
        ++pass;
        progress += 100;
        if (pass > cap) return hDIB;
        AssignPixelsToClusters(clusters, colours, pWnd, nHeight);
        const int n = clusters.Count();
        if (n < 256) break;
        const int64_t limit = n > 256 ? 2 * int64_t(n) - 512 : 2 * int64_t(n);
        if (pWnd && !ReportProgress(pWnd, kBarLoop, int(progress / limit))) return hDIB;
        if (pass % 2 == 1 && n == 256)
            clusters.SplitWideClusters();
        else
            clusters.MergeNearestClusters();
    }
    return BuildClusterIndexDIB(clusters, colours, lp, nWidth, nHeight, pWnd);
}

void CongressIndexDIB(CWnd* pWnd, HDIB hDIB, int nColors) {
    if (!hDIB) return;
    CDWordArray usedColors, usedCounts;
    CWordArray usedIndices;
    GetTrueColorIndex(usedColors, usedCounts, usedIndices, hDIB);
    const int used = int(usedColors.GetSize());
    if (used == 0) return;
    std::vector<DWORD> colours(static_cast<size_t>(used)), weights(static_cast<size_t>(used));
    for (int k = 0; k < used; ++k) {
        colours[size_t(k)] = usedColors[k];
        weights[size_t(k)] = usedCounts[k];
    }
    CColorClustering clusters(colours, weights);
    for (DWORD c : colours)
        clusters.AddCluster(GetRValue(c), GetGValue(c), GetBValue(c));

    const bool automatic = nColors <= 1;
    const int64_t w = nColors;
    const int64_t cap = PassCap(used);
    int64_t pass = 0, progress = 0;
    for (;;) {
        ++pass;
        progress += 100;
        if (pass > cap) break;
        AssignColorsToClusters(clusters, weights, pWnd);
        const int64_t n = clusters.Count();
        const int64_t limit = n > w ? 2 * (n - w) : 2 * n;
        if (pass > limit && (automatic || n <= w)) break;
        if (n <= 1) {
            clusters.SplitWideClusters();
            break;
        }
        if (!automatic && n < w) break;
        if (pWnd && !ReportProgress(pWnd, kBarLoop, int(progress / limit))) break;
        if (!automatic && n < w / 2) {
            clusters.SplitWideClusters();
            continue;
        }
        if (pass % 2 == 0) {
            clusters.MergeNearestClusters();
            continue;
        }
        if (automatic || n <= w)
            clusters.SplitWideClusters();
        else
            clusters.MergeNearestClusters();
    }

    const int n = clusters.Count();
    if (n >= used) return;
    clusters.Assign();
    int table[256] = {};
    for (int k = 0; k < used; ++k)
        table[usedIndices[k]] = std::max(0, clusters.ClusterOf(size_t(k)));
    RGBQUAD palette[256] = {};
    for (int k = 0; k < n && k < 256; ++k) {
        const DWORD c = clusters.At(k).centre;
        palette[k] = RGBQUAD{BYTE(CentreBlue(c)), BYTE(CentreGreen(c)), BYTE(CentreRed(c)), 0};
    }
    RewriteIndexColor(hDIB, palette, table, std::min(n, 256));
}
