#!/usr/bin/python3
# Seeds of the kz5text fuzz target: older-format text sections (font list, blocks, end mark).
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def rec(code, value=b""):
    return struct.pack("<HH", code, code) + value.ljust(16, b"\0")


def fonts(*names):
    out = b""
    for kind, name in names:
        out += struct.pack("<hH", kind, len(name)) + name
    return out + struct.pack("<h", -5)


def characters(text, font=0):
    body = rec(5, struct.pack("<4h", font, font, font, -1)) + rec(10, struct.pack("<d", 10.0))
    body += rec(11, struct.pack("<d", 10.0))
    for b in text:
        if b >= 0x80:
            continue
        body += rec(0x100 + b)
    return struct.pack("<h", len(body) // 20) + body


def plain(text, page=0, matrix=None, columns=1):
    b = struct.pack("<H", 0) + struct.pack("<4d", 10, 10, 90, 50) + struct.pack("<Hd", columns, 2.0)
    if matrix is None:
        b += struct.pack("<h", -1)
    else:
        b += struct.pack("<h", 0) + struct.pack("<9d", *matrix)
    return b + struct.pack("<H", page) + characters(text)


def along(text, graph=1):
    b = struct.pack("<H", 0x10) + struct.pack("<4h", 0, 0, 0, 0) + struct.pack("<BBh", 0, 1, graph)
    return b + struct.pack("<h", -1) + struct.pack("<H", 0) + characters(text)


end = struct.pack("<H", 0xFFFF)
seeds = {
    "empty": fonts() + end,
    "plain": fonts((0, b"Arial")) + plain(b"Sign") + end,
    "pages": fonts((0, b"Arial"), (1, b"Song")) + plain(b"one\rtwo") + plain(b"three", page=2) + end,
    "transformed": fonts((0, b"Arial")) + plain(b"turned", matrix=[0, 1, 0, -1, 0, 0, 5, 5, 1]) + end,
    "columns": fonts((0, b"Arial")) + plain(b"two columns of text", columns=2) + end,
    "curve": fonts((0, b"Arial")) + along(b"arc") + end,
    "noend": fonts((0, b"Arial")) + plain(b"cut"),
}
os.makedirs(os.path.join(here, "corpus", "kz5text"), exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, "corpus", "kz5text", name), "wb") as f:
        f.write(data)
