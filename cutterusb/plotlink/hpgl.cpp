/*
 * Turns plotter text into job-file moves. Parse finds each command by its first letter and lets
 * Command read its numbers; the points are gathered first and go through TakePoint and EndAction
 * only once the command's end is known. Strokes collect in m_pending until a pen-up, SP or IN
 * hands them to the writer. Strokes are collected only between the IN that opens a job and the
 * next IN.
 */
#include "cutterusb/plotlink/hpgl.h"

#include <algorithm>
#include <cmath>

namespace plotlink {

namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsLetter(char c) {
    const char u = Upper(c);
    return u >= 'A' && u <= 'Z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Numbers are kept within this magnitude (plotter units) so that positions stay finite.
constexpr double kNumberLimit = 1.0e15;

} // namespace

HpglJobConverter::HpglJobConverter(JobWriter& writer, size_t capacity)
    : m_writer(writer), m_capacity(capacity) {}

// The caller must keep the bytes after the returned position and pass them again with more text
// behind them. An unfinished command is then read from its first letter again.
size_t HpglJobConverter::Parse(char* text, size_t size) {
    size_t i = 0;
    while (i < size) {
        if (!IsLetter(text[i])) {
            ++i;
            continue;
        }
        size_t next = i, splitAt = 0;
        if (Command(text, size, i, next, splitAt) == Step::Complete) {
            i = next;
            continue;
        }
        if (i > 0 || size < m_capacity) return i;
        // The command fills the whole buffer: what was taken of it is done, and the rest goes on
        // as a command of the same name.
        if (splitAt < 3) return size;
        // The command's name is written just before the unread rest, over numbers already used.
        // With splitAt at 31990 the two letters go to 31988 and 31989, and 31988 is returned, so
        // the next call starts with a whole command.
        text[splitAt - 2] = Upper(text[0]);
        text[splitAt - 1] = Upper(text[1]);
        return splitAt - 2;
    }
    return size;
}

HpglJobConverter::Step HpglJobConverter::Command(char* text, size_t size, size_t p, size_t& next,
                                                 size_t& splitAt) {
    // A name needs both letters, so a single letter at the end of the text waits for more.
    if (p + 1 >= size) return Step::Unfinished;
    const char c0 = Upper(text[p]), c1 = Upper(text[p + 1]);
    const bool mayBreak = p == 0 && size >= m_capacity;
    bool sp = false;
    if (c0 == 'P' && c1 == 'U') {
        m_penDown = false;
        m_newStroke = true;
    } else if (c0 == 'P' && c1 == 'D') {
        m_penDown = true;
    } else if (c0 == 'P' && c1 == 'A') {
        m_relative = false;
        m_penDown = false;
        m_newStroke = true;
    } else if (c0 == 'P' && c1 == 'R') {
        m_relative = true;
    } else if (c0 == 'S' && c1 == 'P') {
        sp = true;
        if (!m_pending.empty()) {
            m_writer.EmitCutPath(m_pending);
            m_pending.clear();
        }
    } else if (c0 == 'I' && c1 == 'N') {
        In();
        next = p + 2;
        return Step::Complete;
    } else {
        // An unknown command is not parsed. After P or S both letters are passed over, otherwise
        // only the first, so the second letter is tried as the start of a command.
        next = p + ((c0 == 'P' || c0 == 'S') ? 2 : 1);
        return Step::Complete;
    }

    std::vector<PointMm> points;
    PointMm prev = m_pen;
    bool haveX = false;
    double x = 0;
    size_t safe = p + 2; // after the last complete pair (or pen number)
    auto finish = [&] {
        // A stroke ended by a pen-up command is handed over before that command's points move
        // the pen, so that they are not lost to the stroke's last point.
        if (!m_penDown && m_pending.size() > 1 && !points.empty()) EndAction();
        for (const PointMm& pt : points)
            TakePoint(pt);
        EndAction();
    };
    // No points are taken here unless the command fills the buffer, because it will be read again
    // from the start and they would count twice.
    auto unfinished = [&] {
        if (mayBreak && safe > p + 2) {
            finish();
            splitAt = safe;
        }
        return Step::Unfinished;
    };
    size_t q = p + 2;
    for (;;) {
        if (q >= size) return unfinished();
        const char ch = text[q];
        if (IsLetter(ch)) {
            finish();
            next = q;
            return Step::Complete;
        }
        // Commas, semicolons and spaces are all just separators; a command ends only at the next
        // letter.
        if (!IsDigit(ch) && ch != '-' && ch != '.') {
            ++q;
            continue;
        }
        bool negative = false;
        if (ch == '-') {
            negative = true;
            ++q;
        }
        double whole = 0, fraction = 0, scale = 1;
        bool inFraction = false;
        for (; q < size && (IsDigit(text[q]) || text[q] == '.'); ++q) {
            if (text[q] == '.') {
                inFraction = true;
                continue;
            }
            const int d = text[q] - '0';
            if (inFraction) {
                scale *= 0.1;
                fraction += d * scale;
            } else if (whole < kNumberLimit) {
                whole = whole * 10 + d;
            }
        }
        // A number touching the end of the text may go on in the next piece: "PU100,2" could
        // become "PU100,250".
        if (q >= size) return unfinished();
        double value = std::min(whole + fraction, kNumberLimit);
        if (negative) value = -value;
        if (sp) {
            // The fraction is cut off, so 0.9 counts as pen 0 and ends an open job. The clamp
            // keeps the conversion to int in range.
            const int pen = int(std::clamp(std::trunc(value), -2147483647.0, 2147483647.0));
            if (pen != 0) {
                m_penNumber = pen;
            } else if (m_writer.JobOpen()) {
                if (m_firstIn) m_writer.EmitTravelMove(m_pen);
                m_writer.EndJobFile(!m_firstIn);
            }
            safe = q;
            continue;
        }
        if (!haveX) {
            x = value;
            haveX = true;
            continue;
        }
        const PointMm d{x * kPlotterUnitMm, value * kPlotterUnitMm};
        // Relative pairs add up along the command: from 0,0, "PR40,0,40,0" gives 1 mm and then 2
        // mm.
        const PointMm pt = m_relative ? PointMm{prev.x + d.x, prev.y + d.y} : d;
        points.push_back(pt);
        prev = pt;
        haveX = false;
        safe = q;
    }
}

// The first pen-down point also stores the pen position as the stroke's start, so one PD pair
// already makes a path of two points.
void HpglJobConverter::TakePoint(PointMm p) {
    const bool collect = m_writer.JobOpen() && m_firstIn;
    if (m_newStroke && !m_penDown) {
        m_pen = p;
    } else if (m_newStroke) {
        m_newStroke = false;
        if (collect) {
            m_pending.push_back(m_pen);
            m_pending.push_back(p);
        }
    } else {
        if (!m_penDown) m_pen = p;
        if (collect) m_pending.push_back(p);
    }
}

// While the pen is down the path stays open, so several PD commands in a row extend one stroke;
// m_pen still follows its last point for relative moves.
void HpglJobConverter::EndAction() {
    if (!m_pending.empty()) m_pen = m_pending.back();
    if (!m_penDown && m_pending.size() > 1) {
        m_writer.EmitCutPath(m_pending);
        m_pending.clear();
    }
}

void HpglJobConverter::In() {
    if (!m_writer.JobOpen()) {
        m_pen = {0, 0};
        m_firstIn = true;
        m_writer.StartJobFile();
        m_writer.EmitTravelMove({0, 0});
        m_pending.clear();
        return;
    }
    // A second IN within an open job ends the collecting: the last stroke is written, and later
    // strokes are dropped until a new job opens.
    m_firstIn = false;
    if (!m_pending.empty()) {
        m_writer.EmitCutPath(m_pending);
        m_pending.clear();
    }
    m_writer.EmitTravelMove(m_pen);
}

} // namespace plotlink
