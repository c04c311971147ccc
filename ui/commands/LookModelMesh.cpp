/*
 * Loads the model file a look names and returns its mesh, or the texts saying why it could not.
 */
#include "ui/commands/LookModelMesh.h"

#include <QFile>

LookModelMesh ReadLookModelMesh(const LookModel& model, const ModelLimits& limits)
{
    if (model.FileName.empty())
        return {};
    auto read = std::make_shared<LoadedModel>(LoadModelFile(model.FileName, limits));
    if (!read->Ok())
        return {nullptr,
                QStringLiteral("its model %1 could not be read.")
                    .arg(QFile::decodeName(model.FileName.c_str())),
                QString::fromLocal8Bit(read->Error)};
    // The pointer shares ownership of the whole LoadedModel, so the mesh inside it stays alive
    // with it.
    return {std::shared_ptr<const Mesh>(read, &read->Model), {}, {}};
}
