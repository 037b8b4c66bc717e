/*
 * Holds the current drawing and text settings on behalf of the views and answers their queries.
 * Answer handles the messages that read or change this state, while IsRelayedMessage picks out
 * those that RelayToView passes on to a view. CurrentColour looks the index up in whichever
 * drawing the caller supplies, as no drawing is kept here.
 */
#include "quorel6/shell/framestate.h"

#include "commonui/view/viewmessages.h"
#include "drawbook/model/drawbook.h"
#include "platform/ui/wnd.h"

namespace quorel6 {

namespace {

enum : UINT {
    WM_FONTINFOCHANGED = 0x407,
    WM_FONTSTYLECHANGED = 0x408,
    WM_GRAPHPARACHANGED = 0x40B,
    WM_FONTTYPECHANGED = 0x410,
    WM_ALIGNSTYLECHANGED = 0x435,
    WM_TEXTARRANGECHANGED = 0x436,
    WM_FONTSAMPLE = 0x450,
};

} // namespace

bool IsRelayedMessage(UINT message) {
    switch (message) {
    case WM_FONTINFOCHANGED:
    case WM_FONTSTYLECHANGED:
    case WM_GRAPHPARACHANGED:
    case WM_FONTTYPECHANGED:
    case WM_ALIGNSTYLECHANGED:
    case WM_TEXTARRANGECHANGED:
    case WM_FONTSAMPLE:
        return true;
    default:
        return false;
    }
}

LRESULT RelayToView(CWnd* view, UINT message, WPARAM wParam, LPARAM lParam) {
    // A view object whose window does not exist counts as no view.
    if (!view || !view->m_hWnd) return 0;
    return view->SendMessage(message, wParam, lParam);
}

CFrameState::CFrameState() {
    // The drawing's default font in every slot, 10 millimetres high and wide.
    for (int s = 0; s < 4; ++s) {
        text.font[s] = 0;
        text.fonts[s].kind = -1;
    }
    text.height = 10.0;
    text.width = 10.0;
}

COLORREF CFrameState::CurrentColour(const CDrawBook* drawing) const {
    // The index may not fit the drawing at hand: index 9 in a table of 8 colours gives black.
    if (drawing && colourIndex >= 0 && colourIndex < drawing->GetRGBColorNumbers())
        return drawing->GetRGBColor(colourIndex);
    return RGB(0, 0, 0);
}

BOOL CFrameState::Answer(UINT message, WPARAM wParam, LPARAM lParam, const CDrawBook* drawing,
                         LRESULT& result) {
    // The result is cleared even when the message turns out not to be handled.
    result = 0;
    switch (message) {
    case WM_GETCURCOLOR:
        result = LRESULT(CurrentColour(drawing));
        return TRUE;
    case WM_GETCURATTRA:
        result = colourIndex;
        return TRUE;
    case WM_GETCURATTRB:
        // A double cannot be returned whole in the integer result, so it is written through the
        // pointer in wParam.
        if (wParam) *reinterpret_cast<double*>(wParam) = lineWidth;
        return TRUE;
    case WM_SETFONTINFO:
        // The whole struct is stored, position fields included, but WM_GETFONTINFO never hands
        // those out.
        if (lParam) text = *reinterpret_cast<const EDITINFO*>(lParam);
        return TRUE;
    case WM_GETFONTINFO:
        if (lParam) {
            // The text set keeps its position fields; only the attributes are the frame's.
            EDITINFO* out = reinterpret_cast<EDITINFO*>(lParam);
            // The copy must be taken before the assignment overwrites the caller's position
            // fields.
            const EDITINFO keep = *out;
            *out = text;
            out->pos = keep.pos;
            out->page = keep.page;
            out->block = keep.block;
            out->column = keep.column;
            out->row = keep.row;
            out->chunk = keep.chunk;
            out->record = keep.record;
        }
        return TRUE;
    case WM_SHOWCHARINFO:
        shownCode = UINT(wParam);
        // Without a rectangle the earlier one stays, though the code has changed.
        if (lParam) shownRect = *reinterpret_cast<const CDRect*>(lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace quorel6
