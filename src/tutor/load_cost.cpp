/*
 * Works out what lookups cost as a hash table grows under each growth rule, and draws the result
 * as an SVG chart. A first pass uses key counts alone to find the table sizes and moments worth
 * measuring, and a second files the real keys once and measures the spread at those moments. The
 * resulting points come out grouped by rule, in filing order. Drawing needs the complete list
 * before it starts, because the axes take their range, and the choice of a linear or logarithmic
 * scale, from the highest and lowest figures.
 */
#include "tutor/load_cost.h"

#include <algorithm>
#include <array>
#include <map>

#include "compare/csv.h"
#include "compare/keyset.h"
#include "compare/values.h"
#include "core/format.h"

namespace tutor {

double CostPoint::miss() const {
    // The cast comes before the division so that the fraction survives: 15 over 10 gives 1.5,
    // where whole-number division would give 1.
    return static_cast<double>(spread.inTable()) / spread.size;
}

namespace {

// Where a rule's table stands when a point is measured: its size and the
// keys filed.
struct Stand {
    GrowthRule rule;
    // True only for a stand that a growth follows; the grown table and the closing stand both have
    // false.
    bool beforeGrowth;
    std::int32_t size;
    std::uint64_t keys;
};

// Where each rule's table is measured, filing keys one at a time: as a
// filing leaves it above the load factor, as the growth it asks for leaves
// it, and at the end.
std::vector<Stand> standsOf(std::uint64_t keys) {
    // No key is hashed here, since growth depends only on the count and the size. With a load
    // factor of 1, 10 buckets doubled at the 11th key give two stands of 11 keys, at loads 1.1 and
    // 0.55.
    std::vector<Stand> stands;
    for (const GrowthRuleTraits& traits : growthRules) {
        std::int32_t n = firstCostSize;
        for (std::uint64_t k = 1; k <= keys; ++k) {
            if (!loadAbove(k, n, costLoadFactor)) continue;
            const std::optional<std::int32_t> grown = grownSize(traits.rule, n);
            // The size stays as it is, and the closing stand below still measures this table with
            // the full count of keys.
            if (!grown) break;  // the largest size: it grows no more
            stands.push_back({traits.rule, true, n, k});
            n = *grown;
            stands.push_back({traits.rule, false, n, k});
        }
        // Adds the closing stand unless a growth at the very last key has already made one. The
        // rule is compared too, because a rule that never grew would otherwise find the previous
        // rule's closing stand and be left out.
        if (keys > 0 && (stands.empty() || stands.back().rule != traits.rule || stands.back().keys != keys)) {
            stands.push_back({traits.rule, false, n, keys});
        }
    }
    return stands;
}

}  // namespace

std::vector<CostPoint> costsAsTablesGrow(const KeySet& keys, Hash hash) {
    const std::vector<Stand> stands = standsOf(keys.keys());
    // The map keeps the counts in ascending order, so one walk over the keys meets them in turn.
    std::map<std::uint64_t, std::vector<std::size_t>> atKeys;  // the stands of each count of keys
    for (std::size_t i = 0; i < stands.size(); ++i) atKeys[stands[i].keys].push_back(i);
    // Placeholders, each overwritten by index below, so that the points keep the order of the
    // stands although they are measured in order of key count.
    std::vector<CostPoint> points(stands.size(), CostPoint{GrowthRule::doubling, false, {}});
    if (stands.empty()) return points;
    const Hash hashes[] = {hash};
    SpreadScratch scratch;
    KeySet filed;
    auto next = atKeys.begin();
    keys.forEachKeyWhile([&](std::string_view key) {
        filed.add(key);
        if (filed.keys() == next->first) {
            // Computed once per count and shared by the stands at that count, which differ only in
            // rule and size.
            const KeyValues values = keyValues(filed, hashes);
            for (const std::size_t i : next->second) {
                points[i] = {stands[i].rule, stands[i].beforeGrowth,
                             measureSpread(values, hash, stands[i].size, scratch)};
            }
            ++next;
        }
        // Stopping after the last count also keeps next from being read at the map's end.
        return next != atKeys.end();
    });
    return points;
}

namespace {

using namespace svg;

// Each rule's colour, of 3:1 or more against white, and the shape of its
// marks, so that no rule is told from another by its colour alone; a
// uniform hash's lines in grey.
struct RuleLook {
    std::string_view colour;
    std::string_view shape;  // circle, square or diamond
};
// Indexed by the value of GrowthRule, so the entries must stay in its order. A rule without an
// entry would have an empty colour and be drawn as a diamond.
constexpr std::array<RuleLook, growthRules.size()> ruleLooks = {{
    {"#1f77b4", "circle"},
    {"#c55a00", "square"},
    {"#9467bd", "diamond"},
}};
constexpr std::string_view uniformColour = "#595959";

const RuleLook& lookOf(GrowthRule rule) {
    return ruleLooks[static_cast<std::size_t>(rule)];
}

// A mark of the rule's shape centred on x, y: filled for a hit, hollow for a miss.
std::string mark(GrowthRule rule, double x, double y, bool filled) {
    const RuleLook& look = lookOf(rule);
    // A hollow mark is filled with white, not left transparent, so the lines beneath don't show
    // through it.
    const std::string paint = "fill=\"" + std::string(filled ? look.colour : "#ffffff") + "\" stroke=\"" +
                              std::string(look.colour) + "\" stroke-width=\"1.5\"";
    constexpr double r = 4.5;
    if (look.shape == "circle") {
        return "<circle cx=\"" + coordinate(x) + "\" cy=\"" + coordinate(y) + "\" r=\"" + coordinate(r) + "\" " +
               paint + "/>";
    }
    if (look.shape == "square") {
        return "<rect x=\"" + coordinate(x - r) + "\" y=\"" + coordinate(y - r) + "\" width=\"" + coordinate(2 * r) +
               "\" height=\"" + coordinate(2 * r) + "\" " + paint + "/>";
    }
    // The half-diagonal is 5.85, giving an area of about 68, between the circle's 64 and the
    // square's 81; at 4.5 it would be only about 41.
    const double d = r * 1.3;
    return "<polygon points=\"" + coordinate(x) + "," + coordinate(y - d) + " " + coordinate(x + d) + "," +
           coordinate(y) + " " + coordinate(x) + "," + coordinate(y + d) + " " + coordinate(x - d) + "," +
           coordinate(y) + "\" " + paint + "/>";
}

// The scales: the load across from 0; keys compared up, from 0, or on a
// logarithmic axis once a figure passes 8, as a weak hash's hits do.
struct CostAxes {
    Scale x, y;

    explicit CostAxes(const std::vector<CostPoint>& points) : x{}, y{} {
        // The load axis reaches at least 1.25, and runs 5% past the highest load beyond that: a
        // load of 2 gives 2.1.
        double most = 1.25;
        for (const CostPoint& p : points) most = std::max(most, p.load() * 1.05);
        x = {0, most, false, plotLeft, plotRight};
        // Both bounds start from the uniform hit line at the right edge, 1.625 when the axis ends
        // at 1.25, so low is positive even with no points.
        double low = 1 + most / 2, high = low;
        for (const CostPoint& p : points) {
            for (const double value : {p.hit().value_or(p.miss()), p.miss(), p.uniformMiss()}) {
                // Zero is kept out of low, which a logarithmic axis needs above zero.
                if (value > 0) low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        // A highest figure of 8 gives a linear axis up to 8.8, and one of 9 a logarithmic axis up
        // to 13.5. Bottom comes before top because SVG's y grows downwards.
        y = high <= 8 ? Scale{0, high * 1.1, false, plotBottom, plotTop}
                      : Scale{low / 1.5, high * 1.5, true, plotBottom, plotTop};
    }

    // The value is raised to the axis's low end before scaling, so a cost of 0 never reaches the
    // logarithm and sits on the bottom edge.
    double clampY(double value) const { return std::clamp(y(std::max(value, y.low)), plotTop, plotBottom); }
};

// A uniform hash's cost, f of the load, as a line across the plot.
template <typename Cost>
void drawUniform(Picture& picture, const CostAxes& axes, Cost&& cost, std::string_view dashes) {
    constexpr int samples = 60;
    std::string points;
    for (int i = 0; i <= samples; ++i) {
        const double load = axes.x.high * i / samples;
        // The miss line starts at 0, which a logarithmic axis can't show; without this skip its
        // start would run flat along the bottom edge.
        if (axes.y.logarithmic && cost(load) <= axes.y.low) continue;
        points += coordinate(axes.x(load)) + "," + coordinate(axes.clampY(cost(load))) + " ";
    }
    picture.add("<polyline class=\"uniform\" points=\"" + points + "\" fill=\"none\" stroke=\"" +
                std::string(uniformColour) + "\" stroke-width=\"1.5\" stroke-dasharray=\"" + std::string(dashes) +
                "\"/>");
}

void drawPoint(Picture& picture, const CostAxes& axes, const CostPoint& p) {
    const std::string_view rule = traitsOf(p.rule).name;
    const std::string hit = csvCell(p.spread, "lookup_cost").value_or("");
    const std::string miss = shortest(p.miss());
    const double x = axes.x(p.load());
    picture.add("<g class=\"point\" data-rule=\"" + std::string(rule) + "\" data-size=\"" + decimal(p.size()) +
                "\" data-keys=\"" + decimal(p.keys()) + "\" data-hit=\"" + hit + "\" data-miss=\"" + miss + "\">");
    // Browsers show a group's title as its tooltip; the figures here are rounded to three
    // decimals.
    picture.add("<title>" +
                escaped(std::string(rule) + ": " + grouped(p.keys()) + " keys in " +
                        grouped(static_cast<std::uint64_t>(p.size())) + " buckets, load " + fixed(p.load(), 3) +
                        "; hit " + (p.hit() ? fixed(*p.hit(), 3) : "-") + ", miss " + fixed(p.miss(), 3)) +
                "</title>");
    // The hollow mark is drawn second, so it lies on top where hit and miss nearly coincide.
    if (p.hit()) picture.add(mark(p.rule, x, axes.clampY(*p.hit()), true));
    picture.add(mark(p.rule, x, axes.clampY(p.miss()), false));
    picture.add("</g>");
}

}  // namespace

void writeCostPicture(OutputSink& out, const PictureTitle& title, Hash hash, const std::vector<CostPoint>& points) {
    const CostAxes axes(points);
    Picture picture(out);
    picture.begin(Heading("Keys compared per lookup against the load, under " + std::string(hashName(hash)), title),
                  "For each growth rule, the keys compared to find a key held (a filled mark) and to look up a key "
                  "not held (a hollow mark) against the load, as the words are filed from " +
                      decimal(firstCostSize) +
                      " buckets at a load factor of 1, measured before each growth, after it and at the end; the "
                      "dashed lines are a uniform hash's 1 + \u03B1/2 for a hit and the dotted \u03B1 for a miss, "
                      "\u03B1 the load.");
    std::vector<std::pair<std::string, std::string>> legend;
    legend.reserve(growthRules.size() + 2);
    for (const GrowthRuleTraits& rule : growthRules) {
        // The mark is drawn around the origin and moved into place by the transform, so the legend
        // shares its shapes with the plot.
        legend.emplace_back("<g transform=\"translate(8 6)\">" + mark(rule.rule, 0, 0, true) + "</g>",
                            std::string(rule.name));
    }
    legend.emplace_back(lineSwatch(uniformColour, "stroke-dasharray=\"6 3\""), "uniform hit, 1 + \u03B1/2");
    legend.emplace_back(lineSwatch(uniformColour, "stroke-dasharray=\"2 2\""), "uniform miss, \u03B1");
    picture.legend(legend);
    picture.note("filled: a hit, a key held; hollow: a miss, a key not held");
    picture.axes(axes.x, linearTicks(axes.x.low, axes.x.high), "load \u03B1 (keys per bucket)", axes.y,
                 axes.y.logarithmic ? logTicks(axes.y.low, axes.y.high) : linearTicks(axes.y.low, axes.y.high),
                 axes.y.logarithmic ? "keys compared per lookup (log scale)" : "keys compared per lookup");
    // The uniform lines go in before the points, so that the marks cover them. At load 1 they
    // stand at 1.5 for a hit and 1 for a miss.
    drawUniform(
        picture, axes, [](double load) { return 1 + load / 2; }, "6 3");
    drawUniform(
        picture, axes, [](double load) { return load; }, "2 2");
    for (const CostPoint& p : points) drawPoint(picture, axes, p);
    picture.end();
}

}  // namespace tutor
