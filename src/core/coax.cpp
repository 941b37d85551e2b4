// The cable catalogue and the loss of a catalogue cable at a frequency.
#include "coax.h"

#include <cmath>

// Each row fills a Model in member order, and getLossDB evaluates it as a + b * sqrt(f) + c * f +
// d * f * sqrt(f). A row's position is the index that getName and getLossDB take, so a row
// inserted in the middle shifts the index of the cables after it. The last coefficient is 0 for
// every cable here, which leaves three working terms.
Coax::Coax()
    : m_Models{
          // name, a, b (sqrt f), c (f), d (f sqrt f); loss in dB per 100 m, f in MHz
          {"H 155", 0.20389217f, 0.8873358f, 0.001592008f, 0.0f},
          {"H 155 LSNH", 0.0010436239f, 0.97085994f, 7.16e-08f, 0.0f},
          {"H 2000 Flex", 0.0023997803f, 0.37259957f, 0.0016793803f, 0.0f},
          {"H 2000 Flex FRNC", 0.5898324f, 0.30310598f, 0.002599904f, 0.0f},
          {"H 2007", 0.3669263f, 0.51923406f, 0.0040666126f, 0.0f},
          {"H 2007 FRNC", 0.3669263f, 0.51923406f, 0.0040666126f, 0.0f},
          {"H 2010", 2.363e-07f, 0.3476526f, 0.0026867879f, 0.0f},
          {"Highflexx 7", 8.29e-08f, 0.5039339f, 0.0028000313f, 0.0f},
          {"Aircell 5", 0.0008798168f, 0.9200736f, 0.0019984716f, 0.0f},
          {"Aircell 7", 0.16738188f, 0.6284788f, 0.0012505171f, 0.0f},
          {"Aircom Plus", 0.9393065f, 0.25244534f, 0.003156972f, 0.0f},
          {"EcoFlex 10", 3.5939e-06f, 0.37179148f, 0.0022657046f, 0.0f},
          {"EcoFlex 10 Plus", 0.008963256f, 0.3985759f, 0.0013864012f, 0.0f},
          {"EcoFlex 15", 1.981e-07f, 0.26670393f, 0.00135819f, 0.0f},
          {"EcoFlex 15 Plus", 3.612e-07f, 0.25839218f, 0.0009287102f, 0.0f},
          {"RG 8", 6e-08f, 0.38529116f, 0.00169908f, 0.0f},
          {"RG 58 C/U", 6.606e-05f, 1.4479074f, 0.0097816f, 0.0f},
          {"RG 142 B/U", 1.32448e-05f, 1.1344641f, 0.007557017f, 0.0f},
          {"RG 174 A/C", 0.46297646f, 2.4629571f, 0.012822752f, 0.0f},
          {"RG 178 B/U", 0.000142699f, 4.4614177f, 0.02908523f, 0.0f},
          {"RG 188 A/U", 9.8732e-06f, 2.3478074f, 0.009300148f, 0.0f},
          {"RG 213 U", 0.43473306f, 0.48122084f, 0.009163405f, 0.0f},
          {"RG 214 U", 0.44930232f, 0.4971374f, 0.009780926f, 0.0f},
          {"RG 223 U", 1.6801e-06f, 1.3198881f, 0.004586192f, 0.0f},
          {"RG 316 U", 0.0076250113f, 2.1380055f, 0.13874593f, 0.0f},
          {"RG 400 U", 3.07817e-05f, 1.2990499f, 0.008516015f, 0.0f},
      }
{
}

int Coax::getSize() const
{
    return static_cast<int>(m_Models.size());
}

// An index outside the catalogue gives an empty name rather than reading past the vector.
std::string Coax::getName(int i) const
{
    if (i < 0 || i >= getSize())
        return std::string();
    return m_Models[i].name;
}

// RG 213 U at 100 MHz, for example: 0.4347 + 0.4812 * 10 + 0.00916 * 100 gives about 6.16 dB per
// 100 m.
float Coax::getLossDB(int i, float f) const
{
    // No coefficient is negative, so -1 cannot be mistaken for a loss at a frequency of 0 or more.
    if (i < 0 || i >= getSize())
        return -1.0f;
    const Model& m = m_Models[i];
    // Below 0 MHz the square root is NaN; callers drop it by their range check.
    const long double s = std::sqrt(static_cast<long double>(f));
    // The sum runs in long double and is rounded to float once, at the return.
    const long double fl = f;
    return static_cast<float>((fl * s * m.lossPow15 + s * m.lossSqrt) +
                              (fl * m.lossLinear + m.lossConst));
}
