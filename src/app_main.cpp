// The program's entry point: starts the application object.
#include "app.h"

wxIMPLEMENT_APP(MyApp);
