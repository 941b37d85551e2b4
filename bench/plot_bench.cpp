// Times the field view's hot paths against baselines measured in the same run:
// - the envelope over a 20 x 30 x 10 m box with 4 shown data sets, against the literal
//   contour that decides every corner anew for each cell, and against the floor of one
//   look-up per lattice point per data set;
// - the simplified envelope (safety radius and outline) around a helix of 1000 segments,
//   against the same helix in 100 segments and against the straightforward search;
// - the window's repaint while a measuring line follows the mouse, against a full repaint
//   of the same panel.
// Runs under a display (xvfb-run -a bench/bench_plot_bench).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/progdlg.h>

#include "envelope.h"
#include "fieldview/plot.h"
#include "readnec.h"
#include "vector3.h"

// Reaches the window's repaint.
struct FieldDisplayTestAccess
{
    static void paintWindowOnly(FieldDisplay& d)
    {
        if (!d.preparePaintBuffer())
            return;
        wxMemoryDC dc(d.m_PaintBuffer);
        d.paintWindow(dc);
    }
};

namespace
{
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

struct Wire
{
    Vec3 a, b;
};

// A data set over the benchmark's box whose planes fall off as 1/(0.2 m + distance to the
// nearest wire in the plane's projection): the limit is reached a few metres from the wires.
std::unique_ptr<ReadNEC> makeField(bool electric, float frequency, float amplitude,
                                   const std::vector<Wire>& wires)
{
    const unsigned n[3] = {41, 61, 21};
    const float min[3] = {-10, -15, 0};
    const float step = 0.5f;
    auto d = std::make_unique<ReadNEC>();
    d->isEField(electric);
    d->m_Frequency = frequency;
    d->setReferencePower(100);
    d->setPower(100);
    d->setSafetydB(3);
    d->setNumX(n[0]);
    d->setNumY(n[1]);
    d->setNumZ(n[2]);
    d->m_MinX = min[0], d->m_MaxX = min[0] + (n[0] - 1) * step;
    d->m_MinY = min[1], d->m_MaxY = min[1] + (n[1] - 1) * step;
    d->m_MinZ = min[2], d->m_MaxZ = min[2] + (n[2] - 1) * step;
    d->newNearField();
    d->setGeometrySize(unsigned(wires.size()));
    d->newGeometry();
    for (size_t i = 0; i < wires.size(); ++i)
        d->setGeometry(int(i), wires[i].a.x, wires[i].a.y, wires[i].a.z, wires[i].b.x, wires[i].b.y,
                       wires[i].b.z);

    // plane 0: XZ, 1: YZ, 2: XY; the axis left out is projected away.
    auto value = [&](int plane, float p, float q) {
        float best = 1e10f;
        for (const Wire& w : wires)
        {
            Vec3 a = w.a, b = w.b, x;
            if (plane == 0)
                a.y = b.y = 0, x = Vec3(p, 0, q);
            else if (plane == 1)
                a.x = b.x = 0, x = Vec3(0, p, q);
            else
                a.z = b.z = 0, x = Vec3(p, q, 0);
            best = std::min(best, Line3(a, b).distance(x));
        }
        return amplitude / (0.2f + best);
    };
    for (unsigned i = 0; i < n[0]; ++i)
        for (unsigned k = 0; k < n[2]; ++k)
            d->setRawValueXZ(i, k, value(0, min[0] + i * step, min[2] + k * step));
    for (unsigned j = 0; j < n[1]; ++j)
        for (unsigned k = 0; k < n[2]; ++k)
            d->setRawValueYZ(j, k, value(1, min[1] + j * step, min[2] + k * step));
    for (unsigned i = 0; i < n[0]; ++i)
        for (unsigned j = 0; j < n[1]; ++j)
            d->setRawValueXY(i, j, value(2, min[0] + i * step, min[1] + j * step));
    return d;
}

// Best of several runs, in milliseconds.
double timeMs(int runs, const std::function<void()>& f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i)
    {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// One look-up per lattice point per data set and nothing else: the floor of any contour
// that asks every data set about every point.
size_t lookupFloor(FieldDisplay& display, const std::vector<ReadNEC*>& fields)
{
    float b[6];
    display.getBBox(b[0], b[1], b[2], b[3], b[4], b[5]);
    const float ranges[3][4] = {
        {b[0], b[1], b[4], b[5]}, {b[2], b[3], b[4], b[5]}, {b[0], b[1], b[2], b[3]}};
    size_t inside = 0;
    for (int view = 0; view < 3; ++view)
    {
        const float* r = ranges[view];
        for (float h = r[0]; h <= r[1] + 0.0625f; h += 0.0625f)
            for (float v = r[2]; v <= r[3] + 0.0625f; v += 0.0625f)
                for (const ReadNEC* d : fields)
                {
                    const float dB = d->getSafetydB();
                    inside += view == 0   ? d->getValueLimitedXZ(h, v, dB)
                              : view == 1 ? d->getValueLimitedYZ(h, v, dB)
                                          : d->getValueLimitedXY(h, v, dB);
                }
    }
    return inside;
}
} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit())
    {
        std::fprintf(stderr, "needs a display: run under xvfb-run -a\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::vector<Wire> invertedV = {{{-9, 0, 1.5f}, {0, 0, 9}}, {{0, 0, 9}, {9, 0, 1.5f}}};
    const std::vector<Wire> dipole = {{{-5, 8, 7}, {5, 8, 7}}, {{0, 8, 0}, {0, 8, 7}}};
    std::vector<std::unique_ptr<ReadNEC>> owned;
    owned.push_back(makeField(true, 7.1f, 90.0f, invertedV));
    owned.push_back(makeField(false, 7.1f, 0.28f, invertedV));
    owned.push_back(makeField(true, 14.2f, 70.0f, dipole));
    owned.push_back(makeField(false, 14.2f, 0.18f, dipole));
    std::vector<ReadNEC*> fields;
    for (auto& d : owned)
        fields.push_back(d.get());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    auto* display = new FieldDisplay(frame, fields);
    frame->Show();
    display->SetSize(wxSize(880, 660));
    wxTheApp->Yield();

    // ---- envelope ----
    std::vector<Line2D> literal[3], fast[3];
    std::vector<EnvelopeSource> sources;
    for (ReadNEC* d : fields)
        sources.push_back({d, d->getPower(), d->getSafetydB()});
    const double literalMs = timeMs(3, [&] { computeBordersLiteral(sources, literal); });
    const double fastMs = timeMs(5, [&] { computeBorders(sources, fast); });
    size_t insidePoints = 0;
    const double floorMs = timeMs(3, [&] { insidePoints = lookupFloor(*display, fields); });
    bool identical = true;
    size_t segments = 0;
    for (int v = 0; v < 3; ++v)
    {
        identical = identical && literal[v] == fast[v];
        segments += fast[v].size();
    }
    // The whole command, progress dialog included.
    const double commandMs = timeMs(3, [&] { display->calculateBorder(); });

    std::printf("envelope: 4 data sets, 20 x 30 x 10 m, %zu segments, %zu lattice points inside\n",
                segments, insidePoints);
    std::printf("  literal contour          %9.2f ms\n", literalMs);
    std::printf("  one look-up per point    %9.2f ms\n", floorMs);
    std::printf("  contour                  %9.2f ms\n", fastMs);
    std::printf("  calculateBorder()        %9.2f ms (with its progress dialog)\n", commandMs);
    std::printf("  segments identical to the literal contour: %s\n", identical ? "yes" : "NO");
    std::printf("  ratio literal / contour:            %.1f x (goal >= 4)\n", literalMs / fastMs);
    std::printf("  ratio contour / look-up floor:      %.2f\n", fastMs / floorMs);

    // ---- simplified envelope around a structure of many short segments ----
    // A helix of 5 turns, 1.5 m radius, from z = 2 m to 8 m, as NEC's segmentation table
    // gives it: no two segments in line, so none are joined. 1000 segments against 100.
    auto helix = [](int n) {
        std::vector<Wire> w;
        auto at = [n](int i) {
            const float phi = float(2 * M_PI * 5 * i / n);
            return Vec3(1.5f * std::cos(phi), 1.5f * std::sin(phi), 2.0f + 6.0f * i / n);
        };
        for (int i = 0; i < n; ++i)
            w.push_back({at(i), at(i + 1)});
        return w;
    };
    double simpleMs[2] = {0, 0}, simpleLiteralMs[2] = {0, 0}, radiusMs[2] = {0, 0};
    float radius[2] = {0, 0};
    bool simpleIdentical = true;
    const int helixSegments[2] = {1000, 100};
    for (int h = 0; h < 2; ++h)
    {
        std::unique_ptr<ReadNEC> d = makeField(true, 7.1f, 90.0f, helix(helixSegments[h]));
        std::vector<EnvelopeSource> one = {{d.get(), d->getPower(), d->getSafetydB()}};
        std::vector<Line2D> fastLines[3], literalLines[3];
        simpleMs[h] = timeMs(3, [&] {
            computeSaveDistance(one, radius[h]);
            computeSimpleBorders(one, radius[h], fastLines);
        });
        radiusMs[h] = timeMs(3, [&] { computeSaveDistance(one, radius[h]); });
        float literalRadius = 0;
        simpleLiteralMs[h] = timeMs(1, [&] {
            computeSaveDistanceLiteral(one, literalRadius);
            computeSimpleBordersLiteral(one, literalRadius, literalLines);
        });
        simpleIdentical = simpleIdentical && literalRadius == radius[h];
        for (int v = 0; v < 3; ++v)
            simpleIdentical = simpleIdentical && literalLines[v] == fastLines[v];
    }
    identical = identical && simpleIdentical;
    std::printf("simplified envelope (safety radius and outline), helix of 5 turns, E field:\n");
    for (int h = 0; h < 2; ++h)
        std::printf("  %4d segments: radius %.3f m, %9.2f ms (radius alone %7.2f ms; "
                    "straightforward %9.2f ms)\n",
                    helixSegments[h], radius[h], simpleMs[h], radiusMs[h], simpleLiteralMs[h]);
    std::printf("  identical to the straightforward search: %s\n", simpleIdentical ? "yes" : "NO");
    std::printf("  ratio 1000 / 100 segments:          %.2f x (straightforward %.2f x)\n",
                simpleMs[0] / simpleMs[1], simpleLiteralMs[0] / simpleLiteralMs[1]);

    // ---- repaint while measuring ----
    display->m_ViewMode = VIEW_XZ;
    const wxSize size = display->GetClientSize();
    int move = 0;
    auto paint = [&] { FieldDisplayTestAccess::paintWindowOnly(*display); };
    // Full repaint of the panel: what every repaint costs without the kept picture.
    display->m_MeasureState = 0;
    const double fullMs = timeMs(20, paint);
    display->m_MeasureState = 2;
    display->m_MeasureStart = wxPoint(200, 500);
    paint(); // the first move draws the picture under the line
    const double moveMs = timeMs(50, [&] {
        display->m_MeasureEnd = wxPoint(300 + (move % 200), 100 + (move % 150));
        ++move;
        paint();
    });
    // The same through the window: the paint handler with its buffer and the copy to screen.
    auto windowPaint = [&] {
        display->Refresh();
        display->Update();
    };
    display->m_MeasureState = 0;
    const double fullWindowMs = timeMs(20, windowPaint);
    display->m_MeasureState = 2;
    windowPaint();
    // A real mouse move: the handler asks for the area of the old and the new line.
    const double moveWindowMs = timeMs(50, [&] {
        wxMouseEvent e(wxEVT_MOTION);
        e.SetPosition(wxPoint(300 + (move % 200), 100 + (move % 150)));
        ++move;
        display->GetEventHandler()->ProcessEvent(e);
        display->Update();
    });
    std::printf("repaint while measuring: panel %d x %d, step %.3f m\n", size.x, size.y,
                display->m_Step);
    std::printf("  full repaint             %9.3f ms\n", fullMs);
    std::printf("  repaint during a drag    %9.3f ms\n", moveMs);
    std::printf("  ratio drag / full:                  %.1f %% (goal <= 20 %%)\n",
                100.0 * moveMs / fullMs);
    std::printf("  through the window: full %.3f ms, drag %.3f ms, ratio %.1f %%\n", fullWindowMs,
                moveWindowMs, 100.0 * moveWindowMs / fullWindowMs);

    display->m_MeasureState = 0;
    frame->Destroy();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return identical ? 0 : 1;
}
