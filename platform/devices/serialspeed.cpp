/*
 * Sets and reads a tty's speed as a plain baud number through the kernel's termios2 ioctls; the
 * setters first fetch the current settings, so the rest of the line setup survives.
 */
#include "platform/devices/serialspeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform::devices::detail {

bool SetArbitrarySpeed(int fd, unsigned baud) {
    struct termios2 t;
    if (::ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

bool ClearInputSpeed(int fd) {
    struct termios2 t;
    if (::ioctl(fd, TCGETS2, &t) != 0) return false;
    // A zero input rate field means B0, which makes input follow output.
    t.c_cflag &= ~tcflag_t(CBAUD << IBSHIFT);
    t.c_ispeed = t.c_ospeed;
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

unsigned GetSpeed(int fd) {
    struct termios2 t;
    if (::ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}

} // namespace platform::devices::detail
