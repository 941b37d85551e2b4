// Drawing the site plan: the faded plan with the field over it, each configuration's safety
// distance at its antenna's place, the controllable area, scale bar, north arrow, the
// verdicts and the field's key.
#include "siteplan/planview.h"

#include <algorithm>
#include <cmath>

#include <wx/dc.h>

#include "fieldview/plot.h"
#include "helpers.h"
#include "readnec.h"

namespace
{
const double kDegree = 3.14159265358979323846 / 180.0;
// How strongly the field covers the plan, and how much of the plan's contrast is kept.
const double kFieldAlpha = 0.6;
const double kPlanContrast = 0.45;
const wxColour kAreaColour(0, 150, 0);

float pow8(float x)
{
    const float x2 = x * x;
    const float x4 = x2 * x2;
    return x4 * x4;
}

// A round length (1, 2 or 5 times a power of ten) close to the given one.
double roundLength(double metres)
{
    if (!(metres > 0) || !std::isfinite(metres))
        return 1.0;
    const double p = std::pow(10.0, std::floor(std::log10(metres)));
    for (double f : {5.0, 2.0, 1.0})
        if (f * p <= metres)
            return f * p;
    return p;
}

// Where a plan pixel lands in the target picture.
wxPoint toTarget(const PlanFrame& frame, PlanPoint p)
{
    const TargetPoint t = frame.toTarget(p);
    return wxPoint(t.x, t.y);
}

// Decoded pixels per plan pixel.
double imageScale(const wxImage& image, const SitePlan& plan)
{
    if (!image.IsOk() || plan.imageHeader().width == 0)
        return 1.0;
    return double(image.GetWidth()) / plan.imageHeader().width;
}

// The plan's decoded image, faded, into the part of the picture it covers.
void fadePlanInto(wxImage& picture, const wxImage& image, double s, const SitePlan& plan,
                  const PlanFrame& frame)
{
    const wxSize size = picture.GetSize();
    auto toTarget = [&frame](PlanPoint p) { return ::toTarget(frame, p); };
    const double w = size.x / frame.zoom, h = size.y / frame.zoom;
    const double left = std::max(0.0, frame.origin.x), top = std::max(0.0, frame.origin.y);
    const double right = std::min<double>(plan.imageHeader().width, frame.origin.x + w);
    const double bottom = std::min<double>(plan.imageHeader().height, frame.origin.y + h);
    if (right > left && bottom > top)
    {
        // Whole decoded pixels around the visible part, placed where they belong.
        const int sx = std::max(0, int(std::floor(left * s)));
        const int sy = std::max(0, int(std::floor(top * s)));
        const int ex = std::min(image.GetWidth(), int(std::ceil(right * s)));
        const int ey = std::min(image.GetHeight(), int(std::ceil(bottom * s)));
        const wxPoint a = toTarget({sx / s, sy / s});
        const wxPoint b = toTarget({ex / s, ey / s});
        const int dw = b.x - a.x, dh = b.y - a.y;
        if (ex > sx && ey > sy && dw > 0 && dh > 0 && dw <= 4 * 32767 && dh <= 4 * 32767)
        {
            wxImage part = image.GetSubImage(wxRect(sx, sy, ex - sx, ey - sy))
                               .Scale(dw, dh, wxIMAGE_QUALITY_BILINEAR);
            const unsigned char* from = part.GetData();
            unsigned char* to = picture.GetData();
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
    const ReadNEC* data;
    const AntennaPlace* place;
    float limit;
};

// The fields over the plan in the paper colours, blended in cells of a few pixels.
void overlayPlanField(wxImage& picture, const SitePlan& plan, const PlanFrame& frame,
                      const std::vector<ShownOnPlan>& shown)
{
    const wxSize size = picture.GetSize();
    const int cell = 3;
    unsigned char* to = picture.GetData();
    for (int y = 0; y < size.y; y += cell)
        for (int x = 0; x < size.x; x += cell)
        {
            const PlanPoint p = frame.toPlan(x + cell / 2.0, y + cell / 2.0);
            const SitePoint site = plan.toSite(p);
            float e = 0, hf = 0;
            for (const ShownOnPlan& s : shown)
            {
                double mx, my;
                plan.siteToModel(*s.place, site, mx, my);
                const ReadNEC* d = s.data;
                if (!(mx >= d->m_MinX && mx <= d->m_MaxX && my >= d->m_MinY && my <= d->m_MaxY))
                    continue;
                const float ratio = d->getValueInterpolatedXY(float(mx), float(my)) / s.limit;
                float& target = d->isEField() ? e : hf;
                target = std::max(target, ratio);
            }
            e = std::min(std::max(pow8(e), 0.0f), 1.0f);
            hf = std::min(std::max(pow8(hf), 0.0f), 1.0f);
            const float sum = e + hf;
            if (!(sum >= 1.0f / 255.0f))
                continue;
            // The paper colours: white to red for E, to blue for H.
            const float t = sum * 127.0f * 0.6666667f;
            const float colour[3] = {std::min(255.0f, std::max(0.0f, 255.0f + t - 254.0f * hf)),
                                     std::min(255.0f, std::max(0.0f, 255.0f - 127.0f * sum)),
                                     std::min(255.0f, std::max(0.0f, 255.0f + t - 254.0f * e))};
            for (int yy = y; yy < std::min(size.y, y + cell); ++yy)
                for (int xx = x; xx < std::min(size.x, x + cell); ++xx)
                    for (int k = 0; k < 3; ++k)
                    {
                        unsigned char& c = to[3 * (size_t(yy) * size.x + xx) + k];
                        c = static_cast<unsigned char>(c * (1 - kFieldAlpha) +
                                                       colour[k] * kFieldAlpha + 0.5);
                    }
        }
}

// The plan, faded, and the field over it, composed as one picture of the target's size.
wxImage planBackground(const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
                       const std::vector<PlanConfig>& configs, const PlanLook& look, wxSize size)
{
    const wxColour background = look.printColours ? *wxWHITE : *wxBLACK;
    wxImage picture(size.x, size.y);
    {
        unsigned char* rgb = picture.GetData();
        for (int i = 0; i < size.x * size.y; ++i)
            rgb[3 * i] = background.Red(), rgb[3 * i + 1] = background.Green(),
                    rgb[3 * i + 2] = background.Blue();
    }
    if (image.IsOk())
        fadePlanInto(picture, image, imageScale(image, plan), plan, frame);

    // The field of every shown data set whose antenna stands on the plan, within its grid.
    std::vector<ShownOnPlan> shown;
    if (plan.hasScale() && look.field)
        for (const PlanConfig& c : configs)
            if (const AntennaPlace* place = plan.antenna(c.antenna))
                for (const EnvelopeSource& s : c.sources)
                    if (FieldDisplay::isShown(s.data))
                        shown.push_back({s.data, place, s.data->getLimit()});
    if (!shown.empty())
        overlayPlanField(picture, plan, frame, shown);
    return picture;
}

// The controllable area, with handles on its corners on the window.
void drawArea(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, bool printColours)
{
    std::vector<wxPoint> corners;
    for (const PlanPoint& p : plan.area())
        corners.push_back(toTarget(frame, p));
    if (corners.empty())
        return;
    dc.SetPen(wxPen(kAreaColour, 3));
    if (corners.size() >= 3)
        dc.DrawPolygon(int(corners.size()), corners.data());
    else if (corners.size() == 2)
        dc.DrawLine(corners[0], corners[1]);
    if (!printColours)
        for (const wxPoint& c : corners)
            dc.DrawRectangle(c.x - 4, c.y - 4, 9, 9);
}

// Every configuration's distance at its antenna's place, with the antennas' wires.
void drawDistances(wxDC& dc, const SitePlan& plan, const PlanFrame& frame,
                   const std::vector<PlanConfig>& configs, const PlanLook& look)
{
    auto toTarget = [&frame](PlanPoint p) { return ::toTarget(frame, p); };
    for (size_t i = 0; i < configs.size(); ++i)
    {
        const PlanConfig& c = configs[i];
        const AntennaPlace* place = plan.antenna(c.antenna);
        if (!place)
            continue;
        dc.SetPen(planPen(int(i), 3));
        if (c.sources.empty())
        {
            if (c.farDistance > 0)
                dc.DrawCircle(
                    toTarget(place->origin),
                    std::max(1, int(c.farDistance / plan.metresPerPixel() * frame.zoom + 0.5)));
            continue;
        }
        if (look.envelopes)
            for (const Line2D& l : c.envelope)
                dc.DrawLine(toTarget(plan.toPixel(plan.modelToSite(*place, l.x1, l.y1))),
                            toTarget(plan.toPixel(plan.modelToSite(*place, l.x2, l.y2))));
        if (look.wires)
            for (const wxPen& pen : {wxPen(*wxBLACK, 4), wxPen(*wxWHITE, 2)})
            {
                dc.SetPen(pen);
                for (const EnvelopeSource& s : c.sources)
                    for (unsigned w = 0; w < s.data->getGeometrySize(); ++w)
                    {
                        float x1, y1, z1, x2, y2, z2;
                        s.data->getGeometry(int(w), x1, y1, z1, x2, y2, z2);
                        dc.DrawLine(toTarget(plan.toPixel(plan.modelToSite(*place, x1, y1))),
                                    toTarget(plan.toPixel(plan.modelToSite(*place, x2, y2))));
                    }
            }
    }
}

// The labels, on the background's colour so that they read over the plan.
void drawLabels(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, const wxColour& text,
                const wxColour& background)
{
    dc.SetFont(wxFont(wxFontInfo(9)));
    dc.SetTextForeground(text);
    dc.SetTextBackground(background);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    for (const PlanLabel& l : plan.labels())
    {
        const wxPoint at = toTarget(frame, l.at);
        dc.DrawText(wxString::FromUTF8(l.text.c_str()), at.x, at.y);
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

// Where a dimension's value goes: beside the middle of its line p-q, across it first, then
// along it, on the target and clear of what is kept clear where any such place is.
wxRect dimensionTextBox(wxDC& dc, const wxString& value, wxPoint p, wxPoint q,
                        const std::vector<wxRect>& keepClear)
{
    const wxSize e = dc.GetTextExtent(value);
    const wxSize size = dc.GetSize();
    const wxPoint m((p.x + q.x) / 2, (p.y + q.y) / 2);
    const bool flat = std::abs(q.x - p.x) >= std::abs(q.y - p.y);
    const wxPoint across[] = {{m.x - e.x / 2, m.y - e.y - 4},
                              {m.x - e.x / 2, m.y + 4},
                              {m.x + 8, m.y - e.y / 2},
                              {m.x - e.x - 8, m.y - e.y / 2}};
    std::vector<wxRect> candidates;
    for (int k = 0; k < 4; ++k)
        candidates.push_back(wxRect(across[flat ? k : (k + 2) % 4], e));
    for (const wxRect& r : std::vector<wxRect>(candidates))
    {
        // The same place moved back onto the target.
        wxRect moved = r;
        moved.x = std::max(2, std::min(size.x - e.x - 2, r.x));
        moved.y = std::max(2, std::min(size.y - e.y - 2, r.y));
        candidates.push_back(moved);
    }
    // The first place on the target that covers least of what is kept clear.
    wxRect best = candidates[4];
    long bestCover = -1;
    for (const wxRect& r : candidates)
    {
        if (r.x < 0 || r.y < 0 || r.GetRight() >= size.x || r.GetBottom() >= size.y)
            continue;
        long cover = 0;
        for (const wxRect& k : keepClear)
        {
            const wxRect both = r.Intersect(k);
            cover += both.IsEmpty() ? 0 : long(both.width) * both.height;
        }
        if (bestCover < 0 || cover < bestCover)
            best = r, bestCover = cover;
    }
    return best;
}

// Each antenna's outline over its configurations, where it has more than one, and the
// dimension line of its nearest approach to the area's boundary with its value.
void drawAntennaOutlines(wxDC& dc, const SitePlan& plan, const PlanFrame& frame,
                         const std::vector<PlanAntenna>& antennas, const PlanLook& look,
                         const std::vector<wxRect>& keepClear)
{
    const wxColour text = look.printColours ? *wxBLACK : *wxWHITE;
    const wxColour background = look.printColours ? *wxWHITE : *wxBLACK;
    auto at = [&](SitePoint p) { return toTarget(frame, plan.toPixel(p)); };
    for (const PlanAntenna& a : antennas)
    {
        if (a.configs.size() > 1 && look.envelopes)
        {
            dc.SetPen(wxPen(text, 2, wxPENSTYLE_DOT));
            for (const SiteLine& l : a.outline)
                dc.DrawLine(at(l.a), at(l.b));
        }
        if (!a.gap.known || !(a.gap.metres > 0))
            continue;
        const wxPoint p = at(a.gap.from), q = at(a.gap.to);
        dc.SetPen(wxPen(text, 1));
        dc.DrawLine(p, q);
        // Short strokes across both ends, as a drawing's dimension shows them.
        const double dx = q.x - p.x, dy = q.y - p.y, n = std::max(1.0, std::hypot(dx, dy));
        const int tx = int(std::lround(-dy / n * 6)), ty = int(std::lround(dx / n * 6));
        for (const wxPoint& e : {p, q})
            dc.DrawLine(e.x - tx, e.y - ty, e.x + tx, e.y + ty);
        dc.SetFont(wxFont(wxFontInfo(8)));
        dc.SetTextForeground(text);
        dc.SetTextBackground(background);
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        const wxString value = planGapText(a.gap);
        const wxRect box = dimensionTextBox(dc, value, p, q, keepClear);
        dc.DrawText(value, box.x, box.y);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    }
}

// The antennas' places, each with its +X axis and name.
void drawAntennaPlaces(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, const wxColour& text)
{
    dc.SetFont(wxFont(wxFontInfo(9).Bold()));
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const auto& a : plan.antennas())
    {
        const wxPoint o = toTarget(frame, a.second.origin);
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

// What a plan tool has collected so far.
void drawClicks(wxDC& dc, const PlanFrame& frame, const std::vector<PlanPoint>& clicks)
{
    dc.SetPen(wxPen(wxColour(255, 0, 255), 2));
    for (size_t i = 0; i < clicks.size(); ++i)
    {
        const wxPoint p = toTarget(frame, clicks[i]);
        dc.DrawLine(p.x - 6, p.y - 6, p.x + 7, p.y + 7);
        dc.DrawLine(p.x - 6, p.y + 6, p.x + 7, p.y - 7);
        if (i > 0)
            dc.DrawLine(toTarget(frame, clicks[i - 1]), p);
    }
}

// The part of the plan the printed page shows, dashed, with its name inside its corner.
void drawPrintFrame(wxDC& dc, const SitePlan& plan, const PlanFrame& frame)
{
    if (!plan.hasPrintFrame())
        return;
    const wxPoint low = toTarget(frame, plan.printFrameMin());
    const wxPoint high = toTarget(frame, plan.printFrameMax());
    const wxColour orange(255, 140, 0);
    dc.SetPen(wxPen(orange, 2, wxPENSTYLE_SHORT_DASH));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRect(low, high));
    dc.SetTextForeground(orange);
    dc.DrawText(_(L"Druckbereich"), low.x + 4, low.y + 3);
}

// Scale bar: a round length near a fifth of the picture, in four alternating parts.
void drawScaleBar(wxDC& dc, const SitePlan& plan, const PlanFrame& frame, wxPoint at, int longest,
                  const wxColour& text, const wxColour& background)
{
    const double metresPerTarget = plan.metresPerPixel() / frame.zoom;
    const double length = roundLength(longest * metresPerTarget);
    const int bar = std::max(4, int(length / metresPerTarget + 0.5));
    const int x0 = at.x, y0 = at.y;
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

// The north arrow's room in the top-right corner, and the verdicts' room left of it.
const int kNorthRoom = 72;

// North arrow around its middle `c`: 26 pixels each way and the N beyond.
void drawNorthArrow(wxDC& dc, const SitePlan& plan, wxPoint c, const wxColour& text)
{
    const double a = plan.north() * kDegree;
    const double sx = std::sin(a), sy = -std::cos(a);
    const wxPoint tip(c.x + int(std::lround(26 * sx)), c.y + int(std::lround(26 * sy)));
    const wxPoint tail(c.x - int(std::lround(26 * sx)), c.y - int(std::lround(26 * sy)));
    const wxPoint wing1(c.x + int(std::lround(9 * -sy)), c.y + int(std::lround(9 * sx)));
    const wxPoint wing2(c.x - int(std::lround(9 * -sy)), c.y - int(std::lround(9 * sx)));
    dc.SetPen(wxPen(text, 2));
    dc.SetBrush(wxBrush(text));
    const wxPoint head[] = {tip, wing1, c};
    dc.DrawPolygon(3, head);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxPoint other[] = {tip, wing2, tail, wing1};
    dc.DrawPolygon(4, other);
    const wxSize n = dc.GetTextExtent("N");
    dc.DrawText("N", tip.x + int(12 * sx) - n.x / 2, tip.y + int(12 * sy) - n.y / 2);
}

// The verdicts, each with its configuration's line, broken into lines no wider than `width`.
int drawPlanVerdicts(wxDC& dc, const SitePlan& plan, const std::vector<PlanConfig>& configs,
                     const std::vector<PlanAntenna>& antennas, const wxColour& background,
                     int margin, int width, bool draw = true)
{
    dc.SetFont(wxFont(wxFontInfo(9)));
    dc.SetTextBackground(background);
    const int step = dc.GetCharHeight() + 4;
    int y = margin;
    auto text = [&](const wxString& line, int indent) {
        for (const wxString& part : wrapParts(dc, line, " ", std::max(40, width - indent)))
        {
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            if (draw)
                dc.DrawText(part, margin + indent, y);
            y += step;
        }
    };
    if (!plan.hasScale())
        text(_(L"Der Lageplan hat noch keinen Maßstab."), 0);
    // The verdict in three dimensions once the plan has buildings or declares it.
    const bool space = plan.declareSpace() || !plan.buildings().empty();
    for (size_t i = 0; i < configs.size(); ++i)
    {
        // The sample line without a background: a dashed pen would fill its gaps.
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetPen(planPen(int(i), 3));
        const int mid = y + dc.GetCharHeight() / 2;
        if (draw)
            dc.DrawLine(margin, mid, margin + 32, mid);
        text(configs[i].name + ": " + planVerdictText(configs[i]) +
                 (space ? _(L"; räumlich: ") + planSpaceText(configs[i].space, plan, false)
                        : wxString()),
             40);
    }
    for (const PlanAntenna& a : antennas)
        if (a.configs.size() > 1)
            text(
                wxString::Format(_(L"Antenne \"%s\", alle Konfigurationen: %s"),
                                 wxString::FromUTF8(a.name.c_str()), planVerdictText(a.verdict)) +
                    (space ? _(L"; räumlich: ") + planSpaceText(a.space, plan, false) : wxString()),
                40);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    return y;
}

// The data sets of the configurations: what the field's key describes.
std::vector<ReadNEC*> keyData(const std::vector<PlanConfig>& configs)
{
    std::vector<ReadNEC*> data;
    for (const PlanConfig& c : configs)
        for (const EnvelopeSource& s : c.sources)
            data.push_back(s.data);
    return data;
}
} // namespace

void drawPlan(wxDC& dc, const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
              const std::vector<PlanConfig>& configs, const PlanLook& look, int bottomRoom)
{
    const wxSize size = dc.GetSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    const wxColour background = look.printColours ? *wxWHITE : *wxBLACK;
    const wxColour text = look.printColours ? *wxBLACK : *wxWHITE;
    dc.DrawBitmap(wxBitmap(planBackground(plan, image, frame, configs, look, size)), 0, 0, false);

    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    drawArea(dc, plan, frame, look.printColours);
    drawPlanBuildings(dc, plan, frame, text, background);
    drawLabels(dc, plan, frame, text, background);
    const std::vector<PlanAntenna> antennas = planAntennas(plan, configs);
    const int margin = 16;
    // What goes over the drawing at its edges, which the dimensions' values keep clear of.
    std::vector<wxRect> keepClear;
    if (look.marks)
        keepClear.push_back(wxRect(size.x - margin - kNorthRoom, 0, margin + kNorthRoom, 88));
    if (look.verdicts)
        keepClear.push_back(wxRect(0, 0, size.x - margin - kNorthRoom,
                                   drawPlanVerdicts(dc, plan, configs, antennas, background, margin,
                                                    size.x - 2 * margin - kNorthRoom, false)));
    if (plan.hasScale())
    {
        drawDistances(dc, plan, frame, configs, look);
        drawAntennaOutlines(dc, plan, frame, antennas, look, keepClear);
    }
    drawAntennaPlaces(dc, plan, frame, text);
    if (look.printFrame)
        drawPrintFrame(dc, plan, frame);
    if (look.verdicts)
        drawClicks(dc, frame, look.clicks);

    if (look.marks)
    {
        if (plan.hasScale())
            drawScaleBar(dc, plan, frame, wxPoint(margin, size.y - margin - 8 - bottomRoom),
                         size.x / 5, text, background);
        drawNorthArrow(dc, plan, wxPoint(size.x - margin - 24, margin + 40), text);
    }

    if (look.verdicts)
        drawPlanVerdicts(dc, plan, configs, antennas, background, margin,
                         size.x - 2 * margin - kNorthRoom);
}

void drawPlanWithKey(wxDC& dc, const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
                     const std::vector<PlanConfig>& configs, const PlanLook& look, bool document,
                     const wxString& title)
{
    const wxSize size = dc.GetSize();
    // Room at the bottom for the identification an exported picture carries, and above it
    // for what a tool waits for.
    int titleRoom = 0, hintRoom = 0;
    const std::vector<wxString> lines = titleLines(dc, title, size.x - 16);
    const wxFont saved = dc.GetFont();
    if (!lines.empty())
    {
        dc.SetFont(wxFont(wxFontInfo(9).Bold()));
        titleRoom = int(lines.size()) * dc.GetTextExtent("Xg").y + 4;
    }
    // The hint broken between words where the window is too narrow for it in one line.
    dc.SetFont(wxFont(wxFontInfo(10).Bold()));
    const std::vector<wxString> hint =
        look.hint.empty() ? std::vector<wxString>() : wrapParts(dc, look.hint, " ", size.x - 32);
    const int hintLine = dc.GetCharHeight();
    if (!hint.empty())
        hintRoom = int(hint.size()) * hintLine + 8;
    dc.SetFont(saved);
    // The field's key at the bottom right, above the hint; the scale bar at the bottom left
    // goes above the key where they would meet.
    const std::vector<ReadNEC*> data = keyData(configs);
    wxSize key(0, 0);
    if (look.field)
        key = document ? drawFieldLegend(dc, data, true, nullptr)
                       : drawFieldKeyStrip(dc, data, true, nullptr);
    const int keyBottom = document ? 8 + titleRoom : 4 + hintRoom + titleRoom;
    int barRoom = titleRoom + hintRoom;
    if (key.y > 0 && size.x - key.x - 8 < 16 + size.x / 4 + 40)
        barRoom = keyBottom + key.y;
    drawPlan(dc, plan, image, frame, configs, look, barRoom);
    if (look.field)
    {
        const wxPoint at(size.x - key.x - 8, size.y - key.y - keyBottom);
        if (document)
            drawFieldLegend(dc, data, true, &at);
        else
            drawFieldKeyStrip(dc, data, true, &at);
    }
    if (!hint.empty())
    {
        dc.SetFont(wxFont(wxFontInfo(10).Bold()));
        dc.SetTextForeground(wxColour(255, 0, 255));
        dc.SetTextBackground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        for (size_t i = 0; i < hint.size(); ++i)
            dc.DrawText(hint[i], 16, size.y - titleRoom - hintRoom + 4 + int(i) * hintLine);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetFont(saved);
    }
    drawPictureTitle(dc, title, look.printColours);
}

void drawPlanPicture(wxDC& dc, const SitePlan& plan, const wxImage& image, const PlanFrame& frame,
                     const std::vector<PlanConfig>& configs)
{
    PlanLook look;
    look.printColours = true;
    look.marks = false;
    drawPlan(dc, plan, image, frame, configs, look);
}

wxSize drawPlanKeyBand(wxDC& dc, const SitePlan& plan, const PlanFrame& frame,
                       const std::vector<PlanConfig>& configs, bool draw)
{
    const wxSize size = dc.GetSize();
    std::vector<EnvelopeSource> sources;
    for (const PlanConfig& c : configs)
        sources.insert(sources.end(), c.sources.begin(), c.sources.end());
    const wxString title = fieldIdentification(sources, VIEW_XY);
    const std::vector<ReadNEC*> data = keyData(configs);
    const wxSize key = drawFieldLegend(dc, data, true, nullptr);
    int titleRoom = 0;
    const std::vector<wxString> lines = titleLines(dc, title, size.x - 16);
    if (!lines.empty())
    {
        const wxFont saved = dc.GetFont();
        dc.SetFont(wxFont(wxFontInfo(9).Bold()));
        titleRoom = int(lines.size()) * dc.GetTextExtent("Xg").y + 8;
        dc.SetFont(saved);
    }
    // The north arrow at the left, the scale bar beside it, the field's key at the right and
    // the identification below them.
    const int marks = 96;
    const wxSize band(size.x, std::max(marks, key.y + 16) + titleRoom);
    if (!draw)
        return band;
    drawNorthArrow(dc, plan, wxPoint(40, 52), *wxBLACK);
    if (plan.hasScale())
    {
        dc.SetFont(wxFont(wxFontInfo(9)));
        const int room = std::max(40, size.x - key.x - 16 - 120);
        drawScaleBar(dc, plan, frame, wxPoint(100, 60), std::min(size.x / 4, room), *wxBLACK,
                     *wxWHITE);
    }
    if (key.y > 0)
    {
        const wxPoint at(size.x - key.x - 8, 8);
        drawFieldLegend(dc, data, true, &at);
    }
    drawPictureTitle(dc, title, true);
    return band;
}
