/*
 * Writes the properties report of a look: first the texture or single colour, the exponent,
 * specular colour and switches, then the model if there is one, and last the lines
 * MaterialLightReportLines finds for the rest.
 */
#include "model/MaterialReport.h"

#include <utility>

#include "model/MaterialLightReport.h"
#include "model/Shininess.h"

std::string FlagText(bool flag)
{
    return flag ? "1" : "0";
}

std::string FileNamePart(const std::string& path)
{
    // "models/vase.obj" gives "vase.obj"; a path that ends in "/" gives an empty text.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> MaterialReportLines(const Look& look)
{
    std::vector<std::string> lines = {"Material properties :"};
    if (look.MaterialItem == PictureItem) {
        lines.push_back("  Texture :" + FileNamePart(look.PictureFileName));
    } else {
        lines.push_back("  r = " + std::to_string(look.MaterialColor.Red));
        lines.push_back("  g = " + std::to_string(look.MaterialColor.Green));
        lines.push_back("  b = " + std::to_string(look.MaterialColor.Blue));
    }
    // The cast cuts the fraction off rather than rounding: an exponent of 27.9 is reported as 27.
    lines.push_back("GL_SHINENESS :  " +
                    std::to_string(static_cast<int>(ShininessFromTrack(look.TrackPosition))));
    lines.push_back("Specular Color :");
    lines.push_back("  r = " + std::to_string(look.SpecularColor.Red));
    lines.push_back("  g = " + std::to_string(look.SpecularColor.Green));
    lines.push_back("  b = " + std::to_string(look.SpecularColor.Blue));
    lines.push_back("Transparency :" + FlagText(look.Glass));
    // Told as the look has it, even when no picture is chosen for it to act on.
    lines.push_back("Enviromental mapping :" + FlagText(look.EnvMapping));
    // The model, when it is not the design's slab or sphere.
    if (!look.Model.IsSlab())
        lines.push_back("Model :" + LookModelName(look.Model));
    // Then what the editor page's controls cannot set, where the look has it.
    for (std::string& line :
         MaterialLightReportLines(look.Surface, look.Light, SwatchSpecularOf(look),
                                  ShininessFromTrack(look.TrackPosition)))
        lines.push_back(std::move(line));
    return lines;
}
