// What the text commands ask of the view and tell it: the private messages sent to the view
// (answered before the call returns) and the refresh of the document's views.
#pragma once

#include <functional>

#include "platform/base/wintypes.h"

class CView;
class CRect;

namespace textview {
inline constexpr UINT kGetFontInfo = 0x422; // wParam: EDITINFO* to fill with the font and colour
inline constexpr UINT kGetPageInfo = 0x423; // wParam: CDRect* that receives the page rectangle
inline constexpr UINT kUpdateViews = 0;     // stands for the document's UpdateAllViews (wParam hint,
                                            // lParam CRect* or 0)

// Sends message to the view's window; 0 without a view.
LRESULT Send(CView* view, UINT message, WPARAM wParam, LPARAM lParam);
// Until the view class lands the messages go to this handler (tests set it); null drops them.
void SetHandler(std::function<LRESULT(CView*, UINT, WPARAM, LPARAM)> handler);
} // namespace textview
