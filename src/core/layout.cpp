/*
 * Builds text lines for a fixed number of columns, measuring everything with displayWidth() so
 * that multi-byte signs stay aligned. Prose goes through paragraph(), which falls back to wrap()
 * when a line is too wide. A PanelTable is filled first and then laid out by lines(), which picks
 * the panels that share a band and has addRows() draw each band. Widths are worked out from the
 * contents on each call, so panels may be added between layouts.
 */
#include "core/layout.h"

#include <algorithm>
#include <cmath>

// Continuation bytes have the top bits 10. The plus-minus sign is C2 B1: C2 counts, B1 masked with
// C0 gives 80 and does not, so the width is 1.
std::size_t displayWidth(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Text already as wide as width or wider comes back unchanged, never cut.
std::string padLeft(std::string text, std::size_t width) {
    const std::size_t columns = displayWidth(text);
    if (columns < width) {
        text.insert(0, width - columns, ' ');
    }
    return text;
}

std::string padRight(std::string text, std::size_t width) {
    const std::size_t columns = displayWidth(text);
    if (columns < width) {
        text.append(width - columns, ' ');
    }
    return text;
}

// Fractions outside 0 to 1 are clamped, and halves round up: 0.25 of 10 columns is 2.5, which
// gives 3 signs.
std::string bar(double fraction, std::size_t width) {
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    return std::string(static_cast<std::size_t>(std::lround(clamped * static_cast<double>(width))), '#');
}

namespace {

std::string trimmed(std::string line) {
    // For a line of spaces only, the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        // The last word has no space after it; min turns npos into the end of the text. Runs of
        // spaces give end == at and so no empty words.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) {
            words.emplace_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return words;
}

}  // namespace

// Fills one line greedily and starts another when the next piece would not fit. With no chunks the
// result is still one empty line.
std::vector<std::string> wrap(const std::vector<std::string>& chunks, std::size_t width, std::size_t indent) {
    std::vector<std::string> lines;
    std::string line;
    bool empty = true;  // whether line holds nothing but its indent
    const auto place = [&](const std::string& piece) {
        // The 1 is the joining space: at width 10, "alpha" and "beta" make 5 + 1 + 4 = 10 and
        // share a line. Testing empty first puts a piece that is too wide on the current line
        // instead of leaving a blank one before it.
        if (!empty && displayWidth(line) + 1 + displayWidth(piece) > width) {
            lines.push_back(std::move(line));
            line.assign(indent, ' ');
            empty = true;
        }
        line += empty ? "" : " ";
        line += piece;
        empty = false;
    };
    // Taking the min keeps the unsigned subtraction from wrapping when indent exceeds width. The
    // indent is deducted for the first line too: at width 10 and indent 2, a chunk of 9 columns is
    // split into words wherever it falls.
    const std::size_t room = width - std::min(width, indent);  // on any line
    for (const std::string& chunk : chunks) {
        if (displayWidth(chunk) <= room) {
            place(chunk);
            continue;
        }
        for (const std::string& word : wordsOf(chunk)) {
            place(word);
        }
    }
    lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> paragraph(const std::vector<std::string>& lines, std::size_t width, std::size_t indent) {
    const bool fits =
        std::all_of(lines.begin(), lines.end(), [&](const std::string& line) { return displayWidth(line) <= width; });
    if (fits) {
        return lines;
    }
    // One line too wide dissolves all the given line breaks, so the words flow as a single
    // paragraph.
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        for (std::string& word : wordsOf(line)) {
            words.push_back(std::move(word));
        }
    }
    return wrap(words, width, indent);
}

std::size_t PanelTable::labelWidth() const {
    std::size_t width = displayWidth(labelHeader_);
    for (const std::string& label : labels_) {
        width = std::max(width, displayWidth(label));
    }
    return width;
}

// The title counts, so it cannot push later columns out of line; bars are left out because they
// only get spare room.
std::size_t PanelTable::textWidth(const Panel& panel) {
    std::size_t width = std::max(displayWidth(panel.header), displayWidth(panel.title));
    for (const std::string& cell : panel.cells) {
        width = std::max(width, displayWidth(cell));
    }
    return width;
}

// 1 when next's header begins with a word and the column before it, the
// label's (before null) or a panel's, ends with one at its edge; else 0.
std::size_t PanelTable::gapBefore(const Panel* before, const Panel& next) const {
    const std::string& header = before != nullptr ? before->header : labelHeader_;
    const std::size_t width = before != nullptr ? textWidth(*before) : labelWidth();
    // With the header "size" over labels at most 4 wide, a following "time" would read "sizetime",
    // so a gap is needed; a label 5 wide pads the header, and none is.
    const bool endsAtEdge = !header.empty() && header.back() != ' ' && displayWidth(header) == width;
    return endsAtEdge && !next.header.empty() && next.header.front() != ' ' ? 1 : 0;
}

bool PanelTable::fitsSideBySide(std::size_t width) const {
    std::size_t used = labelWidth();
    const Panel* before = nullptr;
    for (const Panel& panel : panels_) {
        used += gapBefore(before, panel) + textWidth(panel);
        before = &panel;
    }
    return used <= width;
}

// Draws one band: an optional title line, the header line, then a line per label. Each panel needs
// a cell for every label, and a bar value too unless its bars are empty, since both are indexed by
// row.
void PanelTable::addRows(std::vector<std::string>& lines, const std::vector<const Panel*>& panels,
                         std::size_t width) const {
    // Each width once: a table may have a hundred thousand rows.
    const std::size_t labels = labelWidth();
    std::vector<std::size_t> texts;
    std::vector<std::string> gaps;  // what stands before each panel's column
    std::size_t used = labels, barred = 0;
    for (std::size_t p = 0; p < panels.size(); ++p) {
        texts.push_back(textWidth(*panels[p]));
        gaps.emplace_back(gapBefore(p > 0 ? panels[p - 1] : nullptr, *panels[p]), ' ');
        used += gaps.back().size() + texts.back();
        barred += panels[p]->bars.empty() ? 0 : 1;
    }
    // The tests guard against dividing by 0 and against unsigned wrap when the text alone is too
    // wide. With width 41, used 24 and two barred panels, each bar gets 17 / 2 = 8 columns and the
    // odd one stays unused.
    const std::size_t barWidth = barred > 0 && width > used ? (width - used) / barred : 0;
    // Titles and headers are padded over the bar as well, so the next panel's text starts in the
    // same column on every line.
    const auto columns = [&](std::size_t p) { return texts[p] + (panels[p]->bars.empty() ? 0 : barWidth); };
    if (std::any_of(panels.begin(), panels.end(), [](const Panel* panel) { return !panel->title.empty(); })) {
        std::string title(labels, ' ');
        for (std::size_t p = 0; p < panels.size(); ++p) title += gaps[p] + padRight(panels[p]->title, columns(p));
        lines.push_back(trimmed(title));
    }
    std::string header = padRight(labelHeader_, labels);
    for (std::size_t p = 0; p < panels.size(); ++p) header += gaps[p] + padRight(panels[p]->header, columns(p));
    lines.push_back(trimmed(header));
    for (std::size_t row = 0; row < labels_.size(); ++row) {
        std::string line = padRight(labels_[row], labels);
        for (std::size_t p = 0; p < panels.size(); ++p) {
            line += gaps[p];
            line += padRight(panels[p]->cells[row], texts[p]);
            if (!panels[p]->bars.empty()) {
                line += padRight(bar(panels[p]->bars[row], barWidth), barWidth);
            }
        }
        lines.push_back(trimmed(line));
    }
}

std::vector<std::string> PanelTable::lines(std::size_t width) const {
    std::vector<std::string> lines;
    if (fitsSideBySide(width)) {
        std::vector<const Panel*> all;
        for (const Panel& panel : panels_) {
            all.push_back(&panel);
        }
        addRows(lines, all, width);
        return lines;
    }
    std::vector<const Panel*> band;
    std::size_t used = labelWidth();
    const auto addBand = [&] {
        if (!lines.empty()) lines.emplace_back();
        addRows(lines, band, width);
        band.clear();
        used = labelWidth();
    };
    // Depends on the last panel in the band, so it must be asked again once addBand() has emptied
    // the band: the panel then stands beside the labels.
    const auto widthIn = [&](const Panel& panel) {
        return gapBefore(band.empty() ? nullptr : band.back(), panel) + textWidth(panel);
    };
    for (const Panel& panel : panels_) {
        // An empty band takes its panel even when that is too wide. At width 20, with labels of 4
        // and banded panels of 7 without gaps, two fit (18) and the third would make 25, so it
        // opens a new band.
        if (!band.empty() && (!banded_ || used + widthIn(panel) > width)) addBand();
        used += widthIn(panel);
        band.push_back(&panel);
    }
    // The loop closes a band only when another panel follows, so the last one is still open here.
    addBand();
    return lines;
}
