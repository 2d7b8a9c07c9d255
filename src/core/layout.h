// Laying out text for people in a given number of columns: paragraphs that
// wrap, and tables of panels that stand side by side while they fit and one
// under another when they do not. Nothing here knows what it lays out.
//
// Widths are counted in columns: the text is ASCII but for a few UTF-8
// signs such as the plus-minus sign, each one column wide.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The columns text takes: its bytes but for UTF-8 continuation bytes.
std::size_t displayWidth(std::string_view text);

std::string padLeft(std::string text, std::size_t width);
std::string padRight(std::string text, std::size_t width);

// items, a sized range of text, listed in a sentence: "a", "a and b",
// "a, b and c" with last " and ", each item after a comma but the last,
// which follows last.
template <typename Items>
std::string listed(const Items& items, std::string_view last) {
    std::string text;
    std::size_t i = 0;
    for (const auto& item : items) {
        if (i > 0) text.append(i + 1 == std::size(items) ? last : std::string_view(", "));
        text.append(item);
        ++i;
    }
    return text;
}

// A bar of '#' for a fraction from 0 to 1 of width columns.
std::string bar(double fraction, std::size_t width);

// Lines no wider than width from chunks joined by single spaces: a line is
// broken between chunks, a chunk wider than a line is broken at its own
// spaces, and a word wider than a line stands alone on its line, unbroken.
// Every line but the first starts with indent spaces.
std::vector<std::string> wrap(const std::vector<std::string>& chunks, std::size_t width, std::size_t indent = 0);

// A paragraph as it reads best: its lines as given when each fits the
// width, else its words wrapped to the width.
std::vector<std::string> paragraph(const std::vector<std::string>& lines, std::size_t width, std::size_t indent = 0);

// A table of a label column and panels. A panel is a column of text cells of
// one width, each optionally followed by a bar that takes what the width
// leaves. Side by side when label and panels fit the width, the bars sharing
// the rest; else each panel under the one before, with the labels again and
// a blank line between, or, when banded, as many panels side by side in each
// band as fit. A header that fills its column up to a word never runs into
// one that begins the next: a space stands between them, in the next column.
class PanelTable {
public:
    struct Panel {
        std::string header;              // as wide as the cells, or narrower
        std::vector<std::string> cells;  // one per row, all of one width
        std::vector<double> bars;        // one per row, from 0 to 1; empty: no bars
        std::string title = {};          // a line above the header, if any panel has one
    };

    PanelTable(std::string labelHeader, std::vector<std::string> labels)
        : labelHeader_(std::move(labelHeader)), labels_(std::move(labels)) {}

    void add(Panel panel) { panels_.push_back(std::move(panel)); }

    // When the panels do not all fit side by side, lays them out in bands
    // of as many as fit, in place of one to a band: for tables of many
    // panels, which one to a band would make long.
    void band() { banded_ = true; }

    bool fitsSideBySide(std::size_t width) const;

    // The lines of the table laid out in width columns, without trailing spaces.
    std::vector<std::string> lines(std::size_t width) const;

private:
    std::size_t labelWidth() const;
    static std::size_t textWidth(const Panel& panel);
    std::size_t gapBefore(const Panel* before, const Panel& next) const;
    void addRows(std::vector<std::string>& lines, const std::vector<const Panel*>& panels, std::size_t width) const;

    std::string labelHeader_;
    std::vector<std::string> labels_;
    std::vector<Panel> panels_;
    bool banded_ = false;
};
