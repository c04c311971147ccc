// "Edit": undo and redo over the look's history.
#include <QAction>
#include <QLabel>
#include <QSlider>

#include "ui/commands/OpenedLook.h"
#include "ui/form/Unit1.h"
#include "ui/loading/PictureLoads.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"
#include "ui/panels/PanelWindow.h"

void TForm1::RecordLookChange()
{
    if (!historyStarted_)
        return;
    // A drag of the track, of a panel's field or of the light is one step.
    if (lightDragging_ || track->isSliderDown() || PanelWindow::Dragging())
        History.RecordDrag(Settings);
    else
        History.Record(Settings);
    Undo1->setEnabled(History.CanUndo());
    Redo1->setEnabled(History.CanRedo());
    // The panels follow the look, whatever changed it.
    if (MaterialEditor != nullptr)
        MaterialEditor->SetMaterial(MaterialShown(Settings));
    if (LightEditor != nullptr)
        LightEditor->SetLight(Settings.Light);
}

void TForm1::Undo1Click()
{
    StepHistory(true);
}

void TForm1::Redo1Click()
{
    StepHistory(false);
}

void TForm1::StepHistory(bool back)
{
    const Look shown = Settings;
    // A step is taken when its pictures and its model can be read again; one
    // whose picture or model has gone is skipped, and the box names it.
    const auto restorable = [this, &shown](const Look& look) {
        // A model no longer kept is read again first.
        if (!HaveModelMesh(look, QStringLiteral("A step was skipped: ")))
            return false;
        const LookPictures pictures = LoadLookPictures(look, &shown);
        if (pictures.error.isEmpty())
            return true;
        dialogs_.ShowDetailedMessageBox(
            this, QStringLiteral("Error"),
            QStringLiteral("A step was skipped: %1").arg(pictures.error), pictures.detail,
            MessageIcon::None);
        return false;
    };
    const auto step = back ? History.Undo(restorable) : History.Redo(restorable);
    if (step.Shown) {
        loads_->DropAll(Label2->text());
        ShowLook(*step.Shown);
    }
    Undo1->setEnabled(History.CanUndo());
    Redo1->setEnabled(History.CanRedo());
}
