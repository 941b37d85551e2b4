// The process-wide station data, paths and view registry.
#include <gtest/gtest.h>

#include "project/io.h"
#include "testutil.h"

namespace
{
// Pairs a getter and a setter as member pointers, so one loop can run over fields whose accessors
// share these signatures. The name serves only to tell in a failure message which row was wrong.
struct Field
{
    const char* name;
    wxString (FileIO::*get)() const;
    void (FileIO::*set)(wxString);
};

// The loops below number the rows from 0 in this order, and the saved texts are put back by that
// number. A further text field with the same accessor types is covered by adding a row.
const Field kFields[] = {
    {"FirstName", &FileIO::getFirstName, &FileIO::setFirstName},
    {"LastName", &FileIO::getLastName, &FileIO::setLastName},
    {"Call", &FileIO::getCall, &FileIO::setCall},
    {"CallClass", &FileIO::getCallClass, &FileIO::setCallClass},
    {"Street", &FileIO::getStreet, &FileIO::setStreet},
    {"StreetNumber", &FileIO::getStreetNumber, &FileIO::setStreetNumber},
    {"PLZ", &FileIO::getPLZ, &FileIO::setPLZ},
    {"City", &FileIO::getCity, &FileIO::setCity},
    {"PhoneNumber", &FileIO::getPhoneNumber, &FileIO::setPhoneNumber},
    {"Email", &FileIO::getEmail, &FileIO::setEmail},
    {"StationStreet", &FileIO::getStationStreet, &FileIO::setStationStreet},
    {"StationStreetNumber", &FileIO::getStationStreetNumber, &FileIO::setStationStreetNumber},
    {"StationPLZ", &FileIO::getStationPLZ, &FileIO::setStationPLZ},
    {"StationCity", &FileIO::getStationCity, &FileIO::setStationCity},
    {"Count", &FileIO::getCount, &FileIO::setCount},
    {"LastDate", &FileIO::getLastDate, &FileIO::setLastDate},
    {"ConfigPath", &FileIO::getConfigPath, &FileIO::setConfigPath},
    {"DocumentsPath", &FileIO::getDocumentsPath, &FileIO::setDocumentsPath},
};
} // namespace

TEST(FileIO, OneInstance)
{
    FileIO* a = FileIO::getInstance();
    FileIO* b = FileIO::getInstance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
}

// All fields are set before the first is read back. Two setters that shared a member would
// therefore show, because the later text would have replaced the earlier one.
TEST(FileIO, EveryFieldKeepsItsTextUnchangedAndSeparately)
{
    FileIO* io = FileIO::getInstance();
    const Field* end = kFields + sizeof(kFields) / sizeof(kFields[0]);
    std::vector<wxString> saved;
    for (const Field* f = kFields; f != end; ++f)
        saved.push_back((io->*(f->get))());

    // Each field gets a distinct text with blanks and umlauts, so a getter wired to the
    // wrong member shows.
    int i = 0;
    for (const Field* f = kFields; f != end; ++f, ++i)
        (io->*(f->set))(wxString::Format(L"  Jürgen Öß %d ", i));
    i = 0;
    for (const Field* f = kFields; f != end; ++f, ++i)
    {
        SCOPED_TRACE(f->name);
        EXPECT_EQ((FileIO::getInstance()->*(f->get))(), wxString::Format(L"  Jürgen Öß %d ", i));
    }
    // Clearing must work as well: a null string has to replace the old text and must not be
    // ignored.
    for (const Field* f = kFields; f != end; ++f)
    {
        (io->*(f->set))(wxString());
        EXPECT_EQ((io->*(f->get))(), wxString()) << f->name;
    }

    // The instance outlives this test, so the earlier texts are put back. The checks above are
    // EXPECTs, which let the test run on to this point after a failure.
    i = 0;
    for (const Field* f = kFields; f != end; ++f, ++i)
        (io->*(f->set))(saved[i]);
}

TEST(FileIO, ViewRegistry)
{
    FileIO* io = FileIO::getInstance();
    // Made-up addresses are enough because the test only compares pointers. They must be
    // unregistered before the test ends, or later code would find them in the shared instance.
    auto* table = reinterpret_cast<GridTable*>(0x1000);
    auto* list = reinterpret_cast<NearFieldList*>(0x2000);
    auto* display = reinterpret_cast<FieldDisplay*>(0x3000);
    io->registerGridTable(table);
    io->registerList(list);
    io->registerDisplay(display);
    EXPECT_EQ(io->getGridTable(), table);
    EXPECT_EQ(io->getList(), list);
    EXPECT_EQ(io->getDisplay(), display);

    io->unregisterGridTable();
    EXPECT_EQ(io->getGridTable(), nullptr);
    EXPECT_EQ(io->getList(), list);
    io->unregisterList();
    EXPECT_EQ(io->getList(), nullptr);
    EXPECT_EQ(io->getDisplay(), display);
    io->unregisterDisplay();
    EXPECT_EQ(io->getDisplay(), nullptr);
}

// The deck chooser opens where the user last took a deck from; before that (or once that
// folder is gone) where the program keeps its examples, which a test binary has none of.
TEST(FileIO, NecDeckFolderIsTheUsersOwnWhileItExists)
{
    FileIO* io = FileIO::getInstance();
    EXPECT_EQ(io->getNecDeckFolder(), "");
    TempDir own;
    io->setNecDeckFolder(wxString::FromUTF8(own.path()));
    EXPECT_EQ(io->getNecDeckFolder(), wxString::FromUTF8(own.path()));
    // This path lies in the temporary folder but was not created, so the getter must answer with
    // the empty text again.
    io->setNecDeckFolder(wxString::FromUTF8(own.file("weg")));
    EXPECT_EQ(io->getNecDeckFolder(), "");
    io->setNecDeckFolder(wxString());
}
