#pragma once

// The "Material" radio group's items, by their index in the group.
inline constexpr int PictureItem = 0;
inline constexpr int SingleColorItem = 1;
