// On Windows, wxWidgets would load cairo from a DLL at run time and define cairo's functions
// itself to forward them there. The program links cairo statically instead (build-windows
// takes that forwarding unit out of wxWidgets' library), so cairo is always there.
bool wxCairoInit()
{
    return true;
}
