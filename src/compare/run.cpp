/*
 * Turns keys into one set of measures, which the report, CSV and picture writers then only read.
 * Measuring either counts a single size in detail or sweeps many, and records the choice in
 * oneSize, on which the report and the picture branch. Both ways store spreads by hash, then size,
 * so output that goes by size has to regroup them. The report and the CSV index by the plan's
 * sizes and so need the plan that was measured.
 */
#include "compare/run.h"

#include <utility>

#include "compare/csv.h"
#include "compare/fullest.h"
#include "compare/svg.h"
#include "compare/sweep_report.h"
#include "core/cli.h"

std::string inputName(const std::vector<std::string>& files) {
    std::string name;
    for (const std::string& file : files) {
        name += name.empty() ? "" : ", ";
        name += file == "-" ? "standard input" : cli::quotedName(file);
    }
    return name;
}

Measures measure(const KeySet& keys, const Plan& plan, const MeasureWatch& watch) {
    const std::vector<std::int32_t>& sizes = plan.sizes;
    const bool report = plan.report;
    // A single size wanted for CSV alone still takes the sweep, since neither output that needs
    // chain lengths was asked for.
    Measures m{.values = {}, .spreads = {}, .fullest = {}, .oneSize = sizes.size() == 1 && (report || plan.picture)};
    // A one-size report finds its fullest buckets' words from each key's values.
    m.values = keyValues(keys, plan.hashes, m.oneSize && report);
    if (!m.oneSize) {
        Sweep sweep(m.values, plan.hashes, sizes);
        // Calling an empty std::function would throw, so an unset watch gives a null counter
        // instead.
        SizesMeasured* measured = watch.measuring ? watch.measuring(sweep.distinctSizes()) : nullptr;
        m.spreads = sweep.measure(plan.threads, measured, watch.onMeasured);
        return m;
    }
    m.fullest.everyWord = plan.fullest.has_value();
    m.fullest.asked = plan.fullest.value_or(1);
    std::vector<std::vector<BucketKeys>> fullest;
    SpreadScratch scratch;
    for (const Hash hash : plan.hashes) {
        FullestKept kept(m.fullest.asked);
        // The inner vector has one element, so spreads[h][0] is valid just as after a sweep;
        // without a report kept stays unfilled.
        m.spreads.push_back({measureSpread(m.values, hash, sizes[0], scratch, report ? &kept : nullptr)});
        fullest.push_back(std::move(kept).fullestFirst());
    }
    if (report) {
        m.fullest.buckets = withWords(keys, m.values, sizes[0], plan.hashes, fullest);
    }
    return m;
}

// Copies one spread per hash, in the plan's order; i is not checked against the sizes measured.
std::vector<Spread> Measures::atSize(std::size_t i) const {
    std::vector<Spread> at;
    at.reserve(spreads.size());
    for (const std::vector<Spread>& hashSpreads : spreads) at.push_back(hashSpreads[i]);
    return at;
}

void writeReport(OutputSink& out, const Measures& m, const Plan& plan, std::size_t width) {
    if (m.oneSize) {
        writeSizeReport(out, m.atSize(0), m.fullest, width);
    } else {
        std::vector<SweepRow> rows;
        rows.reserve(plan.sizes.size());
        for (std::size_t i = 0; i < plan.sizes.size(); ++i) rows.push_back(sweepRow(m.atSize(i)));
        writeSweepReport(out, m.values.words, m.values.keys, plan.hashes, rows, width);
    }
    out.flush();
}

void writeCsv(OutputSink& out, const Measures& m, const Plan& plan) {
    writeCsvHeader(out);
    // Sizes outside, hashes inside: two sizes and two hashes give both rows of the first size
    // before those of the second.
    for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
        for (const std::vector<Spread>& spreads : m.spreads) writeCsvRow(out, spreads[i]);
    }
    out.flush();
}

void drawPicture(OutputSink& out, const Measures& m, const std::vector<std::string>& files, PictureMarks marks) {
    const PictureTitle title{inputName(files), m.values.keys};
    if (m.oneSize) {
        writeChainPicture(out, title, m.atSize(0));
    } else {
        writeSweepPicture(out, title, m.spreads, marks);
    }
}
