// The drawing's part of a document file: the document body followed by the guide lines. The
// guide lines are read only when the body's version is above 101; older documents have none.
#pragma once

class CArchive;
class CDrawBook;
class CHintLineSet;

void SerializeBodyAndHintLines(CArchive& ar, CDrawBook& book, CHintLineSet& lines);
