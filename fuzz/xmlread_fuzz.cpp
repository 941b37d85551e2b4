// Fuzzing the XML reader with any bytes as a document: it must never crash or hang, and where
// wxWidgets' own loader reads a document without a DTD too, both must give the same tree.
#include <cstdint>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "../tests/core/xmltest.h"
#include "fuzz_support.h"
#include "xmlread.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static wxInitializer init;
    wxLog::EnableLogging(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxMemoryInputStream in(data, size);
    wxXmlDocument doc;
    XmlReadNotes notes;
    const bool ok = readXmlDocument(in, doc, notes);
    require(ok == (doc.GetRoot() != nullptr), "a document read without a root, or the reverse");
    if (!ok || notes.hasDtd)
        return 0;
    require(notes.skippedEntities.empty(), "entities skipped without a DTD");
    wxMemoryInputStream again(data, size);
    wxXmlDocument old;
    if (old.Load(again, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES))
        require(xmlTreeText(doc.GetRoot()) == xmlTreeText(old.GetRoot()),
                "another tree than wxWidgets' loader");
    return 0;
}
