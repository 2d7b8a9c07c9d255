/*
 * Builds an SVG picture as text, one element to a line, and works out where data and axis labels
 * fall on it. A caller makes a Heading, calls begin, draws, then calls end, since begin opens the
 * root element that end closes. Scales turn data values into pixels, and the tick functions choose
 * the values that axes then places through those scales. Drawing goes through add to the one sink
 * the Picture refers to, and later elements paint over earlier ones.
 */
#include "compare/picture.h"

#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "core/io.h"
#include "core/mathfn.h"

namespace svg {

Heading::Heading(std::string_view what, const PictureTitle& title) {
    const std::string before = std::string(what) + ": ", after = ", " + counted(title.keys, "key", "keys");
    whole = before + title.input + after;
    shown = whole;
    if (whole.size() > headingCharacters) {
        constexpr std::string_view cut = "...";
        // The limit works out at 100, so a whole of 120 gives up 23 characters of the input and
        // gains the 3 dots: 120 - 23 + 3 = 100. The cap keeps the subtraction below from wrapping
        // when the input is shorter than the excess; the input then goes entirely and the heading
        // may stay over the limit.
        const std::size_t over = std::min(whole.size() + cut.size() - headingCharacters, title.input.size());
        shown = before + title.input.substr(0, title.input.size() - over) + std::string(cut) + after;
    }
}

// One pass over the source characters, so the & of a replacement is never escaped again.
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

// low and high must differ, and be positive when logarithmic. Values outside them are
// extrapolated, not clamped; from may exceed to, as an upward y axis needs.
double Scale::operator()(double value) const {
    const auto t = [this](double v) { return logarithmic ? mathfn::log10(v) : v; };
    return from + (t(value) - t(low)) / (t(high) - t(low)) * (to - from);
}

// high must exceed low. From 0 to 100, raw is 16.7 and magnitude 10, so the step becomes 20 and
// the ticks 0, 20 and so on to 100.
std::vector<Tick> linearTicks(double low, double high, bool whole) {
    const double raw = (high - low) / 6;
    const double magnitude = mathfn::exp10(std::floor(mathfn::log10(raw)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (step >= raw) break;
    }
    if (whole) step = std::max(step, 1.0);
    // The 1e-9 keeps a step such as 0.1, whose logarithm may round to just under -1, from gaining
    // a decimal.
    const int decimals = std::max(0, static_cast<int>(-std::floor(mathfn::log10(step) + 1e-9)));
    std::vector<Tick> ticks;
    // Counting in whole steps avoids accumulated rounding; the tolerance keeps ticks lying on
    // either end.
    for (double k = std::ceil(low / step - 1e-9); k * step <= high + 1e-9 * step; ++k) {
        const double value = k * step + 0.0;  // + 0.0: the tick at 0 is 0, never -0
        ticks.push_back({value, fixed(value, decimals)});
    }
    return ticks;
}

std::vector<Tick> logTicks(double low, double high) {
    const double decades = mathfn::log10(high / low);
    if (decades < 1) {
        return linearTicks(low, high);
    }
    std::vector<Tick> ticks;
    const int every = std::max(1, static_cast<int>(decades / 8));
    // Starts at the power of ten at or below low, whose multiples may be in range: 30 to 2000
    // gives 50, 100, 200, 500, 1000 and 2000.
    for (int e = static_cast<int>(std::floor(mathfn::log10(low)));
         e <= static_cast<int>(std::ceil(mathfn::log10(high))); ++e) {
        if (e % every != 0) continue;
        for (const double m : decades <= 3 ? std::vector<double>{1, 2, 5} : std::vector<double>{1}) {
            const double value = m * mathfn::exp10(e);
            if (value >= low * (1 - 1e-9) && value <= high * (1 + 1e-9)) {
                ticks.push_back({value, fixed(value, std::max(0, -e))});
            }
        }
    }
    return ticks;
}

// Writes markup as given; text from outside must go through escaped first.
void Picture::add(const std::string& element) {
    out_.addLine(element);
}

void Picture::begin(const Heading& heading, std::string_view description) {
    add("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    add("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + coordinate(canvasWidth) +
        "\" height=\"" + coordinate(canvasHeight) + "\" viewBox=\"0 0 " + coordinate(canvasWidth) + " " +
        coordinate(canvasHeight) + "\" font-family=\"sans-serif\" font-size=\"12\">");
    add("<title>" + escaped(heading.whole) + "</title>");
    if (!description.empty()) add("<desc>" + escaped(description) + "</desc>");
    add("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>");
    text(canvasWidth / 2, 24, heading.shown, "middle", "font-size=\"" + decimal(headingSize) + "\"");
}

void Picture::end() {
    add("</svg>");
}

// Only content is escaped; anchor and attributes go in verbatim.
void Picture::text(double x, double y, const std::string& content, std::string_view anchor,
                   std::string_view attributes) {
    add("<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" text-anchor=\"" + std::string(anchor) + "\" " +
        std::string(attributes) + ">" + escaped(content) + "</text>");
}

void Picture::line(double x1, double y1, double x2, double y2, std::string_view stroke, std::string_view extra) {
    add("<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" + coordinate(x2) + "\" y2=\"" +
        coordinate(y2) + "\" stroke=\"" + std::string(stroke) + "\" " + std::string(extra) + "/>");
}

void Picture::axes(const Scale& x, const std::vector<Tick>& xTicks, const std::string& xLabel, const Scale& y,
                   const std::vector<Tick>& yTicks, const std::string& yLabel) {
    for (const Tick& tick : yTicks) {
        const double py = y(tick.value);
        line(plotLeft, py, plotRight, py, "#e0e0e0");
        // y is the text's baseline, so 4 pixels down roughly centres the label on its grid line.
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
    // Turned about its own anchor point, so it stays in place and reads upwards.
    text(18, (plotTop + plotBottom) / 2, yLabel, "middle",
         "transform=\"rotate(-90 18 " + coordinate((plotTop + plotBottom) / 2) + ")\"");
}

void Picture::note(const std::string& content) {
    text(plotRight, plotTop - 8, content, "end", "font-size=\"11\"");
}

void Picture::legend(const std::vector<std::pair<std::string, std::string>>& entries) {
    double x = plotLeft;
    for (const auto& [swatch, name] : entries) {
        add("<g transform=\"translate(" + coordinate(x) + " 44)\">" + swatch + "</g>");
        text(x + 22, 54, name);
        // Widths are estimated at 7 pixels a character: a 7-character name moves the next entry 85
        // pixels right. Rows never wrap.
        x += 36 + 7.0 * static_cast<double>(name.size());
    }
}

std::string lineSwatch(std::string_view colour, std::string_view extra) {
    return "<line x1=\"0\" y1=\"6\" x2=\"16\" y2=\"6\" stroke=\"" + std::string(colour) + "\" stroke-width=\"2\" " +
           std::string(extra) + "/>";
}

std::string boxSwatch(std::string_view colour, std::string_view extra) {
    return "<rect x=\"0\" y=\"0\" width=\"16\" height=\"12\" fill=\"" + std::string(colour) + "\" " +
           std::string(extra) + "/>";
}

}  // namespace svg
