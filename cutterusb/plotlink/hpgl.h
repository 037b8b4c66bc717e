// The HPGL parser: reads PU, PD, PA, PR, SP and IN from the text buffer, keeps the pen position,
// collects pen-down strokes and hands travel moves and finished strokes to the job writer. Every
// other command is skipped.
#pragma once

#include <cstddef>
#include <vector>

#include "cutterusb/plotlink/planner.h"

namespace plotlink {

constexpr double kPlotterUnitMm = 0.025;

class HpglJobConverter {
public:
    // capacity: the text buffer's size; a command that fills it whole is taken in pieces.
    explicit HpglJobConverter(JobWriter& writer, size_t capacity = 32000);

    // Runs the complete commands of text; returns the bytes taken (an unfinished command stays).
    // May rewrite bytes of text before the returned position.
    size_t Parse(char* text, size_t size);

    // Opening the library empties the pending path.
    void ClearPending() { m_pending.clear(); }

    PointMm PenPosition() const { return m_pen; }
    int PenNumber() const { return m_penNumber; }
    bool Relative() const { return m_relative; }
    bool PenDown() const { return m_penDown; }

private:
    enum class Step { Complete, Unfinished };
    Step Command(char* text, size_t size, size_t p, size_t& next, size_t& splitAt);
    void TakePoint(PointMm p);
    void EndAction();
    void In();

    JobWriter& m_writer;
    const size_t m_capacity;
    bool m_relative = false;
    bool m_penDown = false;
    bool m_newStroke = true;
    PointMm m_pen;
    int m_penNumber = 0;
    bool m_firstIn = false;
    std::vector<PointMm> m_pending;
};

} // namespace plotlink
