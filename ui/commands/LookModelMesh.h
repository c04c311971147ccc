#pragma once

#include <memory>

#include <QString>

#include "model/LookModel.h"
#include "modelfile/ModelFile.h"
#include "shapes/Mesh.h"

// The mesh of the model file a look is drawn on, read here and now as
// "Open Model..." reads it: for a look opened from its file, a step of the
// history whose model is no longer kept, and the command line.
struct LookModelMesh {
    // Null for a look without a model file, and when it could not be read.
    std::shared_ptr<const Mesh> Model;
    // Why it could not be read: "its model PATH could not be read.", and the
    // reader's message as the line under it; both empty otherwise.
    QString error;
    QString detail;
};

LookModelMesh ReadLookModelMesh(const LookModel& model,
                                const ModelLimits& limits = ProgramModelLimits);
