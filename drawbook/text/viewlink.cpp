// The text set's messages to its view. Until the view class exists they go to a handler that
// tests set; with the view they become the view window's SendMessage and the document's
// UpdateAllViews.
#include "drawbook/text/viewlink.h"

#include <utility>

namespace {
std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)>& Handler() {
    static std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)> handler;
    return handler;
}
} // namespace

LRESULT textview::Send(CView* view, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!view || !Handler()) return 0;
    return Handler()(view, message, wParam, lParam);
}

void textview::SetHandler(std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)> handler) {
    Handler() = std::move(handler);
}
