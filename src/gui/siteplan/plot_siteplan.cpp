// The site plan under the XY view: the faded plan with the field over it, each
// configuration's safety distance at its antenna's place, the controllable area, scale bar,
// north arrow and the verdicts.
#include <algorithm>
#include <cmath>
#include <limits>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>

#include "table/griddata.h"
#include "helpers.h"
#include "project/io.h"
#include "fieldview/plot.h"
#include "readnec.h"

namespace
{
const double kDegree = 3.14159265358979323846 / 180.0;
// A decoded plan is kept at most this long a side: far more than any screen or printed
// page shows of it, and a fraction of the memory of a large scan.
const int kMaxDecodedSide = 4096;
// How strongly the field covers the plan, and how much of the plan's contrast is kept.
const double kFieldAlpha = 0.6;
// The distance from white is scaled by this factor, so white stays 255 and black becomes 140.
const double kPlanContrast = 0.45;
const wxColour kAreaColour(0, 150, 0);

// Eighth power in three multiplications. It makes the tint rise steeply near the limit: a ratio of
// 1 stays 1, while 0.5 falls to 1/256, just below the threshold at which overlayPlanField paints
// anything.
float pow8(float x)
{
    const float x2 = x * x;
    const float x4 = x2 * x2;
    return x4 * x4;
}

// A round length (1, 2 or 5 times a power of ten) close to the given one.
double roundLength(double metres)
{
    // Zero, negative, infinite and NaN lengths have no usable logarithm, so they get a plain 1 m.
    // The negated comparison is what catches NaN.
    if (!(metres > 0) || !std::isfinite(metres))
        return 1.0;
    // p is the power of ten at or below the length, and the loop takes the largest step that does
    // not exceed it. For 37, p is 10: 50 is too long, 20 fits and is returned.
    const double p = std::pow(10.0, std::floor(std::log10(metres)));
    for (double f : {5.0, 2.0, 1.0})
        if (f * p <= metres)
            return f * p;
    // Reached when rounding in the logarithm leaves p itself slightly above the length.
    return p;
}

// Where a plan pixel lands in the target picture.
wxPoint toTarget(const PlanFrame& frame, PlanPoint p)
{
    // The frame's left and top are in plan pixels, and zoom is target pixels per plan pixel. The
    // result is limited to a million either way, so that converting a far-off point to int stays
    // defined. Floor of v + 0.5 rounds evenly across zero, where a plain cast would pull negative
    // values towards it.
    const double x = (p.x - frame.left) * frame.zoom, y = (p.y - frame.top) * frame.zoom;
    auto clamp = [](double v) { return int(std::floor(std::max(-1e6, std::min(1e6, v)) + 0.5)); };
    return wxPoint(clamp(x), clamp(y));
}

// The plan's decoded image, faded, into the part of the picture it covers.
void fadePlanInto(wxImage& picture, const wxImage& image, double s, const SitePlan& plan,
                  const PlanFrame& frame)
{
    // Here s is decoded pixels per plan pixel, below 1 when planImage() has shrunk the scan. The
    // visible part is worked out in plan pixels, cut from the decoded image, scaled once and
    // copied in; the rest of the picture keeps its background.
    const wxSize size = picture.GetSize();
    auto toTarget = [&frame](PlanPoint p) { return ::toTarget(frame, p); };
    const double w = size.x / frame.zoom, h = size.y / frame.zoom;
    const double left = std::max(0.0, frame.left), top = std::max(0.0, frame.top);
    const double right = std::min<double>(plan.imageHeader().width, frame.left + w);
    const double bottom = std::min<double>(plan.imageHeader().height, frame.top + h);
    if (right > left && bottom > top)
    {
        // Whole decoded pixels around the visible part, placed where they belong.
        const int sx = std::max(0, int(std::floor(left * s)));
        const int sy = std::max(0, int(std::floor(top * s)));
        const int ex = std::min(image.GetWidth(), int(std::ceil(right * s)));
        const int ey = std::min(image.GetHeight(), int(std::ceil(bottom * s)));
        // The corners are mapped back from whole decoded pixels, not from the visible edge, or the
        // plan would shift against the field and the outlines. With s = 0.5 and left = 101, sx is
        // 50, which is plan pixel 100, so the part starts one plan pixel outside the picture.
        const wxPoint a = toTarget({sx / s, sy / s});
        const wxPoint b = toTarget({ex / s, ey / s});
        const int dw = b.x - a.x, dh = b.y - a.y;
        // Empty parts are dropped, and so is a part that would scale to more than 131068 pixels a
        // side.
        if (ex > sx && ey > sy && dw > 0 && dh > 0 && dw <= 4 * 32767 && dh <= 4 * 32767)
        {
            wxImage part = image.GetSubImage(wxRect(sx, sy, ex - sx, ey - sy))
                               .Scale(dw, dh, wxIMAGE_QUALITY_BILINEAR);
            const unsigned char* from = part.GetData();
            unsigned char* to = picture.GetData();
            // A negative a.x or a.y means the part begins outside the picture, so that many of its
            // pixels are skipped. The other bound stops at whichever ends first, the part or the
            // picture.
            for (int y = std::max(0, -a.y); y < dh && a.y + y < size.y; ++y)
                for (int x = std::max(0, -a.x); x < dw && a.x + x < size.x; ++x)
                    for (int k = 0; k < 3; ++k)
                    {
                        const double c = from[3 * (size_t(y) * dw + x) + k];
                        to[3 * (size_t(a.y + y) * size.x + a.x + x) + k] =
                            static_cast<unsigned char>(255.0 - (255.0 - c) * kPlanContrast);
                    }
        }
    }
}

// A data set shown on the plan at its antenna's place, with its limit.
struct ShownOnPlan
{
    // Both pointers are borrowed; the struct frees nothing and must not outlive the data set and
    // the place they point to.
    const ReadNEC* data;
    const AntennaPlace* place;
    // Field values are divided by this, so a ratio of 1 means exactly at the limit.
    float limit;
};

// The fields over the plan in the paper colours, blended in cells of a few pixels.
void overlayPlanField(wxImage& picture, const SitePlan& plan, const PlanFrame& frame,
                      const std::vector<ShownOnPlan>& shown)
{
    const wxSize size = picture.GetSize();
    // The field is interpolated once per cell of 3 by 3 pixels, at its centre, which saves about
    // eight of nine lookups. The plan underneath keeps its full resolution.
    const int cell = 3;
    unsigned char* to = picture.GetData();
    for (int y = 0; y < size.y; y += cell)
        for (int x = 0; x < size.x; x += cell)
        {
            const PlanPoint p{frame.left + (x + cell / 2.0) / frame.zoom,
                              frame.top + (y + cell / 2.0) / frame.zoom};
            const SitePoint site = plan.toSite(p);
            float e = 0, hf = 0;
            for (const ShownOnPlan& s : shown)
            {
                double mx, my;
                plan.siteToModel(*s.place, site, mx, my);
                const ReadNEC* d = s.data;
                // The model point must lie within the data set's grid. Written as a negated range
                // test, it also skips coordinates that are NaN.
                if (!(mx >= d->m_MinX && mx <= d->m_MaxX && my >= d->m_MinY && my <= d->m_MaxY))
                    continue;
                const float ratio = d->getValueInterpolatedXY(float(mx), float(my)) / s.limit;
                // E and H are tracked separately, and where data sets overlap the larger ratio
                // counts; ratios are not added up within a kind.
                float& target = d->isEField() ? e : hf;
                target = std::max(target, ratio);
            }
            e = std::min(std::max(pow8(e), 0.0f), 1.0f);
            hf = std::min(std::max(pow8(hf), 0.0f), 1.0f);
            const float sum = e + hf;
            // Below one 255th the tint would not be visible, and the plan is left untouched. This
            // also covers points outside each grid, where both values stay 0.
            if (!(sum >= 1.0f / 255.0f))
                continue;
            // The paper colours: white to red for E, to blue for H.
            const float t = sum * 127.0f * 0.6666667f;
            // At the E limit alone (e = 1, hf = 0) t is about 84.7, which gives red 255, green 128
            // and blue about 86. H alone swaps red and blue, and both at the limit give a dark
            // purple of about 170, 1, 170.
            const float colour[3] = {std::min(255.0f, std::max(0.0f, 255.0f + t - 254.0f * hf)),
                                     std::min(255.0f, std::max(0.0f, 255.0f - 127.0f * sum)),
                                     std::min(255.0f, std::max(0.0f, 255.0f + t - 254.0f * e))};
            // Cells at the right and bottom edges are cut off at the picture's size, which need
            // not be a multiple of three.
            for (int yy = y; yy < std::min(size.y, y + cell); ++yy)
                for (int xx = x; xx < std::min(size.x, x + cell); ++xx)
                    for (int k = 0; k < 3; ++k)
                    {
                        unsigned char& c = to[3 * (size_t(yy) * size.x + xx) + k];
                        // Four tenths of the plan and six tenths of the field colour, with 0.5
                        // added to round. A white plan pixel at the E limit gets green 255 * 0.4 +
                        // 128 * 0.6, which is stored as 179.
                        c = static_cast<unsigned char>(c * (1 - kFieldAlpha) +
                                                       colour[k] * kFieldAlpha + 0.5);
                    }
        }
}

// The antennas' places, each with its +X axis and name.
void drawAntennaPlaces(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, const wxColour& text)
{
    // The font, text colour and transparent background set here stay on the context. The scale bar
    // and the north arrow set none of these themselves, so this has to run before them.
    dc.SetFont(wxFont(wxFontInfo(9).Bold()));
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const auto& a : plan.antennas())
    {
        const wxPoint o = toTarget(frame, a.second.origin);
        // The angle is measured clockwise from the top of the picture, hence sine for x and minus
        // cosine for y. With north at 0 and a bearing of 90 the tip lies 28 pixels to the right.
        const double angle = (plan.north() + a.second.bearing) * kDegree;
        const wxPoint tip(o.x + int(std::lround(28 * std::sin(angle))),
                          o.y - int(std::lround(28 * std::cos(angle))));
        dc.SetPen(wxPen(text, 2));
        dc.DrawCircle(o, 5);
        dc.DrawLine(o, tip);
        dc.DrawText("+X", tip.x + 3, tip.y - 6);
        dc.DrawText(wxString::FromUTF8(a.first.c_str()), o.x + 8, o.y + 4);
    }
}

// Scale bar: a round length near a fifth of the picture, in four alternating parts.
void drawScaleBar(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, wxSize size,
                  const wxColour& text, const wxColour& background, int margin, int bottomRoom)
{
    // Needs a plan with a scale; drawPlan checks that before calling. Plan metres per pixel
    // divided by the zoom gives metres per target pixel.
    const double metresPerTarget = plan.metresPerPixel() / frame.zoom;
    // On a picture 1000 pixels wide at 0.1 m per pixel, a fifth is 20 m, which is already round,
    // and the bar becomes 200 pixels long.
    const double length = roundLength(size.x / 5.0 * metresPerTarget);
    // At least four pixels, so that no quarter of the bar has zero width.
    const int bar = std::max(4, int(length / metresPerTarget + 0.5));
    // The bar is 8 pixels high and sits above the margin and above the room kept for title lines.
    const int x0 = margin, y0 = size.y - margin - 8 - bottomRoom;
    dc.SetPen(wxPen(text, 1));
    for (int k = 0; k < 4; ++k)
    {
        dc.SetBrush(wxBrush(k % 2 ? background : text));
        dc.DrawRectangle(x0 + k * bar / 4, y0, bar / 4 + (k == 3 ? bar % 4 : 0), 8);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxString label = germanNumber(length, length < 1 ? 1 : 0) + " m";
    const wxSize extent = dc.GetTextExtent(label);
    dc.DrawText("0", x0 - 3, y0 - extent.y - 2);
    dc.DrawText(label, x0 + bar - extent.x / 2, y0 - extent.y - 2);
}

// North arrow in the top-right corner.
void drawNorthArrow(wxDC& dc, const SitePlan& plan, wxSize size, const wxColour& text, int margin)
{
    const wxPoint c(size.x - margin - 24, margin + 40);
    const double a = plan.north() * kDegree;
    // Unit vector towards north, with y pointing down: north at 0 gives (0, -1), straight up, and
    // 90 gives (1, 0), to the right.
    const double sx = std::sin(a), sy = -std::cos(a);
    const wxPoint tip(c.x + int(std::lround(26 * sx)), c.y + int(std::lround(26 * sy)));
    const wxPoint tail(c.x - int(std::lround(26 * sx)), c.y - int(std::lround(26 * sy)));
    // The wings lie along (-sy, sx), at right angles to the arrow, 9 pixels to either side of its
    // centre.
    const wxPoint wing1(c.x + int(std::lround(9 * -sy)), c.y + int(std::lround(9 * sx)));
    const wxPoint wing2(c.x - int(std::lround(9 * -sy)), c.y - int(std::lround(9 * sx)));
    dc.SetPen(wxPen(text, 2));
    dc.SetBrush(wxBrush(text));
    // One half of the head is filled; the unfilled outline drawn afterwards completes the arrow
    // over it.
    const wxPoint head[] = {tip, wing1, c};
    dc.DrawPolygon(3, head);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxPoint other[] = {tip, wing2, tail, wing1};
    dc.DrawPolygon(4, other);
    const wxSize n = dc.GetTextExtent("N");
    // The letter is centred 12 pixels beyond the tip in the arrow's direction, so it stays clear
    // of the arrow at any angle.
    dc.DrawText("N", tip.x + int(12 * sx) - n.x / 2, tip.y + int(12 * sy) - n.y / 2);
}

// The verdicts, each with its configuration's line.
void drawPlanVerdicts(wxDC& dc, const SitePlan& plan, const std::vector<PlanConfig>& configs,
                      const wxColour& background, int margin)
{
    dc.SetFont(wxFont(wxFontInfo(9)));
    dc.SetTextBackground(background);
    int y = margin;
    // The missing scale is reported once on top and moves the configurations' lines down by one.
    if (!plan.hasScale())
    {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.DrawText(_(L"Der Lageplan hat noch keinen Maßstab."), margin, y);
        y += dc.GetCharHeight() + 4;
    }
    for (size_t i = 0; i < configs.size(); ++i)
    {
        const wxString line = configs[i].name + ": " + FieldDisplay::verdictText(configs[i]);
        // The same index as in drawPlan, so the sample beside the text has the colour and dash of
        // that configuration's contour. Both must get the same list in the same order.
        dc.SetPen(FieldDisplay::planPen(int(i), 3));
        const int mid = y + dc.GetCharHeight() / 2;
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.DrawText(line, margin + 40, y);
        dc.DrawLine(margin, mid, margin + 32, mid);
        y += dc.GetCharHeight() + 4;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}
} // namespace

bool FieldDisplay::planShown() const
{
    return !m_PlanSuppressed && m_ViewMode == VIEW_XY &&
           FileIO::getInstance()->getSitePlan().hasImage();
}

// Builds one entry per table column, in column order, afresh at each call. A column without
// near-field data is judged by a circle of its far-field distance, the others by the envelope that
// computePlanEnvelopes() stored for them.
std::vector<PlanConfig> FieldDisplay::planConfigs() const
{
    std::vector<PlanConfig> configs;
    FileIO* io = FileIO::getInstance();
    GridTable* table = io->getGridTable();
    if (!table)
        return configs;
    const SitePlan& plan = io->getSitePlan();
    for (int c = 0; c < table->GetNumberCols(); ++c)
    {
        PlanConfig pc;
        pc.col = c;
        pc.name = table->GetColLabelValue(c);
        pc.antenna = std::string(table->antennaName(c).utf8_str());
        pc.sources = table->nearFieldSources(c);
        pc.farDistance = table->farDistance(c);
        if (pc.sources.empty())
            pc.verdict = plan.verdictForCircle(pc.antenna, pc.farDistance);
        else
        {
            // The key ties a stored envelope to the sources it was computed from. When the key no
            // longer matches, the entry stays uncomputed instead of being judged by an old
            // contour.
            const std::vector<std::uint64_t> key = sourcesKey(pc.sources);
            for (const PlanEnvelope& e : m_PlanEnvelopes)
                if (e.key == key)
                {
                    pc.computed = true;
                    pc.envelope = e.lines;
                    pc.gridEdge = e.gridEdge;
                }
            // An uncomputed entry passes an empty envelope here, which could count as inside. The
            // flag is then withdrawn below but the reason is kept, and verdictText() words that
            // case as not yet checked.
            pc.verdict = plan.verdictForEnvelope(pc.antenna, pc.envelope, pc.gridEdge);
            // Without its envelope a configuration is not judged at all.
            if (!pc.computed && pc.verdict.inside)
                pc.verdict.inside = false;
        }
        configs.push_back(pc);
    }
    return configs;
}

// Replaces the stored envelopes, one for each configuration with near-field data. If a computation
// does not finish, those completed before it are kept and the remaining configurations stay
// uncomputed.
void FieldDisplay::computePlanEnvelopes(const EnvelopeProgress& progress)
{
    m_PlanEnvelopes.clear();
    std::vector<PlanConfig> configs = planConfigs();
    // Far-field configurations are removed first, so the progress is shared out among those that
    // really need computing.
    configs.erase(std::remove_if(configs.begin(), configs.end(),
                                 [](const PlanConfig& c) { return c.sources.empty(); }),
                  configs.end());
    for (size_t i = 0; i < configs.size(); ++i)
    {
        const std::vector<EnvelopeSource>& sources = configs[i].sources;
        // Too large a lattice is passed over without an envelope, and the other configurations are
        // still computed.
        if (envelopeLatticeTooLarge(sources))
            continue;
        const int n = int(configs.size());
        std::vector<Line2D> borders[3];
        const EnvelopeStatus status = computeBorders(sources, borders, [&](int percent) {
            // Each configuration gets an equal share of the 100 percent: the second of four at 50
            // percent reports (100 + 50) / 4 = 37. A false from the callback is handed on to
            // computeBorders; without a callback the work just continues.
            return !progress || progress((int(i) * 100 + percent) / n);
        });
        if (status != EnvelopeStatus::Done)
            return;
        PlanEnvelope e;
        e.key = sourcesKey(sources);
        // Borders come back for three views, but the plan is seen from above and needs the XY one.
        // Swapping takes its lines over without copying them.
        e.lines.swap(borders[VIEW_XY]);
        e.gridEdge = limitAtGridEdge(sources, VIEW_XY);
        m_PlanEnvelopes.push_back(std::move(e));
    }
}

// Collects a bounding box in plan pixels of the area, the places, the grids and the far-field
// circles, then centres it in the target at the largest zoom that shows it whole.
PlanFrame FieldDisplay::planFrame(wxSize target) const
{
    const SitePlan& plan = FileIO::getInstance()->getSitePlan();
    // The box starts inside out. The first point sets both ends, and if none is added x1 stays
    // below x0, which selects the whole plan further down.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    auto add = [&](PlanPoint p) {
        // A single infinite coordinate would blow up the box and ruin the zoom, so such points are
        // left out.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    };
    // Grids and distances are in metres and cannot be placed without a scale; the whole plan is
    // shown then.
    if (plan.hasScale())
    {
        for (const PlanPoint& p : plan.area())
            add(p);
        for (const PlanConfig& c : planConfigs())
        {
            const AntennaPlace* place = plan.antenna(c.antenna);
            if (!place)
                continue;
            add(place->origin);
            // All four grid corners are added, because the antenna's bearing can turn the grid and
            // two opposite corners would no longer bound it.
            for (const EnvelopeSource& s : c.sources)
                for (float x : {s.data->m_MinX, s.data->m_MaxX})
                    for (float y : {s.data->m_MinY, s.data->m_MaxY})
                        add(plan.toPixel(plan.modelToSite(*place, x, y)));
            if (c.sources.empty() && c.farDistance > 0)
            {
                // Metres to plan pixels: 12 m at 0.05 m per pixel is a radius of 240. Two opposite
                // corners of the square around the circle are enough for the box.
                const double r = c.farDistance / plan.metresPerPixel();
                add({place->origin.x - r, place->origin.y - r});
                add({place->origin.x + r, place->origin.y + r});
            }
        }
    }
    // Without anything placed on it the whole plan is shown; else what is placed, with room
    // around it, however large the image is.
    if (!(x1 > x0) || !(y1 > y0))
    {
        x0 = 0, y0 = 0;
        x1 = plan.imageHeader().width, y1 = plan.imageHeader().height;
    }
    else
    {
        // A tenth of the longer side goes on each side: a box of 400 by 100 grows by 40 all round
        // to 480 by 180.
        const double room = 0.1 * std::max(x1 - x0, y1 - y0);
        x0 -= room, x1 += room, y0 -= room, y1 += room;
    }
    PlanFrame f;
    const double w = std::max(1, target.x), h = std::max(1, target.y);
    // The smaller ratio makes both directions fit. The box of 480 by 180 on a target of 960 by 720
    // gives min(2, 4) = 2.
    f.zoom = std::min(w / (x1 - x0), h / (y1 - y0));
    // An image header with zero size would give an infinite zoom, which toTarget() could not use.
    if (!(f.zoom > 0) || !std::isfinite(f.zoom))
        f.zoom = 1.0;
    // Centring leaves the spare room equally on both sides. In the same example the target shows
    // 360 plan pixels of height, so the top lies 90 above the box.
    f.left = (x0 + x1) / 2 - w / (2 * f.zoom);
    f.top = (y0 + y1) / 2 - h / (2 * f.zoom);
    return f;
}

const wxImage& FieldDisplay::planImage()
{
    const SitePlan& plan = FileIO::getInstance()->getSitePlan();
    // The decoded image is kept until the plan's image id changes, as decoding at each repaint
    // would be slow.
    if (m_PlanImageId == plan.imageId())
        return m_PlanImage;
    // Image and id are set before decoding starts. An image that fails to decode is thus
    // remembered as an empty one and not tried again at the next paint.
    m_PlanImage = wxImage();
    m_PlanImageId = plan.imageId();
    if (!plan.hasImage())
        return m_PlanImage;
    wxMemoryInputStream in(plan.imageBytes().data(), plan.imageBytes().size());
    wxImage image;
    {
        wxLogNull quiet; // an image that cannot be decoded is simply not drawn
        if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk())
            return m_PlanImage;
    }
    const int longer = std::max(image.GetWidth(), image.GetHeight());
    if (longer > kMaxDecodedSide)
    {
        // One factor for both sides keeps the proportions: 8192 by 2048 becomes 4096 by 1024. The
        // lower bound of 1 protects very narrow images from vanishing.
        const double f = double(kMaxDecodedSide) / longer;
        image.Rescale(std::max(1, int(image.GetWidth() * f)),
                      std::max(1, int(image.GetHeight() * f)), wxIMAGE_QUALITY_BOX_AVERAGE);
    }
    // fadePlanInto() reads the colour bytes alone, so transparency has no use here.
    if (image.HasAlpha())
        image.ClearAlpha();
    m_PlanImage = image;
    return m_PlanImage;
}

// Decoded pixels per plan pixel, for instance 0.5 for a plan 8192 wide that was shrunk to 4096. It
// reads the stored image, so planImage() has to be called first; without an image it returns 1.
double FieldDisplay::planImageScale() const
{
    const SitePlan& plan = FileIO::getInstance()->getSitePlan();
    if (!m_PlanImage.IsOk() || plan.imageHeader().width == 0)
        return 1.0;
    return double(m_PlanImage.GetWidth()) / plan.imageHeader().width;
}

wxPen FieldDisplay::planPen(int index, int width)
{
    static const wxColour kColours[] = {wxColour(220, 0, 0),   wxColour(0, 60, 220),
                                        wxColour(200, 0, 200), wxColour(230, 120, 0),
                                        wxColour(0, 150, 170), wxColour(130, 80, 20)};
    static const wxPenStyle kStyles[] = {wxPENSTYLE_SOLID, wxPENSTYLE_LONG_DASH,
                                         wxPENSTYLE_SHORT_DASH, wxPENSTYLE_DOT_DASH};
    const int i = std::max(0, index);
    // The style moves on by one extra step after each round of six colours. Index 0 is solid red
    // and index 6 is red again but dot-dashed, so 24 pens differ before index 24 repeats the
    // first.
    wxPen pen(kColours[i % 6], width, kStyles[(i / 6 + i) % 4]);
    // Round or projecting caps would lengthen the dashes of a wide pen and close the gaps between
    // them.
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

wxString FieldDisplay::verdictText(const PlanConfig& c)
{
    if (c.verdict.inside)
        return _(L"Ja, innerhalb des kontrollierbaren Bereichs");
    switch (c.verdict.reason)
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
    // Inside can arrive here although the flag is false: planConfigs() clears the flag of a
    // configuration whose envelope has not been computed and leaves the reason alone.
    case SiteVerdict::Inside:
    default:
        return _(L"nicht geprüft: die Einhüllende ist noch nicht berechnet");
    }
}

// Returns false without drawing when the plan is not shown. With useDcSize the context is a page
// or picture of its own size, and neither the stored window frame nor the tool hint is touched.
bool FieldDisplay::drawPlanWindow(wxDC& dc, bool useDcSize, bool printColours)
{
    // Cleared before the early return, so the flag does not stay set after the window has changed
    // to another view.
    if (!useDcSize)
        m_PlanOnWindow = false;
    if (!planShown())
        return false;
    const wxSize size = useDcSize ? dc.GetSize() : GetClientSize();
    const PlanFrame frame = planFrame(size);
    if (!useDcSize)
    {
        m_PlanWindowFrame = frame;
        m_PlanOnWindow = true;
    }
    drawPlanComplete(dc, frame, planConfigs(), printColours, useDcSize, true);
    if (useDcSize || m_PlanTool == PLAN_NONE)
        return true;
    // What the tool waits for, along the bottom of the window.
    wxString hint;
    // The number of clicks collected so far tells which step the tool is at and so which request
    // is shown.
    if (m_PlanTool == PLAN_SCALE)
        hint = m_PlanClicks.empty() ? _(L"Maßstab: den ersten Punkt klicken")
                                    : _(L"Maßstab: den zweiten Punkt klicken");
    else if (m_PlanTool == PLAN_PLACE)
        hint = m_PlanClicks.empty()
                   ? wxString::Format(_(L"Den Standort (Fußpunkt) von \"%s\" klicken"),
                                      wxString::FromUTF8(m_PlanAntenna.c_str()))
                   : _(L"Einen Punkt in Richtung der +X-Achse des Modells klicken");
    else
        hint = _(L"Eckpunkte des kontrollierbaren Bereichs klicken; zum Schließen den ersten "
                 L"Eckpunkt klicken");
    dc.SetFont(wxFont(wxFontInfo(10).Bold()));
    dc.SetTextForeground(wxColour(255, 0, 255));
    dc.SetTextBackground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawText(hint, 16, size.y - 16 - 2 * dc.GetCharHeight());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    return true;
}

void FieldDisplay::drawPlanComplete(wxDC& dc, const PlanFrame& frame,
                                    const std::vector<PlanConfig>& configs, bool printColours,
                                    bool document, bool withVerdicts)
{
    const wxSize size = dc.GetSize();
    const bool useDcSize = document;
    // Room at the bottom for the identification an exported picture carries.
    int titleRoom = 0;
    // The title is broken into lines and measured before the plan is drawn, because the scale bar
    // and the key must stay above it.
    const std::vector<wxString> title = titleLines(dc, size.x - 16);
    if (!title.empty())
    {
        const wxFont saved = dc.GetFont();
        dc.SetFont(wxFont(wxFontInfo(9).Bold()));
        titleRoom = int(title.size()) * dc.GetTextExtent("Xg").y + 4;
        dc.SetFont(saved);
    }
    // The plan comes first, since its bitmap covers the whole target; key and title would
    // disappear under it.
    drawPlan(dc, frame, configs, printColours, withVerdicts, titleRoom);
    // The field's key at the bottom right (the plan is drawn in the paper colours), and what
    // an exported picture shows.
    if (m_ShowField)
    {
        // The key is called twice: first without a position to learn its size, then with the place
        // reckoned from that size. In a window of 800 by 600, a key of 200 by 60 goes to (592,
        // 536).
        const wxSize key =
            useDcSize ? drawLegend(dc, true, nullptr) : drawKeyStrip(dc, true, nullptr);
        const int bottom = size.y - key.y - (useDcSize ? 8 + titleRoom : 4);
        const wxPoint at(size.x - key.x - 8, bottom);
        if (useDcSize)
            drawLegend(dc, true, &at);
        else
            drawKeyStrip(dc, true, &at);
    }
    drawTitle(dc, printColours);
}

// Draws into a picture in the paper colours and without verdicts. The title and the suppression
// flag are changed just for the drawing: the flag gets its old value back and the title is
// emptied.
void FieldDisplay::drawPlanPicture(wxDC& dc, const PlanFrame& frame,
                                   const std::vector<PlanConfig>& configs)
{
    std::vector<EnvelopeSource> sources;
    for (const PlanConfig& c : configs)
        sources.insert(sources.end(), c.sources.begin(), c.sources.end());
    m_PictureTitle = identification(sources, VIEW_XY);
    const bool suppressed = m_PlanSuppressed;
    m_PlanSuppressed = false;
    drawPlanComplete(dc, frame, configs, true, true, false);
    m_PlanSuppressed = suppressed;
    m_PictureTitle.clear();
}

// Paints from the bottom up: faded plan and field as one bitmap, then area, distances and wires,
// antenna places, clicks, scale bar, north arrow and verdicts. Later layers cover earlier ones and
// also rely on the brush, font and text colour left by them.
void FieldDisplay::drawPlan(wxDC& dc, const PlanFrame& frame,
                            const std::vector<PlanConfig>& configs, bool printColours,
                            bool withVerdicts, int bottomRoom)
{
    const SitePlan& plan = FileIO::getInstance()->getSitePlan();
    const wxSize size = dc.GetSize();
    // An image of zero width or height cannot be created, so an empty target ends here.
    if (size.x <= 0 || size.y <= 0)
        return;
    const wxColour background = printColours ? *wxWHITE : *wxBLACK;
    const wxColour text = printColours ? *wxBLACK : *wxWHITE;
    auto toTarget = [&frame](PlanPoint p) { return ::toTarget(frame, p); };

    // The plan, faded, and the field over it, composed as one picture of the target's size.
    wxImage picture(size.x, size.y);
    {
        unsigned char* rgb = picture.GetData();
        for (int i = 0; i < size.x * size.y; ++i)
            rgb[3 * i] = background.Red(), rgb[3 * i + 1] = background.Green(),
                    rgb[3 * i + 2] = background.Blue();
    }
    // Must stay ahead of planImageScale(), which measures the image stored by this call.
    const wxImage& image = planImage();
    if (image.IsOk())
        fadePlanInto(picture, image, planImageScale(), plan, frame);

    // The field of every shown data set whose antenna stands on the plan, within its grid.
    std::vector<ShownOnPlan> shown;
    // Without a scale, model metres cannot be matched to plan pixels, so no field is laid over the
    // plan.
    if (plan.hasScale() && m_ShowField)
        for (const PlanConfig& c : configs)
            if (const AntennaPlace* place = plan.antenna(c.antenna))
                for (const EnvelopeSource& s : c.sources)
                    if (isShown(s.data))
                        shown.push_back({s.data, place, s.data->getLimit()});
    if (!shown.empty())
        overlayPlanField(picture, plan, frame, shown);
    dc.DrawBitmap(wxBitmap(picture), 0, 0, false);

    // Outlines and circles below must not be filled, or they would hide the plan and the field.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The controllable area.
    std::vector<wxPoint> corners;
    for (const PlanPoint& p : plan.area())
        corners.push_back(toTarget(p));
    if (!corners.empty())
    {
        dc.SetPen(wxPen(kAreaColour, 3));
        if (corners.size() >= 3)
            dc.DrawPolygon(int(corners.size()), corners.data());
        else if (corners.size() == 2)
            dc.DrawLine(corners[0], corners[1]);
        // On the dark window each corner gets a square of 9 by 9 pixels centred on it, which makes
        // even a single first corner visible. Paper colours go without them.
        if (!printColours)
            for (const wxPoint& c : corners)
                dc.DrawRectangle(c.x - 4, c.y - 4, 9, 9);
    }

    // Every configuration's distance at its antenna's place, with the antennas' wires.
    if (plan.hasScale())
    {
        for (size_t i = 0; i < configs.size(); ++i)
        {
            const PlanConfig& c = configs[i];
            const AntennaPlace* place = plan.antenna(c.antenna);
            if (!place)
                continue;
            // The index counts configurations that have no place as well, which keeps the pens in
            // step with the lines in drawPlanVerdicts().
            dc.SetPen(planPen(int(i), 3));
            if (c.sources.empty())
            {
                // Metres to plan pixels to target pixels: 12 m at 0.05 m per pixel and zoom 2 is a
                // radius of 480. A tiny distance still gets one pixel.
                if (c.farDistance > 0)
                    dc.DrawCircle(
                        toTarget(place->origin),
                        std::max(1, int(c.farDistance / plan.metresPerPixel() * frame.zoom + 0.5)));
                continue;
            }
            if (m_ShowBorder)
                for (const Line2D& l : c.envelope)
                    dc.DrawLine(toTarget(plan.toPixel(plan.modelToSite(*place, l.x1, l.y1))),
                                toTarget(plan.toPixel(plan.modelToSite(*place, l.x2, l.y2))));
            if (m_ShowStructure)
                for (const wxPen& pen : {wxPen(*wxBLACK, 4), wxPen(*wxWHITE, 2)})
                {
                    dc.SetPen(pen);
                    for (const EnvelopeSource& s : c.sources)
                        for (unsigned w = 0; w < s.data->getGeometrySize(); ++w)
                        {
                            // The heights z1 and z2 are read but not used, as the plan shows the
                            // wires from above.
                            float x1, y1, z1, x2, y2, z2;
                            s.data->getGeometry(int(w), x1, y1, z1, x2, y2, z2);
                            dc.DrawLine(toTarget(plan.toPixel(plan.modelToSite(*place, x1, y1))),
                                        toTarget(plan.toPixel(plan.modelToSite(*place, x2, y2))));
                        }
                }
        }
    }

    drawAntennaPlaces(dc, plan, frame, text);

    // What a plan tool has collected so far.
    dc.SetPen(wxPen(wxColour(255, 0, 255), 2));
    // The flag for the verdicts also governs the clicks, so the pictures from drawPlanPicture() do
    // not show a half-finished tool action.
    for (size_t i = 0; withVerdicts && i < m_PlanClicks.size(); ++i)
    {
        const wxPoint p = toTarget(m_PlanClicks[i]);
        // DrawLine leaves out its end point; going to +7 makes the cross reach 6 pixels to each
        // side.
        dc.DrawLine(p.x - 6, p.y - 6, p.x + 7, p.y + 7);
        dc.DrawLine(p.x - 6, p.y + 6, p.x + 7, p.y - 7);
        if (i > 0)
            dc.DrawLine(toTarget(m_PlanClicks[i - 1]), p);
    }

    const int margin = 16;
    if (plan.hasScale())
        drawScaleBar(dc, plan, frame, size, text, background, margin, bottomRoom);
    drawNorthArrow(dc, plan, size, text, margin);

    if (withVerdicts)
        drawPlanVerdicts(dc, plan, configs, background, margin);
}
