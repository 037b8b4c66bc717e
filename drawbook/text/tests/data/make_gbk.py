#!/usr/bin/python3
# Writes gbk.txt: every two-byte sequence that python3's gbk codec decodes, one a line as
# "lead trail codepoint" in hex.
import os

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "gbk.txt"), "w") as out:
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            try:
                text = bytes([lead, trail]).decode("gbk")
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                out.write("%02X %02X %04X\n" % (lead, trail, ord(text)))
