// The display: shows the windows of platform/ui as Qt widgets on the GUI thread (the thread that
// makes the Display, with a QApplication) and feeds their input back as messages. ui stays the
// source of truth: widgets follow the windows' geometry, visibility, enabling, text, z-order and
// top-most flag, and show each window's surface, with the caret drawn over it.
//
// Top-level windows become top-level widgets showing the client area (tool windows as Qt::Tool,
// disabled popups without a caption, the hint popups, as Qt::ToolTip shown without activation,
// other windows without a caption frameless, top-most ones on top); edits (multi-line ones as
// plain-text widgets), buttons, statics, combo and list boxes become the matching Qt widgets,
// which show the control's state and pass their input to the control; a tab control (a property
// sheet's) becomes a tab widget under the sheet's pages, a click on a tab selecting it in ui;
// owner-drawn controls and every other window show their surface. Windows of worker threads are
// shown the same way, their input posted to their own thread; of their surface they show the copy
// the worker made when it last finished drawing (platform::ui::ShownSurface), never the pixels it
// may be drawing meanwhile.
//
// While it lives, every ui pump of the GUI thread takes Qt's events when its queue is empty (and
// then brings the widgets up to date); the user's moves and resizes of a top-level widget come
// back as SetWindowPos (WM_MOVE, WM_SIZE); message boxes and the file, colour, font and print
// dialogs are Qt dialogs on the GUI thread (a worker waits for the answer); the clipboard's text
// goes to QClipboard in UTF-8; the thread's cursor is the widgets' cursor (a resource cursor read
// from its file); the screen rectangle is the primary screen's.
#pragma once

#include <memory>

#include "platform/base/wintypes.h"

class QWidget;

namespace platform::qt {

class Display {
public:
    Display();
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The widget showing a window (after the display caught up with it), or NULL.
    QWidget* WidgetOf(HWND hWnd) const;
    HWND WindowOf(const QWidget* widget) const;
    // Takes Qt's events and brings the widgets up to date now (the pumps do this by themselves).
    void Refresh();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::qt
