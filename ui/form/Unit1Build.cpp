#include "ui/form/Unit1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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

#include "ui/form/ColorSwatch.h"
#include "ui/form/FormAccessibility.h"
#include "ui/form/RotateButtonPicture.h"
#include "ui/form/ShininessReadout.h"
#include "ui/view/ViewSurface.h"

// The form built at the design's places: its controls, pages, menus and
// tab order, arranged for the window's size.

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

    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TForm1::BuildMenu()
{
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    // "File" and "About" keep their captions without a mnemonic: F10 opens
    // File, and the arrows go on to About. Each item of File has its letter.
    MenuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    OpenLook1 = File1->addAction(QStringLiteral("&Open Look..."));
    OpenLook1->setObjectName(QStringLiteral("OpenLook1"));
    OpenLook1->setShortcut(QKeySequence::Open);
    SaveLook1 = File1->addAction(QStringLiteral("&Save Look..."));
    SaveLook1->setObjectName(QStringLiteral("SaveLook1"));
    SaveLook1->setShortcut(QKeySequence::Save);
    File1->addSeparator();
    SavePicture1 = File1->addAction(QStringLiteral("Save &Picture..."));
    SavePicture1->setObjectName(QStringLiteral("SavePicture1"));
    SavePicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // In the memo the same keys copy the OpenGL code (eventFilter).
    CopyPicture1 = File1->addAction(QStringLiteral("&Copy Picture"));
    CopyPicture1->setObjectName(QStringLiteral("CopyPicture1"));
    CopyPicture1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    SaveMaterialMtl1 = File1->addAction(QStringLiteral("Save &Material as MTL..."));
    SaveMaterialMtl1->setObjectName(QStringLiteral("SaveMaterialMtl1"));
    ExportWebPage1 = File1->addAction(QStringLiteral("Export &Web Page..."));
    ExportWebPage1->setObjectName(QStringLiteral("ExportWebPage1"));
    File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("&Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    About1 = menuBar()->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    BuildMaterialMenus();
    BuildModelMenu();
    BuildViewMenu();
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

void TForm1::CentreOnceFramed()
{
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
