#!/usr/bin/python3
# Writes suite/English/cutter.cfg, the cutter file of a new program folder: one generic HPGL
# cutter (1016 steps per inch, sections off at 12000 mm). The store never creates this file.
import os, struct

root = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
out = os.path.join(root, "suite", "English", "cutter.cfg")

def text(s, width):
    b = s.encode("ascii")
    assert len(b) < width
    return b + bytes(width - len(b))

r = bytearray(274)
r[0:32] = text("Generic", 32)
struct.pack_into("<i", r, 32, 0)                       # index
r[36:84] = text("HPGL cutter", 48)
struct.pack_into("<iiiiiiii", r, 96,
                 0,       # curve precision: normal
                 1016,    # X resolution
                 1200,    # maximum width, mm
                 50000,   # maximum length, mm
                 1,       # orientation: points unchanged
                 0,       # third length
                 -1,      # overcut off
                 -1)      # blade offset off
r[128:134] = text("PU", 6)
struct.pack_into("<i", r, 134, 0)                      # not a user device
r[138:144] = text("PD", 6)
struct.pack_into("<i", r, 144, -1)                     # third compensation off
r[148:154] = text(",", 6)
struct.pack_into("<i", r, 154, 1016)                   # Y resolution
r[158:164] = text(";", 6)
struct.pack_into("<i", r, 164, 1016)                   # Z resolution
r[168:194] = text("IN", 26)
struct.pack_into("<i", r, 270, -12000)                 # sections off

header = bytes(128) + struct.pack("<ii", 1, 0)         # one record, active cutter 0
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "wb") as f:
    f.write(header + bytes(r))
