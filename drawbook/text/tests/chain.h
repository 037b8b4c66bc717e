// Helpers of the text tests: a collection's chain read back in order, and records built by hand.
#pragma once

#include <string>
#include <vector>

#include "drawbook/text/wordcollect.h"

// Every record of the chain from chunk on, without heads, end and link records.
inline std::vector<tagWORDINFO> ChainRecords(const CWordInfoCollect& w, int chunk) {
    std::vector<tagWORDINFO> out;
    for (int c = chunk, guard = 0; c >= 0 && guard < 100000; c = w.GetNextBlock(c), ++guard) {
        const int used = w.GetCurrBlockUsed(c);
        for (int i = 1; i < used - 1; ++i)
            out.push_back(w.GetTextBlockInfo(c)[i]);
    }
    return out;
}

// The character codes of the chain, in order.
inline std::vector<WORD> ChainCodes(const CWordInfoCollect& w, int chunk) {
    std::vector<WORD> out;
    for (const tagWORDINFO& r : ChainRecords(w, chunk))
        if (IsCharacterRecord(r)) out.push_back(r.code);
    return out;
}

// The chain's characters as single bytes (low byte of each code).
inline std::string ChainText(const CWordInfoCollect& w, int chunk) {
    std::string s;
    for (WORD c : ChainCodes(w, chunk))
        s += char(c & 0xFF);
    return s;
}

// The chain's characters as GBK bytes (two for a double-byte code).
inline std::string ChainGbk(const CWordInfoCollect& w, int chunk) {
    std::string s;
    for (WORD c : ChainCodes(w, chunk)) {
        if (IsDoubleByteCode(c)) s += char(c >> 8);
        s += char(c & 0xFF);
    }
    return s;
}

inline tagWORDINFO Char(char c) {
    tagWORDINFO r{};
    r.code = WORD(BYTE(c) + 0x100);
    r.showCode = r.code;
    return r;
}

inline tagWORDINFO Attribute(int kind, double value) {
    tagWORDINFO r{};
    r.code = WORD(kind);
    if (kind == WA_ALIGN || kind == WA_COLOR || kind == WA_SPARE14)
        r.SetShort(int16_t(value));
    else
        r.SetDouble(value);
    return r;
}

inline std::vector<tagWORDINFO> Chars(const std::string& s) {
    std::vector<tagWORDINFO> out;
    for (char c : s)
        out.push_back(Char(c));
    return out;
}

// Position of the n-th character (from 0) of the chain.
inline std::pair<int, int> CharPos(const CWordInfoCollect& w, int chunk, int n) {
    for (int c = chunk; c >= 0; c = w.GetNextBlock(c)) {
        const int used = w.GetCurrBlockUsed(c);
        for (int i = 1; i < used - 1; ++i)
            if (IsCharacterRecord(w.GetTextBlockInfo(c)[i]) && n-- == 0) return {c, i};
    }
    return {-1, -1};
}

// Position after the chain's last record.
inline std::pair<int, int> EndPos(const CWordInfoCollect& w, int chunk) {
    int c = chunk;
    while (w.GetNextBlock(c) >= 0)
        c = w.GetNextBlock(c);
    return {c, w.GetCurrBlockUsed(c) - 1};
}

// The attributes in force at each character, reading the chain forwards.
inline std::vector<EDITINFO> ForwardAttributes(const CWordInfoCollect& w, int chunk) {
    EDITINFO e;
    ClearEditInfo(e);
    std::vector<EDITINFO> out;
    for (const tagWORDINFO& r : ChainRecords(w, chunk)) {
        if (IsAttributeRecord(r)) CWordInfoCollect::ApplyAttribute(&e, r);
        if (IsCharacterRecord(r)) out.push_back(e);
    }
    return out;
}
