/*
 * Makes the list of texts --export can write, anew on each call: the report first, then one entry
 * for each exporter of the memo, in the exporters' order.
 */
#include "app/ExportFormats.h"

#include "model/Exporters.h"
#include "model/MaterialReport.h"

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// "CopyAsGlsl120" becomes "glsl120"; an id without the prefix is only put in lower case.
QString FormatName(std::string_view id)
{
    constexpr std::string_view CommandPrefix = "CopyAs";
    if (id.starts_with(CommandPrefix))
        id.remove_prefix(CommandPrefix.size());
    return Text(id).toLower();
}

}  // namespace

std::string MaterialReportText(const Look& look)
{
    std::string text;
    // The break goes in before a line, so none is added after the last.
    for (const std::string& line : MaterialReportLines(look)) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

std::vector<ExportFormat> ExportFormats()
{
    std::vector<ExportFormat> formats = {
        {QStringLiteral("report"),
         QStringLiteral("the properties report of the Output page"),
         {},
         MaterialReportText}};
    for (const Exporter& exporter : MemoExporters()) {
        const QString caption =
            exporter.Group.empty()
                ? Text(exporter.Caption)
                : Text(exporter.Group) + QStringLiteral(": ") + Text(exporter.Caption);
        formats.push_back({FormatName(exporter.Id), caption, Text(exporter.Id), exporter.Generate});
    }
    return formats;
}
