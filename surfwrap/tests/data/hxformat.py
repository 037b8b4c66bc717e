"""HX font files as the readers expect them, written independently of the C++ code: the header,
the index of 6-byte (word and sequence files) or 8-byte (ASCII sequence files) entries at 256,
and the scrambled glyph records. Used by make_hx_fixtures.py and ../../fuzz/make_seeds.py."""
import struct

WORD_SIGNATURE = bytes([0xC7, 0xD9, 0x2B, 0x01])
SEQUENCE_SIGNATURE = bytes([0x6B, 0x4B, 0x2C, 0x01])
SEQUENCE_KEY = 0xA7
ENTRY_TWEAK = 0x6A09E667
RECORD_TWEAK = 0xBB67AE85
M32 = 0xFFFFFFFF


def stream_seed(tweak, slot, key):
    x = tweak ^ ((slot * 0x9E3779B1) & M32) ^ ((key * 0x85EBCA77) & M32)
    x ^= x >> 16
    x = (x * 0x7FEB352D) & M32
    x ^= x >> 15
    x = (x * 0x846CA68B) & M32
    x ^= x >> 16
    return x


def scramble(data, seed):
    out = bytearray()
    x = seed
    for b in data:
        x = (x * 1664525 + 1013904223) & M32
        k1, k2 = x >> 24, (x >> 16) & 0xFF
        out.append(((b ^ k1) + k2) & 0xFF)
    return bytes(out)


def name_sum(name):
    """Sum of the name's bytes, ASCII letters upper-cased; a byte of 0x80 or more leads a pair
    whose trail byte is kept as it is."""
    total, i = 0, 0
    while i < len(name):
        b = name[i]
        if b >= 0x80 and i + 1 < len(name):
            total += b + name[i + 1]
            i += 2
            continue
        total += b - 32 if 0x61 <= b <= 0x7A else b
        i += 1
    return total


def build(kind, value1, value2, glyphs, slots, name=b''):
    """kind: 'word', 'seq' or 'ascseq'; glyphs: {slot: plain record bytes}; slots: index size."""
    header = bytearray(256)
    struct.pack_into('<HH', header, 18, value1, value2)
    header[34:38] = WORD_SIGNATURE if kind == 'word' else SEQUENCE_SIGNATURE
    entry_size = 8 if kind == 'ascseq' else 6
    nsum = name_sum(name)
    index = bytearray()
    body = bytearray()
    at = 256 + slots * entry_size
    for slot in range(slots):
        rec = glyphs.get(slot, b'')
        offset = at + len(body) if rec else 0
        if kind == 'ascseq':
            entry = struct.pack('<IhH', offset, len(rec), 0)
        else:
            entry = struct.pack('<IH', offset, len(rec))
        if kind == 'word':
            entry = scramble(entry, stream_seed(ENTRY_TWEAK, slot, nsum & 0xFF))
            body += scramble(rec, stream_seed(RECORD_TWEAK, slot, nsum))
        else:
            body += scramble(rec, stream_seed(RECORD_TWEAK, slot, SEQUENCE_KEY))
        index += entry
    return bytes(header + index + body)


def sample_record(slot):
    """The plain record the fixtures store for a slot."""
    n = 5 + slot % 23
    return bytes((slot * 7 + i * 13 + 1) & 0xFF for i in range(n))
