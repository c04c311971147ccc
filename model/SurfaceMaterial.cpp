/*
 * Resolves a material's two switches on its own copy; the swatch's values go in first, so a shared
 * back gets them too.
 */
#include "model/SurfaceMaterial.h"

SurfaceMaterial MaterialInForce(SurfaceMaterial material, const Rgba& swatchSpecular,
                                float trackShininess)
{
    if (material.SwatchSpecular) {
        material.Front.Specular = swatchSpecular;
        material.Front.Shininess = trackShininess;
    }
    if (!material.SeparateBack)
        material.Back = material.Front;
    return material;
}
