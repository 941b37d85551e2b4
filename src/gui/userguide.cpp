// The user guide built into the program, in a window of its own.
#include "userguide.h"

#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>

#include "resources.h"

namespace
{
const char* const kFrameName = "userGuide";
} // namespace

wxFrame* showUserGuide(wxWindow* parent)
{
    if (auto* open = dynamic_cast<wxFrame*>(wxWindow::FindWindowByName(kFrameName)))
    {
        if (open->IsIconized())
            open->Iconize(false);
        open->Raise();
        return open;
    }
    auto* frame = new wxFrame(parent, wxID_ANY, _(L"Quorvelantis – Anleitung"), wxDefaultPosition,
                              wxDefaultSize, wxDEFAULT_FRAME_STYLE, kFrameName);
    frame->SetIcons(resourceIcons("mainIcon"));
    auto* page = new wxHtmlWindow(frame, wxID_ANY);
    // The page is built in, so that the guide is there wherever the program runs from.
    const wxMemoryBuffer bytes = resourceBytes("userGuide");
    page->SetPage(
        wxString::FromUTF8(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen()));
    frame->SetSize(frame->FromDIP(wxSize(720, 760)));
    frame->Show();
    return frame;
}
