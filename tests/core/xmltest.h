#pragma once
// What the XML reader's tests and its fuzz target share.
#include <string>

#include <wx/xml/xml.h>

// A tree written out node by node: type, name, attributes and content, nested in brackets.
inline std::string xmlTreeText(const wxXmlNode* node)
{
    std::string s;
    for (; node; node = node->GetNext())
    {
        s += std::to_string(int(node->GetType())) + ":" + node->GetName().utf8_string();
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
            s += " " + a->GetName().utf8_string() + "=" + a->GetValue().utf8_string();
        s += "{" + node->GetContent().utf8_string() + "}";
        if (node->GetChildren())
            s += "[" + xmlTreeText(node->GetChildren()) + "]";
    }
    return s;
}

// The declarations of an entity expansion attack ("billion laughs"): the entity `name`
// stands for 3 * 10^9 characters.
inline std::string entityExpansionAttack(const std::string& name)
{
    std::string s = "<!ENTITY l0 \"lol\">";
    for (int level = 1; level <= 9; ++level)
    {
        s += "<!ENTITY " + (level == 9 ? name : "l" + std::to_string(level)) + " \"";
        for (int i = 0; i < 10; ++i)
            s += "&l" + std::to_string(level - 1) + ";";
        s += "\">";
    }
    return s;
}
