/*
 * Reports a material and light by their differences from a default-constructed pair. Both
 * materials are first resolved by MaterialInForce, then compared part by part; the light is
 * compared directly with a default SpotLight and LightModel. The lines gather in one collector in
 * the order of the calls, which is thus the order of the report.
 */
#include "model/MaterialLightReport.h"

#include <cstdio>
#include <span>
#include <utility>

namespace {

// %g keeps six significant digits and drops trailing zeros: 1.0 gives "1" and 27.897436 gives
// "27.8974". The longest such text fits the buffer easily.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// "0.329412, 0.223529, 0.027451, 1"
std::string Numbers(std::span<const float> values)
{
    std::string text;
    for (const float v : values) {
        if (!text.empty())
            text += ", ";
        text += Number(v);
    }
    return text;
}

std::string Flag(bool on)
{
    return on ? "1" : "0";
}

// Gathers lines in call order. Take moves them out, so it is the last call on an object.
class Lines {
public:
    template <class Value>
    void IfChanged(const Value& value, const Value& preview, const std::string& line)
    {
        // Compares exactly, whole arrays at once, so one changed component tells the whole value.
        // The caller has built the text already, even when it is dropped here.
        if (value != preview)
            lines_.push_back(line);
    }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    std::vector<std::string> Take() { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

// Without colour material, ambient and diffuse are the material's own on
// both sides and always told: the preview's came from the current colour.
void FaceLines(Lines& lines, const std::string& side, const FaceMaterial& face,
               const FaceMaterial& preview, bool colorMaterial)
{
    if (!colorMaterial) {
        lines.Add(side + " ambient : " + Numbers(face.Ambient));
        lines.Add(side + " diffuse : " + Numbers(face.Diffuse));
    }
    lines.IfChanged(face.Specular, preview.Specular,
                    side + " specular : " + Numbers(face.Specular));
    lines.IfChanged(face.Shininess, preview.Shininess,
                    side + " GL_SHININESS : " + Number(face.Shininess));
    lines.IfChanged(face.Emission, preview.Emission,
                    side + " emission : " + Numbers(face.Emission));
}

}  // namespace

std::vector<std::string> MaterialLightReportLines(const SurfaceMaterial& material,
                                                  const SceneLight& light,
                                                  const Rgba& swatchSpecular, float trackShininess)
{
    const SurfaceMaterial drawn = MaterialInForce(material, swatchSpecular, trackShininess);
    // The baseline is resolved with the same swatch and track as the drawn material, so moving
    // those controls alone does not make the two differ.
    const SurfaceMaterial preview = MaterialInForce({}, swatchSpecular, trackShininess);
    Lines lines;
    lines.IfChanged(drawn.ColorMaterial, preview.ColorMaterial,
                    "Colour material :" + Flag(drawn.ColorMaterial));
    FaceLines(lines, "Front", drawn.Front, preview.Front, drawn.ColorMaterial);
    // A back that is not separate gets this one line in place of its values.
    if (drawn.SeparateBack)
        FaceLines(lines, "Back", drawn.Back, preview.Back, drawn.ColorMaterial);
    else
        lines.Add("Back face : as the front");

    const SpotLight& spot = light.Light;
    const SpotLight start;
    // All four components are compared but three are printed; the label tells of w. Changing w
    // from 1 to 0 alone therefore still adds a line, "Light direction (w = 0)", with the same
    // three numbers.
    lines.IfChanged(
        spot.Position, start.Position,
        std::string(spot.IsDirectional() ? "Light direction (w = 0) : " : "Light position : ") +
            Numbers(std::span(spot.Position).first<3>()));
    lines.IfChanged(spot.Direction, start.Direction, "Spot direction : " + Numbers(spot.Direction));
    lines.IfChanged(spot.Cutoff, start.Cutoff, "Spot cut-off : " + Number(spot.Cutoff));
    lines.IfChanged(spot.Exponent, start.Exponent, "Spot exponent : " + Number(spot.Exponent));
    lines.IfChanged(spot.Attenuation, start.Attenuation,
                    "Attenuation : " + Numbers(spot.Attenuation));
    lines.IfChanged(spot.Ambient, start.Ambient, "Light ambient : " + Numbers(spot.Ambient));
    lines.IfChanged(spot.Diffuse, start.Diffuse, "Light diffuse : " + Numbers(spot.Diffuse));
    lines.IfChanged(spot.Specular, start.Specular, "Light specular : " + Numbers(spot.Specular));
    const LightModel model;
    lines.IfChanged(light.Model.GlobalAmbient, model.GlobalAmbient,
                    "Global ambient : " + Numbers(light.Model.GlobalAmbient));
    lines.IfChanged(light.Model.LocalViewer, model.LocalViewer,
                    "Local viewer :" + Flag(light.Model.LocalViewer));
    lines.IfChanged(light.Model.TwoSided, model.TwoSided,
                    "Two-sided :" + Flag(light.Model.TwoSided));
    return lines.Take();
}
