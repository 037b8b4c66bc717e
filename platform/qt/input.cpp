/*
 * Turns Qt key, text, mouse and wheel events into window messages and posts them to the window
 * they belong to. Translate is the entry: it swallows events of windows that take no input, brings
 * the tracked Shift, Control and Alt state in line with a key, mouse or wheel event, and then
 * posts the event's own message. That order matters, because the receiver learns of a modifier
 * from the messages queued before. State carried from event to event is the held modifiers, the
 * unfinished wheel turn, the window whose caption was pressed and whether anything was posted.
 */
#include "platform/qt/input.h"

#include <cstring>
#include <string_view>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/base/codepage.h"
#include "platform/ui/caption.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/uitypes.h"
#include "platform/ui/wnd.h"

namespace platform::qt {
namespace {

// One row of the key tables, which are searched from the top. Several Qt keys may share a VK code,
// since Qt names the typed character where a VK code names the physical key: Key_Equal and
// Key_Plus both give VK_OEM_PLUS.
struct KeyVk {
    int key;
    UINT vk;
};
// Keys whose Qt code is not their VK code. Shifted punctuation maps to its unshifted key.
constexpr KeyVk kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};
// Keypad keys (with Qt::KeypadModifier) other than the digits.
constexpr KeyVk kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Slash, VK_DIVIDE}, {Qt::Key_Enter, VK_RETURN},
};

// Finds the style through the class name. A window or class that can't be looked up gives 0, so
// the caller sees no CS_DBLCLKS.
UINT ClassStyle(HWND h) {
    char name[256] = {};
    WNDCLASS wc{};
    if (!::GetClassName(h, name, sizeof name) || !::GetClassInfo(nullptr, name, &wc)) return 0;
    return wc.style;
}

// Packs the key data: repeat count 1, the VK code in the scan-code byte, bit 30 for "was down
// before" and bit 31 for a release. For 'A' (0x41) a first press gives 0x00410001, a repeat
// 0x40410001 and a release 0xC0410001.
LPARAM KeyLParam(UINT vk, bool down, bool repeat) {
    LPARAM l = 1 | (static_cast<LPARAM>(vk & 0xFF) << 16);
    if (repeat || !down) l |= 1L << 30;
    if (!down) l |= static_cast<LPARAM>(1UL << 31);
    // Going through DWORD clears whatever a wider LPARAM holds above bit 31.
    return static_cast<LPARAM>(static_cast<DWORD>(l));
}

} // namespace

// Climbs from the window through its parents and stops after the first one without WS_CHILD, so an
// owner above a top-level window isn't asked. One disabled window on the way is enough to refuse.
bool TakesInput(HWND h) {
    for (; h; h = ::GetParent(h)) {
        if (!::IsWindowEnabled(h)) return false;
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return true;
}

UINT VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad goes first because the same Qt key means something else there: Key_Asterisk is
    // VK_MULTIPLY on the keypad but '8' in the main table. Keypad keys not found here, such as
    // Home, fall through to the main table.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
        for (const KeyVk& k : kKeypad)
            if (k.key == qtKey) return k.vk;
    }
    // Qt's codes for letters and digits equal their ASCII and VK codes, so they need no table row.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyVk& k : kKeys)
        if (k.key == qtKey) return k.vk;
    return 0;
}

std::string ToGbk(const QString& text) {
    return platform::Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                    static_cast<size_t>(text.size())));
}

// Null and empty text both give a null QString, before the converter is called.
QString FromGbk(const char* text) {
    if (!text || !*text) return {};
    const std::u16string w = platform::GbkToUtf16(text);
    return QString::fromUtf16(w.data(), static_cast<qsizetype>(w.size()));
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) f |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// Every message of the translator goes through here, so that m_posted can't miss one.
void InputTranslator::Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    platform::ui::PostInputMessage(hWnd, message, wParam, lParam);
    m_posted = true;
}

bool InputTranslator::TakePosted() {
    const bool p = m_posted;
    m_posted = false;
    return p;
}

void InputTranslator::PostText(HWND hWnd, const QString& text) {
    // Each GBK byte becomes its own WM_CHAR: U+4E2D is posted as 0xD6, then 0xD0. The BYTE cast
    // keeps bytes from 0x80 up from being sign-extended into wParam.
    for (char c : ToGbk(text))
        Post(hWnd, WM_CHAR, static_cast<BYTE>(c), 1);
}

// Compares the event's modifiers with the tracked ones and posts a key message for each
// difference, which also catches changes made while another window had the keyboard. exceptKey is
// the key the event itself is about: Translate posts that one, and syncing it here too would post
// it twice. 0 excepts none.
void InputTranslator::SyncModifiers(HWND hWnd, Qt::KeyboardModifiers modifiers, int exceptKey) {
    struct Mod {
        bool* held;
        Qt::KeyboardModifier flag;
        int key;
        UINT vk;
    };
    const Mod mods[] = {{&m_shift, Qt::ShiftModifier, Qt::Key_Shift, VK_SHIFT},
                        {&m_control, Qt::ControlModifier, Qt::Key_Control, VK_CONTROL},
                        {&m_alt, Qt::AltModifier, Qt::Key_Alt, VK_MENU}};
    for (const Mod& m : mods) {
        if (m.key == exceptKey) continue;
        const bool want = (modifiers & m.flag) != 0;
        if (want == *m.held) continue;
        *m.held = want;
        Post(hWnd, want ? WM_KEYDOWN : WM_KEYUP, m.vk, KeyLParam(m.vk, want, false));
    }
}

bool InputTranslator::NonClientMouse(HWND hWnd, QEvent* event, QPoint client) {
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    // WS_CAPTION is made of two style bits, so the whole mask is compared; a window with just a
    // border has one of them and doesn't count.
    if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_CHILD)) return false;
    RECT cr{};
    ::GetClientRect(hWnd, &cr);
    const bool inClient =
        client.x() >= 0 && client.y() >= 0 && client.x() < cr.right && client.y() < cr.bottom;
    // After a press on the caption, points inside the client area still count as non-client until
    // the release; otherwise a drag would break off as soon as the pointer left the caption.
    if (m_ncPressed != hWnd && inClient) return false;
    auto* m = static_cast<QMouseEvent*>(event);
    const QPoint g = m->globalPosition().toPoint();
    // Non-client messages carry the screen point, unlike the client point of the ordinary mouse
    // messages.
    const LPARAM lp = platform::ui::MouseLParam(g.x(), g.y());
    // The window's own hit test when it is this thread's; a worker's is not asked across threads.
    const POINT screen{g.x(), g.y()};
    const int hit = ::GetWindowThreadProcessId(hWnd, nullptr) == ::GetCurrentThreadId()
                        ? static_cast<int>(::SendMessage(hWnd, WM_NCHITTEST, 0, lp))
                        : platform::ui::CaptionHitTest(hWnd, screen);
    const QEvent::Type t = event->type();
    const bool left = m->button() == Qt::LeftButton;
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) && left) {
        m_ncPressed = hWnd;
        Post(hWnd, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), lp);
    } else if (t == QEvent::MouseButtonRelease && left) {
        m_ncPressed = nullptr;
        Post(hWnd, WM_NCLBUTTONUP, static_cast<WPARAM>(hit), lp);
    } else if (t == QEvent::MouseMove) {
        Post(hWnd, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), lp);
    }
    // Also true when nothing was posted, as for a right press on the caption: the event must not
    // go on as a client message.
    return true;
}

bool InputTranslator::Translate(HWND hWnd, QWidget* widget, QEvent* event) {
    const QEvent::Type t = event->type();
    const bool key = t == QEvent::KeyPress || t == QEvent::KeyRelease;
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
                       t == QEvent::MouseButtonDblClick || t == QEvent::MouseMove;
    const bool wheel = t == QEvent::Wheel;
    const bool im = t == QEvent::InputMethod;
    // False leaves the event to the caller; past this point the result is true even where the
    // event is dropped.
    if (!key && !mouse && !wheel && !im) return false;
    // A disabled window (or one under a modal dialog) gets nothing.
    if (!TakesInput(hWnd)) return true;
    if (key) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool down = t == QEvent::KeyPress;
        // Auto-repeat repeats the key-down only.
        if (!down && k->isAutoRepeat()) return true;
        const UINT vk = VirtualKeyOf(k->key(), k->modifiers());
        Qt::KeyboardModifiers mods = k->modifiers();
        // TranslateMessage types from the key and Shift: Shift is held when the text needs it too.
        const QString typed = k->text();
        // Example: with Caps Lock on, the A key gives "A" without ShiftModifier, so Shift is added
        // and its key-down posted first. Control is left out because it doesn't type the
        // character, the keypad because its '*' and '+' need no Shift. The lower bound also keeps
        // a zero away from strchr, which would match the terminator.
        if (down && vk && typed.size() == 1 && typed[0].unicode() > 0x20 && typed[0].unicode() < 0x7F &&
            !(mods & (Qt::ControlModifier | Qt::KeypadModifier))) {
            const char c = static_cast<char>(typed[0].unicode());
            const bool shifted = (c >= 'A' && c <= 'Z') || std::strchr("~!@#$%^&*()_+{}|:\"<>?", c);
            if (shifted) mods |= Qt::ShiftModifier;
        }
        SyncModifiers(hWnd, mods, k->key());
        // Read from the event's own modifiers, not from mods. The Alt key itself is posted as a
        // plain key message.
        const bool alt = (k->modifiers() & Qt::AltModifier) && vk != VK_MENU;
        // SyncModifiers skipped this key, so its state is recorded here; without it the next event
        // would post the change again.
        if (vk == VK_SHIFT) m_shift = down;
        if (vk == VK_CONTROL) m_control = down;
        if (vk == VK_MENU) m_alt = down;
        if (vk) {
            const UINT m = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
            Post(hWnd, m, vk, KeyLParam(vk, down, k->isAutoRepeat()));
        }
        // TranslateMessage types what the key gives in ASCII; other text comes as GBK bytes.
        if (down) {
            const QString text = k->text();
            bool ascii = true;
            for (QChar c : text)
                ascii = ascii && c.unicode() < 0x80;
            // ASCII text of a key with a VK code is skipped, since the posted key-down already
            // yields its WM_CHAR and the character would appear twice.
            if (!text.isEmpty() && (!ascii || !vk)) PostText(hWnd, text);
        }
        return true;
    }
    if (im) {
        auto* e = static_cast<QInputMethodEvent*>(event);
        // Just the committed text is posted; text still being composed is not.
        PostText(hWnd, e->commitString());
        return true;
    }
    if (wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        SyncModifiers(hWnd, w->modifiers(), 0);
        // Small steps add up until they make a notch: three deltas of 50 reach 150, post one notch
        // of 120 and leave 30. A delta of -250 from rest posts two notches and leaves -10.
        m_wheelRest += w->angleDelta().y();
        const QPoint g = w->globalPosition().toPoint();
        const WPARAM mk = MouseKeyFlags(w->buttons(), w->modifiers());
        while (m_wheelRest >= 120 || m_wheelRest <= -120) {
            const int notch = m_wheelRest > 0 ? 120 : -120;
            m_wheelRest -= notch;
            // The notch sits in the high word as a signed 16-bit value: -120 becomes 0xFF88.
            Post(hWnd, WM_MOUSEWHEEL, MAKEWPARAM(mk, static_cast<WORD>(static_cast<short>(notch))),
                 platform::ui::MouseLParam(g.x(), g.y()));
        }
        return true;
    }
    auto* m = static_cast<QMouseEvent*>(event);
    SyncModifiers(hWnd, m->modifiers(), 0);
    // A top-level widget shows the client area; a child's covers its whole window.
    QPoint p = m->position().toPoint();
    // A top-level widget's client area lies below its menu bar.
    if (widget->isWindow()) p.ry() -= widget->property("suiteClientTop").toInt();
    if (!widget->isWindow()) {
        RECT wr{};
        POINT origin{0, 0};
        ::GetWindowRect(hWnd, &wr);
        ::ClientToScreen(hWnd, &origin);
        // Moves the point from the window's corner to the client origin. With the window at
        // (100,100) and its client origin at (104,123), (10,30) becomes (6,7). A point on the
        // caption gets a negative y, which NonClientMouse relies on.
        p -= QPoint(origin.x - wr.left, origin.y - wr.top);
    }
    if (!widget->isWindow() && NonClientMouse(hWnd, event, p)) return true;
    const int x = p.x(), y = p.y();
    const WPARAM mk = MouseKeyFlags(m->buttons(), m->modifiers());
    const LPARAM lp = platform::ui::MouseLParam(x, y);
    UINT msg = WM_MOUSEMOVE;
    if (t != QEvent::MouseMove) {
        const Qt::MouseButton b = m->button();
        // The index into the three tables below, which must keep the same order: left, right,
        // middle.
        const int i = b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0;
        static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static constexpr UINT kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        msg = t == QEvent::MouseButtonPress ? kDown[i] : t == QEvent::MouseButtonRelease ? kUp[i] : kDbl[i];
        // Only classes with CS_DBLCLKS get double clicks; others see a second button-down.
        if (msg == kDbl[i] && !(ClassStyle(hWnd) & CS_DBLCLKS)) msg = kDown[i];
    }
    Post(hWnd, msg, mk, lp);
    return true;
}

} // namespace platform::qt
