// Fuzzing the reader of feed points and radiation patterns: any bytes as engine output; what
// it reads must be finite, and the maximum of a pattern one of its directions.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "necresults.h"

// Feeds the same bytes to both readers, independently of each other. Each must hold to one
// contract: success leaves at least one entry in the vector, refusal leaves it empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<NecFeedPoint> feeds;
    if (readNecFeedPoints(text, feeds))
    {
        require(!feeds.empty(), "a table read without a source");
        for (const NecFeedPoint& f : feeds)
        {
            require(std::isfinite(f.resistance) && std::isfinite(f.reactance) &&
                        std::isfinite(f.power),
                    "a source with a number that is none");
            const double swr = necSwr(f.resistance, f.reactance, 49);
            // Infinity is accepted as a ratio, NaN is not.
            require(std::isnan(swr) == false && (swr >= 1 || std::isinf(swr)), "SWR below 1");
        }
    }
    else
        require(feeds.empty(), "sources left after a refusal");

    std::vector<NecPatternPoint> points;
    if (readNecPattern(text, points))
    {
        NecPatternMaximum m;
        require(necPatternMaximum(points, m), "a pattern without a maximum");
        bool found = false;
        for (const NecPatternPoint& p : points)
        {
            // A NaN angle fails as well, since comparing it with 360 is false.
            require(std::isfinite(p.gain) && std::fabs(p.theta) <= 360 && std::fabs(p.phi) <= 360,
                    "a direction out of range");
            require(p.gain <= m.gain, "a gain above the maximum");
            // Gain and both angles must match exactly in one point, so a maximum mixed from
            // several directions, or one with a rounded gain, is caught. Points sharing the
            // highest gain are fine, whichever is reported.
            found = found || (p.gain == m.gain && p.theta == m.theta && p.phi == m.phi);
        }
        require(found, "the maximum is no direction of the pattern");
    }
    else
        require(points.empty(), "directions left after a refusal");
    return 0;
}
