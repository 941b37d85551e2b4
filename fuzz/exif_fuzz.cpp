// Fuzzing the JPEG orientation reader with any bytes as a photo: it answers 1 to 8, and a
// plan takes the photo's sides as the orientation turns them.
#include <cstdint>
#include <vector>

#include "exiforientation.h"
#include "fuzz_support.h"
#include "siteplan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int orientation = jpegOrientation(data, size);
    require(orientation >= 1 && orientation <= 8, "an orientation out of range");
    PlanImageHeader raw;
    if (readPlanImageHeader(data, size, raw) != PlanImageCheck::Ok)
        return 0;
    SitePlan plan;
    require(plan.setImage(std::vector<unsigned char>(data, data + size)) == PlanImageCheck::Ok,
            "an image the header reader takes was refused");
    require(plan.imageOrientation() == (raw.format == PlanImageFormat::Jpeg ? orientation : 1),
            "the plan's orientation differs from the reader's");
    const bool swapped = orientationSwapsSides(plan.imageOrientation());
    require(plan.imageHeader().width == (swapped ? raw.height : raw.width) &&
                plan.imageHeader().height == (swapped ? raw.width : raw.height),
            "the plan's sides do not follow the orientation");
    return 0;
}
