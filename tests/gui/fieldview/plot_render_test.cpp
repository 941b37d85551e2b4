// Drawing the field picture: colours of both schemes, layers, measuring lines, the window's
// repaint while measuring, and the SVG and PNG exports.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>

#include <gtest/gtest.h>
#include <wx/dcclient.h>

#include "helpers.h"
#include "plot_fixture.h"
#include "printtest.h"
#include "testutil.h"

namespace
{
// A 4 m cube whose planes hold the same value everywhere.
FieldBuilder uniform(bool electric, float value)
{
    FieldBuilder b;
    b.electric = electric;
    b.xz = b.yz = b.xy = [value](float, float) { return value; };
    return b;
}

const float s_LimitE = 28.0f;
const float s_LimitH = 0.073f;

// Centre of the colour-map cell at a plane position, on the picture drawn last.
wxPoint cellCentre(FieldDisplay& panel, wxDC& dc, float h, float v, bool useDcSize)
{
    dc.SetFont(panel.GetFont());
    const wxPoint p = panel.transformToScreen(dc, h, v, useDcSize);
    return p + wxSize(int(panel.m_CellWidth / 2), int(panel.m_CellHeight / 2));
}

wxPoint cellCentre(FieldDisplay& panel, float h, float v)
{
    wxClientDC dc(&panel);
    return cellCentre(panel, dc, h, v, false);
}

bool sameImage(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

int countColour(const wxImage& image, const wxColour& c)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (pixel(image, wxPoint(x, y)) == c)
                ++n;
    return n;
}
} // namespace

TEST(FieldRendering, EmptyListShowsTheMessageCentred)
{
    PanelFixture f(wxSize(600, 400));
    const wxImage image = f.render();
    // Bounding box of the message's dark red pixels.
    int x0 = 10000, x1 = -1, y0 = 10000, y1 = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const wxColour c = pixel(image, wxPoint(x, y));
            if (c == *wxBLACK)
                continue;
            EXPECT_TRUE(c.Green() == 0 && c.Blue() == 0 && c.Red() <= 128) << x << "," << y;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, 0) << "no message drawn";
    EXPECT_EQ(countColour(image, wxColour(128, 0, 0)) > 0, true);
    EXPECT_NEAR((x0 + x1) / 2.0, 300, 4);
    EXPECT_NEAR((y0 + y1) / 2.0, 200, 6);
    EXPECT_GT(x1 - x0, 200);
}

TEST(FieldRendering, CellColoursOfBothSchemes)
{
    struct Case
    {
        const char* name;
        float e, h; // field as a fraction of its limit; negative: no data set of that kind
        wxColour window, paper;
    } cases[] = {
        {"E at the limit", 1, -1, {200, 100, 0}, {255, 128, 85}},
        {"H at the limit", -1, 1, {0, 100, 200}, {85, 128, 255}},
        {"E and H at the limit", 1, 1, {200, 200, 200}, {170, 1, 170}},
        {"E above the limit", 3, -1, {200, 100, 0}, {255, 128, 85}},
        {"E at half the limit", 0.5f, -1, {0, 0, 0}, {255, 254, 254}},
        {"no field", 0, 0, {0, 0, 0}, {255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        if (c.e >= 0)
            f.add(uniform(true, c.e * s_LimitE).build());
        if (c.h >= 0)
            f.add(uniform(false, c.h * s_LimitH).build());
        // A switched-off data set with a huge field does not count.
        f.add(uniform(false, 100 * s_LimitH).build())->m_Plot = false;
        for (bool paper : {false, true})
        {
            const wxImage image = f.render(paper);
            EXPECT_EQ(pixel(image, cellCentre(f.panel(), 0.5f, 0.5f)), paper ? c.paper : c.window)
                << (paper ? "paper" : "window");
        }
    }
}

TEST(FieldRendering, ValuesScaleWithThePowerShown)
{
    PanelFixture f;
    ReadNEC* d = f.add(uniform(true, s_LimitE / 2).build());
    d->setPower(4.0f); // twice the field: at the limit
    const wxImage image = f.render();
    const wxPoint c = cellCentre(f.panel(), 0, 0);
    EXPECT_EQ(pixel(image, c), wxColour(200, 100, 0));
}

TEST(FieldRendering, LayersCanBeSwitchedOff)
{
    PanelFixture f;
    ReadNEC* d = f.add(uniform(true, s_LimitE).build());
    d->setGeometrySize(1);
    d->newGeometry();
    d->setGeometry(0, -1, 0, -1.5f, -1, 0, 1.5f); // a wire along Z at x = -1
    FieldDisplay& p = f.panel();

    wxImage image = f.render();
    const wxPoint centre = cellCentre(p, 1, 1);
    const wxPoint wire = cellCentre(p, -1, 0);
    const wxPoint gridCorner = cellCentre(p, 1, 1) - wxSize(int(p.m_CellWidth / 2), 0);
    wxClientDC dc(&p);
    dc.SetFont(p.GetFont());
    const wxPoint origin = p.transformToScreen(dc, p.m_HMin, p.m_VMin, false);
    const wxPoint tick(origin.x + int(p.m_CellWidth / 2), origin.y + int(p.m_CellHeight) + 3);

    EXPECT_EQ(pixel(image, centre), wxColour(200, 100, 0));
    EXPECT_EQ(pixel(image, wire), *wxWHITE);
    EXPECT_EQ(pixel(image, gridCorner), wxColour(56, 56, 56));
    EXPECT_EQ(pixel(image, tick), wxColour(128, 128, 128));

    p.m_ShowField = false;
    image = f.render();
    EXPECT_EQ(pixel(image, centre), *wxBLACK);
    EXPECT_EQ(pixel(image, gridCorner), wxColour(56, 56, 56));

    p.m_ShowField = true;
    p.m_ShowGrid = false;
    p.m_ShowStructure = false;
    image = f.render();
    EXPECT_EQ(pixel(image, gridCorner), wxColour(200, 100, 0));
    EXPECT_EQ(pixel(image, wire), wxColour(200, 100, 0));
    EXPECT_EQ(pixel(image, tick), wxColour(128, 128, 128));

    // Paper: grid and ticks in their print colours, wires as on the window.
    p.m_ShowGrid = p.m_ShowStructure = true;
    image = f.render(true);
    EXPECT_EQ(pixel(image, gridCorner), wxColour(192, 192, 192));
    EXPECT_EQ(pixel(image, tick), *wxBLACK);
    EXPECT_EQ(pixel(image, wire), *wxWHITE);
}

// The view draws the antenna NEC computed: of a hexagonal loop made by rotating one side
// five times, every side.
TEST(FieldRendering, WiresAreTheStructureNecComputed)
{
    TempDir dir;
    const std::string out = dir.file("hexagon.out");
    ASSERT_TRUE(runNec2cOn(testDataPath("nec2c/hexagon_gr.nec"), out));
    auto d = std::make_unique<ReadNEC>();
    ASSERT_TRUE(d->load(out, nullptr));
    PanelFixture f;
    f.add(std::move(d));
    FieldDisplay& p = f.panel();
    p.m_ViewMode = VIEW_XY;
    const wxImage image = f.render();
    // The middle of each side, 1.3 m cos 30° from the centre.
    for (int side = 0; side < 6; ++side)
    {
        SCOPED_TRACE(side);
        const double a = (30 + 60 * side) * M_PI / 180, r = 1.3 * std::cos(M_PI / 6);
        EXPECT_EQ(pixel(image, cellCentre(p, float(r * std::cos(a)), float(r * std::sin(a)))),
                  *wxWHITE);
    }
    EXPECT_NE(pixel(image, cellCentre(p, 0, 0)), *wxWHITE);
}

TEST(FieldRendering, EnvelopesAreDrawnInTheirViewOnly)
{
    PanelFixture f;
    f.add(uniform(true, 0).build());
    FieldDisplay& p = f.panel();
    p.m_Borders[VIEW_XZ].push_back({-1, -1, 1, -1});
    p.m_SimpleBorders[VIEW_XZ].push_back({-1, 1, 1, 1});
    p.m_Borders[VIEW_XY].push_back({-1, 0, 1, 0});

    wxImage image = f.render();
    EXPECT_EQ(pixel(image, cellCentre(p, 0, -1)), wxColour(255, 0, 0));
    EXPECT_EQ(pixel(image, cellCentre(p, 0, 1)), wxColour(255, 128, 0));
    EXPECT_EQ(pixel(image, cellCentre(p, 0, 0)), *wxBLACK);

    p.m_ShowBorder = false;
    image = f.render();
    EXPECT_EQ(pixel(image, cellCentre(p, 0, -1)), *wxBLACK);
    EXPECT_EQ(pixel(image, cellCentre(p, 0, 1)), wxColour(255, 128, 0));

    p.m_ShowBorder = true;
    p.m_ViewMode = VIEW_XY;
    image = f.render();
    EXPECT_EQ(pixel(image, cellCentre(p, 0, 0)), wxColour(255, 0, 0));
    EXPECT_EQ(pixel(image, cellCentre(p, 0, -1)), *wxBLACK);
}

TEST(FieldRendering, MeasurementsBelongToTheirView)
{
    PanelFixture f;
    f.add(uniform(true, 0).build());
    FieldDisplay& p = f.panel();
    p.m_Measures[VIEW_XY].push_back({-1.5f, 0, 1.5f, 0});
    const wxColour measure(128, 128, 255);

    p.m_ViewMode = VIEW_XY;
    EXPECT_GT(countColour(f.render(), measure), 20);
    p.setViewMode(VIEW_XZ);
    EXPECT_EQ(countColour(f.render(), measure), 0);
    p.setViewMode(VIEW_XY);
    EXPECT_GT(countColour(f.render(), measure), 20);
}

// Axis labels at round values through 0, whatever the range's edges; none reaches past the
// picture.
TEST(FieldRendering, AxisLabelsAreRoundThroughZeroAndInsideThePicture)
{
    TempDir dir;
    const float ranges[][2] = {{-7.0f, 2.0f}, {-0.3f, 0.9f}, {-23.0f, 41.0f}};
    for (const auto& range : ranges)
    {
        SCOPED_TRACE(testing::Message() << range[0] << ".." << range[1]);
        PanelFixture f;
        FieldBuilder b = uniform(true, s_LimitE);
        for (int axis = 0; axis < 3; ++axis)
            b.min[axis] = range[0], b.max[axis] = range[1], b.n[axis] = 13;
        f.add(b.build());
        const std::string path = dir.file("achsen.svg");
        f.panel().saveSVG(wxString::FromUTF8(path));
        const std::string svg = readFileBytes(path);

        const std::regex label("<text x=\"(-?[0-9.]+)\" y=\"(-?[0-9.]+)\" "
                               "textLength=\"([0-9]+)\"[^>]*>(-?[0-9]+),([0-9]+) m<");
        std::map<double, std::vector<double>> rows; // the across axis's labels share a line
        std::vector<double> up;                     // the upright axis's labels, by value
        int zeros = 0, labels = 0;
        for (auto m = std::sregex_iterator(svg.begin(), svg.end(), label);
             m != std::sregex_iterator(); ++m, ++labels)
        {
            const double value = std::stod((*m)[4].str() + "." + (*m)[5].str());
            SCOPED_TRACE(value);
            const double x = std::stod((*m)[1]), y = std::stod((*m)[2]);
            EXPECT_GE(x, 0);
            EXPECT_LE(x + std::stod((*m)[3]), 1500);
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 1000);
            EXPECT_GE(value, range[0] - 1e-6);
            EXPECT_LE(value, range[1] + 1e-6);
            zeros += value == 0 && (*m)[4].str() == "0";
            rows[y].push_back(value);
            up.push_back(value);
        }
        // Evenly spaced by 1, 2 or 5 times a power of ten.
        auto roundSteps = [](std::vector<double> values) {
            std::sort(values.begin(), values.end());
            ASSERT_GE(values.size(), 2u);
            const double step = values[1] - values[0];
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-6 || std::fabs(mantissa - 2) < 1e-6 ||
                        std::fabs(mantissa - 5) < 1e-6)
                << step;
            for (std::size_t i = 1; i < values.size(); ++i)
                EXPECT_NEAR(values[i] - values[i - 1], step, 1e-6);
        };
        const auto across = std::max_element(rows.begin(), rows.end(), [](auto& a, auto& b) {
            return a.second.size() < b.second.size();
        });
        roundSteps(across->second);
        for (double v : across->second)
            up.erase(std::find(up.begin(), up.end(), v));
        roundSteps(up);
        EXPECT_GE(labels, 4);
        EXPECT_EQ(zeros, 2) << "0 on both axes";
    }
}

TEST(FieldRendering, SvgHoldsTheWholePictureAfterTheDcIsGone)
{
    TempDir dir;
    PanelFixture f;
    f.add(uniform(true, s_LimitE).build());
    FieldDisplay& p = f.panel();
    p.m_Measures[VIEW_XZ].push_back({0, 0, 3, 4});          // 5 m, slanted
    p.m_Measures[VIEW_XZ].push_back({-1, -1.5f, -1, 1.5f}); // vertical, drawn bottom to top
    p.m_Measures[VIEW_XZ].push_back({-2, -2, 0, -2});       // horizontal
    p.m_SaveDistance = 2.5f;
    const std::string path = dir.file("bild.svg");
    p.saveSVG(wxString::FromUTF8(path));

    const std::string svg = readFileBytes(path);
    EXPECT_NE(svg.find("viewBox=\"0 0 1500 1000\""), std::string::npos);
    EXPECT_NE(svg.find("fill:#FF8055"), std::string::npos); // E at the limit, on paper
    EXPECT_NE(svg.find(">[X]"), std::string::npos);
    EXPECT_NE(svg.find(">[Z]"), std::string::npos);
    EXPECT_NE(svg.find(">Radius vereinfachte Einhüllende: 2,50 Meter"), std::string::npos);
    // The caption stands beside the map, right of its last tick label, not over it.
    double mapRight = 0;
    const std::regex tick(
        "<text x=\"([0-9.]+)\" y=\"[0-9.]+\" textLength=\"([0-9]+)\"[^>]*>-?[0-9]+,[0-9] m<");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), tick); m != std::sregex_iterator();
         ++m)
        mapRight = std::max(mapRight, std::stod((*m)[1]) + std::stod((*m)[2]) / 2);
    std::smatch caption;
    ASSERT_TRUE(std::regex_search(svg, caption,
                                  std::regex("<text x=\"([0-9.]+)\"[^>]*>Radius vereinfachte")));
    EXPECT_GT(mapRight, 500);
    EXPECT_GT(std::stod(caption[1]), mapRight);

    // Label texts with their rotation: wx angles are counter-clockwise, SVG's clockwise.
    auto rotation = [&](const std::string& label) {
        const std::regex re("rotate\\((-?[0-9.]+) [^)]*\\)\"[^>]*>" + label);
        std::smatch m;
        EXPECT_TRUE(std::regex_search(svg, m, re)) << label;
        return m.empty() ? 999.0 : -std::stod(m[1]);
    };
    EXPECT_NEAR(rotation("5,00 m"), 53.13, 0.5); // along the line, reading upwards
    EXPECT_NEAR(std::fmod(rotation("3,00 m") + 360, 360), 270, 0.01);
    EXPECT_NEAR(rotation("2,00 m"), 0, 0.01);

    // Without a radius there is no caption.
    p.m_SaveDistance = -1.0f;
    p.saveSVG(wxString::FromUTF8(path));
    EXPECT_EQ(readFileBytes(path).find("Radius vereinfachte"), std::string::npos);
}

// Exported pictures go into documents: on white, in the colours of paper, with the key in a
// column of its own at the right, beside the map rather than over it.
TEST(FieldRendering, PngIsFullSizeOnWhiteWithItsKeyBesideTheMap)
{
    ensurePngHandler();
    TempDir dir;
    PanelFixture f;
    f.add(uniform(false, s_LimitH).build());
    const std::string path = dir.file("bild.png");
    f.panel().savePNG(wxString::FromUTF8(path));

    wxImage image;
    ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(1500, 1000));
    EXPECT_EQ(pixel(image, wxPoint(2, 2)), *wxWHITE);
    wxBitmap bitmap(1500, 1000);
    wxMemoryDC dc(bitmap);
    const wxColour atLimit(85, 128, 255);
    EXPECT_EQ(pixel(image, cellCentre(f.panel(), dc, 0, 0, true)), atLimit);
    // The map's right edge, and the key's swatch for the limit right of it.
    const wxPoint corner = cellCentre(f.panel(), dc, 2, 2, true);
    EXPECT_EQ(pixel(image, corner), atLimit);
    int swatch = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = corner.x + int(f.panel().m_CellWidth); x < 1500; ++x)
            swatch += pixel(image, wxPoint(x, y)) == atLimit;
    EXPECT_GT(swatch, 50);
}

// What an exported picture says about itself, read back from the SVG file: the key in the
// field's unit and as a fraction of the limit, and the identification line, with German numbers.
TEST(FieldRendering, SvgExportCarriesItsKeyAndIdentification)
{
    TempDir dir;
    InvertedVSetup setup;
    FileIO::getInstance()->setCall("DL0QV");
    setup.fields[2]->m_Plot = setup.fields[3]->m_Plot = false; // configuration A only
    ReadNEC* e = setup.fields[0];
    ReadNEC* h = setup.fields[1];
    setup.display->m_ViewMode = VIEW_XY;
    const std::string path = dir.file("bild.svg");
    setup.display->saveSVG(wxString::FromUTF8(path));

    const std::string svg = readFileBytes(path);
    std::vector<wxString> texts;
    const std::regex re(">([^<]*)</text>");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), re); m != std::sregex_iterator();
         ++m)
        texts.push_back(wxString::FromUTF8((*m)[1].str()));
    auto has = [&](const wxString& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // On white: the background is the first thing drawn.
    const size_t background = svg.find("fill:#");
    ASSERT_NE(background, std::string::npos);
    EXPECT_EQ(svg.substr(background, 13), "fill:#FFFFFF;");

    for (const wchar_t* text : {L"Anteil am Grenzwert", L"E-Feld", L"H-Feld", L"\u2265 100 %",
                                L"95 %", L"75 %", L"E + H", L"unter 75 %: kaum sichtbar"})
        EXPECT_TRUE(has(text)) << wxString(text);
    struct Value
    {
        double value;
        const char* unit;
    } values[] = {{e->getLimit(), " V/m"},
                  {0.95 * e->getLimit(), " V/m"},
                  {h->getLimit() * 1000.0, " mA/m"},
                  {0.75 * h->getLimit() * 1000.0, " mA/m"}};
    for (const Value& v : values)
    {
        const wxString text = germanNumber(v.value, 1) + v.unit;
        EXPECT_TRUE(text.Contains(",") && has(text)) << text;
    }

    const wxString* title = nullptr;
    for (const wxString& t : texts)
        if (t.StartsWith("DL0QV"))
            title = &t;
    ASSERT_NE(title, nullptr);
    for (const wchar_t* part : {L"Konfiguration A", L"7,100 MHz", L"E-Feld / H-Feld",
                                L" W, Sicherheitszuschlag ", L"Ebene XY"})
        EXPECT_TRUE(title->Contains(part)) << *title << " lacks " << wxString(part);
    EXPECT_TRUE(title->Contains(germanNumber(e->getSafetydB(), 1) + " dB")) << *title;
    EXPECT_FALSE(std::regex_search(std::string(title->utf8_str()), std::regex("[0-9]\\.[0-9]")))
        << *title;
    EXPECT_FALSE(title->Contains("Konfiguration B")) << *title;
}

// Every number the user reads has a decimal comma: the near-field list, the view's labels,
// measurements and caption, and the printed field page. Only the date keeps its points.
TEST(FieldRendering, NumbersReadTheGermanWay)
{
    TempDir dir;
    PrintSetup setup(1);
    setup.smallField(0, true, 14.2f);
    setup.smallField(0, false, 14.2f);
    setup.table.SetValue(0, GridTable::SAFETY_MARGIN_NEAR, "2,5");
    setup.list->update();
    FieldDisplay* display = setup.createDisplay();
    display->m_SaveDistance = 1.25f;
    display->m_Measures[VIEW_XZ].push_back({0, 0, 0, 1.5f});
    display->m_MeasureState = 2; // a measurement being made
    display->m_MeasureStart = wxPoint(300, 300);
    display->m_MeasureEnd = wxPoint(900, 300);
    const std::string path = dir.file("bild.svg");
    display->saveSVG(wxString::FromUTF8(path));
    std::vector<wxString> view;
    const std::string svg = readFileBytes(path);
    const std::regex text(">([^<]*)</text>");
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), text); m != std::sregex_iterator();
         ++m)
        view.push_back(wxString::FromUTF8((*m)[1].str()));
    display->m_MeasureState = 0;
    QuickPrint job("Drucken");
    std::vector<wxString> page;
    for (const SvgText& t : renderSvgPage(job, 5).texts)
        page.push_back(t.text);

    auto matching = [](const std::vector<wxString>& texts, const char* pattern) {
        const std::regex re(pattern);
        return std::count_if(texts.begin(), texts.end(), [&](const wxString& t) {
            return std::regex_match(std::string(t.utf8_str()), re);
        });
    };
    struct Case
    {
        const char* place;
        std::vector<wxString> texts;
        const char* pattern; // what at least one of the texts is
    } cases[] = {
        {"list: frequency", {setup.list->OnGetItemText(0, 2)}, "14,200 MHz"},
        {"list: limit", {setup.list->OnGetItemText(1, 5)}, "73,000 mA/m"},
        {"list: margin", {setup.list->OnGetItemText(0, 6)}, "2,5 dB"},
        {"view: tick labels", view, "-?[0-9]+,[0-9] m"},
        {"view: measurement", view, "1,50 m"},
        {"view: measurement being made", view, " *[0-9]+,[0-9] m"},
        {"view: radius caption", view, "Radius vereinfachte Einhüllende: 1,25 Meter"},
        {"page: frequency", page, "Frequenz: 14,200 MHz"},
        {"page: limits", page, "Grenzwert E: 28,00 V/m"},
        {"page: limits", page, "Grenzwert H: 73,00 mA/m"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.place);
        EXPECT_GE(matching(c.texts, c.pattern), 1) << c.pattern;
        // No decimal point anywhere, the date aside.
        for (wxString t : c.texts)
        {
            t.Replace(today(), "");
            EXPECT_FALSE(std::regex_search(std::string(t.utf8_str()), std::regex("[0-9]\\.[0-9]")))
                << t;
        }
    }
}

// While a measurement follows the mouse, the window copies the picture drawn for the first
// move; every repaint must still look exactly like drawing everything anew.
TEST(FieldRendering, RepaintWhileMeasuringMatchesAFullDrawing)
{
    PanelFixture f(wxSize(500, 400));
    FieldBuilder b = uniform(true, 0);
    b.xz = [](float x, float z) { return s_LimitE * std::max(0.0f, 1.5f - std::hypot(x, z)); };
    ReadNEC* d = f.add(b.build());
    FieldDisplay& p = f.panel();
    p.m_Measures[VIEW_XZ].push_back({-1, -1, 1, 1});
    p.m_Borders[VIEW_XZ].push_back({-2, 0, 2, 0});
    p.m_SaveDistance = 1.0f;

    auto viaWindow = [&]() { return FieldDisplayTestAccess::paintWindow(p); };

    p.m_MeasureState = 2;
    p.m_MeasureStart = wxPoint(120, 300);
    wxImage previous = viaWindow();
    const wxPoint ends[] = {{130, 80}, {400, 90}, {401, 91}, {250, 250}, {480, 390}, {60, 310}};
    for (const wxPoint& end : ends)
    {
        SCOPED_TRACE(testing::Message() << end.x << "," << end.y);
        p.m_MeasureEnd = end;
        // A move repaints only part of the window: everything that changed lies within.
        const wxRect area = FieldDisplayTestAccess::movedArea(p);
        const wxImage window = viaWindow();
        EXPECT_TRUE(sameImage(window, f.render()));
        int outside = 0;
        for (int y = 0; y < window.GetHeight(); ++y)
            for (int x = 0; x < window.GetWidth(); ++x)
                if (!area.Contains(x, y) && pixel(window, {x, y}) != pixel(previous, {x, y}))
                    ++outside;
        EXPECT_EQ(outside, 0);
        EXPECT_LT(area.width * area.height, window.GetWidth() * window.GetHeight() / 2);
        previous = window;
    }

    // An export between two moves leaves the window's frame and picture intact.
    TempDir dir;
    p.saveSVG(wxString::FromUTF8(dir.file("x.svg")));
    p.m_MeasureEnd = wxPoint(300, 120);
    const wxImage afterExport = viaWindow();
    EXPECT_TRUE(sameImage(afterExport, f.render()));

    // Whatever the picture is drawn from may change between two moves.
    struct Change
    {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"field value", [&] { d->setRawValueXZ(4, 4, 10 * s_LimitE); }},
        {"power", [&] { d->setPower(3.0f); }},
        {"switched off", [&] { d->m_Plot = false; }},
        {"envelope",
         [&] {
             p.m_Borders[VIEW_XZ].push_back({-2, 1, 2, 1});
         }},
        {"layer", [&] { p.m_ShowGrid = false; }},
        {"view", [&] { p.m_ViewMode = VIEW_YZ; }},
        {"size", [&] { p.SetSize(wxSize(450, 420)); }},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.name);
        viaWindow();
        c.apply();
        p.m_MeasureEnd += wxSize(5, 3);
        EXPECT_TRUE(sameImage(viaWindow(), f.render()));
    }
}
