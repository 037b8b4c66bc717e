// The path-text parser of the EPS and AI import, for both passes: the converter's text and the
// input file itself read as plain PostScript (raw mode).
#pragma once

#include <string>
#include <string_view>

#include "geombase/drect.h"

class CDrawBook;

struct EpsParseResult {
    CDRect pageBox;   // millimetres
    CDRect resultBox; // union of the added elements' boxes, from an all-zero box
    bool added = false;
};

// Parses text into elements of page 0 of book. Image lines name files that are loaded (and
// deleted) only when they lie in imageFolder (a Linux path; empty: none is loaded).
void ParseEpsText(CDrawBook& book, std::string_view text, bool raw, const std::string& imageFolder,
                  EpsParseResult& result);
