#pragma once
// Reading an XML document into a wxXmlDocument (xmlread.cpp). Unlike wxXmlDocument::Load it
// takes time in proportion to the document's size, also for one text of many megabytes
// (a site plan's image), and it never expands or fetches an entity.
#include <string>
#include <vector>

class wxInputStream;
class wxString;
class wxXmlDocument;

// What the document held beyond plain elements and text.
struct XmlReadNotes
{
    // A document type declaration was there; nothing in it was used.
    bool hasDtd = false;
    // Entities the document referred to other than the five predefined ones and character
    // references, in order of first use: each reference was left out of the text.
    std::vector<std::string> skippedEntities;
};

// Reads a whole document in UTF-8 (or another encoding the document declares and expat
// knows) into `doc`, keeping text that is only whitespace as text nodes. False when the
// document is not well-formed, is cut off or cannot be read; `doc` is then left as it was.
bool readXmlDocument(wxInputStream& in, wxXmlDocument& doc, XmlReadNotes& notes);

// The bytes of base64 text in one piece with padding, as documents carry images and values;
// false for anything else (line breaks, characters beyond ASCII, a cut-off end).
bool decodeBase64(const wxString& text, std::vector<unsigned char>& bytes);
