// CHintWnd: a small bordered yellow popup showing one line of text next to the pointer (the
// measuring tools' results). It hides itself when the pointer comes over it.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/wnd.h"

class CHintWnd : public CWnd {
public:
    CHintWnd();

    // A disabled bordered popup of 10 x 20 at (0, 0), owned by the window given (or none).
    int OwnCreate(CWnd* owner);
    // Stores the text and sizes the window to it.
    void SetNewHintString(CString& text);
    // Shows the window at (x, y) without activating it; the main window stays active.
    void MoveWindow(int x, int y);

    int m_nWidth = 0;
    int m_nHeight = 0;
    CString m_strHint;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
