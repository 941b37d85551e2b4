// The images built into the program: every icon the windows ask for is there and drawn.
#include <gtest/gtest.h>
#include <wx/iconbndl.h>
#include <wx/image.h>

#include "resources.h"

namespace
{
// Number of pixels that are not fully transparent.
int visiblePixels(wxBitmap bmp)
{
    wxImage img = bmp.ConvertToImage();
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
    {
        for (int x = 0; x < img.GetWidth(); ++x)
        {
            if (!img.HasAlpha() || img.GetAlpha(x, y) > 0)
                ++n;
        }
    }
    return n;
}
} // namespace

TEST(Resources, EveryNamedIconIsAPicture)
{
    const char* names[] = {"envIcon",       "simpEnvIcon", "measureIcon", "delMeasureIcon",
                           "delBorderIcon", "xzViewIcon",  "yzViewIcon",  "xyViewIcon",
                           "stationIcon",   "loadIcon",    "saveIcon",    "delColIcon",
                           "copyColIcon",   "addColIcon",  "printIcon"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        wxBitmapBundle bundle = resourceBitmap(name);
        ASSERT_TRUE(bundle.IsOk());
        EXPECT_EQ(bundle.GetDefaultSize(), wxSize(32, 32));
        wxBitmap bmp = bundle.GetBitmap(wxSize(32, 32));
        ASSERT_TRUE(bmp.IsOk());
        EXPECT_EQ(bmp.GetSize(), wxSize(32, 32));
        // Drawn, not blank: a good part of the square is covered.
        EXPECT_GT(visiblePixels(bmp), 32 * 32 / 4);
    }
    EXPECT_FALSE(resourceBitmap("noSuchIcon").IsOk());
    EXPECT_FALSE(resourceIcons("noSuchIcon").IsOk());
}

TEST(Resources, MainIconHasAllSizes)
{
    wxIconBundle icons = resourceIcons("mainIcon");
    ASSERT_EQ(icons.GetIconCount(), 6u);
    for (int s : {16, 24, 32, 48, 56, 64})
    {
        SCOPED_TRACE(s);
        wxIcon icon = icons.GetIcon(wxSize(s, s), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetSize(), wxSize(s, s));
        wxBitmap bmp;
        bmp.CopyFromIcon(icon);
        EXPECT_GT(visiblePixels(bmp), s * s / 2);
    }
}
