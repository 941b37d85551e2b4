#pragma once
#include <string>
#include <vector>

// The fixed catalogue of coaxial cables with their loss per 100 m.
class Coax
{
public:
    struct Model
    {
        std::string name;
        float lossConst;
        float lossSqrt;
        float lossLinear;
        float lossPow15;
    };

    Coax();

    int getSize() const;
    std::string getName(int i) const;
    // Loss in dB per 100 m at f MHz; -1 for an unknown model.
    float getLossDB(int i, float f) const;

private:
    std::vector<Model> m_Models;
};
