#pragma once

#include <atomic>
#include <map>
#include <string>

#include <QFile>
#include <QString>

#include "pictures/levels/PreparedPicture.h"
#include "render/GL.h"
#include "tests/support/LoadGate.h"
#include "ui/loading/PictureLoader.h"

// A held load is a real load whose worker waits at a gate the test opens,
// so that "while it loads" lasts exactly as long as the test needs.

// How a held load waits: at its gate; with `FinishAnyway` it then builds its
// levels even if it was cancelled, as a worker that had just finished when a
// later choice came would have.
struct Hold {
    Gate* At = nullptr;
    bool FinishAnyway = false;
};

// The worker's step for tests: the loads of the paths in `holds` wait as
// their Hold says; every other load runs at once. `returned` is set as any
// worker's step ends.
inline PictureLoader::Preparer HeldAt(const std::map<QString, Hold>& holds,
                                      std::atomic<bool>* returned = nullptr)
{
    std::map<std::string, Hold> byPath;
    for (const auto& [path, hold] : holds)
        byPath[QFile::encodeName(path).toStdString()] = hold;
    return [byPath, returned](const std::string& path, int32_t largest, LoadControl& control) {
        PreparedPicture picture;
        const auto held = byPath.find(path);
        if (held != byPath.end() && held->second.FinishAnyway) {
            held->second.At->Pass(control, false);
            LoadControl ignored;
            picture = PreparePicture(path, largest, ignored);
        } else {
            if (held != byPath.end())
                held->second.At->Pass(control, true);
            picture = PreparePicture(path, largest, control);
        }
        if (returned != nullptr)
            *returned = true;
        return picture;
    };
}

// Texture names alive in the view's context.
inline int LiveTextures()
{
    int live = 0;
    for (GLuint name = 1; name < 256; ++name)
        live += glIsTexture(name) == GL_TRUE ? 1 : 0;
    return live;
}
