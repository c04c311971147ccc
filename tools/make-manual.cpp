// Writes the manual page velloria(1) to the file its one argument names.
#include <cstdio>
#include <fstream>

#include "app/ManualPage.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s velloria.1\n", argv[0]);
        return 2;
    }
    std::ofstream page(argv[1], std::ios::binary | std::ios::trunc);
    page << ManualPage(VELLORIA_VERSION);
    page.close();
    if (!page) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
