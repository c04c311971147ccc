// The look file's text: what is written reads back as the same look, and
// every kind of bad file is refused with the message that says why. No
// window: the reader and the writer are pure.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "model/MaterialPresets.h"
#include "tests/support/LookChanges.h"
#include "ui/looks/LookFile.h"

// Checks the look file's text format by writing LookFileContents values to JSON, reading them back
// and comparing, and by feeding the reader altered files. Helpers build a few base looks; FileWith
// writes one, changes a single JSON member through Replaced and returns the new bytes, so a
// refusal can be traced to that member. Table functions ending in _data fill rows that the test of
// the same name fetches. The path tests make temporary folders, because where a picture or model
// is read from depends on which files exist. Declaring the metatype lets whole looks be table
// columns.
Q_DECLARE_METATYPE(LookFileContents)

namespace {

// The base the other looks are built on. It sets nothing that needs version 2, so it is written as
// version 1. Its colours include 0 and 255, the two ends of the allowed range, and its picture
// lies directly in /home/ana/looks, which is why the relative name is just the file name.
LookFileContents PictureSphereLook()
{
    LookFileContents file;
    Look& look = file.Settings;
    look.MaterialItem = PictureItem;
    look.MaterialColor = {0, 255, 17};
    look.SpecularColor = {255, 208, 96};
    look.TrackPosition = 89;
    look.SphereMode = true;
    look.EnvMapping = true;
    look.PictureFileName = "/home/ana/looks/tiles.bmp";
    file.MaterialRelative = QStringLiteral("tiles.bmp");
    look.BackgroundFileName = "/usr/share/velloria/data/bg.dat";
    return file;
}

// A written look with one member replaced or, with an undefined value,
// removed.
// `value` put at `path` (names, or list indexes, below `at`), or the member
// removed when it is undefined.
QJsonValue Replaced(const QJsonValue& at, QStringList path, const QJsonValue& value)
{
    // The path is taken by value, so each level shortens its own copy and the caller's list stays
    // whole. It must hold at least one name. For "surface.front.emission.2" the calls see surface,
    // front, emission and then 2, where the last one indexes a list.
    const QString name = path.takeFirst();
    // In a list the name is read as a number, and that index must already exist. Removing a member
    // is handled only in the object branch below.
    if (at.isArray()) {
        QJsonArray array = at.toArray();
        const int index = name.toInt();
        // The Qt JSON classes have value semantics, so changing a nested copy leaves its parent as
        // it was. Each level therefore stores the rebuilt child back into its own copy and returns
        // that.
        array[index] = path.isEmpty() ? value : Replaced(array.at(index), path, value);
        return array;
    }
    QJsonObject object = at.toObject();
    // Both conditions are needed: an undefined value removes something only at the last name. With
    // "materialColor.green" undefined, the first level still has green left in its path, so it
    // recurses and puts back materialColor without its green.
    if (path.isEmpty() && value.isUndefined())
        object.remove(name);
    else
        object.insert(name, path.isEmpty() ? value : Replaced(object.value(name), path, value));
    return object;
}

// Starts from text the writer itself produced, so everything except the named member is what the
// reader expects. The member is a dotted path, as in the reader's own messages. A member the look
// did not have is added, which is how "backgroundPicture.default" gets into a file that lacks it.
QByteArray FileWith(const LookFileContents& look, const QString& member, const QJsonValue& value)
{
    const QJsonValue file = QJsonDocument::fromJson(WriteLookFile(look)).object();
    return QJsonDocument(Replaced(file, member.split(QLatin1Char('.')), value).toObject()).toJson();
}

// For members that version 1 knows, and for the version number itself, since the base look is
// written as version 1.
QByteArray LookWith(const QString& member, const QJsonValue& value)
{
    return FileWith(PictureSphereLook(), member, value);
}

// A version 2 look: a preset on both sides, a directional light.
LookFileContents WholeLook()
{
    LookFileContents look = PictureSphereLook();
    // The preset alone makes the look differ from the preview's own surface, which puts a
    // "surface" member in the file.
    look.Settings.Surface = WithPreset({}, MaterialPresets()[2]);
    // Only the front gets this emission, so the two sides differ and a reader or writer that mixed
    // them up would be noticed.
    look.Settings.Surface.Front.Emission = {0.125f, 0.0f, 0.25f, 1.0f};
    // The last component is 0, which the format takes as a direction. 0.3 and -0.4 have no exact
    // binary form, so they also test that floats survive being written as decimal text.
    look.Settings.Light.Light.Position = {0.3f, -0.4f, 1.0f, 0.0f};
    look.Settings.Light.Light.Attenuation = {1.0f, 0.25f, 0.0f};
    look.Settings.Light.Model.LocalViewer = true;
    return look;
}

// For the members under "surface" and "light", which are present in the file only because
// WholeLook sets both.
QByteArray WholeLookWith(const QString& member, const QJsonValue& value)
{
    return FileWith(WholeLook(), member, value);
}

// A look drawn on a model file in a folder below the look's.
LookFileContents ModelFileLook()
{
    LookFileContents look = PictureSphereLook();
    // The sphere has to be off here: the reader refuses a file that has both "sphere": true and a
    // "model".
    look.Settings.SphereMode = false;
    look.Settings.Model = LookModel::File("/home/ana/looks/models/vase.obj");
    // Must agree with the path above as seen from /home/ana/looks; the two are set by hand and
    // nothing in this helper derives one from the other.
    look.ModelRelative = QStringLiteral("models/vase.obj");
    return look;
}

// For the "model" member and the names inside it, starting from a look whose model is a file, so
// that "model.path" and "model.relative" exist to be changed.
QByteArray ModelLookWith(const QString& member, const QJsonValue& value)
{
    return FileWith(ModelFileLook(), member, value);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once for every
// row of its table. A failed QVERIFY or QCOMPARE returns from the slot at once, so the checks are
// ordered with the has_value() test before any use of the look.
class LookFileTest : public QObject {
    Q_OBJECT

private slots:
    void writtenLookReadsBackTheSame_data();
    void writtenLookReadsBackTheSame();
    void everySettingIsKept_data();
    void everySettingIsKept();
    void versionOneFileReadsAndWritesByteForByte();
    void defaultBackgroundIsRecordedAsTheDefault();
    void badFileIsRefusedSayingWhy_data();
    void badFileIsRefusedSayingWhy();
    void picturesBesideTheLookAreNamedFromIt_data();
    void picturesBesideTheLookAreNamedFromIt();
    void pictureIsReadFromBesideTheLookWhenItIsThere();
    void picturePathRules_data();
    void picturePathRules();
    void documentedExampleIsALook();
    void versionTwoOnlyBeyondVersionOne_data();
    void versionTwoOnlyBeyondVersionOne();
    void versionTwoReadsBackTheSame();
    void versionOneIgnoresVersionTwosMembers();
    void modelMemberReadsBackTheSame_data();
    void modelMemberReadsBackTheSame();
    void modelFileIsNamedFromTheLooksFolder();
};

void LookFileTest::writtenLookReadsBackTheSame_data()
{
    QTest::addColumn<LookFileContents>("look");
    // Defaults apart from the background, because a look file has to name a background picture.
    LookFileContents start;
    start.Settings.BackgroundFileName = "/opt/velloria/share/velloria/data/bg.dat";
    QTest::newRow("start-up") << start;
    QTest::newRow("picture on a sphere, mapped") << PictureSphereLook();
    LookFileContents glass;
    glass.Settings.MaterialColor = {12, 34, 56};
    glass.Settings.Glass = true;
    glass.Settings.View3D = false;
    glass.Settings.TrackPosition = TrackMaximum;
    // A space and letters outside ASCII in both folder and file name, to show that the path
    // survives the conversion to the look's own string, to JSON and back.
    glass.Settings.BackgroundFileName = LookPath(QStringLiteral("/tmp/b g/ünïcode bricks.bmp"));
    glass.BackgroundRelative = QStringLiteral("ünïcode bricks.bmp");
    QTest::newRow("single colour glass in 2D") << glass;
    // Copied from the start-up look to inherit its background, then moved to the lower limits.
    LookFileContents edges = start;
    edges.Settings.TrackPosition = TrackMinimum;
    // Black is three zeros, which must come back as a chosen colour and not be taken for an unset
    // one.
    edges.Settings.SpecularColor = {0, 0, 0};
    // A picture chosen but "Single Color" shown: the picture is kept.
    edges.Settings.PictureFileName = "/srv/pictures/wood.bmp";
    QTest::newRow("single colour with a picture kept, black specular") << edges;
}

// Compares the whole LookFileContents, so the relative names and flags must survive as well as the
// settings.
void LookFileTest::writtenLookReadsBackTheSame()
{
    QFETCH(LookFileContents, look);
    const QByteArray text = WriteLookFile(look);
    const LookFileReading reading = ReadLookFile(text);
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    QVERIFY(reading.error.isEmpty());
    QVERIFY(*reading.look == look);
    // The file says what it is and which version, for a later program.
    const QJsonObject file = QJsonDocument::fromJson(text).object();
    QCOMPARE(file.value(QStringLiteral("format")).toString(), QStringLiteral("Velloria look"));
    // None of these rows sets a surface, light or model of its own, so they are written with
    // LookFileVersion and not with the higher version that those members call for.
    QCOMPARE(file.value(QStringLiteral("version")).toInt(), LookFileVersion);
}

// One row for each entry of LookChanges, named after the setting it changes. The row carries only
// the index; the test looks the entry up again.
void LookFileTest::everySettingIsKept_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < LookSettingCount; ++row)
        QTest::newRow(LookChanges()[size_t(row)].Setting) << row;
}

// Two checks for each setting. The text must differ from the base's, which shows that the writer
// records the setting at all, even if the comparison of looks were to overlook it. Then the
// changed look must read back equal.
void LookFileTest::everySettingIsKept()
{
    QFETCH(int, row);
    const LookChange& change = LookChanges()[size_t(row)];
    // Every look file names a background.
    const auto inFile = [](Look look) {
        // An empty background is filled in the same way for base and changed look, so this default
        // cannot be the difference between the two texts.
        if (look.BackgroundFileName.empty())
            look.BackgroundFileName = "/usr/share/velloria/data/bg.dat";
        // Positional initialisation: the settings come first, then empty relative names and a
        // false default flag. A new or reordered member of LookFileContents has to be followed
        // here.
        return LookFileContents{look, {}, {}, false, {}};
    };
    const QByteArray base = WriteLookFile(inFile(change.Base));
    const QByteArray changed = WriteLookFile(inFile(change.Changed));
    QVERIFY2(changed != base, change.Setting);
    const LookFileReading reading = ReadLookFile(changed);
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    QVERIFY2(*reading.look == inFile(change.Changed), change.Setting);
}

// Guards old files in both directions. The reader must still accept them, and the writer must
// reproduce them exactly, so a change in indentation, member order or number format for version 1
// looks fails here even if the JSON means the same.
void LookFileTest::versionOneFileReadsAndWritesByteForByte()
{
    // Written by the first program that wrote looks, committed as it was.
    QFile saved(QStringLiteral(VELLORIA_SOURCE_DIR "/tests/ui/looks/version-1.json"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const LookFileReading reading = ReadLookFile(bytes);
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    // Checked before the bytes are compared, so that a misread member is reported by name instead
    // of as a difference between two long texts.
    QCOMPARE(reading.look->Settings.MaterialItem, PictureItem);
    QCOMPARE(reading.look->MaterialRelative, QStringLiteral("pictures/wood grain.bmp"));
    QCOMPARE(WriteLookFile(*reading.look), bytes);
}

// Follows the default flag through saving, writing, reading and opening. LookFileFor sets it when
// the look's background equals the default path it is given; LookFromFile then uses the default
// path of the place where the look is opened, so a look saved under one installation prefix works
// under another.
void LookFileTest::defaultBackgroundIsRecordedAsTheDefault()
{
    Look look;
    look.BackgroundFileName = "/opt/velloria/share/velloria/data/bg.dat";
    const QString folder = QStringLiteral("/home/ana/looks");
    // The look's own background is passed as the default too, which is what makes the flag true.
    const LookFileContents saved = LookFileFor(look, folder, look.BackgroundFileName);
    QVERIFY(saved.BackgroundIsDefault);
    const QByteArray text = WriteLookFile(saved);
    // Still a version-1 look: the path is there for a program that does not
    // know the member.
    const QJsonObject background = QJsonDocument::fromJson(text)
                                       .object()
                                       .value(QStringLiteral("backgroundPicture"))
                                       .toObject();
    QCOMPARE(background.value(QStringLiteral("default")), QJsonValue(true));
    QCOMPARE(background.value(QStringLiteral("path")).toString(),
             QStringLiteral("/opt/velloria/share/velloria/data/bg.dat"));
    // The added "default" member does not raise the version: a reader that ignores it still finds
    // a usable path.
    QCOMPARE(QJsonDocument::fromJson(text).object().value(QStringLiteral("version")).toInt(), 1);
    const LookFileReading reading = ReadLookFile(text);
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    QVERIFY(*reading.look == saved);
    // Opened where the default background is elsewhere: that one.
    QCOMPARE(
        LookFromFile(*reading.look, folder, "/usr/share/velloria/data/bg.dat").BackgroundFileName,
        std::string("/usr/share/velloria/data/bg.dat"));

    // Another background is kept by its path, and a look without the member
    // names no default.
    const LookFileContents other = LookFileFor(look, folder, "/usr/share/velloria/data/bg.dat");
    // The same look, but now the default given is /usr/share/velloria/data/bg.dat while the look
    // uses the one under /opt, so the two differ and the flag stays false.
    QVERIFY(!other.BackgroundIsDefault);
    // The member is left out altogether, not written as false.
    QVERIFY(!WriteLookFile(other).contains("\"default\""));
    QCOMPARE(LookFromFile(other, folder, "/usr/share/velloria/data/bg.dat").BackgroundFileName,
             look.BackgroundFileName);

    // With a light of its own the look is version 2, still on the default
    // background, and both come back.
    Look lit = look;
    // This one flag is enough to make the light differ from the preview's own, and so to move the
    // file to version 2.
    lit.Light.Model.LocalViewer = true;
    const LookFileContents litSaved = LookFileFor(lit, folder, lit.BackgroundFileName);
    const QByteArray litText = WriteLookFile(litSaved);
    QCOMPARE(QJsonDocument::fromJson(litText).object().value(QStringLiteral("version")).toInt(), 2);
    const LookFileReading litReading = ReadLookFile(litText);
    QVERIFY2(litReading.look.has_value(), qPrintable(litReading.error));
    QVERIFY(litReading.look->BackgroundIsDefault);
    // Opened with a default other than the one it was saved with, so getting /usr/share back
    // proves that the flag decided and not the stored path.
    const Look litOpened =
        LookFromFile(*litReading.look, folder, "/usr/share/velloria/data/bg.dat");
    QCOMPARE(litOpened.BackgroundFileName, std::string("/usr/share/velloria/data/bg.dat"));
    QVERIFY(litOpened.Light == lit.Light);
}

// Each row pairs a file with the message it must be refused with. Most files are a good look with
// one member changed, so the first fault the reader can find is the intended one. Messages name
// the member by the same dotted path that the helpers take.
void LookFileTest::badFileIsRefusedSayingWhy_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("not JSON") << QByteArray("material = Picture\n")
                              << QStringLiteral("The file is not JSON: ");
    // The first 60 bytes of a real look: a correct beginning that stops before its JSON is closed.
    QTest::newRow("JSON cut short")
        << WriteLookFile(LookFileContents{}).left(60) << QStringLiteral("The file is not JSON: ");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("The file is not JSON: ");
    // Valid JSON of the wrong kind, so it passes the parser and is refused one step later.
    QTest::newRow("JSON, not an object")
        << QByteArray("[1, 2]")
        << QStringLiteral("The file is not a look: its JSON is not an object.");
    // Has a version number the program reads, yet is refused for its format, which shows that the
    // format is tested before the version.
    QTest::newRow("other JSON") << QByteArray(R"({"name": "velloria", "version": 1})")
                                << QStringLiteral("The file is not a look: it has no \"format\": "
                                                  "\"Velloria look\".");
    QTest::newRow("later version")
        << LookWith(QStringLiteral("version"), 4)
        << QStringLiteral("The look has version 4; this program reads versions 1 and 2.");
    QTest::newRow("version 0") << LookWith(QStringLiteral("version"), 0)
                               << QStringLiteral("The look has version 0; this program reads "
                                                 "versions 1 and 2.");
    // The text "1" is not converted to a number, and gets the same message as a file without the
    // member.
    QTest::newRow("version as text") << LookWith(QStringLiteral("version"), QStringLiteral("1"))
                                     << QStringLiteral("The look has no version number.");
    QTest::newRow("no version") << LookWith(QStringLiteral("version"), QJsonValue::Undefined)
                                << QStringLiteral("The look has no version number.");
    // A later version's file is refused for its version even when its
    // settings would not read either.
    QTest::newRow("later version, other settings")
        << QByteArray(R"({"format": "Velloria look", "version": 3, "material": "Metal"})")
        << QStringLiteral("The look has version 3; this program reads versions 1 and 2.");

    // 256 is the first value past the end. Out-of-range numbers are quoted in the message; values
    // that are not whole numbers are answered with the rule alone, as in the fraction row.
    QTest::newRow("red above 255") << LookWith(QStringLiteral("materialColor.red"), 256)
                                   << QStringLiteral("The look's \"materialColor.red\" is 256; it "
                                                     "must be 0 to 255.");
    QTest::newRow("blue below 0") << LookWith(QStringLiteral("specularColor.blue"), -1)
                                  << QStringLiteral("The look's \"specularColor.blue\" is -1; it "
                                                    "must be 0 to 255.");
    // 20.5 lies within 0 to 255, so a range check alone would let it through.
    QTest::newRow("green a fraction")
        << LookWith(QStringLiteral("specularColor.green"), 20.5)
        << QStringLiteral("The look's \"specularColor.green\" must be a whole number from 0 to "
                          "255.");
    QTest::newRow("track past its end")
        << LookWith(QStringLiteral("trackPosition"), 128)
        << QStringLiteral("The look's \"trackPosition\" is 128; it must be 0 to 127.");
    // Far beyond what an int can hold. The message shows 1e+300, so the number has to be compared
    // and printed as it was read, before any conversion to int.
    QTest::newRow("track huge") << LookWith(QStringLiteral("trackPosition"), 1e300)
                                << QStringLiteral("The look's \"trackPosition\" is 1e+300; it "
                                                  "must be 0 to 127.");
    QTest::newRow("track as text")
        << LookWith(QStringLiteral("trackPosition"), QStringLiteral("10"))
        << QStringLiteral("The look's \"trackPosition\" must be a whole number from 0 to 127.");
    QTest::newRow("unknown material")
        << LookWith(QStringLiteral("material"), QStringLiteral("Metal"))
        << QStringLiteral("The look's \"material\" must be \"Picture\" or \"Single Color\".");
    // Flags must be real JSON booleans; 1 does not count as true.
    QTest::newRow("glass as a number") << LookWith(QStringLiteral("glass"), 1)
                                       << QStringLiteral("The look's \"glass\" must be true or "
                                                         "false.");
    // An undefined value makes Replaced remove the member, so this tests absence and not a null.
    QTest::newRow("no sphere") << LookWith(QStringLiteral("sphere"), QJsonValue::Undefined)
                               << QStringLiteral("The look has no \"sphere\".");
    QTest::newRow("no colour component")
        << LookWith(QStringLiteral("materialColor.green"), QJsonValue::Undefined)
        << QStringLiteral("The look has no \"materialColor.green\".");
    QTest::newRow("colour not an object")
        << LookWith(QStringLiteral("specularColor"), 16777215)
        << QStringLiteral("The look's \"specularColor\" must be an object.");
    // Null is allowed here, meaning no picture chosen, so the message offers it. The background
    // row below shows that null is not allowed there.
    QTest::newRow("material picture a number")
        << LookWith(QStringLiteral("materialPicture"), 5)
        << QStringLiteral("The look's \"materialPicture\" must be an object or null.");
    QTest::newRow("no material picture member")
        << LookWith(QStringLiteral("materialPicture"), QJsonValue::Undefined)
        << QStringLiteral("The look has no \"materialPicture\".");
    // The object is there but its path is not, and the message asks for the path instead of saying
    // that a member is absent.
    QTest::newRow("background without a path")
        << LookWith(QStringLiteral("backgroundPicture.path"), QJsonValue::Undefined)
        << QStringLiteral("The look's \"backgroundPicture.path\" must be the picture's path.");
    // A default-constructed QJsonValue is null, not undefined, so the member stays in the file
    // with null as its value.
    QTest::newRow("background null") << LookWith(QStringLiteral("backgroundPicture"), QJsonValue())
                                     << QStringLiteral("The look's \"backgroundPicture\" must be "
                                                       "an object.");
    QTest::newRow("relative path a number")
        << LookWith(QStringLiteral("materialPicture.relative"), 3)
        << QStringLiteral("The look's \"materialPicture.relative\" must be a path.");
    QTest::newRow("default background not a flag")
        << LookWith(QStringLiteral("backgroundPicture.default"), QStringLiteral("yes"))
        << QStringLiteral("The look's \"backgroundPicture.default\" must be true or false.");
    // Version 2's members.
    QTest::newRow("shininess past 128")
        << WholeLookWith(QStringLiteral("surface.front.shininess"), 200)
        << QStringLiteral("The look's \"surface.front.shininess\" is 200; it must be 0 to 128.");
    // List elements are named by their index, so the first component of the ambient colour is
    // "surface.back.ambient.0" both in the helper's path and in the message.
    QTest::newRow("colour above 1")
        << WholeLookWith(QStringLiteral("surface.back.ambient.0"), 1.5)
        << QStringLiteral("The look's \"surface.back.ambient.0\" is 1.5; it must be 0 to 1.");
    QTest::newRow("colour component as text")
        << WholeLookWith(QStringLiteral("surface.front.emission.2"), QStringLiteral("0.5"))
        << QStringLiteral("The look's \"surface.front.emission.2\" must be a number from 0 to 1.");
    // Every number is within range; only the length of the list is wrong.
    QTest::newRow("colour of three")
        << WholeLookWith(QStringLiteral("surface.front.diffuse"), QJsonArray{0.1, 0.2, 0.3})
        << QStringLiteral("The look's \"surface.front.diffuse\" must be a list of 4 numbers.");
    QTest::newRow("no colour material flag")
        << WholeLookWith(QStringLiteral("surface.colorMaterial"), QJsonValue::Undefined)
        << QStringLiteral("The look has no \"surface.colorMaterial\".");
    QTest::newRow("surface not an object")
        << WholeLookWith(QStringLiteral("surface"), 3)
        << QStringLiteral("The look's \"surface\" must be an object.");
    // 0.5 is a number between the two allowed values. The fourth component selects a kind of
    // light, so it is not a range.
    QTest::newRow("w neither 0 nor 1")
        << WholeLookWith(QStringLiteral("light.position.3"), 0.5)
        << QStringLiteral("The look's \"light.position.3\" must be 1 (a position) or 0 (a "
                          "direction).");
    // 120 falls in the gap: values up to 90 are cones, and 180 alone stands for no cone.
    QTest::newRow("cut-off past 90")
        << WholeLookWith(QStringLiteral("light.spotCutoff"), 120)
        << QStringLiteral("The look's \"light.spotCutoff\" must be 0 to 90, or 180 for no cone.");
    QTest::newRow("negative attenuation")
        << WholeLookWith(QStringLiteral("light.attenuation.1"), -0.5)
        << QStringLiteral("The look's \"light.attenuation.1\" is -0.5; it must be 0 to 1e+06.");
    // Each 0 is allowed by itself, as WholeLook's third factor shows, but not all three together.
    QTest::newRow("no attenuation at all")
        << WholeLookWith(QStringLiteral("light.attenuation"), QJsonArray{0, 0, 0})
        << QStringLiteral("The look's \"light.attenuation\" must not be all 0.");
    QTest::newRow("two-sided as a number")
        << WholeLookWith(QStringLiteral("light.twoSided"), 1)
        << QStringLiteral("The look's \"light.twoSided\" must be true or false.");

    // The model, a member of version 2 as well.
    const QString notAModel = QStringLiteral(
        "The look's \"model\" must be one of \"Cube\", \"Cylinder\", \"Cone\", \"Torus\", "
        "\"Teapot\", or a model file (an object with its \"path\").");
    QTest::newRow("model: unknown shape")
        << ModelLookWith(QStringLiteral("model"), QStringLiteral("Vase")) << notAModel;
    // Shape names are matched with their case: "Cube" would be accepted here.
    QTest::newRow("model: name in another case")
        << ModelLookWith(QStringLiteral("model"), QStringLiteral("cube")) << notAModel;
    // The slab is written by leaving "model" out, so its name is not a second way to ask for it.
    QTest::newRow("model: the slab by name")
        << ModelLookWith(QStringLiteral("model"), QStringLiteral("Slab")) << notAModel;
    QTest::newRow("model: a number") << ModelLookWith(QStringLiteral("model"), 3) << notAModel;
    // A null member is refused, unlike an absent one, which means the slab or the sphere.
    QTest::newRow("model: null") << ModelLookWith(QStringLiteral("model"), QJsonValue::Null)
                                 << notAModel;
    QTest::newRow("model: no path")
        << ModelLookWith(QStringLiteral("model.path"), QJsonValue::Undefined)
        << QStringLiteral("The look's \"model.path\" must be the model's "
                          "path.");
    QTest::newRow("model: relative out of the folder")
        << ModelLookWith(QStringLiteral("model.relative"), QStringLiteral("../../vase.obj"))
        << QStringLiteral("The look's \"model.relative\" is \"../../vase.obj\", which leads out "
                          "of the look's folder.");
    // Either member is fine alone. The base look has a model and the sphere off; turning the
    // sphere on makes the two contradict each other.
    QTest::newRow("model: with the sphere")
        << ModelLookWith(QStringLiteral("sphere"), true)
        << QStringLiteral("The look has both \"sphere\": true and a \"model\".");
}

// Compares only the start of the message, because the JSON rows end at a colon that the parser's
// own explanation follows. No look may be returned along with the error.
void LookFileTest::badFileIsRefusedSayingWhy()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const LookFileReading reading = ReadLookFile(file);
    QVERIFY(!reading.look.has_value());
    QVERIFY2(reading.error.startsWith(message), qPrintable(reading.error));
}

// An empty relative name means that the picture cannot be named from the look's folder, which is
// the case unless it lies in that folder or below it.
void LookFileTest::picturesBesideTheLookAreNamedFromIt_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("lookDirectory");
    QTest::addColumn<QString>("relative");
    QTest::newRow("beside") << "/home/ana/looks/tiles.bmp"
                            << "/home/ana/looks"
                            << "tiles.bmp";
    QTest::newRow("in a folder below") << "/home/ana/looks/pictures/tiles.bmp"
                                       << "/home/ana/looks"
                                       << "pictures/tiles.bmp";
    QTest::newRow("one folder up") << "/home/ana/tiles.bmp"
                                   << "/home/ana/looks"
                                   << "";
    QTest::newRow("elsewhere") << "/usr/share/velloria/data/bg.dat"
                               << "/home/ana/looks"
                               << "";
    // Sharing the start of its name does not put a folder inside another.
    QTest::newRow("neighbouring folder") << "/home/ana/looks-old/tiles.bmp"
                                         << "/home/ana/looks"
                                         << "";
    // Tidied before it is compared: "." goes, "pictures/.." cancels out, and
    // /home/ana/looks/tiles.bmp is left, directly in the folder.
    QTest::newRow("untidy path") << "/home/ana/looks/./pictures/../tiles.bmp"
                                 << "/home/ana/looks"
                                 << "tiles.bmp";
}

// The test creates none of these files, so the answer has to come from the text of the paths.
void LookFileTest::picturesBesideTheLookAreNamedFromIt()
{
    QFETCH(QString, picture);
    QFETCH(QString, lookDirectory);
    QFETCH(QString, relative);
    const LookPicture named = LookPictureAt(picture, lookDirectory);
    QCOMPARE(named.Path, QDir::cleanPath(picture));
    QCOMPARE(named.Relative, relative);
}

void LookFileTest::pictureIsReadFromBesideTheLookWhenItIsThere()
{
    QTemporaryDir moved;
    QVERIFY(moved.isValid());
    // The saved path leads to a folder that is not expected to exist, so a result that equals it
    // was returned as the fallback and not because a file was found there.
    const LookPicture picture{QStringLiteral("/nowhere/looks/tiles.bmp"),
                              QStringLiteral("tiles.bmp")};
    // Moved without its picture: the place it was saved from.
    QCOMPARE(LookPicturePlace(picture, moved.path()), picture.Path);
    // Moved with it: beside the look.
    QFile beside(moved.filePath(QStringLiteral("tiles.bmp")));
    // An empty file is enough, since the place is chosen by whether the file exists. It must not
    // be created earlier, or the check above would find it.
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    QCOMPARE(LookPicturePlace(picture, moved.path()), moved.filePath(QStringLiteral("tiles.bmp")));
    // A picture named only absolutely is read from there.
    QCOMPARE(LookPicturePlace({picture.Path, {}}, moved.path()), picture.Path);
}

void LookFileTest::picturePathRules_data()
{
    // A look's material picture as the file names it, the files beside the
    // look, and where the picture is read from (<look> is the look's folder)
    // or the start of the refusal.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QStringList>("besideTheLook");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("refusal");
    // Shared by rows whose answer must not depend on it: where a relative name leads out of the
    // folder, a file that does lie beside the look changes nothing.
    const QStringList tiles{QStringLiteral("tiles.bmp")};
    // The refusal quotes the name as the file has it, not tidied, so each row fills %1 with its
    // own relative name.
    const QString leadsOut = QStringLiteral(
        "The look's \"materialPicture.relative\" is \"%1\", which leads out of the look's "
        "folder.");
    QTest::newRow("relative, beside") << "/nowhere/tiles.bmp"
                                      << "tiles.bmp" << tiles << "<look>/tiles.bmp"
                                      << "";
    QTest::newRow("relative, below")
        << "/nowhere/tiles.bmp"
        << "pictures/tiles.bmp" << QStringList{QStringLiteral("pictures/tiles.bmp")}
        << "<look>/pictures/tiles.bmp"
        << "";
    // Goes down one folder and back up one, so it ends inside the look's folder and is allowed.
    // The wood.bmp file is there so that the pictures folder exists as well.
    QTest::newRow("relative, down and back up")
        << "/nowhere/tiles.bmp"
        << "pictures/../tiles.bmp"
        << QStringList{QStringLiteral("tiles.bmp"), QStringLiteral("pictures/wood.bmp")}
        << "<look>/tiles.bmp"
        << "";
    // Begins with two dots but is an ordinary file name. Testing only for a leading ".." would
    // refuse it; the dots count only when they are a whole path component.
    QTest::newRow("relative, a name starting with dots")
        << "/nowhere/tiles.bmp"
        << "..tiles.bmp" << QStringList{QStringLiteral("..tiles.bmp")} << "<look>/..tiles.bmp"
        << "";
    QTest::newRow("relative, not there: the saved path")
        << "/nowhere/tiles.bmp"
        << "tiles.bmp" << QStringList{} << "/nowhere/tiles.bmp"
        << "";
    QTest::newRow("relative, one folder up")
        << "/nowhere/tiles.bmp"
        << "../tiles.bmp" << tiles << "" << leadsOut.arg("../tiles.bmp");
    QTest::newRow("relative, the parent") << "/nowhere/tiles.bmp"
                                          << ".." << tiles << "" << leadsOut.arg("..");
    QTest::newRow("relative, far up") << "/nowhere/tiles.bmp"
                                      << "../../.." << tiles << "" << leadsOut.arg("../../..");
    // One folder down and two up ends one above the look's folder, so looking at the first
    // component alone would miss it.
    QTest::newRow("relative, down then further up")
        << "/nowhere/tiles.bmp"
        << "pictures/../../etc/passwd" << tiles << "" << leadsOut.arg("pictures/../../etc/passwd");
    // An absolute path in "relative" gets the same refusal as one that climbs out.
    QTest::newRow("relative, absolute")
        << "/nowhere/tiles.bmp"
        << "/etc/passwd" << tiles << "" << leadsOut.arg("/etc/passwd");
    // With no relative name, a "path" that is itself relative is taken from the look's folder. No
    // file is created here, so this does not depend on finding one.
    QTest::newRow("path without a folder") << "tiles.bmp"
                                           << "" << QStringList{} << "<look>/tiles.bmp"
                                           << "";
    QTest::newRow("path in a folder below") << "pictures/tiles.bmp"
                                            << "" << QStringList{} << "<look>/pictures/tiles.bmp"
                                            << "";
    // A tiles.bmp does lie beside the look, but without a "relative" member it is not considered
    // and the absolute path stands.
    QTest::newRow("path absolute") << "/nowhere/tiles.bmp"
                                   << "" << tiles << "/nowhere/tiles.bmp"
                                   << "";
}

void LookFileTest::picturePathRules()
{
    QFETCH(QString, path);
    QFETCH(QString, relative);
    QFETCH(QStringList, besideTheLook);
    QFETCH(QString, place);
    QFETCH(QString, refusal);
    QTemporaryDir look;
    QVERIFY(look.isValid());
    for (const QString& name : besideTheLook) {
        // Makes the folders above the file first, for instance "pictures" for "pictures/wood.bmp",
        // because opening a file for writing does not create them.
        QVERIFY(QDir(look.path()).mkpath(QFileInfo(look.filePath(name)).path()));
        QFile file(look.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QJsonObject picture{{QStringLiteral("path"), path}};
    // An empty column stands for a file without the member, which is not the same as a member
    // holding an empty text.
    if (!relative.isEmpty())
        picture.insert(QStringLiteral("relative"), relative);
    const LookFileReading reading =
        ReadLookFile(LookWith(QStringLiteral("materialPicture"), picture));
    // Here the whole message is compared, and the row ends, since there is no look to open.
    if (!refusal.isEmpty()) {
        QVERIFY(!reading.look.has_value());
        QCOMPARE(reading.error, refusal);
        return;
    }
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    // Not the working directory's: the program may be started anywhere.
    QVERIFY(QDir::setCurrent(QDir::rootPath()));
    // The temporary folder's name is known only now, so the table writes <look> and it is replaced
    // here.
    QCOMPARE(
        LookPathText(LookFromFile(*reading.look, look.path(), "/default/bg.dat").PictureFileName),
        QString(place).replace(QStringLiteral("<look>"), look.path()));
}

// Keeps the documentation honest: an edit to the example that the reader would refuse fails this
// test.
void LookFileTest::documentedExampleIsALook()
{
    // The example in docs/look-file.md, between its first ```json fence and
    // the fence that closes it.
    QFile doc(QStringLiteral(VELLORIA_SOURCE_DIR "/docs/look-file.md"));
    QVERIFY(doc.open(QIODevice::ReadOnly));
    const QByteArray text = doc.readAll();
    const qsizetype start = text.indexOf("```json\n");
    QVERIFY(start >= 0);
    // The opening fence with its line break is 8 characters, and the search begins after it so as
    // not to find that fence again. With start at 100 and end at 400, the JSON begins at 108 and
    // is 292 bytes long.
    const qsizetype end = text.indexOf("```", start + 8);
    // Also catches a fence that is not closed, where indexOf gives -1.
    QVERIFY(end > start);
    const LookFileReading reading = ReadLookFile(text.mid(start + 8, end - start - 8));
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    QCOMPARE(reading.look->Settings.MaterialItem, PictureItem);
    QVERIFY(!reading.look->Settings.PictureFileName.empty());
    QCOMPARE(reading.look->MaterialRelative, QStringLiteral("tiles.bmp"));
}

void LookFileTest::versionTwoOnlyBeyondVersionOne_data()
{
    QTest::addColumn<bool>("surface");
    QTest::addColumn<bool>("light");
    QTest::newRow("the preview's own") << false << false;
    QTest::newRow("a material of its own") << true << false;
    QTest::newRow("a light of its own") << false << true;
    QTest::newRow("both") << true << true;
}

// Starts from a version 1 look and turns one flag away from the preview's own setting for each
// member wanted. The version rises to 2 if either is set, so looks that need nothing new stay
// readable by a version 1 program.
void LookFileTest::versionTwoOnlyBeyondVersionOne()
{
    QFETCH(bool, surface);
    QFETCH(bool, light);
    LookFileContents look = PictureSphereLook();
    if (surface)
        look.Settings.Surface.ColorMaterial = false;
    if (light)
        look.Settings.Light.Model.TwoSided = false;
    const QJsonObject file = QJsonDocument::fromJson(WriteLookFile(look)).object();
    // The conditional binds more loosely than ||, so this reads as 2 when surface or light is set
    // and 1 otherwise.
    QCOMPARE(file.value(QStringLiteral("version")).toInt(), surface || light ? 2 : 1);
    // Each member on its own: only what is set is written.
    QCOMPARE(file.contains(QStringLiteral("surface")), surface);
    QCOMPARE(file.contains(QStringLiteral("light")), light);
}

void LookFileTest::versionTwoReadsBackTheSame()
{
    const LookFileContents look = WholeLook();
    const LookFileReading reading = ReadLookFile(WriteLookFile(look));
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    // Floats exactly: the preset's six digits and the exponent 76.8.
    QCOMPARE(*reading.look, look);
    // A version 2 file with one member alone.
    LookFileContents lightOnly = PictureSphereLook();
    // Only the light is taken over; the surface stays the preview's own. The file then has "light"
    // without "surface", and the reader must fill in the default surface.
    lightOnly.Settings.Light = look.Settings.Light;
    const LookFileReading light = ReadLookFile(WriteLookFile(lightOnly));
    QVERIFY2(light.look.has_value(), qPrintable(light.error));
    QCOMPARE(*light.look, lightOnly);
}

void LookFileTest::versionOneIgnoresVersionTwosMembers()
{
    // A member of version 2's name in a version 1 file is not this
    // program's: the look opens as the version 1 reader opened it.
    QJsonObject file = QJsonDocument::fromJson(WriteLookFile(WholeLook())).object();
    // Only the number changes; "surface" and "light" are still in the file.
    file.insert(QStringLiteral("version"), 1);
    const LookFileReading reading = ReadLookFile(QJsonDocument(file).toJson());
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    // WholeLook differs from PictureSphereLook only in its surface and light, so once those are
    // ignored the base settings must be what is left.
    QCOMPARE(reading.look->Settings, PictureSphereLook().Settings);
}

void LookFileTest::modelMemberReadsBackTheSame_data()
{
    QTest::addColumn<LookFileContents>("look");
    // The member as the file has it; undefined for none.
    QTest::addColumn<QJsonValue>("member");
    // Neither sphere nor model: the shape that remains when the file names nothing else. The
    // built-in rows below start from it because a model and the sphere exclude each other.
    LookFileContents slab = PictureSphereLook();
    slab.Settings.SphereMode = false;
    QTest::newRow("the slab") << slab << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("the sphere") << PictureSphereLook() << QJsonValue(QJsonValue::Undefined);
    // Goes through the program's own list of shapes, so a shape added to it gets a row without a
    // change here.
    for (const BuiltInShape shape : BuiltInShapes) {
        LookFileContents look = slab;
        look.Settings.Model = LookModel::BuiltIn(shape);
        const QString name = QString::fromUtf8(BuiltInShapeName(shape).data());
        QTest::newRow(qPrintable(name)) << look << QJsonValue(name);
    }
    QTest::newRow("a model file below the look's folder")
        << ModelFileLook()
        << QJsonValue(QJsonObject{{QStringLiteral("path"), "/home/ana/looks/models/vase.obj"},
                                  {QStringLiteral("relative"), "models/vase.obj"}});
    // A model outside the look's folder has no relative name, so its object must hold the path
    // alone. The path also carries a space and letters outside ASCII.
    LookFileContents elsewhere = ModelFileLook();
    elsewhere.Settings.Model.FileName = LookPath(QStringLiteral("/srv/ünïcode models/vase.ply"));
    elsewhere.ModelRelative.clear();
    QTest::newRow("a model file elsewhere")
        << elsewhere
        << QJsonValue(QJsonObject{{QStringLiteral("path"), "/srv/ünïcode models/vase.ply"}});
}

// Written only for a model of its own, which makes the file version 2; a
// version 1 file's member of that name is not this program's.
void LookFileTest::modelMemberReadsBackTheSame()
{
    QFETCH(LookFileContents, look);
    QFETCH(QJsonValue, member);
    const QByteArray text = WriteLookFile(look);
    QJsonObject file = QJsonDocument::fromJson(text).object();
    // Looking up an absent member gives an undefined value, so this one comparison covers both the
    // rows with a model and those without.
    QCOMPARE(file.value(QStringLiteral("model")), member);
    QCOMPARE(file.value(QStringLiteral("version")).toInt(), member.isUndefined() ? 1 : 2);
    const LookFileReading reading = ReadLookFile(text);
    QVERIFY2(reading.look.has_value(), qPrintable(reading.error));
    QCOMPARE(*reading.look, look);

    // The slab and the sphere have no "model" member to ignore, so the version 1 check below would
    // prove nothing for them.
    if (member.isUndefined())
        return;
    file.insert(QStringLiteral("version"), 1);
    const LookFileReading versionOne = ReadLookFile(QJsonDocument(file).toJson());
    QVERIFY2(versionOne.look.has_value(), qPrintable(versionOne.error));
    // With the member ignored, the look falls back to the slab, and the relative name must not be
    // left behind without its model.
    QVERIFY(versionOne.look->Settings.Model.IsSlab());
    QVERIFY(versionOne.look->ModelRelative.isEmpty());
}

// As the pictures are: from the look's folder when the model lies in it or
// below it, and read from beside the look when the file is there.
void LookFileTest::modelFileIsNamedFromTheLooksFolder()
{
    Look look;
    look.BackgroundFileName = "/usr/share/velloria/data/bg.dat";
    look.Model = LookModel::File("/home/ana/looks/models/vase.obj");
    // The folder given is where the look would be saved. The empty last argument is the default
    // background, which plays no part in this test.
    const LookFileContents below = LookFileFor(look, QStringLiteral("/home/ana/looks"), {});
    QCOMPARE(below.ModelRelative, QStringLiteral("models/vase.obj"));
    QCOMPARE(below.Settings.Model, look.Model);
    // Seen from looks/other, the model is in a neighbouring folder, looks/models, and reaching it
    // would need "..", so no relative name is made.
    const LookFileContents above = LookFileFor(look, QStringLiteral("/home/ana/looks/other"), {});
    QVERIFY(above.ModelRelative.isEmpty());
    // A look without a model file must not get a relative name either.
    QVERIFY(LookFileFor(Look{}, QStringLiteral("/home/ana/looks"), {}).ModelRelative.isEmpty());

    QTemporaryDir moved;
    QVERIFY(moved.isValid());
    // Moved without the model: where it was.
    QCOMPARE(LookFromFile(below, moved.path(), {}).Model, look.Model);
    // Moved with it: beside the look.
    QVERIFY(QDir(moved.path()).mkdir(QStringLiteral("models")));
    // Created only after the check above, which needs it absent. As with pictures, an empty file
    // will do.
    QFile beside(moved.filePath(QStringLiteral("models/vase.obj")));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.close();
    QCOMPARE(LookFromFile(below, moved.path(), {}).Model,
             LookModel::File(LookPath(moved.filePath(QStringLiteral("models/vase.obj")))));
    // A built-in shape is no file.
    Look cube = look;
    // Replaces the model file copied from the look, so the shape has to go through saving and
    // opening without being treated as a path.
    cube.Model = LookModel::BuiltIn(BuiltInShape::Cube);
    QCOMPARE(LookFromFile(LookFileFor(cube, moved.path(), {}), moved.path(), {}).Model, cube.Model);
}

// Supplies a main with a QCoreApplication, so the tests run without a display. The .moc include
// after it is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(LookFileTest)
#include "LookFileTest.moc"
