// The site plan page: its place at the end of the printout, the sheet-3 count, the stated
// scale and its picture on the paper, and the key with every configuration's verdict.
#include <cmath>
#include <cstring>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "helpers.h"
#include "plan_fixture.h"

// The usual scales: the smallest at which the plan fits.
TEST(QuickPrintPlan, ScaleIsTheNextUsualOne)
{
    struct Case
    {
        double needed, scale;
    } cases[] = {{0.3, 0.5}, {99, 100},    {100, 100},    {101, 200}, {240, 250},
                 {260, 500}, {1234, 2000}, {6000, 10000}, {-1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.needed);
        EXPECT_DOUBLE_EQ(QuickPrint::planScale(c.needed), c.scale);
    }
}

// A printout with a plan ends with the plan page, counted on sheet 3; without a plan there
// is none.
TEST(QuickPrintPlan, PlanPageThroughThePdfRoute)
{
    PlanSetup s;
    {
        QuickPrint job("Drucken");
        ASSERT_FALSE(job.m_Pages.empty());
        EXPECT_EQ(job.m_Pages.back().kind, PrintPage::SITE_PLAN);
        EXPECT_EQ(job.countPages(PrintPage::SITE_PLAN), 1);
        TempDir dir;
        const std::string pdf = dir.file("anzeige.pdf");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(savePdf(job, wxString::FromUTF8(pdf)));
        testing::internal::GetCapturedStdout();

        const wxString sheet3 = pdfPageText(pdf, 3);
        EXPECT_TRUE(sheet3.Contains("Lageplan und ggf. Bauzeichnung mit")) << sheet3;
        const wxString page = pdfPageText(pdf, job.m_PageCount);
        for (const wxString& t :
             {wxString(L"Lageplan mit den standortbezogenen Sicherheitsabständen"),
              wxString(L"Maßstab 1 : "), wxString(L"Grenze des kontrollierbaren Bereichs"),
              wxString(L"Konfiguration A (Antenne \"Dipol\"), Einhüllende Nahfeld: Ja, innerhalb "
                       L"des kontrollierbaren Bereichs"),
              wxString(L"Konfiguration B (Antenne \"Vertikal\"), Sicherheitsabstand Fernfeld"),
              wxString::Format("Seite %d", job.m_PageCount)})
            EXPECT_TRUE(page.Contains(t)) << "[" << t << "] not in: " << page;
        EXPECT_EQ(pdfWordsPastRightEdge(pdf, job.m_PageCount), std::vector<std::string>());
        // The stated scale is one of the usual ones.
        std::smatch m;
        const std::string utf8(page.utf8_str());
        ASSERT_TRUE(std::regex_search(utf8, m, std::regex("Maßstab 1 : ([0-9]+)")));
        const double scale = std::stod(m[1]);
        EXPECT_DOUBLE_EQ(QuickPrint::planScale(scale), scale);

        // The picture spans the design area's width at 8 pixels a millimetre: the scale
        // drawn into it holds on the paper. The plan, twice as wide as high, lies across the
        // sheet, wider than the 160 mm of a standing one.
        const std::string images =
            runCommand("pdfimages -list -f " + std::to_string(job.m_PageCount) + " -l " +
                       std::to_string(job.m_PageCount) + " '" + pdf + "' 2>&1");
        std::smatch row;
        ASSERT_TRUE(
            std::regex_search(images, row,
                              std::regex("\\n +[0-9]+ +[0-9]+ +image +([0-9]+) +[0-9]+ +rgb "
                                         "+3 +8 +[a-z]+ +[a-z]+ +[0-9]+ +[0-9]+ +([0-9]+) ")))
            << images;
        EXPECT_GT(std::stoi(row[1]), 1280);
        EXPECT_NEAR(std::stod(row[2]), 8 * 25.4, 1.0);
        // That page alone lies across; the form before it stands.
        const auto size = [&pdf](int n) {
            const std::string info = runCommand("pdfinfo -f " + std::to_string(n) + " -l " +
                                                std::to_string(n) + " '" + pdf + "' 2>&1");
            std::smatch found;
            EXPECT_TRUE(
                std::regex_search(info, found, std::regex("size: +([0-9.]+) x ([0-9.]+) pts")))
                << info;
            return found.size() == 3 ? std::make_pair(std::stod(found[1]), std::stod(found[2]))
                                     : std::make_pair(0.0, 0.0);
        };
        EXPECT_GT(size(job.m_PageCount).first, size(job.m_PageCount).second);
        EXPECT_LT(size(1).first, size(1).second);
        // Each antenna over all its configurations, with its nearest approach to the boundary:
        // the vertical's circle stands 4 m from the nearest edges.
        const std::vector<PlanConfig> all = s.view->configs();
        const double gap = std::floor((4.0 - s.config(all, 1).farDistance) * 100 + 1e-9) / 100;
        const wxString vertical =
            wxString(L"Antenne \"Vertikal\" über alle Konfigurationen: Ja, innerhalb des "
                     L"kontrollierbaren Bereichs; Abstand zur Grenze ") +
            germanNumber(gap, 2) + " m";
        EXPECT_TRUE(page.Contains(vertical)) << "[" << vertical << "] not in: " << page;
        EXPECT_TRUE(page.Contains(L"Antenne \"Dipol\" über alle Konfigurationen: Ja")) << page;
    }

    // The area cut through the vertical's circle: its verdict on the page says so.
    s.plan().setArea({{10, 10}, {155, 10}, {155, 90}, {10, 90}});
    {
        QuickPrint job("Drucken");
        TempDir dir;
        const std::string pdf = dir.file("anzeige.pdf");
        testing::internal::CaptureStdout();
        ASSERT_TRUE(savePdf(job, wxString::FromUTF8(pdf)));
        testing::internal::GetCapturedStdout();
        const wxString page = pdfPageText(pdf, job.m_PageCount);
        EXPECT_TRUE(page.Contains(L"Nein: der Sicherheitsabstand berührt oder überschreitet die "
                                  L"Grenze"))
            << page;
        EXPECT_EQ(pdfWordsPastRightEdge(pdf, job.m_PageCount), std::vector<std::string>());
    }

    s.plan().clear();
    QuickPrint without("Drucken");
    EXPECT_EQ(without.countPages(PrintPage::SITE_PLAN), 0);
}

// The plan page is drawn from the project's plan and the table alone: without a field view
// registered, and whatever layers the window has switched off, it is the very same page.
TEST(QuickPrintPlan, PlanPageNeedsNoFieldView)
{
    PlanSetup s;
    testing::internal::CaptureStdout();
    QuickPrint job("Drucken");
    const wxImage withView = renderMemoryPage(job, job.m_PageCount);

    s.display->m_ShowField = s.display->m_ShowBorder = s.display->m_ShowStructure = false;
    FileIO::getInstance()->unregisterDisplay();
    QuickPrint alone("Drucken");
    ASSERT_EQ(alone.countPages(PrintPage::SITE_PLAN), 1);
    const wxImage withoutView = renderMemoryPage(alone, alone.m_PageCount);
    testing::internal::GetCapturedStdout();

    ASSERT_EQ(withView.GetSize(), withoutView.GetSize());
    EXPECT_EQ(0, std::memcmp(withView.GetData(), withoutView.GetData(),
                             size_t(withView.GetWidth()) * withView.GetHeight() * 3));
    // The page holds the picture: the dipole's field over the plan in the paper's red.
    int reddish = 0;
    for (int y = 0; y < withoutView.GetHeight(); ++y)
        for (int x = 0; x < withoutView.GetWidth(); ++x)
            reddish += near(pixel(withoutView, wxPoint(x, y)), 232, 156, 130, 12);
    EXPECT_GT(reddish, 20);
}

namespace
{
// The plan page of the job through the PDF route: its text, its stated scale and whether
// the page lies across.
struct PlanPdfPage
{
    wxString text;
    double scale = 0;
    bool across = false;
};

PlanPdfPage planPdfPage()
{
    PlanPdfPage result;
    QuickPrint job("Drucken");
    TempDir dir;
    const std::string pdf = dir.file("anzeige.pdf");
    testing::internal::CaptureStdout();
    const bool saved = savePdf(job, wxString::FromUTF8(pdf));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(saved);
    const int page = job.m_PageCount;
    result.text = pdfPageText(pdf, page);
    std::smatch m;
    const std::string utf8(result.text.utf8_str());
    if (std::regex_search(utf8, m, std::regex("Maßstab 1 : ([0-9]+)")))
        result.scale = std::stod(m[1]);
    const std::string info = runCommand("pdfinfo -f " + std::to_string(page) + " -l " +
                                        std::to_string(page) + " '" + pdf + "' 2>&1");
    std::smatch size;
    EXPECT_TRUE(std::regex_search(info, size, std::regex("size: +([0-9.]+) x ([0-9.]+) pts")))
        << info;
    result.across = size.size() == 3 && std::stod(size[1]) > std::stod(size[2]);
    return result;
}

// The length of the longest unbroken run of ink down one column and along one row.
std::pair<int, int> longestInkRuns(const wxImage& im)
{
    int down = 0, along = 0;
    std::vector<int> column(size_t(im.GetWidth()), 0);
    for (int y = 0; y < im.GetHeight(); ++y)
    {
        int row = 0;
        for (int x = 0; x < im.GetWidth(); ++x)
        {
            const bool ink = isInk(im, x, y);
            row = ink ? row + 1 : 0;
            column[size_t(x)] = ink ? column[size_t(x)] + 1 : 0;
            along = std::max(along, row);
            down = std::max(down, column[size_t(x)]);
        }
    }
    return {down, along};
}
} // namespace

// A print frame set on the plan is what the plan page shows: a tall part of the wide plan
// stands on the page at a larger scale; once reset, the whole plan lies across again.
TEST(QuickPrintPlan, PrintFrameIsWhatThePageShows)
{
    PlanSetup s;
    const PlanPdfPage whole = planPdfPage();
    EXPECT_TRUE(whole.across);
    ASSERT_GT(whole.scale, 0);

    ASSERT_TRUE(s.plan().setPrintFrame({90, 100}, {40, 0}));
    const PlanPdfPage part = planPdfPage();
    EXPECT_FALSE(part.across);
    ASSERT_GT(part.scale, 0);
    EXPECT_LT(part.scale, whole.scale);
    EXPECT_DOUBLE_EQ(QuickPrint::planScale(part.scale), part.scale);
    // The verdicts stay those of the whole plan.
    EXPECT_TRUE(part.text.Contains(L"Antenne \"Vertikal\" über alle Konfigurationen: Ja"))
        << part.text;

    s.plan().clearPrintFrame();
    const PlanPdfPage again = planPdfPage();
    EXPECT_TRUE(again.across);
    EXPECT_DOUBLE_EQ(again.scale, whole.scale);
}

// On a standing sheet (a printer's paper) the page that lies across in a PDF is drawn turned
// a quarter: the drawing spans the sheet's long side. The job stands again afterwards.
TEST(QuickPrintPlan, PlanPageTurnsOnAStandingSheet)
{
    PlanSetup s;
    QuickPrint job("Drucken");
    const int page = job.m_PageCount;
    ASSERT_TRUE(job.pageWantsLandscape(page));
    testing::internal::CaptureStdout();
    const wxImage turned = renderMemoryPage(job, page);
    testing::internal::GetCapturedStdout();
    const std::pair<int, int> runs = longestInkRuns(turned);
    // The drawing's frame across a sheet laid down is 247 mm long; standing, at most 160 mm.
    EXPECT_GT(runs.first, 230 * kPxPerMm);
    EXPECT_LT(runs.second, 200 * kPxPerMm);
    EXPECT_EQ(job.m_PageSetupData.GetPrintData().GetOrientation(), wxPORTRAIT);
    EXPECT_LT(job.m_PageWidth, job.m_PageHeight);

    // A plan no wider than high stays upright.
    ASSERT_TRUE(s.plan().setPrintFrame({40, 0}, {90, 100}));
    QuickPrint upright("Drucken");
    ASSERT_FALSE(upright.pageWantsLandscape(upright.m_PageCount));
    testing::internal::CaptureStdout();
    const std::pair<int, int> standing =
        longestInkRuns(renderMemoryPage(upright, upright.m_PageCount));
    testing::internal::GetCapturedStdout();
    EXPECT_LT(standing.first, 230 * kPxPerMm);
}
