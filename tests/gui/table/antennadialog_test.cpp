// Describing an antenna from a template: the sketch, the dialog and the column it fills,
// with the real NEC2 engine.
#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "helpers.h"
#include "nec_fixture.h"
#include "table/antennasketch.h"
#include "table/necdialog.h"

namespace
{
// The box around every pixel of a colour within a rectangle; empty when there is none.
wxRect pixelsOf(const wxImage& img, const wxColour& c, const wxRect& within)
{
    int x0 = within.GetRight() + 1, y0 = within.GetBottom() + 1, x1 = -1, y1 = -1;
    for (int y = within.y; y <= within.GetBottom(); ++y)
        for (int x = within.x; x <= within.GetRight(); ++x)
            if (std::abs(img.GetRed(x, y) - c.Red()) < 8 &&
                std::abs(img.GetGreen(x, y) - c.Green()) < 8 &&
                std::abs(img.GetBlue(x, y) - c.Blue()) < 8)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? wxRect() : wxRect(wxPoint(x0, y0), wxPoint(x1, y1));
}

wxImage sketchOf(const std::string& key, const AntennaValues& values)
{
    AntennaModel m;
    AntennaError error;
    if (!key.empty())
    {
        EXPECT_TRUE(buildAntenna(key, values, m, error)) << int(error.problem) << error.key;
    }
    wxBitmap bitmap(400, 200, 24);
    {
        wxMemoryDC dc(bitmap);
        drawAntennaSketch(dc, wxRect(0, 0, 400, 200), m);
    }
    return bitmap.ConvertToImage();
}

// Answers the antenna dialog after `fill` set it up.
DialogRecorder::Answer describe(std::function<void(AntennaDialog&)> fill, int answer = wxID_OK)
{
    return [fill, answer](wxDialog* d) {
        auto* dlg = dynamic_cast<AntennaDialog*>(d);
        if (!dlg)
            return int(wxID_CANCEL);
        fill(*dlg);
        return answer;
    };
}

// Answers the near-field dialog with a small box around the feed point.
DialogRecorder::Answer smallGrid(double mhz)
{
    return [mhz](wxDialog* d) {
        auto* dlg = dynamic_cast<NecDialog*>(d);
        if (!dlg)
            return int(wxID_CANCEL);
        EXPECT_EQ(dlg->m_Frequency->GetValue(), typedNumberText(mhz));
        EXPECT_EQ(dlg->m_Hints, nullptr); // the program's own models keep the rules
        const char* lo[3] = {"-2", "-2", "8"};
        const char* hi[3] = {"2", "2", "12"};
        for (int k = 0; k < 3; ++k)
        {
            dlg->m_Min[k]->SetValue(lo[k]);
            dlg->m_Max[k]->SetValue(hi[k]);
        }
        dlg->m_Spacing->SetValue("2");
        return int(wxID_OK);
    };
}

GridData* cell(NecWindow& w, int col, GridTable::ID id)
{
    return GridTableCells::at(w.table(), w.row(id), col);
}
} // namespace

TEST(AntennaSketch, ShowsWiresFeedAndGroundFromAboveAndTheSide)
{
    const wxRect topHalf(0, 0, 200, 200), sideHalf(200, 0, 200, 200);
    // A dipole pointing north-east still shows its length from the side.
    const wxImage dipole = sketchOf("dipol", {{"mhz", "14.2"}, {"richtung", "45"}});
    const wxRect wireSide = pixelsOf(dipole, sketch::kWire, sideHalf);
    const wxRect wireTop = pixelsOf(dipole, sketch::kWire, topHalf);
    const wxRect feedSide = pixelsOf(dipole, sketch::kFeed, sideHalf);
    const wxRect ground = pixelsOf(dipole, sketch::kGround, sideHalf);
    EXPECT_GT(wireSide.width, 120);
    EXPECT_LT(wireSide.height, 6); // horizontal
    EXPECT_GT(wireTop.width, 60);  // diagonal from above
    EXPECT_GT(wireTop.height, 60);
    EXPECT_FALSE(pixelsOf(dipole, sketch::kFeed, topHalf).IsEmpty());
    EXPECT_NEAR(feedSide.GetLeft() + feedSide.width / 2, wireSide.x + wireSide.width / 2, 3);
    EXPECT_GT(ground.y, wireSide.GetBottom() + 50); // 10 m below the wire
    EXPECT_EQ(ground.GetBottom(), 199);
    EXPECT_TRUE(pixelsOf(dipole, sketch::kGround, topHalf).IsEmpty());

    // An inverted V: the feed at its apex above the ends.
    const wxImage vee = sketchOf("invertedv", {{"mhz", "7.1"}});
    const wxRect veeWire = pixelsOf(vee, sketch::kWire, sideHalf);
    const wxRect veeFeed = pixelsOf(vee, sketch::kFeed, sideHalf);
    EXPECT_GT(veeWire.height, 20);
    EXPECT_LT(veeFeed.GetBottom(), veeWire.GetBottom() - 20);

    // No model: the ground only.
    const wxImage none = sketchOf("", {});
    EXPECT_TRUE(pixelsOf(none, sketch::kWire, wxRect(0, 0, 400, 200)).IsEmpty());
    EXPECT_TRUE(pixelsOf(none, sketch::kFeed, wxRect(0, 0, 400, 200)).IsEmpty());
    EXPECT_FALSE(pixelsOf(none, sketch::kGround, sideHalf).IsEmpty());
}

TEST(AntennaDialog, DescribedDipoleFillsTheColumnAndComputesItsNearFields)
{
    NecWindow w;
    w.table().SetValue(1, GridTable::FREQUENCY, "14,2");
    wxString length, problem;
    dialogs().answerNext(describe([&](AntennaDialog& d) {
        EXPECT_TRUE(d.describes());
        EXPECT_EQ(d.templateKey(), "dipol");
        EXPECT_FALSE(d.m_All->IsEnabled()); // the column has no antenna name yet
        d.enter("hoehe", "10");
        d.enter("draht", "2.5"); // a point reads as a decimal point
        length = static_cast<wxTextCtrl*>(d.m_Fields["laenge"])->GetValue();
        problem = d.m_Problem->GetLabel();
    }));
    dialogs().answerNext(smallGrid(14.2));
    w.command(w.fileRow(GridData::TYPE_NEAR_E), 1, kCompute);

    EXPECT_TRUE(problem.empty()) << problem;
    double l = 0;
    ASSERT_TRUE(readTypedNumber(length, l)) << length;
    EXPECT_NEAR(l, 10.1, 0.3); // cut for the band, a little shorter than half a wavelength
    // A dipole 10 m over average ground has several dB more than its free-space 2,15 dBi.
    EXPECT_GT(cell(w, 1, GridTable::ANTENNA_GAIN)->getFloatValue(), 5.0f);
    EXPECT_LT(cell(w, 1, GridTable::ANTENNA_GAIN)->getFloatValue(), 9.5f);
    EXPECT_EQ(w.table().antennaName(1), "Dipol 20 m");
    EXPECT_NEAR(cell(w, 1, GridTable::HEIGHT)->getFloatValue(), 10.0f, 0.01f);
    for (GridData::TYPE type : {GridData::TYPE_NEAR_E, GridData::TYPE_NEAR_H})
    {
        GridData* c = w.fileCell(1, type);
        ASSERT_TRUE(c->isValid());
        EXPECT_FLOAT_EQ(c->getNecData()->getFrequency(), 14.2f);
        EXPECT_NE(c->getNecDeck().find("dipol"), std::string::npos);
        EXPECT_EQ(c->getAntenna().key, "dipol");
        EXPECT_TRUE(c->getAntenna().analysed);
        EXPECT_EQ(c->getAntenna().values.at("hoehe"), "10");
        EXPECT_EQ(c->getAntenna().values.at("draht"), "2.5");
        EXPECT_GT(c->getAntenna().analysis.resistance, 45.0);
        EXPECT_LT(c->getAntenna().analysis.resistance, 100.0);
    }
    EXPECT_EQ(filesIn(w.docs.path()),
              (std::vector<std::string>{"Dipol_20_m_14.2MHz_E.out", "Dipol_20_m_14.2MHz_H.out"}));
    // The other columns are as they were.
    EXPECT_TRUE(w.table().antennaName(0).empty());
    EXPECT_FALSE(w.fileCell(0, GridData::TYPE_NEAR_E)->isValid());
}

TEST(AntennaDialog, OneAntennaOnTwoBandsKeepsItsWiresAtEachFrequency)
{
    NecWindow w;
    const char* bands[] = {"14,2", "21,2", "7,1"};
    const char* names[] = {"Mehrband", "Mehrband", "Andere"};
    for (int col = 0; col < 3; ++col)
    {
        w.table().SetValue(col, GridTable::FREQUENCY, bands[col]);
        w.table().SetValue(col, GridTable::ANTENNA, names[col]);
    }
    dialogs().answerNext(describe([](AntennaDialog& d) {
        EXPECT_TRUE(d.m_All->IsEnabled());
        d.m_All->SetValue(true);
        d.enter("hoehe", "10");
    }));
    dialogs().answerNext(smallGrid(14.2));
    dialogs().answerNext(smallGrid(21.2));
    w.command(w.fileRow(GridData::TYPE_NEAR_H), 0, kCompute);

    const AntennaDescription& a = w.fileCell(0, GridData::TYPE_NEAR_E)->getAntenna();
    const AntennaDescription& b = w.fileCell(1, GridData::TYPE_NEAR_E)->getAntenna();
    ASSERT_EQ(a.key, "dipol");
    ASSERT_EQ(b.key, "dipol");
    EXPECT_EQ(a.values.at("laenge"), b.values.at("laenge")); // the same wire …
    EXPECT_EQ(b.values.at("mhz"), "21.2");                   // … at the column's own band
    EXPECT_FLOAT_EQ(w.fileCell(1, GridData::TYPE_NEAR_H)->getNecData()->getFrequency(), 21.2f);
    // A 20 m dipole on 15 m is no longer a half-wave: another impedance and gain.
    EXPECT_GT(std::fabs(a.analysis.resistance - b.analysis.resistance), 20.0);
    EXPECT_FLOAT_EQ(cell(w, 1, GridTable::ANTENNA_GAIN)->getFloatValue(),
                    float(std::round(b.analysis.ground.gain * 100) / 100));
    for (int col = 0; col < 2; ++col)
        EXPECT_EQ(w.table().antennaName(col), "Mehrband"); // the user's name stays
    // The column of another antenna is untouched.
    EXPECT_FLOAT_EQ(cell(w, 2, GridTable::ANTENNA_GAIN)->getFloatValue(), 0.0f);
    EXPECT_FALSE(w.fileCell(2, GridData::TYPE_NEAR_E)->isValid());
}

TEST(AntennaDialog, BadValuesAreNamedBesideTheirFieldAndNothingIsComputed)
{
    NecWindow w;
    w.table().SetValue(0, GridTable::FREQUENCY, "14,2");
    struct Case
    {
        const char* key;
        const wchar_t* text;
        const wchar_t* problem; // beside the field, with its label
    };
    const Case cases[] = {
        {"laenge", L"-3", L"„Drahtlänge“ muss zwischen 0,001 und 10000 liegen, nicht bei -3."},
        {"laenge", L"zehn", L"Für „Drahtlänge“ ist „zehn“ keine gültige Zahl."},
        {"draht", L"1,5.0", L"„Drahtdurchmesser“"},
        {"mhz", L"0", L"„Frequenz“ muss zwischen"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        dialogs().clear();
        wxString beside;
        bool checkable = true, sketched = true;
        dialogs().answerNext(describe([&](AntennaDialog& d) {
            d.enter(c.key, c.text);
            beside = d.m_Problems[c.key]->GetLabel();
            beside.Replace("\n", " "); // wrapped to the field's width
            checkable = d.m_Check->IsEnabled();
            sketched = !d.m_Sketch->model().wires.empty();
        }));
        w.command(w.fileRow(GridData::TYPE_NEAR_E), 0, kCompute);
        EXPECT_NE(beside.Find(c.problem), wxNOT_FOUND) << beside;
        EXPECT_FALSE(checkable);
        EXPECT_FALSE(sketched);
        // OK anyway: the values are read again and refused with the same words.
        ASSERT_EQ(dialogs().records().size(), 2u);
        EXPECT_EQ(dialogs().records()[1].className, "wxMessageDialog");
        EXPECT_FLOAT_EQ(cell(w, 0, GridTable::ANTENNA_GAIN)->getFloatValue(), 0.0f);
        EXPECT_TRUE(w.table().antennaName(0).empty());
        EXPECT_FALSE(w.fileCell(0, GridData::TYPE_NEAR_E)->isValid());
        EXPECT_TRUE(filesIn(w.docs.path()).empty());
    }
}

TEST(AntennaDialog, UsersDeckShowsHintsBeforeComputing)
{
    NecWindow w;
    // An even segment count with the source beside the middle.
    ASSERT_TRUE(writeFileBytes(w.work.file("schief.nec"),
                               "CE\nGW 1 10 -5 0 10 5 0 10 0.001\nGE 1\nGN 1\nEX 0 1 5 0 1 0\n"
                               "FR 0 1 0 0 14.2 0\nEN\n"));
    wxString hints;
    dialogs().answerNext(chooseDeckFile());
    dialogs().answerFileDialog(wxString::FromUTF8(w.work.file("schief.nec")));
    dialogs().answerNext([&hints](wxDialog* d) {
        if (auto* dlg = dynamic_cast<NecDialog*>(d); dlg && dlg->m_Hints)
            hints = dlg->m_Hints->GetLabel();
        return int(wxID_CANCEL);
    });
    w.command(w.fileRow(GridData::TYPE_NEAR_E), 0, kCompute);
    EXPECT_NE(hints.Find(L"neben der Mitte"), wxNOT_FOUND) << hints;
    EXPECT_TRUE(filesIn(w.docs.path()).empty());
}
