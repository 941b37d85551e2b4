#pragma once
// The engine the timing programs run, or a note on standard error when it is missing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fstream>
#include <sstream>

#include "necdeck.h"
#include "necrun.h"
#include "table/necmessages.h"

inline std::string benchEngine()
{
    const char* path = std::getenv("PATH");
    const std::string engine = findNecEngine(path ? path : "");
    if (engine.empty())
        std::fprintf(stderr, "nec2c is not on the PATH\n");
    return engine;
}

// One of the example decks, read; false with a note on standard error.
inline bool benchDeck(const std::string& name, NecDeck& deck)
{
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << in.rdbuf();
    if (deck.read(text.str()))
        return true;
    std::fprintf(stderr, "%s\n", necDeckMessage(deck.getError()).utf8_str().data());
    return false;
}
