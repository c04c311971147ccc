#include "pictures/levels/TextureSide.h"

int32_t TextureSide(int32_t side, int32_t largest)
{
    int32_t power = 1;
    // Halve until 1 or 3 is left: 3 * 2^k rounds up to 4 * 2^k.
    for (int32_t v = side; v > 1; v >>= 1) {
        if (v == 3) {
            power *= 4;
            break;
        }
        power *= 2;
    }
    while (power > largest && power > 1)
        power /= 2;
    return power;
}
