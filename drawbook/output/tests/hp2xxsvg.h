// The pen-down segments of the SVG picture that hp2xx draws from an HPGL text.
#pragma once

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace hp2xxsvg {

// A segment in plotter units (40 per millimetre).
struct Segment {
    double x0, y0, x1, y1;
};

// hp2xx draws in points, x from the drawing's left edge (minX, in plotter units), y downwards from
// the drawing's height. Nothing when the picture has no view box.
inline std::optional<std::vector<Segment>> PenDownSegments(const std::string& picture, double minX) {
    std::smatch box;
    if (!std::regex_search(picture, box, std::regex("viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"")))
        return std::nullopt;
    const double height = std::stod(box[2]);
    const double unitsPerPoint = 40 * 25.4 / 72;
    std::vector<Segment> drawn;
    const std::regex path("<path d=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(picture.begin(), picture.end(), path); it != std::sregex_iterator();
         ++it) {
        std::istringstream d((*it)[1].str());
        std::string op;
        double px = 0, py = 0;
        char comma;
        while (d >> op) {
            double x, y;
            d >> x >> comma >> y;
            x = x * unitsPerPoint + minX;
            y = (height - y) * unitsPerPoint;
            if (op == "L") drawn.push_back({px, py, x, y});
            px = x;
            py = y;
        }
    }
    return drawn;
}

} // namespace hp2xxsvg
