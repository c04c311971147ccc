/*
 * Turns a look into indented JSON and back, and fits the paths it names to the folder the look
 * file lies in. For saving, LookFileFor makes the paths absolute and works out relative ones, and
 * its result is what WriteLookFile turns into bytes. For opening, ReadLookFile checks the bytes
 * and gives back the same contents or one message, and LookFromFile then settles which file each
 * path means. The member names stand once in the writing helpers and again in LookReader, so a
 * change to one side needs the same change on the other. Looks are handled as bytes here; the disk
 * is asked only whether a picture or model is still beside the look.
 */
#include "ui/looks/LookFile.h"

#include <array>
#include <cmath>
#include <span>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

namespace {

// These two texts are stored in the file as the value of "material" and compared with it on
// reading, so changing one makes looks already saved unreadable.
const QString PictureItemName = QStringLiteral("Picture");
const QString SingleColorItemName = QStringLiteral("Single Color");

// Written as whole numbers; LookReader::Color takes them back only from 0 to 255.
QJsonObject ColorObject(const RgbColor& color)
{
    return {{QStringLiteral("red"), color.Red},
            {QStringLiteral("green"), color.Green},
            {QStringLiteral("blue"), color.Blue}};
}

// Used by both the writer and the reader, so the two cannot drift apart in these names.
const QString DefaultMember = QStringLiteral("default");
const QString ModelMember = QStringLiteral("model");

// Leaves out what says nothing: no "relative" when the file lies outside the look's folder, no
// "default" when it is false. The reader takes a missing member as just that, an empty text or
// false.
QJsonObject PictureObject(const std::string& path, const QString& relative, bool isDefault = false)
{
    QJsonObject object{{QStringLiteral("path"), LookPathText(path)}};
    if (!relative.isEmpty())
        object.insert(QStringLiteral("relative"), relative);
    if (isDefault)
        object.insert(DefaultMember, true);
    return object;
}

// Widening a float to a double is exact, so the narrowing in LookReader::Real gives the same float
// back. The text can look odd for it: 0.1f is written as about 0.10000000149.
QJsonArray Numbers(std::span<const float> values)
{
    QJsonArray array;
    for (const float v : values)
        array.append(static_cast<double>(v));
    return array;
}

// LookReader::Face reads these five members and refuses a face that lacks one.
QJsonObject FaceObject(const FaceMaterial& face)
{
    return {{QStringLiteral("ambient"), Numbers(face.Ambient)},
            {QStringLiteral("diffuse"), Numbers(face.Diffuse)},
            {QStringLiteral("specular"), Numbers(face.Specular)},
            {QStringLiteral("emission"), Numbers(face.Emission)},
            {QStringLiteral("shininess"), static_cast<double>(face.Shininess)}};
}

// The back face is written even when SeparateBack is false: its values survive a save, and the
// reader requires the member.
QJsonObject SurfaceObject(const SurfaceMaterial& surface)
{
    return {{QStringLiteral("colorMaterial"), surface.ColorMaterial},
            {QStringLiteral("swatchSpecular"), surface.SwatchSpecular},
            {QStringLiteral("separateBack"), surface.SeparateBack},
            {QStringLiteral("front"), FaceObject(surface.Front)},
            {QStringLiteral("back"), FaceObject(surface.Back)}};
}

// The lamp's own values and those of the light model share one flat object. That is why the
// model's ambient colour is called "globalAmbient", beside the lamp's "ambient".
QJsonObject LightObject(const SceneLight& light)
{
    const SpotLight& spot = light.Light;
    return {{QStringLiteral("position"), Numbers(spot.Position)},
            {QStringLiteral("spotDirection"), Numbers(spot.Direction)},
            {QStringLiteral("spotCutoff"), static_cast<double>(spot.Cutoff)},
            {QStringLiteral("spotExponent"), static_cast<double>(spot.Exponent)},
            {QStringLiteral("attenuation"), Numbers(spot.Attenuation)},
            {QStringLiteral("ambient"), Numbers(spot.Ambient)},
            {QStringLiteral("diffuse"), Numbers(spot.Diffuse)},
            {QStringLiteral("specular"), Numbers(spot.Specular)},
            {QStringLiteral("globalAmbient"), Numbers(light.Model.GlobalAmbient)},
            {QStringLiteral("localViewer"), light.Model.LocalViewer},
            {QStringLiteral("twoSided"), light.Model.TwoSided}};
}

// Reads the members of one object; the first fault it meets is kept as the
// refusal's message and every later read returns a harmless value.
class LookReader {
public:
    // Empty means that nothing has failed, so a message given to Fail must not be empty.
    QString error;

    // Asked at the start of a read, so that a chain of reads can run on without a check after each
    // one.
    bool Failed() const { return !error.isEmpty(); }

    // Reads a whole number within the two limits, both included, and returns `lowest` after any
    // fault. `where` only goes before the name in messages, as in "materialColor.red"; the lookup
    // uses `name` alone.
    int Whole(const QJsonObject& object, const QString& name, int lowest, int highest,
              const QString& where = {})
    {
        const QString key = where + name;
        const QJsonValue value = object.value(name);
        if (Failed())
            return lowest;
        // Gives 0 for anything that is not a number, so the result means something only once the
        // tests below have passed. The missing member is tested first to get its own message.
        const double number = value.toDouble();
        if (value.isUndefined()) {
            Fail(QStringLiteral("The look has no \"%1\".").arg(key));
        } else if (!value.isDouble() || std::floor(number) != number) {
            // A JSON number is a double, so 3.0 passes as 3, while 2.5 and the text "3" end here.
            Fail(QStringLiteral("The look's \"%1\" must be a whole number from %2 to %3.")
                     .arg(key)
                     .arg(lowest)
                     .arg(highest));
        } else if (number < lowest || number > highest) {
            // The 15 digits keep a long number recognisable: 1234567 is shown as it is, where the
            // default precision would give 1.23457e+06.
            Fail(QStringLiteral("The look's \"%1\" is %2; it must be %3 to %4.")
                     .arg(key)
                     .arg(number, 0, 'g', 15)
                     .arg(lowest)
                     .arg(highest));
        }
        // The conversion to int comes after the range test because a double beyond what an int
        // holds has no defined result.
        return Failed() ? lowest : int(number);
    }

    // Returns an empty object after a fault. The caller may go on reading members from it: those
    // reads see the failure first and do not report each member as missing.
    QJsonObject Object(const QJsonObject& object, const QString& name)
    {
        const QJsonValue value = object.value(name);
        if (Failed())
            return {};
        if (value.isUndefined())
            Fail(QStringLiteral("The look has no \"%1\".").arg(name));
        else if (!value.isObject())
            Fail(QStringLiteral("The look's \"%1\" must be an object.").arg(name));
        return value.toObject();
    }

    // A fault in one part zeroes it and the parts read after it: with green at 300, red is kept,
    // green and blue become 0, and the message names "materialColor.green".
    RgbColor Color(const QJsonObject& object, const QString& name)
    {
        const QJsonObject color = Object(object, name);
        const QString where = name + QLatin1Char('.');
        RgbColor read;
        read.Red = Whole(color, QStringLiteral("red"), 0, 255, where);
        read.Green = Whole(color, QStringLiteral("green"), 0, 255, where);
        read.Blue = Whole(color, QStringLiteral("blue"), 0, 255, where);
        return read;
    }

    // Hands the two paths to separate places, the first converted by LookPath. Both are assigned
    // even after a fault, which does no harm because ReadLookFile then discards the contents.
    void Picture(const QJsonObject& picture, const QString& name, std::string& path,
                 QString& relative)
    {
        const LookPicture read = Picture(picture, name);
        path = LookPath(read.Path);
        relative = read.Relative;
    }

    // A file the look names, "picture" or "model" in the message.
    LookPicture Picture(const QJsonObject& picture, const QString& name,
                        const char* what = "picture")
    {
        LookPicture read;
        if (Failed())
            return read;
        // The path is required even where a relative one is given, since LookPicturePlace falls
        // back on it when nothing lies at the relative place.
        const QJsonValue path = picture.value(QStringLiteral("path"));
        if (!path.isString() || path.toString().isEmpty()) {
            Fail(QStringLiteral("The look's \"%1.path\" must be the %2's path.")
                     .arg(name, QLatin1String(what)));
            return read;
        }
        read.Path = path.toString();
        // May be missing, which reads as an empty text; null or a number is refused.
        const QJsonValue relative = picture.value(QStringLiteral("relative"));
        if (!relative.isUndefined() && !relative.isString()) {
            Fail(QStringLiteral("The look's \"%1.relative\" must be a path.").arg(name));
            return read;
        }
        read.Relative = relative.toString();
        // A look names only the pictures in its own folder or below it
        // relatively: one that would lead out of it is not followed.
        const QString cleaned = QDir::cleanPath(read.Relative);
        // The test is made on the cleaned path, so detours inside it count: "img/../a.png" becomes
        // "a.png" and passes, while "img/../../a.png" becomes "../a.png" and is refused. The slash
        // in "../" lets a name such as "..a.png" through. What is kept in Relative is the text as
        // written.
        if (!read.Relative.isEmpty() &&
            (QDir::isAbsolutePath(cleaned) || cleaned == QStringLiteral("..") ||
             cleaned.startsWith(QStringLiteral("../"))))
            Fail(QStringLiteral("The look's \"%1.relative\" is \"%2\", which leads out of the "
                                "look's folder.")
                     .arg(name, read.Relative));
        return read;
    }

    // A number from `lowest` to `highest`, read as OpenGL takes it: a float.
    float Real(const QJsonObject& object, const QString& name, double lowest, double highest,
               const QString& where)
    {
        // The key for messages, such as "surface.front.shininess", is longer than the name used
        // for the lookup.
        const QString key = where + name;
        const QJsonValue value = object.value(name);
        if (Failed())
            return 0.0f;
        const double number = value.toDouble();
        if (value.isUndefined())
            Fail(QStringLiteral("The look has no \"%1\".").arg(key));
        else if (!value.isDouble())
            Fail(QStringLiteral("The look's \"%1\" must be a number from %2 to %3.")
                     .arg(key)
                     .arg(lowest)
                     .arg(highest));
        else if (number < lowest || number > highest)
            Fail(QStringLiteral("The look's \"%1\" is %2; it must be %3 to %4.")
                     .arg(key)
                     .arg(number, 0, 'g', 15)
                     .arg(lowest)
                     .arg(highest));
        // The limits were applied to the double, and the caller sees the rounded float. A caller's
        // further test therefore works on the rounded value: 90.000001 arrives as 90.
        return Failed() ? 0.0f : static_cast<float>(number);
    }

    // An array of exactly N numbers, each from `lowest` to `highest`.
    template <size_t N>
    std::array<float, N> Reals(const QJsonObject& object, const QString& name, double lowest,
                               double highest, const QString& where)
    {
        // Stays all zeros if the list is missing or has the wrong length. If one number is at
        // fault, the ones before it are kept and the rest are 0.
        std::array<float, N> read{};
        const QString key = where + name;
        const QJsonValue value = object.value(name);
        if (Failed())
            return read;
        if (value.isUndefined()) {
            Fail(QStringLiteral("The look has no \"%1\".").arg(key));
            return read;
        }
        // A value that is no list gives an empty array here, and the test below refuses it
        // together with lists of the wrong length.
        const QJsonArray array = value.toArray();
        if (!value.isArray() || array.size() != qsizetype(N)) {
            Fail(QStringLiteral("The look's \"%1\" must be a list of %2 numbers.").arg(key).arg(N));
            return read;
        }
        // Real looks numbers up by name, so the list is turned into an object with the members
        // "0", "1" and so on. It brings the same checks, and a message that names the place: the
        // fourth number of the position is "light.position.3".
        QJsonObject numbered;
        for (size_t i = 0; i < N; ++i)
            numbered.insert(QString::number(i), array.at(qsizetype(i)));
        for (size_t i = 0; i < N; ++i)
            read[i] = Real(numbered, QString::number(i), lowest, highest, key + QLatin1Char('.'));
        return read;
    }

    // Four floats from 0 to 1, as the surface and the light use them; Color reads the three whole
    // numbers of the look's plain colours.
    Rgba Colour(const QJsonObject& object, const QString& name, const QString& where)
    {
        return Reals<4>(object, name, 0.0, 1.0, where);
    }

    // Takes only JSON's true and false; 0, 1 or "true" is refused rather than converted.
    bool Flag(const QJsonObject& object, const QString& name, const QString& where = {})
    {
        const QString key = where + name;
        const QJsonValue value = object.value(name);
        if (Failed())
            return false;
        if (value.isUndefined())
            Fail(QStringLiteral("The look has no \"%1\".").arg(key));
        else if (!value.isBool())
            Fail(QStringLiteral("The look's \"%1\" must be true or false.").arg(key));
        return value.toBool();
    }

    // The prefix grows with the depth, so a fault in the front face's diffuse colour is reported
    // under "surface.front.diffuse".
    FaceMaterial Face(const QJsonObject& object, const QString& name, const QString& where)
    {
        const QJsonObject face = Object(object, name);
        const QString in = where + name + QLatin1Char('.');
        FaceMaterial read;
        read.Ambient = Colour(face, QStringLiteral("ambient"), in);
        read.Diffuse = Colour(face, QStringLiteral("diffuse"), in);
        read.Specular = Colour(face, QStringLiteral("specular"), in);
        read.Emission = Colour(face, QStringLiteral("emission"), in);
        read.Shininess = Real(face, QStringLiteral("shininess"), 0.0, MaximumShininess, in);
        return read;
    }

    // A "surface" must be complete: each of its members is required, also the back face when
    // "separateBack" is false.
    SurfaceMaterial Surface(const QJsonObject& surface)
    {
        const QString in = QStringLiteral("surface.");
        SurfaceMaterial read;
        read.ColorMaterial = Flag(surface, QStringLiteral("colorMaterial"), in);
        read.SwatchSpecular = Flag(surface, QStringLiteral("swatchSpecular"), in);
        read.SeparateBack = Flag(surface, QStringLiteral("separateBack"), in);
        read.Front = Face(surface, QStringLiteral("front"), in);
        read.Back = Face(surface, QStringLiteral("back"), in);
        return read;
    }

    // Checks each value's range first and then the rules a range cannot express. Like a surface, a
    // light must be complete.
    SceneLight Light(const QJsonObject& light)
    {
        const QString in = QStringLiteral("light.");
        // Far beyond the scene, well inside what a float keeps.
        constexpr double Far = 1e6;
        SceneLight read;
        SpotLight& spot = read.Light;
        // The fourth number gets the same wide range as the others here and is held to exactly 0
        // or 1 by the next test. Both are exact in a float, so comparing for equality is sound.
        spot.Position = Reals<4>(light, QStringLiteral("position"), -Far, Far, in);
        if (!Failed() && spot.Position[3] != 0.0f && spot.Position[3] != 1.0f)
            Fail(QStringLiteral("The look's \"light.position.3\" must be 1 (a position) or 0 (a "
                                "direction)."));
        spot.Direction = Reals<3>(light, QStringLiteral("spotDirection"), -Far, Far, in);
        // This admits everything from 0 to NoSpotCutoff, so a cutoff of 120 gets past it and is
        // caught by the test that follows.
        spot.Cutoff = Real(light, QStringLiteral("spotCutoff"), 0.0, NoSpotCutoff, in);
        // OpenGL takes 0 to 90 degrees, or 180 for no cone.
        if (!Failed() && spot.Cutoff > 90.0f && spot.Cutoff != NoSpotCutoff)
            Fail(QStringLiteral("The look's \"light.spotCutoff\" must be 0 to 90, or 180 for no "
                                "cone."));
        spot.Exponent = Real(light, QStringLiteral("spotExponent"), 0.0, MaximumShininess, in);
        // OpenGL divides the light by a sum weighted with these three factors, so three zeros
        // would mean dividing by 0. A failed read also leaves three zeros, and Failed() tells that
        // case apart.
        spot.Attenuation = Reals<3>(light, QStringLiteral("attenuation"), 0.0, Far, in);
        if (!Failed() && spot.Attenuation == std::array<float, 3>{})
            Fail(QStringLiteral("The look's \"light.attenuation\" must not be all 0."));
        spot.Ambient = Colour(light, QStringLiteral("ambient"), in);
        spot.Diffuse = Colour(light, QStringLiteral("diffuse"), in);
        spot.Specular = Colour(light, QStringLiteral("specular"), in);
        read.Model.GlobalAmbient = Colour(light, QStringLiteral("globalAmbient"), in);
        read.Model.LocalViewer = Flag(light, QStringLiteral("localViewer"), in);
        read.Model.TwoSided = Flag(light, QStringLiteral("twoSided"), in);
        return read;
    }

    // "model": a built-in shape's name, or a model file as a picture is
    // named.
    LookModel Model(const QJsonValue& value, QString& relative)
    {
        // `relative` is set only for a model file; for a built-in shape it stays as the caller had
        // it.
        if (Failed())
            return {};
        // A text that names no shape does not return here. It falls through to the message at the
        // end, as a number or null does.
        if (value.isString()) {
            if (const std::optional<BuiltInShape> shape =
                    BuiltInShapeNamed(value.toString().toStdString()))
                return LookModel::BuiltIn(*shape);
        } else if (value.isObject()) {
            // The last argument changes the wording to "the model's path". If this read fails, a
            // model is still returned, but the message it left makes ReadLookFile refuse the look.
            const LookPicture file = Picture(value.toObject(), ModelMember, "model");
            relative = file.Relative;
            return LookModel::File(LookPath(file.Path));
        }
        // Built from BuiltInShapes itself, so the message lists a shape added there without a
        // change here.
        QStringList names;
        for (const BuiltInShape shape : BuiltInShapes)
            names.append(QLatin1Char('"') + QString::fromUtf8(BuiltInShapeName(shape)) +
                         QLatin1Char('"'));
        Fail(QStringLiteral("The look's \"model\" must be one of %1, or a model file "
                            "(an object with its \"path\").")
                 .arg(names.join(QStringLiteral(", "))));
        return {};
    }

    // Keeps the first message and ignores later ones. The order of the reads in ReadLookFile thus
    // decides which of several faults the user is told.
    void Fail(const QString& message)
    {
        if (!Failed())
            error = message;
    }
};

// A refusal has a message and no contents; a successful reading has contents and an empty message.
LookFileReading Refused(const QString& error)
{
    return {std::nullopt, error};
}

}  // namespace

// Writes the paths just as `look` holds them, so LookFileFor has to come first. The names below
// are bound to the members of Look by position: swapping two members of the same type there, such
// as two of the switches, would still compile and store each under the other's name.
QByteArray WriteLookFile(const LookFileContents& look)
{
    // Every setting by name: one added to the look does not compile here
    // until the file keeps it.
    const auto& [item, material, specular, track, glass, sphere, mapping, view3D, picture,
                 background, surface, light, model] = look.Settings;
    // Version 2's members only where they hold more than the preview's own.
    const bool ownSurface = surface != SurfaceMaterial{};
    // Compared with a default light because that is what the reader leaves in place when the
    // member is missing. A default light can therefore be left out and still come back the same.
    const bool ownLight = light != SceneLight{};
    const bool ownModel = !model.IsSlab();
    // The file gets the lower version unless a surface, light or model of its own needs the later
    // one. The material's picture is written even while a single colour is shown, so the choice is
    // not lost; without one the member is null, since the reader insists that it is there.
    QJsonObject file{
        {QStringLiteral("format"), QString::fromLatin1(LookFileFormat)},
        {QStringLiteral("version"),
         ownSurface || ownLight || ownModel ? LookFileLatestVersion : LookFileVersion},
        {QStringLiteral("material"), item == PictureItem ? PictureItemName : SingleColorItemName},
        {QStringLiteral("materialColor"), ColorObject(material)},
        {QStringLiteral("materialPicture"),
         picture.empty() ? QJsonValue(QJsonValue::Null)
                         : QJsonValue(PictureObject(picture, look.MaterialRelative))},
        {QStringLiteral("specularColor"), ColorObject(specular)},
        {QStringLiteral("trackPosition"), track},
        {QStringLiteral("glass"), glass},
        {QStringLiteral("sphere"), sphere},
        {QStringLiteral("environmentMapping"), mapping},
        {QStringLiteral("view3D"), view3D},
        {QStringLiteral("backgroundPicture"),
         PictureObject(background, look.BackgroundRelative, look.BackgroundIsDefault)},
    };
    if (ownSurface)
        file.insert(QStringLiteral("surface"), SurfaceObject(surface));
    if (ownLight)
        file.insert(QStringLiteral("light"), LightObject(light));
    // A built-in shape is stored by its name and a model file by its paths. For the slab no member
    // is written, and its absence means the slab on reading.
    if (model.Shape)
        file.insert(ModelMember, QString::fromUtf8(BuiltInShapeName(*model.Shape)));
    else if (ownModel)
        file.insert(ModelMember, PictureObject(model.FileName, look.ModelRelative));
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

// Works in two stages. JSON, format and version are checked one by one with an immediate return,
// because nothing after them can be judged without them. The settings are then read straight
// through, and their faults are looked at once, at the end. Members it does not know are ignored.
LookFileReading ReadLookFile(const QByteArray& bytes)
{
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return Refused(QStringLiteral("The file is not JSON: %1 at byte %2.")
                           .arg(parse.errorString())
                           .arg(parse.offset));
    if (!document.isObject())
        return Refused(QStringLiteral("The file is not a look: its JSON is not an object."));
    const QJsonObject file = document.object();
    // A missing member is an undefined value, which equals no text, so it is refused with the same
    // message as a wrong one.
    if (file.value(QStringLiteral("format")) != QString::fromLatin1(LookFileFormat))
        return Refused(QStringLiteral("The file is not a look: it has no \"format\": \"%1\".")
                           .arg(QString::fromLatin1(LookFileFormat)));

    // The version is read before anything else, so that a later version's
    // file is refused for its version rather than for a setting it changed.
    const QJsonValue version = file.value(QStringLiteral("version"));
    if (!version.isDouble())
        return Refused(QStringLiteral("The look has no version number."));
    // Compared as doubles, so a version between the two known ones is refused rather than rounded,
    // and the message shows it as written.
    if (version.toDouble() != LookFileVersion && version.toDouble() != LookFileLatestVersion)
        return Refused(
            QStringLiteral("The look has version %1; this program reads versions %2 and %3.")
                .arg(version.toDouble(), 0, 'g', 15)
                .arg(LookFileVersion)
                .arg(LookFileLatestVersion));
    const bool latest = version.toDouble() == LookFileLatestVersion;

    // One reader serves the whole file, so a fault in any part stops the later ones from adding
    // messages. What `contents` holds after a fault is not returned.
    LookReader reader;
    LookFileContents contents;
    Look& look = contents.Settings;
    const QJsonValue material = file.value(QStringLiteral("material"));
    if (material == PictureItemName)
        look.MaterialItem = PictureItem;
    else if (material == SingleColorItemName)
        look.MaterialItem = SingleColorItem;
    else if (material.isUndefined())
        reader.Fail(QStringLiteral("The look has no \"material\"."));
    else
        reader.Fail(QStringLiteral("The look's \"material\" must be \"%1\" or \"%2\".")
                        .arg(PictureItemName, SingleColorItemName));

    look.MaterialColor = reader.Color(file, QStringLiteral("materialColor"));
    const QJsonValue materialPicture = file.value(QStringLiteral("materialPicture"));
    // Missing and null differ: null says that there is no picture and leaves the path as Look
    // starts with it, while a missing member is a fault.
    if (materialPicture.isUndefined())
        reader.Fail(QStringLiteral("The look has no \"materialPicture\"."));
    else if (materialPicture.isObject())
        reader.Picture(materialPicture.toObject(), QStringLiteral("materialPicture"),
                       look.PictureFileName, contents.MaterialRelative);
    else if (!materialPicture.isNull())
        reader.Fail(QStringLiteral("The look's \"materialPicture\" must be an object or null."));
    look.SpecularColor = reader.Color(file, QStringLiteral("specularColor"));
    look.TrackPosition =
        reader.Whole(file, QStringLiteral("trackPosition"), TrackMinimum, TrackMaximum);
    look.Glass = reader.Flag(file, QStringLiteral("glass"));
    look.SphereMode = reader.Flag(file, QStringLiteral("sphere"));
    look.EnvMapping = reader.Flag(file, QStringLiteral("environmentMapping"));
    look.View3D = reader.Flag(file, QStringLiteral("view3D"));
    // Unlike the material's picture, this must be an object with a path; null is refused, and
    // "default": true does not replace the path.
    const QJsonObject background = reader.Object(file, QStringLiteral("backgroundPicture"));
    reader.Picture(background, QStringLiteral("backgroundPicture"), look.BackgroundFileName,
                   contents.BackgroundRelative);
    // Read outside the reader because it may be missing, which Flag would refuse; toBool then
    // gives false. After an earlier fault `background` is empty, so no second fault arises here.
    const QJsonValue isDefault = background.value(DefaultMember);
    if (!isDefault.isUndefined() && !isDefault.isBool())
        reader.Fail(
            QStringLiteral("The look's \"backgroundPicture.default\" must be true or false."));
    contents.BackgroundIsDefault = isDefault.toBool();

    // Version 2's members, each on its own; a version 1 file has none (a
    // member of that name there is not this program's, and is ignored).
    if (latest && file.contains(QStringLiteral("surface")))
        look.Surface = reader.Surface(reader.Object(file, QStringLiteral("surface")));
    if (latest && file.contains(QStringLiteral("light")))
        look.Light = reader.Light(reader.Object(file, QStringLiteral("light")));
    // Has to come after "sphere" has been read, since the test inside uses SphereMode. A sphere
    // together with a model file or another shape is refused.
    if (latest && file.contains(ModelMember)) {
        look.Model = reader.Model(file.value(ModelMember), contents.ModelRelative);
        // The sphere is a model of its own: a look is drawn on one of them.
        if (look.SphereMode && !look.Model.IsSlab())
            reader.Fail(QStringLiteral("The look has both \"sphere\": true and a \"model\"."));
    }

    // The one place where the faults of all the reads above take effect; a setting read below it
    // would go unchecked.
    if (reader.Failed())
        return Refused(reader.error);
    return {contents, {}};
}

// Keeps the full path and adds a relative one only if the file lies in the look's folder or below.
// For a look in /looks, /looks/img/a.png gets "img/a.png", while /other/b.png would need
// "../other/b.png" and gets none. On Windows a file on another drive has no relative path, and Qt
// returns the absolute one, which the last test rejects. The reader refuses the same kinds of
// path, so what is saved here can be opened again.
LookPicture LookPictureAt(const QString& picturePath, const QString& lookDirectory)
{
    LookPicture picture{QDir::cleanPath(picturePath), {}};
    const QString relative = QDir(lookDirectory).relativeFilePath(picture.Path);
    // Beside the look or in a folder below it; never up and across.
    if (!relative.startsWith(QStringLiteral("../")) && relative != QStringLiteral("..") &&
        QDir::isRelativePath(relative))
        picture.Relative = relative;
    return picture;
}

// The relative place wins if something is there, so a look moved together with its pictures uses
// the copies beside it, even while the old ones still exist. Otherwise the stored path is returned
// without a check, and the file may turn out to be missing when it is loaded.
QString LookPicturePlace(const LookPicture& picture, const QString& lookDirectory)
{
    // QDir::filePath returns an absolute path unchanged and puts the folder before any other, so
    // the same call serves both kinds of stored path.
    const QDir folder(lookDirectory);
    if (!picture.Relative.isEmpty()) {
        const QString beside = folder.filePath(picture.Relative);
        if (QFileInfo::exists(beside))
            return QDir::cleanPath(beside);
    }
    // A path written by hand without its folder is the look's folder's, not
    // that of wherever the program was started.
    return QDir::cleanPath(folder.filePath(picture.Path));
}

// Works on a copy of the look, so the caller's paths stay as they are.
LookFileContents LookFileFor(const Look& look, const QString& lookDirectory,
                             const std::string& defaultBackground)
{
    // Whether the background is the default is decided here, before the paths are rewritten. Once
    // made absolute, a default given as a relative path would no longer equal `defaultBackground`.
    LookFileContents file{look, {}, {}, look.BackgroundFileName == defaultBackground, {}};
    const auto name = [&lookDirectory](std::string& path, QString& relative) {
        // An empty path stands for no file and must stay empty: WriteLookFile tells by it that the
        // material has no picture.
        if (path.empty())
            return;
        // A relative path is taken from the program's current folder here, not from the look's;
        // LookPictureAt then compares two full places.
        const LookPicture picture =
            LookPictureAt(QFileInfo(LookPathText(path)).absoluteFilePath(), lookDirectory);
        path = LookPath(picture.Path);
        relative = picture.Relative;
    };
    name(file.Settings.PictureFileName, file.MaterialRelative);
    name(file.Settings.BackgroundFileName, file.BackgroundRelative);
    name(file.Settings.Model.FileName, file.ModelRelative);
    return file;
}

// The counterpart of LookFileFor, for contents that ReadLookFile has accepted. It does not report
// a file that is gone; the path is returned all the same.
Look LookFromFile(const LookFileContents& file, const QString& lookDirectory,
                  const std::string& defaultBackground)
{
    Look look = file.Settings;
    // Takes the default of the running program instead of the stored path, so a look saved with
    // the default background still finds it where the program lies elsewhere.
    if (file.BackgroundIsDefault)
        look.BackgroundFileName = defaultBackground;
    // Empty paths are skipped, because joined to the look's folder they would turn into the folder
    // itself.
    const auto place = [&lookDirectory](std::string& path, const QString& relative) {
        if (!path.empty())
            path = LookPath(LookPicturePlace({LookPathText(path), relative}, lookDirectory));
    };
    place(look.PictureFileName, file.MaterialRelative);
    // The default is left exactly as the caller gave it; placing it would put a relative default
    // into the look's folder.
    if (!file.BackgroundIsDefault)
        place(look.BackgroundFileName, file.BackgroundRelative);
    place(look.Model.FileName, file.ModelRelative);
    return look;
}
