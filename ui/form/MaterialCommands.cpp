// The "Material" menu: the material and light panels, the presets, and the
// light moved by a drag; the colours of the design's swatches.
#include <cmath>

#include <QMenu>
#include <QMenuBar>
#include <QSlider>

#include "model/MaterialPresets.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/form/ColorSwatch.h"
#include "ui/form/Unit1.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"

namespace {

// The 0..255 component that is exactly `fraction`, if any.
std::optional<int> ExactComponent(float fraction)
{
    // The candidate is the nearest whole step, and it counts only if converting it back gives the
    // very same float. 0.5 scales to 127.5 and rounds to 128, so it passes only if 128 converts
    // back to exactly 0.5.
    const float scaled = fraction * 255.0f;
    const float whole = std::round(scaled);
    // The range is tested first, so ComponentFraction is asked only about 0 to 255.
    if (whole < 0.0f || whole > 255.0f || ComponentFraction(static_cast<int>(whole)) != fraction)
        return std::nullopt;
    return static_cast<int>(whole);
}

}  // namespace

// About1 must already be on the menu bar. Each menu goes in directly before it, so the one
// inserted later here, "Edit", lands to the right of "Material".
void TForm1::BuildMaterialMenus()
{
    // After "File", before "About", so that the design's places stay.
    Material1 = new QMenu(QStringLiteral("Material"), menuBar());
    Material1->setObjectName(QStringLiteral("Material1"));
    menuBar()->insertMenu(About1, Material1);
    EditMaterial1 = Material1->addAction(QStringLiteral("Edit &Material..."));
    EditMaterial1->setObjectName(QStringLiteral("EditMaterial1"));
    Presets1 = Material1->addMenu(QStringLiteral("&Presets"));
    Presets1->setObjectName(QStringLiteral("Presets1"));
    int index = 0;
    for (const MaterialPreset& preset : MaterialPresets()) {
        QAction* choose = Presets1->addAction(
            QString::fromUtf8(preset.Name.data(), qsizetype(preset.Name.size())));
        // The index is captured by value: each item keeps its own place in MaterialPresets(),
        // which PresetClick looks up again.
        connect(choose, &QAction::triggered, this, [this, index] { PresetClick(index); });
        ++index;
    }
    EditLight1 = Material1->addAction(QStringLiteral("Edit &Light..."));
    EditLight1->setObjectName(QStringLiteral("EditLight1"));

    Edit1 = new QMenu(QStringLiteral("Edit"), menuBar());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    menuBar()->insertMenu(About1, Edit1);
    Undo1 = Edit1->addAction(QStringLiteral("&Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = Edit1->addAction(QStringLiteral("&Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Nothing can be undone or redone yet; EnableHistoryCommands sets both from the history
    // afterwards.
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);

    connect(EditMaterial1, &QAction::triggered, this, &TForm1::EditMaterial1Click);
    connect(EditLight1, &QAction::triggered, this, &TForm1::EditLight1Click);
    connect(Undo1, &QAction::triggered, this, &TForm1::Undo1Click);
    connect(Redo1, &QAction::triggered, this, &TForm1::Redo1Click);
}

void TForm1::EditMaterial1Click()
{
    // The panel is made on the first use and kept, so its signals are connected once. Until then
    // the pointer is null, which ShowLookOnPanels checks for.
    if (MaterialEditor == nullptr) {
        MaterialEditor = new MaterialPanel(dialogs_, this);
        MaterialEditor->setObjectName(QStringLiteral("MaterialEditor"));
        connect(MaterialEditor, &MaterialPanel::MaterialEdited, this,
                [this](const SurfaceMaterial& material) {
                    Settings.Surface = material;
                    // This reads the surface just stored, so it has to follow the assignment.
                    KeepSwatchesInStep();
                    RenderFrame();
                });
        // RecordLookChange folds the changes of a drag into one history step; this closes the
        // step, so that the next drag starts its own.
        connect(MaterialEditor, &PanelWindow::DragFinished, this, [this] { History.EndDrag(); });
    }
    MaterialEditor->SetMaterial(MaterialShown(Settings));
    MaterialEditor->ShowBesideOwner();
}

void TForm1::EditLight1Click()
{
    if (LightEditor == nullptr) {
        LightEditor = new LightPanel(dialogs_, this);
        LightEditor->setObjectName(QStringLiteral("LightEditor"));
        connect(LightEditor, &LightPanel::LightEdited, this, [this](const SceneLight& light) {
            Settings.Light = light;
            RenderFrame();
        });
        connect(LightEditor, &PanelWindow::DragFinished, this, [this] { History.EndDrag(); });
    }
    LightEditor->SetLight(Settings.Light);
    LightEditor->ShowBesideOwner();
}

void TForm1::PresetClick(int index)
{
    // The index is not checked here: it must be one that BuildMaterialMenus handed out.
    Settings.Surface = WithPreset(Settings.Surface, MaterialPresets()[size_t(index)]);
    RenderFrame();
}

// Hands the specular colour and exponent back to the swatch and the track once they can show the
// edited surface exactly. It is all or nothing: if one component, the alpha or the exponent does
// not fit, the surface keeps its own values and the controls stay as they are.
void TForm1::KeepSwatchesInStep()
{
    SurfaceMaterial& surface = Settings.Surface;
    if (surface.SwatchSpecular)
        return;
    const Rgba& specular = surface.Front.Specular;
    const float shininess = surface.Front.Shininess;
    const auto red = ExactComponent(specular[0]);
    const auto green = ExactComponent(specular[1]);
    const auto blue = ExactComponent(specular[2]);
    // A shininess of 118 gives position 10, which the track can show if it is in range; 117.5
    // gives 10.5, which lies between two positions and is refused.
    const float position = 128.0f - shininess;
    const bool trackShows = position >= float(TrackMinimum) && position <= float(TrackMaximum) &&
                            std::floor(position) == position;
    if (!red || !green || !blue || specular[3] != 1.0f || !trackShows)
        return;
    // The swatch and the track can show them: they hold them again.
    surface.SwatchSpecular = true;
    Settings.SpecularColor = {*red, *green, *blue};
    Panel2->SetColor(ColorOf(Settings.SpecularColor));
    // The track's signals are held back until the method returns, so its handlers do not run on a
    // half-finished update. That is why TrackPosition is set by hand below.
    const QSignalBlocker quiet(track);
    track->setValue(static_cast<int>(position));
    Settings.TrackPosition = static_cast<int>(position);
}

// `followed` may be null; it is set to true only when a colour is chosen. Cancelling leaves the
// swatch, `color` and `followed` alone. cdColor is passed to each dialog and then takes the
// choice, so a colour picked for one swatch is what the next dialog is given.
void TForm1::ChooseSwatchColor(ColorSwatch& swatch, RgbColor& color, bool* followed)
{
    if (const std::optional<uint32_t> chosen = dialogs_.ChooseColor(this, cdColor)) {
        cdColor = *chosen;
        swatch.SetColor(*chosen);
        color = SplitColor(*chosen);
        if (followed != nullptr)
            *followed = true;
    }
    // Redrawn also when the dialog was cancelled.
    RenderFrame();
}
