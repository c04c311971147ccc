#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BenchBitmaps.h"
#include "bench/ShownForm.h"
#include "render/TextureSlots.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/form/Unit1.h"

namespace bench {

// What the benchmarks of a very large load into the window set up: a
// side x side 24-bit bitmap in a scratch folder of its own (removed with
// this), and the main window, started on the program's background and shown,
// whose picture dialog answers with the bitmap. Made after the application.
class LoadingForm {
public:
    // `binding` makes the view's binding (empty: the program's own). Ready()
    // says whether it all went; the reason is on stderr when not.
    LoadingForm(const char* prefix, int side, const TForm1::BindingFactory& binding = {})
        : dir_(MakeScratchDirectory(prefix)), path_(dir_ + "/picture.bmp")
    {
        if (!WriteFile(path_, Bitmap24(side, side))) {
            std::fprintf(stderr, "could not write %s\n", path_.c_str());
            return;
        }
        dialogs_.pictureAnswers.push_back(QString::fromStdString(path_));
        form_ = std::make_unique<TForm1>(dialogs_, binding,
                                         std::string(VELLORIA_SOURCE_DIR) + "/data/bg.dat");
        ready_ = ShowStartedForm(*form_);
    }
    ~LoadingForm()
    {
        form_.reset();
        RemoveTree(dir_);
    }
    LoadingForm(const LoadingForm&) = delete;
    LoadingForm& operator=(const LoadingForm&) = delete;

    bool Ready() const { return ready_; }
    TForm1& Form() { return *form_; }
    const std::string& PicturePath() const { return path_; }

    // Whether the bitmap is the material picture now and no box was shown;
    // when not, says so on stderr.
    bool Loaded() const
    {
        const bool loaded = dialogs_.messages.empty() && form_->Textures()[MaterialSlot] != 0 &&
                            form_->Settings.PictureFileName == path_;
        if (!loaded)
            std::fprintf(stderr, "the picture was not loaded\n");
        return loaded;
    }

private:
    std::string dir_;
    std::string path_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<TForm1> form_;
    bool ready_ = false;
};

}  // namespace bench
