// The configurations as the site plan judges them, the envelopes computed for the plan, the
// frame a drawing of the plan covers, the decoded image, and the words and pens of the key.
#include "siteplan/planview.h"

#include <algorithm>
#include <cmath>

#include <wx/log.h>
#include <wx/mstream.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "readnec.h"
#include "table/griddata.h"

namespace
{
// A decoded plan is kept at most this long a side: far more than any screen or printed
// page shows of it, and a fraction of the memory of a large scan.
const int kMaxDecodedSide = 4096;
} // namespace

void PlanEnvelopes::compute(const std::vector<PlanConfig>& all, const EnvelopeProgress& progress)
{
    // Forgets the former envelopes first, so a run that ends early leaves just those it finished
    // itself.
    m_Known.clear();
    std::vector<PlanConfig> configs = all;
    // Configurations without near fields are removed before counting, so that each remaining one
    // gets an equal share of the progress.
    configs.erase(std::remove_if(configs.begin(), configs.end(),
                                 [](const PlanConfig& c) { return c.sources.empty(); }),
                  configs.end());
    for (size_t i = 0; i < configs.size(); ++i)
    {
        const std::vector<EnvelopeSource>& sources = configs[i].sources;
        // A skipped configuration gets no entry here. fill() then finds nothing for it, and
        // planConfigs() does not let it count as inside.
        if (envelopeLatticeTooLarge(sources))
            continue;
        const int n = int(configs.size());
        std::vector<Line2D> borders[3];
        // Turns one configuration's percentage into that of the whole run. With four
        // configurations, the second (i = 1) at 50 percent reports (100 + 50) / 4 = 37. Without a
        // callback the answer is true, which lets the computation go on.
        const EnvelopeStatus status = computeBorders(sources, borders, [&](int percent) {
            return !progress || progress((int(i) * 100 + percent) / n);
        });
        // Every status other than Done ends the whole run, not just this configuration. Entries
        // already stored stay usable.
        if (status != EnvelopeStatus::Done)
            return;
        Known e;
        // The key is made from the data, not from the column, so an envelope still fits after
        // columns are moved, and changed data no longer match it. fill() must build its key the
        // same way.
        e.key = sourcesFingerprint(sources);
        e.lines.swap(borders[VIEW_XY]);
        e.gridEdge = limitAtGridEdge(sources, VIEW_XY);
        m_Known.push_back(std::move(e));
    }
}

// Without a match `pc` stays as it was, with `computed` still false. If two entries have the same
// key, the later one wins.
void PlanEnvelopes::fill(PlanConfig& pc) const
{
    const std::vector<std::uint64_t> key = sourcesFingerprint(pc.sources);
    for (const Known& e : m_Known)
        if (e.key == key)
        {
            pc.computed = true;
            pc.envelope = e.lines;
            pc.gridEdge = e.gridEdge;
        }
}

std::vector<PlanConfig> planConfigs(const SitePlan& plan, GridTable* table,
                                    const PlanEnvelopes& envelopes)
{
    std::vector<PlanConfig> configs;
    if (!table)
        return configs;
    // Each column yields an entry, even when its antenna has no place on the plan. The position in
    // the result is therefore stable across drawing, where it picks the pen.
    for (int c = 0; c < table->GetNumberCols(); ++c)
    {
        PlanConfig pc;
        pc.col = c;
        pc.name = table->GetColLabelValue(c);
        pc.antenna = std::string(table->antennaName(c).utf8_str());
        // Without its feed-point power a configuration has no distance to judge by.
        if (table->feedPower(c) >= 0)
            pc.sources = table->nearFieldSources(c);
        pc.farDistance = table->farDistance(c);
        pc.height = table->heightAboveGround(c);
        // Sources are empty either because the column has no near fields or because its feed-point
        // power is negative. Both cases are judged by the far-field distance.
        if (pc.sources.empty())
        {
            pc.verdict = plan.verdictForCircle(pc.antenna, pc.farDistance);
            pc.space =
                spaceVerdictForSphere(plan, pc.antenna, pc.farDistance, pc.height, pc.height);
        }
        else
        {
            pc.space = spaceVerdictForZone(plan, pc.antenna, nearZone(pc.sources));
            // The envelope and its grid-edge flag must be filled in before the next line judges
            // them. The verdict in space above works on the sources themselves and does not wait
            // for an envelope.
            envelopes.fill(pc);
            pc.verdict = plan.verdictForEnvelope(pc.antenna, pc.envelope, pc.gridEdge);
            // Without its envelope a configuration is not judged at all.
            if (!pc.computed && pc.verdict.inside)
                pc.verdict.inside = false;
        }
        configs.push_back(pc);
    }
    return configs;
}

PlanFrame fitPlan(const SitePlan& plan, const std::vector<PlanConfig>& configs, wxSize target)
{
    const double w = plan.imageHeader().width, h = plan.imageHeader().height;
    // Two opposite corners stand for the whole image. Everything added below can only widen the
    // frame.
    std::vector<PlanPoint> points = {{0, 0}, {w, h}};
    points.insert(points.end(), plan.area().begin(), plan.area().end());
    for (const auto& a : plan.antennas())
        points.push_back(a.second.origin);
    // Grids and distances are in metres and need the scale to become plan pixels.
    if (plan.hasScale())
    {
        for (const PlanConfig& c : configs)
        {
            const AntennaPlace* place = plan.antenna(c.antenna);
            if (!place)
                continue;
            // All four corners of the grid are needed, because the antenna's bearing can turn any
            // of them into the outermost one.
            for (const EnvelopeSource& s : c.sources)
                for (float x : {s.data->m_MinX, s.data->m_MaxX})
                    for (float y : {s.data->m_MinY, s.data->m_MaxY})
                        points.push_back(plan.toPixel(plan.modelToSite(*place, x, y)));
            if (c.sources.empty() && c.farDistance > 0)
            {
                // Metres become plan pixels: 5 m at 0.05 m per pixel give a radius of 100. The
                // corners of the square around the circle are enough for the frame.
                const double r = c.farDistance / plan.metresPerPixel();
                points.push_back({place->origin.x - r, place->origin.y - r});
                points.push_back({place->origin.x + r, place->origin.y + r});
            }
        }
    }
    // The whole image, and whatever reaches beyond it, with a narrow margin.
    return fitPlanFrame(points, w, h, target.x, target.y, 0.03);
}

PlanFrame fitPrintedPlan(const SitePlan& plan, const std::vector<PlanConfig>& configs,
                         wxSize target)
{
    // With a print frame set, the configurations play no part and no margin is added, so distances
    // reaching beyond the frame do not enlarge it.
    if (!plan.hasPrintFrame())
        return fitPlan(plan, configs, target);
    return fitPlanFrame({plan.printFrameMin(), plan.printFrameMax()}, plan.imageHeader().width,
                        plan.imageHeader().height, target.x, target.y, 0.0);
}

// Orientations 5 to 8 swap width and height. In case 5, a clockwise turn and a horizontal
// mirroring together take pixel (x, y) to (y, x); case 7 mirrors along the other diagonal. Value 1
// and anything outside 1 to 8 return the image unchanged.
wxImage uprightImage(const wxImage& image, int orientation)
{
    switch (orientation)
    {
    case 2:
        return image.Mirror(true);
    case 3:
        return image.Rotate180();
    case 4:
        return image.Mirror(false);
    case 5:
        return image.Rotate90(true).Mirror(true);
    case 6:
        return image.Rotate90(true);
    case 7:
        return image.Rotate90(false).Mirror(true);
    case 8:
        return image.Rotate90(false);
    default:
        return image;
    }
}

wxImage decodePlanImage(const SitePlan& plan)
{
    if (!plan.hasImage())
        return wxImage();
    // The stream reads the plan's own bytes without copying them, so they must stay in place until
    // loading is done.
    wxMemoryInputStream in(plan.imageBytes().data(), plan.imageBytes().size());
    wxImage image;
    {
        wxLogNull quiet; // an image that cannot be decoded is simply not drawn
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk())
            return wxImage();
    }
    image = uprightImage(image, plan.imageOrientation());
    const int longer = std::max(image.GetWidth(), image.GetHeight());
    if (longer > kMaxDecodedSide)
    {
        // One factor for both sides keeps the proportions: 8192 x 3000 becomes 4096 x 1500. The
        // lower bound of 1 matters for very thin images, where 8192 x 1 would otherwise round down
        // to a height of 0. Drawing allows for the smaller size by comparing the decoded width
        // with the header's.
        const double f = double(kMaxDecodedSide) / longer;
        image.Rescale(std::max(1, int(image.GetWidth() * f)),
                      std::max(1, int(image.GetHeight() * f)), wxIMAGE_QUALITY_BOX_AVERAGE);
    }
    // Drawing blends the RGB bytes alone, so transparency would have no effect there.
    if (image.HasAlpha())
        image.ClearAlpha();
    return image;
}

wxPen planPen(int index, int width)
{
    static const wxColour kColours[] = {wxColour(220, 0, 0),   wxColour(0, 60, 220),
                                        wxColour(200, 0, 200), wxColour(230, 120, 0),
                                        wxColour(0, 150, 170), wxColour(130, 80, 20)};
    static const wxPenStyle kStyles[] = {wxPENSTYLE_SOLID, wxPENSTYLE_LONG_DASH,
                                         wxPENSTYLE_SHORT_DASH, wxPENSTYLE_DOT_DASH};
    // A negative index would give a negative remainder and read before the arrays.
    const int i = std::max(0, index);
    // Adding i / 6 shifts the style each time the colours start over, so 24 pens differ before one
    // repeats. Index 0 is solid red, 6 is red with dots and dashes, 24 is solid red again; i % 4
    // alone would repeat after 12.
    wxPen pen(kColours[i % 6], width, kStyles[(i / 6 + i) % 4]);
    // Butt caps end each dash at its own length; other caps would grow into the gaps and blur the
    // styles at larger widths.
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

// Groups the configurations by exact antenna name, in the plan's order of antennas. Verdicts,
// distances and outlines are gathered side by side and combined once the group is complete.
std::vector<PlanAntenna> planAntennas(const SitePlan& plan, const std::vector<PlanConfig>& configs)
{
    std::vector<PlanAntenna> antennas;
    for (const auto& placed : plan.antennas())
    {
        PlanAntenna a;
        a.name = placed.first;
        std::vector<SiteVerdict> verdicts;
        std::vector<SpaceVerdict> spaces;
        std::vector<SafetyDistance> distances;
        std::vector<std::vector<SiteLine>> regions;
        bool allKnown = true;
        for (size_t i = 0; i < configs.size(); ++i)
        {
            const PlanConfig& c = configs[i];
            if (c.antenna != a.name)
                continue;
            // Stores the position in `configs`, not the table column.
            a.configs.push_back(i);
            verdicts.push_back(c.verdict);
            spaces.push_back(c.space);
            SafetyDistance d;
            if (c.sources.empty())
                d.radius = c.farDistance;
            else if (c.computed)
                d.envelope = c.envelope;
            allKnown = allKnown && (!d.envelope.empty() || d.radius >= 0);
            distances.push_back(d);
            regions.push_back(plan.distanceOnSite(a.name, d));
        }
        // A placed antenna that no configuration uses has nothing to judge or outline.
        if (a.configs.empty())
            continue;
        a.verdict = combinedVerdict(verdicts);
        a.space = combinedSpaceVerdict(spaces);
        a.outline = unionOutline(regions);
        // One unknown distance might be the one nearest the boundary, so a gap measured from the
        // others could be too large.
        if (allKnown)
            a.gap = plan.boundaryGap(a.name, distances);
        antennas.push_back(std::move(a));
    }
    return antennas;
}

wxString planGapText(const BoundaryGap& gap)
{
    // Rounds down so that the text does not promise more room than there is: 1.859 m reads 1,85.
    // The tiny addend catches binary fractions, as 0.29 * 100 comes out just below 29 and would be
    // cut to 28.
    const double cm = std::floor(gap.metres * 100 + 1e-9) / 100;
    return wxString::Format(_(L"Abstand zur Grenze %s m"), germanNumber(cm, 2));
}

wxString planVerdictText(const PlanConfig& c)
{
    return planVerdictText(c.verdict);
}

wxString planVerdictText(const SiteVerdict& verdict)
{
    if (verdict.inside)
        return _(L"Ja, innerhalb des kontrollierbaren Bereichs");
    // The reason counts only when `inside` is false.
    switch (verdict.reason)
    {
    case SiteVerdict::NoScale:
        return _(L"Nein: der Lageplan hat keinen Maßstab");
    case SiteVerdict::NoArea:
        return _(L"Nein: kein gültiger kontrollierbarer Bereich");
    case SiteVerdict::NoPlace:
        return _(L"Nein: der Standort der Antenne ist nicht gesetzt");
    case SiteVerdict::NoDistance:
        return _(L"Nein: kein Sicherheitsabstand bekannt");
    case SiteVerdict::PlaceOutside:
        return _(L"Nein: die Antenne steht nicht innerhalb des Bereichs");
    case SiteVerdict::Crosses:
        return _(L"Nein: der Sicherheitsabstand berührt oder überschreitet die Grenze");
    case SiteVerdict::GridEdge:
        return _(L"Nein: die Einhüllende erreicht den Rand des Rechengitters, der Abstand ist "
                 L"nur eine Untergrenze");
    // planConfigs() clears `inside` but leaves the reason alone when the envelope is missing, so
    // Inside can arrive here and means not yet judged.
    case SiteVerdict::Inside:
    default:
        return _(L"nicht geprüft: die Einhüllende ist noch nicht berechnet");
    }
}
