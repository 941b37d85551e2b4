// Looking up the files built into the program and turning images into bitmaps and icons.
#include "resources.h"

#include <cstring>

#include <wx/image.h>
#include <wx/mstream.h>

#include "resources_data.h"

namespace
{
// Walks the table in order up to the null name, so the first of two equal names wins. Null means
// not found, and callers test for it.
const QvResource* findResource(const wxString& name)
{
    for (const QvResource* r = qvResources; r->name; ++r)
    {
        if (name == r->name)
            return r;
    }
    return nullptr;
}
} // namespace

wxBitmapBundle resourceBitmap(const wxString& name, const wxSize& size)
{
    const QvResource* r = findResource(name);
    if (!r)
        return wxBitmapBundle();
    // An SVG stays scalable, with `size` as its default size. A PNG ignores `size` and becomes a
    // bundle of one bitmap at its own pixel size.
    if (std::strcmp(r->ext, ".svg") == 0)
        return wxBitmapBundle::FromSVG(r->data, r->size, size);

    wxMemoryInputStream in(r->data, r->size);
    wxImage image(in, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return wxBitmapBundle();
    return wxBitmapBundle::FromBitmap(wxBitmap(image));
}

wxMemoryBuffer resourceBytes(const wxString& name)
{
    wxMemoryBuffer bytes;
    if (const QvResource* r = findResource(name))
        bytes.AppendData(r->data, r->size);
    return bytes;
}

wxIconBundle resourceIcons(const wxString& name)
{
    static const int kIconSizes[] = {16, 24, 32, 48, 56, 64};
    wxIconBundle icons;
    const wxBitmapBundle bundle = resourceBitmap(name, wxSize(64, 64));
    if (!bundle.IsOk())
        return icons;
    // Each size is taken from the bundle separately, so an SVG is rendered anew for 16 pixels
    // rather than shrunk from the 64 pixel default.
    for (int s : kIconSizes)
    {
        wxIcon icon;
        icon.CopyFromBitmap(bundle.GetBitmap(wxSize(s, s)));
        icons.AddIcon(icon);
    }
    return icons;
}
