// Text along the material border: the border curve asked for the text's length, and the
// character widths fitted to an arc given by its opening angle or its chord.
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "ringcore/model/figurearray.h"

namespace {

constexpr double kEps = 0.00001;

} // namespace

void CTextSet::GetCurveBorder(int block, CFigureArray& path, double& ascent, double& descent) {
    path.RemoveAll();
    ascent = descent = 0;
    tagCURVELAYOUTPARA layout;
    if (!CurveLayout(block, layout) || layout.kind == 1 || !m_pDrawBook) return;
    int chunk = m_arrTextBlock.ElementAt(block).firstChunk;
    double first = 0, last = 0;
    int units = 0, characters = 0;
    const double text = m_WordInfo.GetStringLength(chunk, ascent, descent, first, last, units, characters,
                                                   layout.wordGrouping, layout.orientation);
    // The fixed gap is asked for once per unit on top of the text.
    const double gaps = units * layout.pitch;
    CFigureArray spare;
    const double made = m_pDrawBook->GetCurveBorder(path, layout, spare, ascent, descent, text + gaps);
    // Opening angle, chord width and fit are carried in the record's spare fields.
    const bool byArc = layout.spareDouble[0] > kEps || layout.spareDouble[1] > kEps;
    if (layout.spareInt != 1 || !byArc || path.GetSizes() <= 0) return;
    const double available = made - gaps;
    if (available > kEps && text > kEps && std::fabs(available - text) > kEps)
        m_WordInfo.ChangeTextWidthRatio(chunk, available / text);
}
