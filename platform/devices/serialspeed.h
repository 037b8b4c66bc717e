// Baud rates without a Bxxx constant (14400, 56000 ...) through termios2 and BOTHER. Kept apart
// because the kernel's termios2 header cannot be included beside <termios.h>.
#pragma once

namespace platform::devices::detail {

// Sets both speeds of the tty to baud; false when the device refuses.
bool SetArbitrarySpeed(int fd, unsigned baud);
// Makes the input speed follow the output speed (clears a rate that an earlier BOTHER left).
bool ClearInputSpeed(int fd);
// The output speed of the tty in baud, 0 when it cannot be read.
unsigned GetSpeed(int fd);

} // namespace platform::devices::detail
