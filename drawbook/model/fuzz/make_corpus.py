#!/usr/bin/python3
# Writes the seeds of the syspara fuzz target: a file with three records, a fresh file, and a
# file whose entries point outside it.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "syspara")
os.makedirs(here, exist_ok=True)

def directory(entries):
    d = b"".join(struct.pack("<HHI", *e) for e in entries)
    return d + bytes(512 - len(d))

records = directory([(8, 40, 512), (10, 16, 552), (33, 40, 568)])
records += bytes(range(40)) + struct.pack("<iiii", 0, 0, 2, 0) + bytes(range(40, 80))
open(os.path.join(here, "three-records.dat"), "wb").write(records)
open(os.path.join(here, "fresh.dat"), "wb").write(bytes(512))
outside = directory([(10, 16, 0), (8, 40, 0xFFFFFFF0), (33, 4, 510)]) + bytes(8)
open(os.path.join(here, "outside.dat"), "wb").write(outside)
