// Reads the label texts out of GTK's widget tree. The test build has neither GTK's headers
// nor its development library (the program needs neither), so the few long-stable GTK 3
// functions used are looked up in the GTK that wxWidgets has loaded.
#include "gtktext.h"

#include <dlfcn.h>

#include <wx/window.h>

namespace
{
using GType = unsigned long;
using Callback = void (*)(void* widget, void* data);

struct Gtk
{
    GType (*containerType)();
    GType (*labelType)();
    GType (*dialogType)();
    int (*isA)(void* instance, GType type);
    void (*forall)(void* container, Callback callback, void* data);
    const char* (*labelText)(void* label);
    void (*respond)(void* dialog, int response);

    template <typename F>
    static void find(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
    }
    Gtk()
    {
        find(containerType, "gtk_container_get_type");
        find(labelType, "gtk_label_get_type");
        find(dialogType, "gtk_dialog_get_type");
        find(isA, "g_type_check_instance_is_a");
        find(forall, "gtk_container_forall");
        find(labelText, "gtk_label_get_text");
        find(respond, "gtk_dialog_response");
    }
    bool ok() const
    {
        return containerType && labelType && dialogType && isA && forall && labelText && respond;
    }
};

const Gtk& gtk()
{
    static const Gtk g;
    return g;
}

void collect(void* widget, void* data)
{
    auto* texts = static_cast<std::vector<wxString>*>(data);
    if (gtk().isA(widget, gtk().labelType()))
        texts->push_back(wxString::FromUTF8(gtk().labelText(widget)));
    if (gtk().isA(widget, gtk().containerType()))
        gtk().forall(widget, collect, data);
}
} // namespace

std::vector<wxString> gtkTexts(wxWindow* window)
{
    std::vector<wxString> texts;
    void* widget = window ? window->GetHandle() : nullptr;
    if (widget && gtk().ok())
        collect(widget, &texts);
    return texts;
}

void gtkRespond(wxWindow* dialog, int gtkResponse)
{
    void* widget = dialog ? dialog->GetHandle() : nullptr;
    if (widget && gtk().ok() && gtk().isA(widget, gtk().dialogType()))
        gtk().respond(widget, gtkResponse);
}
