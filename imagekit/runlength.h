// The bit-run-length coder of black-and-white rows, and the run-coded picture file.
//
// A row of bits is coded as the value of its first bit followed by the lengths of its runs of
// equal bits; a length L is written as v = L - 1 with m = 0 for v < 4, else m = (binary digits
// of v) - 2: m one-bits, a zero-bit, then v in m + 2 bits. Bits run from the most significant
// bit of each byte, bytes in ascending order.
//
// File: the 40-byte header and the 2-entry palette of a 1-bit picture, then per stored row
// (bottom row first) an int32 code length L and L bytes of the row's code; little-endian.
#pragma once

#include "platform/base/wintypes.h"

class CFile;

// Codes nDataLen bytes into pCode, which is zero-filled over nCodeLen bytes first. Returns the
// code bytes used (a partly filled last byte counts; empty data gives 1). The code takes at most
// 3 bits per data bit plus one; -1 when it does not fit in nCodeLen bytes (nothing is written
// past them) or the arguments are negative.
int DoZip(const BYTE* pData, int nDataLen, BYTE* pCode, int nCodeLen);
// Zero-fills pOut and decodes pCode into it until nOutLen * 8 bits are filled; past the end of
// the code the bits of its last byte are read again. Returns one more than the index of the
// output byte where decoding ended: nOutLen + 1 for a complete buffer. A code whose prefix of
// one-bits cannot be a run length stops decoding there (a smaller result).
int DoUnZip(BYTE* pOut, int nOutLen, const BYTE* pCode, int nCodeLen);
// Writes the locked 1-bit picture lpDIB at the file's position (a core header is written as the
// equivalent 40-byte header, its palette as 4-byte entries). Returns the bytes written,
// 48 + sum of (4 + L); -1 when writing fails or the size would pass 2^31 - 1 (then nothing is
// written).
int WriteRLCCode(CFile* pFile, LPCSTR lpDIB);
// Reads a run-coded picture from the file's position: a new 1-bit HDIB, or NULL for a damaged or
// short file (header fields out of range, more rows than the bytes left can hold, a code length
// below 0, beyond the bytes left or beyond what a row can take, a code that ends before its row
// is filled, a short read).
HDIB ReadRLCCode(CFile* pFile);
