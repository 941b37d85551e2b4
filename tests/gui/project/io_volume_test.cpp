// A near field's volume in the project: kept bit for bit beside its planes, and a damaged,
// cut or altered volume left out with a note, the planes kept.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>
#include <wx/zstream.h>

#include "guitest.h"
#include "project/io.h"
#include "readnec.h"
#include "testutil.h"

namespace
{
FileIO* io()
{
    return FileIO::getInstance();
}

// Builds a volume text from raw bytes the way the reader expects it, zlib data in Base64. The
// wrong length or the bad numbers are then found only after unpacking.
wxString packed(const std::vector<unsigned char>& bytes)
{
    wxMemoryOutputStream out;
    {
        // The stream has a scope of its own because its destructor writes the remaining compressed
        // bytes. Taking the size of the output before that would cut the data short.
        wxZlibOutputStream z(out, 9, wxZLIB_ZLIB);
        z.Write(bytes.data(), bytes.size());
    }
    std::vector<unsigned char> b(out.GetSize());
    out.CopyTo(b.data(), b.size());
    return wxBase64Encode(b.data(), b.size());
}

// The data set's element as written, with the volume's text replaced, read into a fresh set.
ReadNEC readWithVolume(ReadNEC& d, const wxString* volume)
{
    wxXmlNode parent(wxXML_ELEMENT_NODE, "p");
    io()->writeNearField(&parent, &d);
    wxXmlNode* element = parent.GetChildren();
    // With a null volume the condition fails at once, so the element is read exactly as it was
    // written.
    for (wxXmlNode* c = element->GetChildren(); c && volume; c = c->GetNext())
        if (c->GetName() == "DataXYZ")
            c->GetChildren()->SetContent(*volume);
    ReadNEC back;
    io()->readNearField(element, &back);
    return back;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(ProjectVolume, KeptBitForBitOrLeftOutWhenDamaged)
{
    ReadNEC d;
    ASSERT_TRUE(d.load(necSamplePath("inv_v_E.out"), nullptr));
    ASSERT_TRUE(d.hasVolume());
    const unsigned nx = d.getNumX(), ny = d.getNumY(), nz = d.getNumZ();

    const ReadNEC back = readWithVolume(d, nullptr);
    ASSERT_TRUE(back.hasVolume());
    size_t differ = 0;
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < ny; ++j)
            for (unsigned k = 0; k < nz; ++k)
                differ += !sameBits(back.getRawValue(i, j, k), d.getRawValue(i, j, k));
    EXPECT_EQ(differ, 0u);

    // The largest value lowered: the planes no longer follow from the volume.
    std::vector<float> lowered;
    unsigned at[3] = {0, 0, 0};
    for (unsigned i = 0; i < nx; ++i)
        for (unsigned j = 0; j < ny; ++j)
            for (unsigned k = 0; k < nz; ++k)
            {
                lowered.push_back(d.getRawValue(i, j, k));
                if (lowered.back() > d.getRawValue(at[0], at[1], at[2]))
                    at[0] = i, at[1] = j, at[2] = k;
            }
    // The values lie with the z index running fastest, then y, then x. In a grid of 9 x 17 x 9
    // points, position (1, 2, 3) is entry (1 * 17 + 2) * 9 + 3 = 174.
    lowered[(size_t(at[0]) * ny + at[1]) * nz + at[2]] *= 0.5f;
    ReadNEC low(d);
    ASSERT_TRUE(low.setVolume(lowered));
    const wxString lowText = FileIO::encodeVolume(low);

    // Four bytes per float: 9 x 17 x 9 points make 1377 values and 5508 bytes. The cases with one
    // byte more or less miss exactly this size.
    const size_t bytes = size_t(nx) * ny * nz * 4;
    const wxString cut = FileIO::encodeVolume(d).Left(FileIO::encodeVolume(d).length() / 2);
    const struct Case
    {
        const char* name;
        wxString text;
    } cases[] = {
        {"not base64", "!!!!"},
        {"cut in half", cut},
        {"a value lowered", lowText},
        {"one byte too many", packed(std::vector<unsigned char>(bytes + 1, 0))},
        {"one byte too few", packed(std::vector<unsigned char>(bytes - 1, 0))},
        {"no number", packed(std::vector<unsigned char>(bytes, 0xFF))},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reading a single element adds to the list of problems without clearing it, so each case
        // compares with the count before its own read and expects one more.
        const size_t problems = io()->getLoadProblems().size();
        const ReadNEC damaged = readWithVolume(d, &c.text);
        EXPECT_FALSE(damaged.hasVolume());
        // The set read with its volume serves as the reference, so the fingerprint must not depend
        // on whether a volume is there.
        EXPECT_EQ(damaged.fingerprint(), back.fingerprint()); // planes, grid and wires kept
        ASSERT_EQ(io()->getLoadProblems().size(), problems + 1);
        EXPECT_NE(io()->getLoadProblems().back().Find(L"Feldwerte im Raum"), wxNOT_FOUND);
    }
}
