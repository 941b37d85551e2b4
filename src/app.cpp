/*
 * Start-up and exit hooks that only report success.
 */
#include "app.h"

bool MyApp::OnInit()
{
    return true;
}

int MyApp::OnExit()
{
    return 0;
}
