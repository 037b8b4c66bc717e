/*
 * Applies the document-level edits of a single drawing. Each adder first stores the content in the
 * drawing's set for its kind, then registers an element from the set's index and the content's
 * index in that set; a refusal by the set ends the call before anything is marked or repainted.
 * The table and split edits also run between StartANewUndo and EndANewUndo of the journal, which
 * the constructor ties to the drawing.
 */
#include "commonui/view/singleeledoc.h"

#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tableset.h"
#include "platform/ui/input.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

IMPLEMENT_DYNCREATE(CSingleEleDoc, CBaseDoc)

CSingleEleDoc::CSingleEleDoc() {
    m_drawBook.SetUndoRedo(&m_undoRedo);
    m_undoRedo.SetRelCollect(&m_drawBook);
}

// Members are destroyed in reverse order of declaration, so the order of m_drawBook and m_undoRedo
// in the class decides which of the two tied objects goes first.
CSingleEleDoc::~CSingleEleDoc() = default;

BOOL CSingleEleDoc::OnNewDocument() {
    // Reduces the base's result to exactly 0 or 1.
    return CBaseDoc::OnNewDocument() ? 1 : 0;
}

CDRect CSingleEleDoc::GetAllOutRect(int page) {
    return m_drawBook.GetAllOutRect(page);
}

void CSingleEleDoc::ResetFirstSel(int id) {
    m_drawBook.ResetFirstSel(id);
}

int CSingleEleDoc::AddImage(HDIB dib, CDRect& place, int page) {
    CImageSet* images = m_drawBook.GetImageSet();
    if (!images) return -1;
    const int index = images->AddAnImage(dib, place, page);
    if (index < 0) return -1;
    const int id = m_drawBook.AddAnEle(m_drawBook.GetImageSetIndex(), index, page);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, 2, nullptr);
    return id;
}

int CSingleEleDoc::AddResultRing(CRingArray& rings, tagELEATTRIBUTE& attr, int page) {
    CGraphSet* graphs = m_drawBook.GetGraphSet(); // made on first use
    if (!graphs) return -1;
    CDRect outer = rings.GetOutRect();
    const int index = graphs->AddRingArray(page, rings, outer, &attr, 1);
    if (index < 0) return -1;
    const int id = m_drawBook.AddAnEle(m_drawBook.GetGraphSetIndex(), index, page);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, 2, nullptr);
    return id;
}

int CSingleEleDoc::AddNewTable(CDPoint& position, CDSize& size, int rows, int columns, double lineWidth,
                               CDPoint origin, double scale, int page) {
    CTableSet* tables = m_drawBook.GetTableSet();
    if (!tables) return -1;
    const int index = tables->AddAnTable(position, size, rows, columns, lineWidth, page);
    if (index < 0) return -1;
    SetModifiedFlag(TRUE);
    // Opened only after the set has taken the table, so a refused table leaves no empty step in
    // the journal.
    m_undoRedo.StartANewUndo(origin, scale);
    const int id = m_drawBook.AddAnEle(m_drawBook.GetTableSetIndex(), index, page);
    // A negative id records nothing, yet the step is still closed below.
    if (id >= 0) m_undoRedo.AddUndo(1, 0, id, page);
    m_undoRedo.EndANewUndo();
    UpdateAllViews(nullptr, 2, nullptr);
    return id;
}

void CSingleEleDoc::WriteGraveFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device, int page, int pass,
                                   int laser, int selectedOnly, int mode) {
    CDRect area;
    GetPageRect(&area);
    m_drawBook.WriteGraveFile(file, matrix, area, device, page, pass, laser, selectedOnly, mode);
}

int CSingleEleDoc::SplitSlctEle(CRingArray& rings, CDPoint& origin, double scale, int page) {
    // Tested before the step is opened, so an empty selection leaves the journal and the modified
    // flag alone.
    if (m_drawBook.GetSelEleNumbers() == 0) return 0;
    CWaitCursor wait;
    m_undoRedo.StartANewUndo(origin, scale);
    m_drawBook.SplitSlctEle(page, rings);
    m_undoRedo.EndANewUndo();
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr, 2, nullptr);
    return 1;
}
