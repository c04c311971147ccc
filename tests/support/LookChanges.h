#pragma once

// One change of each setting of a look, for the tests that must see every
// setting: the look file keeps each, the frame draws those it shows, the
// report names those it names, the window's controls show each. The table
// has one row per setting, in the look's order (checked at compile time
// against LookSettingCount, and by RowChangesItsSettingAlone at run time), so
// a setting added to Look fails those tests until it has its row here, and
// each of them then checks it.

#include <array>
#include <iterator>
#include <string>
#include <utility>

#include "model/Look.h"

struct LookChange {
    const char* Setting;
    Look Base;      // the look the change starts from
    Look Changed;   // Base with this row's setting, and only it, changed
    bool Drawn;     // a frame of Changed differs from one of Base
    bool Reported;  // the report of Changed differs from that of Base
};

namespace look_changes {

inline Look With(void (*change)(Look&), Look look = {})
{
    change(look);
    return look;
}

inline Look Picture()
{
    Look look;
    look.MaterialItem = PictureItem;
    return look;
}

}  // namespace look_changes

// The rows: setting i of the look changed in row i.
inline const std::array<LookChange, LookSettingCount>& LookChanges()
{
    using look_changes::Picture;
    using look_changes::With;
    static const LookChange rows[] = {
        {"MaterialItem", {}, Picture(), true, true},
        {"MaterialColor",
         {},
         With([](Look& l) {
             l.MaterialColor = {255, 0, 0};
         }),
         true,
         true},
        {"SpecularColor",
         {},
         With([](Look& l) {
             l.SpecularColor = {0, 0, 0};
         }),
         true,
         true},
        {"TrackPosition", {}, With([](Look& l) { l.TrackPosition = TrackMaximum; }), true, true},
        {"Glass", {}, With([](Look& l) { l.Glass = true; }), true, true},
        {"SphereMode", {}, With([](Look& l) { l.SphereMode = true; }), true, false},
        // Reflection shows only on a picture's face.
        {"EnvMapping", Picture(), With([](Look& l) { l.EnvMapping = true; }, Picture()), true,
         true},
        {"View3D", {}, With([](Look& l) { l.View3D = false; }), true, false},
        // The report names the material picture when "Picture" is chosen;
        // frames draw textures, not file names.
        {"PictureFileName", Picture(),
         With([](Look& l) { l.PictureFileName = "/looks/wood.bmp"; }, Picture()), false, true},
        {"BackgroundFileName",
         {},
         With([](Look& l) { l.BackgroundFileName = "/looks/bricks.bmp"; }),
         false,
         false},
        // The report adds lines for the material and the light the editor
        // page cannot set.
        {"Surface",
         {},
         With([](Look& l) {
             l.Surface.Front.Emission = {0.25f, 0.0f, 0.0f, 1.0f};
         }),
         true,
         true},
        {"Light",
         {},
         With([](Look& l) {
             l.Light.Light.Diffuse = {0.9f, 0.9f, 0.2f, 1.0f};
         }),
         true,
         true},
        {"Model",
         {},
         With([](Look& l) { l.Model = LookModel::BuiltIn(BuiltInShape::Cube); }),
         true,
         true},
    };
    static_assert(std::size(rows) == LookSettingCount, "a row for each setting of the look");
    static const std::array<LookChange, LookSettingCount> table = std::to_array(rows);
    return table;
}

// Which settings of `a` and `b` differ, in the look's order.
template <size_t... I>
std::array<bool, LookSettingCount> DifferingSettings(const Look& a, const Look& b,
                                                     std::index_sequence<I...> /*settings*/)
{
    const auto first = SettingsOf(a);
    const auto second = SettingsOf(b);
    return {(std::get<I>(first) != std::get<I>(second))...};
}

inline std::array<bool, LookSettingCount> DifferingSettings(const Look& a, const Look& b)
{
    return DifferingSettings(a, b, std::make_index_sequence<LookSettingCount>{});
}
