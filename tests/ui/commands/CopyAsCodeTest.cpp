// The memo's "Copy as OpenGL code" and "Copy as GLSL", and the live
// shininess readout.
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include "tests/ui/FormFixture.h"
#include "ui/form/ShininessReadout.h"

namespace {

// Ctrl+Shift+`key` in the memo, shown on its page and with the focus, over
// a clipboard that holds something else.
void PressInTheFocusedMemo(FormFixture& f, Qt::Key key)
{
    TForm1& form = *f.form;
    // Replaces whatever an earlier test copied, so that a match afterwards has to come from this
    // key press.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form.Tab->setCurrentIndex(1);
    form.activateWindow();
    // QVERIFY and QTRY_VERIFY return from this helper only, not from the test that called it.
    // Callers have to ask currentTestFailed() before they go on.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Memo1->setFocus();
    QTRY_VERIFY(form.Memo1->hasFocus());
    QTest::keyClick(form.Memo1, key, Qt::ControlModifier | Qt::ShiftModifier);
}

}  // namespace

// Each test works on a FormFixture of its own, while the clipboard is shared by the whole
// application. The tests for the two shortcuts go through PressInTheFocusedMemo; those for the
// copied text trigger the actions directly, and so need no active window.
class CopyAsCodeTest : public QObject {
    Q_OBJECT

private slots:
    void memoMenuKeepsTheStandardCommands();
    void copiesTheCallsOfTheCurrentLook();
    void shortcutCopiesWhenTheMemoHasTheFocus();
    void memoMenuOffersTheGlslVariants();
    void copiesTheShadersOfTheCurrentLook_data();
    void copiesTheShadersOfTheCurrentLook();
    void glslShortcutCopiesTheGlsl120Shaders();
    void readoutTellsExponentAndHalfAngle_data();
    void readoutTellsExponentAndHalfAngle();
    void readoutFollowsTheDraggedThumb();
};

void CopyAsCodeTest::memoMenuKeepsTheStandardCommands()
{
    FormFixture f;
    std::unique_ptr<QMenu> menu(f.form->MakeMemoMenu());
    QStringList texts;
    // Leaves the bare command name, without the mnemonic's ampersand or a shortcut that follows a
    // tab: "Select &All\tCtrl+A" becomes "Select All".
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
    // The left end of the slider is the highest exponent, 128, as the glMaterialf line below
    // expects.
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
    PressInTheFocusedMemo(f, Qt::Key_C);
    // A failure inside the helper has ended only the helper. Without this return the test would go
    // on to wait for a copy that no key press asked for.
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(
        QGuiApplication::clipboard()->text().contains(QStringLiteral("glEnable(GL_LIGHT1);")));
}

void CopyAsCodeTest::memoMenuOffersTheGlslVariants()
{
    FormFixture f;
    std::unique_ptr<QMenu> menu(f.form->MakeMemoMenu());
    const QList<QAction*> actions = menu->actions();
    // -1 stands for not found. The check of `code` has to come before the comparison of positions:
    // with both entries missing, `code + 1` would be 0.
    qsizetype code = -1;
    qsizetype glsl = -1;
    QAction* glslAction = nullptr;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString text = actions[i]->text().remove(QLatin1Char('&'));
        if (text == QStringLiteral("Copy as OpenGL code"))
            code = i;
        if (text == QStringLiteral("Copy as GLSL")) {
            glsl = i;
            glslAction = actions[i];
        }
    }
    QVERIFY(code >= 0);
    // The GLSL entry has to sit directly below the OpenGL one, with no separator between them,
    // since a separator is an action with an index of its own.
    QCOMPARE(glsl, code + 1);
    QMenu* submenu = glslAction != nullptr ? glslAction->menu() : nullptr;
    if (submenu == nullptr) {
        QFAIL("\"Copy as GLSL\" has no submenu");
        return;  // QFAIL returns; said again for the static checks
    }
    QStringList variants;
    for (QAction* action : submenu->actions())
        variants << action->text();
    // The order counts as well as the names: copiesTheShadersOfTheCurrentLook picks its variants
    // by index, 0 to 2.
    QCOMPARE(variants, (QStringList{QStringLiteral("GLSL 1.20 (OpenGL 2.1)"),
                                    QStringLiteral("GLSL 3.30 core"),
                                    QStringLiteral("GLSL ES 3.00 (WebGL 2)")}));
    // The shortcut belongs to the first variant, which is why pressing it is expected to copy GLSL
    // 1.20.
    QCOMPARE(submenu->actions().first()->shortcut(),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
}

void CopyAsCodeTest::copiesTheShadersOfTheCurrentLook_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("versionLine");
    QTest::addColumn<QString>("shininess");
    // GLSL 1.20 can read the material from OpenGL's built-in state, so its shader names that
    // state. The other two have no such built-in, and the value is expected in a comment line for
    // a uniform: 128.0, from slider position 0.
    QTest::newRow("GLSL 1.20") << 0 << QStringLiteral("#version 120\n")
                               << QStringLiteral("gl_FrontMaterial.shininess");
    QTest::newRow("GLSL 3.30 core") << 1 << QStringLiteral("#version 330 core\n")
                                    << QStringLiteral("//   materialShininess = 128.0;");
    QTest::newRow("GLSL ES 3.00") << 2 << QStringLiteral("#version 300 es\n")
                                  << QStringLiteral("//   materialShininess = 128.0;");
}

void CopyAsCodeTest::copiesTheShadersOfTheCurrentLook()
{
    QFETCH(int, variant);
    QFETCH(QString, versionLine);
    QFETCH(QString, shininess);
    FormFixture f;
    TForm1& form = *f.form;
    form.materialItems->button(PictureItem)->click();
    form.Check2->click();
    form.track->setValue(0);
    // Should the action copy nothing, this text fails the check of the first line; an earlier
    // row's shaders could have passed it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    form.CopyAsGlsl->actions().at(variant)->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.startsWith(versionLine), qPrintable(text));
    // A version line has to open a shader, so finding it twice means that two shaders were copied,
    // both for the same variant.
    QCOMPARE(text.count(versionLine), 2);
    QVERIFY2(text.contains(shininess), qPrintable(text));
    // The colours are added as in the fixed-function code, but alpha is handled apart: the factors
    // GL_ZERO and GL_ONE keep the alpha already in the frame.
    QVERIFY2(text.contains(QStringLiteral("glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("materialPicture")), qPrintable(text));
    QCOMPARE(form.Memo1->toPlainText(), QString());
}

void CopyAsCodeTest::glslShortcutCopiesTheGlsl120Shaders()
{
    FormFixture f;
    PressInTheFocusedMemo(f, Qt::Key_G);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("#version 120\n")));
}

void CopyAsCodeTest::readoutTellsExponentAndHalfAngle_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    // Position p stands for exponent 128 - p, and the angle solves cos(a)^n = 0.5. For p = 10, n
    // is 118 and the 118th root of 0.5 is about 0.9941, the cosine of 6.2 degrees.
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
    // The tooltip at rest stays the fixed text; the readout appears only while the thumb is held,
    // as the next test shows.
    QCOMPARE(f.form->track->toolTip(), QStringLiteral("specular exponent level"));
}

void CopyAsCodeTest::readoutFollowsTheDraggedThumb()
{
    FormFixture f;
    QSlider* track = f.form->track;
    QTRY_VERIFY(track->isVisible());
    // Taken once the slider is visible, as the thumb's place depends on the slider's final size.
    const QPoint thumb = TrackThumbRect(*track).center();
    // Pressing the thumb tells what its position means...
    QTest::mousePress(track, Qt::LeftButton, {}, thumb);
    // sliderPosition() is where the thumb is during a drag, whereas value() may lag behind when
    // tracking is off.
    const int pressedAt = track->sliderPosition();
    QTRY_COMPARE(QToolTip::text(), ShininessReadoutText(pressedAt));
    // ...and so does every position it is dragged to.
    const QPoint step = track->orientation() == Qt::Horizontal ? QPoint(track->width() / 4, 0)
                                                               : QPoint(0, track->height() / 4);
    QTest::mouseMove(track, thumb + step);
    // Waits for the thumb to leave its old position first. Otherwise the comparison below could
    // pass on the old position and the old text.
    QTRY_VERIFY(track->sliderPosition() != pressedAt);
    QTRY_COMPARE(QToolTip::text(), ShininessReadoutText(track->sliderPosition()));
    QTest::mouseRelease(track, Qt::LeftButton, {}, thumb + step);
}

QTEST_MAIN(CopyAsCodeTest)
#include "CopyAsCodeTest.moc"
