// The drawing's part of a document file: the document body followed by the guide lines. The
// guide lines are read only when the body's version is above 101; older documents have none.
#pragma once

class CArchive;
class CDrawBook;
class CHintLineSet;

// Loading: false when the body or the guide lines stopped early (what was read stays); storing:
// true.
bool SerializeBodyAndHintLines(CArchive& ar, CDrawBook& book, CHintLineSet& lines);
