#!/usr/bin/python3
# Writes the seeds of the storefiles fuzz target: a port file, a cutter file and a knife library
# as the store writes them, each after the byte that makes the target take it as that file.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "storefiles")
os.makedirs(here, exist_ok=True)

def text(s, width):
    b = s.encode("ascii")
    return b + bytes(width - len(b))

def port(number, kind, name, in_use=1):
    return struct.pack("<BBBBBBHBB6x", number, 8, 0, 2, 0, kind, 9600, in_use, 0) + text(name, 16)

ports = bytes(60) + struct.pack("<i", 1) + port(1, 0, "COM1") + port(0, 2, "FILE") + port(0, 3, "USER", 0)
open(os.path.join(here, "cutport.cfg"), "wb").write(b"\x00" + ports)

def device(maker, model, index, user):
    r = bytearray(274)
    r[0:32] = text(maker, 32)
    struct.pack_into("<i", r, 32, index)
    r[36:84] = text(model, 48)
    struct.pack_into("<iiii", r, 100, 1016, 1200, 50000, 1)
    r[128:134] = text("PU", 6)
    struct.pack_into("<i", r, 134, user)
    r[138:144] = text("PD", 6)
    struct.pack_into("<i", r, 154, 0)
    r[158:164] = text(";", 6)
    return bytes(r)

devices = bytes(128) + struct.pack("<ii", 2, 1) + device("A", "a1", 0, 0) + device("Torvik", "t1", 1, 1)
open(os.path.join(here, "cutter.cfg"), "wb").write(b"\x01" + devices)

def knife(ident, name, kind, a, w1):
    return (struct.pack("<i", ident) + text(name, 42) + bytes(10) + struct.pack("<iiIi", 0, 0, 0x1E140A, kind)
            + struct.pack("<dddd", a, w1, 0, 0) + bytes(12))

library = (bytes(196) + knife(-1, "", 0, 0, 0) + struct.pack("<i", 3) + knife(0, "V30", 0, 30, 3)
           + knife(-1, "gone", 2, 4, 2) + knife(2, "ball", 3, 2, 3))
open(os.path.join(here, "knifeset.cfg"), "wb").write(b"\x02" + library)
