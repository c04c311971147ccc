/*
 * Works out what the model is called in the report and copied code, and finds a built-in shape by
 * exact, case-sensitive name.
 */
#include "model/LookModel.h"

#include "model/MaterialReport.h"

std::string LookModelName(const LookModel& model)
{
    if (model.Shape)
        return std::string(BuiltInShapeName(*model.Shape));
    return FileNamePart(model.FileName);
}

std::optional<BuiltInShape> BuiltInShapeNamed(const std::string& name)
{
    for (const BuiltInShape shape : BuiltInShapes)
        if (BuiltInShapeName(shape) == name)
            return shape;
    return std::nullopt;
}

std::string CopiedWithModelText(const LookModel& model)
{
    if (model.IsSlab())
        return {};
    std::string name = LookModelName(model);
    // Where char is signed, bytes above 127 are negative and fail the first test; elsewhere they
    // fail the second.
    for (char& c : name)
        if (c < ' ' || c > '~')
            c = '?';
    return "Copied with the model: " + name + ".";
}
