# A client of a suite program's socket, written apart from the program's own code, that sends
# good and bad frames. Usage: ipc_client.py bad <socket> <handle> | foreign <socket> <handle>
# Prints one line per case and exits 0 when every case went as expected.
import socket
import struct
import sys

MAGIC = 0x31575353


def frame(kind, payload, length=None, magic=MAGIC, reserved=0):
    n = len(payload) if length is None else length
    return struct.pack("<IHHI", magic, kind, reserved, n) + payload


def send_frame(handle, message, wparam, lparam):
    return frame(1, struct.pack("<IIQq", handle, message, wparam, lparam))


def exchange(path, data, half_close=True):
    """Sends data and returns what came back before the program closed the connection."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(8)
    try:
        s.connect(path)
        s.sendall(data)
        if half_close:
            s.shutdown(socket.SHUT_WR)
        got = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return got
            got += chunk
    except (ConnectionResetError, BrokenPipeError):
        return b""
    finally:
        s.close()


def reply_value(data):
    if len(data) != 20:
        return None
    magic, kind, reserved, n, value = struct.unpack("<IHHIq", data)
    if magic != MAGIC or kind != 0x80 or reserved != 0 or n != 8:
        return None
    return value


def main():
    mode, path, handle = sys.argv[1], sys.argv[2], int(sys.argv[3], 16)
    good = send_frame(handle, 1085, 7, 0)
    if mode == "foreign":
        got = exchange(path, good)
        print("foreign reply bytes", len(got))
        return 0 if got == b"" else 1
    cases = [
        ("truncated header", good[:7], b""),
        ("truncated payload", good[:20], b""),
        ("oversized", frame(2, b"\0" * 20, length=0x7FFFFFF0), b""),
        ("bad magic", frame(1, good[12:], magic=0x12345678), b""),
        ("bad reserved", frame(1, good[12:], reserved=1), b""),
        ("unknown kind", frame(9, good[12:]), b""),
        ("wrong length", frame(1, good[12:] + b"\0"), b""),
        ("garbled", bytes((i * 37 + 11) & 0xFF for i in range(64)), b""),
        ("copy count past end", frame(2, struct.pack("<IIQI", handle, 0, 1, 100) + b"abc"), b""),
        ("reply as request", frame(0x80, struct.pack("<q", 5)), b""),
    ]
    ok = True
    for name, data, expect in cases:
        got = exchange(path, data)
        passed = got == expect
        ok = ok and passed
        print(name, "dropped" if got == b"" else "answered", "ok" if passed else "WRONG")
    # A pointer message is answered with 0; a good frame is answered by the handler.
    for name, data, expect in [
        ("pointer message", send_frame(handle, 0x000C, 0, 0x1234), 0),
        ("good", good, 22),
    ]:
        value = reply_value(exchange(path, data))
        passed = value == expect
        ok = ok and passed
        print(name, value, "ok" if passed else "WRONG")
    return 0 if ok else 1


sys.exit(main())
