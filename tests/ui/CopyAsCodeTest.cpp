// The memo's "Copy as OpenGL code" and the live shininess readout.
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include "tests/ui/FormFixture.h"
#include "ui/ShininessReadout.h"

// Each test builds a FormFixture of its own, so what one clicks does not reach the next. The
// clipboard belongs to the whole application and does carry over between them.
class CopyAsCodeTest : public QObject {
    Q_OBJECT

private slots:
    void memoMenuKeepsTheStandardCommands();
    void copiesTheCallsOfTheCurrentLook();
    void shortcutCopiesWhenTheMemoHasTheFocus();
    void readoutTellsExponentAndHalfAngle_data();
    void readoutTellsExponentAndHalfAngle();
};

void CopyAsCodeTest::memoMenuKeepsTheStandardCommands()
{
    FormFixture f;
    std::unique_ptr<QMenu> menu(f.form->MakeMemoMenu());
    QStringList texts;
    // Cuts an action's text down to its bare name: a mnemonic's ampersand goes, and so does a
    // shortcut written after a tab, so "&Copy\tCtrl+C" is compared as "Copy".
    for (QAction* action : menu->actions())
        texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("Copy")), qPrintable(texts.join(',')));
    QVERIFY2(texts.contains(QStringLiteral("Select All")), qPrintable(texts.join(',')));
    QVERIFY2(texts.contains(QStringLiteral("Copy as OpenGL code")), qPrintable(texts.join(',')));
}

void CopyAsCodeTest::copiesTheCallsOfTheCurrentLook()
{
    FormFixture f;
    TForm1& form = *f.form;
    form.materialItems->button(PictureItem)->click();
    form.Check2->click();
    // The slider runs against the exponent: position 0 stands for 128, which is the value looked
    // for in the copied glMaterialf call.
    form.track->setValue(0);
    form.CopyAsCode->trigger();
    const QString code = QGuiApplication::clipboard()->text();
    QVERIFY2(code.contains(QStringLiteral("glBlendFunc(GL_ONE, GL_ONE);")), qPrintable(code));
    QVERIFY(code.contains(QStringLiteral("glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);")));
    // The report itself is left as it was.
    QCOMPARE(form.Memo1->toPlainText(), QString());
}

void CopyAsCodeTest::shortcutCopiesWhenTheMemoHasTheFocus()
{
    FormFixture f;
    TForm1& form = *f.form;
    // A known text goes in first, so that a match below can only come from the key press and not
    // from an earlier test's copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form.Tab->setCurrentIndex(1);
    form.activateWindow();
    // The memo can take the keyboard focus only in an active window, so activation is waited for
    // before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Memo1->setFocus();
    QTRY_VERIFY(form.Memo1->hasFocus());
    QTest::keyClick(form.Memo1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(
        QGuiApplication::clipboard()->text().contains(QStringLiteral("glEnable(GL_LIGHT1);")));
}

void CopyAsCodeTest::readoutTellsExponentAndHalfAngle_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    // The exponent is 128 less the position, and the angle is where the cosine raised to it falls
    // to one half. At position 127 the exponent is 1, and the cosine of 60 degrees is 0.5.
    QTest::newRow("left end") << 0
                              << QStringLiteral("GL_SHININESS 128: half brightness at 6.0\u00B0");
    QTest::newRow("start") << 10
                           << QStringLiteral("GL_SHININESS 118: half brightness at 6.2\u00B0");
    QTest::newRow("right end") << 127
                               << QStringLiteral("GL_SHININESS 1: half brightness at 60.0\u00B0");
}

void CopyAsCodeTest::readoutTellsExponentAndHalfAngle()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QCOMPARE(ShininessReadoutText(position), text);
    FormFixture f;
    QCOMPARE(f.form->track->toolTip(), QStringLiteral("specular exponent level"));
}

QTEST_MAIN(CopyAsCodeTest)
#include "CopyAsCodeTest.moc"
