#pragma once

// The slots of a look's two pictures, the background's and the material's:
// the view keeps each one's texture in its slot, and the picture loads say
// by it which picture they are for.
inline constexpr int BackgroundSlot = 0;
inline constexpr int MaterialSlot = 1;
