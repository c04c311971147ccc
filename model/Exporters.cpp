/*
 * Holds the memo's copy commands as one constant table, each row pairing its menu texts with a
 * function that turns a look into text.
 */
#include "model/Exporters.h"

#include <array>

#include "model/MaterialCode.h"
#include "model/ShaderCode.h"
#include "model/ThreeJsCode.h"
#include "model/WavefrontText.h"

namespace {

// The lambdas capture nothing, so they convert to Exporter's plain function pointer; the GLSL rows
// differ only in the dialect they pass. Rows of one submenu repeat the same GroupId and Group.
constexpr std::array Table = {
    Exporter{"CopyAsCode", "Copy as OpenGL code", "", "", "Ctrl+Shift+C",
             [](const Look& look) { return MaterialCodeFragment(look); }},
    Exporter{"CopyAsGlsl120", "GLSL 1.20 (OpenGL 2.1)", "CopyAsGlsl", "Copy as GLSL",
             "Ctrl+Shift+G",
             [](const Look& look) { return ShaderCodeText(look, ShaderDialect::Glsl120); }},
    Exporter{"CopyAsGlsl330", "GLSL 3.30 core", "CopyAsGlsl", "Copy as GLSL", "",
             [](const Look& look) { return ShaderCodeText(look, ShaderDialect::Glsl330Core); }},
    Exporter{"CopyAsGlslEs300", "GLSL ES 3.00 (WebGL 2)", "CopyAsGlsl", "Copy as GLSL", "",
             [](const Look& look) { return ShaderCodeText(look, ShaderDialect::GlslEs300); }},
    Exporter{"CopyAsThreeJs", "Copy as three.js", "", "", "",
             [](const Look& look) { return ThreeJsModuleText(look); }},
    Exporter{"CopyAsMtl", "Copy as Wavefront MTL", "", "", "",
             [](const Look& look) { return MtlTextForCopy(look); }},
};

}  // namespace

std::span<const Exporter> MemoExporters()
{
    // The table has static storage, so the span stays valid after the return.
    return Table;
}
