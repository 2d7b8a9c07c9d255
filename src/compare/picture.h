// What every picture is drawn with: a canvas of SVG 1.1 written an element a
// line, its heading, axes and legend, and the scales and ticks that place
// data on it. hashchain-compare's pictures (svg.h) and the page's plot of a
// lookup's cost against the load (tutor/load_cost.h) are drawn with these,
// so that they look alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class OutputSink;

// What a picture is titled with: the input it was made from, as it should
// read, and how many keys it holds. The title over the picture is cut to fit
// it, the input's names cut short; the picture's <title> holds it whole.
struct PictureTitle {
    std::string input;
    std::uint64_t keys;
};

namespace svg {

// The canvas, and the plot area within it, in pixels.
constexpr double canvasWidth = 960, canvasHeight = 540;
constexpr double plotLeft = 84, plotRight = 936, plotTop = 76, plotBottom = 460;
constexpr int plotColumns = static_cast<int>(plotRight - plotLeft);

// The heading over the picture: its font size, and the most characters of
// it that fit the canvas with a margin either side, at 0.62 of the font
// size a character, the width of a sans-serif font's digits and more than
// its average letter (DejaVu Sans, which rsvg-convert draws with).
constexpr int headingSize = 15;
constexpr double headingMargin = 12;
constexpr auto headingCharacters = static_cast<std::size_t>((canvasWidth - 2 * headingMargin) / (0.62 * headingSize));

// what the picture shows, then its input and keys: whole in the picture's
// <title>; cut to fit above the picture, its input's names cut short.
struct Heading {
    std::string whole, shown;

    Heading(std::string_view what, const PictureTitle& title);
};

// Text as it stands in an element or an attribute.
std::string escaped(std::string_view text);

// A map from data to pixels along one axis, linear or logarithmic.
struct Scale {
    double low, high;
    bool logarithmic;
    double from, to;  // the pixels of low and high

    double operator()(double value) const;
};

struct Tick {
    double value;
    std::string label;
};

// Round ticks for a linear range: multiples of 1, 2 or 5 times a power of
// ten, five to ten of them; only whole numbers when whole, as for sizes.
std::vector<Tick> linearTicks(double low, double high, bool whole = false);

// Round ticks for a logarithmic range: 1, 2 and 5 times each power of ten
// over a few decades, powers of ten alone over more, and linear ticks over
// less than a decade.
std::vector<Tick> logTicks(double low, double high);

// Writes the picture's elements, one per line.
class Picture {
public:
    explicit Picture(OutputSink& out) : out_(out) {}

    void add(const std::string& element);
    // The prologue, the <title>, with a <desc> when description is given,
    // the white ground and the heading over the picture.
    void begin(const Heading& heading, std::string_view description = "");
    void end();
    void text(double x, double y, const std::string& content, std::string_view anchor = "start",
              std::string_view attributes = "");
    void line(double x1, double y1, double x2, double y2, std::string_view stroke, std::string_view extra = "");
    // The axes: a frame, ticks and grid lines, and their labels.
    void axes(const Scale& x, const std::vector<Tick>& xTicks, const std::string& xLabel, const Scale& y,
              const std::vector<Tick>& yTicks, const std::string& yLabel);
    // A line of its own above the plot's right corner, under the legend.
    void note(const std::string& content);
    // A row of legend entries under the title, each a swatch and a name.
    void legend(const std::vector<std::pair<std::string, std::string>>& entries);

private:
    OutputSink& out_;
};

// A legend's swatch: a stroke, or a box.
std::string lineSwatch(std::string_view colour, std::string_view extra = "");
std::string boxSwatch(std::string_view colour, std::string_view extra = "");

}  // namespace svg
