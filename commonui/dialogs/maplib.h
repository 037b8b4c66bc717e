// The graph-library browser's thumbnail list: one 48 x 48 item per entry of a symbol library
// (a suite font file's symbol glyphs) or a user library, drawn as a thumbnail, and dragged out
// onto windows that take library drops.
#pragma once

#include "geombase/drect.h"
#include "platform/base/cstring.h"
#include "platform/ui/draglist.h"

// The messages of library drags and of the browser (numbers fixed: the main program's windows
// answer them).
enum : UINT {
    WM_DELETELEGEND = 0x401,   // list to its dialog: the Delete key was pressed
    WM_MAPLIBDRAG = 0x411,     // lParam CDPoint* cursor (screen) or 0: non-zero takes drops
    WM_MAPLIBDROP = 0x412,     // wParam the list's entry count, lParam tagMAPLIBDROPINFO*
    WM_MAPLIBDRAGGING = 0x413, // lParam CDRect* outline: drawn inverting, the same call erases it
};

// Library kinds: symbol glyphs turned upright, symbol glyphs as stored, a user library.
enum { MAPLIB_SYMBOL_UPRIGHT = 0, MAPLIB_SYMBOL = 1, MAPLIB_USER = 2 };

// What a drop hands over; the sender owns it, valid while WM_MAPLIBDROP is handled.
struct tagMAPLIBDROPINFO {
    CString strPath;    // folder joined with the library's file name
    CString strType;    // display name of the library type
    CString strLibName; // display name of the library
    int nIndex;         // the entry, from 0
    int nWidth;         // whole millimetres
    int nHeight;
    int nEqual; // 1 when width equals height
    int nKind;
    int x, y; // cursor at the drop, screen pixels
};

// What the list asks its parent for when a drag begins (the browser implements it); other
// parents give 64 x 64 mm.
class CMapLibSizeSource {
public:
    virtual void GetItemWH(int& width, int& height) = 0;

protected:
    ~CMapLibSizeSource() = default;
};

class CRingArray;

class CMapLibListBox : public CDragListBox {
    DECLARE_DYNCREATE(CMapLibListBox)
public:
    CMapLibListBox();
    ~CMapLibListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    BOOL BeginDrag(CPoint pt) override;
    UINT Dragging(CPoint pt) override;
    void Dropped(int nSrcIndex, CPoint pt) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Reads entry index of the library into rings (rings added); FALSE when it cannot be read.
    BOOL ReadEntry(int index, CRingArray& rings) const;

    CString m_strPath;     // library folder
    CString m_strFileName; // library file, relative to the folder
    int m_nKind = MAPLIB_USER;
    int m_nWidth = 64, m_nHeight = 64; // of the entry being dragged, whole millimetres
    CString m_strType, m_strLibName;
    // The drag outline: shown or not, the window showing it, and where.
    int m_bShowRect = 0;
    HWND m_hShowWnd = nullptr;
    CDRect m_rtOutline;

private:
    void EraseOutline();
};

// The library's file: folder joined with file name.
CString MapLibFilePath(const CString& folder, const CString& file);
