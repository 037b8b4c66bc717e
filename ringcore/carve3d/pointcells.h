// Plan points bucketed in square cells, to find the points near a given one without a scan.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geombase/dpoint.h"

// Ids of plan points by cell. Points with a non-finite coordinate are not kept (they equal
// nothing and are at no finite distance).
class PointCells {
public:
    explicit PointCells(double cell) : m_cell(cell) {}

    void Add(const CDPoint& p, uint32_t id) {
        uint64_t key;
        if (KeyOf(p, key)) m_cells[key].push_back(id);
    }
    // The list of the cell of p (none for a non-finite point).
    std::vector<uint32_t>* Own(const CDPoint& p) {
        uint64_t key;
        if (!KeyOf(p, key)) return nullptr;
        auto it = m_cells.find(key);
        return it == m_cells.end() ? nullptr : &it->second;
    }
    // Calls f on the lists of the cells that the box of half side reach about p touches, which
    // hold every kept point within reach of p in x and in y.
    template <class F> void Near(const CDPoint& p, double reach, F f) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        int64_t x0 = Cell(p.x - reach), x1 = Cell(p.x + reach), y0 = Cell(p.y - reach),
                y1 = Cell(p.y + reach);
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y) {
                auto it = m_cells.find(Key(x, y));
                if (it != m_cells.end()) f(it->second);
            }
    }

private:
    struct Mix {
        size_t operator()(uint64_t k) const noexcept {
            k = (k ^ (k >> 30)) * 0xBF58476D1CE4E5B9ull;
            k = (k ^ (k >> 27)) * 0x94D049BB133111EBull;
            return size_t(k ^ (k >> 31));
        }
    };
    // Far cells are clamped together: they only share a list.
    int64_t Cell(double v) const {
        double c = std::floor(v / m_cell);
        return c > 1e9 ? int64_t(1e9) : (c < -1e9 ? int64_t(-1e9) : int64_t(c));
    }
    static uint64_t Key(int64_t x, int64_t y) {
        return (uint64_t(x) & 0xFFFFFFFFull) << 32 | (uint64_t(y) & 0xFFFFFFFFull);
    }
    bool KeyOf(const CDPoint& p, uint64_t& key) const {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        key = Key(Cell(p.x), Cell(p.y));
        return true;
    }
    double m_cell;
    std::unordered_map<uint64_t, std::vector<uint32_t>, Mix> m_cells;
};
