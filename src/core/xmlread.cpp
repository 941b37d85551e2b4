// Reading XML with expat straight into wxXmlNode trees. Each text is gathered in pieces
// and becomes a node once it is complete, and each node is put after the last child its
// parent got, so nothing is copied or walked again as the document grows.
#include "xmlread.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <expat.h>
#include <wx/base64.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

namespace
{
// Project files nest a few levels deep. Far deeper nesting is only found in hostile files,
// and freeing a tree that deep would exhaust the stack.
constexpr int kMaxDepth = 256;
// A hostile file may name a million different entities; a handful tell the story.
constexpr size_t kMaxEntityNames = 20;
constexpr size_t kChunk = 256 * 1024;

// Character data in pieces of up to a megabyte: a long text is copied once, into its node,
// not again at every growth of a single buffer.
class TextPieces
{
public:
    void append(const char* s, size_t n)
    {
        if (m_Pieces.back().size() + n > kPiece && !m_Pieces.back().empty())
        {
            m_Pieces.emplace_back();
            m_Pieces.back().reserve(std::max(kPiece, n));
        }
        m_Pieces.back().append(s, n);
        m_Size += n;
    }

    bool empty() const { return m_Size == 0; }

    // The text so far, and an empty buffer for the next one.
    wxString take()
    {
        unsigned char any = 0;
        for (const std::string& piece : m_Pieces)
            for (char c : piece)
                any |= static_cast<unsigned char>(c);
        wxString text;
        if (any < 0x80)
        {
            // Plain ASCII, as megabytes of base64 are, needs no decoding.
            wxStringBufferLength buffer(text, m_Size);
            wxChar* out = buffer;
            for (const std::string& piece : m_Pieces)
                out = std::copy(piece.begin(), piece.end(), out);
            buffer.SetLength(m_Size);
        }
        else if (m_Pieces.size() == 1)
            text = wxString::FromUTF8(m_Pieces[0].data(), m_Size);
        else
        {
            std::string whole;
            whole.reserve(m_Size);
            for (const std::string& piece : m_Pieces)
                whole += piece;
            text = wxString::FromUTF8(whole.data(), whole.size());
        }
        m_Pieces.resize(1);
        m_Pieces[0].clear();
        m_Size = 0;
        return text;
    }

private:
    static constexpr size_t kPiece = size_t(1) << 20;
    std::vector<std::string> m_Pieces = std::vector<std::string>(1);
    size_t m_Size = 0;
};

struct Reader
{
    XML_Parser parser = nullptr;
    XmlReadNotes notes;
    std::unique_ptr<wxXmlNode> root;
    wxXmlNode* current = nullptr;      // the open element, null outside the document element
    wxXmlNode* lastChild = nullptr;    // the last child of `current`
    std::vector<wxXmlNode*> enclosing; // the last child of each enclosing element
    TextPieces text;                   // character data that has no node yet
    bool inCdata = false;
    bool entityDeclared = false;
    bool capturing = false; // the raw text of the current start tag is wanted
    std::string raw;
    bool refused = false;

    void append(wxXmlNode* node)
    {
        current->InsertChildAfter(node, lastChild);
        lastChild = node;
    }

    int line() const { return int(XML_GetCurrentLineNumber(parser)); }

    void flushText()
    {
        if (!current || (text.empty() && !inCdata))
            return;
        append(new wxXmlNode(inCdata ? wxXML_CDATA_SECTION_NODE : wxXML_TEXT_NODE,
                             inCdata ? "cdata" : "text", text.take(), line()));
    }

    void noteEntity(const std::string& name)
    {
        auto& names = notes.skippedEntities;
        if (names.size() < kMaxEntityNames &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }

    // Entity references in a raw start tag other than the predefined ones and character
    // references; true when there was one.
    bool noteReferencesIn(const std::string& tag)
    {
        static const char* const kPredefined[] = {"lt", "gt", "amp", "apos", "quot"};
        bool found = false;
        for (size_t at = tag.find('&'); at != std::string::npos; at = tag.find('&', at + 1))
        {
            const size_t end = tag.find(';', at);
            if (end == std::string::npos)
                break;
            const std::string name = tag.substr(at + 1, end - at - 1);
            if (name.empty() || name[0] == '#' ||
                std::any_of(std::begin(kPredefined), std::end(kPredefined),
                            [&name](const char* p) { return name == p; }))
                continue;
            noteEntity(name);
            found = true;
        }
        return found;
    }

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }
};

Reader& of(void* data)
{
    return *static_cast<Reader*>(data);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Reader& r = of(data);
    if (r.enclosing.size() >= size_t(kMaxDepth))
        return r.refuse();
    r.flushText();
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, wxString::FromUTF8(name), wxString(), r.line());
    // Entities are expanded inside attribute values before this handler sees them; when the
    // document declared any, the raw tag shows whether its values used one, and then they
    // are left out as in text.
    bool keepAttributes = true;
    if (r.entityDeclared && attributes[0])
    {
        r.capturing = true;
        r.raw.clear();
        XML_DefaultCurrent(r.parser);
        r.capturing = false;
        keepAttributes = !r.noteReferencesIn(r.raw);
    }
    for (int i = 0; keepAttributes && attributes[i]; i += 2)
        node->AddAttribute(wxString::FromUTF8(attributes[i]),
                           wxString::FromUTF8(attributes[i + 1]));
    if (!r.current)
    {
        r.root.reset(node);
        r.lastChild = node;
    }
    else
        r.append(node);
    r.enclosing.push_back(r.lastChild);
    r.current = node;
    r.lastChild = nullptr;
}

void XMLCALL onEnd(void* data, const XML_Char*)
{
    Reader& r = of(data);
    r.flushText();
    r.current = r.current->GetParent();
    r.lastChild = r.enclosing.back();
    r.enclosing.pop_back();
}

void XMLCALL onText(void* data, const XML_Char* s, int length)
{
    Reader& r = of(data);
    if (r.current)
        r.text.append(s, size_t(length));
}

void XMLCALL onCdataStart(void* data)
{
    Reader& r = of(data);
    r.flushText();
    r.inCdata = true;
}

void XMLCALL onCdataEnd(void* data)
{
    Reader& r = of(data);
    r.flushText();
    r.inCdata = false;
}

void XMLCALL onComment(void* data, const XML_Char* s)
{
    Reader& r = of(data);
    if (!r.current)
        return;
    r.flushText();
    r.append(new wxXmlNode(wxXML_COMMENT_NODE, "comment", wxString::FromUTF8(s), r.line()));
}

void XMLCALL onInstruction(void* data, const XML_Char* target, const XML_Char* s)
{
    Reader& r = of(data);
    if (!r.current)
        return;
    r.flushText();
    r.append(
        new wxXmlNode(wxXML_PI_NODE, wxString::FromUTF8(target), wxString::FromUTF8(s), r.line()));
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    of(data).notes.hasDtd = true;
}

void XMLCALL onEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    of(data).entityDeclared = true;
}

// Internal entities are not expanded because a default handler is set; they arrive here.
void XMLCALL onSkippedEntity(void* data, const XML_Char* name, int isParameterEntity)
{
    Reader& r = of(data);
    if (!isParameterEntity && r.current)
        r.noteEntity(name);
}

// Everything no other handler takes: the declaration, the DTD, references to external
// entities (never fetched), and the raw start tag when it is asked for.
void XMLCALL onDefault(void* data, const XML_Char* s, int length)
{
    Reader& r = of(data);
    if (r.capturing)
        r.raw.append(s, size_t(length));
    else if (r.current && length > 2 && s[0] == '&' && s[length - 1] == ';')
        r.noteEntity(std::string(s + 1, size_t(length - 2)));
}
} // namespace

bool readXmlDocument(wxInputStream& in, wxXmlDocument& doc, XmlReadNotes& notes)
{
    Reader r;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(
        XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser)
        return false;
    r.parser = parser.get();
    XML_SetUserData(r.parser, &r);
    XML_SetElementHandler(r.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(r.parser, onText);
    XML_SetCdataSectionHandler(r.parser, onCdataStart, onCdataEnd);
    XML_SetCommentHandler(r.parser, onComment);
    XML_SetProcessingInstructionHandler(r.parser, onInstruction);
    XML_SetStartDoctypeDeclHandler(r.parser, onDoctype);
    XML_SetEntityDeclHandler(r.parser, onEntityDeclaration);
    XML_SetSkippedEntityHandler(r.parser, onSkippedEntity);
    // The default handler (not the expanding one) keeps entities from being expanded.
    XML_SetDefaultHandler(r.parser, onDefault);
    XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);

    bool last = false;
    while (!last)
    {
        void* buffer = XML_GetBuffer(r.parser, int(kChunk));
        if (!buffer)
            return false;
        in.Read(buffer, kChunk);
        const size_t got = in.LastRead();
        if (got < kChunk)
        {
            // A short read is the end of the data only when the stream says so.
            if (in.GetLastError() != wxSTREAM_NO_ERROR && in.GetLastError() != wxSTREAM_EOF)
                return false;
            last = got == 0 || in.Eof();
        }
        if (XML_ParseBuffer(r.parser, int(got), last) != XML_STATUS_OK || r.refused)
            return false;
    }
    if (!r.root || r.current)
        return false;
    doc.SetRoot(r.root.release());
    notes = std::move(r.notes);
    return true;
}

bool decodeBase64(const wxString& text, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    const size_t length = text.length();
    if (length % 4 != 0)
        return false;
    bytes.resize(length / 4 * 3);
    // In pieces of a few kilobytes, as the text may be megabytes; only the last piece may end
    // in padding.
    constexpr size_t kPiece = 4096;
    char ascii[kPiece];
    const wxChar* in = text.wc_str();
    size_t done = 0, out = 0;
    while (done < length)
    {
        const size_t n = std::min(kPiece, length - done);
        wxUint32 any = 0;
        for (size_t i = 0; i < n; ++i)
        {
            any |= wxUint32(in[done + i]);
            ascii[i] = char(in[done + i]);
        }
        const size_t got = any < 0x80 ? wxBase64Decode(bytes.data() + out, bytes.size() - out,
                                                       ascii, n, wxBase64DecodeMode_Strict)
                                      : wxCONV_FAILED;
        if (got == wxCONV_FAILED || (done + n < length && got != n / 4 * 3))
        {
            bytes.clear();
            return false;
        }
        out += got;
        done += n;
    }
    bytes.resize(out);
    return true;
}
