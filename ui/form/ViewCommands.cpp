// "View": how near the camera stands and the way back to the view as it
// starts. Neither is part of the look: the view keeps them (PreviewView),
// as it keeps the model's orientation.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/form/Unit1.h"

void TForm1::BuildViewMenu()
{
    // The last menu, before "About". Alt+V is no control's.
    View1 = new QMenu(QStringLiteral("&View"), menuBar());
    View1->setObjectName(QStringLiteral("View1"));
    menuBar()->insertMenu(About1, View1);
    ResetView1 = View1->addAction(QStringLiteral("Reset View"));
    ResetView1->setObjectName(QStringLiteral("ResetView1"));
    ResetView1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(ResetView1, &QAction::triggered, this, &TForm1::ResetView1Click);
}

void TForm1::ResetView1Click()
{
    view_->ResetView();
    RenderFrame();
}

void TForm1::PerspectiveMouseWheel(Qt::KeyboardModifiers, int wheelDelta)
{
    // At its limit the camera stays, and the frame with it.
    if (view_->MoveCameraByWheel(wheelDelta))
        RenderFrame();
}
