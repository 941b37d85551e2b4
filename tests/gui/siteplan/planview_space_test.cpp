// The plan in three dimensions on the window and on paper: the verdicts of the table's
// configurations with the table's antenna height, the building tool, and the side-view pages
// through the PDF route.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/textdlg.h>

#include "plan_fixture.h"

namespace
{
void typeNext(const char* text)
{
    dialogs().answerNext([text](wxDialog* dialog) {
        static_cast<wxTextEntryDialog*>(dialog)->SetValue(wxString::FromUTF8(text));
        return wxID_OK;
    });
}
} // namespace

// The near field of the fixture is one plane: no answer in three dimensions. The vertical's
// far-field sphere stands at the table's height: high enough, it passes a fence its circle
// crosses, and fails over a neighbour's building drawn with the tool.
TEST(SitePlanSpace, VerdictsAndTheBuildingTool)
{
    PlanSetup s;
    std::vector<PlanConfig> all = s.view->configs();
    EXPECT_EQ(s.config(all, 0).space.reason, SpaceVerdict::GridEdge);
    EXPECT_TRUE(
        planSpaceText(s.config(all, 0).space, s.plan()).StartsWith(L"Nein (Gitter zu klein)"))
        << planSpaceText(s.config(all, 0).space, s.plan());
    const float far = s.config(all, 1).farDistance;
    ASSERT_GT(far, 1.0f);
    ASSERT_LT(far, 8.0f);

    // The fence half a metre east of the vertical.
    s.plan().setArea({{10, 10}, {155, 10}, {155, 90}, {10, 90}});
    struct Case
    {
        const char* height;
        SpaceVerdict::Reason reason;
    } cases[] = {{"", SpaceVerdict::Boundary}, {"12", SpaceVerdict::Inside}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        s.table.SetValue(1, GridTable::HEIGHT, c.height);
        s.table.calculateCol(1);
        all = s.view->configs();
        EXPECT_FALSE(s.config(all, 1).verdict.inside);
        EXPECT_EQ(s.config(all, 1).space.reason, c.reason)
            << planSpaceText(s.config(all, 1).space, s.plan());
    }
    EXPECT_EQ(planSpaceText(s.config(all, 1).space, s.plan()), L"Ja, im kontrollierbaren Raum");

    // A garage of 10 m east of the fence, drawn with the tool: name, then height.
    FieldDisplay& d = *s.display;
    FieldDisplayTestAccess::paintWindow(d);
    dialogs().clear();
    typeNext("Garage");
    typeNext("10");
    s.view->startTool(PlanView::TOOL_BUILDING);
    for (PlanPoint p : {PlanPoint{158, 30}, PlanPoint{185, 30}, PlanPoint{185, 70},
                        PlanPoint{158, 70}, PlanPoint{158, 30}})
        click(d, s.at(p));
    EXPECT_EQ(s.view->m_Tool, PlanView::TOOL_NONE);
    ASSERT_EQ(s.plan().buildings().size(), 1u);
    EXPECT_EQ(s.plan().buildings()[0].name, "Garage");
    EXPECT_DOUBLE_EQ(s.plan().buildings()[0].height, 10.0);
    all = s.view->configs();
    EXPECT_EQ(s.config(all, 1).space.reason, SpaceVerdict::Building);
    const wxString text = planSpaceText(s.config(all, 1).space, s.plan());
    EXPECT_TRUE(text.StartsWith(L"Nein: über dem Gebäude \"Garage\" außerhalb des Bereichs"))
        << text;
    EXPECT_TRUE(text.Contains(L"(nicht zugänglich erst über 13,00 m)")) << text;

    // A typed height that is no number leaves the plan as it was.
    dialogs().clear();
    typeNext("Schuppen");
    typeNext("hoch");
    s.view->startTool(PlanView::TOOL_BUILDING);
    for (PlanPoint p : {PlanPoint{20, 20}, PlanPoint{40, 20}, PlanPoint{40, 40}, PlanPoint{20, 20}})
        click(d, s.at(p));
    EXPECT_EQ(s.plan().buildings().size(), 1u);
    ASSERT_FALSE(dialogs().records().empty());
    EXPECT_TRUE(dialogs().records().back().message.StartsWith(L"Das Gebäude wurde nicht"))
        << dialogs().records().back().message;
}

// With the verdict in three dimensions declared, each placed antenna gets a side-view page
// after the plan, counted on sheet 3; the plan page says which verdict it declares and the
// rule.
TEST(SitePlanSpace, SideViewPagesThroughThePdfRoute)
{
    PlanSetup s;
    s.table.SetValue(1, GridTable::HEIGHT, "12");
    s.table.calculateCol(1);
    {
        QuickPrint job("Drucken");
        EXPECT_EQ(job.countPages(PrintPage::SITE_PLAN), 1);
    }
    s.plan().setDeclareSpace(true);
    QuickPrint job("Drucken");
    ASSERT_EQ(job.countPages(PrintPage::SITE_PLAN), 3);
    TempDir dir;
    const std::string pdf = dir.file("anzeige.pdf");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(savePdf(job, wxString::FromUTF8(pdf)));
    testing::internal::GetCapturedStdout();

    int planPage = 0, vertical = 0, dipole = 0;
    for (int p = 4; p <= job.m_PageCount; ++p)
    {
        const wxString text = pdfPageText(pdf, p);
        if (text.Contains(L"Lageplan mit den standortbezogenen"))
            planPage = p;
        if (text.Contains(L"Seitenansicht der Antenne \"Vertikal\""))
            vertical = p;
        if (text.Contains(L"Seitenansicht der Antenne \"Dipol\""))
            dipole = p;
    }
    ASSERT_GT(planPage, 0);
    EXPECT_EQ(dipole, planPage + 1);
    EXPECT_EQ(vertical, planPage + 2);
    const wxString plan = pdfPageText(pdf, planPage);
    for (const wchar_t* t : {L"Erklärt wird die räumliche Beurteilung",
                             L"Räumliche Beurteilung: jeder Punkt, an dem E oder H den",
                             L"mehr als 3,00 m", L"; räumlich: Nein (Gitter zu klein)"})
        EXPECT_TRUE(plan.Contains(t)) << "[" << t << "] not in: " << plan;

    const wxString side = pdfPageText(pdf, vertical);
    for (const wchar_t* t :
         {L"Maßstab 1 : ", L"Projektion", L"Antenne Unterkante 12,00 m",
          L"nicht zugänglich über 3,00 m", L"Grenze", L"Ansicht von der unteren Planseite",
          L"Ansicht von der rechten Planseite", L"4,00 m", L"14,00 m",
          L"Räumliche Beurteilung über alle Konfigurationen: Ja"})
        EXPECT_TRUE(side.Contains(t)) << "[" << t << "] not in: " << side;
    // The stated scale is one of the usual ones.
    std::smatch m;
    const std::string utf8(side.utf8_str());
    ASSERT_TRUE(std::regex_search(utf8, m, std::regex("Maßstab 1 : ([0-9.]+)")));
    EXPECT_DOUBLE_EQ(QuickPrint::planScale(std::stod(m[1])), std::stod(m[1]));
    EXPECT_EQ(pdfWordsPastRightEdge(pdf, vertical), std::vector<std::string>());
}

// The window of side views offers each placed antenna of the table and keeps the axes the
// user chooses; without a placed antenna it says what to do first.
TEST(SitePlanSpace, SideViewWindowOffersThePlacedAntennasAndKeepsTheAxes)
{
    PlanSetup s;
    s.plan().setSideAlongAntenna(false);
    wxArrayString offered;
    dialogs().answerNext([&offered](wxDialog* dialog) {
        for (wxWindow* w : dialog->GetChildren())
        {
            if (auto* choice = dynamic_cast<wxChoice*>(w))
                offered = choice->GetStrings();
            if (auto* radio = dynamic_cast<wxRadioBox*>(w))
            {
                radio->SetSelection(1);
                wxCommandEvent pick(wxEVT_RADIOBOX, radio->GetId());
                pick.SetInt(1);
                pick.SetEventObject(radio);
                radio->GetEventHandler()->ProcessEvent(pick);
            }
        }
        return int(wxID_CLOSE);
    });
    showSideViews(s.display);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_EQ(dialogs().records()[0].title, L"Seitenansichten");
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_NE(offered.Index("Dipol"), wxNOT_FOUND);
    EXPECT_TRUE(s.plan().sideAlongAntenna());

    dialogs().clear();
    s.plan().removeAntenna("Dipol");
    s.plan().removeAntenna("Vertikal");
    showSideViews(s.display);
    ASSERT_EQ(dialogs().records().size(), 1u);
    EXPECT_TRUE(dialogs().records()[0].message.StartsWith(L"Keine Seitenansicht"))
        << dialogs().records()[0].message;
}
