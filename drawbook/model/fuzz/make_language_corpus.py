#!/usr/bin/python3
# Writes the seeds of the language fuzz target: two records (the first removed), a fresh file,
# and a count beyond the file.
import os, struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "language")
os.makedirs(here, exist_ok=True)

def language(slot, name, forms=b""):
    info = struct.pack("<ihiii16sii8s", slot, 0x401, 1, 1, 178, name, 24, 12, bytes(8))
    return info + forms + bytes(960 - len(forms))

two = struct.pack("<ii", 101, 2) + language(-1, b"Arabic", b"b\x01\x02\x03\x04\x00\x01\x00\x00\x00")
two += language(1, b"Hebrew")
open(os.path.join(here, "two-records.dat"), "wb").write(two)
open(os.path.join(here, "fresh.dat"), "wb").write(struct.pack("<ii", 101, 0))
open(os.path.join(here, "beyond.dat"), "wb").write(struct.pack("<ii", 101, 9) + language(0, b"Thai")[:700])
