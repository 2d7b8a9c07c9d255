#include "compare/svg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "compare/chains.h"
#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"

namespace {

// The canvas, and the plot area within it, in pixels.
constexpr double canvasWidth = 960, canvasHeight = 540;
constexpr double plotLeft = 84, plotRight = 936, plotTop = 76, plotBottom = 460;
constexpr int plotColumns = static_cast<int>(plotRight - plotLeft);

// The colour of each hash, its row's, of a uniform random hash and of the
// lines at powers of two: those of matplotlib's default cycle. The class of
// each one's elements names its series: the hash's name, or "random". No
// hash takes the others' colours, by which the page also tells its series.
constexpr std::string_view randomColour = "#7f7f7f";
constexpr std::string_view powerOfTwoColour = "#9467bd";
static_assert(std::none_of(hashTraits.begin(), hashTraits.end(),
                           [](const HashTraits& traits) {
                               return traits.colour == randomColour || traits.colour == powerOfTwoColour;
                           }),
              "a hash's colour is its own");

std::string_view colourOf(Hash hash) {
    return traitsOf(hash).colour;
}

// myHash2's keys with a negative index, when it is among spreads.
std::uint64_t negativeOfMyHash2(std::span<const Spread> spreads) {
    for (const Spread& s : spreads) {
        if (reducesSigned(s.hash)) return s.negative;
    }
    return 0;
}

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

    Heading(std::string_view what, const PictureTitle& title) {
        const std::string before = std::string(what) + ": ", after = ", " + counted(title.keys, "key", "keys");
        whole = before + title.input + after;
        shown = whole;
        if (whole.size() > headingCharacters) {
            constexpr std::string_view cut = "...";
            const std::size_t over = std::min(whole.size() + cut.size() - headingCharacters, title.input.size());
            shown = before + title.input.substr(0, title.input.size() - over) + std::string(cut) + after;
        }
    }
};

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A map from data to pixels along one axis, linear or logarithmic.
struct Scale {
    double low, high;
    bool logarithmic;
    double from, to;  // the pixels of low and high

    double operator()(double value) const {
        const auto t = [this](double v) { return logarithmic ? std::log10(v) : v; };
        return from + (t(value) - t(low)) / (t(high) - t(low)) * (to - from);
    }
};

struct Tick {
    double value;
    std::string label;
};

// Round ticks for a linear range: multiples of 1, 2 or 5 times a power of
// ten, five to ten of them; only whole numbers when whole, as for sizes.
std::vector<Tick> linearTicks(double low, double high, bool whole = false) {
    const double raw = (high - low) / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw) break;
    }
    if (whole) step = std::max(step, 1.0);
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    std::vector<Tick> ticks;
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + 1e-9 * step; ++k) {
        ticks.push_back({k * step, fixed(k * step, decimals)});
    }
    return ticks;
}

// Round ticks for a logarithmic range: 1, 2 and 5 times each power of ten
// over a few decades, powers of ten alone over more, and linear ticks over
// less than a decade.
std::vector<Tick> logTicks(double low, double high) {
    const double decades = std::log10(high / low);
    if (decades < 1) {
        return linearTicks(low, high);
    }
    std::vector<Tick> ticks;
    const int every = std::max(1, static_cast<int>(decades / 8));
    for (int e = static_cast<int>(std::floor(std::log10(low))); e <= static_cast<int>(std::ceil(std::log10(high)));
         ++e) {
        if (e % every != 0) continue;
        for (const double m : decades <= 3 ? std::vector<double>{1, 2, 5} : std::vector<double>{1}) {
            const double value = m * std::pow(10.0, e);
            if (value >= low * (1 - 1e-9) && value <= high * (1 + 1e-9)) {
                ticks.push_back({value, fixed(value, std::max(0, -e))});
            }
        }
    }
    return ticks;
}

// Writes the picture's elements, one per line.
class Picture {
public:
    explicit Picture(OutputSink& out) : out_(out) {}

    void add(const std::string& element) { out_.addLine(element); }

    void begin(const Heading& heading) {
        add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        add("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + coordinate(canvasWidth) +
            "\" height=\"" + coordinate(canvasHeight) + "\" viewBox=\"0 0 " + coordinate(canvasWidth) + " " +
            coordinate(canvasHeight) + "\" font-family=\"sans-serif\" font-size=\"12\">");
        add("<title>" + escaped(heading.whole) + "</title>");
        add("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
        text(canvasWidth / 2, 24, heading.shown, "middle", "font-size=\"" + decimal(headingSize) + "\"");
    }

    void end() { add("</svg>"); }

    void text(double x, double y, const std::string& content, std::string_view anchor = "start",
              std::string_view attributes = "") {
        add("<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" + std::string(anchor) +
            "\" " + std::string(attributes) + ">" + escaped(content) + "</text>");
    }

    void line(double x1, double y1, double x2, double y2, std::string_view stroke, std::string_view extra = "") {
        add("<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" + coordinate(x2) + "\" y2=\"" +
            coordinate(y2) + "\" stroke=\"" + std::string(stroke) + "\" " + std::string(extra) + "/>");
    }

    // The axes: a frame, ticks and grid lines, and their labels.
    void axes(const Scale& x, const std::vector<Tick>& xTicks, const std::string& xLabel, const Scale& y,
              const std::vector<Tick>& yTicks, const std::string& yLabel) {
        for (const Tick& tick : yTicks) {
            const double py = y(tick.value);
            line(plotLeft, py, plotRight, py, "#e0e0e0");
            text(plotLeft - 6, py + 4, tick.label, "end");
        }
        for (const Tick& tick : xTicks) {
            const double px = x(tick.value);
            line(px, plotBottom, px, plotBottom + 5, "#000000");
            text(px, plotBottom + 18, tick.label, "middle");
        }
        add("<rect x=\"" + coordinate(plotLeft) + "\" y=\"" + coordinate(plotTop) + "\" width=\"" +
            coordinate(plotRight - plotLeft) + "\" height=\"" + coordinate(plotBottom - plotTop) +
            "\" fill=\"none\" stroke=\"#000000\"/>");
        text((plotLeft + plotRight) / 2, canvasHeight - 10, xLabel, "middle");
        text(18, (plotTop + plotBottom) / 2, yLabel, "middle",
             "transform=\"rotate(-90 18 " + coordinate((plotTop + plotBottom) / 2) + ")\"");
    }

    // A line of its own above the plot's right corner, under the legend.
    void note(const std::string& content) { text(plotRight, plotTop - 8, content, "end", "font-size=\"11\""); }

    // A row of legend entries under the title, each a swatch and a name.
    void legend(const std::vector<std::pair<std::string, std::string>>& entries) {
        double x = plotLeft;
        for (const auto& [swatch, name] : entries) {
            add("<g transform=\"translate(" + coordinate(x) + " 44)\">" + swatch + "</g>");
            text(x + 22, 54, name);
            x += 36 + 7.0 * static_cast<double>(name.size());
        }
    }

private:
    OutputSink& out_;
};

std::string lineSwatch(std::string_view colour, std::string_view extra = "") {
    return "<line x1=\"0\" y1=\"6\" x2=\"16\" y2=\"6\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" " +
           std::string(extra) + "/>";
}

std::string boxSwatch(std::string_view colour, std::string_view extra = "") {
    return "<rect x=\"0\" y=\"0\" width=\"16\" height=\"12\" fill=\"" + std::string(colour) + "\" " +
           std::string(extra) + "/>";
}

// The least and the greatest of some values in each pixel column.
using Columns = std::map<int, std::pair<double, double>>;

void addToColumn(Columns& columns, int column, double low, double high) {
    const auto [it, added] = columns.try_emplace(column, low, high);
    if (!added) {
        it->second.first = std::min(it->second.first, low);
        it->second.second = std::max(it->second.second, high);
    }
}

}  // namespace

namespace {

// The scales of a sweep's picture: table size across, linear or, over more
// than two decades, logarithmic; uniformity up, logarithmic, with at least a
// span of 1.1 and a margin of a twentieth of it either side.
struct SweepAxes {
    Scale x, y;
    bool logX;

    explicit SweepAxes(const std::vector<std::vector<Spread>>& spreads) : x{}, y{}, logX(false) {
        double xLow = spreads[0].front().size, xHigh = xLow;
        double yLow = 1, yHigh = 1;
        for (const std::vector<Spread>& hashSpreads : spreads) {
            for (const Spread& s : hashSpreads) {
                xLow = std::min<double>(xLow, s.size);
                xHigh = std::max<double>(xHigh, s.size);
                if (const std::optional<double> u = s.uniformity(); u && *u > 0) {
                    yLow = std::min(yLow, *u);
                    yHigh = std::max(yHigh, *u);
                }
            }
        }
        for (const Spread& s : spreads[0]) {  // the band of a random hash, the same for every hash
            if (const std::optional<double> sd = s.uniformitySd()) {
                yHigh = std::max(yHigh, 1 + 2 * *sd);
                if (1 - 2 * *sd > 0) yLow = std::min(yLow, 1 - 2 * *sd);
            }
        }
        if (xLow == xHigh) {
            xLow = std::max(1.0, xLow - 1);
            xHigh += 1;
        }
        logX = xHigh / xLow > 100;
        const double span = std::max(std::log10(yHigh / yLow), std::log10(1.1));
        const double centre = (std::log10(yHigh) + std::log10(yLow)) / 2;
        x = {xLow, xHigh, logX, plotLeft, plotRight};
        y = {std::pow(10.0, centre - span * 0.55), std::pow(10.0, centre + span * 0.55), true, plotBottom, plotTop};
    }

    int columnOf(double size) const { return std::clamp(static_cast<int>(x(size) - plotLeft), 0, plotColumns); }
    static double pixelOf(int column) { return plotLeft + column + 0.5; }
    double clampY(double u) const { return std::clamp(y(std::max(u, y.low)), plotTop, plotBottom); }
};

void drawSweepFrame(Picture& picture, const PictureTitle& title, const SweepAxes& axes,
                    const std::vector<std::vector<Spread>>& spreads) {
    picture.begin(Heading("Uniformity by table size", title));
    std::vector<std::pair<std::string, std::string>> legend;
    for (const std::vector<Spread>& hashSpreads : spreads) {
        const Hash hash = hashSpreads.front().hash;
        legend.emplace_back(lineSwatch(colourOf(hash)), std::string(hashName(hash)));
    }
    legend.emplace_back(boxSwatch(randomColour, "fill-opacity=\"0.25\""),
                        "uniform random, within 2 standard deviations");
    legend.emplace_back(lineSwatch(powerOfTwoColour, "stroke-dasharray=\"4 3\""), "power of two");
    picture.legend(legend);
    const Scale& x = axes.x;
    picture.axes(x, axes.logX ? logTicks(x.low, x.high) : linearTicks(x.low, x.high, true),
                 axes.logX ? "table size (log scale)" : "table size", axes.y, logTicks(axes.y.low, axes.y.high),
                 "uniformity (log scale)");
    std::uint64_t withNegative = 0;
    for (const std::vector<Spread>& hashSpreads : spreads) {
        if (!reducesSigned(hashSpreads.front().hash)) continue;
        withNegative = static_cast<std::uint64_t>(
            std::count_if(hashSpreads.begin(), hashSpreads.end(), [](const Spread& s) { return s.negative > 0; }));
    }
    if (withNegative > 0) {
        picture.note("myHash2 gave keys a negative index at " + counted(withNegative, "size", "sizes") +
                     ": they are left out of its uniformity there");
    }
}

// The band of a random hash, its edges per pixel column, its middle line at
// 1, and the powers of two.
void drawRandomBand(Picture& picture, const SweepAxes& axes, const std::vector<Spread>& spreads) {
    Columns band;
    for (const Spread& s : spreads) {
        if (const std::optional<double> sd = s.uniformitySd()) {
            addToColumn(band, axes.columnOf(s.size), std::max(1 - 2 * *sd, axes.y.low),
                        std::min(1 + 2 * *sd, axes.y.high));
        }
    }
    if (!band.empty()) {
        std::string points;
        for (const auto& [column, edges] : band) {
            points += coordinate(SweepAxes::pixelOf(column)) + "," + coordinate(axes.clampY(edges.second)) + " ";
        }
        for (auto it = band.rbegin(); it != band.rend(); ++it) {
            points += coordinate(SweepAxes::pixelOf(it->first)) + "," + coordinate(axes.clampY(it->second.first)) + " ";
        }
        picture.add("<polygon class=\"random\" points=\"" + points + "\" fill=\"" + std::string(randomColour) +
                    "\" fill-opacity=\"0.25\" stroke=\"" + std::string(randomColour) + "\" stroke-opacity=\"0.5\"/>");
    }
    picture.line(plotLeft, axes.clampY(1), plotRight, axes.clampY(1), randomColour, "stroke-dasharray=\"2 2\"");
    for (double p = 1; p <= axes.x.high; p *= 2) {
        if (p >= axes.x.low) {
            picture.line(axes.x(p), plotTop, axes.x(p), plotBottom, powerOfTwoColour, "stroke-dasharray=\"4 3\"");
        }
    }
}

// One hash as the least and greatest uniformity of each pixel column, and a
// point for each column when there are few.
void drawHashSeries(Picture& picture, const SweepAxes& axes, const std::vector<Spread>& spreads) {
    const std::string name(hashName(spreads.front().hash));
    const std::string colour(colourOf(spreads.front().hash));
    Columns columns;
    for (const Spread& s : spreads) {
        if (const std::optional<double> u = s.uniformity(); u && *u > 0) {
            addToColumn(columns, axes.columnOf(s.size), *u, *u);
        }
    }
    if (columns.empty()) return;
    std::string path;
    for (const auto& [column, range] : columns) {
        const std::string at = coordinate(SweepAxes::pixelOf(column));
        path += (path.empty() ? "M" : " L") + at + "," + coordinate(axes.clampY(range.second));
        if (range.first != range.second) path += " L" + at + "," + coordinate(axes.clampY(range.first));
    }
    picture.add("<path class=\"" + name + "\" d=\"" + path + "\" fill=\"none\" stroke=\"" + colour +
                "\" stroke-width=\"1.5\" stroke-linejoin=\"round\"/>");
    if (columns.size() > 100) return;  // too many to mark each
    for (const auto& [column, range] : columns) {
        picture.add("<circle class=\"" + name + "\" cx=\"" + coordinate(SweepAxes::pixelOf(column)) + "\" cy=\"" +
                    coordinate(axes.clampY(range.second)) + "\" r=\"2.5\" fill=\"" + colour + "\"/>");
    }
}

}  // namespace

void writeSweepPicture(OutputSink& out, const PictureTitle& title, const std::vector<std::vector<Spread>>& spreads) {
    const SweepAxes axes(spreads);
    Picture picture(out);
    drawSweepFrame(picture, title, axes, spreads);
    drawRandomBand(picture, axes, spreads[0]);
    for (const std::vector<Spread>& hashSpreads : spreads) drawHashSeries(picture, axes, hashSpreads);
    picture.end();
}

void writeChainPicture(OutputSink& out, const PictureTitle& title, std::span<const Spread> spreads) {
    const std::vector<ChainRow> rows = chainRows(spreads);
    const Spread& first = spreads[0];
    double most = 1;
    for (const ChainRow& row : rows) {
        if (row.gap) continue;  // drawn as a label alone
        for (const std::uint64_t buckets : row.buckets) most = std::max(most, static_cast<double>(buckets));
        most = std::max(most, row.expected);
    }
    const double lowest = 0.1, highest = std::pow(10.0, std::ceil(std::log10(most) + 1e-9));
    const Scale y{lowest, highest, true, plotBottom, plotTop};
    const double category = (plotRight - plotLeft) / static_cast<double>(rows.size());
    const double bar = category * 0.8 / static_cast<double>(spreads.size() + 1);

    Picture picture(out);
    picture.begin(
        Heading("Chain lengths at " + counted(static_cast<std::uint64_t>(first.size), "bucket", "buckets"), title));
    std::vector<std::pair<std::string, std::string>> legend;
    for (const Spread& s : spreads) legend.emplace_back(boxSwatch(colourOf(s.hash)), std::string(hashName(s.hash)));
    legend.emplace_back(boxSwatch(randomColour), "uniform random (expected)");
    picture.legend(legend);
    picture.axes(Scale{0, 1, false, plotLeft, plotRight}, {}, "keys in a bucket", y, logTicks(lowest, highest),
                 "buckets (log scale)");
    if (const std::uint64_t negative = negativeOfMyHash2(spreads); negative > 0) {
        picture.note("myHash2 gave " + counted(negative, "key", "keys") + " a negative index: left out of its buckets");
    }
    const bool slanted = rows.size() > 12;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ChainRow& row = rows[i];
        const double left = plotLeft + category * static_cast<double>(i);
        const std::string label = rowLabel(row);
        const double centre = left + category / 2;
        if (slanted) {
            picture.text(centre, plotBottom + 14, label, "end",
                         "transform=\"rotate(-40 " + coordinate(centre) + " " + coordinate(plotBottom + 14) + ")\"");
        } else {
            picture.text(centre, plotBottom + 18, label, "middle");
        }
        if (row.gap) continue;
        // A bar for each hash, then the random one.
        for (std::size_t h = 0; h <= spreads.size(); ++h) {
            const bool random = h == spreads.size();
            const double value = random ? row.expected : static_cast<double>(row.buckets[h]);
            if (value < lowest) continue;
            const double top = y(value);
            const std::string name = random ? "random" : std::string(hashName(spreads[h].hash));
            const std::string_view colour = random ? randomColour : colourOf(spreads[h].hash);
            picture.add("<rect class=\"" + name + "\" x=\"" +
                        coordinate(left + category * 0.1 + bar * static_cast<double>(h)) + "\" y=\"" + coordinate(top) +
                        "\" width=\"" + coordinate(bar) + "\" height=\"" + coordinate(plotBottom - top) + "\" fill=\"" +
                        std::string(colour) + "\"/>");
        }
    }
    picture.end();
}
