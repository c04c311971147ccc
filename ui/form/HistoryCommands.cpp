// "Edit": undo and redo over the look's history.
#include <QAction>
#include <QLabel>
#include <QSlider>

#include "ui/commands/LookCommands.h"
#include "ui/form/Unit1.h"
#include "ui/loading/PictureLoads.h"
#include "ui/panels/LightPanel.h"
#include "ui/panels/MaterialPanel.h"
#include "ui/panels/PanelWindow.h"

void TForm1::RecordLookChange()
{
    if (!historyStarted_)
        return;
    // A change made while a step waits for its pictures is the newer: the
    // step is dropped, and the change recorded after the look it changed.
    if (historyStepWaiting_ && !(Settings == History.Current()))
        loads_->Cancel();
    // A drag of the track, of a panel's field or of the light is one step.
    const bool changed = lightDragging_ || track->isSliderDown() || PanelWindow::Dragging()
                             ? History.RecordDrag(Settings)
                             : History.Record(Settings);
    EnableHistoryCommands();
    // The panels follow the look, whatever changed it; a frame drawn again
    // for the same look (the view exposed, the model turned) leaves them,
    // and a field being typed in, alone.
    if (changed)
        ShowLookOnPanels();
}

void TForm1::ShowLookOnPanels()
{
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
    // The step waiting for its pictures is the one this press would take.
    if (historyStepWaiting_)
        return;
    const Look* next = back ? History.NextUndo() : History.NextRedo();
    if (next == nullptr)
        return;
    // A model no longer kept is read again first (here and now); a step
    // whose model has gone is skipped as one whose picture has, after the
    // box naming it.
    if (!HaveModelMesh(*next, QStringLiteral("A step was skipped: "))) {
        if (back)
            History.SkipUndo();
        else
            History.SkipRedo();
        EnableHistoryCommands();
        StepHistory(back);
        return;
    }
    // The step's pictures that the look shown does not have load as Open
    // Look's do, and the step is taken once they are in. One whose picture
    // cannot be read again is skipped, the box names the picture, and the
    // step beyond it is tried.
    historyStepWaiting_ = true;
    looks_->ShowWithPictures(
        *next, &Settings,
        [this, back](const LookCommands::Ending& end) {
            historyStepWaiting_ = false;
            EnableHistoryCommands();
            // The step is the history's look already, so no change is
            // recorded for it: the panels are shown it here.
            if (end.Outcome == LookCommands::Ending::How::Shown)
                ShowLookOnPanels();
            if (end.Outcome != LookCommands::Ending::How::Refused)
                return;
            if (back)
                History.SkipUndo();
            else
                History.SkipRedo();
            EnableHistoryCommands();
            dialogs_.ShowDetailedMessageBox(this, QStringLiteral("Error"),
                                            QStringLiteral("A step was skipped: %1").arg(end.Error),
                                            end.Detail, MessageIcon::None);
            StepHistory(back);
        },
        [this, back] {
            if (back)
                History.Undo();
            else
                History.Redo();
        });
}

void TForm1::EnableHistoryCommands()
{
    Undo1->setEnabled(History.CanUndo());
    Redo1->setEnabled(History.CanRedo());
}
