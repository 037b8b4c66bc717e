// Ring nesting cluster by cluster: a sweep over the ring boxes by their left sides joins the
// rings whose boxes touch (union-find), and each cluster of two or more rings goes to
// GetPropInOut alone, its rings in set order.
#include "drawbook/output/ringclusters.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

void GetClusterPropInOut(const CRingArray& rings, CWordArray& depth, int* parent) {
    const int n = rings.GetRingNumbers();
    bool empty = false;
    for (int i = 0; i < n && !empty; ++i)
        empty = rings.GetRingFigureNumber(i) == 0;
    if (n < 3 || empty) {
        // Copies would drop a ring without figures: the whole set then goes as it is.
        GetPropInOut(rings, depth, parent);
        return;
    }
    std::vector<CDRect> box(static_cast<size_t>(n));
    CFigureArray figures;
    for (int i = 0; i < n; ++i) {
        rings.GetRing(figures, i);
        box[size_t(i)] = figures.GetOutRect();
        box[size_t(i)].InflateRect(1e-6, 1e-6);
    }
    std::vector<int> root(static_cast<size_t>(n));
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int a) {
        while (root[size_t(a)] != a)
            a = root[size_t(a)] = root[size_t(root[size_t(a)])];
        return a;
    };
    std::vector<int> byLeft(root);
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) {
        return box[size_t(a)].left < box[size_t(b)].left ||
               (box[size_t(a)].left == box[size_t(b)].left && a < b);
    });
    std::vector<int> open;
    for (int i : byLeft) {
        const CDRect& b = box[size_t(i)];
        std::erase_if(open, [&](int j) { return box[size_t(j)].right < b.left; });
        for (int j : open)
            if (box[size_t(j)].top <= b.bottom && b.top <= box[size_t(j)].bottom)
                root[size_t(find(i))] = find(j);
        open.push_back(i);
    }
    std::vector<std::vector<int>> clusters(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        clusters[size_t(find(i))].push_back(i);
    std::vector<WORD> words(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        parent[i] = -1;
    for (const std::vector<int>& cluster : clusters) {
        if (cluster.size() < 2) continue;
        CRingArray part;
        for (int i : cluster) {
            rings.GetRing(figures, i);
            part.AddNewRing(figures);
        }
        CWordArray partDepth;
        std::vector<int> partParent(cluster.size() + 1, -1);
        GetPropInOut(part, partDepth, partParent.data());
        for (size_t k = 0; k < cluster.size(); ++k) {
            words[size_t(cluster[k])] = k < size_t(partDepth.GetSize()) ? partDepth[INT_PTR(k)] : 0;
            const int p = partParent[k];
            parent[cluster[k]] = p >= 0 ? cluster[size_t(p)] : -1;
        }
    }
    depth.RemoveAll();
    depth.SetSize(0, 8);
    for (int i = 0; i < n; ++i)
        depth.Add(words[size_t(i)]);
}
