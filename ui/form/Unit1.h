#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "model/Look.h"
#include "model/LookHistory.h"
#include "modelfile/ModelFile.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/form/StartupBackground.h"
#include "ui/view/PreviewView.h"

class LookCommands;
class ColorSwatch;
class ExportMenu;
class LightPanel;
class MaterialPanel;
class QAction;
class QActionGroup;
class ModelLoader;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class PictureLoader;
class PictureLoads;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QShortcut;
class QSlider;
class QTabBar;
class QToolButton;
class QWindow;
class ViewPicture;
class ViewSurface;

// The main window: the form with its controls, the look they show (its
// Settings) and every handler. One exists per run. Its methods are
// defined by job: Unit1.cpp the constructor, the wiring and the handlers;
// Unit1Build.cpp the controls at the design's places; ui/commands/ the
// looks' File-menu commands. The jobs it hands on: the OpenGL view to a
// PreviewView, the picture loads to PictureLoads, the view picture's
// commands to ViewPicture and the memo's menu to ExportMenu.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Makes the window-system binding for the view's surface; the program's
    // default binds through Qt's own OpenGL context.
    using BindingFactory = std::function<std::unique_ptr<GLBinding>(QWindow& surface)>;

    // Builds the window, binds OpenGL to the view, loads the background
    // picture from the first of `background`'s places that holds a file and
    // draws the first frame. When the background cannot be loaded, its
    // "Error" box has been shown (its detail says why, or names the places
    // looked in when none held a file) and StartupFailed() is true: the
    // window must not be shown.
    explicit TForm1(Dialogs& dialogs, const BindingFactory& makeBinding = {},
                    const StartupBackground& background = "data/bg.dat", QWidget* owner = nullptr);
    ~TForm1() override;

    bool StartupFailed() const { return startupFailed_; }

    // The look the editor shows, which every frame, the report, the memo's
    // code and a saved look are made of. The controls and it change
    // together: each control's change sets its setting (ConnectHandlers),
    // and ShowLook sets the controls.
    Look Settings;

    // State of the interaction: the last mouse position seen on the view, in
    // view pixels; the rotate tool armed (it stays armed); whether the first
    // choice of "Picture" is still to open the picture dialog by itself.
    int32_t LastMouseX = 0;
    int32_t LastMouseY = 0;
    bool RotateMode = false;
    bool FirstPictureChoice = true;

    // Whether a button is held on the view.
    bool MouseHeld = false;

    // The OpenGL view, with the two textures and the model's orientation.
    PreviewView& Preview() { return *view_; }
    const PreviewView& Preview() const { return *view_; }
    // The view's two textures by slot.
    const TextureSlots& Textures() const;
    // The picture loads' loader, with its workers.
    PictureLoader& Loader();
    // The look commands, with the look waiting for its pictures.
    LookCommands& Looks() { return *looks_; }
    // The picture loads, with the loader of the looks' pictures.
    PictureLoads& Loads() { return *loads_; }
    // The model loads' loader, with its workers.
    ModelLoader& ModelLoads();

    // The controls, by their form names.
    QFrame* ToolBar = nullptr;
    QToolButton* RotBut = nullptr;
    QFrame* Perspective = nullptr;
    ViewSurface* PerspectiveSurface = nullptr;
    QWidget* PerspectiveContainer = nullptr;
    QFrame* Oldalpanel = nullptr;
    QTabBar* Tab = nullptr;
    QFrame* Surface = nullptr;
    QFrame* out = nullptr;
    QFrame* Infopanel = nullptr;
    QLabel* Label2 = nullptr;
    // Beside Label2: how far the picture loads have come, shown while one
    // takes longer than a moment.
    QProgressBar* LoadProgress = nullptr;
    QPushButton* BezBut = nullptr;
    QPushButton* Button1 = nullptr;
    QGroupBox* material = nullptr;
    QButtonGroup* materialItems = nullptr;
    ColorSwatch* Panel1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* track = nullptr;
    QLabel* Label3 = nullptr;
    ColorSwatch* Panel2 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QPushButton* Button2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button3 = nullptr;
    // The memo's context menu's commands, made from MemoExporters(): "Copy
    // as OpenGL code" (Ctrl+Shift+C in the memo) and "Copy as GLSL" beside
    // it, a submenu: GLSL 1.20 (Ctrl+Shift+G in the memo), GLSL 3.30 core,
    // GLSL ES 3.00.
    QAction* CopyAsCode = nullptr;
    QMenu* CopyAsGlsl = nullptr;
    QAction* CopyAsGlsl120 = nullptr;
    QAction* CopyAsGlsl330 = nullptr;
    QAction* CopyAsGlslEs300 = nullptr;
    QMenu* File1 = nullptr;
    // F10 opens "File".
    QShortcut* MenuKey = nullptr;
    // "&Open Look..." (Ctrl+O), "&Save Look..." (Ctrl+S), "Save &Picture..."
    // (Ctrl+Shift+S) and "&Copy Picture" (Ctrl+Shift+C), before "&Exit".
    QAction* OpenLook1 = nullptr;
    QAction* SaveLook1 = nullptr;
    QAction* SavePicture1 = nullptr;
    QAction* CopyPicture1 = nullptr;
    // "Save &Material as MTL..." and "Export &Web Page...", after them.
    QAction* SaveMaterialMtl1 = nullptr;
    QAction* ExportWebPage1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* About1 = nullptr;
    // "Material", after "File": "Edit &Material..." and "Edit &Light..." show
    // their panels, "&Presets" sets the material to one of the table's.
    QMenu* Material1 = nullptr;
    QAction* EditMaterial1 = nullptr;
    QMenu* Presets1 = nullptr;
    QAction* EditLight1 = nullptr;
    // "Edit": "&Undo" (Ctrl+Z) and "&Redo" (Ctrl+Shift+Z, Ctrl+Y) over every
    // change of the look.
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    // "Model", after "Edit": what the look is drawn on, one of them ticked:
    // "&Slab", "S&phere" (as "Switch to sphere", in step with it), the
    // built-in shapes in BuiltInShapes' order, and, while the look is drawn
    // on a model file, that file's name; then "Open &Model...".
    QMenu* Model1 = nullptr;
    QActionGroup* modelItems = nullptr;
    QAction* Slab1 = nullptr;
    QAction* Sphere1 = nullptr;
    std::array<QAction*, BuiltInShapes.size()> ShapeItems{};
    QAction* ModelFile1 = nullptr;
    QAction* OpenModel1 = nullptr;
    // The limits model files are read within.
    ModelLimits ModelFileLimits = ProgramModelLimits;
    // "&View", before "About": "Reset View" (Ctrl+0) shows the model
    // square-on with the camera where it starts, as a new size of the view
    // does; the wheel over the view moves the camera (PerspectiveMouseWheel).
    QMenu* View1 = nullptr;
    QAction* ResetView1 = nullptr;
    // The panels, made when first shown.
    MaterialPanel* MaterialEditor = nullptr;
    LightPanel* LightEditor = nullptr;
    // The colour dialog's colour: it opens on the one it returned last.
    uint32_t cdColor = 0;

    // The "Material" radio group's selected item: 0 "Picture", 1 "Single Color".
    int MaterialItemIndex() const;

    // Layout, window and menu.
    void ArrangeControls();
    void FormResize();
    void FormDestroy();
    void TabChange(int index);
    void Exit1Click();
    void About1Click();

    // The view.
    void RenderFrame();
    // The size of the OpenGL surface inside the view panel, in device pixels.
    QSize ViewPixelSize() const;

    // The picture loads that run off the GUI thread: Button1Click and
    // Button2Click start one; it ends in PictureLoaded.
    bool PictureLoading() const;
    // Esc while a picture loads: the loads are dropped and nothing changes.
    void CancelPictureLoads();

    // Editing commands.
    void BezButClick();
    void materialClick();
    void Button1Click();
    void Button2Click();
    void Panel1Click();
    void Panel2Click();
    void trackChange();
    void Check1Click();
    void Check2Click();
    void CheckBox1Click();
    void CheckBox2Click();
    // A picture file dropped on the view: loaded as the material picture,
    // and "Picture" chosen as the first time but without the dialog. One
    // dropped on "&Background pic.": loaded as the background. A file that
    // cannot be loaded shows the "Error" box and changes nothing.
    void DropMaterialPicture(const std::string& path);
    void DropBackgroundPicture(const std::string& path);

    // Turning the model with the mouse.
    void RotButClick();
    void PerspectiveMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PerspectiveMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void PerspectiveMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // Looking closer (ViewCommands.cpp): the wheel turned by `wheelDelta`
    // (120 a notch, positive away from the user) over the view moves the
    // camera nearer or further within its limits, and redraws when it moved.
    void PerspectiveMouseWheel(Qt::KeyboardModifiers shift, int wheelDelta);
    void ResetView1Click();

    // The properties report.
    void Button3Click();
    void WriteMaterialReport();
    void AddReportLine(const QString& text);
    // The memo's context menu: the standard one, then the commands of
    // MemoExporters() in its order, each putting its text of the current look
    // on the clipboard.
    QMenu* MakeMemoMenu();

    // The view as a picture: ShownPicture draws the current look and reads
    // that frame back at the view's device-pixel size; it is null without a
    // view. The others show an "Error" box when they fail and then change
    // nothing.
    QImage ShownPicture();
    void SavePicture1Click();
    void CopyPicture1Click();
    bool SavePicture(const QString& path);

    // Looks kept in files (LookCommands). OpenLook reads the file at once
    // and its pictures off the GUI thread, and applies the whole look only
    // when every part could be read; otherwise an "Error" box says which
    // part failed and nothing changes.
    void SaveLook1Click();
    void OpenLook1Click();
    bool SaveLook(const QString& path);

    // The look in other programs' files (TakeAwayFiles.cpp). SaveMaterialMtl
    // saves the MTL at `path` and the OBJ of the current model beside it (the
    // same name, ".obj"); an "Error" box says which file was not saved and
    // what was.
    void SaveMaterialMtl1Click();
    bool SaveMaterialMtl(const QString& path);
    // ExportWebPage saves one HTML file at `path` that shows the look as the
    // view does, turned as it is, with its pictures in it; an "Error" box
    // says why when a picture cannot be read or the file cannot be written.
    void ExportWebPage1Click();
    bool ExportWebPage(const QString& path);
    bool OpenLook(const QString& path);

    // The whole material and light (MaterialCommands.cpp). A preset sets the
    // material of both sides to the table's, colour material off.
    void EditMaterial1Click();
    void EditLight1Click();
    void PresetClick(int index);
    // The model (ModelCommands.cpp). ModelClick draws the look on the slab
    // (`model` the slab, `sphere` false), the sphere or a built-in shape.
    // OpenModel reads the model file at `path` off the GUI thread and then
    // draws the look on it; one that cannot be read shows the "Error" box
    // and changes nothing.
    void ModelClick(const LookModel& model, bool sphere);
    void OpenModel1Click();
    void OpenModel(const std::string& path);
    // Undo and redo (HistoryCommands.cpp): a step whose pictures cannot be
    // read again is skipped, and an "Error" box says which.
    void Undo1Click();
    void Redo1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildForm();
    void BuildEditorPage();
    void BuildOutputPage();
    void BuildMenu();
    void SetTabOrder();
    // Keeps Settings in step with the controls that show it.
    void ConnectSettings();
    void ConnectHandlers();
    void FitTabPages();
    void CentreOnScreen();
    // Centres the window again once the window manager has told the size
    // of its frame, some time after it is first shown; once a run.
    void CentreOnceFramed();
    // A load has put its picture into the slot: the look names it, and a
    // dropped material picture chooses "Picture" as the first time but
    // without the dialog; the view shows it.
    void PictureLoaded(int slot, const std::string& path, bool dropped);
    // The shared colour dialog for one swatch and the colour it sets; a
    // confirmed colour sets `followed` (the look follows the swatch again).
    void ChooseSwatchColor(ColorSwatch& swatch, RgbColor& color, bool* followed = nullptr);
    // Sets the controls to show `look`; their changes set Settings.
    void ShowOnControls(const Look& look);
    void BuildMaterialMenus();
    void BuildViewMenu();
    // The menu bar's last menu, the one before "About".
    QMenu* MenuBeforeAbout() const;
    void BuildModelMenu();
    // The model menu ticks the look's model.
    void ShowModelOnMenu(const Look& look);
    // Whether the view has the mesh of `look`'s model, reading its model file
    // here and now when it does not; otherwise an "Error" box says `failed`
    // (the look or the step that was not shown) and why.
    bool HaveModelMesh(const Look& look, const QString& failed);
    // Settings as the view now draws them: a step of the history (of a drag
    // while one goes on) when they changed, and then the panels follow.
    void RecordLookChange();
    // The open panels show Settings.
    void ShowLookOnPanels();
    // The design's swatch and track take the panel's front specular colour
    // and exponent when they can show them.
    void KeepSwatchesInStep();
    void StepHistory(bool back);
    void EnableHistoryCommands();
    LookHistory<Look> History{Look{}};
    bool historyStarted_ = false;
    // A step of the history waits for its pictures.
    bool historyStepWaiting_ = false;
    bool lightDragging_ = false;
    // Where Save Picture's dialog starts in a run that has saved none: the
    // Pictures folder, else the home folder. The look dialogs start in the
    // Documents folder, else the home folder; later in a run each starts at
    // the file it saved or opened last. Nothing of it is kept beyond the run.
    QString DialogFolder() const;
    QString lastMtlSaved_;
    QString lastWebPageSaved_;
    // The background picture the window started with, absolute: looks
    // record it as the default background, and one whose background
    // picture is missing shows it.
    std::string defaultBackground_;

    Dialogs& dialogs_;
    bool startupFailed_ = false;
    bool centredWithFrame_ = false;
    PreviewView* view_ = nullptr;
    PictureLoads* loads_ = nullptr;
    std::unique_ptr<ViewPicture> viewPicture_;
    std::unique_ptr<ExportMenu> exportMenu_;
    std::unique_ptr<LookCommands> looks_;
    // "About" has no menu: reached from File by an arrow key, it is chosen
    // on the menu bar, which has the keys until Enter or Space opens it or
    // Escape leaves it, and the focus goes back where it was.
    void ChooseAboutOnMenuBar();
    void LeaveMenuBar();
    bool MenuBarKey(const QKeyEvent& event);
    bool aboutChosen_ = false;
    QPointer<QWidget> focusBeforeMenuBar_;
};
