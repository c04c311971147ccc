// What the main window loads before its first frame: none of Qt's image
// format plug-ins (the background is a bitmap, read by our own decoder), and
// a menu bar whose extension button still has its icon.
#include <QFile>
#include <QImageReader>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/SampleBitmaps.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/form/Unit1.h"
#include "ui/view/ViewSurface.h"

namespace {

// The image format plug-ins mapped into this process.
QStringList MappedImagePlugins()
{
    QStringList plugins;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const QString text = QString::fromStdString(line);
        if (text.contains(QLatin1String("/imageformats/"))) {
            const QString file = text.section(QLatin1Char(' '), -1);
            if (!plugins.contains(file))
                plugins.append(file);
        }
    }
    return plugins;
}

}  // namespace

class StartupPluginsTest : public QObject {
    Q_OBJECT

private slots:
    void noImagePluginIsLoadedBeforeTheFirstFrame();
};

void StartupPluginsTest::noImagePluginIsLoadedBeforeTheFirstFrame()
{
    QVERIFY2(MappedImagePlugins().isEmpty(), "a plug-in was loaded before the window was made");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString background = dir.filePath(QStringLiteral("background.bmp"));
    {
        const std::vector<uint8_t> bytes = bmp_test::Bitmap24(64, 64);
        QFile file(background);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
                 qint64(bytes.size()));
    }

    ScriptedDialogs dialogs;
    TForm1 form(dialogs, {}, QFile::encodeName(background).toStdString());
    QVERIFY(!form.StartupFailed());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(QTest::qWaitFor([&] { return form.PerspectiveSurface->isExposed(); }, 10000));
    QVERIFY(dialogs.messages.empty());
    QVERIFY2(MappedImagePlugins().isEmpty(), qPrintable(MappedImagePlugins().join(u' ')));

    // The icon shown when the menu does not fit is drawn, not read.
    const auto* extension =
        form.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    QVERIFY(extension != nullptr);
    QVERIFY(!extension->icon().isNull());
    QVERIFY(!extension->icon().pixmap(16, 16).toImage().isNull());

    // The check sees a plug-in once Qt's readers are asked for.
    QVERIFY(!QImageReader::supportedImageFormats().isEmpty());
    QVERIFY(!MappedImagePlugins().isEmpty());
}

QTEST_MAIN(StartupPluginsTest)
#include "StartupPluginsTest.moc"
