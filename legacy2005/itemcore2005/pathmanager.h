// Stand-in for the path manager of the outside routing library: it keeps each element's tool-path
// outline and a mark that the outline needs recomputing. The drawing tells it of every change to
// an element and stores its per-element data in the document body; nothing it returns is relied
// on.
#pragma once

#include <map>

#include "ringcore/model/ringarray.h"

class CArchive;

namespace itemcore2005 {

class CPathManager {
public:
    CPathManager();
    ~CPathManager();
    CPathManager(const CPathManager&) = delete;
    CPathManager& operator=(const CPathManager&) = delete;

    // Copies the path data of element src of the drawing that owns from into this manager under
    // element dest.
    void CopyPathtoDest(CPathManager* from, int src, int dest);
    // The element's path becomes the given outline; its dirty mark is cleared.
    void RecalcPath(int id, CRingArray& rings);
    void MoveEle(int id, double dx, double dy);
    void SetEleDirty(int id);
    void DeletePath(int id);
    // The element's path data in the body: what WriteEle writes, ReadEle reads back. A short or
    // inconsistent record ends the body (CBodyEnd) and leaves the element without path data.
    void WriteEle(CArchive& ar, int id);
    void ReadEle(CArchive& ar, int id, int version);

    // What the manager holds, for the drawing's callers and tests.
    int HasPath(int id) const { return m_paths.count(id) ? 1 : 0; }
    int IsEleDirty(int id) const;
    const CRingArray* GetPath(int id) const;
    int GetPathCount() const { return int(m_paths.size()); }
    void RemoveAll() { m_paths.clear(); }

private:
    struct Path {
        CRingArray rings;
        int dirty = 0;
    };
    Path& At(int id);
    std::map<int, Path> m_paths;
};

} // namespace itemcore2005
