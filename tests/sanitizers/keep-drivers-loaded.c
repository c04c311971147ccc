/* Preloaded into the sanitized tests: keeps the OpenGL drivers loaded to the
 * end of the process. The GL libraries unload their drivers when the last
 * display goes, before LeakSanitizer looks, and a leak report whose frames lie
 * in an unloaded library names no library at all, so no suppression could
 * tell a driver's leak from the project's. */
#define _GNU_SOURCE /* NOLINT(bugprone-reserved-identifier): RTLD_NODELETE */
#include <dlfcn.h>
#include <glob.h>
#include <stddef.h>

__attribute__((constructor)) static void KeepDriversLoaded(void)
{
    static const char* const patterns[] = {
        "/usr/lib/*/dri/*_dri.so",
        "/usr/lib/*/libEGL_mesa.so.0",
        "/usr/lib/*/libGLX_mesa.so.0",
        "/usr/lib/*/libgallium*.so",
    };
    for (unsigned p = 0; p < sizeof patterns / sizeof patterns[0]; ++p) {
        glob_t found;
        if (glob(patterns[p], 0, NULL, &found) != 0)
            continue;
        for (size_t i = 0; i < found.gl_pathc; ++i)
            dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_NODELETE);
        globfree(&found);
    }
}
