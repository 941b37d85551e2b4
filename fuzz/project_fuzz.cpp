// Fuzzing the project reader: any bytes as a project file; whatever loads is saved, and
// what the program saved must load again, and save the same once more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "fuzz_support.h"
#include "table/griddata.h"
#include "project/io.h"

namespace
{
// Set once at start-up; each input overwrites the same file names in this folder.
std::string g_Dir;
// Created once the toolkit is running and registered with the reader; the same table then serves
// every input.
GridTable* g_Table = nullptr;

// A message box must never wait for an answer here.
class AnswerAll : public wxModalDialogHook
{
protected:
    // Any result other than wxID_NONE makes wxWidgets skip showing the dialog and hand this value
    // to the ShowModal caller.
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

class FuzzApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Must come before wxEntryStart, which otherwise creates an application object of its own.
    wxApp::SetInstance(new FuzzApp);
    if (!wxEntryStart(*argc, *argv) || !wxTheApp->CallOnInit())
    {
        std::fputs("no display: run under xvfb-run\n", stderr);
        std::abort();
    }
    wxLog::EnableLogging(false);
    // Static, because the hook has to outlive this function: its destructor would unregister it.
    static AnswerAll hook;
    hook.Register();
    g_Dir = makeWorkDir("project");
    g_Table = new GridTable();
    FileIO::getInstance()->registerGridTable(g_Table);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string in = g_Dir + "/in.xml";
    {
        // The inner block closes the stream, so the bytes are flushed before loadXML opens the
        // file.
        std::ofstream out(in, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    FileIO* io = FileIO::getInstance();
    // Refusing the input is a valid outcome; only accepted projects go on to the round trip.
    if (!io->loadXML(wxString::FromUTF8(in.c_str())))
        return 0;
    const std::string first = g_Dir + "/first.xml";
    const std::string second = g_Dir + "/second.xml";
    require(io->saveXML(wxString::FromUTF8(first.c_str())), "saving what was loaded");
    require(io->loadXML(wxString::FromUTF8(first.c_str())), "loading what was saved");
    require(io->saveXML(wxString::FromUTF8(second.c_str())), "saving again");
    // Compared with the first save rather than the input, whose layout may differ from what the
    // program writes.
    require(bytesOf(first) == bytesOf(second), "a saved project changes when loaded and saved");
    return 0;
}
