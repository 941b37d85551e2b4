// NEC's modelling rules over the segments of a structure.
#include "modelcheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "necdeck.h"

namespace
{
// Checks a wire model's segments against NEC's modelling rules and gathers the modelling context
// those checks need from a deck. checkNecModel turns the input segments into local records with
// computed lengths, then runs three passes over them: each segment alone, the feeds' places on
// their wires, and pairs of segments that come close. The passes share one Findings object, which
// merges repeated cases of a hint into a single finding. necDeckContext reads ground, kernel and
// feeds from the deck's cards; the feeds it stores are segment numbers, the same key the feed
// check looks up.
const double kSpeedOfLight = 299.792458; // m·MHz

struct Seg
{
    double a[3], b[3];
    double length, radius;
    int number, tag;
    // Numbers of the neighbouring segments, 0 for none. The sign is dropped with std::abs wherever
    // they are compared, so code that uses them must do the same.
    int previous, next;
};

double distance(const double p[3], const double q[3])
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Shortest distance between the segments p0-p1 and q0-q1, with the parameters (0..1) of the
// closest points on each.
double segmentDistance(const double p0[3], const double p1[3], const double q0[3],
                       const double q1[3], double& s, double& t)
{
    double d1[3], d2[3], r[3];
    for (int k = 0; k < 3; ++k)
    {
        d1[k] = p1[k] - p0[k];
        d2[k] = q1[k] - q0[k];
        r[k] = p0[k] - q0[k];
    }
    auto dot = [](const double u[3], const double v[3]) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    const double c = dot(d1, r), b = dot(d1, d2);
    const double denom = a * e - b * b;
    // denom is a * e times the squared sine of the angle between the segments, so the test treats
    // angles with a sine below about 1e-6 as parallel. Any s serves then, and 0 is taken; a
    // segment of zero length ends up here too.
    s = denom > 1e-12 * a * e ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
    t = e > 0 ? (b * s + f) / e : 0.0;
    if (t < 0 || t > 1)
    {
        // The nearest point of the second line lies beyond its segment, so t moves to the end and
        // s has to be found again for that end. With t = 1, s becomes (b - c) / a, the projection
        // of q1 on the first segment, itself clamped.
        t = std::clamp(t, 0.0, 1.0);
        s = a > 0 ? std::clamp((b * t - c) / a, 0.0, 1.0) : 0.0;
    }
    double d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = r[k] + d1[k] * s - d2[k] * t;
    return std::sqrt(dot(d, d));
}

// Holds one entry per hint, so a thousand segments with the same trouble give one finding with
// count 1000 and the details of the worst.
class Findings
{
public:
    // Counts one case; the worst case is the one with the largest badness.
    void note(ModelHint hint, double badness, int segment, int other, double value, double limit)
    {
        Entry& e = m_Entries[hint];
        ++e.finding.count;
        // The first case is taken whatever its badness: many callers pass negated lengths or
        // distances, which would never exceed the initial 0.
        if (e.finding.count == 1 || badness > e.badness)
        {
            e.badness = badness;
            e.finding.hint = hint;
            e.finding.segment = segment;
            e.finding.other = other;
            e.finding.value = value;
            e.finding.limit = limit;
        }
    }

    std::vector<ModelFinding> list() const
    {
        std::vector<ModelFinding> out;
        for (const auto& e : m_Entries)
            out.push_back(e.second.finding);
        return out;
    }

private:
    struct Entry
    {
        ModelFinding finding;
        double badness = 0;
    };
    std::map<ModelHint, Entry> m_Entries;
};

// The cross product's length is both lengths times the sine of the angle, so the limit scales with
// the segments. Opposite directions pass as well, which matters because a neighbour may be drawn
// the other way round.
bool parallel(const Seg& s, const Seg& t)
{
    double cross = 0;
    const double u[3] = {s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]};
    const double v[3] = {t.b[0] - t.a[0], t.b[1] - t.a[1], t.b[2] - t.a[2]};
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    cross = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    return cross <=
           std::sin(kNecStraightDegrees * 3.14159265358979323846 / 180.0) * s.length * t.length;
}

// Whether two segments lie on one straight line (pieces of one straight wire, which cannot
// cross however thick it is).
bool collinear(const Seg& s, const Seg& t)
{
    if (!parallel(s, t))
        return false;
    const double u[3] = {s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]};
    const double w[3] = {t.a[0] - s.a[0], t.a[1] - s.a[1], t.a[2] - s.a[2]};
    const double c[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                         u[0] * w[1] - u[1] * w[0]};
    // The cross product is s.length times the distance of t.a from the line through s, so this
    // allows an offset of 1e-9 of s.length. One end of t is enough, as its direction was tested
    // above.
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) <= 1e-9 * s.length * s.length;
}

// Position of a segment on the straight run of its tag that holds it, and the run's count.
void straightRun(const std::vector<Seg>& segs, const std::map<int, std::size_t>& byNumber,
                 std::size_t index, int& before, int& count)
{
    auto step = [&](std::size_t from, bool forward) {
        int n = 0;
        std::size_t cur = from;
        // Bounded by the number of segments, because the links of a closed loop would otherwise be
        // followed for ever.
        for (std::size_t guard = 0; guard < segs.size(); ++guard)
        {
            const int link = std::abs(forward ? segs[cur].next : segs[cur].previous);
            const auto it = byNumber.find(link);
            if (link == 0 || it == byNumber.end() || it->second == cur)
                break;
            const Seg& nb = segs[it->second];
            if (nb.tag != segs[cur].tag || !parallel(nb, segs[cur]))
                break;
            cur = it->second;
            ++n;
        }
        return n;
    };
    before = step(index, false);
    // The segments before, the segment itself and those after it. With two on each side, before is
    // 2 and count 5.
    count = before + 1 + step(index, true);
}

void checkSegments(const std::vector<Seg>& segs, const NecModelContext& c, double lambda,
                   Findings& f)
{
    const bool ground = c.ground != NecGroundKind::FreeSpace;
    const bool real =
        c.ground == NecGroundKind::Reflection || c.ground == NecGroundKind::Sommerfeld;
    // Slack for heights that should be exactly 0: at 10 MHz the wavelength is about 30 m and the
    // slack about 3 µm.
    const double tol = 1e-7 * lambda;
    for (const Seg& s : segs)
    {
        // The stricter limit comes first so that a segment gets one of the two hints. At 10 MHz,
        // 3.5 m is too long (above about 3 m) and 2 m merely long (above about 1.5 m).
        if (s.length > lambda / 10)
            f.note(ModelHint::SegmentTooLong, s.length, s.number, 0, s.length, lambda / 10);
        else if (s.length > lambda / 20)
            f.note(ModelHint::SegmentLong, s.length, s.number, 0, s.length, lambda / 20);
        // The length is negated so that the shortest segment counts as the worst.
        if (s.length < lambda / 1000)
            f.note(ModelHint::SegmentTooShort, -s.length, s.number, 0, s.length, lambda / 1000);
        if (s.length < 2 * s.radius)
            f.note(ModelHint::SegmentTooThick, s.radius / s.length, s.number, 0, s.length,
                   2 * s.radius);
        else if (!c.extendedKernel && s.length < 8 * s.radius)
            f.note(ModelHint::SegmentThick, s.radius / s.length, s.number, 0, s.length,
                   8 * s.radius);
        // The height rules below take z = 0 as the ground plane and mean nothing in free space.
        if (!ground)
            continue;
        const double low = std::min(s.a[2], s.b[2]), high = std::max(s.a[2], s.b[2]);
        // A segment with one end on the ground and the other above it matches no branch: it is a
        // grounded wire, not one lying too low.
        if (low < -tol)
            f.note(ModelHint::BelowGround, -low, s.number, 0, low, 0);
        else if (high <= tol)
            f.note(ModelHint::OnGround, 0, s.number, 0, 0, 0);
        else if (real && low > tol)
        {
            const double least =
                std::max(kMinGroundHeightWavelengths * lambda, kMinGroundHeightRadii * s.radius);
            if (low < least)
                f.note(ModelHint::NearGround, -low, s.number, 0, low, least);
        }
        // Tested apart from the chain above, so one segment can be noted both here and as near or
        // on the ground. Segments below the ground are left out.
        if (c.ground == NecGroundKind::Reflection && low >= -tol &&
            low < kReflectionGroundWavelengths * lambda)
            f.note(ModelHint::CoarseGround, -low, s.number, 0, low,
                   kReflectionGroundWavelengths * lambda);
    }
}

void checkFeeds(const std::vector<Seg>& segs, const NecModelContext& c, Findings& f)
{
    std::map<int, std::size_t> byNumber;
    for (std::size_t i = 0; i < segs.size(); ++i)
        byNumber[segs[i].number] = i;
    for (int feed : c.feeds)
    {
        const auto it = byNumber.find(feed);
        // A feed may name a segment that is not in the list, for instance one dropped because its
        // length was not finite.
        if (it == byNumber.end())
            continue;
        int before = 0, count = 0;
        straightRun(segs, byNumber, it->second, before, count);
        // An even run has no middle segment, and the feed sits on one of the two beside the
        // centre. With count 4 these have before = 1 or 2; a feed further out is taken as
        // off-centre and gets no hint.
        if (count % 2 == 0 && (before == count / 2 - 1 || before == count / 2))
            f.note(ModelHint::FeedBesideCentre, 0, feed, 0, count, 0);
    }
}

// Ends taken from a segment table (centre, length and angles to four decimals) are this far
// from where NEC has them.
const double kPrintedEnds = 2.5e-4;

// Whether NEC's connection data join two segments.
bool linked(const Seg& s, const Seg& t)
{
    return std::abs(s.next) == t.number || std::abs(s.previous) == t.number ||
           std::abs(t.next) == s.number || std::abs(t.previous) == s.number;
}

// Pairs of segments that come close: ends that nearly meet, wires that touch or cross.
void checkPairs(const std::vector<Seg>& segs, Findings& f)
{
    // The largest gap along x at which a pair can still give a finding: ends count below a tenth
    // of the shorter segment, and surfaces touch within the sum of two radii, at most twice the
    // largest.
    double reach = 0;
    for (const Seg& s : segs)
        reach = std::max({reach, 0.1 * s.length, 2 * s.radius});
    std::vector<std::size_t> order(segs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto xmin = [&](std::size_t i) { return std::min(segs[i].a[0], segs[i].b[0]); };
    auto xmax = [&](std::size_t i) { return std::max(segs[i].a[0], segs[i].b[0]); };
    // Sorted by lowest x, the inner loop can stop at the first segment out of reach instead of
    // trying every pair. Starting at oi + 1 visits each pair once.
    std::sort(order.begin(), order.end(),
              [&](std::size_t p, std::size_t q) { return xmin(p) < xmin(q); });
    for (std::size_t oi = 0; oi < order.size(); ++oi)
    {
        const Seg& s = segs[order[oi]];
        const double limitX = xmax(order[oi]) + reach;
        for (std::size_t oj = oi + 1; oj < order.size() && xmin(order[oj]) <= limitX; ++oj)
        {
            const Seg& t = segs[order[oj]];
            const double shorter = std::min(s.length, t.length);
            const double ends = std::min(
                {distance(s.a, t.a), distance(s.a, t.b), distance(s.b, t.a), distance(s.b, t.b)});
            // NEC joins ends closer than a thousandth of the shorter segment; ends read back from
            // an output's segment table carry its rounding to a tenth of a millimetre.
            const double join = std::max(1e-3 * shorter, kPrintedEnds);
            if (ends <= join || linked(s, t))
                continue;
            const int first = std::min(s.number, t.number), second = std::max(s.number, t.number);
            if (ends < 0.1 * shorter)
            {
                f.note(ModelHint::WiresNotJoined, -ends, first, second, ends, join);
                continue;
            }
            if (collinear(s, t))
                continue;
            double ps = 0, pt = 0;
            const double d = segmentDistance(s.a, s.b, t.a, t.b, ps, pt);
            const double touch = s.radius + t.radius;
            if (d >= touch)
                continue;
            // A closest point at an end of either segment means a wire that stops against another
            // without a joint. Inside both, the wires pass through each other.
            const bool atEnd = ps <= 1e-9 || ps >= 1 - 1e-9 || pt <= 1e-9 || pt >= 1 - 1e-9;
            f.note(atEnd ? ModelHint::WiresNotJoined : ModelHint::WiresCross, -d, first, second, d,
                   atEnd ? join : touch);
        }
    }
}
} // namespace

std::vector<ModelFinding> checkNecModel(const std::vector<NecSegment>& segments,
                                        const NecModelContext& context)
{
    Findings f;
    // Written so that NaN fails too; without a usable frequency there is no wavelength to measure
    // against, and the list stays empty.
    if (!(context.mhz > 0) || !std::isfinite(context.mhz))
        return f.list();
    const double lambda = kSpeedOfLight / context.mhz;
    std::vector<Seg> segs;
    segs.reserve(segments.size());
    for (const NecSegment& n : segments)
    {
        Seg s{{n.x1, n.y1, n.z1},
              {n.x2, n.y2, n.z2},
              0,
              n.radius,
              n.number,
              n.tag,
              n.previous,
              n.next};
        s.length = distance(s.a, s.b);
        // A finite length implies finite coordinates, which the sort in checkPairs needs: a NaN
        // there would break its ordering.
        if (!std::isfinite(s.length))
            continue;
        segs.push_back(s);
    }
    checkSegments(segs, context, lambda, f);
    checkFeeds(segs, context, f);
    checkPairs(segs, f);
    return f.list();
}

namespace
{
// Reads a card's field as a whole number, rounding a decimal one: "2.0" gives 2. A field that is
// absent, does not start with a number or exceeds 1e9 in size gives the fallback; the bound keeps
// the result within a 32-bit long.
long field(const NecDeck::Card& c, std::size_t i, long fallback)
{
    if (i >= c.fields.size())
        return fallback;
    const std::string& s = c.fields[i];
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v) || std::fabs(v) > 1e9)
        return fallback;
    return long(std::lround(v));
}
} // namespace

NecModelContext necDeckContext(const NecDeck& deck, const std::vector<NecSegment>& segments,
                               double mhz)
{
    NecModelContext c;
    c.mhz = mhz;
    // Cards are taken in deck order: a later GN or EK card replaces the setting of an earlier one,
    // while EX cards add up.
    for (const NecDeck::Card& card : deck.getCards())
    {
        if (card.code == "GN")
        {
            // A GN card without a readable first field counts as 0 and so selects the reflection
            // ground.
            switch (field(card, 0, 0))
            {
            case -1:
                c.ground = NecGroundKind::FreeSpace;
                break;
            case 1:
                c.ground = NecGroundKind::Perfect;
                break;
            case 2:
                c.ground = NecGroundKind::Sommerfeld;
                break;
            default:
                c.ground = NecGroundKind::Reflection;
            }
        }
        else if (card.code == "EK")
            c.extendedKernel = field(card, 0, 0) != -1;
        else if (card.code == "EX")
        {
            const long type = field(card, 0, -1);
            if (type != 0 && type != 5)
                continue;
            const long tag = field(card, 1, 0), m = field(card, 2, 0);
            long seen = 0;
            for (const NecSegment& s : segments)
            {
                // With tag 0, m is the segment's own number; otherwise it counts the segments of
                // that tag in list order. If tag 2 has segments 5, 6 and 7, m = 2 gives segment 6.
                // seen must advance only on a matching tag, which the order of the && ensures.
                if (tag == 0 ? s.number == m : (s.tag == tag && ++seen == m))
                {
                    c.feeds.push_back(s.number);
                    break;
                }
            }
        }
    }
    return c;
}
