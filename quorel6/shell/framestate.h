// What the main frame answers and relays for the views, until the palette and font bars come:
// the current colour index and line width (0x44A-0x44C), the text settings (0x421, 0x422) and
// the last character shown (0x428); and the relay of the bars' change messages to the active
// view, unchanged and synchronously, with nothing sent while no document window is open.
#pragma once

#include "drawbook/text/wordinfo.h"
#include "geombase/drect.h"
#include "platform/base/wintypes.h"

class CDrawBook;
class CWnd;

namespace quorel6 {

// Whether the frame relays the message to the active view: 0x407, 0x408, 0x40B, 0x410, 0x435,
// 0x436 and 0x450.
bool IsRelayedMessage(UINT message);
// Sends the message to the view and gives its answer; 0 without a view.
LRESULT RelayToView(CWnd* view, UINT message, WPARAM wParam, LPARAM lParam);

struct CFrameState {
    CFrameState();

    // 0x44A: the colour of the current index in the drawing's table (black without one).
    COLORREF CurrentColour(const CDrawBook* drawing) const;
    // Answers the frame's own messages (0x44A-0x44C, 0x421, 0x422, 0x428); FALSE for others.
    BOOL Answer(UINT message, WPARAM wParam, LPARAM lParam, const CDrawBook* drawing, LRESULT& result);

    int colourIndex = 0;
    double lineWidth = 0.0;
    EDITINFO text{};
    UINT shownCode = 0;
    CDRect shownRect;
};

} // namespace quorel6
