/*
 * Carries out --render and --export without a window: each reads the look, does its work, writes
 * complaints to the given stream and returns an exit status. RenderLookPicture() sets up an OpenGL
 * context first and keeps it until the textures are deleted; ExportLookText() uses none. Both open
 * the look through OpenLookOrSay(), which reports a refusal itself, so its callers only turn it
 * into a status.
 */
#include "app/WindowlessCommands.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "app/BackgroundPlaces.h"
#include "app/ExitStatus.h"
#include "app/ExportFormats.h"
#include "app/LookTextures.h"
#include "messages/MessageSink.h"
#include "render/EglBinding.h"
#include "render/ModelMeshes.h"
#include "render/ModelRotation.h"
#include "render/SceneState.h"
#include "ui/commands/LookModelMesh.h"
#include "ui/commands/PicturePng.h"
#include "ui/view/FramePicture.h"

namespace {

void WriteLine(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// The boxes the view would show, as lines on the stream.
class StreamMessages : public MessageSink {
public:
    explicit StreamMessages(std::FILE* stream) : stream_(stream) {}
    // Only the text is written; the title and the icon have no place in a line.
    void ShowMessage(std::string_view, std::string_view text, MessageIcon) override
    {
        WriteLine(stream_, QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
    }

private:
    std::FILE* stream_;
};

QString OutOfMemory()
{
    return QStringLiteral("out of memory.");
}

// The background a look that names the default gets: the one the window
// would start with.
std::string DefaultBackground()
{
    // The first place is relative to the working directory, so the chosen one is made absolute
    // here.
    const std::string chosen = BackgroundPlaces(QCoreApplication::applicationDirPath()).Chosen();
    return QFile::encodeName(QFileInfo(QFile::decodeName(chosen.c_str())).absoluteFilePath())
        .toStdString();
}

// Reads the look as "Open Look..." does; what its boxes would say goes to
// `errors`.
OpenedLook OpenLookOrSay(const QString& path, TextureSlots& textures, const RenderContext& target,
                         std::FILE* errors)
{
    OpenedLook opened = OpenLookFile(path, textures, target, DefaultBackground());
    if (!opened.look) {
        WriteLine(errors, opened.error);
        return opened;
    }
    // A missing background is only a notice: the look is still returned and the exit status does
    // not change.
    if (!opened.missingBackground.isEmpty())
        WriteLine(errors, QStringLiteral("The look %1 was opened with the default background: its "
                                         "background picture %2 is missing.")
                              .arg(path, opened.missingBackground));
    return opened;
}

}  // namespace

int RenderLookPicture(const CommandLineRequest& request, std::FILE* errors)
{
    StreamMessages messages(errors);
    // Locals are destroyed in reverse order, so the context goes before the binding it was set up
    // with.
    EglBinding binding(request.Size.width(), request.Size.height());
    RenderContext context;
    if (!SetupRenderContext(context, binding, messages))
        return ExitNoOpenGL;
    EnableLightingAndTexturing();
    ReshapeView(request.Size.width(), request.Size.height());

    // From here on failures set `status` rather than return, so that they still reach
    // ReleaseRenderContext().
    int status = ExitSuccess;
    TextureSlots textures = {0, 0};
    const OpenedLook opened = OpenLookOrSay(request.Look, textures, context, errors);
    // The look is drawn on its model, read as the window reads it.
    ModelMeshes meshes;
    const LookModelMesh model =
        opened.look ? ReadLookModelMesh(opened.look->Model) : LookModelMesh{};
    if (!model.error.isEmpty()) {
        WriteLine(errors, QStringLiteral("The look %1 was not opened: %2 %3")
                              .arg(request.Look, model.error, model.detail));
        // The textures were loaded with the look, and the branch below that deletes them is not
        // taken after a model error.
        DeleteTextureSlots(textures);
    }
    if (model.Model != nullptr)
        meshes.Keep(opened.look->Model.FileName, model.Model);
    // Both tests are needed: a refused look gets an empty LookModelMesh, which has no error of its
    // own.
    if (!opened.look || !model.error.isEmpty()) {
        status = ExitLookNotOpened;
    } else {
        // The turn starts from the default rotation and is applied as one drag, of 0, 0 without
        // --turn.
        const FrameInputs frame{*opened.look, textures, nullptr,
                                TurnedByDrag({}, request.TurnX, request.TurnY),
                                meshes.For(opened.look->Model)};
        const auto notSaved = [&request](const QString& reason) {
            return QStringLiteral("The picture could not be saved to %1: %2")
                .arg(request.Output, reason);
        };
        QString error;
        // Running out of memory is caught here so that the textures and the context are still
        // released; a null picture is reported the same way.
        try {
            const QImage picture = DrawPicture(frame, context, request.Size);
            error = picture.isNull() ? notSaved(OutOfMemory()) : SavePng(picture, request.Output);
        } catch (const std::bad_alloc&) {
            error = notSaved(OutOfMemory());
        }
        if (!error.isEmpty()) {
            WriteLine(errors, error);
            status = ExitOutputNotWritten;
        }
        // Deleting textures needs the context, so this comes before its release.
        DeleteTextureSlots(textures);
    }
    ReleaseRenderContext(context, messages);
    return status;
}

int ExportLookText(const CommandLineRequest& request, std::FILE* output, std::FILE* errors)
{
    // No OpenGL: the pictures are read and checked as the window reads
    // them, and the report names them as it does.
    TextureSlots textures = {0, 0};
    // The context given is not a ready one, so OpenLookFile() makes no textures and there are none
    // to delete on return.
    const OpenedLook opened = OpenLookOrSay(request.Look, textures, RenderContext{}, errors);
    if (!opened.look)
        return ExitLookNotOpened;
    for (const ExportFormat& format : ExportFormats()) {
        if (format.Name != request.Format)
            continue;
        const std::string text = format.Text(*opened.look);
        // A full disk or a closed pipe behind the output is a failure, not
        // a text written.
        if (std::fwrite(text.data(), 1, text.size(), output) != text.size() ||
            std::fflush(output) != 0) {
            WriteLine(errors, QStringLiteral("The text could not be written: %1.")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno))));
            return ExitOutputNotWritten;
        }
        return ExitSuccess;
    }
    // Read() already refuses an unknown format, so this is reached only with a request made some
    // other way.
    return ExitUsage;
}
