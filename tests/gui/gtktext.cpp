// Reads the label texts out of GTK's widget tree. The test build has neither GTK's headers
// nor its development library (the program needs neither), so the few long-stable GTK 3
// functions used are looked up in the GTK that wxWidgets has loaded.
#include "gtktext.h"

#include <dlfcn.h>

#include <wx/window.h>

namespace
{
// A function of the GTK (or X library) that wxWidgets has loaded, or null.
template <typename F>
void findSymbol(F& f, const char* name)
{
    f = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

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

    Gtk()
    {
        findSymbol(containerType, "gtk_container_get_type");
        findSymbol(labelType, "gtk_label_get_type");
        findSymbol(dialogType, "gtk_dialog_get_type");
        findSymbol(isA, "g_type_check_instance_is_a");
        findSymbol(forall, "gtk_container_forall");
        findSymbol(labelText, "gtk_label_get_text");
        findSymbol(respond, "gtk_dialog_response");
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

namespace
{
// The X server's own stacking order, as XQueryTree lists the root's children from bottom
// to top. Without a window manager the top-level windows are those children themselves.
struct X11
{
    using Window = unsigned long;
    void* (*widgetWindow)(void* widget);
    Window (*xid)(void* gdkWindow);
    void* (*display)();
    Window (*root)();
    int (*queryTree)(void* display, Window w, Window* root, Window* parent, Window** children,
                     unsigned* count);
    int (*free)(void* data);

    X11()
    {
        findSymbol(widgetWindow, "gtk_widget_get_window");
        findSymbol(xid, "gdk_x11_window_get_xid");
        findSymbol(display, "gdk_x11_get_default_xdisplay");
        findSymbol(root, "gdk_x11_get_default_root_xwindow");
        findSymbol(queryTree, "XQueryTree");
        findSymbol(free, "XFree");
    }
    bool ok() const { return widgetWindow && xid && display && root && queryTree && free; }
    Window of(wxWindow* w) const
    {
        void* gdk = w && w->GetHandle() ? widgetWindow(w->GetHandle()) : nullptr;
        return gdk ? xid(gdk) : 0;
    }
};
} // namespace

int stackedAbove(wxWindow* upper, wxWindow* lower)
{
    static const X11 x;
    if (!x.ok())
        return -1;
    const X11::Window a = x.of(upper);
    const X11::Window b = x.of(lower);
    X11::Window root = 0;
    X11::Window parent = 0;
    X11::Window* children = nullptr;
    unsigned count = 0;
    if (!a || !b || !x.queryTree(x.display(), x.root(), &root, &parent, &children, &count))
        return -1;
    int at[2] = {-1, -1};
    for (unsigned i = 0; i < count; ++i)
    {
        if (children[i] == a)
            at[0] = int(i);
        if (children[i] == b)
            at[1] = int(i);
    }
    if (children)
        x.free(children);
    if (at[0] < 0 || at[1] < 0)
        return -1;
    return at[0] > at[1] ? 1 : 0;
}
