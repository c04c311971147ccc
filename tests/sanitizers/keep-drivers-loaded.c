/* Preloaded into the sanitized tests: keeps the OpenGL drivers loaded to the
 * end of the process. The GL libraries unload their drivers when the last
 * display goes, before LeakSanitizer looks, and a leak report whose frames lie
 * in an unloaded library names no library at all, so no suppression could
 * tell a driver's leak from the project's. */
#define _GNU_SOURCE /* NOLINT(bugprone-reserved-identifier): RTLD_NODELETE */
#include <dlfcn.h>
#include <glob.h>
#include <stddef.h>

/* Whether the process links an OpenGL library. The preload reaches every
 * process the tests start, shells and greps included, and loading the drivers
 * into each of those would make a test of a script take minutes. */
static int UsesOpenGL(void)
{
    static const char* const libraries[] = {
        "libGL.so.1",
        "libOpenGL.so.0",
        "libGLX.so.0",
        "libEGL.so.1",
    };
    for (unsigned i = 0; i < sizeof libraries / sizeof libraries[0]; ++i) {
        void* handle = dlopen(libraries[i], RTLD_LAZY | RTLD_NOLOAD);
        if (handle != NULL) {
            dlclose(handle);
            return 1;
        }
    }
    return 0;
}

__attribute__((constructor)) static void KeepDriversLoaded(void)
{
    if (UsesOpenGL() == 0)
        return;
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
