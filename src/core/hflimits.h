#pragma once
// The exposure limits: ICNIRPLimits.

// ICNIRP 1998 reference levels for the general public.
class ICNIRPLimits
{
public:
    // Electric field strength limit in V/m at f MHz.
    static float getLimitE(float f);
    // Magnetic field strength limit in A/m at f MHz.
    static float getLimitH(float f);
    // The frequency in MHz whose levels apply at f: inside an amateur band the band's edge
    // where the levels are lowest, so that one limit holds for the whole band; f elsewhere.
    static float referenceFrequency(float f);
};
