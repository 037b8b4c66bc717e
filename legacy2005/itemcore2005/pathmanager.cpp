// The path manager stand-in. Its body record per element: int32 dirty mark (0 or 1), then the
// outline as a ring-set document record.
#include "legacy2005/itemcore2005/pathmanager.h"

#include "drawbook/model/bodyio.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace itemcore2005 {

// Keeps an outline and a dirty mark per element id in a map, and copies, moves, stores and reloads
// them. Methods that set data go through At, which creates a missing entry, while queries use find
// and so never add one. An id without an entry counts as dirty, both when asked and when written.
CPathManager::CPathManager() = default;
CPathManager::~CPathManager() = default;

// A new entry starts with an empty outline and a clean mark.
CPathManager::Path& CPathManager::At(int id) {
    return m_paths[id];
}

void CPathManager::CopyPathtoDest(CPathManager* from, int src, int dest) {
    if (!from) return;
    auto found = from->m_paths.find(src);
    // A source without path data clears the destination, so no old outline survives the copy.
    if (found == from->m_paths.end()) {
        m_paths.erase(dest);
        return;
    }
    if (from == this && src == dest) return;
    Path copy;
    copy.rings.Add(found->second.rings);
    copy.dirty = found->second.dirty;
    Path& to = At(dest);
    to.rings.RemoveAll();
    to.rings.Add(copy.rings);
    to.dirty = copy.dirty;
}

void CPathManager::RecalcPath(int id, CRingArray& rings) {
    Path& p = At(id);
    // The caller may pass this entry's own outline, which RemoveAll would empty before it could be
    // added back.
    if (&p.rings != &rings) {
        p.rings.RemoveAll();
        p.rings.Add(rings);
    }
    p.dirty = 0;
}

// The dirty mark is left as it was.
void CPathManager::MoveEle(int id, double dx, double dy) {
    auto found = m_paths.find(id);
    if (found != m_paths.end()) found->second.rings.MoveGraph(dx, dy, 0);
}

void CPathManager::SetEleDirty(int id) {
    At(id).dirty = 1;
}

void CPathManager::DeletePath(int id) {
    m_paths.erase(id);
}

int CPathManager::IsEleDirty(int id) const {
    auto found = m_paths.find(id);
    return found == m_paths.end() || found->second.dirty ? 1 : 0;
}

const CRingArray* CPathManager::GetPath(int id) const {
    auto found = m_paths.find(id);
    return found == m_paths.end() ? nullptr : &found->second.rings;
}

void CPathManager::WriteEle(CArchive& ar, int id) {
    auto found = m_paths.find(id);
    if (found == m_paths.end()) {
        // No path yet: an empty outline, marked for recalculation.
        CRingArray none;
        body::WriteInt(ar, 1);
        none.WriteToFile(ar);
        return;
    }
    body::WriteInt(ar, found->second.dirty ? 1 : 0);
    found->second.rings.WriteToFile(ar);
}

void CPathManager::ReadEle(CArchive& ar, int id, int) {
    const int dirty = body::ReadInt(ar);
    if (dirty != 0 && dirty != 1) throw CBodyEnd{};
    // Reading into a local first means a bad record throws before the map is touched.
    Path read;
    try {
        read.rings.ReadFromFile(ar);
    } catch (CArchiveException&) {
        throw CBodyEnd{};
    }
    read.dirty = dirty;
    Path& to = At(id);
    to.rings.RemoveAll();
    to.rings.Add(read.rings);
    to.dirty = read.dirty;
}

} // namespace itemcore2005
