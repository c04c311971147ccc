// The program keeps nothing between runs: Qt's file dialog, which writes its
// last folder and history into the user's settings when it closes, writes
// them only into the run's own folder while the program's dialogs live.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ui/dialogs/QtDialogs.h"

namespace {

// Closes the next modal dialog as soon as it is up, as a user pressing
// Cancel would.
void CancelNextDialog()
{
    auto* wait = new QTimer(qApp);
    wait->setInterval(10);
    QObject::connect(wait, &QTimer::timeout, qApp, [wait] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            wait->deleteLater();
        }
    });
    wait->start();
}

QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

}  // namespace

class FileDialogMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void dialogsOfTheProgramLeaveNoSettings();
};

void FileDialogMemoryTest::dialogsOfTheProgramLeaveNoSettings()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!config.isEmpty());
    {
        QtDialogs dialogs;
        CancelNextDialog();
        QCOMPARE(dialogs.ChooseFileToSave(nullptr, QStringLiteral("Save Picture"),
                                          QStringLiteral("PNG pictures (*.png)|*.png"),
                                          QDir(config).filePath(QStringLiteral("view.png"))),
                 std::optional<QString>());
        CancelNextDialog();
        QCOMPARE(dialogs.ChooseFileToOpen(nullptr, QStringLiteral("Open Look"),
                                          QStringLiteral("Velloria looks (*.json)|*.json"), config),
                 std::optional<QString>());
    }
    QCOMPARE(FilesUnder(config), QStringList());
}

int main(int argc, char** argv)
{
    // The user's settings of this test go to a folder of its own, looked at
    // afterwards.
    QTemporaryDir config;
    if (!config.isValid())
        return 2;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication application(argc, argv);
    FileDialogMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileDialogMemoryTest.moc"
