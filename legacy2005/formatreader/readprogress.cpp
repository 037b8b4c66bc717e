/*
 * Turns a byte count into a whole percent and sends it synchronously, so the reader goes on only
 * after the active window has handled it.
 */
#include "legacy2005/formatreader/readprogress.h"

#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace formatreader {

int ReadPercent(ULONGLONG done, ULONGLONG length) {
    if (length == 0) return 0;
    return int(done * 100 / length);
}

void SendReadProgress(ULONGLONG done, ULONGLONG length) {
    if (HWND active = ::GetActiveWindow())
        ::SendMessage(active, WM_READPROGRESS, WPARAM(ReadPercent(done, length)), 0);
}

} // namespace formatreader
