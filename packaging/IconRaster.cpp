// Paints the program's SVG icon into a square PNG of a given size, for the
// fixed-size icon themes:
//
//     velloria-icon-raster icon.svg 48 icon-48.png
//
// No SVG renderer is among the build's dependencies (Qt's SVG module is not,
// and ImageMagick's own renderer leaves gradients black), so this reads the
// little that the icon uses and paints it with QPainter. Anything else in the
// file stops it with a message naming the element or attribute: an edit of
// the SVG that this cannot show fails the build instead of giving PNGs that
// differ from the SVG.

#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QXmlStreamReader>

namespace {

[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

double Number(const QXmlStreamAttributes& attributes, const char* name)
{
    const QStringView text = attributes.value(QLatin1String(name));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        Fail(QStringLiteral("attribute %1=\"%2\" is not a number").arg(name, text));
    return value;
}

QColor Colour(QStringView text)
{
    // Only #rrggbb: the forms a hand-written icon needs and nothing to guess.
    if (text.size() != 7 || !text.startsWith(u'#'))
        Fail(QStringLiteral("colour \"%1\" is not of the form #rrggbb").arg(text));
    const QColor colour = QColor::fromString(text);
    if (!colour.isValid())
        Fail(QStringLiteral("colour \"%1\" is not valid").arg(text));
    return colour;
}

// The presentation attributes that <g> hands down to its children.
struct Style {
    std::optional<QBrush> fill = QBrush(Qt::black);
    std::optional<QColor> stroke;
    double strokeWidth = 1.0;
};

class IconReader {
public:
    explicit IconReader(QPainter& painter) : painter_(painter) {}

    void Paint(const QByteArray& svg, int size)
    {
        QXmlStreamReader xml(svg);
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("svg"))
            Fail(QStringLiteral("the file is not an SVG document"));
        ReadRoot(xml.attributes(), size);
        ReadChildren(xml, Style{});
        if (xml.hasError())
            Fail(QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    }

private:
    void ReadRoot(const QXmlStreamAttributes& attributes, int size)
    {
        Allow(attributes, {"xmlns", "width", "height", "viewBox"});
        const QStringList box = attributes.value(QLatin1String("viewBox"))
                                    .toString()
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (box.size() != 4)
            Fail(QStringLiteral("the root needs a viewBox of four numbers"));
        const double x = box[0].toDouble(), y = box[1].toDouble();
        const double w = box[2].toDouble(), h = box[3].toDouble();
        if (w <= 0 || w != h)
            Fail(QStringLiteral("the viewBox must be square"));
        painter_.scale(size / w, size / h);
        painter_.translate(-x, -y);
    }

    void ReadChildren(QXmlStreamReader& xml, const Style& inherited)
    {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("defs")) {
                Allow(attributes, {});
                ReadDefinitions(xml);
            } else if (name == QLatin1String("g")) {
                Allow(attributes, {"fill", "stroke", "stroke-width"});
                ReadChildren(xml, Styled(attributes, inherited));
            } else if (name == QLatin1String("circle")) {
                Allow(attributes, {"cx", "cy", "r", "fill", "stroke", "stroke-width"});
                const double r = Number(attributes, "r");
                QPainterPath path;
                path.addEllipse(QPointF(Number(attributes, "cx"), Number(attributes, "cy")), r, r);
                Draw(path, Styled(attributes, inherited));
                Leaf(xml);
            } else if (name == QLatin1String("line")) {
                Allow(attributes, {"x1", "y1", "x2", "y2", "stroke", "stroke-width"});
                QPainterPath path(QPointF(Number(attributes, "x1"), Number(attributes, "y1")));
                path.lineTo(Number(attributes, "x2"), Number(attributes, "y2"));
                Style style = Styled(attributes, inherited);
                style.fill.reset();  // a line has no inside
                Draw(path, style);
                Leaf(xml);
            } else if (name == QLatin1String("polygon")) {
                Allow(attributes, {"points", "fill", "stroke", "stroke-width"});
                QPainterPath path;
                path.addPolygon(Points(attributes.value(QLatin1String("points"))));
                path.closeSubpath();
                Draw(path, Styled(attributes, inherited));
                Leaf(xml);
            } else {
                Fail(QStringLiteral("line %1: element <%2> is not supported")
                         .arg(xml.lineNumber())
                         .arg(name));
            }
        }
    }

    void ReadDefinitions(QXmlStreamReader& xml)
    {
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("radialGradient"))
                Fail(QStringLiteral("line %1: only radialGradient may be defined")
                         .arg(xml.lineNumber()));
            const QXmlStreamAttributes attributes = xml.attributes();
            Allow(attributes, {"id", "gradientUnits", "cx", "cy", "r", "fx", "fy"});
            // Bounding-box units would need each shape's box; the icon does
            // not use them.
            if (attributes.value(QLatin1String("gradientUnits")) != QLatin1String("userSpaceOnUse"))
                Fail(QStringLiteral("line %1: gradients must use gradientUnits=\"userSpaceOnUse\"")
                         .arg(xml.lineNumber()));
            QRadialGradient gradient(QPointF(Number(attributes, "cx"), Number(attributes, "cy")),
                                     Number(attributes, "r"),
                                     QPointF(Number(attributes, "fx"), Number(attributes, "fy")));
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("stop"))
                    Fail(QStringLiteral("line %1: a gradient holds only stops")
                             .arg(xml.lineNumber()));
                const QXmlStreamAttributes stop = xml.attributes();
                Allow(stop, {"offset", "stop-color"});
                gradient.setColorAt(Number(stop, "offset"),
                                    Colour(stop.value(QLatin1String("stop-color"))));
                Leaf(xml);
            }
            gradients_[attributes.value(QLatin1String("id")).toString()] = gradient;
        }
    }

    Style Styled(const QXmlStreamAttributes& attributes, Style style) const
    {
        if (attributes.hasAttribute(QLatin1String("fill")))
            style.fill = Brush(attributes.value(QLatin1String("fill")));
        if (attributes.hasAttribute(QLatin1String("stroke"))) {
            const QStringView stroke = attributes.value(QLatin1String("stroke"));
            if (stroke == QLatin1String("none"))
                style.stroke.reset();
            else
                style.stroke = Colour(stroke);
        }
        if (attributes.hasAttribute(QLatin1String("stroke-width")))
            style.strokeWidth = Number(attributes, "stroke-width");
        return style;
    }

    std::optional<QBrush> Brush(QStringView text) const
    {
        if (text == QLatin1String("none"))
            return std::nullopt;
        if (text.startsWith(QLatin1String("url(#")) && text.endsWith(u')')) {
            const QString id = text.mid(5, text.size() - 6).toString();
            const auto found = gradients_.find(id);
            if (found == gradients_.end())
                Fail(QStringLiteral("gradient \"%1\" is used before it is defined").arg(id));
            return QBrush(found->second);
        }
        return QBrush(Colour(text));
    }

    static QPolygonF Points(QStringView text)
    {
        QPolygonF polygon;
        for (const QString& pair : text.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList xy = pair.split(QLatin1Char(','));
            bool okX = false, okY = false;
            if (xy.size() == 2)
                polygon << QPointF(xy[0].toDouble(&okX), xy[1].toDouble(&okY));
            if (!okX || !okY)
                Fail(QStringLiteral("point \"%1\" is not of the form x,y").arg(pair));
        }
        if (polygon.size() < 3)
            Fail(QStringLiteral("a polygon needs three points"));
        return polygon;
    }

    void Draw(const QPainterPath& path, const Style& style)
    {
        // SVG fills first and strokes over the fill, as two passes.
        if (style.fill)
            painter_.fillPath(path, *style.fill);
        if (style.stroke)
            painter_.strokePath(path, QPen(*style.stroke, style.strokeWidth, Qt::SolidLine,
                                           Qt::FlatCap, Qt::MiterJoin));
    }

    static void Allow(const QXmlStreamAttributes& attributes,
                      std::initializer_list<const char*> known)
    {
        for (const QXmlStreamAttribute& attribute : attributes) {
            bool listed = false;
            for (const char* name : known)
                listed = listed || attribute.qualifiedName() == QLatin1String(name);
            if (!listed)
                Fail(
                    QStringLiteral("attribute %1 is not supported").arg(attribute.qualifiedName()));
        }
    }

    // An element that must be empty.
    static void Leaf(QXmlStreamReader& xml)
    {
        if (xml.readNextStartElement())
            Fail(QStringLiteral("line %1: <%2> cannot hold elements")
                     .arg(xml.lineNumber())
                     .arg(xml.name()));
    }

    QPainter& painter_;
    std::map<QString, QRadialGradient> gradients_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ICON.svg SIZE OUT.png\n", argv[0]);
        return 2;
    }
    try {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly))
            Fail(QStringLiteral("cannot read: ") + file.errorString());
        bool ok = false;
        const int size = QString::fromLatin1(argv[2]).toInt(&ok);
        if (!ok || size < 16 || size > 1024)
            Fail(QStringLiteral("the size must be a number of pixels from 16 to 1024"));

        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        IconReader(painter).Paint(file.readAll(), size);
        painter.end();

        if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG"))
            Fail(QStringLiteral("cannot write ") + QString::fromLocal8Bit(argv[3]));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.what());
        return 1;
    }
}
