#include "compare/run.h"

#include <utility>

#include "compare/csv.h"
#include "compare/fullest.h"
#include "compare/svg.h"
#include "compare/sweep_report.h"
#include "core/cli.h"

namespace {

// The input as a picture's title names it: the files, standard input as such.
std::string inputName(const std::vector<std::string>& files) {
    std::string name;
    for (const std::string& file : files) {
        name += name.empty() ? "" : ", ";
        name += file == "-" ? "standard input" : cli::quotedName(file);
    }
    return name;
}

}  // namespace

Measures measure(const KeySet& keys, const Options& options, const MeasureWatch& watch) {
    const std::vector<std::int32_t>& sizes = options.sizes;
    const bool report = !options.csv && !options.pictureOut();
    Measures m{.values = {}, .spreads = {}, .fullest = {}, .oneSize = sizes.size() == 1 && (report || options.svg)};
    // A one-size report finds its fullest buckets' words from each key's values.
    m.values = keyValues(keys, options.hashes, m.oneSize && report);
    if (!m.oneSize) {
        Sweep sweep(m.values, options.hashes, sizes);
        SizesMeasured* measured = watch.measuring ? watch.measuring(sweep.distinctSizes()) : nullptr;
        m.spreads = sweep.measure(options.jobs, measured, watch.onMeasured);
        return m;
    }
    m.fullest.everyWord = options.fullest.has_value();
    m.fullest.asked = options.fullest.value_or(1);
    std::vector<std::vector<BucketKeys>> fullest;
    SpreadScratch scratch;
    for (const Hash hash : options.hashes) {
        FullestKept kept(m.fullest.asked);
        m.spreads.push_back({measureSpread(m.values, hash, sizes[0], scratch, report ? &kept : nullptr)});
        fullest.push_back(std::move(kept).fullestFirst());
    }
    if (report) {
        m.fullest.buckets = withWords(keys, m.values, sizes[0], options.hashes, fullest);
    }
    return m;
}

std::vector<Spread> Measures::atSize(std::size_t i) const {
    std::vector<Spread> at;
    at.reserve(spreads.size());
    for (const std::vector<Spread>& hashSpreads : spreads) at.push_back(hashSpreads[i]);
    return at;
}

void writeReport(OutputSink& out, const Measures& m, const Options& options, std::size_t width) {
    if (options.csv) {
        writeCsvHeader(out);
        for (std::size_t i = 0; i < options.sizes.size(); ++i) {
            for (const std::vector<Spread>& spreads : m.spreads) writeCsvRow(out, spreads[i]);
        }
    } else if (m.oneSize) {
        writeSizeReport(out, m.atSize(0), m.fullest, width);
    } else {
        std::vector<SweepRow> rows;
        rows.reserve(options.sizes.size());
        for (std::size_t i = 0; i < options.sizes.size(); ++i) rows.push_back(sweepRow(m.atSize(i)));
        writeSweepReport(out, m.values.words, m.values.keys, options.hashes, rows, width);
    }
    out.flush();
}

void drawPicture(OutputSink& out, const Measures& m, const Options& options) {
    const PictureTitle title{inputName(options.files), m.values.keys};
    if (m.oneSize) {
        writeChainPicture(out, title, m.atSize(0));
    } else {
        writeSweepPicture(out, title, m.spreads);
    }
}
