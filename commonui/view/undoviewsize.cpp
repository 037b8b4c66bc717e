/*
 * Keeps view scales and origins in a ring that undo and redo walk with m_nCurrent, bounded by
 * m_nOldest and m_nNewest; m_nOldest stays -1 until the ring first wraps.
 */
#include "commonui/view/undoviewsize.h"

CUndoViewSize::CUndoViewSize() : m_pScales(new double[64]()), m_pOrigins(new CDPoint[64]) {}

CUndoViewSize::~CUndoViewSize() {
    delete[] m_pScales;
    delete[] m_pOrigins;
}

void CUndoViewSize::AddANewViewSize(double scale, CDPoint origin) {
    if (m_nCurrent == -1) {
        m_nCurrent = 0;
    } else {
        const int old = m_nCurrent;
        ++m_nCurrent;
        // After the wrap the slot ahead of the new entry becomes the oldest: with current 0 and
        // oldest 1, the next pair overwrites slot 1 and the oldest moves to 2.
        if (m_nOldest != -1) m_nOldest = (old + 2) % m_nCapacity;
        if (m_nCurrent == m_nCapacity) {
            m_nCurrent = 0;
            m_nOldest = 1;
        }
    }
    m_nNewest = m_nCurrent;
    m_pScales[m_nCurrent] = scale;
    m_pOrigins[m_nCurrent] = origin;
}

void CUndoViewSize::Fetch(double& scale, CDPoint& origin) const {
    if (m_pScales[m_nCurrent] > 0.00001) {
        scale = m_pScales[m_nCurrent];
        origin = m_pOrigins[m_nCurrent];
    }
}

void CUndoViewSize::DoUndo(double& scale, CDPoint& origin) {
    if (m_nCurrent == -1 || m_nCurrent == m_nOldest) return;
    --m_nCurrent;
    if (m_nCurrent == -1) {
        if (m_nOldest == -1) return;
        m_nCurrent = m_nCapacity - 1;
    }
    Fetch(scale, origin);
}

void CUndoViewSize::DoRedo(double& scale, CDPoint& origin) {
    if (m_nNewest == -1 || m_nNewest == m_nCurrent) return;
    ++m_nCurrent;
    if (m_nCurrent == m_nCapacity) m_nCurrent = 0;
    Fetch(scale, origin);
}
