#include "ui/form/Unit1.h"

#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

#include "codecs/qt/QtPictureReaders.h"
#include "model/MaterialReport.h"
#include "pictures/Refusal.h"
#include "ui/commands/ExportMenu.h"
#include "ui/commands/LookCommands.h"
#include "ui/commands/ViewPicture.h"
#include "ui/form/ColorSwatch.h"
#include "ui/form/DrawnExtensionIconStyle.h"
#include "ui/form/FormAccessibility.h"
#include "ui/form/ShininessReadout.h"
#include "ui/loading/PictureDrops.h"
#include "ui/loading/PictureLoads.h"
#include "ui/view/PreviewView.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

TForm1::TForm1(Dialogs& dialogs, const BindingFactory& makeBinding,
               const StartupBackground& background, QWidget* owner)
    : QMainWindow(owner), dialogs_(dialogs)
{
    // Before the background is read, which may be any of their formats.
    RegisterQtPictureReaders();
    // Before the menu bar is made, so that Qt's image plug-ins load only
    // when a picture first needs them.
    DrawExtensionIcons();
    BuildForm();
    ConnectSettings();
    ShowOnControls(Settings);
    ArrangeControls();
    CentreOnScreen();

    // The view's surface is made at its size in the window: the driver's
    // first buffers take the surface's size when the context is first made
    // current on it, and are not resized before the first frame is shown.
    PerspectiveSurface->resize(PerspectiveContainer->size());
    view_ =
        new PreviewView(*Perspective, *PerspectiveContainer, *PerspectiveSurface, dialogs_, this);
    loads_ = new PictureLoads(*view_, dialogs_, *Label2, *LoadProgress, *this,
                              [this](int slot, const std::string& path, bool dropped) {
                                  PictureLoaded(slot, path, dropped);
                              });
    viewPicture_ = std::make_unique<ViewPicture>(
        *this, dialogs_, [this] { return ShownPicture(); }, [this] { return DialogFolder(); });
    exportMenu_ = std::make_unique<ExportMenu>(*Memo1, [this] { return Settings; });
    looks_ = std::make_unique<LookCommands>(
        *this, dialogs_, *loads_,
        LookCommands::Shown{Settings, FirstPictureChoice,
                            [this](const Look& look) { ShowOnControls(look); },
                            [this] { RenderFrame(); },
                            [this](const Look& look, const QString& failed) {
                                return HaveModelMesh(look, failed);
                            }},
        defaultBackground_);
    CopyAsCode = Memo1->findChild<QAction*>(QStringLiteral("CopyAsCode"));
    CopyAsGlsl = Memo1->findChild<QMenu*>(QStringLiteral("CopyAsGlsl"));
    CopyAsGlsl120 = Memo1->findChild<QAction*>(QStringLiteral("CopyAsGlsl120"));
    CopyAsGlsl330 = Memo1->findChild<QAction*>(QStringLiteral("CopyAsGlsl330"));
    CopyAsGlslEs300 = Memo1->findChild<QAction*>(QStringLiteral("CopyAsGlslEs300"));
    // A failed set-up has shown its box; the window goes on without a view.
    if (!view_->Bind(makeBinding ? makeBinding(*PerspectiveSurface)
                                 : std::make_unique<QtGLBinding>(*PerspectiveSurface))) {
        // Nothing will ever be drawn on the native surface: hidden, it no
        // longer covers the panel, which shows its own grey face and bevel
        // and takes the mouse itself.
        PerspectiveContainer->hide();
        Perspective->installEventFilter(this);
    }

    const std::string backgroundPath = background.Chosen();
    LoadControl control(background.Clock);
    const std::string error = view_->LoadSlot(backgroundPath, BackgroundSlot, control);
    if (!error.empty()) {
        dialogs_.ShowDetailedMessageBox(
            QApplication::activeWindow(), QStringLiteral("Error"), QString::fromLocal8Bit(error),
            background.Detail(error, control.TimedOut() ? Refusal::TookTooLong : Refusal::None),
            MessageIcon::None);
        startupFailed_ = true;
        return;
    }
    Settings.BackgroundFileName =
        QFile::encodeName(QFileInfo(QFile::decodeName(backgroundPath.c_str())).absoluteFilePath())
            .toStdString();
    defaultBackground_ = Settings.BackgroundFileName;

    // The history starts from the look the window opens with.
    History.Reset(Settings);
    historyStarted_ = true;
    RenderFrame();

    ConnectHandlers();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::ConnectSettings()
{
    // Connected before the handlers, which draw the look: each change of a
    // control, by the user or by the program, is in Settings first.
    connect(materialItems, &QButtonGroup::idToggled, this, [this](int item, bool checked) {
        if (checked)
            Settings.MaterialItem = item;
    });
    connect(track, &QSlider::valueChanged, this, [this](int position) {
        Settings.TrackPosition = position;
        // The track holds the exponent again.
        Settings.Surface.SwatchSpecular = true;
    });
    connect(track, &QSlider::sliderReleased, this, [this] { History.EndDrag(); });
    const std::pair<QCheckBox*, bool Look::*> boxes[] = {{Check1, &Look::View3D},
                                                         {Check2, &Look::Glass},
                                                         {CheckBox1, &Look::SphereMode},
                                                         {CheckBox2, &Look::EnvMapping}};
    for (const auto& [box, setting] : boxes)
        connect(box, &QCheckBox::toggled, this,
                [this, setting = setting](bool checked) { Settings.*setting = checked; });
    // The sphere is one of the models: ticked, the look leaves its own.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            Settings.Model = {};
        ShowModelOnMenu(Settings);
    });
}

void TForm1::ShowOnControls(const Look& look)
{
    Panel1->SetColor(ColorOf(look.MaterialColor));
    Panel2->SetColor(ColorOf(look.SpecularColor));
    Check1->setChecked(look.View3D);
    Check2->setChecked(look.Glass);
    CheckBox1->setChecked(look.SphereMode);
    CheckBox2->setChecked(look.EnvMapping);
    track->setValue(look.TrackPosition);
    materialItems->button(look.MaterialItem)->setChecked(true);
    ShowModelOnMenu(look);
}

void TForm1::ConnectHandlers()
{
    connect(Tab, &QTabBar::currentChanged, this, &TForm1::TabChange);
    connect(OpenLook1, &QAction::triggered, this, &TForm1::OpenLook1Click);
    connect(SaveLook1, &QAction::triggered, this, &TForm1::SaveLook1Click);
    connect(SavePicture1, &QAction::triggered, this, &TForm1::SavePicture1Click);
    connect(SaveMaterialMtl1, &QAction::triggered, this, &TForm1::SaveMaterialMtl1Click);
    connect(ExportWebPage1, &QAction::triggered, this, &TForm1::ExportWebPage1Click);
    connect(CopyPicture1, &QAction::triggered, this, &TForm1::CopyPicture1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(MenuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(File1->menuAction()); });
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);

    connect(BezBut, &QPushButton::clicked, this, &TForm1::BezButClick);
    connect(materialItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            materialClick();
    });
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Panel1, &ColorSwatch::clicked, this, &TForm1::Panel1Click);
    connect(Panel2, &ColorSwatch::clicked, this, &TForm1::Panel2Click);
    connect(track, &QSlider::valueChanged, this, &TForm1::trackChange);
    connect(Check1, &QCheckBox::clicked, this, &TForm1::Check1Click);
    connect(Check2, &QCheckBox::clicked, this, &TForm1::Check2Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm1::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TForm1::CheckBox2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(RotBut, &QToolButton::clicked, this, &TForm1::RotButClick);
    Memo1->installEventFilter(this);
    // Every menu of the menu bar: File's and the last one's arrows (eventFilter).
    for (const QAction* entry : menuBar()->actions())
        if (QMenu* menu = entry->menu())
            menu->installEventFilter(this);
    menuBar()->installEventFilter(this);
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = MakeMemoMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(Memo1->viewport()->mapToGlobal(at));
    });
    // While the thumb is dragged, say what the position means.
    connect(track, &QSlider::sliderMoved, this, [this] { ShowShininessReadout(*track); });
    connect(track, &QSlider::sliderPressed, this, [this] { ShowShininessReadout(*track); });

    PerspectiveSurface->MouseDown = [this](Qt::MouseButton button, int x, int y) {
        PerspectiveMouseDown(button, QGuiApplication::keyboardModifiers(), x, y);
    };
    PerspectiveSurface->MouseMove = [this](int x, int y) {
        PerspectiveMouseMove(QGuiApplication::keyboardModifiers(), x, y);
    };
    PerspectiveSurface->MouseUp = [this](Qt::MouseButton button, int x, int y) {
        PerspectiveMouseUp(button, QGuiApplication::keyboardModifiers(), x, y);
    };
    PerspectiveSurface->MouseWheel = [this](int delta) {
        PerspectiveMouseWheel(QGuiApplication::keyboardModifiers(), delta);
    };
    // Whatever covered the view is gone: draw the current state again.
    PerspectiveSurface->Exposed = [this] { RenderFrame(); };

    // Pictures dropped on the view become the material, on "&Background
    // pic." the background.
    const auto material = [this](const QString& path) {
        DropMaterialPicture(QFile::encodeName(path).toStdString());
    };
    new PictureDropTarget(PerspectiveSurface, material);
    new PictureDropTarget(PerspectiveContainer, material);
    new PictureDropTarget(Button2, [this](const QString& path) {
        DropBackgroundPicture(QFile::encodeName(path).toStdString());
    });
}

// ---- Layout, window and menu ----

void TForm1::FormResize()
{
    ArrangeControls();
    view_->Resized();
    RenderFrame();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    view_->TopLevelShown(windowHandle());
    CentreOnceFramed();
}

void TForm1::FormDestroy()
{
    loads_->Shutdown();
    view_->Release();
}

void TForm1::TabChange(int index)
{
    if (index == 1) {
        Surface->hide();
        Surface->setEnabled(false);
        out->show();
        out->setEnabled(true);
    } else if (index == 0) {
        Surface->show();
        Surface->setEnabled(true);
        out->hide();
        out->setEnabled(false);
    }
}

void TForm1::Exit1Click()
{
    close();
}

void TForm1::About1Click()
{
    dialogs_.ShowMessageBox(this, QStringLiteral("About Velloria"),
                            QStringLiteral("Velloria " VELLORIA_VERSION "\n\n"
                                           "Previews OpenGL fixed-function materials: a picture "
                                           "or a single colour, a specular colour and exponent, "
                                           "glass and sphere-map reflection, on a slab or a "
                                           "sphere lit by one spotlight."),
                            MessageIcon::Information);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // File opened by F10 is no menu of the menu bar's: to the left its arrow
    // goes round to About here (to the right the menu bar goes on to
    // Material itself).
    if (watched == File1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Left) {
        File1->hide();
        ChooseAboutOnMenuBar();
        return true;
    }
    // The last menu: to the right its arrow goes on to About, which has no
    // menu to open, so the menu bar keeps the keys for it (the menu bar alone
    // would mark About and leave Enter to the window's default button).
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Right) {
        if (QMenu* last = MenuBeforeAbout(); last != nullptr && watched == last) {
            last->hide();
            ChooseAboutOnMenuBar();
            return true;
        }
    }
    if (watched == menuBar() && aboutChosen_) {
        if (event->type() == QEvent::KeyPress && MenuBarKey(*static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusOut) {
            aboutChosen_ = false;
            menuBar()->setActiveAction(nullptr);
        }
    }
    // While the memo has the focus its own commands take their keys, which
    // the window's commands share (Ctrl+Shift+C): the memo asks for the key
    // before any shortcut sees it, and runs its command.
    if (watched == Memo1 &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        if (QAction* command = exportMenu_->ShortcutFor(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                command->trigger();
            return true;
        }
    }
    if (watched == Perspective && PerspectiveContainer->isHidden()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint p = mouse->position().toPoint();
            if (type == QEvent::MouseButtonPress)
                PerspectiveMouseDown(mouse->button(), mouse->modifiers(), p.x(), p.y());
            else if (type == QEvent::MouseMove)
                PerspectiveMouseMove(mouse->modifiers(), p.x(), p.y());
            else
                PerspectiveMouseUp(mouse->button(), mouse->modifiers(), p.x(), p.y());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // Enter that no focused control took for itself reaches the window: the
    // default button answers it while its page is shown.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && BezBut->isVisible() && BezBut->isEnabled()) {
        BezBut->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- The view ----

void TForm1::RenderFrame()
{
    // Every change of the look is drawn at once: here it becomes a step.
    RecordLookChange();
    view_->Draw(Settings);
}

void TForm1::SaveLook1Click()
{
    looks_->SaveClick();
}

void TForm1::OpenLook1Click()
{
    looks_->OpenClick();
}

// ---- The picture loads ----

void TForm1::PictureLoaded(int slot, const std::string& path, bool dropped)
{
    // Named in the report only once it is the picture shown.
    if (slot == MaterialSlot)
        Settings.PictureFileName = path;
    // Whichever command loaded it, a look saved now names this background.
    if (slot == BackgroundSlot)
        Settings.BackgroundFileName = path;
    // As the first choice of "Picture" but with the picture already given:
    // no dialog now, nor on a later choice.
    if (dropped)
        FirstPictureChoice = false;
    if (dropped && MaterialItemIndex() != PictureItem)
        materialItems->button(PictureItem)->setChecked(true);  // materialClick redraws
    else
        RenderFrame();
}

// ---- Editing commands ----

void TForm1::BezButClick()
{
    RenderFrame();
}

void TForm1::materialClick()
{
    if (MaterialItemIndex() != PictureItem) {
        Panel1->setEnabled(true);
        Panel1->show();
        Button1->setEnabled(false);
        CheckBox2->setEnabled(false);
    } else {
        if (FirstPictureChoice) {
            // The first choice of "Picture" asks for the picture at once,
            // although the button is not enabled yet.
            Button1Click();
            FirstPictureChoice = false;
        }
        Panel1->setEnabled(false);
        Panel1->hide();
        CheckBox2->setEnabled(true);
        Button1->setEnabled(true);
    }
    RenderFrame();
}

void TForm1::Button1Click()
{
    if (const std::optional<std::string> path =
            loads_->Choose(QStringLiteral("Select material texture .")))
        loads_->Load(*path, MaterialSlot);
}

void TForm1::DropMaterialPicture(const std::string& path)
{
    loads_->Load(path, MaterialSlot, true);
}

void TForm1::DropBackgroundPicture(const std::string& path)
{
    loads_->Load(path, BackgroundSlot);
}

void TForm1::Button2Click()
{
    if (const std::optional<std::string> path =
            loads_->Choose(QStringLiteral("Select background texture .")))
        loads_->Load(*path, BackgroundSlot);
}

void TForm1::Panel1Click()
{
    ChooseSwatchColor(*Panel1, Settings.MaterialColor);
}

void TForm1::Panel2Click()
{
    // A colour chosen here is the front's specular colour again.
    ChooseSwatchColor(*Panel2, Settings.SpecularColor, &Settings.Surface.SwatchSpecular);
}

void TForm1::trackChange()
{
    RenderFrame();
}

void TForm1::Check1Click()
{
    RenderFrame();
}

void TForm1::Check2Click()
{
    RenderFrame();
}

void TForm1::CheckBox1Click()
{
    // The sphere, or the slab, is the latest choice of model.
    loads_->DropModel();
    RenderFrame();
}

void TForm1::CheckBox2Click()
{
    RenderFrame();
}

// ---- Turning the model with the mouse ----

void TForm1::RotButClick()
{
    RotateMode = true;
    Label2->setText(QStringLiteral("Rotating ..."));
}

void TForm1::PerspectiveMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    MouseHeld = true;
    LastMouseX = x;
    LastMouseY = y;
}

void TForm1::PerspectiveMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (!(RotateMode && MouseHeld))
        return;
    // With Shift held the drag moves the light around the model instead.
    const bool moveLight = shift.testFlag(Qt::ShiftModifier);
    Label2->setText(moveLight ? QStringLiteral("Moving the light ...")
                              : QStringLiteral("Rotating ..."));
    const int dx = x - LastMouseX;
    const int dy = y - LastMouseY;
    LastMouseX = x;
    LastMouseY = y;
    if (moveLight) {
        lightDragging_ = true;
        Settings.Light.Light = view_->LightMovedByDrag(Settings.Light.Light, dx, dy);
    } else {
        view_->Turn(dx, dy);
    }
    RenderFrame();
}

void TForm1::PerspectiveMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    MouseHeld = false;
    lightDragging_ = false;
    History.EndDrag();
}

// ---- The properties report ----

void TForm1::Button3Click()
{
    Memo1->clear();
    WriteMaterialReport();
}

void TForm1::WriteMaterialReport()
{
    for (const std::string& line : MaterialReportLines(Settings))
        AddReportLine(QFile::decodeName(QByteArray::fromStdString(line)));
}

void TForm1::AddReportLine(const QString& text)
{
    Memo1->appendPlainText(text);
}

QMenu* TForm1::MakeMemoMenu()
{
    return exportMenu_->MakeMenu();
}

// ---- The view as a picture ----

void TForm1::SavePicture1Click()
{
    viewPicture_->SaveClick();
}

void TForm1::CopyPicture1Click()
{
    viewPicture_->CopyClick();
}

bool TForm1::SavePicture(const QString& path)
{
    return viewPicture_->Save(path);
}
