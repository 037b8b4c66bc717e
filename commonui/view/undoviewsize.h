// CUndoViewSize: the drawing view's history of (show scale, client origin) pairs behind the
// previous-view and next-view commands. A ring of 64 entries, reused after the 64th.
#pragma once

#include "geombase/dpoint.h"

class CUndoViewSize {
public:
    CUndoViewSize();
    ~CUndoViewSize();
    CUndoViewSize(const CUndoViewSize&) = delete;
    CUndoViewSize& operator=(const CUndoViewSize&) = delete;

    // Stores the pair after the current one; what could have been redone is forgotten.
    void AddANewViewSize(double scale, CDPoint origin);
    int CanUndo() const { return m_nCurrent != -1 && m_nCurrent != m_nOldest; }
    int CanRedo() const { return m_nNewest != -1 && m_nNewest != m_nCurrent; }
    // The previous and next pair; the arguments are left alone when there is none (or the
    // stored scale is not above 0.00001).
    void DoUndo(double& scale, CDPoint& origin);
    void DoRedo(double& scale, CDPoint& origin);

private:
    void Fetch(double& scale, CDPoint& origin) const;

    int m_nCapacity = 64;
    double* m_pScales;
    CDPoint* m_pOrigins;
    int m_nNewest = -1;
    int m_nOldest = -1;
    int m_nCurrent = -1;
};
