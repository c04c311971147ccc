#include "ui/form/Unit1.h"

#include <utility>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "codecs/qt/QtPictureReaders.h"
#include "model/Exporters.h"
#include "model/MaterialReport.h"
#include "model/Shininess.h"
#include "render/ModelRotation.h"
#include "render/SceneState.h"
#include "ui/dialogs/PictureDialogSetup.h"
#include "ui/form/ColorSwatch.h"
#include "ui/form/FormAccessibility.h"
#include "ui/form/RotateButtonPicture.h"
#include "ui/form/ShininessReadout.h"
#include "ui/loading/PictureDrops.h"
#include "ui/loading/PictureLoader.h"
#include "ui/view/QtGLBinding.h"
#include "ui/view/ViewSurface.h"

namespace {

// The design's client area, and the outer size below which the window does
// not shrink. Qt measures a window by its client area; the design measured
// the outer frame, which added 8 pixels across and 46 down (frame, caption
// and menu bar) to the client area.
constexpr int DesignClientWidth = 792;
constexpr int DesignClientHeight = 560;
constexpr int MinimumOuterWidth = 800;
constexpr int MinimumOuterHeight = 580;
constexpr int DesignFrameWidth = 8;
constexpr int DesignFrameHeight = 46;

// A picture load that lasts longer than this shows its progress.
constexpr int LoadProgressDelayMs = 300;
constexpr int LoadProgressIntervalMs = 50;

QFont FormFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    return font;
}

QFrame* MakePanel(QWidget* parent, QFrame::Shadow shadow, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | shadow);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    return panel;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect place,
                        const char* hint)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    button->setToolTip(QString::fromLatin1(hint));
    button->setAccessibleDescription(button->toolTip());
    // A push button that has the focus takes Enter itself.
    button->setAutoDefault(true);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, QRect place,
                        const char* hint, bool checked)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setToolTip(QString::fromLatin1(hint));
    box->setAccessibleDescription(box->toolTip());
    box->setChecked(checked);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QPoint place)
{
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(place);
    label->adjustSize();
    // The caption's leading spaces only place it; screen readers need none.
    label->setAccessibleName(label->text().trimmed());
    return label;
}

// Tab enters the group on its checked item, as in a radio group; the arrow
// keys move within the group.
void TabToCheckedItem(QButtonGroup& group)
{
    const auto follow = [&group] {
        for (QAbstractButton* item : group.buttons())
            item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    follow();
    QObject::connect(&group, &QButtonGroup::idToggled, &group, follow);
}

ColorSwatch* MakeSwatch(QWidget* parent, const char* name, QRect place, uint32_t color,
                        const char* hint, const char* spokenName)
{
    auto* swatch = new ColorSwatch(parent);
    swatch->setObjectName(QString::fromLatin1(name));
    swatch->setAccessibleName(QString::fromLatin1(spokenName));
    swatch->setGeometry(place);
    swatch->SetColor(color);
    swatch->setToolTip(QString::fromLatin1(hint));
    return swatch;
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, const BindingFactory& makeBinding,
               const std::string& backgroundPath, QWidget* owner)
    : QMainWindow(owner), dialogs_(dialogs)
{
    // Before the background is read, which may be any of their formats.
    RegisterQtPictureReaders();
    BuildForm();
    ArrangeControls();
    CentreOnScreen();

    binding_ = makeBinding ? makeBinding(*PerspectiveSurface)
                           : std::make_unique<QtGLBinding>(*PerspectiveSurface);
    // A failed set-up has shown its box; the window goes on without a view.
    if (SetupRenderContext(View, *binding_, dialogs_)) {
        EnableLightingAndTexturing();
        // The first frame is drawn before the window is first shown and laid
        // out by the window system, so the projection is set here already.
        ReshapeToView();
    } else {
        // Nothing will ever be drawn on the native surface: hidden, it no
        // longer covers the panel, which shows its own grey face and bevel
        // and takes the mouse itself.
        PerspectiveContainer->hide();
        Perspective->installEventFilter(this);
    }

    const std::string error = LoadTextureSlot(Slots, backgroundPath, BackgroundSlot, View);
    if (!error.empty()) {
        dialogs_.ShowMessageBox(QApplication::activeWindow(), QStringLiteral("Error"),
                                QString::fromLocal8Bit(error), MessageIcon::None);
        startupFailed_ = true;
        return;
    }
    BackgroundFileName = backgroundPath;

    RenderFrame();

    ConnectHandlers();
}

TForm1::~TForm1()
{
    FormDestroy();
}

void TForm1::BuildForm()
{
    InstallFormAccessibility();
    setWindowTitle(QStringLiteral("Velloria"));
    setFont(FormFont());
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::WindowText, Qt::black);
    setPalette(windowPalette);

    BuildMenu();
    auto* client = new QWidget(this);
    setCentralWidget(client);

    const int menuHeight = menuBar()->sizeHint().height();
    resize(DesignClientWidth, DesignClientHeight + menuHeight);
    setMinimumSize(MinimumOuterWidth - DesignFrameWidth,
                   MinimumOuterHeight - DesignFrameHeight + menuHeight);

    ToolBar = MakePanel(client, QFrame::Raised, "ToolBar");
    ToolBar->setGeometry(0, 0, 536, 41);
    ToolBar->setAccessibleName(QStringLiteral("Toolbar"));
    RotBut = new QToolButton(ToolBar);
    RotBut->setObjectName(QStringLiteral("RotBut"));
    RotBut->setGeometry(3, 3, 32, 32);
    RotBut->setAutoRaise(true);
    RotBut->setIcon(QIcon(RotateButtonPixmap()));
    RotBut->setIconSize(QSize(30, 30));
    RotBut->setToolTip(QStringLiteral("Rotate"));
    // No caption: the name is the hint's word.
    RotBut->setAccessibleName(RotBut->toolTip());
    RotBut->setAccessibleDescription(RotBut->toolTip());
    // A flat tool button: reached by the mouse only, never a tab stop.
    RotBut->setFocusPolicy(Qt::NoFocus);

    Perspective = MakePanel(client, QFrame::Sunken, "Perspective");
    Perspective->setGeometry(185, 41, 129, 40);
    QPalette grey = Perspective->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    Perspective->setPalette(grey);
    Perspective->setCursor(Qt::CrossCursor);
    Perspective->setAccessibleName(QStringLiteral("Preview"));
    PerspectiveSurface = new ViewSurface;
    PerspectiveContainer = QWidget::createWindowContainer(PerspectiveSurface, Perspective);
    PerspectiveContainer->setObjectName(QStringLiteral("PerspectiveView"));
    PerspectiveContainer->setAccessibleName(Perspective->accessibleName());
    // A panel takes no focus: a click on the view must leave the keyboard
    // with the control that had it, not with the native surface.
    PerspectiveSurface->setFlag(Qt::WindowDoesNotAcceptFocus);
    PerspectiveContainer->setFocusPolicy(Qt::NoFocus);
    PerspectiveContainer->setGeometry(Perspective->contentsRect());

    Oldalpanel = MakePanel(client, QFrame::Raised, "Oldalpanel");
    Oldalpanel->setGeometry(288, 41, 191, 512);
    Tab = new QTabBar(Oldalpanel);
    Tab->setObjectName(QStringLiteral("Tab"));
    Tab->addTab(QStringLiteral("Editor"));
    Tab->addTab(QStringLiteral("Output"));
    Tab->setCurrentIndex(0);
    Tab->setDrawBase(false);
    Tab->setExpanding(false);
    Tab->setCursor(Qt::PointingHandCursor);
    // Flat buttons with white captions; the one under the mouse lights up.
    Tab->setStyleSheet(QStringLiteral(
        "QTabBar::tab { color: white; background: #707070; border: 1px solid #505050;"
        " padding: 2px 8px; margin: 2px 1px; }"
        "QTabBar::tab:selected { background: #404040; }"
        "QTabBar::tab:hover:!selected { background: #8c8c8c; }"
        // The focus shows on the selected tab, as a tab control marks it.
        "QTabBar::tab:selected:focus { border: 1px dotted white; }"));

    Surface = MakePanel(Oldalpanel, QFrame::Plain, "Surface");
    Surface->setFrameStyle(QFrame::NoFrame);
    Surface->setAccessibleName(Tab->tabText(0));
    out = MakePanel(Oldalpanel, QFrame::Raised, "out");
    out->setAccessibleName(Tab->tabText(1));
    BuildEditorPage();
    BuildOutputPage();
    out->hide();
    out->setEnabled(false);

    Infopanel = MakePanel(client, QFrame::Raised, "Infopanel");
    Infopanel->setGeometry(0, 288, 585, 41);
    Infopanel->setAccessibleName(QStringLiteral("Status line"));
    Label2 = MakeLabel(Infopanel, "Label2", "", QPoint(653, 12));
    Label2->resize(300, Label2->height());
    LoadProgress = new QProgressBar(Infopanel);
    LoadProgress->setObjectName(QStringLiteral("LoadProgress"));
    LoadProgress->setAccessibleName(QStringLiteral("Loading progress"));
    LoadProgress->setRange(0, 100);
    LoadProgress->setGeometry(473, 12, 170, 17);
    LoadProgress->hide();

    Loader = new PictureLoader(
        Slots, [this] { return binding_ ? binding_->CreateSharedContext() : nullptr; },
        [this] { return MakeViewCurrent(); }, this);
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(LoadProgressIntervalMs);
    cancelLoads_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelLoads_->setEnabled(false);

    SetTabOrder();
}

void TForm1::BuildEditorPage()
{
    BezBut = MakeButton(Surface, "BezBut", "&Draw", QRect(27, 16, 124, 24), "draw the sene");
    BezBut->setDefault(true);
    Button1 =
        MakeButton(Surface, "Button1", "&Material Picture", QRect(28, 48, 122, 25), "load texture");
    Button1->setEnabled(false);

    material = new QGroupBox(QStringLiteral("Material"), Surface);
    material->setObjectName(QStringLiteral("material"));
    material->setGeometry(10, 80, 157, 65);
    material->setToolTip(QStringLiteral("set material properties"));
    material->setAccessibleName(material->title());
    material->setAccessibleDescription(material->toolTip());
    auto* items = new QVBoxLayout(material);
    items->setContentsMargins(8, 2, 8, 2);
    items->setSpacing(0);
    materialItems = new QButtonGroup(material);
    for (const char* caption : {"Picture", "Single Color"}) {
        auto* item = new QRadioButton(QString::fromLatin1(caption), material);
        items->addWidget(item);
        materialItems->addButton(item, int(materialItems->buttons().size()));
    }
    materialItems->button(SingleColorItem)->setChecked(true);
    TabToCheckedItem(*materialItems);

    Panel1 = MakeSwatch(Surface, "Panel1", QRect(131, 117, 25, 25), MaterialSwatchStartColor,
                        "select color", "Material colour");
    Check1 = MakeCheckBox(Surface, "Check1", "3D/2D view", QRect(40, 160, 97, 17),
                          "switch between views", true);
    Label1 = MakeLabel(Surface, "Label1", "Specular factor", QPoint(16, 192));

    track = new QSlider(Qt::Horizontal, Surface);
    // Before any change of value, which makes Qt describe the track.
    AnnounceShininess(*track);
    track->setObjectName(QStringLiteral("track"));
    track->setGeometry(16, 208, 150, 33);
    track->setRange(TrackMinimum, TrackMaximum);
    track->setValue(TrackStartPosition);
    track->setTickPosition(QSlider::TicksBelow);
    track->setTickInterval(127);
    track->setToolTip(QStringLiteral("specular exponent level"));
    track->setAccessibleName(Label1->accessibleName());
    track->setAccessibleDescription(track->toolTip());

    Label3 = new QLabel(QStringLiteral("    Color of specular factor:"), Surface);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(13, 248, 112, 28);
    Label3->setWordWrap(true);
    Label3->setAccessibleName(Label3->text().trimmed());
    Panel2 = MakeSwatch(Surface, "Panel2", QRect(131, 251, 25, 25), SpecularSwatchStartColor,
                        "set color", "Specular colour");

    Check2 = MakeCheckBox(Surface, "Check2", "Glass", QRect(16, 296, 97, 17),
                          "glass property of material", false);
    CheckBox1 = MakeCheckBox(Surface, "CheckBox1", "Switch to sphere", QRect(16, 320, 153, 17),
                             "use sphere for material setup", false);
    CheckBox2 = MakeCheckBox(Surface, "CheckBox2", "Enviroment mapping", QRect(16, 344, 153, 17),
                             "refelection map", false);
    CheckBox2->setEnabled(false);
    Button2 = MakeButton(Surface, "Button2", "&Background pic.", QRect(28, 392, 122, 25),
                         "change background");
}

void TForm1::BuildOutputPage()
{
    Memo1 = new QPlainTextEdit(out);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Material properties"));
    Memo1->setGeometry(2, 4, 172, 189);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Button3 = MakeButton(out, "Button3", "&Get properties", QRect(36, 208, 105, 25), "");
    Button3->setToolTip(QString());

    BuildExporters();
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TForm1::BuildExporters()
{
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    };
    for (const Exporter& exporter : MemoExporters()) {
        QAction* action = nullptr;
        if (exporter.GroupId.empty()) {
            action = new QAction(text(exporter.Caption), Memo1);
            memoEntries_.append(action);
        } else {
            auto* group = Memo1->findChild<QMenu*>(text(exporter.GroupId));
            if (group == nullptr) {
                group = new QMenu(text(exporter.Group), Memo1);
                group->setObjectName(text(exporter.GroupId));
                memoEntries_.append(group->menuAction());
            }
            action = group->addAction(text(exporter.Caption));
        }
        action->setObjectName(text(exporter.Id));
        if (!exporter.Shortcut.empty()) {
            action->setShortcut(QKeySequence(text(exporter.Shortcut), QKeySequence::PortableText));
            action->setShortcutContext(Qt::WidgetShortcut);
            Memo1->addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, generate = exporter.Generate] {
            QGuiApplication::clipboard()->setText(QString::fromStdString(generate(CurrentLook())));
        });
    }
    CopyAsCode = Memo1->findChild<QAction*>(QStringLiteral("CopyAsCode"));
    CopyAsGlsl = Memo1->findChild<QMenu*>(QStringLiteral("CopyAsGlsl"));
    CopyAsGlsl120 = Memo1->findChild<QAction*>(QStringLiteral("CopyAsGlsl120"));
    CopyAsGlsl330 = Memo1->findChild<QAction*>(QStringLiteral("CopyAsGlsl330"));
    CopyAsGlslEs300 = Memo1->findChild<QAction*>(QStringLiteral("CopyAsGlslEs300"));
}

void TForm1::BuildMenu()
{
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    // The captions carry no mnemonic, so the menu is reached as on other
    // desktop programs on Linux.
    MenuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    OpenLook1 = File1->addAction(QStringLiteral("Open Look..."));
    OpenLook1->setObjectName(QStringLiteral("OpenLook1"));
    OpenLook1->setShortcut(QKeySequence::Open);
    SaveLook1 = File1->addAction(QStringLiteral("Save Look..."));
    SaveLook1->setObjectName(QStringLiteral("SaveLook1"));
    SaveLook1->setShortcut(QKeySequence::Save);
    File1->addSeparator();
    SavePicture1 = File1->addAction(QStringLiteral("Save Picture..."));
    SavePicture1->setObjectName(QStringLiteral("SavePicture1"));
    CopyPicture1 = File1->addAction(QStringLiteral("Copy Picture"));
    CopyPicture1->setObjectName(QStringLiteral("CopyPicture1"));
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("&Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    About1 = menuBar()->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
}

void TForm1::SetTabOrder()
{
    // The tab strip, the editor page, then the output page. Both radio items
    // stand in the chain; only the checked one takes Tab (TabToCheckedItem).
    const QList<QWidget*> chain = {Tab,
                                   BezBut,
                                   Button1,
                                   Check1,
                                   materialItems->button(PictureItem),
                                   materialItems->button(SingleColorItem),
                                   Panel1,
                                   track,
                                   Check2,
                                   CheckBox1,
                                   Panel2,
                                   Button2,
                                   CheckBox2,
                                   Memo1,
                                   Button3};
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The first control of the window's order that takes focus: the panels
    // before the side panel hold none (the rotate button takes no focus).
    Tab->setFocus();
}

void TForm1::ConnectHandlers()
{
    connect(Tab, &QTabBar::currentChanged, this, &TForm1::TabChange);
    connect(OpenLook1, &QAction::triggered, this, &TForm1::OpenLook1Click);
    connect(SaveLook1, &QAction::triggered, this, &TForm1::SaveLook1Click);
    connect(SavePicture1, &QAction::triggered, this, &TForm1::SavePicture1Click);
    connect(CopyPicture1, &QAction::triggered, this, &TForm1::CopyPicture1Click);
    connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(MenuKey, &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(File1->menuAction()); });
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);

    connect(Loader, &PictureLoader::Finished, this, &TForm1::PictureLoaded);
    connect(progressTimer_, &QTimer::timeout, this, &TForm1::ShowLoadProgress);
    connect(cancelLoads_, &QShortcut::activated, this, &TForm1::CancelPictureLoads);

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

int TForm1::MaterialItemIndex() const
{
    return materialItems->checkedId();
}

// ---- Layout, window and menu ----

void TForm1::ArrangeControls()
{
    // Qt's client-area measure: W and H of the design's outer frame are the
    // client size plus the frame the design counted (see DesignFrameWidth).
    const int W = width() + DesignFrameWidth;
    const int H = height() - menuBar()->sizeHint().height() + DesignFrameHeight;

    ToolBar->resize(W - 8, ToolBar->height());
    Infopanel->resize(W - 8, Infopanel->height());
    const int viewHeight = H - ToolBar->height() - Infopanel->height() - 48;
    Perspective->resize(Perspective->width(), viewHeight);
    Oldalpanel->resize(Oldalpanel->width(), viewHeight);
    Perspective->move(0, Perspective->y());
    const int V = W - 9 - Oldalpanel->width();
    Perspective->resize(V, Perspective->height());
    Oldalpanel->move(V + 2, Oldalpanel->y());
    Infopanel->move(Infopanel->x(), H - 89);
    Label2->move(V + 52, Label2->y());
    LoadProgress->move(Label2->x() - 10 - LoadProgress->width(), LoadProgress->y());

    PerspectiveContainer->setGeometry(Perspective->contentsRect());
    FitTabPages();
}

void TForm1::FitTabPages()
{
    const QRect inside = Oldalpanel->contentsRect();
    Tab->setGeometry(inside.x(), inside.y(), inside.width(), Tab->sizeHint().height());
    const QRect page(inside.x(), Tab->geometry().bottom() + 1, inside.width(),
                     inside.bottom() - Tab->geometry().bottom());
    Surface->setGeometry(page);
    out->setGeometry(page);
}

QSize TForm1::ViewPixelSize() const
{
    const qreal ratio = PerspectiveContainer->devicePixelRatioF();
    const QSize logical = Perspective->contentsRect().size();
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

void TForm1::ReshapeToView()
{
    reshapedPixels_ = ViewPixelSize();
    ReshapeView(reshapedPixels_.width(), reshapedPixels_.height());
}

void TForm1::FormResize()
{
    ArrangeControls();
    if (MakeViewCurrent())
        ReshapeToView();
    RenderFrame();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect display = screen->geometry();
    const QSize outer = frameGeometry().size();
    move(display.x() + (display.width() - outer.width()) / 2,
         display.y() + (display.height() - outer.height()) / 2);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
        windowHandle() != nullptr) {
        topLevelExposed_ = false;
        windowHandle()->installEventFilter(this);
        nudgesLeft_ = 50;
        QTimer::singleShot(100, this, &TForm1::ExposeEmbeddedView);
    }
    if (centredWithFrame_)
        return;
    centredWithFrame_ = true;
    // The window manager tells the size of its frame only some time after
    // the window is first shown; centre again once it is known.
    auto* wait = new QTimer(this);
    wait->setInterval(20);
    connect(wait, &QTimer::timeout, this, [this, wait, tries = 0]() mutable {
        if (frameGeometry().size() != size())
            CentreOnScreen();
        if (frameGeometry().size() != size() || ++tries >= 25)
            wait->deleteLater();
    });
    wait->start();
}

void TForm1::FormDestroy()
{
    // A load still running ends here: its worker stops at its next row and
    // the texture it was uploading is deleted while the context exists.
    // Shutting down again finds nothing running.
    Loader->Shutdown();
    // Releasing again finds nothing held and does nothing.
    ReleaseRenderContext(View, dialogs_);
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
                            QStringLiteral("Velloria\n\n"
                                           "Previews OpenGL fixed-function materials: a picture "
                                           "or a single colour, a specular colour and exponent, "
                                           "glass and sphere-map reflection, on a slab or a "
                                           "sphere lit by one spotlight."),
                            MessageIcon::Information);
}

void TForm1::ExposeEmbeddedView()
{
    if (PerspectiveContainer->isHidden() || PerspectiveSurface->isExposed())
        return;
    if (windowHandle() != nullptr && windowHandle()->isExposed()) {
        // Any change will do; the container puts the window back in its place.
        const QRect place = PerspectiveSurface->geometry();
        PerspectiveSurface->setGeometry(place.adjusted(0, 0, 0, 1));
        PerspectiveSurface->setGeometry(place);
    }
    // A nudge made while the compositor is late with the window's frame
    // exposes nothing, and the window's own expose can come before the
    // nudge could count: a few more follow until the view is exposed.
    if (nudgesLeft_ > 0) {
        --nudgesLeft_;
        QTimer::singleShot(100, this, &TForm1::ExposeEmbeddedView);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        // Only when the window comes on screen: Qt's Wayland plugin also
        // hides it, and shows it again, whenever the compositor is late with
        // a frame, and a nudge for every expose then feeds a busy compositor
        // more frames than it takes. Posted, so that the top-level counts as
        // exposed when the view's geometry changes.
        const bool exposed = windowHandle()->isExposed();
        if (exposed && !topLevelExposed_) {
            nudgesLeft_ = 20;
            QTimer::singleShot(0, this, &TForm1::ExposeEmbeddedView);
        }
        topLevelExposed_ = exposed;
        return QMainWindow::eventFilter(watched, event);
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

MaterialLook TForm1::CurrentLook() const
{
    return {*this, MaterialItemIndex(), Check2->isChecked(), track->value(), GlassBlend};
}

void TForm1::RenderFrame()
{
    View3D = Check1->isChecked();
    Shininess = ShininessFromTrack(track->value());
    // A frame drawn while the view is not on screen would never be seen; the
    // view draws the current state when it is exposed.
    if (!PerspectiveSurface->isExposed() || !MakeViewCurrent())
        return;
    // A new screen scale changes the view's device pixels but not its size
    // in the window, so no resize tells of it (a window moved to another
    // monitor).
    if (ViewPixelSize() != reshapedPixels_)
        ReshapeToView();
    ::RenderFrame({CurrentLook(), Slots}, View);
}

bool TForm1::MakeViewCurrent()
{
    if (!View.Ready())
        return false;
    if (View.ViewWindow->MakeCurrent()) {
        activationFailureShown_ = false;
        return true;
    }
    // Once, not for every frame of a drag.
    if (!activationFailureShown_) {
        activationFailureShown_ = true;
        dialogs_.ShowMessageBox(nullptr, QStringLiteral("ERROR"),
                                QStringLiteral("Can't Activate The GL Rendering Context."),
                                MessageIcon::Warning);
    }
    return false;
}

// ---- Editing commands ----

void TForm1::BezButClick()
{
    RenderFrame();
}

void TForm1::materialClick()
{
    GlassBlend = GlassBlendFor(MaterialItemIndex());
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

bool TForm1::ChoosePictureFile(const QString& title, std::string& path)
{
    const std::optional<QString> chosen =
        dialogs_.ChoosePicture(this, title, PictureDialogFilter(), PictureDialogDirectory());
    if (!chosen)
        return false;
    path = QFile::encodeName(*chosen).toStdString();
    return true;
}

void TForm1::LoadPicture(const std::string& path, int slot, bool droppedMaterial)
{
    // The latest load of a slot wins, and with it what it was for.
    if (slot == MaterialSlot)
        materialDropPending_ = droppedMaterial;
    if (!PictureLoading())
        statusBeforeLoads_ = Label2->text();
    Label2->setText(QStringLiteral("Loading texture ..."));
    if (!View.Ready()) {
        // Without a view there is nothing to upload, but the file is still
        // read and checked.
        PictureLoaded(slot, path, LoadTextureSlot(Slots, path, slot, View));
        return;
    }
    Loader->Start(slot, path, LargestTextureSide());
    cancelLoads_->setEnabled(true);
    if (!progressTimer_->isActive()) {
        LoadProgress->setValue(0);
        progressTimer_->start();
    }
    loadStarted_.start();
}

bool TForm1::PictureLoading() const
{
    return Loader->Busy();
}

void TForm1::ShowLoadProgress()
{
    if (!PictureLoading()) {
        progressTimer_->stop();
        LoadProgress->hide();
        return;
    }
    LoadProgress->setValue(int(Loader->Progress() * 100.0));
    if (loadStarted_.elapsed() >= LoadProgressDelayMs)
        LoadProgress->show();
}

void TForm1::PictureLoaded(int slot, const std::string& path, const std::string& error)
{
    const bool dropped = slot == MaterialSlot && std::exchange(materialDropPending_, false);
    if (!PictureLoading()) {
        cancelLoads_->setEnabled(false);
        ShowLoadProgress();
    }
    if (!error.empty()) {
        ShowLoadError(error);
        return;
    }
    // Named in the report only once it is the picture shown.
    if (slot == MaterialSlot)
        PictureFileName = path;
    // Whichever command loaded it, a look saved now names this background.
    if (slot == BackgroundSlot)
        BackgroundFileName = path;
    if (dropped) {
        // As the first choice of "Picture" but with the picture already
        // given: no dialog now, nor on a later choice.
        FirstPictureChoice = false;
        if (MaterialItemIndex() != PictureItem) {
            // materialClick follows and redraws.
            materialItems->button(PictureItem)->setChecked(true);
            return;
        }
    }
    RenderFrame();
}

void TForm1::ShowLoadError(const std::string& error)
{
    dialogs_.ShowMessageBox(QApplication::activeWindow(), QStringLiteral("Error"),
                            QString::fromLocal8Bit(error), MessageIcon::None);
}

void TForm1::CancelPictureLoads()
{
    if (!PictureLoading())
        return;
    DropPictureLoads();
    Label2->setText(statusBeforeLoads_);
}

void TForm1::DropPictureLoads()
{
    Loader->CancelAll();
    cancelLoads_->setEnabled(false);
    ShowLoadProgress();
}

void TForm1::Button1Click()
{
    std::string path;
    if (!ChoosePictureFile(QStringLiteral("Select material texture ."), path))
        return;
    LoadPicture(path, MaterialSlot);
}

void TForm1::DropMaterialPicture(const std::string& path)
{
    LoadPicture(path, MaterialSlot, true);
}

void TForm1::DropBackgroundPicture(const std::string& path)
{
    LoadPicture(path, BackgroundSlot);
}

void TForm1::Button2Click()
{
    std::string path;
    if (!ChoosePictureFile(QStringLiteral("Select background texture ."), path))
        return;
    LoadPicture(path, BackgroundSlot);
}

void TForm1::ChooseSwatchColor(ColorSwatch& swatch, int32_t& red, int32_t& green, int32_t& blue)
{
    if (const std::optional<uint32_t> chosen = dialogs_.ChooseColor(this, cdColor)) {
        cdColor = *chosen;
        swatch.SetColor(*chosen);
        SplitColor(*chosen, red, green, blue);
    }
    // Redrawn also when the dialog was cancelled.
    RenderFrame();
}

void TForm1::Panel1Click()
{
    ChooseSwatchColor(*Panel1, MaterialRed, MaterialGreen, MaterialBlue);
}

void TForm1::Panel2Click()
{
    ChooseSwatchColor(*Panel2, SpecularRed, SpecularGreen, SpecularBlue);
}

void TForm1::trackChange()
{
    RenderFrame();
}

void TForm1::Check1Click()
{
    if (MakeViewCurrent())
        CullForViewMode(Check1->isChecked());
    RenderFrame();
}

void TForm1::Check2Click()
{
    RenderFrame();
}

void TForm1::CheckBox1Click()
{
    SphereMode = CheckBox1->isChecked();
    RenderFrame();
}

void TForm1::CheckBox2Click()
{
    EnvMapping = CheckBox2->isChecked();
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

void TForm1::PerspectiveMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!(RotateMode && MouseHeld))
        return;
    Label2->setText(QStringLiteral("Rotating ..."));
    const int dx = x - LastMouseX;
    const int dy = y - LastMouseY;
    LastMouseX = x;
    LastMouseY = y;
    if (MakeViewCurrent())
        RotateModelView(dx, dy);
    RenderFrame();
}

void TForm1::PerspectiveMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    MouseHeld = false;
}

// ---- The properties report ----

void TForm1::Button3Click()
{
    Memo1->clear();
    WriteMaterialReport();
}

void TForm1::WriteMaterialReport()
{
    for (const std::string& line : MaterialReportLines(CurrentLook()))
        AddReportLine(QFile::decodeName(QByteArray::fromStdString(line)));
}

void TForm1::AddReportLine(const QString& text)
{
    Memo1->appendPlainText(text);
}

QMenu* TForm1::MakeMemoMenu()
{
    QMenu* menu = Memo1->createStandardContextMenu();
    menu->addSeparator();
    menu->addActions(memoEntries_);
    return menu;
}
