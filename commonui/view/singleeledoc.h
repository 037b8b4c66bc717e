// CSingleEleDoc: the document of the editor programs that hold one drawing. It adds the drawing
// and its undo journal (tied to each other at construction) to the document base, answers the
// document-level questions of the view and the output code, and offers the editing steps that
// add a picture, a ring set or a table.
#pragma once

#include "commonui/view/basedoc.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/undoredo.h"
#include "platform/base/globalmem.h"

class CRingArray;
struct tagELEATTRIBUTE;

class CSingleEleDoc : public CBaseDoc {
    DECLARE_DYNCREATE(CSingleEleDoc)
public:
    CSingleEleDoc();
    // The journal goes first, then the drawing, then the base.
    ~CSingleEleDoc() override;

    void Serialize(CArchive&) override {}
    BOOL OnNewDocument() override;

    // The rectangle around the elements of the page.
    CDRect GetAllOutRect(int page) override;
    int GetMaxPageNumber() override { return 1; }
    void ResetFirstSel(int id) override;
    // The drawing's engraving output with the page rectangle.
    void WriteGraveFile(CFile& file, CMatric* matrix, tagCUTTERPARA& device, int page, int pass, int laser,
                        int selectedOnly, int mode) override;

    // Each marks the document modified and repaints every view (hint 2); the element id, or -1
    // when nothing was added.
    int AddImage(HDIB dib, CDRect& place, int page);
    int AddResultRing(CRingArray& rings, tagELEATTRIBUTE& attr, int page);
    // One undo step (an element added); the element id, or -1.
    int AddNewTable(CDPoint& position, CDSize& size, int rows, int columns, double lineWidth, CDPoint origin,
                    double scale, int page);

    // One undo step around the drawing's split of the selection by the rings; 0 (nothing changed)
    // when nothing is selected, else 1.
    int SplitSlctEle(CRingArray& rings, CDPoint& origin, double scale, int page);

    // The older document format: 1 when the file starts with its signature (string 44046), else
    // 0; the file is left behind the signature's bytes.
    int IsKZ5File(CFile& file);
    // Reads the rest of such a file into this document: page, grid and snap values replaced,
    // elements added; always 1. It neither marks the document modified nor repaints.
    int ReadOldKz5(CFile& file);

    CDrawBook m_drawBook;
    CUndoRedo m_undoRedo;
};
