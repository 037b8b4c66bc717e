// Qt input as ui messages: keys through a Qt::Key to VK table, text and the input method's
// committed strings as GBK WM_CHAR bytes (lead byte first), the mouse with MK flags in client
// coordinates, the wheel as +-120 per notch in screen coordinates.
#pragma once

#include <string>

#include <Qt>
#include <QPoint>
#include <QString>

#include "platform/base/wintypes.h"

class QEvent;
class QWidget;

namespace platform::qt {

// The VK code of a Qt key (keypad keys with Qt::KeypadModifier), 0 for a key without one.
UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

std::string ToGbk(const QString& text);
QString FromGbk(const char* text);

// The window and its parents up to its top-level window are enabled: it takes input (a window
// under a modal dialog does not).
bool TakesInput(HWND hWnd);

// The MK_* flags of buttons and modifiers.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Turns the input events of the widget showing hWnd into messages posted to hWnd's thread.
// Modifier keys held with an event are posted as their own key-down or key-up first, so that
// GetKeyState matches the message. The GUI thread owns one.
class InputTranslator {
public:
    // True when the event was input (posted, or dropped for a disabled window).
    bool Translate(HWND hWnd, QWidget* widget, QEvent* event);
    // Messages posted since the last call.
    bool TakePosted();

private:
    void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PostText(HWND hWnd, const QString& text);
    void SyncModifiers(HWND hWnd, Qt::KeyboardModifiers modifiers, int exceptKey);
    // The mouse over a child window's caption or frame: WM_NC* messages with the hit-test code
    // and the screen point, from a press there until its release.
    bool NonClientMouse(HWND hWnd, QEvent* event, QPoint client);
    HWND m_ncPressed = nullptr;
    bool m_shift = false, m_control = false, m_alt = false;
    int m_wheelRest = 0;
    bool m_posted = false;
};

} // namespace platform::qt
