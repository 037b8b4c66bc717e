// What the drawing view asks of the main window: the current tool, the mode, and the drawing
// that holds cut and copied elements. The main frame is one; a test may set up another.
#pragma once

#include <memory>

class CDrawBook;
class CWnd;

namespace quorel6 {

class CToolBox;
struct CFrameState;

class CToolHost {
public:
    virtual ~CToolHost() = default;
    virtual CToolBox& Tools() = 0;
    // Elements cut or copied, kept in the program (pasting takes them from here); null before
    // the first copy.
    virtual std::unique_ptr<CDrawBook>& ClipboardDrawing() = 0;
};

// The main window of the thread as a tool host, or NULL.
CToolHost* FindToolHost();

} // namespace quorel6
