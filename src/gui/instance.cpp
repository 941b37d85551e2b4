// What the single instance is on every platform: the lock's answer and the path handed over.
#include "instance.h"

#include <wx/filename.h>
#include <wx/snglinst.h>

bool SingleInstance::isFirst() const
{
    // Without a lock there is no telling; the program then runs as it did before.
    return !m_Checker || !m_Checker->IsAnotherRunning();
}

wxString SingleInstance::absolute(const wxString& project)
{
    if (project.empty())
        return project;
    wxFileName name(project);
    name.MakeAbsolute();
    return name.GetFullPath();
}
